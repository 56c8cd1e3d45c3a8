// The sheet's row operations. Rows are found again by object after anything that tells the
// parent, since the parent may insert and delete rows while it handles a notification.
#include "controls/sheet/sheet_wnd.h"

#include "controls/sheet/sheet_values.h"

#include <algorithm>

using sheet_values::store_changed;

namespace {
bool is_fixed(const CSItem* row) { return (row->GetStyle() & SHEET_ITEM_FIXED) != 0; }
}  // namespace

// The hint is tried first, so the linear search runs only when the row has moved; a null row, or
// one no longer in the sheet, gives -1.
int CSSheetWnd::FindItemIndex(const CSItem* item, int hint) const {
    if (!item) return -1;
    if (IsValidItem(hint) && m_vItems[static_cast<size_t>(hint)] == item) return hint;
    const auto it = std::find(m_vItems.begin(), m_vItems.end(), item);
    return it == m_vItems.end() ? -1 : static_cast<int>(it - m_vItems.begin());
}

// The fixed block is the unbroken run of fixed rows at the top, and the loop stops at the first
// row without the style. With fixed, fixed, plain, fixed the count is 2. Run this before
// SetVScrollBar, which subtracts the count from the number of rows.
void CSSheetWnd::CalcItemsInfo() {
    m_nFixedItemCount = 0;
    m_nFixedItemsHeight = 0;
    for (int r = 0; r < GetItemCount() && is_fixed(m_vItems[static_cast<size_t>(r)]); ++r) {
        ++m_nFixedItemCount;
        m_nFixedItemsHeight += CalcItemHeight(r);
    }
}

int CSSheetWnd::InsertItem(int index, LPCTSTR text, WORD style, BYTE state, int image, COLORREF text_color,
                           COLORREF bk_color) {
    // A row needs a column 0 for its text, so a sheet without columns refuses it.
    if (GetColumnCount() == 0) return -1;
    auto* row = new CSItem;
    row->SetGrid(0, text, state, image, SHEET_COLOR_NONE, SHEET_COLOR_NONE);
    row->SetStyle(style);
    row->SetState(state);
    row->SetTextColor(text_color);
    row->SetBkColor(bk_color);
    return InsertItem(index, row);
}

// The sheet takes over the row and destroys it with delete when it is removed, so it must come
// from new and be in no other list. An index that names no existing row appends: with 5 rows, 2
// inserts before row 2, while -1 and 5 both give index 5.
int CSSheetWnd::InsertItem(int index, CSItem* item) {
    if (!item) return -1;
    // Decided before the insertion, because growing the list changes which indexes are valid.
    const bool before = IsValidItem(index);
    if (before) {
        m_vItems.insert(m_vItems.begin() + index, item);
    } else {
        m_vItems.push_back(item);
        index = GetItemCount() - 1;
    }
    if (is_fixed(item)) CalcItemsInfo();
    SetVScrollBar();
    if (before) InvalidateFromItem(index);
    else RedrawItem(index);
    return index;
}

int CSSheetWnd::DeleteItem(int item) {
    CSItem* row = FindItem(item);
    if (!row) return 0;
    // Taken while the row is still in the list and its index still names it; the repaint at the
    // end uses it.
    const int changed_top = ChangedTopFrom(item);
    // The row leaves the sheet before the parent hears of it, so that a parent deleting rows
    // meanwhile never meets it again; it is destroyed once the parent is done.
    m_vItems.erase(m_vItems.begin() + item);
    if (m_nAnchorItem == item) m_nAnchorItem = -1;
    if (item < m_nFixedItemCount || is_fixed(row)) CalcItemsInfo();
    SetVScrollBar();
    // TRUE means the parent is told but cannot refuse: its answer to SSN_UNSELECTING is ignored. A
    // row that isn't selected leaves without any notification.
    DeleteSelectedItem(row, TRUE);
    delete row;
    InvalidateBelow(changed_top);
    return 1;
}

int CSSheetWnd::SetItemCount(int count) {
    // A negative count empties the sheet.
    count = std::max(0, count);
    const int old = GetItemCount();
    if (count < old) {
        DeleteItemsFrom(count);
        return 1;
    }
    if (count == old) return 1;
    m_vItems.reserve(static_cast<size_t>(count));
    for (int r = old; r < count; ++r) m_vItems.push_back(new CSItem);
    SetVScrollBar();
    InvalidateFromItem(old);
    return 1;
}

// Expects first to lie between 0 and the row count, which SetItemCount ensures. Going from 10 rows
// to 6, rows 6 to 9 leave the list together and 9 is the first to be told.
void CSSheetWnd::DeleteItemsFrom(int first) {
    const int changed_top = ChangedTopFrom(first);
    std::vector<CSItem*> gone(m_vItems.begin() + first, m_vItems.end());
    m_vItems.erase(m_vItems.begin() + first, m_vItems.end());
    if (m_nAnchorItem >= first) m_nAnchorItem = -1;
    if (first < m_nFixedItemCount) CalcItemsInfo();
    SetVScrollBar();
    // As DeleteItem from the last row up: each selected one leaves the selection, told.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) DeleteSelectedItem(*it, TRUE);
    // A separate loop, because rows still waiting their turn above stay in the selection list, and
    // the parent can reach them through it while it is being told.
    for (CSItem* row : gone) delete row;
    InvalidateBelow(changed_top);
}

int CSSheetWnd::DeleteAllItems() {
    ClearAllSelectedItems();
    // Whatever the parent selected or inserted while it was told goes too.
    std::vector<CSItem*> rows;
    // The sheet is already empty when the counts, the bar and the repaint are worked out; the rows
    // themselves are destroyed last.
    rows.swap(m_vItems);
    m_vSelectedItems.clear();
    m_nAnchorItem = -1;
    CalcItemsInfo();
    SetVScrollBar();
    RedrawClient();
    for (CSItem* row : rows) delete row;
    return 1;
}

int CSSheetWnd::MoveItem(int from, int to) {
    if (from == to || !IsValidItem(from) || !IsValidItem(to)) return 0;
    // Neither end of a move may lie in the fixed block, which keeps the fixed rows contiguous at
    // the top.
    if (from < m_nFixedItemCount || to < m_nFixedItemCount) return 0;
    sheet_values::move_entry(m_vItems, from, to);
    // Rows above the smaller index keep their places: a move from 7 to 3 changes nothing above row
    // 3.
    InvalidateFromItem(std::min(from, to));
    Notify(SSN_ITEMMOVED, from, 0, to);
    return 1;
}

int CSSheetWnd::SetItemStyle(int item, WORD style) {
    CSItem* row = FindItem(item);
    if (!row) return 0;
    const WORD old = row->GetStyle();
    if (old == style) return 1;
    row->SetStyle(style);
    // If the row was not fixed and does not become so, its place stays the same.
    if (!((old | style) & SHEET_ITEM_FIXED)) return 1;
    // The row moves to the end of the fixed block as it was: a row being fixed ends the block,
    // a released one comes one place after the new end.
    const int old_fixed = m_nFixedItemCount;
    CRect from_rect;
    // Measured before the list changes, at the topmost place affected. With 3 fixed rows, fixing
    // row 6 repaints from row 3 down, and releasing row 1 repaints from row 1 down.
    const BOOL was_visible = GetItemVisibleRect(std::min(item, old_fixed), from_rect);
    m_vItems.erase(m_vItems.begin() + item);
    // The count is read after the erase, so it caps the index when every row was fixed: releasing
    // one of 3 fixed rows in a sheet of 3 inserts at 2, the end, not at 3.
    m_vItems.insert(m_vItems.begin() + std::min(old_fixed, GetItemCount()), row);
    CalcItemsInfo();
    SetVScrollBar();
    if (was_visible && m_hWnd) {
        CRect r(from_rect.left, from_rect.top, from_rect.right, m_rcClient.bottom);
        InvalidateRect(&r, FALSE);
    }
    return 1;
}

WORD CSSheetWnd::GetItemStyle(int item) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetStyle() : 0;
}

int CSSheetWnd::SetItemState(int item, BYTE state) {
    CSItem* row = FindItem(item);
    if (!row) return 0;
    // SetState reports whether anything changed, so setting the same state again costs no repaint
    // and still returns 1.
    if (row->SetState(state)) RedrawItem(item);
    return 1;
}

BYTE CSSheetWnd::GetItemState(int item) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetState() : 0;
}

int CSSheetWnd::SetItemHighLight(int item, BOOL on) {
    const CSItem* row = FindItem(item);
    if (!row) return 0;
    const BYTE state = row->GetState();
    // Only the highlight bit changes; the selection bits held in the same byte are passed back as
    // they were.
    return SetItemState(item, on ? (state | SHEET_STATE_HIGHLIGHT) : (state & ~SHEET_STATE_HIGHLIGHT));
}

int CSSheetWnd::SetItemData(int item, LPVOID data) {
    CSItem* row = FindItem(item);
    return row ? row->SetData(data) : 0;
}

LPVOID CSSheetWnd::GetItemData(int item) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetData() : nullptr;
}

int CSSheetWnd::SetItemTextColor(int item, COLORREF color) {
    CSItem* row = FindItem(item);
    if (!row) return 0;
    if (row->SetTextColor(color)) RedrawItem(item);
    return 1;
}

COLORREF CSSheetWnd::GetItemTextColor(int item) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetTextColor() : SHEET_COLOR_NONE;
}

int CSSheetWnd::SetItemBkColor(int item, COLORREF color) {
    CSItem* row = FindItem(item);
    if (!row) return 0;
    if (row->SetBkColor(color)) RedrawItem(item);
    return 1;
}

COLORREF CSSheetWnd::GetItemBkColor(int item) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetBkColor() : SHEET_COLOR_NONE;
}

int CSSheetWnd::SetItemDefaultHeight(int height) {
    // Returns 0 when the height is unchanged, unlike SetItemHeight, which returns 1 for that.
    if (!store_changed(m_nItemDefaultHeight, height)) return 0;
    CalcItemsInfo();
    SetVScrollBar();
    RedrawClient();
    return 1;
}

int CSSheetWnd::SetItemHeight(int item, int height) {
    CSItem* row = FindItem(item);
    if (!row) return 0;
    // A row is never made taller than the area under the header: with a client height of 300 and a
    // header of 20, a request for 400 becomes 280.
    height = std::min(height, m_rcClient.Height() - GetHeaderHeight());
    if (!row->SetHeight(height)) return 1;
    // Only a row of the fixed block adds to the fixed height, so other rows need no recount.
    if (item < m_nFixedItemCount) CalcItemsInfo();
    SetVScrollBar();
    InvalidateFromItem(item);
    return 1;
}

int CSSheetWnd::GetItemHeight(int item) const {
    const CSItem* row = FindItem(item);
    return row ? row->GetHeight() : -1;
}
