// The skin of the program's sheets: a one-pixel pen in a palette colour (the selected row's
// underline, or the ranking lists' separator) and the row icons of the current colour scheme,
// loaded when a sheet is made and again when the scheme changes.
#pragma once

#include "platform/winui/gdi.h"

#include <array>

class CDC;
class CxImage;

class CSheetSkin {
public:
    // Row icon kinds: 1 and 2 the scheme's two icons, 3 a pinned row (no picture).
    static constexpr int kIconKinds = 3;

    // Makes the pen anew in the palette colour; with icons, takes "ListIconEx.png" (kind 1) and
    // "ListIconUn.png" (kind 2) from the scheme's folder of the resources through the shared
    // picture cache (never deleted here).
    void Load(int pen_palette_slot, bool with_icons);

    CPen* Pen() { return &m_pen; }
    const CxImage* Icon(int kind) const;

    // The kind's picture at its own size, 2 pixels in from the row's left edge and centred
    // vertically; nothing for another kind or a picture that did not load.
    void DrawIcon(CDC* dc, int kind, const CRect& row) const;

private:
    CPen m_pen;
    std::array<CxImage*, kIconKinds> m_icons{};
};
