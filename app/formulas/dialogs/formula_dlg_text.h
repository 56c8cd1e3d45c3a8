// Small text helpers shared by the formula dialogs.
#pragma once

#include "platform/win/cstring.h"

#include <cstdint>
#include <string>

class CWnd;

// The leading decimal number of a cell or field, as C reads it (blanks, a sign, digits; empty or
// no number gives 0), kept in 64 bits so that a number beyond 32 bits is refused by the range
// checks instead of wrapping.
int64_t LeadingInteger(const CString& text);
bool FitsInt32(int64_t value);
// A message box without caption, its text made from `format` and one text.
void MessageWithName(const wchar_t* format, const CString& name);
// The window text of a child control.
CString ItemText(const CWnd* dialog, int id);
// The piece of code page 936 text from `start` of `length` bytes, clamped to the text and widened
// so that no double-byte character is split.
std::string SliceDoubleByteText(const std::string& text, int64_t start, int64_t length);
