#include "data/xtickdata.h"

#include <algorithm>
#include <unordered_map>

#include "data/record_fields.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_types.h"
#include "quote/series/q_price.h"

using ketsu::value_as;

namespace {

void take_tick_field(xtick_t& tick, uint16_t item, const qen::rs::field& value)
{
    switch (item) {
    case 101: tick.time = value_as<qen::xtime>(value); break;
    case 103:
    case 229: tick.price = value_as<float>(value); break;
    case 213: tick.volume = value_as<float>(value); break;
    case 227: tick.item227 = value_as<float>(value); break;
    case 198: tick.direction = value_as<uint8_t>(value); break;
    case 336: tick.item336 = value_as<float>(value); break;
    case 337: tick.item337 = value_as<uint8_t>(value); break;
    default: break;
    }
}

}  // namespace

void XTickData::Clear()
{
    m_dPreClose = 0;
    m_dVolume = 0;
    m_tradeDate.clear();
    m_ticks.clear();
}

bool XTickData::ReadTickData(int count, bool request)
{
    if (request)
        NetApi::RequestTick(m_symbol, m_tradeDate, count, true, false);
    int n = 0;
    if (QuoApi::GetTickCount(n, m_symbol) != 0)
        return false;
    if (n == m_nTickCount && static_cast<int64_t>(count) <= static_cast<int64_t>(m_ticks.size()))
        return true;
    m_nTickCount = n;
    m_ticks.clear();
    qen::rs::recordset records;
    if (QuoApi::GetTickByPos(records, m_symbol, std::max(n - count, 0), count, false) != 0 ||
        !ketsu::has_records(records))
        return false;
    const int total = static_cast<int>(records.get_reccount());
    m_ticks.reserve(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) {
        xtick_t tick;
        if (!ketsu::visit_fields(records.get_record(i),
                                 [&](uint16_t item, const qen::rs::field& v) { take_tick_field(tick, item, v); }))
            return false;
        m_ticks.push_back(tick);
    }
    return true;
}

bool XTickData::ReadMemoryData()
{
    qen::rs::recordset live;
    if (QuoApi::GetMemoryRecordsetByItemno(live, m_symbol, {106, 320, 211}) != 0)
        return true;
    if (!ketsu::has_records(live))
        return false;
    const bool settles = q_is_futures_market(m_symbol.market);
    return ketsu::visit_fields(live.get_record(0), [&](uint16_t item, const qen::rs::field& v) {
        if ((item == 106 && !settles) || (item == 320 && settles))
            m_dPreClose = value_as<double>(v);
        else if (item == 211)
            m_dVolume = value_as<double>(v);
    });
}

void XTickData::GetTickPrice(std::vector<xtick_price_t>& rows, float& largest)
{
    largest = 0;
    if (m_symbol.market == 0 && m_symbol.code.empty())
        return;
    const bool index = QuoApi::SymbolIsIndex(m_symbol);
    std::unordered_map<int32_t, size_t> row_of_level;
    for (const xtick_t& tick : m_ticks) {
        const int32_t level = price_to_int(m_nPriceDigit, tick.price);
        if (level <= 0)
            continue;
        auto [at, added] = row_of_level.try_emplace(level, rows.size());
        if (added)
            rows.push_back({tick.price, 0, 0, 0});
        xtick_price_t& row = rows[at->second];
        if (index) {
            row.total_volume += tick.item227;
        } else {
            (tick.direction == 2 ? row.sell_volume : row.buy_volume) += tick.volume;
            row.total_volume += tick.volume;
        }
        largest = std::max(largest, row.total_volume);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const xtick_price_t& a, const xtick_price_t& b) { return a.price > b.price; });
}
