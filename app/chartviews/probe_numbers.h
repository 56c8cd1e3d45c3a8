// Numbers and codes as the chart views tell them to the program's inspection socket.
#pragma once

#include "base/symbol_info.h"

#include <cwchar>
#include <string>

inline std::wstring ProbeNumber(double value, int decimals)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", decimals, value);
    return text;
}

inline std::wstring ProbeCode(const symbol_info& symbol) { return std::wstring(symbol.code.begin(), symbol.code.end()); }
