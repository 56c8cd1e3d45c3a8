// The virtual-row sheet's keyboard selection: Up and Down move the selection inside the page on
// screen without scrolling (wrapping from one end to the other), the page keys scroll and keep
// the selection's place on the page, Home and End select the first and the last row.
#include "app/pages/sheets/vr_sheet_wnd.h"

#include <algorithm>

void CVRSheetWnd::VisibleRange(int& first, int& last) const {
    first = m_nFirstVisibleItem;
    last = first + GetVisibleItemCount(first, FALSE, FALSE, FALSE) - 1;
}

void CVRSheetWnd::MoveSelection(int row) {
    m_nSelectedRow = -1;
    UnSelectItem();
    SelectItem(row);
}

void CVRSheetWnd::ProcessVScrollHome() {
    CSSheetWnd::ProcessVScrollHome();
    MoveSelection(0);
}

void CVRSheetWnd::ProcessVScrollEnd() {
    CSSheetWnd::ProcessVScrollEnd();
    int first = 0, last = 0;
    VisibleRange(first, last);
    MoveSelection(last);
}

void CVRSheetWnd::PageAndKeepPlace(bool down) {
    if (!m_bPageKeys) return;
    int first = 0, last = 0;
    VisibleRange(first, last);
    const int offset = m_nSelectedRow - first;
    if (down)
        CSSheetWnd::ProcessVScrollNext();
    else
        CSSheetWnd::ProcessVScrollPrior();
    VisibleRange(first, last);
    MoveSelection(std::clamp(first + offset, first, std::max(first, last)));
}

void CVRSheetWnd::ProcessVScrollPrior() { PageAndKeepPlace(false); }
void CVRSheetWnd::ProcessVScrollNext() { PageAndKeepPlace(true); }

void CVRSheetWnd::ProcessVScrollUp() {
    int first = 0, last = 0;
    VisibleRange(first, last);
    const int s = m_nSelectedRow;
    MoveSelection(s < first ? first : s > last ? last : s == first ? last : s - 1);
}

void CVRSheetWnd::ProcessVScrollDown() {
    int first = 0, last = 0;
    VisibleRange(first, last);
    const int s = m_nSelectedRow;
    MoveSelection(s < first ? first : s > last ? last : s == last ? first : s + 1);
}
