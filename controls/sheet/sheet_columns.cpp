// The sheet's column operations: the header's operations with the sheet's reactions (fixed
// columns recounted, horizontal bar rebuilt, the smallest area redrawn), and the rows' cells
// kept under their columns.
#include "controls/sheet/sheet_wnd.h"

#include <algorithm>

namespace {
bool is_fixed(WORD style) { return (style & SHEET_COLUMN_FIXED) != 0; }
}  // namespace

// Only the unbroken run of fixed columns at the left counts: fixed, fixed, free, fixed gives 2.
// Geometry and scrolling use these cached values, so they must be renewed when the run or a width
// in it changes.
void CSSheetWnd::CalcColumnsInfo() {
    m_nFixedColumnCount = 0;
    m_nFixedColumnsWidth = 0;
    const int count = GetColumnCount();
    for (int c = 0; c < count && is_fixed(GetColumnStyle(c)); ++c) {
        ++m_nFixedColumnCount;
        m_nFixedColumnsWidth += CalcColumnWidth(c);
    }
}

// The result is 1 even when there is no header or the text did not change; the header's answer
// decides on the redraw alone. The two colour setters behave alike.
int CSSheetWnd::SetColumnText(int column, LPCTSTR text) {
    if (m_pHeader && m_pHeader->SetColumnText(column, text)) RedrawColumn(column);
    return 1;
}

int CSSheetWnd::SetColumnTextColor(int column, COLORREF color) {
    if (m_pHeader && m_pHeader->SetColumnTextColor(column, color)) RedrawColumn(column);
    return 1;
}

int CSSheetWnd::SetColumnBkColor(int column, COLORREF color) {
    if (m_pHeader && m_pHeader->SetColumnBkColor(column, color)) RedrawColumn(column);
    return 1;
}

int CSSheetWnd::SetColumnStyle(int column, WORD style) {
    if (!m_pHeader) return 1;
    // The old style is read before it is overwritten, because a column that stops being fixed
    // changes the run just as one that becomes fixed does.
    const WORD old = m_pHeader->GetColumnStyle(column);
    if (m_pHeader->SetColumnStyle(column, style) && (is_fixed(old) || is_fixed(style))) {
        CalcColumnsInfo();
        SetHScrollBar();
    }
    return 1;
}

int CSSheetWnd::SetColumnWidth(int column, int width) {
    if (!m_pHeader || !m_pHeader->SetColumnWidth(column, width)) return 1;
    // The cached fixed width has to be right before InvalidateFromColumn, which places the
    // scrolling columns after it.
    if (column < m_nFixedColumnCount) CalcColumnsInfo();
    SetHScrollBar();
    InvalidateFromColumn(column);
    return 1;
}

int CSSheetWnd::SetColumnFormat(int column, WORD format) {
    // Unlike the width and style setters, this one reports failure: 0 without a header or when the
    // header returns 0.
    if (!m_pHeader || !m_pHeader->SetColumnFormat(column, format)) return 0;
    SetHScrollBar();
    InvalidateFromColumn(column);
    return 1;
}

int CSSheetWnd::InsertColumn(int index, LPCTSTR text, WORD style, WORD format, int width) {
    if (!m_pHeader) return -1;
    // The header returns the index it really used, and the redraw and the result go by that rather
    // than by the requested one. A negative value means that nothing was inserted.
    const int column = m_pHeader->InsertColumn(index, text, style, format, width);
    if (column < 0) return column;
    if (is_fixed(style)) CalcColumnsInfo();
    SetHScrollBar();
    InvalidateFromColumn(column);
    return column;
}

int CSSheetWnd::DeleteColumn(int column) {
    if (!m_pHeader || !IsValidColumn(column)) return 0;
    CRect was;
    // The rectangle and the fixed flag are taken before the deletion. Afterwards the index names
    // the next column, or none if the last one was deleted.
    const BOOL visible = GetColumnVisibleRect(column, was);
    const bool fixed = column < m_nFixedColumnCount;
    if (!m_pHeader->DeleteColumn(column)) return 0;
    // The column's cells go with it, so that every later cell stays under its own column.
    for (CSItem* item : m_vItems) item->RemoveGrid(column);
    if (fixed) CalcColumnsInfo();
    SetHScrollBar();
    if (visible && m_hWnd) {
        // The later columns move left into the gap, so everything from the old left edge to the
        // right is redrawn.
        CRect r(was.left, m_rcHeader.top, m_rcHeader.right, m_rcClient.bottom);
        InvalidateRect(&r, FALSE);
    }
    return 1;
}

int CSSheetWnd::DeleteAllColumns(BOOL delete_items) {
    if (delete_items) DeleteAllItems();
    if (m_pHeader) m_pHeader->DeleteAllColumns();
    // With no columns left this sets the fixed count and width back to 0. When `delete_items` is
    // false the rows stay in the sheet.
    CalcColumnsInfo();
    SetHScrollBar();
    RedrawHeader();
    return 1;
}

int CSSheetWnd::SwapColumn(int a, int b) {
    if (a == b) return 1;
    // Fixed columns take no part: with two of them, swapping 1 and 4 returns 0. Testing the
    // smaller index covers both.
    if (!m_pHeader || std::min(a, b) < m_nFixedColumnCount) return 0;
    // The left one of the pair must be on screen, which also gives the redraw below a visible edge
    // to start from.
    if (!ColumnIsVisible(std::min(a, b))) return 0;
    if (!m_pHeader->SwapColumn(a, b)) return 0;
    // The cells are swapped row by row after the header, so that they stay under their titles.
    for (CSItem* item : m_vItems)
        if (!item->SwapGrid(a, b)) return 0;
    SetHScrollBar();
    InvalidateFromColumn(std::min(a, b));
    return 1;
}

int CSSheetWnd::MoveColumn(int from, int to) {
    // The style blocks the move before anything else is looked at, so even a move onto itself
    // returns 0 then.
    if (m_dwStyleEx & SSS_NOCOLUMNMOVE) return 0;
    if (from == to) return 1;
    if (!m_pHeader || std::min(from, to) < m_nFixedColumnCount) return 0;
    if (!ColumnIsVisible(std::min(from, to))) return 0;
    if (!m_pHeader->MoveColumn(from, to)) return 0;
    for (CSItem* item : m_vItems)
        if (!item->MoveGrid(from, to)) return 0;
    SetHScrollBar();
    InvalidateFromColumn(std::min(from, to));
    // The notification comes last, so its receiver finds header, cells and scroll bar already in
    // the new order. A move onto itself sends none.
    Notify(SSN_COLUMNMOVED, from, to);
    return 1;
}

// These getters can be called without a header: the count is then 0, which makes loops over the
// columns end at once.
int CSSheetWnd::GetColumnCount() const { return m_pHeader ? m_pHeader->GetColumnCount() : 0; }
CString CSSheetWnd::GetColumnText(int column) const { return m_pHeader ? m_pHeader->GetColumnText(column) : CString(); }
COLORREF CSSheetWnd::GetColumnTextColor(int column) const {
    return m_pHeader ? m_pHeader->GetColumnTextColor(column) : SHEET_COLOR_NONE;
}
COLORREF CSSheetWnd::GetColumnBkColor(int column) const {
    return m_pHeader ? m_pHeader->GetColumnBkColor(column) : SHEET_COLOR_NONE;
}
WORD CSSheetWnd::GetColumnStyle(int column) const { return m_pHeader ? m_pHeader->GetColumnStyle(column) : 0; }
int CSSheetWnd::GetColumnWidth(int column) const { return m_pHeader ? m_pHeader->GetColumnWidth(column) : -1; }
// Without a header the format is 0xFFFF and not 0, whereas GetColumnStyle gives 0.
WORD CSSheetWnd::GetColumnFormat(int column) const { return m_pHeader ? m_pHeader->GetColumnFormat(column) : 0xFFFF; }
BOOL CSSheetWnd::IsValidColumn(int column) const { return m_pHeader && m_pHeader->IsValidIndex(column); }
