// The desktop services the program calls: the clipboard with Unicode text, sounds (WAV files
// played in the background), the shell's "open" of addresses, files and programs, named
// single-instance locks, INI files, and the last error of a call.
#pragma once

#include "platform/win/win.h"

// The longest path the program's fixed buffers hold, with its terminating zero.
constexpr int MAX_PATH = 260;

// ---- time (from the process's injectable clock, so tests can drive it) ----
// Milliseconds of the monotonic clock; the 32-bit form wraps as the platform's does.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// The local date and time of the wall clock.
void GetLocalTime(LPSYSTEMTIME time);
// A count of 100-nanosecond intervals in two 32-bit halves (the processor times).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;
// Processor time of all processors since start-up, in 100 ns: idle, kernel (which includes the
// idle time) and user. Any pointer may be null; FALSE when the system's counters cannot be read.
BOOL GetSystemTimes(LPFILETIME idle, LPFILETIME kernel, LPFILETIME user);

// ---- errors ----
constexpr DWORD ERROR_SUCCESS = 0, ERROR_FILE_NOT_FOUND = 2, ERROR_ACCESS_DENIED = 5, ERROR_INVALID_HANDLE = 6,
                ERROR_INVALID_PARAMETER = 87, ERROR_ALREADY_EXISTS = 183;
DWORD GetLastError();
void SetLastError(DWORD error);

// ---- memory blocks handed to the clipboard ----
using HGLOBAL = HANDLE;
constexpr UINT GMEM_FIXED = 0x0, GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40, GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
size_t GlobalSize(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);

// ---- the clipboard ----
constexpr UINT CF_TEXT = 1, CF_UNICODETEXT = 13;  // GBK text; wide (TCHAR) text, each zero-terminated
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the block.
HANDLE SetClipboardData(UINT format, HANDLE mem);
// A block the clipboard keeps until it is closed.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

// ---- sounds ----
constexpr DWORD SND_SYNC = 0x0, SND_ASYNC = 0x1, SND_NODEFAULT = 0x2, SND_MEMORY = 0x4, SND_LOOP = 0x8,
                SND_NOSTOP = 0x10, SND_PURGE = 0x40, SND_NOWAIT = 0x2000, SND_ALIAS = 0x10000,
                SND_FILENAME = 0x20000;
// Plays a WAV file (SND_FILENAME), in the background with SND_ASYNC; a null name stops what
// plays. FALSE for a file that is not a readable WAV file or when nothing can play it.
BOOL PlaySound(LPCTSTR name, HMODULE module, DWORD flags);
BOOL sndPlaySound(LPCTSTR name, UINT flags);

// ---- the shell ----
// "open" (or no operation): an address in the browser, a program started with its parameters
// (never through a command interpreter), or a file in the program that opens its kind. More
// than 32 on success, else one of the SE_ERR_ codes.
constexpr int SE_ERR_FNF = 2, SE_ERR_PNF = 3, SE_ERR_ACCESSDENIED = 5, SE_ERR_NOASSOC = 31;
HINSTANCE ShellExecute(HWND owner, LPCTSTR operation, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, int show);

// ---- named instance locks ----
struct SECURITY_ATTRIBUTES;
// A lock shared by the processes of the user: with an existing name the handle is still given
// and GetLastError answers ERROR_ALREADY_EXISTS; the lock goes when its owner's handle closes.
HANDLE CreateMutex(SECURITY_ATTRIBUTES* attributes, BOOL initial_owner, LPCTSTR name);
BOOL ReleaseMutex(HANDLE mutex);
BOOL CloseHandle(HANDLE handle);

// ---- INI files (8-bit files in code page 936, or UTF-16 with its byte-order mark) ----
// With a null section: the section names; with a null key: the section's keys; each name ends
// with a zero and the list with another. Answers the characters copied.
DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR default_value, LPTSTR buf, DWORD size,
                              LPCTSTR path);
UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, int default_value, LPCTSTR path);
// A null value removes the key; a null key removes the section. The file is replaced whole.
BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR path);
