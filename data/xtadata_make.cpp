// Building bars from record sets: history and intraday records appended as bars, today's
// snapshot appended as a bar or merged into the last bar of a longer period.
#include <algorithm>

#include "data/record_copy.h"
#include "data/ta_period.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "quote/series/q_price.h"

namespace {

bool failed(dmresult_t r) { return r >= 100; }

uint8_t digits_of(uint32_t price_digit) { return static_cast<uint8_t>(std::min<uint32_t>(price_digit, 8)); }

// Prices are compared at the symbol's price digits, as the quote stores keep them.
bool nonzero_price(uint32_t digits, double price) { return price_is_valid(digits_of(digits), static_cast<float>(price)); }

// One field of a record, read or written by item number.
struct record_fields {
    const qen::rs::recordset& rs;
    int row;

    bool has(uint16_t item) const { return rs.get_fieldinfo_pos(item) >= 0; }
    double number(uint16_t item) const
    {
        double v = 0;
        const int at = rs.get_fieldinfo_pos(item);
        return at >= 0 && rs.get_field(row, at).get(v) ? v : 0;
    }
    void set(uint16_t item, double v) const
    {
        if (const int at = rs.get_fieldinfo_pos(item); at >= 0)
            rs.get_field(row, at).set(v);
    }
    template <class T>
    bool get(uint16_t item, T& v) const
    {
        const int at = rs.get_fieldinfo_pos(item);
        return at >= 0 && rs.get_field(row, at).get(v);
    }
};

}  // namespace

bool XTAData::MakeHistoryData()
{
    Resize(0);
    MakeHistoryRecordset(m_rsHistory);
    qen::xdate settlement;
    if (failed(QuoApi::GetSymbolSettlementDate(m_symbol, settlement)))
        return false;
    if (m_nSize > 0 && !(m_vDatetime[m_nSize - 1].get_date() < settlement))
        return true;  // the stored history covers the trading day
    if (ta_period::is_intraday(m_nType)) {
        MakeHistoryRecordset(m_rsTmk);
    } else {
        // The bar is made from a copy: the snapshot read is kept as it came, so that making the
        // bars again never adjusts its prices twice.
        qen::rs::recordset snapshot;
        if (copy_records(snapshot, m_rsMemory, 0, m_rsMemory.get_reccount()))
            MakeMemoryRecordset(snapshot);
    }
    return true;
}

bool XTAData::MemoryBelongsToLastBar(const qen::xdate& settlement) const
{
    if (m_nSize <= 0)
        return false;
    if (QuoApi::IsSameDateGroup(m_nType, m_vDatetime[m_nSize - 1].get_date(), settlement))
        return true;
    if (!ta_period::is_multi_day(m_nType))
        return false;
    // A multi-day bar that has not yet joined all its days takes today as well.
    const int joined_at = m_rsHistory.get_fieldinfo_pos(1000);
    const uint32_t records = m_rsHistory.get_reccount();
    uint16_t base_type = 0;
    int days_per_bar = 0;
    int joined = 0;
    return joined_at >= 0 && records > 0 && QuoApi::GetRealHistoryType(m_nType, base_type, days_per_bar) &&
           m_rsHistory.get_field(static_cast<int>(records - 1), joined_at).get(joined) && joined < days_per_bar;
}

bool XTAData::MakeMemoryRecordset(qen::rs::recordset& rs)
{
    if (!rs.is_valid() || rs.get_reccount() == 0)
        return false;
    const record_fields snapshot{rs, 0};
    for (const uint16_t item : {106, 104, 107, 108})
        if (!snapshot.has(item))
            return false;
    const double pre_close = snapshot.number(IsFuturesMarket() ? 320 : 106);
    if (!nonzero_price(m_nPriceDigit, pre_close))
        return false;
    m_dPreClose = pre_close;

    if (!ta_period::is_day_or_longer(m_nType))
        return false;
    qen::xdate settlement;
    if (failed(QuoApi::GetSymbolSettlementDate(m_symbol, settlement)))
        return false;
    if (m_nSize > 0 && !(m_vDatetime[m_nSize - 1].get_date() < settlement))
        return true;

    const double open = snapshot.number(104);
    if (!nonzero_price(m_nPriceDigit, open))
        return false;
    double price = snapshot.number(103);
    if (!nonzero_price(m_nPriceDigit, price))
        price = open;
    double high = snapshot.number(107);
    if (!nonzero_price(m_nPriceDigit, high))
        high = price;
    double low = snapshot.number(108);
    if (!nonzero_price(m_nPriceDigit, low))
        low = price;
    const uint8_t digits = digits_of(m_nPriceDigit);
    if (price_compare(digits, static_cast<float>(price), static_cast<float>(high)) > 0 ||
        price_compare(digits, static_cast<float>(price), static_cast<float>(low)) < 0)
        return false;  // a price outside its own range is no bar
    snapshot.set(103, price);
    snapshot.set(107, high);
    snapshot.set(108, low);
    if (!nonzero_price(m_nPriceDigit, snapshot.number(105)) || IsFuturesMarket())
        snapshot.set(105, price);

    if (m_divMode.mode == 2)
        QuoApi::DivForward(rs, m_vDividend);
    m_tmMemory = qen::xtime();
    snapshot.get(101, m_tmMemory);
    if (m_symbol.market == 0x10)
        if (const int at = rs.get_fieldinfo_pos(102); at >= 0)
            rs.get_field(0, at).set(settlement);

    if (m_nType == 101 || !MemoryBelongsToLastBar(settlement))
        return MakeHistoryRecordset(rs);
    MergeMemoryIntoLastBar(rs);
    return true;
}

void XTAData::MergeMemoryIntoLastBar(const qen::rs::recordset& rs)
{
    const record_fields snapshot{rs, 0};
    const int last = m_nSize - 1;
    qen::xtime time;
    if (snapshot.get(101, time))
        m_vDatetime[last].set_time(time);
    qen::xdate date;
    if (snapshot.get(102, date))
        m_vDatetime[last].set_date(date);
    if (snapshot.has(105))
        m_bufClose[last] = snapshot.number(105);
    if (snapshot.has(107))
        m_bufHigh[last] = std::max(m_bufHigh[last], snapshot.number(107));
    if (snapshot.has(108))
        m_bufLow[last] = std::min(m_bufLow[last], snapshot.number(108));
    // The day's volume counts in the unit of the bars it joins: an index's bars of a day or
    // longer keep volumes as they come, other symbols' are in volume units.
    const double unit = VolumeDivisor();
    if (snapshot.has(211))
        m_bufVolume[last] += m_bIndex ? snapshot.number(211) : snapshot.number(211) / unit;
    if (snapshot.has(214))
        m_bufAmount[last] += snapshot.number(214);
    if (snapshot.has(321))
        m_bufSettlePrice[last] = snapshot.number(321);
    if (snapshot.has(323))
        m_bufOpenInterest[last] = snapshot.number(323) / unit;
}
