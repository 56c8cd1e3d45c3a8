// The sheet's cell operations by row and column, and the redraw helpers that invalidate the
// smallest rectangle a change affects.
#include "controls/sheet/sheet_wnd.h"

namespace {
// Runs a row's cell operation; a change redraws the cell. 0 without the row, else 1.
template <class Op> int change_cell(CSSheetWnd& sheet, CSItem* row, int item, int column, Op op) {
    // The return value tells whether the row exists, not whether anything changed: when op reports
    // no change the result is still 1, but nothing is redrawn.
    if (!row) return 0;
    if (op(*row)) sheet.RedrawGrid(item, column);
    return 1;
}
}  // namespace

// The row is looked up before the call, and a null from FindItem is dealt with in change_cell, so
// the lambda can take the row by reference. The other setters follow the same pattern.
int CSSheetWnd::SetItemText(int item, int column, LPCTSTR text) {
    return change_cell(*this, FindItem(item), item, column, [&](CSItem& r) { return r.SetGridText(column, text); });
}

int CSSheetWnd::SetItemTextColor(int item, int column, COLORREF color) {
    return change_cell(*this, FindItem(item), item, column, [&](CSItem& r) { return r.SetGridTextColor(column, color); });
}

int CSSheetWnd::SetItemBkColor(int item, int column, COLORREF color) {
    return change_cell(*this, FindItem(item), item, column, [&](CSItem& r) { return r.SetGridBkColor(column, color); });
}

int CSSheetWnd::SetItemImage(int item, int column, int image) {
    return change_cell(*this, FindItem(item), item, column, [&](CSItem& r) { return r.SetGridImage(column, image); });
}

int CSSheetWnd::SetItemState(int item, int column, BYTE state) {
    return change_cell(*this, FindItem(item), item, column, [&](CSItem& r) { return r.SetGridState(column, state); });
}

int CSSheetWnd::SetItemHighLight(int item, int column, BOOL on) {
    return change_cell(*this, FindItem(item), item, column, [&](CSItem& r) {
        // The present state is read first so that the other bits survive: 0x03 becomes 0x13 when
        // switched on and goes back to 0x03 when switched off.
        const BYTE state = r.GetGridState(column);
        return r.SetGridState(column, on ? (state | SHEET_STATE_HIGHLIGHT) : (state & ~SHEET_STATE_HIGHLIGHT));
    });
}

// All the attributes go to the row in one operation, so the cell is invalidated at most once,
// where separate setters could do it several times.
int CSSheetWnd::SetItem(int item, int column, LPCTSTR text, BYTE state, int image, COLORREF text_color,
                        COLORREF bk_color) {
    return change_cell(*this, FindItem(item), item, column,
                       [&](CSItem& r) { return r.SetGrid(column, text, state, image, text_color, bk_color); });
}

// The static type of `grid` chooses between this overload and the list one; a tagSSBaseItemGrid
// reference fits neither.
int CSSheetWnd::SetItem(int item, int column, const tagSSTextItemGrid& grid) {
    return change_cell(*this, FindItem(item), item, column, [&](CSItem& r) { return r.SetGrid(column, grid); });
}

int CSSheetWnd::SetItem(int item, int column, const tagSSListItemGrid& grid) {
    return change_cell(*this, FindItem(item), item, column, [&](CSItem& r) { return r.SetGrid(column, grid); });
}

int CSSheetWnd::SetItem(int item, int column, const std::vector<CString>& texts, BYTE state, int image,
                        COLORREF text_color, COLORREF bk_color) {
    return change_cell(*this, FindItem(item), item, column,
                       [&](CSItem& r) { return r.SetGrid(column, texts, state, image, text_color, bk_color); });
}

CString CSSheetWnd::GetItemText(int item, int column) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetGridText(column) : CString();
}

// A missing row gives the same value as a colour that is not set, so the caller cannot tell the
// two apart from the result.
COLORREF CSSheetWnd::GetItemTextColor(int item, int column) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetGridTextColor(column) : SHEET_COLOR_NONE;
}

COLORREF CSSheetWnd::GetItemBkColor(int item, int column) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetGridBkColor(column) : SHEET_COLOR_NONE;
}

// For a missing row this is -1, which is also the image a new cell starts with.
int CSSheetWnd::GetItemImage(int item, int column) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetGridImage(column) : -1;
}

BYTE CSSheetWnd::GetItemState(int item, int column) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetGridState(column) : 0;
}

// A missing row gives 0, which is neither SHEET_GRID_TEXT (1) nor SHEET_GRID_LIST (2), so the
// result can be used to test for a cell before casting the object from GetGridObject.
BYTE CSSheetWnd::GetItemType(int item, int column) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetGridType(column) : 0;
}

// The pointer allows changes although the method is const. Changes made through it bypass
// change_cell, so the caller has to ask for the redraw with RedrawGrid.
tagSSBaseItemGrid* CSSheetWnd::GetGridObject(int item, int column) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetGridObject(column) : nullptr;
}

// ---- redrawing ----

void CSSheetWnd::RedrawHeader() {
    // The window test lets the sheet be filled before its window exists. FALSE leaves the
    // background unerased, as in the other redraw helpers.
    if (m_hWnd) InvalidateRect(&m_rcHeader, FALSE);
}

void CSSheetWnd::RedrawClient() {
    if (m_hWnd) InvalidateRect(&m_rcClient, FALSE);
}

void CSSheetWnd::RedrawColumn(int column, BOOL to_right_and_bottom) {
    // Without the flag just the header cell is redrawn, since GetColumnVisibleRect spans the
    // header's height and not the rows below.
    if (to_right_and_bottom) return InvalidateFromColumn(column);
    CRect r;
    if (m_hWnd && GetColumnVisibleRect(column, r)) InvalidateRect(&r, FALSE);
}

void CSSheetWnd::RedrawItem(int item) {
    CRect r;
    if (m_hWnd && GetItemVisibleRect(item, r)) InvalidateRect(&r, FALSE);
}

void CSSheetWnd::RedrawItems(int first, int last) {
    CRect top, bottom;
    // The first row must be on screen: when it is scrolled away nothing is redrawn, even if later
    // rows of the range are visible.
    if (!m_hWnd || !GetItemVisibleRect(first, top)) return;
    if (last >= 0 && last < first) return;
    // A negative `last` means down to the end, and a last row that is off screen has the same
    // effect, so the area then reaches the bottom of the row area.
    const int end = last >= 0 && GetItemVisibleRect(last, bottom) ? bottom.bottom : m_rcClient.bottom;
    CRect r(top.left, top.top, top.right, end);
    InvalidateRect(&r, FALSE);
}

void CSSheetWnd::RedrawGrid(int item, int column) {
    CRect r;
    if (m_hWnd && GetGridVisibleRect(item, column, r)) InvalidateRect(&r, FALSE);
}

void CSSheetWnd::InvalidateFromColumn(int column) {
    CRect r;
    if (!m_hWnd || !GetColumnVisibleRect(column, r)) return;
    // A changed width or order moves everything to the right of the column, so the area runs from
    // its left edge to the right edge, through header and rows.
    CRect area(r.left, m_rcHeader.top, m_rcHeader.right, m_rcClient.bottom);
    InvalidateRect(&area, FALSE);
}

void CSSheetWnd::InvalidateFromItem(int item) {
    CRect r;
    if (!m_hWnd || !GetItemVisibleRect(item, r)) return;
    CRect area(r.left, r.top, r.right, m_rcClient.bottom);
    InvalidateRect(&area, FALSE);
}

// Finds the y from which a change at `item` shows. A row scrolled off above moves all scrolling
// rows, so the answer is their start: client top 24 and fixed height 20 give 44. A row below the
// visible ones gives -1.
int CSSheetWnd::ChangedTopFrom(int item) const {
    CRect r;
    if (GetItemVisibleRect(item, r)) return r.top;
    if (IsValidItem(item) && item < m_nFirstVisibleItem) return m_rcClient.top + m_nFixedItemsHeight;
    return -1;
}

void CSSheetWnd::InvalidateBelow(int top) {
    // The -1 of ChangedTopFrom can be passed straight in and invalidates nothing.
    if (!m_hWnd || top < 0) return;
    CRect area(m_rcClient.left, top, m_rcClient.right, m_rcClient.bottom);
    InvalidateRect(&area, FALSE);
}
