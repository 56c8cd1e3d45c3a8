/*
 * Turns one day's minute records into the parallel columns of an XMinData. ReadMinData asks QuoApi
 * for the minute count, takes the symbol's rules, fetches the records and hands them to
 * fill_minutes. That function resets each position, lets take_minute_field sort the record's items
 * into columns, and then works out average price, scaled units and per-minute deltas. The
 * constructor fixes the capacity that limits every later fill, and m_symbol and m_date must be set
 * before a read.
 */
#include "data/xmindata.h"

#include <algorithm>

#include "data/record_fields.h"
#include "dmc/QuoApi.h"

using ketsu::value_as;

namespace {

// Markets whose stocks trade in shares and amounts from which their average price follows.
bool averages_from_amount(uint8_t market)
{
    // Indices can share these markets, so minute_rules_of excludes them separately.
    return (market >= 1 && market <= 4) || market == 10;
}

template <class T>
void allocate(qen::block<T>& column, int capacity)
{
    // A negative capacity is taken as 0, since the cast to size_t would otherwise turn it into a
    // huge size.
    column.resize(static_cast<size_t>(std::max(capacity, 0)));
}

// Columns are reused between reads and a record may lack some items, so each position is reset
// first; otherwise values of an earlier day would show through.
void reset_position(XMinData& d, size_t i)
{
    d.m_bufTime[i] = XMinData::no_time;
    for (qen::block<double>* c : {&d.m_bufPrice, &d.m_bufVolume, &d.m_bufAmount, &d.m_bufOpenInterest,
                                  &d.m_bufBidVolume, &d.m_bufAskVolume, &d.m_bufItem195, &d.m_bufItem254,
                                  &d.m_bufItem255, &d.m_bufItem256, &d.m_bufAvgPrice, &d.m_bufVolumeDelta,
                                  &d.m_bufAmountDelta})
        (*c)[i] = 0;
    d.m_bufUpCount[i] = d.m_bufDnCount[i] = d.m_bufEqCount[i] = 0;
}

// Paired items such as 103 and 229 share a column, and if a record carries both, the later field
// wins. Items not listed are ignored.
void take_minute_field(XMinData& d, size_t i, uint16_t item, const qen::rs::field& v)
{
    switch (item) {
    case 10: d.m_bufTime[i] = value_as<uint32_t>(v); break;
    case 103:
    case 229: d.m_bufPrice[i] = value_as<double>(v); break;
    case 211:
    case 212: d.m_bufVolume[i] = value_as<double>(v); break;
    case 214:
    case 216: d.m_bufAmount[i] = value_as<double>(v); break;
    case 323: d.m_bufOpenInterest[i] = value_as<double>(v); break;
    case 238: d.m_bufBidVolume[i] = value_as<double>(v); break;
    case 239: d.m_bufAskVolume[i] = value_as<double>(v); break;
    case 195: d.m_bufItem195[i] = value_as<double>(v); break;
    case 230: d.m_bufUpCount[i] = value_as<uint32_t>(v); break;
    case 231: d.m_bufDnCount[i] = value_as<uint32_t>(v); break;
    case 232: d.m_bufEqCount[i] = value_as<uint32_t>(v); break;
    case 254: d.m_bufItem254[i] = value_as<double>(v); break;
    case 255: d.m_bufItem255[i] = value_as<double>(v); break;
    case 256: d.m_bufItem256[i] = value_as<double>(v); break;
    case 225: d.m_bufAvgPrice[i] = value_as<double>(v); break;
    default: break;
    }
}

}  // namespace

XMinData::XMinData(int capacity) : m_nCapacity(capacity)
{
    allocate(m_bufTime, capacity);
    for (qen::block<double>* c : {&m_bufPrice, &m_bufVolume, &m_bufAmount, &m_bufOpenInterest, &m_bufBidVolume,
                                  &m_bufAskVolume, &m_bufItem195, &m_bufItem254, &m_bufItem255, &m_bufItem256,
                                  &m_bufAvgPrice, &m_bufVolumeDelta, &m_bufAmountDelta})
        allocate(*c, capacity);
    for (qen::block<uint32_t>* c : {&m_bufUpCount, &m_bufDnCount, &m_bufEqCount})
        allocate(*c, capacity);
}

void XMinData::Clear() { m_nCount = 0; }

bool XMinData::ReadMinData()
{
    int count = 0;
    // Results of 100 and above count as failure. The early returns here leave the earlier columns
    // and count as they were.
    if (QuoApi::GetMinCount(count, m_symbol, m_date) >= 100)
        return false;
    const ketsu::minute_rules rules = ketsu::minute_rules_of(m_symbol);
    qen::rs::recordset records;
    if (QuoApi::GetMinByPos(records, m_symbol, m_date, 0, count, false) != 0 || !ketsu::has_records(records))
        return false;
    return ketsu::fill_minutes(*this, records, count, rules);
}

namespace ketsu {

minute_rules minute_rules_of(const symbol_info& symbol)
{
    minute_rules rules;
    rules.volume_unit = QuoApi::GetSymbolVolUnit(symbol);
    rules.average_from_amount = averages_from_amount(symbol.market) && !QuoApi::SymbolIsIndex(symbol);
    return rules;
}

bool fill_minutes(XMinData& day, const qen::rs::recordset& records, int count, const minute_rules& rules)
{
    // The count stays 0 until every position is filled, so a failure halfway leaves no bars
    // counted.
    day.m_nCount = 0;
    const int positions = std::clamp(count, 0, day.m_nCapacity);
    const int held = static_cast<int>(records.get_reccount());
    for (int i = 0; i < positions; ++i) {
        const size_t at = static_cast<size_t>(i);
        reset_position(day, at);
        // Positions past the last record keep no_time and the zeros from the reset.
        if (i >= held)
            continue;
        const bool read = visit_fields(records.get_record(i), [&](uint16_t item, const qen::rs::field& v) {
            take_minute_field(day, at, item, v);
        });
        if (!read)
            return false;
        double& volume = day.m_bufVolume[at];
        double& amount = day.m_bufAmount[at];
        // The average needs the raw figures, so it comes before the scaling below: amount 1050000
        // over volume 100000 gives 10.5, while the scaled 105 over 1000 (unit 100) would give
        // 0.105.
        if (rules.average_from_amount)
            day.m_bufAvgPrice[at] = volume != 0 ? amount / volume : day.m_bufPrice[at];
        volume /= rules.volume_unit;
        day.m_bufOpenInterest[at] /= rules.volume_unit;
        amount /= 10000;
        // Volume and amount are treated as running totals. The entry before is already scaled, so
        // totals of 1000 and then 1300 units give a delta of 300.
        day.m_bufVolumeDelta[at] = i == 0 ? volume : volume - day.m_bufVolume[at - 1];
        day.m_bufAmountDelta[at] = i == 0 ? amount : amount - day.m_bufAmount[at - 1];
    }
    day.m_nCount = positions;
    return true;
}

}  // namespace ketsu
