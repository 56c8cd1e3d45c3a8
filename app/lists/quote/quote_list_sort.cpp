// Whole-list order from the sort engine, and the local sort of the rows on screen.
#include "app/lists/quote/quote_list_source.h"
#include "app/lists/quote/quote_single.h"
#include "app/shell/symbol_manager.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using quote_lists::single;

namespace {

bool IsVolumeItem(unsigned short item)
{
    return item == 211 || item == 212 || item == 213 || item == 322 || item == 323 || item == 324;
}

// A strict order on values in which a value that is not a number comes after every number, so
// that a broken value cannot break the sort.
bool Before(double a, double b, bool descending)
{
    if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
    return descending ? a > b : a < b;
}

}  // namespace

bool CQuoteListSource::ApplySort(unsigned short item, int direction)
{
    if (direction == 0) {
        BuildSymbolList();
        RebuildRows();
        return true;
    }
    if (m_symbols.empty()) return false;
    std::vector<symbol_info> ordered = m_symbols;
    if (!single<CSymbolManager>().SortList(item, ordered)) return false;
    if (direction == 2) std::reverse(ordered.begin(), ordered.end());
    m_symbols = std::move(ordered);
    RebuildRows();
    return true;
}

bool CQuoteListSource::SortRowRange(unsigned short item, int direction, int first, int last)
{
    if (last < first || first < 0 || last >= GetRowCount()) return false;
    if (item == 0 || item == 2 || item == 3 || item == 40001 || item == 40002) return true;
    const int pos = m_recordSet.get_fieldinfo_pos(item);
    if (pos < 0) return false;
    // Rows past the symbols (child rows of a tree) are not sorted.
    last = std::min(last, static_cast<int>(m_symbols.size()) - 1);
    if (last < first) return true;
    std::vector<double> values(last - first + 1, 0.0);
    for (int i = first; i <= last; ++i) {
        const int record = FindRecord(m_symbols[i]);
        if (record < 0) continue;
        double value = 0;
        m_recordSet.get_field(record, pos).get(value);
        if (IsVolumeItem(item))
            if (const uint16_t unit = QuoApi::GetSymbolVolUnit(m_symbols[i]); unit != 0) value /= unit;
        values[i - first] = value;
    }
    std::vector<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    const bool descending = direction == 2;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Before(values[a], values[b], descending); });
    std::vector<symbol_info> sorted;
    sorted.reserve(order.size());
    for (const int k : order) sorted.push_back(m_symbols[first + k]);
    std::copy(sorted.begin(), sorted.end(), m_symbols.begin() + first);
    RebuildRows();
    return true;
}
