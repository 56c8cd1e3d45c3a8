// Loading a shared library at run time by its path and finding its entries by name.
#pragma once

#include "platform/win/wintypes.h"

#include <string>

using FARPROC = void (*)();

// The library at the path (a '/' path; a path without '/' is searched as the system searches), or null when it
// cannot be loaded. Each call adds a reference, which FreeLibrary drops.
HMODULE LoadLibrary(const wchar_t* path);
// The entry of that name, or null when the library has none.
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
// Why the last LoadLibrary on this thread failed, empty after a success.
std::string LastLibraryError();
