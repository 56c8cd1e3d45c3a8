// The selection: a list of the selected rows' objects (so a row stays selected when rows move or
// are sorted), mirrored in the rows' state bits, and the notifications that tell the parent.
#include "controls/sheet/sheet_wnd.h"

#include <algorithm>

BOOL CSSheetWnd::ItemIsSelected(int item) const {
    const CSItem* row = FindItem(item);
    return row && (row->GetState() & SHEET_ITEM_SELECTED_ANY) != 0;
}

void CSSheetWnd::SelectItem(int item) {
    CSItem* row = FindItem(item);
    if (row && !(row->GetState() & SHEET_ITEM_SELECTED)) {
        row->SetState(row->GetState() | SHEET_ITEM_SELECTED | SHEET_ITEM_SELECTED_BY_SHEET);
        RedrawItem(item);
    }
    if (!row) return;
    m_vSelectedItems.clear();
    for (CSItem* r : m_vItems)
        if (r->GetState() & SHEET_ITEM_SELECTED) m_vSelectedItems.push_back(r);
    Notify(SSN_SELCHANGED, item);
}

void CSSheetWnd::UnSelectItem(int item) {
    CSItem* row = FindItem(item);
    if (!row || !(row->GetState() & SHEET_ITEM_SELECTED)) return;
    row->SetState(row->GetState() & ~SHEET_ITEM_SELECTED);
    DeleteSelectedItem(row);
    // The parent may have moved or deleted rows meanwhile.
    RedrawItem(FindItemIndex(row, item));
    Notify(SSN_SELCHANGED, -1);
}

void CSSheetWnd::UnSelectItem() { ClearAllSelectedItems(); }

void CSSheetWnd::ClearAllSelectedItems() {
    constexpr BYTE kBits = SHEET_ITEM_SELECTED | SHEET_ITEM_SELECTED_BY_SHEET | SHEET_ITEM_SELECTED_OTHER;
    for (CSItem* row : m_vSelectedItems) {
        if (!(row->GetState() & kBits)) continue;
        row->SetState(row->GetState() & ~kBits);
        const int index = ItemIsVisible(row);
        if (index >= 0) RedrawItem(index);
    }
    m_vSelectedItems.clear();
    m_nAnchorItem = -1;
    Notify(SSN_SELCHANGED, -1);
}

void CSSheetWnd::DeleteSelectedItem(CSItem* item, BOOL deleting) {
    const auto it = std::find(m_vSelectedItems.begin(), m_vSelectedItems.end(), item);
    if (it == m_vSelectedItems.end()) return;
    const int place = static_cast<int>(it - m_vSelectedItems.begin()) + 1;
    if (Notify(SSN_UNSELECTING, place) != 0 && !deleting) return;
    // Looked up again: the parent may have changed the selection while it was asked.
    const auto now = std::find(m_vSelectedItems.begin(), m_vSelectedItems.end(), item);
    if (now != m_vSelectedItems.end()) m_vSelectedItems.erase(now);
    if (!deleting && m_nAnchorItem >= 0 && m_nAnchorItem == FindItemIndex(item, m_nAnchorItem)) m_nAnchorItem = -1;
    Notify(SSN_UNSELECTED, place);
}

int CSSheetWnd::GetSelectedItem(int n) const {
    if (n < 0 || n >= GetSelectedItemCount()) return -1;
    return FindItemIndex(m_vSelectedItems[static_cast<size_t>(n)]);
}
