// The keys: paging and line moves, Up and Down moving the selection, and notification 40 for
// every key that goes down.
#include "controls/sheet/sheet_wnd.h"

void CSSheetWnd::OnKeyDown(UINT key, UINT, UINT flags) {
    switch (key) {
        case VK_PRIOR: ProcessVScrollPrior(); break;
        case VK_NEXT: ProcessVScrollNext(); break;
        case VK_END: ProcessVScrollEnd(); break;
        case VK_HOME: ProcessVScrollHome(); break;
        case VK_LEFT: ProcessHScrollLeft(); break;
        case VK_UP: ProcessVScrollUp(); break;
        case VK_RIGHT: ProcessHScrollRight(); break;
        case VK_DOWN: ProcessVScrollDown(); break;
        default: break;
    }
    Notify(SSN_KEYDOWN, static_cast<int>(key), static_cast<int>(flags));
}

void CSSheetWnd::MoveSelectionTo(int item, UINT scroll_code) {
    CSItem* target = FindItem(item);
    ClearAllSelectedItems();
    item = FindItemIndex(target, item);
    SelectItem(item);
    if (item >= 0 && !ItemIsVisible(item)) SendMessage(WM_VSCROLL, scroll_code, 0);
}

void CSSheetWnd::ProcessVScrollUp() {
    const int at = m_vSelectedItems.empty() ? -1 : ItemIsVisible(m_vSelectedItems.front());
    if (at < 0) {
        ClearAllSelectedItems();
        SelectItem(m_nLastVisibleItem);
        return;
    }
    if (at > 0) MoveSelectionTo(at - 1, SB_LINEUP);
}

void CSSheetWnd::ProcessVScrollDown() {
    const int at = m_vSelectedItems.empty() ? -1 : ItemIsVisible(m_vSelectedItems.front());
    if (at < 0) {
        ClearAllSelectedItems();
        SelectItem(m_nFixedItemCount > 0 ? 0 : m_nFirstVisibleItem);
        return;
    }
    // After the last fixed row comes the first scrolling row on screen.
    const int next = at == m_nFixedItemCount - 1 ? m_nFirstVisibleItem : at + 1;
    if (next < GetItemCount()) MoveSelectionTo(next, SB_LINEDOWN);
}
