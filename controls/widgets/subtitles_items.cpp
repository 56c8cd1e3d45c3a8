/*
 * Measures and draws the ticker's items: a text whose character ranges may have their own colours,
 * and a row of text and bitmap parts. CalcSize stores the width that places the item, and Draw
 * later paints into the rectangle it is handed. Both need the same font in the DC, because text
 * widths come from the DC and no font is selected here.
 */
#include "controls/widgets/subtitles_items.h"

#include "controls/widgets/bitmap_mask.h"

namespace {
constexpr UINT kPieceFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// Draws a piece of text at `x` and answers the x after it.
int draw_piece(CDC* dc, const CRect& item, int x, const CString& piece, COLORREF color) {
    if (piece.IsEmpty()) return x;
    dc->SetTextColor(color);
    // The rectangle reaches to the item's right edge, not the piece's, so DrawText clips only what
    // would leave the item.
    CRect r(x, item.top, item.right, item.bottom);
    dc->DrawText(piece, &r, kPieceFormat);
    return x + dc->GetTextExtent(piece).cx;
}
}  // namespace

CSTextSubtitlesItem::CSTextSubtitlesItem(const CString& s, COLORREF normal, COLORREF hover, int item_id)
    : text(s), normalColor(normal), hoverColor(hover) {
    id = item_id;
}

void CSTextSubtitlesItem::SetString(const CString& s, COLORREF normal, COLORREF hover) {
    if (!s.IsEmpty()) text = s;
    normalColor = normal;
    hoverColor = hover;
    // Segments hold character indices into the old text. The stored size stays as it was until
    // CalcSize runs again.
    segments.clear();
}

void CSTextSubtitlesItem::SetTextColor(int start, int length, COLORREF normal, COLORREF hover) {
    // Nothing is sorted or checked here: Draw walks the segments in this order, so they must be
    // added from left to right.
    segments.push_back({normal, hover, start, length});
}

void CSTextSubtitlesItem::CalcSize(CDC* dc) { size = dc->GetTextExtent(text); }

void CSTextSubtitlesItem::Draw(tagSSubtitlesItemDrawStr* d) {
    CDC* dc = d->pDC;
    const bool hover = (d->hover & 1) != 0;
    const COLORREF plain = hover ? hoverColor : normalColor;
    dc->SetBkMode(TRANSPARENT);
    int x = d->rcItem.left;
    int pos = 0;
    for (const Segment& s : segments) {
        // With "abcdefgh" and segments (2, 3) and (4, 2), "ab" is plain and "cde" coloured, which
        // moves pos to 5. The second segment starts at 4 and is skipped, and "fgh" is drawn plain
        // after the loop.
        if (s.start < pos) continue;
        x = draw_piece(dc, d->rcItem, x, text.Mid(pos, s.start - pos), plain);
        x = draw_piece(dc, d->rcItem, x, text.Mid(s.start, s.length), hover ? s.hoverColor : s.normalColor);
        pos = s.start + s.length;
    }
    draw_piece(dc, d->rcItem, x, text.Mid(pos), plain);
}

CSize CSCollSubtitlesItem::_CSIStringItem::CalcSize(CDC* dc) { return dc->GetTextExtent(text); }

void CSCollSubtitlesItem::_CSIStringItem::Draw(tagSSubtitlesItemDrawStr* d) {
    d->pDC->SetBkMode(TRANSPARENT);
    draw_piece(d->pDC, d->rcItem, d->rcItem.left, text, (d->hover & 1) ? hoverColor : normalColor);
}

CSize CSCollSubtitlesItem::_CSIBitmapItem::CalcSize(CDC*) {
    BITMAP bm{};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&bm)) return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

void CSCollSubtitlesItem::_CSIBitmapItem::Draw(tagSSubtitlesItemDrawStr* d) {
    // Without a loaded hover bitmap the normal one stays. CalcSize measures the normal bitmap
    // only, so the hover one has no say in the layout.
    CBitmap& shown = (d->hover & 1) && hoverBitmap.GetSafeHandle() ? hoverBitmap : bitmap;
    BITMAP bm{};
    if (!shown.GetSafeHandle() || !shown.GetBitmap(&bm)) return;
    DrawTransparentBitmap(d->pDC, shown, d->rcItem.left, d->rcItem.top + (d->rcItem.Height() - bm.bmHeight) / 2);
}

void CSCollSubtitlesItem::AddString(const CString& s, COLORREF normal, COLORREF hover) {
    parts.push_back(std::make_unique<_CSIStringItem>(s, normal, hover));
}

void CSCollSubtitlesItem::AddBitmap(const wchar_t* name, const wchar_t* hover_name, DWORD value) {
    auto part = std::make_unique<_CSIBitmapItem>();
    if (name) part->bitmap.LoadBitmap(name);
    if (hover_name) part->hoverBitmap.LoadBitmap(hover_name);
    part->value = value;
    parts.push_back(std::move(part));
}

void CSCollSubtitlesItem::AddBitmap(UINT bitmap_id, UINT hover_id, DWORD value) {
    // An id of 0 means no bitmap and becomes the null name that the other overload skips.
    AddBitmap(bitmap_id ? MAKEINTRESOURCE(bitmap_id) : nullptr, hover_id ? MAKEINTRESOURCE(hover_id) : nullptr, value);
}

void CSCollSubtitlesItem::CalcSize(CDC* dc) {
    int width = 0;
    for (const auto& part : parts) width += part->CalcSize(dc).cx;
    size = CSize(width, 0);
}

void CSCollSubtitlesItem::Draw(tagSSubtitlesItemDrawStr* d) {
    int x = d->rcItem.left;
    for (const auto& part : parts) {
        if (x >= d->rcItem.right) break;
        const int w = part->CalcSize(d->pDC).cx;
        const CRect r(x, d->rcItem.top, x + w, d->rcItem.bottom);
        CRect visible;
        // A part of zero width, such as a bitmap that did not load, gives an empty intersection
        // and is skipped. The part gets its full rectangle, not the visible piece.
        if (visible.IntersectRect(&r, &d->rcItem)) {
            tagSSubtitlesItemDrawStr piece{d->pDC, r, d->hover};
            part->Draw(&piece);
        }
        x += w;
    }
}
