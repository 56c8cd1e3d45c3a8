#include "app/lists/symbol_sort_items.h"

#include "app/lists/symbol_sort.h"
#include "data/item_registry.h"
#include "dmc/DmcApi.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// Orders (place, list index) pairs by place, a byte at a time from the lowest, each pass
// stable: the pairs come in list order, so the copies of a repeated symbol keep theirs, as a
// sort of the pairs would leave them. Only the bytes that `max_place` uses take a pass: two for
// a universe of tens of thousands, where a comparison sort of a 5,000-row list was most of the
// list's ordering.
void SortByPlace(std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs, std::uint32_t max_place) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> moved(pairs.size());
    for (unsigned shift = 0; shift < 32 && (max_place >> shift) != 0; shift += 8) {
        std::array<std::size_t, 257> first{};
        for (const auto& p : pairs) ++first[((p.first >> shift) & 0xFFu) + 1];
        for (std::size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
        for (const auto& p : pairs) moved[first[(p.first >> shift) & 0xFFu]++] = p;
        pairs.swap(moved);
    }
}

}  // namespace

template <typename T>
bool _sort_t<T>::AddSymbol(const symbol_info& symbol) {
    qen::lock::scoped_lock hold(m_lock);
    const auto id = static_cast<std::uint32_t>(m_symbols.size());
    m_symbols.push_back(symbol);
    // A symbol added twice keeps its first entry for updates; both entries stay in the order.
    m_ids.emplace(symbol, id);
    m_position.push_back(static_cast<std::uint32_t>(m_entries.size()));
    m_entries.push_back(entry{T{}, id});
    return true;
}

template <typename T>
void _sort_t<T>::TakeValues(const std::vector<symbol_info>& symbols, const qen::rs::recordset& records,
                            int field_index, bool adjust) {
    const std::uint32_t count = std::min<std::uint64_t>(records.get_reccount(), symbols.size());
    const std::uint16_t field_item = records.get_fieldinfo(field_index)->itemno;
    for (std::uint32_t j = 0; j < count; ++j) {
        const auto it = m_ids.find(symbols[j]);
        if (it == m_ids.end()) continue;
        T& value = m_entries[m_position[it->second]].value;
        records.get_field(static_cast<int>(j), field_index).get(value);
        if (adjust) AdjustValue(field_item, symbols[j], value);
    }
}

template <typename T>
bool _sort_t<T>::UpdateFromRecordset(const std::vector<symbol_info>& symbols, const qen::rs::recordset& records) {
    if (!RecordsetHasData(records)) return false;
    qen::lock::scoped_lock hold(m_lock);
    const int field_index = records.get_fieldinfo_pos(Item());
    if (field_index < 0) return false;
    TakeValues(symbols, records, field_index, true);
    return true;
}

template <typename T>
bool _sort_t<T>::UpdateFromUserTA(const std::vector<symbol_info>& symbols, unsigned short period_type,
                                  const qen::rs::recordset& records) {
    if (!RecordsetHasData(records)) return false;
    const qen::rs::rs_fieldinfo_t* first = records.get_fieldinfo(0);
    if (!first) return false;
    if (GetUserTAItemNo(first->itemno, period_type) != Item()) return false;
    qen::lock::scoped_lock hold(m_lock);
    TakeValues(symbols, records, 0, false);
    return true;
}

template <typename T>
bool _sort_t<T>::Sort() {
    qen::lock::scoped_lock hold(m_lock);
    const sort_less<T> less;
    // Equal values stand by id, the order the symbols were added: an order among ties left to the
    // sort would change at every sort, and stocks sealed at one limit price would swap rows on
    // every refresh.
    std::sort(m_entries.begin(), m_entries.end(), [&less](const entry& a, const entry& b) {
        if (less(a.value, b.value)) return true;
        return !less(b.value, a.value) && a.id < b.id;
    });
    for (std::uint32_t i = 0; i < m_entries.size(); ++i) m_position[m_entries[i].id] = i;
    // Still under the lock: a list re-ordered on this event sees the finished order.
    DmcApi::PushEvent(std::make_shared<app_evt_itemno_sort>(Item()));
    return true;
}

template <typename T>
bool _sort_t<T>::ReorderList(std::vector<symbol_info>& list) {
    // The known symbols by their place in the sorted order; the unknown ones after them, by
    // market then code. A repeated symbol keeps every copy.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> known;  // place, index in the list
    std::vector<std::uint32_t> unknown;
    known.reserve(list.size());
    std::uint32_t max_place = 0;
    {
        qen::lock::scoped_lock hold(m_lock);
        if (!m_entries.empty()) max_place = static_cast<std::uint32_t>(m_entries.size() - 1);
        for (std::uint32_t i = 0; i < list.size(); ++i) {
            const auto it = m_ids.find(list[i]);
            if (it == m_ids.end()) {
                unknown.push_back(i);
            } else {
                known.emplace_back(m_position[it->second], i);
            }
        }
    }
    SortByPlace(known, max_place);
    std::sort(unknown.begin(), unknown.end(), [&list](std::uint32_t a, std::uint32_t b) { return list[a] < list[b]; });
    std::vector<symbol_info> ordered;
    ordered.reserve(list.size());
    for (const auto& k : known) ordered.push_back(std::move(list[k.second]));
    for (std::uint32_t u : unknown) ordered.push_back(std::move(list[u]));
    list.swap(ordered);
    return true;
}

template <typename T>
bool _sort_t<T>::GetTop(std::vector<symbol_info>& list, int count, bool descending) {
    list.clear();
    qen::lock::scoped_lock hold(m_lock);
    const std::size_t n = std::min<std::size_t>(count > 0 ? static_cast<std::size_t>(count) : 0, m_entries.size());
    for (std::size_t i = 0; i < n; ++i) {
        const entry& e = descending ? m_entries[m_entries.size() - 1 - i] : m_entries[i];
        list.push_back(m_symbols[e.id]);
    }
    return true;
}

void _sort_vol_t::AdjustValue(unsigned short item, const symbol_info& symbol, float& value) {
    if (!IsSortVolumeItem(item)) return;
    const std::uint16_t unit = QuoApi::GetSymbolVolUnit(symbol);
    if (unit != 0) value /= static_cast<float>(unit);
}

bool IsSortVolumeItem(unsigned short item) {
    switch (item) {
    case 211: case 212: case 213: case 322: case 323: case 324: return true;
    default: return false;
    }
}

std::shared_ptr<_sortbase_t> CreateSorter(unsigned short item, unsigned char data_type) {
    if (IsSortVolumeItem(item)) return std::make_shared<_sort_vol_t>(item);
    switch (data_type) {
    case 1: return std::make_shared<_sort_t<char>>(item);
    case 2: return std::make_shared<_sort_t<unsigned char>>(item);
    case 3: return std::make_shared<_sort_t<short>>(item);
    case 4: return std::make_shared<_sort_t<unsigned short>>(item);
    case 6: return std::make_shared<_sort_t<unsigned int>>(item);
    case 7: return std::make_shared<_sort_t<std::int64_t>>(item);
    case 9: case 10: return std::make_shared<_sort_t<float>>(item);
    case 11: return std::make_shared<_sort_t<double>>(item);
    case 12: return std::make_shared<_sort_t<qen::xdate>>(item);
    case 13: return std::make_shared<_sort_t<qen::xtime>>(item);
    case 14: return std::make_shared<_sort_t<qen::xdatetime>>(item);
    case 15: return std::make_shared<_sort_t<std::string>>(item);
    default: return nullptr;
    }
}

template class _sort_t<char>;
template class _sort_t<unsigned char>;
template class _sort_t<short>;
template class _sort_t<unsigned short>;
template class _sort_t<unsigned int>;
template class _sort_t<std::int64_t>;
template class _sort_t<float>;
template class _sort_t<double>;
template class _sort_t<qen::xdate>;
template class _sort_t<qen::xtime>;
template class _sort_t<qen::xdatetime>;
template class _sort_t<std::string>;
