/*
 * Loads shared libraries with dlopen behind the Win32 names, after turning the wide path into
 * UTF-8. An HMODULE is the dlopen handle under another pointer type, so GetProcAddress and
 * FreeLibrary pass it straight to dlsym and dlclose. Only LoadLibrary sets the per-thread text
 * that LastLibraryError returns.
 */
#include "platform/win/library.h"

#include <dlfcn.h>


namespace {
thread_local std::string last_error;

// File names are UTF-8 on this platform.
std::string narrow_path(const wchar_t* path) {
    std::string out;
    for (const wchar_t* p = path; *p; ++p) {
        const auto c = static_cast<char32_t>(*p);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // For example U+00E9 becomes the bytes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
}  // namespace

HMODULE LoadLibrary(const wchar_t* path) {
    if (!path || !*path) {
        last_error = "no path";
        return nullptr;
    }
    // RTLD_NOW resolves undefined symbols here, so a missing one fails the load and not a later
    // call.
    void* handle = ::dlopen(narrow_path(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        // dlerror may return null, which a std::string cannot be assigned from.
        last_error = why ? why : "cannot load";
        return nullptr;
    }
    last_error.clear();
    return reinterpret_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    return reinterpret_cast<FARPROC>(::dlsym(reinterpret_cast<void*>(module), name));
}

BOOL FreeLibrary(HMODULE module) { return module && ::dlclose(reinterpret_cast<void*>(module)) == 0; }

std::string LastLibraryError() { return last_error; }
