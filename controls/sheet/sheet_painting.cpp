// Painting: everything is drawn into a memory bitmap the size of the client area, then the
// repainted part is copied to the window in one transfer, so nothing flickers. Only what meets
// the paint rectangle is drawn.
#include "controls/sheet/sheet_wnd.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kTextInset = 4;
constexpr int kMinCellTextWidth = 7;  // narrower cells show no text
constexpr COLORREF kHeaderEdgeLight = RGB(255, 255, 255);
constexpr COLORREF kHeaderEdgeDark = RGB(128, 128, 128);
constexpr COLORREF kDropMarker = RGB(0, 0, 255);
constexpr int kDropMarkerWidth = 2;
constexpr COLORREF kDraggedColumnBk = RGB(220, 220, 220);
constexpr BYTE kDraggedColumnAlpha = 125;
constexpr COLORREF kRowMarker = RGB(50, 50, 50);
// The same distance as the mouse code's kClickSlop, so a press still short enough to be a click
// shows no drag image.
constexpr int kMoveThreshold = 4;  // a header press moves its column only from this far

// False for rectangles that only touch and for empty ones, so a cell of zero width is not drawn.
bool meets(const CRect& a, const CRect& b) {
    CRect r;
    return r.IntersectRect(&a, &b);
}

// Selects a font, a text colour and a transparent background, and puts the old ones back.
class TextScope {
public:
    // The calls that set the new values return the old ones, which the members keep for the
    // destructor. The device context must outlive this object.
    TextScope(CDC* dc, CFont* font, COLORREF color)
        : m_dc(dc), m_font(dc->SelectObject(font)), m_color(dc->SetTextColor(color)), m_mode(dc->SetBkMode(TRANSPARENT)) {}
    ~TextScope() {
        m_dc->SetBkMode(m_mode);
        m_dc->SetTextColor(m_color);
        m_dc->SelectObject(m_font);
    }
    TextScope(const TextScope&) = delete;
    TextScope& operator=(const TextScope&) = delete;

private:
    CDC* m_dc;
    CFont* m_font;
    COLORREF m_color;
    int m_mode;
};

// `rect` is a copy, so the inset does not reach the caller's cell.
void draw_inset_text(CDC* dc, const CString& text, CRect rect, UINT format) {
    rect.DeflateRect(kTextInset, 0);
    dc->DrawText(text, &rect, format);
}
}  // namespace

// DT_VCENTER takes effect only with DT_SINGLELINE, and DT_NOPREFIX shows an & as it is. A format
// other than 1 or 2 aligns left.
UINT CSSheetWnd::GetDrawTextFormat(int column) const {
    const UINT common = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    switch (GetColumnFormat(column)) {
        case 1: return common | DT_RIGHT;
        case 2: return common | DT_CENTER;
        default: return common | DT_LEFT;
    }
}

// Keeps one memory bitmap of the client's size between paints and rebuilds it when the size
// differs. If creating either object fails, m_MemDC is left without a handle, which OnPaint checks
// before drawing.
void CSSheetWnd::InitMemDC(CDC* paint_dc, const CRect& rect) {
    if (!paint_dc || rect.IsRectEmpty()) return;
    BITMAP bm{};
    if (m_MemDC.GetSafeHdc() && m_MemBitmap.GetSafeHandle() && m_pOldBitmap && m_MemBitmap.GetBitmap(&bm) &&
        bm.bmWidth == rect.Width() && bm.bmHeight == rect.Height())
        return;  // the bitmap serves again
    // GDI cannot delete a bitmap while it is selected into a device context, so the original one
    // goes back in first.
    if (m_pOldBitmap) m_MemDC.SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    m_MemBitmap.DeleteObject();
    m_MemDC.DeleteDC();
    if (!m_MemDC.CreateCompatibleDC(paint_dc)) return;
    // Made from the paint DC, because a new memory DC holds a monochrome bitmap and one compatible
    // with that would lose the colours.
    if (!m_MemBitmap.CreateCompatibleBitmap(paint_dc, rect.Width(), rect.Height())) {
        m_MemDC.DeleteDC();
        return;
    }
    // A non-null m_pOldBitmap marks that m_MemBitmap is selected and must be taken out before it
    // is deleted.
    m_pOldBitmap = m_MemDC.SelectObject(&m_MemBitmap);
}

void CSSheetWnd::ReleaseMemDC() {
    if (m_pOldBitmap && m_MemDC.GetSafeHdc()) m_MemDC.SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    m_MemBitmap.DeleteObject();
    m_MemDC.DeleteDC();
}

void CSSheetWnd::OnPaint() {
    // Constructed before any return: it calls BeginPaint, which validates the update region, and
    // without that WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    InitMemDC(&dc, client);
    if (!m_MemDC.GetSafeHdc()) return;
    const CRect paint(dc.m_ps.rcPaint);
    // Only the repainted part is copied to the window, so only it is drawn afresh.
    m_MemDC.FillSolidRect(&paint, m_crBk);
    if (meets(paint, m_rcHeader)) DrawHeader(&m_MemDC, paint);
    if (meets(paint, m_rcClient)) DrawClient(&m_MemDC, paint);
    dc.BitBlt(paint.left, paint.top, paint.Width(), paint.Height(), &m_MemDC, paint.left, paint.top, SRCCOPY);
}

void CSSheetWnd::DrawHeader(CDC* dc, const CRect& paint) {
    if (!m_pHeader || !meets(paint, m_rcHeader)) return;
    CRect background = m_rcHeader;
    // The header colour ends with the last visible column; past it the sheet background from
    // OnPaint stays.
    background.right = std::min<int>(background.right, m_rcHeader.left + CalcVisibleColumnsWidth(TRUE));
    dc->FillSolidRect(&background, m_pHeader->GetBkColor());
    {
        TextScope text(dc, &m_HeaderFont, m_pHeader->GetTextColor());
        int x = m_rcHeader.left;
        for (int c = 0; c < m_nFixedColumnCount && x < background.right; ++c) {
            const CRect cell(x, m_rcHeader.top, x + CalcColumnWidth(c), m_rcHeader.bottom);
            if (meets(cell, paint)) DrawColumn(dc, c, cell);
            x = cell.right;
        }
        if (IsValidColumn(m_nFirstVisibleColumn)) {
            // Scrolling columns start right after the fixed ones at any scroll position: with 120
            // pixels of fixed columns and column 5 first visible, column 5 is drawn 120 pixels
            // from the left.
            x = m_rcHeader.left + m_nFixedColumnsWidth;
            for (int c = m_nFirstVisibleColumn; c <= m_nLastVisibleColumn && c < GetColumnCount(); ++c) {
                const CRect cell(x, m_rcHeader.top, x + CalcColumnWidth(c), m_rcHeader.bottom);
                if (meets(cell, paint)) DrawColumn(dc, c, cell);
                x = cell.right;
            }
        }
    }
    // Drawn last, so that the drop marker and the dragged image lie over the columns.
    DrawColumnInvertTrack(dc);
}

void CSSheetWnd::DrawColumn(CDC* dc, int column, const CRect& rect) {
    const COLORREF bk = GetColumnBkColor(column);
    // DrawHeader has already laid down the header colour, so only a different one is filled.
    if (bk != SHEET_COLOR_NONE && bk != GetHeaderBkColor()) dc->FillSolidRect(&rect, bk);
    dc->Draw3dRect(&rect, kHeaderEdgeLight, kHeaderEdgeDark);
    if (rect.Width() < kMinCellTextWidth) return;
    const COLORREF color = GetColumnTextColor(column);
    // The column's colour replaces the header's for this text; the old one is put back for the
    // next column.
    const COLORREF old = color != SHEET_COLOR_NONE ? dc->SetTextColor(color) : SHEET_COLOR_NONE;
    draw_inset_text(dc, GetColumnText(column), rect, GetDrawTextFormat(column));
    if (color != SHEET_COLOR_NONE) dc->SetTextColor(old);
}

// Shows a column drag under way. A target among the fixed columns, or a target of -1, gets neither
// marker nor image.
void CSSheetWnd::DrawColumnInvertTrack(CDC* dc) {
    if (!m_bDragging || m_nDragMode != SHT_COLUMN || m_nDragTarget < m_nFixedColumnCount) return;
    if (std::abs(m_ptDragLast.x - m_ptDragStart.x) < kMoveThreshold) return;
    CRect target;
    if (GetColumnVisibleRect(m_nDragTarget, target))
        dc->FillSolidRect(target.left, target.top, kDropMarkerWidth, m_rcHeader.Height(), kDropMarker);
    if (m_rcDrag.IsRectEmpty()) return;
    // The dragged column's image: a light cell with its text, laid over the header half-seen.
    CDC image;
    CBitmap bitmap;
    if (!image.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, m_rcDrag.Width(), m_rcDrag.Height())) return;
    CBitmap* old = image.SelectObject(&bitmap);
    const CRect local(0, 0, m_rcDrag.Width(), m_rcDrag.Height());
    image.FillSolidRect(&local, kDraggedColumnBk);
    if (local.Width() >= kMinCellTextWidth) {
        TextScope text(&image, &m_HeaderFont, RGB(0, 0, 0));
        draw_inset_text(&image, GetColumnText(m_nDragIndex), local, GetDrawTextFormat(m_nDragIndex));
    }
    // An alpha of 125 out of 255 mixes about half and half: grey 220 over black comes out near
    // 108.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, kDraggedColumnAlpha, 0};
    dc->AlphaBlend(m_rcDrag.left, m_rcDrag.top, m_rcDrag.Width(), m_rcDrag.Height(), &image, 0, 0, local.Width(),
                   local.Height(), blend);
    // `bitmap` is destroyed before `image`, as the later local, so it must be out of the DC by
    // then.
    image.SelectObject(old);
}

// Lays out the fixed rows from the top and the scrolling rows beneath them. With two fixed rows of
// 20 pixels and row 7 first visible, rows 0, 1 and 7 start 0, 20 and 40 pixels down.
void CSSheetWnd::DrawClient(CDC* dc, const CRect& paint) {
    if (m_vItems.empty() || !meets(paint, m_rcClient)) return;
    tagSHEETITEMDRAWSTR draw{};
    draw.pDC = dc;
    draw.rcArea = m_rcClient;
    draw.rcArea.right = std::min<int>(draw.rcArea.right, m_rcClient.left + CalcVisibleColumnsWidth(TRUE));
    draw.rcPaint = paint;
    TextScope text(dc, &m_TextFont, m_crText);
    const int count = GetItemCount();
    int y = draw.rcArea.top;
    for (int r = 0; r < m_nFixedItemCount && r < count && y < draw.rcArea.bottom; ++r) {
        draw.rcItem.SetRect(draw.rcArea.left, y, draw.rcArea.right, y + CalcItemHeight(r));
        y = draw.rcItem.bottom;
        draw.nItem = r;
        if (meets(draw.rcItem, paint)) DrawItem(&draw);
    }
    y = draw.rcArea.top + m_nFixedItemsHeight;
    for (int r = std::max(m_nFirstVisibleItem, m_nFixedItemCount); r <= m_nLastVisibleItem && r < count; ++r) {
        draw.rcItem.SetRect(draw.rcArea.left, y, draw.rcArea.right, y + CalcItemHeight(r));
        if (draw.rcItem.bottom > draw.rcArea.bottom) break;  // scrolling rows are drawn whole only
        y = draw.rcItem.bottom;
        draw.nItem = r;
        if (meets(draw.rcItem, paint)) DrawItem(&draw);
    }
}

// Paints the background, the icon and then the cells. The selection colour goes before the row's
// own unless SSS_NOSELECTEDBK is set. rcItem is narrowed cell by cell and put back at the end, so
// the caller finds the whole row again.
void CSSheetWnd::DrawItem(tagSHEETITEMDRAWSTR* draw) {
    const CSItem* row = FindItem(draw->nItem);
    if (!row) return;
    CDC* dc = draw->pDC;
    const COLORREF row_bk = row->GetBkColor();
    if ((row->GetState() & SHEET_ITEM_SELECTED_ANY) && !(m_dwStyleEx & SSS_NOSELECTEDBK))
        dc->FillSolidRect(&draw->rcItem, m_crSelectedBk);
    else if (row_bk != SHEET_COLOR_NONE && row_bk != m_crBk)
        dc->FillSolidRect(&draw->rcItem, row_bk);
    DrawIcon(draw);
    const COLORREF row_text = row->GetTextColor();
    const COLORREF old = row_text != SHEET_COLOR_NONE ? dc->SetTextColor(row_text) : SHEET_COLOR_NONE;
    const CRect row_rect = draw->rcItem;
    // Each cell starts where the one before ended; the walk stops at the end of the area.
    auto walk = [&](int first, int last) {
        for (int c = first; c <= last && c < GetColumnCount() && draw->rcItem.left < draw->rcArea.right; ++c) {
            draw->rcItem.right = draw->rcItem.left + CalcColumnWidth(c);
            draw->nColumn = c;
            // A cell outside the paint rectangle is not drawn but still moves the position on.
            if (meets(draw->rcItem, draw->rcPaint)) DrawGrid(draw);
            draw->rcItem.left = draw->rcItem.right;
        }
    };
    draw->rcItem.left = draw->rcArea.left;
    // Both walks share rcItem.left, so the scrolling columns go on where the fixed ones ended.
    // Without fixed columns this walk ends at -1 and draws nothing.
    walk(0, m_nFixedColumnCount - 1);
    if (IsValidColumn(m_nFirstVisibleColumn)) walk(m_nFirstVisibleColumn, m_nLastVisibleColumn);
    draw->rcItem = row_rect;
    if (row_text != SHEET_COLOR_NONE) dc->SetTextColor(old);
}

void CSSheetWnd::DrawGrid(tagSHEETITEMDRAWSTR* draw) {
    const CSItem* row = FindItem(draw->nItem);
    if (!row) return;
    CDC* dc = draw->pDC;
    const CRect& cell = draw->rcItem;
    const int column = draw->nColumn;
    const COLORREF bk = row->GetGridBkColor(column);
    // A colour unlike the row's is filled and also covers the selection colour; one that matches
    // the row's lets the selection show.
    if (bk != SHEET_COLOR_NONE && bk != row->GetBkColor()) dc->FillSolidRect(&cell, bk);
    if (cell.Width() >= kMinCellTextWidth) {
        // The cell's colour comes first, then the row's, then the sheet's.
        COLORREF color = row->GetGridTextColor(column);
        if (color == SHEET_COLOR_NONE) color = row->GetTextColor();
        if (color == SHEET_COLOR_NONE) color = m_crText;
        const COLORREF old = dc->SetTextColor(color);
        draw_inset_text(dc, GetItemText(draw->nItem, column), cell, GetDrawTextFormat(column));
        dc->SetTextColor(old);
    }
    if (!(m_dwStyleEx & (SSS_HGRIDLINE | SSS_VGRIDLINE))) return;
    CPen* old_pen = dc->SelectObject(&m_GridPen);
    if (m_dwStyleEx & SSS_HGRIDLINE) {
        // The right and bottom edges lie just outside the cell, and LineTo leaves out its end
        // point: a cell from 100 to 180 gets pixels 100 to 179.
        dc->MoveTo(cell.left, cell.bottom - 1);
        dc->LineTo(cell.right, cell.bottom - 1);
    }
    if (m_dwStyleEx & SSS_VGRIDLINE) {
        dc->MoveTo(cell.right - 1, cell.top);
        dc->LineTo(cell.right - 1, cell.bottom);
    }
    dc->SelectObject(old_pen);
}

// PATINVERT combines by exclusive-or, so a second call on the same rectangle brings the pixels
// back: 200 xor 50 is 250, and 250 xor 50 is 200. TrackItem and OnLButtonUp erase the marker this
// way.
void CSSheetWnd::OnItemInvertTracker(const CRect& rect) {
    if (rect.IsRectEmpty() || !m_hWnd) return;
    CDC* dc = GetDC();
    if (!dc) return;
    CBrush brush(kRowMarker);
    CBrush* old = dc->SelectObject(&brush);
    dc->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    // The brush must be out of the DC before it is destroyed at the end of the function.
    dc->SelectObject(old);
    ReleaseDC(dc);
}
