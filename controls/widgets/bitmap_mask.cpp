/*
 * Turns a colour key into a 1-bit mask and uses it to draw a bitmap without its keyed pixels.
 * DrawTransparentBitmap chains the steps: the top-left colour becomes the key, the key makes the
 * mask, and three raster blits combine source, mask and destination. Each DC gets its former
 * bitmap back after use, because a bitmap can be selected into only one DC at a time.
 */
#include "controls/widgets/bitmap_mask.h"

COLORREF TopLeftColor(CBitmap& bitmap) {
    BITMAP bm{};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return CLR_INVALID;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    const COLORREF color = dc.GetPixel(0, 0);
    dc.SelectObject(old);
    return color;
}

BOOL CreateColorMask(CBitmap& bitmap, COLORREF key, CBitmap& mask) {
    mask.DeleteObject();
    BITMAP bm{};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return FALSE;
    if (!mask.CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr)) return FALSE;
    CDC src, dst;
    src.CreateCompatibleDC(nullptr);
    dst.CreateCompatibleDC(nullptr);
    CBitmap* old_src = src.SelectObject(&bitmap);
    CBitmap* old_dst = dst.SelectObject(&mask);
    if (key == CLR_INVALID) {
        dst.PatBlt(0, 0, bm.bmWidth, bm.bmHeight, BLACKNESS);
    } else {
        // A colour-to-monochrome copy turns the source's background colour into 1, all else into 0.
        src.SetBkColor(key);
        dst.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &src, 0, 0, SRCCOPY);
    }
    dst.SelectObject(old_dst);
    src.SelectObject(old_src);
    return TRUE;
}

void DrawThroughMask(CDC* dest, const CRect& d, CDC* src, const CRect& s, CBitmap& mask) {
    if (!dest || !src || !mask.GetSafeHandle()) return;
    // In a blit from monochrome to colour, 1 bits take the destination's background colour and 0
    // bits its text colour. White and black therefore turn the mask into all ones (keep) and all
    // zeros (clear) for the AND below.
    const COLORREF old_bk = dest->SetBkColor(RGB(255, 255, 255));
    const COLORREF old_text = dest->SetTextColor(RGB(0, 0, 0));
    CDC mask_dc;
    mask_dc.CreateCompatibleDC(dest);
    CBitmap* old = mask_dc.SelectObject(&mask);
    // dest ^ src, cleared where opaque, then ^ src again: the source where opaque, the
    // destination where transparent.
    dest->StretchBlt(d.left, d.top, d.Width(), d.Height(), src, s.left, s.top, s.Width(), s.Height(), SRCINVERT);
    // With a destination byte 0x0F and a source byte 0x3C, the first blit leaves 0x33. Where
    // opaque, this AND makes it 0 and the last blit gives 0x3C; where transparent, 0x33 ^ 0x3C
    // gives 0x0F back.
    dest->StretchBlt(d.left, d.top, d.Width(), d.Height(), &mask_dc, s.left, s.top, s.Width(), s.Height(), SRCAND);
    dest->StretchBlt(d.left, d.top, d.Width(), d.Height(), src, s.left, s.top, s.Width(), s.Height(), SRCINVERT);
    mask_dc.SelectObject(old);
    dest->SetTextColor(old_text);
    dest->SetBkColor(old_bk);
}

void DrawTransparentBitmap(CDC* dc, CBitmap& bitmap, int x, int y) {
    CBitmap mask;
    if (!dc || !CreateColorMask(bitmap, TopLeftColor(bitmap), mask)) return;
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    CDC src;
    src.CreateCompatibleDC(dc);
    CBitmap* old = src.SelectObject(&bitmap);
    const CRect r(0, 0, bm.bmWidth, bm.bmHeight);
    DrawThroughMask(dc, CRect(CPoint(x, y), r.Size()), &src, r, mask);
    src.SelectObject(old);
}
