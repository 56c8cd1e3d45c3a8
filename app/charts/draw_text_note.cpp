/*
 * Draws a note's text and measures its box in the same pass. HitTest answers from that box, so it
 * reflects the text and font height of the last Draw.
 */
#include "app/charts/draw_text_note.h"

#include "app/charts/shape_text.h"

#include <algorithm>

void MakeNoteFont(CFont& font, int height) {
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"宋体");
}

int XDrawText::HitTest(POINT point) const { return CRect(box).PtInRect(point) ? kInside : kMiss; }

void XDrawText::Draw(CDC* dc) {
    if (!dc) return;
    // The cut shortens the stored text itself, not just what is painted.
    if (text.GetLength() > kMaxLength) text = text.Left(kMaxLength);
    CFont font;
    MakeNoteFont(font, fontHeight);
    XShapeText scope(dc, &font, color);
    const CSize extent = dc->GetTextExtent(text);
    const std::wstring& chars = text.str();
    // Lines are newlines plus one: "a\nb" at font height 12 gives a box 24 pixels high, and an
    // empty text still gets one line.
    const int lines = 1 + static_cast<int>(std::count(chars.begin(), chars.end(), L'\n'));
    box.right = box.left + extent.cx + 1;
    box.bottom = box.top + lines * fontHeight;
    RECT r = box;
    dc->DrawText(text, &r, DT_WORDBREAK | DT_BOTTOM);
}

void XDrawText::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, {handle});
}
