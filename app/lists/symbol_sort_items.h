// The sorters of the column sort engine: one per item number, holding the item's value for every
// symbol of the engine's universe and keeping them in ascending order.
#pragma once

#include "base/lock.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/symbol_info_hash.h"
#include "base/xdate.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

// A record set that holds at least one record and one field.
inline bool RecordsetHasData(const qen::rs::recordset& records) {
    return records.get_reccount() > 0 && records.get_fieldcount() > 0;
}

// The sorter of one item number.
class _sortbase_t {
public:
    explicit _sortbase_t(std::uint16_t item) : m_item(item) {}
    virtual ~_sortbase_t() = default;
    _sortbase_t(const _sortbase_t&) = delete;
    _sortbase_t& operator=(const _sortbase_t&) = delete;

    std::uint16_t Item() const { return m_item; }
    // Seconds since 1970 of the last sort; 0 = never sorted. Written by the worker, read by
    // the UI thread.
    std::int64_t LastSortTime() const { return m_last_sort.load(); }
    void SetLastSortTime(std::int64_t seconds) { m_last_sort.store(seconds); }

    // Appends an entry with a zero value.
    virtual bool AddSymbol(const symbol_info& symbol) = 0;
    // Takes the values of the sorter's item for the given symbols (record j is symbols[j]);
    // false when the records hold no field of the item.
    virtual bool UpdateFromRecordset(const std::vector<symbol_info>& symbols, const qen::rs::recordset& records) = 0;
    // The same for a user-formula item: field 0 is the formula's output, at the period type.
    virtual bool UpdateFromUserTA(const std::vector<symbol_info>& symbols, unsigned short period_type,
                                  const qen::rs::recordset& records) = 0;
    // Sorts the entries ascending and raises app_evt_itemno_sort.
    virtual bool Sort() = 0;
    // Orders a list by the sorted order (see CSymbolSort::SortList).
    virtual bool ReorderList(std::vector<symbol_info>& list) = 0;
    // The first `count` symbols of the sorted order, or the last ones backwards when descending.
    virtual bool GetTop(std::vector<symbol_info>& list, int count, bool descending) = 0;

private:
    const std::uint16_t m_item;
    std::atomic<std::int64_t> m_last_sort{0};
};

// The ascending order of a value type: numbers by value with every NaN after all numbers (a
// total order, so that a NaN cannot break the sort), dates and times by the base library's
// comparison, text byte by byte.
template <typename T>
struct sort_less {
    bool operator()(const T& a, const T& b) const {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a)) return false;
            return std::isnan(b) || a < b;
        } else if constexpr (std::is_same_v<T, char>) {
            return static_cast<signed char>(a) < static_cast<signed char>(b);
        } else {
            return a < b;
        }
    }
};

template <typename T>
class _sort_t : public _sortbase_t {
public:
    using _sortbase_t::_sortbase_t;

    bool AddSymbol(const symbol_info& symbol) override;
    bool UpdateFromRecordset(const std::vector<symbol_info>& symbols, const qen::rs::recordset& records) override;
    bool UpdateFromUserTA(const std::vector<symbol_info>& symbols, unsigned short period_type,
                          const qen::rs::recordset& records) override;
    bool Sort() override;
    bool ReorderList(std::vector<symbol_info>& list) override;
    bool GetTop(std::vector<symbol_info>& list, int count, bool descending) override;

protected:
    // Applied to every value UpdateFromRecordset takes; nothing here.
    virtual void AdjustValue(unsigned short item, const symbol_info& symbol, T& value) {}

private:
    // An entry: the value and the symbol's id (its position in m_symbols).
    struct entry {
        T value{};
        std::uint32_t id = 0;
    };

    // Reads field `field_index` of every record whose symbol the sorter holds. Sorter lock held.
    void TakeValues(const std::vector<symbol_info>& symbols, const qen::rs::recordset& records, int field_index,
                    bool adjust);

    qen::lock::spin_lock m_lock;                // guards the members below
    std::vector<symbol_info> m_symbols;         // by id, in the order they were added
    std::unordered_map<symbol_info, std::uint32_t, symbol_info_hash> m_ids;
    std::vector<entry> m_entries;               // in the order of the last sort
    std::vector<std::uint32_t> m_position;      // by id: the entry's place in m_entries
};

// A volume item: the value is divided by the symbol's volume unit (not when the unit is 0).
class _sort_vol_t : public _sort_t<float> {
public:
    using _sort_t<float>::_sort_t;

protected:
    void AdjustValue(unsigned short item, const symbol_info& symbol, float& value) override;
};

// The volume items, sorted per volume unit whatever their data type.
bool IsSortVolumeItem(unsigned short item);

// The sorter of an item by its data type code; null for a code that cannot be sorted (0, 5, 8,
// above 15).
std::shared_ptr<_sortbase_t> CreateSorter(unsigned short item, unsigned char data_type);
