// Sorting the rows by one column's texts. Quote lists sort with their own engine; this serves
// plain lists.
#include "controls/sheet/sheet_wnd.h"

#include <algorithm>
#include <string_view>
#include <vector>

CString CSXSheetItemCompare::Key(const CSItem* row) const { return row ? row->GetGridText(m_nColumn) : CString(); }

bool CSXSheetItemCompare::operator()(const CSItem* a, const CSItem* b) const { return Less(Key(a), Key(b)); }

int CSSheetWnd::SortItems(int column, BOOL all) {
    const int first = all ? 0 : std::min(m_nFixedItemCount, GetItemCount());
    const auto rows = m_vItems.begin() + first;
    const size_t count = static_cast<size_t>(m_vItems.end() - rows);
    // Each row's text is looked at once, not twice per comparison, and never copied: the sort
    // moves (text view, row) pairs. The view ends at the first NUL, as the texts' own Compare
    // does, and a view compares as Compare, code unit by code unit, without measuring the
    // texts again at every comparison.
    struct Keyed {
        std::wstring_view key;
        CSItem* row;
    };
    std::vector<Keyed> sorted;
    sorted.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const CString* text = rows[i] ? rows[i]->FindGridText(column) : nullptr;
        sorted.push_back({text ? std::wstring_view(text->GetString()) : std::wstring_view(), rows[i]});
    }
    // Unstable: rows with equal texts end in no defined order.
    std::sort(sorted.begin(), sorted.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    m_bSortChanged = false;
    for (size_t i = 0; i < count; ++i) {
        m_bSortChanged = m_bSortChanged || rows[i] != sorted[i].row;
        rows[i] = sorted[i].row;
    }
    if (all) CalcItemsInfo();
    if (!m_bSortChanged) return 0;
    RedrawClient();
    return 1;
}
