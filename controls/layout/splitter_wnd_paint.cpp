// The splitter window's layout and painting: the strips between views in the background
// colour, a frame round each view, the active view's frame drawn last.
#include "controls/layout/splitter_wnd.h"

namespace {
// The four strips of width `s` along the inside of `r`: top and bottom across the full width,
// left and right between them.
void strips_of(const CRect& r, int s, CRect out[4]) {
    // For r (0,0,10,8) and s 2 the strips are (0,0,10,2), (0,2,2,6), (8,2,10,6) and (0,6,10,8), so
    // the corners belong to the top and bottom strips and are filled once.
    out[0] = CRect(r.left, r.top, r.right, r.top + s);
    out[1] = CRect(r.left, r.top + s, r.left + s, r.bottom - s);
    out[2] = CRect(r.right - s, r.top + s, r.right, r.bottom - s);
    out[3] = CRect(r.left, r.bottom - s, r.right, r.bottom);
}
}  // namespace

// The pixel taken off each side is the ring that DrawBorder fills, so the table laid out here
// stays clear of it.
CRect CSSplitterWnd::GetSplitterRect() {
    CRect rect;
    GetClientRect(&rect);
    rect.DeflateRect(1, 1);
    return rect;
}

void CSSplitterWnd::RecalcLayout() {
    if (!m_pSplitter || !m_hWnd) return;
    m_pSplitter->SetRect(GetSplitterRect());
    m_pSplitter->RecalcLayout();
    // With a null dc the same walk invalidates the strips instead of painting them, and the
    // colours follow in the next OnPaint.
    DrawSplitter(nullptr, m_pSplitter);
}

void CSSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    // DrawSplitter records the selected cell here. Without the reset, a pointer left by an earlier
    // walk, including the one from RecalcLayout, would be drawn again.
    m_pPaintLast = nullptr;
    DrawSplitter(&dc, m_pSplitter);
    if (m_pPaintLast) DrawSplitterGrid(&dc, m_pPaintLast, m_rcPaintLast);
}

void CSSplitterWnd::DrawBorder(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    CRect strips[4];
    strips_of(client, 1, strips);
    for (const CRect& strip : strips) {
        if (dc) dc->FillSolidRect(&strip, m_clrBk);
        else InvalidateRect(&strip, FALSE);
    }
}

void CSSplitterWnd::DrawSplitter(CDC* dc, CSSplitter* table) {
    if (!table) return;
    DrawBorder(dc);
    for (int row = 0; row < table->GetRows(); ++row)
        for (int column = 0; column < table->GetColumns(); ++column) {
            auto* cell = dynamic_cast<CSSplitterGrid*>(table->GetGrid(row, column));
            CRect rect;
            if (!cell || !table->GetRect(row, column, rect)) continue;
            DrawSplitterGrid(dc, cell, rect);
            // The rectangle is stored with the cell because OnPaint draws it after the walk, when
            // the row and column are no longer known.
            if (cell->IsSelect()) m_pPaintLast = cell, m_rcPaintLast = rect;
        }
}

void CSSplitterWnd::DrawSplitterGrid(CDC* dc, CSSplitterGrid* cell, const CRect& rect) {
    if (!cell) return;
    // A cell that holds a nested table has no frame of its own: the walk goes down into the table
    // and draws that table's cells.
    if (CSBaseTable* child = cell->GetChildTable()) {
        DrawSplitter(dc, dynamic_cast<CSSplitter*>(child));
        return;
    }
    const int s = m_nSpace;
    CRect strips[4];
    strips_of(rect, s, strips);
    if (!dc) {
        for (const CRect& strip : strips) InvalidateRect(&strip, FALSE);
        return;
    }
    for (const CRect& strip : strips) dc->FillSolidRect(&strip, m_clrBk);
    // Strips come first because the frame's right and bottom lines run over strip pixels: with s 2
    // and a right edge of 100, the line is at x 98 and the strip covers 98 and 99.
    CRect frame = rect;
    if (s > 0) frame.DeflateRect(s, s);
    CPen pen(PS_SOLID, 1, cell->IsSelect() ? m_clrSelectedBorder : m_clrBorder);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(frame.left, frame.top);
    dc->LineTo(frame.right, frame.top);
    dc->LineTo(frame.right, frame.bottom);
    dc->LineTo(frame.left, frame.bottom);
    dc->LineTo(frame.left, frame.top);
    // The old pen goes back before `pen` is destroyed, since a GDI object must not be deleted
    // while a device context still has it selected.
    dc->SelectObject(old);
}
