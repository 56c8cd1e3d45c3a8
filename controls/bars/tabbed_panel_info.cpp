// The caption of a tagTPTABINFO: 32 UTF-16 units, zero-terminated only when shorter, so every
// read stops at the 32nd unit.
#include "controls/bars/tabbed_panel.h"

namespace {
constexpr int kUnits = 32;
}

CString GetTabInfoText(const tagTPTABINFO& info) {
    std::wstring text;
    for (int i = 0; i < kUnits && info.szText[i]; ++i) {
        const char32_t unit = info.szText[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < kUnits && info.szText[i + 1] >= 0xDC00 && info.szText[i + 1] <= 0xDFFF) {
            text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (info.szText[i + 1] - 0xDC00));
            ++i;
        } else {
            text += static_cast<wchar_t>(unit);
        }
    }
    return CString(std::move(text));
}

tagTPTABINFO MakeTabInfo(UINT id, const CString& caption) {
    tagTPTABINFO info{};
    info.nCmdId = id;
    int n = 0;
    for (int i = 0; i < caption.GetLength() && n < kUnits; ++i) {
        const auto c = static_cast<char32_t>(caption[i]);
        if (c < 0x10000) {
            info.szText[n++] = static_cast<WCHAR>(c);
        } else if (n + 2 <= kUnits) {
            info.szText[n++] = static_cast<WCHAR>(0xD800 + ((c - 0x10000) >> 10));
            info.szText[n++] = static_cast<WCHAR>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            break;  // a pair that does not fit is not cut in half
        }
    }
    return info;
}
