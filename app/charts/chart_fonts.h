// The shared font table of the charts and panels: 26 fixed fonts, each created the first time it
// is asked for and kept until the process ends.
#pragma once

#include "platform/winui/gdi.h"

#include <array>

class XFontTable {
public:
    static constexpr int kFontCount = 26;

    XFontTable();
    // The font of the id, created on first use; ids of 26 or more (taken as 16 bits) are id 0.
    CFont* Get(int id);
    const LOGFONT& Record(int id) const { return m_records[Index(id)]; }

private:
    static int Index(int id);

    std::array<LOGFONT, kFontCount> m_records{};
    std::array<CFont, kFontCount> m_fonts;
};

// The process's table.
XFontTable& XGetFontTable();
CFont* XGetFont(int id);
