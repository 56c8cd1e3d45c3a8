// A quote installation for the real-time store tests: the fixture's markets with field lists
// that carry the snapshot, minute, auction, tick and bar items the stores work with, a
// market 3 outside every market set, and helpers to build pushed snapshots.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "base/clock.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_events.h"
#include "quote/series/q_memory.h"
#include "tests/quote/module/quote_test_support.h"
#include "tests/support/one_record.h"

namespace realtime {

using values_t = qen::test::item_values;

inline std::vector<std::pair<std::string, std::string>> item_lists()
{
    auto lists = quote_fixture::standard_item_lists();
    for (auto& [name, items] : lists) {
        if (name == "ACTIVE_MEMORY")
            items = "101,102,103,104,106,107,108,111,112,131,132,133,134,135,136,137,138,139,140,200,211,213,"
                    "214,227,320,322,323,336";
        else if (name == "ACTIVE_MEMORY_I")
            items = "101,102,229,104,106,107,108,200,211,213,214,227";
        else if (name == "STATIC_MEMORY")
            items = "1,2,3,4,6,11,191,192,221,228,257,319";
        else if (name == "MIN")
            items = "10,101,103,211,214,225,323";
        else if (name == "MIN_I")
            items = "10,101,229,211,214";
        else if (name == "AUC")
            items = "101,103,211,289,198";
        else if (name == "TICK")
            items = "101,103,211,213,214";
        else if (name == "TMK" || name == "TMK_I")
            items = "101,104,105,107,108,211,214,323";
    }
    return lists;
}

inline quote_fixture::installation installation()
{
    quote_fixture::installation inst = quote_fixture::three_markets();
    for (auto& market : inst.markets)
        market.item_lists = item_lists();
    quote_fixture::market_spec other = quote_fixture::stock_market();
    other.id = 3;
    other.short_name = "O3";
    other.secid_limit = "769,770,771";
    for (auto& section : other.sections)
        section.id = static_cast<uint16_t>(0x0300 | (section.id & 0xFF));
    for (auto& symbol : other.symbols)
        symbol.secid = static_cast<uint16_t>(0x0300 | (symbol.secid & 0xFF));
    other.item_lists = item_lists();
    inst.markets.push_back(other);
    return inst;
}

// A pushed snapshot of one record (see one_record).
inline qen::rs::recordset snapshot(const values_t& items) { return qen::test::one_record(items); }

// A record set with bytes of its own (record sets share their image when copied).
inline qen::rs::recordset copy_of(const qen::rs::recordset& rs)
{
    const int length = rs.get_data_lenght();
    qen::binbuffer bytes(static_cast<uint32_t>(length));
    std::copy(rs.get_data().data(), rs.get_data().data() + length, bytes.data());
    return qen::rs::recordset(bytes);
}

inline double number(const qen::rs::recordset& rs, int index, uint16_t item)
{
    double value = 0;
    rs.get_field(index, rs.get_fieldinfo_pos(item)).get(value);
    return value;
}

inline uint32_t packed_time(const qen::rs::recordset& rs, int index)
{
    qen::xtime value;
    rs.get_field(index, rs.get_fieldinfo_pos(101)).get(value);
    return value.get_time();
}

// The module's market (and its sections) at a trade date, time and status.
inline void set_market(recording_module& module, uint8_t market, uint32_t date, uint32_t time, uint8_t status)
{
    module.market(market)->update_market_status(market, qen::xdate(date), qen::xtime(time), status);
}

}  // namespace realtime
