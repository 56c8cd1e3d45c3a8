// Searches by date, single values of bars and of the live snapshot, and the invalid-bar report.
#include <algorithm>
#include <cfloat>

#include "data/debug_console.h"
#include "data/no_value.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"

namespace {

// Both tests must hold: an empty date that still counts as valid is searched for like any other.
bool unusable(const qen::xdate& date) { return date.isempty() && !date.isvalid(); }
bool unusable(const qen::xdatetime& when) { return when.isempty() && !when.isvalid(); }

// Lower bound (or upper bound for mode 2) of `key` among the ascending keys of the times; mode 0
// wants the key itself.
template <class Key, class KeyOf>
int search(const qen::xdatetime* times, int count, const Key& key, int mode, KeyOf key_of)
{
    // The count doubles as the "not found" answer, so callers compare the result with the count
    // rather than test for a negative number.
    if (!times || count <= 0 || unusable(key))
        return count;
    const qen::xdatetime* end = times + count;
    // Both are binary searches, so keys out of ascending order give meaningless positions. With
    // keys 3, 5, 5, 8 and key 5, mode 2 gives 3 and the other modes give 1; for key 6, mode 1
    // gives 3 and mode 0 gives 4, the count.
    const qen::xdatetime* at =
        mode == 2 ? std::upper_bound(times, end, key, [&](const Key& k, const qen::xdatetime& t) { return k < key_of(t); })
                  : std::lower_bound(times, end, key, [&](const qen::xdatetime& t, const Key& k) { return key_of(t) < k; });
    const int pos = static_cast<int>(at - times);
    // The end is tested first, because a position equal to the count has no element to compare.
    if (mode == 0 && (pos == count || !(key_of(times[pos]) == key)))
        return count;
    return pos;
}

// Reducing a time to its date makes the bars of one day equal, so a search by date in mode 1 lands
// on the day's first bar and in mode 2 just past its last.
const qen::xdate& date_of(const qen::xdatetime& t) { return t.get_date(); }
const qen::xdatetime& whole(const qen::xdatetime& t) { return t; }

}  // namespace

int XTAData::SearchDate(const qen::xdatetime* times, int count, const qen::xdate& date, int mode)
{
    return search(times, count, date, mode, date_of);
}

int XTAData::SearchDatetime(const qen::xdatetime* times, int count, const qen::xdatetime& when, int mode)
{
    return search(times, count, when, mode, whole);
}

int XTAData::FindPosByDate(const qen::xdate& date)
{
    if (m_nSize <= 0)
        return 0;
    // The size member bounds the search, not the vector's length, so the vector must hold at least
    // that many times.
    return SearchDate(m_vDatetime.data(), m_nSize, date, 1);
}

int XTAData::FindPosByDatetime(const qen::xdatetime& when)
{
    if (m_nSize <= 0)
        return 0;
    return SearchDatetime(m_vDatetime.data(), m_nSize, when, 1);
}

double XTAData::GetQuoteData(unsigned short item)
{
    qen::rs::recordset rs;
    // Results from 100 up count as failure. A failed read and a true zero both come back as 0, so
    // the caller cannot tell them apart.
    if (QuoApi::GetMemoryRecordsetByItemno(rs, m_symbol, {item}) >= 100)
        return 0;
    if (rs.get_reccount() < 1 || rs.get_fieldcount() < 1 || !rs.get_record(0).is_valid())
        return 0;
    double value = 0;
    return rs.get_field(0, 0).get(value) ? value : 0;
}

qen::xdatetime XTAData::GetHisDatetime(unsigned int pos) const
{
    // A negative position passed in becomes a huge unsigned number and so gets the empty time as
    // well.
    return pos < m_vDatetime.size() ? m_vDatetime[pos] : qen::xdatetime();
}

double XTAData::GetHisData(unsigned int pos, unsigned short item) const
{
    // The size is raised to 0 before the cast, as a negative one would turn into a huge bound.
    // DBL_MAX stands for "no value" throughout this method.
    if (pos >= static_cast<unsigned int>(std::max(m_nSize, 0)))
        return DBL_MAX;
    const double close = m_bufClose[pos];
    // The bar the change is measured from: the settlement of the bar before on futures
    // markets, its close elsewhere.
    const double previous = pos > 0 ? (IsFuturesMarket() ? m_bufSettlePrice[pos - 1] : m_bufClose[pos - 1]) : DBL_MAX;
    // Kept as a lambda so that the quote module is asked only by the items that need the trade
    // date.
    auto trades_today = [&] {
        qen::xdate trade_date;
        return QuoApi::GetMarketTradeDate(trade_date, m_symbol.market) < 100 &&
               trade_date == m_vDatetime[pos].get_date();
    };
    // At the first bar, the snapshot's previous close when that bar is today's.
    auto today_reference = [&] { return pos == 0 && trades_today(); };

    switch (item) {
    case 104: return m_bufOpen[pos];
    case 105: return close;
    case 107: return m_bufHigh[pos];
    case 108: return m_bufLow[pos];
    case 204: return m_bufSettlePrice[pos];
    case 211: return m_bufVolume[pos];
    case 214: return m_bufAmount[pos];
    case 323: return m_bufOpenInterest[pos];
    // The previous close is taken from the close column on futures markets too, unlike the
    // reference for 201 and 202. When it is missing or zero, the snapshot's value steps in, but
    // only for a bar of the current trade date.
    case 106:
        if (pos > 0 && !is_no_value(m_bufClose[pos - 1]) && m_bufClose[pos - 1] != 0)
            return m_bufClose[pos - 1];
        return trades_today() ? m_dPreClose : DBL_MAX;
    case 201:
        if (pos > 0)
            return close - previous;
        return today_reference() ? close - m_dPreClose : DBL_MAX;
    case 202: {
        // The same reference as for 201, but checked before the division. A close of 10.5 against
        // 10 gives 0.05, a fraction and not a percentage.
        const double p = pos > 0 ? previous : (today_reference() ? m_dPreClose : DBL_MAX);
        if (is_no_value(p) || p == 0)
            return DBL_MAX;
        return (close - p) / p;
    }
    case 203: {
        // Volume and shares are taken in the same unit for every symbol (indices included).
        AllvoData shares;
        const double volume = m_bufVolume[pos];
        // Written as !(x > 0) so that NaN is refused along with zero and negative numbers. The
        // shares are looked up by the bar's own date, not by today's.
        if (!GetAllvoData(m_vDatetime[pos].get_date(), shares) || !(volume > 0) || !(shares.allvo > 0))
            return DBL_MAX;
        // A volume of 2000 with 1,000,000 shares gives 0.2.
        return volume * 100 / shares.allvo;
    }
    default: return DBL_MAX;
    }
}

// ---- invalid bars ----

bool XTAData::HaveInvalidData(int pos) const
{
    // Walks pointers to the columns to avoid copying them. One missing value is enough, and the
    // position is not checked here, so it must lie within every column.
    for (const qen::block<double>* column : {&m_bufOpen, &m_bufHigh, &m_bufLow, &m_bufClose, &m_bufVolume,
                                             &m_bufAmount, &m_bufOpenInterest, &m_bufSettlePrice})
        if (is_no_value((*column)[pos]))
            return true;
    return !m_vDatetime[pos].isvalid();
}

bool XTAData::KLineInvalid(int pos) const
{
    const double open = m_bufOpen[pos], high = m_bufHigh[pos], low = m_bufLow[pos], close = m_bufClose[pos];
    // A high below the low needs no test of its own: no open could then lie between them. Prices
    // equal to the high or low pass, so a bar with four equal prices is valid.
    return open > high || close > high || open < low || close < low;
}

void XTAData::DebugPrintInvalidData() const
{
    for (int pos = 0; pos < m_nSize; ++pos) {
        const std::string when = m_vDatetime[pos].tostr();
        // Missing values are looked for first, so that their marker is not compared as if it were
        // a price; a bar is reported at most once.
        if (HaveInvalidData(pos)) {
            debug_console_print("InvalidData: symbol=%s pos=%d time=%s\n", m_symbol.code.c_str(), pos, when.c_str());
        } else if (KLineInvalid(pos)) {
            debug_console_print("InvalidKLine: symbol=%s pos=%d time=%s\n O=%.4f H=%.4f L=%.4f C=%.4f\n",
                                m_symbol.code.c_str(), pos, when.c_str(), m_bufOpen[pos], m_bufHigh[pos],
                                m_bufLow[pos], m_bufClose[pos]);
        }
    }
}
