// Sorting the rows by one column's texts. Quote lists sort with their own engine; this serves
// plain lists.
#include "controls/sheet/sheet_wnd.h"

#include <algorithm>

bool CSXSheetItemCompare::operator()(const CSItem* a, const CSItem* b) const {
    const CString ta = a ? a->GetGridText(m_nColumn) : CString();
    const CString tb = b ? b->GetGridText(m_nColumn) : CString();
    return ta.Compare(tb) < 0;
}

int CSSheetWnd::SortItems(int column, BOOL all) {
    const int first = all ? 0 : std::min(m_nFixedItemCount, GetItemCount());
    const std::vector<CSItem*> before(m_vItems.begin() + first, m_vItems.end());
    const CSXSheetItemCompare less(column);
    // Unstable: rows with equal texts end in no defined order.
    std::sort(m_vItems.begin() + first, m_vItems.end(), [&less](const CSItem* a, const CSItem* b) { return less(a, b); });
    m_bSortChanged = !std::equal(before.begin(), before.end(), m_vItems.begin() + first);
    if (all) CalcItemsInfo();
    if (!m_bSortChanged) return 0;
    RedrawClient();
    return 1;
}
