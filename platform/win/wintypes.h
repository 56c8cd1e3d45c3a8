// Fixed-width stand-ins for the Win32 scalar types, handles and small macros that the
// program's code is written against. Widths follow the 32-bit Windows ABI where they
// reach a file or the wire (LONG and DWORD are 32 bits), pointer-sized where Win32 is.
#pragma once

#include <cstdint>
#include <cstddef>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using FLOAT = float;
using DOUBLE = double;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;
using WCHAR = char16_t;  // a UTF-16 code unit in fixed-size records
using TCHAR = wchar_t;   // GUI text is std::wstring-based
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = wchar_t*;
using LPCTSTR = const wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef _T
#define _T(x) L##x
#endif

// Opaque handles. Each is a distinct pointer type, as under STRICT.
#define QEN_DECLARE_HANDLE(name) \
    struct name##__;             \
    using name = name##__*
QEN_DECLARE_HANDLE(HWND);
QEN_DECLARE_HANDLE(HDC);
QEN_DECLARE_HANDLE(HMENU);
QEN_DECLARE_HANDLE(HFONT);
QEN_DECLARE_HANDLE(HPEN);
QEN_DECLARE_HANDLE(HBRUSH);
QEN_DECLARE_HANDLE(HBITMAP);
QEN_DECLARE_HANDLE(HRGN);
QEN_DECLARE_HANDLE(HICON);
QEN_DECLARE_HANDLE(HCURSOR);
QEN_DECLARE_HANDLE(HINSTANCE);
QEN_DECLARE_HANDLE(HMONITOR);
QEN_DECLARE_HANDLE(HIMAGELIST);
QEN_DECLARE_HANDLE(HTREEITEM);
#undef QEN_DECLARE_HANDLE
using HGDIOBJ = void*;
using HANDLE = void*;
using HMODULE = HINSTANCE;

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GetGValue(COLORREF c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(COLORREF c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi) { return static_cast<LRESULT>(MAKELONG(lo, hi)); }
// Signed coordinates packed in an LPARAM (mouse messages).
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lp))); }

// A calendar date and time, field by field (the date-time pickers and the local time).
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// a * b / c in 64 bits, rounded to the nearest integer (halves away from zero); -1 when c is 0
// or the result does not fit in 32 bits.
constexpr int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    bool negative = (p < 0) != (c < 0);
    uint64_t up = p < 0 ? static_cast<uint64_t>(-p) : static_cast<uint64_t>(p);
    uint64_t uc = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    uint64_t q = (up + uc / 2) / uc;
    if (q > static_cast<uint64_t>(INT32_MAX) + (negative ? 1 : 0)) return -1;
    return negative ? static_cast<int>(-static_cast<int64_t>(q)) : static_cast<int>(q);
}
