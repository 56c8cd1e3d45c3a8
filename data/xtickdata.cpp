#include "data/xtickdata.h"

#include <algorithm>

#include "data/price_level_slots.h"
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

// One tick's volume into its row; `largest` follows the row's total.
void add_tick(xtick_price_t& row, const xtick_t& tick, bool index, float& largest)
{
    if (index) {
        row.total_volume += tick.item227;
    } else {
        (tick.direction == 2 ? row.sell_volume : row.buy_volume) += tick.volume;
        row.total_volume += tick.volume;
    }
    largest = std::max(largest, row.total_volume);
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
    return AppendRecords(records);
}

bool XTickData::ReadNewTicks()
{
    int n = 0;
    if (QuoApi::GetTickCount(n, m_symbol) != 0)
        return false;
    const int held = static_cast<int>(m_ticks.size());
    if (held != m_nTickCount || n < held)
        return false;
    // The symbol's ticks grow at the end only from the pushes: a server's answer puts the ticks
    // of a gap (a while unregistered, a lost connection) before or among those held, with the
    // count grown as well. The held ones must still be where they were read, at both ends.
    if (held > 0 && (!HeldAt(0) || !HeldAt(held - 1)))
        return false;
    if (n == held)
        return true;
    qen::rs::recordset records;
    if (QuoApi::GetTickByPos(records, m_symbol, held, n - held, false) != 0 || !ketsu::has_records(records) ||
        static_cast<int>(records.get_reccount()) != n - held)
        return false;
    if (!AppendRecords(records)) {
        m_ticks.resize(static_cast<size_t>(held));
        return false;
    }
    m_nTickCount = n;
    return true;
}

bool XTickData::HeldAt(int position) const
{
    qen::rs::recordset record;
    if (QuoApi::GetTickByPos(record, m_symbol, position, 1, false) != 0 || !ketsu::has_records(record))
        return false;
    xtick_t tick;
    if (!ketsu::visit_fields(record.get_record(0),
                             [&](uint16_t item, const qen::rs::field& v) { take_tick_field(tick, item, v); }))
        return false;
    const xtick_t& mine = m_ticks[static_cast<size_t>(position)];
    return tick.time == mine.time && tick.price == mine.price && tick.volume == mine.volume &&
           tick.direction == mine.direction;
}

bool XTickData::AppendRecords(const qen::rs::recordset& records)
{
    const int total = static_cast<int>(records.get_reccount());
    m_ticks.reserve(m_ticks.size() + static_cast<size_t>(total));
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
    MergeTickPrice(rows, largest, 0);
}

void XTickData::MergeTickPrice(std::vector<xtick_price_t>& rows, float& largest, size_t first)
{
    if (m_symbol.market == 0 && m_symbol.code.empty())
        return;
    const bool index = QuoApi::SymbolIsIndex(m_symbol);
    const uint8_t digits = m_nPriceDigit;
    const size_t adding = m_ticks.size() > first ? m_ticks.size() - first : 0;
    // Rows run from the highest level down; a row's level is that of its first tick's price.
    if (adding < rows.size()) {
        // A push of a few ticks: each found among the rows by bisection, a new level put in place.
        auto above = [digits](const xtick_price_t& row, int32_t level) { return price_to_int(digits, row.price) > level; };
        for (size_t i = first; i < m_ticks.size(); ++i) {
            const xtick_t& tick = m_ticks[i];
            const int32_t level = price_to_int(digits, tick.price);
            if (level <= 0)
                continue;
            auto at = std::lower_bound(rows.begin(), rows.end(), level, above);
            if (at == rows.end() || price_to_int(digits, at->price) != level)
                at = rows.insert(at, {tick.price, 0, 0, 0});
            add_tick(*at, tick, index, largest);
        }
        return;
    }
    // Many ticks: the rows held keep their slots, a level met the first time gets a row at the
    // end, and the new rows are merged into place once all the ticks are in.
    const size_t held = rows.size();
    std::vector<int32_t> levels;
    levels.reserve(held);
    price_level_slots slots;
    uint32_t fresh = 0;
    for (const xtick_price_t& row : rows) {
        levels.push_back(price_to_int(digits, row.price));
        if (levels.back() > 0)
            slots.find_or_add(levels.back(), fresh);
        else
            ++fresh;  // held rows are never below level 1; keep the numbering in step anyway
    }
    for (size_t i = first; i < m_ticks.size(); ++i) {
        const xtick_t& tick = m_ticks[i];
        const int32_t level = price_to_int(digits, tick.price);
        if (level <= 0)
            continue;
        const uint32_t slot = slots.find_or_add(level, fresh);
        if (slot == rows.size()) {
            rows.push_back({tick.price, 0, 0, 0});
            levels.push_back(level);
        }
        add_tick(rows[slot], tick, index, largest);
    }
    if (rows.size() == held)
        return;
    std::vector<uint32_t> order(rows.size());
    for (uint32_t k = 0; k < order.size(); ++k)
        order[k] = k;
    const auto higher = [&levels](uint32_t a, uint32_t b) { return levels[a] > levels[b]; };
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(held), order.end(), higher);
    std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(held), order.end(), higher);
    std::vector<xtick_price_t> placed;
    placed.reserve(rows.size());
    for (uint32_t k : order)
        placed.push_back(rows[k]);
    rows = std::move(placed);
}
