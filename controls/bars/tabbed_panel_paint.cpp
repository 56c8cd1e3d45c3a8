// CSTabbedPanel: painting. One frame is composed in a memory bitmap and copied in one blit; the
// background is never erased on its own.
#include "controls/bars/tabbed_panel.h"

#include "controls/widgets/bitmap_mask.h"

#include <algorithm>

namespace {
// A memory DC holding a bitmap for as long as it lives.
class SelectedBitmap {
public:
    // The bitmap must not be selected into another DC while this object lives.
    SelectedBitmap(CDC* like, CBitmap& bitmap) {
        dc.CreateCompatibleDC(like);
        old = dc.SelectObject(&bitmap);
    }
    // The body runs before the dc member is destroyed, so the bitmap is free again when the DC
    // goes.
    ~SelectedBitmap() { dc.SelectObject(old); }
    CDC dc;

private:
    CBitmap* old = nullptr;
};

// Stretches `columns` columns of the skin from `src_x` over the height `src_h` to a piece of
// the destination.
void stretch_columns(CDC* dc, int x, int y, int w, int h, CDC* skin, int src_x, int columns, int src_h) {
    // Empty pieces are normal here, for instance when the skin is wider than the area; a negative
    // size would make StretchBlt mirror the image.
    if (w > 0 && h > 0 && columns > 0) dc->StretchBlt(x, y, w, h, skin, src_x, 0, columns, src_h, SRCCOPY);
}
}  // namespace

// Without a mask nothing is drawn.
void CSTabbedPanel::DrawMaskedBitmap(CDC* dest, const CRect& dest_rect, CDC* src, const CRect& src_rect, CBitmap* mask) {
    if (mask) DrawThroughMask(dest, dest_rect, src, src_rect, *mask);
}

// Layers go from back to front: frame and background, arrows, then the buttons. Nothing reaches dc
// until the final blit, so half-drawn frames are never seen.
void CSTabbedPanel::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, client.Width(), client.Height());
    CBitmap* old = mem.SelectObject(&bitmap);
    DrawFrame(&mem);
    if (!IsFixed()) {
        DrawArrowButton(&mem, 0);
        DrawArrowButton(&mem, 1);
    }
    const int saved = mem.SaveDC();
    // Keeps partly scrolled buttons from painting over the arrows and the border.
    mem.IntersectClipRect(&m_rcButtons);
    // The selected button last, over its neighbours' overlapping edges.
    for (int i = GetButtonCount() - 1; i >= 0; --i)
        if (i != m_nSel) DrawButton(&mem, i);
    if (m_nSel >= 0 && m_nSel < GetButtonCount()) DrawButton(&mem, m_nSel);
    mem.RestoreDC(saved);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap is declared after mem and so destroyed first; it must be out of the DC by then.
    mem.SelectObject(old);
}

// Paints what lies behind the buttons: border, flat colour, background skin, and then the divider
// lines on top.
void CSTabbedPanel::DrawFrame(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    CBrush background(m_crBackground);
    CPen border(PS_SOLID, 1, m_crBorder);
    CBrush* old_brush = dc->SelectObject(&background);
    CPen* old_pen = dc->SelectObject(&border);
    if (m_dwStyle & TPS_BORDER) {
        // One rectangle per pixel of border width, each inside the last. LineTo leaves out its end
        // point, but the next line starts there, so the corners are closed. Afterwards r is the
        // inner area that the fill uses.
        for (int k = 0; k < m_nBorderWidth; ++k) {
            dc->MoveTo(r.left, r.top);
            dc->LineTo(r.right - 1, r.top);
            dc->LineTo(r.right - 1, r.bottom - 1);
            dc->LineTo(r.left, r.bottom - 1);
            dc->LineTo(r.left, r.top);
            r.DeflateRect(1, 1);
        }
    }
    dc->FillRect(&r, &background);
    if (m_bmpBackground.GetSafeHandle()) {
        const CRect& a = m_rcButtons;
        const int w = m_nBkWidth, h = m_nBkHeight, W = a.Width(), H = a.Height();
        SelectedBitmap skin(dc, m_bmpBackground);
        switch (m_nBkMode) {
            case 1: {
                CBrush tiles(&m_bmpBackground);
                // Pattern brushes are aligned to the brush origin, so it is moved to the area's
                // corner; otherwise the tiles would shift with the border and arrow widths.
                const CPoint old_org = dc->SetBrushOrg(a.left, a.top);
                dc->FillRect(&a, &tiles);
                dc->SetBrushOrg(old_org);
                break;
            }
            case 2: stretch_columns(dc, a.left, a.top, W, H, &skin.dc, 0, w, h); break;
            case 3: {
                // The skin sits at the right end and its first column fills the rest. With w = 50
                // and W = 200, the 50 columns go to the right and column 0 is stretched over 150.
                // With w = 300, only the last 200 columns show and the second piece is empty.
                const int shown = std::min(w, W);
                stretch_columns(dc, a.right - shown, a.top, shown, H, &skin.dc, w - shown, shown, h);
                stretch_columns(dc, a.left, a.top, W - shown, H, &skin.dc, 0, 1, h);
                break;
            }
            case 4: {
                // The mirror of mode 3: the skin starts at the left, and the last column shown is
                // stretched over what remains.
                const int shown = std::min(w, W);
                stretch_columns(dc, a.left, a.top, shown, H, &skin.dc, 0, shown, h);
                stretch_columns(dc, a.left + shown, a.top, W - shown, H, &skin.dc, shown - 1, 1, h);
                break;
            }
            case 5: {
                // Both ends are kept and one column is stretched between them. With w = 51 and W =
                // 200, the left end has 25 columns, the right 26, and column 25 covers the 149 in
                // between. With W = 40 the ends take 20 each and no middle is left.
                const int left = std::min(w, W) / 2;
                const int right = w < W ? w - left : W - left;
                stretch_columns(dc, a.left, a.top, left, H, &skin.dc, 0, left, h);
                stretch_columns(dc, a.right - right, a.top, right, H, &skin.dc, w - right, right, h);
                stretch_columns(dc, a.left + left, a.top, W - left - right, H, &skin.dc, left, 1, h);
                break;
            }
            default: dc->BitBlt(a.left, a.top, W, H, &skin.dc, 0, 0, SRCCOPY); break;
        }
    }
    if (m_dwStyle & TPS_DIVIDER) {
        if (!IsFixed()) {
            // These two lines fall into the gap that RecalcPosition leaves between buttons and
            // arrows; fixed strips have no such gap.
            DrawDividerLine(dc, m_rcButtons.left - m_nDividerWidth);
            DrawDividerLine(dc, m_rcButtons.right);
        }
        int x = m_rcButtons.left;
        for (int i = m_nFirstVisible; i < GetButtonCount(); ++i) {
            x += m_buttons[static_cast<size_t>(i)]->width;
            // A divider at or past the right edge would land on the arrow or the border.
            if (x >= m_rcButtons.right) break;
            DrawDividerLine(dc, x);
            x += m_nDividerWidth;
        }
    }
    dc->SelectObject(old_pen);
    dc->SelectObject(old_brush);
}

void CSTabbedPanel::DrawDividerLine(CDC* dc, int x) {
    CPen border(PS_SOLID, 1, m_crBorder);
    CPen* old = dc->SelectObject(&border);
    // The pen is one pixel wide, so a thicker divider is made of adjacent lines.
    for (int k = 0; k < m_nDividerWidth; ++k) {
        dc->MoveTo(x + k, m_rcButtons.top);
        dc->LineTo(x + k, m_rcButtons.bottom);
    }
    dc->SelectObject(old);
}

void CSTabbedPanel::DrawButton(CDC* dc, int index) {
    CRect r;
    if (!GetButtonRect(index, r, TRUE)) return;
    // Buttons scrolled fully out of the area are skipped before any drawing work.
    if (r.right > m_rcButtons.left && r.left < m_rcButtons.right) DrawButtonRect(dc, r, index);
}

// Draws one button into the rectangle that includes its edges. The DC is shared by all the
// buttons, so the font, text colour and background mode changed here are put back at the end.
void CSTabbedPanel::DrawButtonRect(CDC* dc, const CRect& r, int index) {
    const Button& b = *m_buttons[static_cast<size_t>(index)];
    const bool selected = index == m_nSel;
    const bool hovered = index == m_nHover;

    // 1. Background: flat, or the skin's state row with its ends kept and its middle column repeated.
    if (!m_bmpButton.GetSafeHandle()) {
        CRect fill = r;
        fill.right = std::min(fill.right, static_cast<LONG>(m_rcButtons.right));
        dc->FillSolidRect(&fill, selected ? m_crDownBackground : m_crBackground);
    } else {
        // Rows run 0 plain, 1 hovered, 2 selected, 3 both. With a state height of 24, a selected
        // button under the mouse is taken from y = 72.
        const int row = (selected ? 2 : 0) + (hovered ? 1 : 0);
        const int sw = m_nButtonSkinWidth, sh = m_nButtonStateHeight, rw = r.Width();
        // Halving the smaller width keeps the ends from overlapping. With sw = 20, a 100-wide
        // button has ends of 10 and a middle of 80; a 15-wide one has ends of 7 and a middle of 1.
        const int i = std::min(sw, rw) / 2;
        const int y = row * sh;
        SelectedBitmap skin(dc, m_bmpButton);
        DrawMaskedBitmap(dc, CRect(r.left, r.top, r.left + i, r.bottom), &skin.dc, CRect(0, y, i, y + sh), &m_bmpButtonMask);
        DrawMaskedBitmap(dc, CRect(r.right - i, r.top, r.right, r.bottom), &skin.dc, CRect(sw - i, y, sw, y + sh),
                         &m_bmpButtonMask);
        if (rw - 2 * i > 0)
            DrawMaskedBitmap(dc, CRect(r.left + i, r.top, r.right - i, r.bottom), &skin.dc,
                             CRect(sw / 2, y, sw / 2 + 1, y + sh), &m_bmpButtonMask);
    }

    // 2-4. The text box, the font and the content (image, caption, mark) centred in it.
    const CRect box(r.left + m_nLeftEdge + m_nLeftPad, r.top, r.right - m_nRightEdge - m_nRightPad, r.bottom);
    // The bold font applies only if it has been created; otherwise the normal font is used
    // whatever the style says.
    const bool bold = m_fontBold.GetSafeHandle() &&
                      (((m_dwStyle & TPS_BOLDACTIVE) && selected) || ((m_dwStyle & TPS_BOLDINACTIVE) && !selected));
    CFont* font = bold ? &m_fontBold : (m_hFont ? CFont::FromHandle(m_hFont) : nullptr);
    CFont* old_font = font ? dc->SelectObject(font) : nullptr;
    const COLORREF old_text = dc->GetTextColor();
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    // Measured after the font is selected, so a bold caption is centred by its bold width.
    const CSize extent = dc->GetTextExtent(b.caption);
    const bool has_image = m_images.GetSafeHandle() && b.image >= 0;
    const int content_width = extent.cx + (has_image ? m_nImageWidth : 0) + (b.popup ? m_nPopflagWidth + 4 : 0);
    const int top = r.top + (r.Height() - extent.cy + 1) / 2;
    // The + 1 rounds an odd remainder up: a box of 81 with content of 60 starts 11 pixels in, not
    // 10.
    const int left = box.left + (box.Width() - content_width + 1) / 2;
    const CRect content(left, top, left + content_width, top + extent.cy);

    // 5. The image, blended at half strength unless the button is selected or under the mouse.
    int text_x = left;
    if (has_image) {
        // Moving the image 4 pixels left leaves a gap before the caption, which starts one full
        // image width after the content's left.
        const CPoint at(left - 4, r.top + (r.Height() - m_nImageHeight + 1) / 2);
        m_images.DrawEx(dc, b.image, at, CSize(m_nImageWidth, m_nImageHeight), CLR_NONE, CLR_NONE,
                        selected || hovered ? ILD_NORMAL : ILD_BLEND50);
        text_x += m_nImageWidth;
    }

    // 6-7. Shadow, then caption.
    if (selected ? m_bActiveShadow : m_bInactiveShadow) {
        dc->SetTextColor(selected ? m_crActiveTextShadow : m_crInactiveTextShadow);
        CRect shadow = content;
        // The clip rectangle moves along with the shadow, or its last row and column would be cut
        // off.
        shadow.OffsetRect(1, 1);
        dc->ExtTextOut(text_x + 1, top + 1, ETO_CLIPPED, &shadow, b.caption, nullptr);
    }
    // Stored because the pop-up mark below changes the text colour and needs this one again.
    const COLORREF caption_color = selected ? (hovered ? m_crActiveTextHover : m_crActiveText)
                                            : (hovered ? m_crInactiveTextHover : m_crInactiveText);
    dc->SetTextColor(caption_color);
    dc->ExtTextOut(text_x, top, ETO_CLIPPED, &content, b.caption, nullptr);

    // 8. The pop-up mark in the caption's colour: 0 pixels painted, 1 pixels left alone.
    if (b.popup && m_bmpPopflag.GetSafeHandle()) {
        const int x = text_x + extent.cx + 4;
        const int y = r.top + (r.Height() - m_nPopflagHeight + 1) / 2;
        SelectedBitmap mark(dc, m_bmpPopflag);
        // For a monochrome source, GDI turns 0 bits into the text colour and 1 bits into the
        // background colour. White and black here prepare the three blits that follow.
        const COLORREF old_bk = dc->SetBkColor(RGB(255, 255, 255));
        dc->SetTextColor(RGB(0, 0, 0));
        // XOR with black keeps the destination under 0 bits; XOR with white inverts it under 1
        // bits.
        dc->BitBlt(x, y, m_nPopflagWidth, m_nPopflagHeight, &mark.dc, 0, 0, SRCINVERT);
        // AND clears the pixels under 0 bits to black and leaves the inverted ones as they are.
        dc->BitBlt(x, y, m_nPopflagWidth, m_nPopflagHeight, &mark.dc, 0, 0, SRCAND);
        dc->SetTextColor(caption_color);
        // The black pixels become the caption colour, and the second XOR with white brings the
        // inverted ones back. All three blits are needed, in this order.
        dc->BitBlt(x, y, m_nPopflagWidth, m_nPopflagHeight, &mark.dc, 0, 0, SRCINVERT);
        dc->SetBkColor(old_bk);
    }

    // 9. The divider after the button.
    if (m_dwStyle & TPS_DIVIDER) dc->FillSolidRect(r.right, r.top, 1, r.Height(), m_crBorder);

    // 10. Restore.
    dc->SetBkMode(old_mode);
    dc->SetTextColor(old_text);
    if (old_font) dc->SelectObject(old_font);
}

// Takes 0 for the left arrow and any other value for the right. It serves both full frames and
// single redraws after a state change, so it paints its whole rectangle itself when there is no
// skin.
void CSTabbedPanel::DrawArrowButton(CDC* dc, int which) {
    const CRect& r = which == 0 ? m_rcLeftArrow : m_rcRightArrow;
    if (r.IsRectEmpty()) return;
    const int state = which == 0 ? m_nLeftArrowState : m_nRightArrowState;
    const bool pressed = state == 1, disabled = state == 2;
    const bool hovered = m_nHover == (which == 0 ? TPHT_LEFTARROW : TPHT_RIGHTARROW);
    if (m_bmpArrow.GetSafeHandle()) {
        // Disabled wins over everything and uses row 4. Otherwise pressed adds 2 and hovered adds
        // 1, as in the button skin.
        const int row = disabled ? 4 : (pressed ? 2 : 0) + (hovered ? 1 : 0);
        // The skin holds the left arrow's states in its first column and the right arrow's in the
        // second.
        const int x = which == 0 ? 0 : m_nArrowSkinWidth;
        const int y = row * m_nArrowStateHeight;
        SelectedBitmap skin(dc, m_bmpArrow);
        DrawMaskedBitmap(dc, r, &skin.dc, CRect(x, y, x + m_nArrowSkinWidth, y + m_nArrowStateHeight), &m_bmpArrowMask);
        return;
    }
    dc->FillSolidRect(&r, pressed ? m_crDownBackground : m_crBackground);
    const COLORREF color = disabled ? m_crArrowTagDisabled : hovered ? m_crArrowTagHover : m_crArrowTag;
    // Centres the 5 by 9 glyph: in a 16 by 24 arrow it starts 5 pixels in and 7 down.
    int x = r.left + (r.Width() - 5) / 2, y = r.top + (r.Height() - 9) / 2;
    // A pressed glyph shifts by one pixel, so the arrow seems to sink.
    if (pressed) ++x, ++y;
    // A disabled glyph looks etched: a white copy one pixel right and down, under it.
    if (disabled) DrawArrowTag(dc, x + 1, y + 1, RGB(255, 255, 255), which);
    DrawArrowTag(dc, x, y, color, which);
}

void CSTabbedPanel::DrawArrowTag(CDC* dc, int x, int y, COLORREF color, int which) {
    // A triangle 5 wide and 9 high, its tip at the middle row of the first (left) or last column.
    for (int c = 0; c < 5; ++c) {
        // For the left arrow, column 0 covers row 4 alone and column 4 rows 0 to 8; for the right
        // arrow, column 0 covers rows 0 to 8 and column 4 row 4 alone.
        const int from = which == 0 ? 4 - c : c, to = which == 0 ? 4 + c : 8 - c;
        for (int row = from; row <= to; ++row) dc->SetPixel(x + c, y + row, color);
    }
}
