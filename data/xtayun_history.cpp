/*
 * Builds an analysis history from stored records, adds the current trade date's part and derives
 * one time per record. Both read methods clear the old state, optionally send a request, fetch the
 * stored records and end in AddTodayAndTimes, which chooses between minute bars and a snapshot by
 * period. The searches look only at the times, so MakeDatetime has to run after each change to the
 * records.
 */
#include "data/xtayun_history.h"

#include <algorithm>

#include "data/record_copy.h"
#include "data/ta_period.h"
#include "data/xtadata.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"

namespace {

bool failed(dmresult_t r) { return r >= 100; }

// The analysis records a request by date asks for.
constexpr int32_t records_by_date = 120;

// The snapshot record appended to the history: every field but the time, into the field of
// the same item, dated `date`.
bool append_snapshot(qen::rs::recordset& history, const qen::rs::recordset& snapshot, const qen::xdate& date)
{
    // Works on a larger copy and replaces the history only at the end, so a failed resize or copy
    // leaves it as it was. With 5 records held, the copy gets 6 and the new one is row 5.
    const uint32_t held = history.get_reccount();
    qen::rs::recordset fresh = records_like(history, held + 1);
    if (!fresh.set_reccount(held + 1) || !copy_records_into(fresh, 0, history, 0, held))
        return false;
    const int row = static_cast<int>(held);
    // Blanked first because the loop writes only the items that both layouts have.
    fresh.set_record_blank(row);
    for (int f = 0; f < snapshot.get_fieldcount(); ++f) {
        const uint16_t item = snapshot.get_fieldinfo(f)->itemno;
        // The two layouts may order their fields differently, so the target is found by item; an
        // item the history lacks is dropped.
        const int at = fresh.get_fieldinfo_pos(item);
        if (item != 101 && at >= 0)
            fresh.get_field(row, at).copy(snapshot.get_field(0, f));
    }
    // Set after the loop, so the trade date wins over a date copied from the snapshot.
    if (const int at = fresh.get_fieldinfo_pos(102); at >= 0)
        fresh.get_field(row, at).set(date);
    history = fresh;
    return true;
}

}  // namespace

void XTAYunHistory::Clear()
{
    m_rsHistory = qen::rs::recordset();
    m_vDatetime.clear();
}

bool XTAYunHistory::TradeDate(qen::xdate& date) const
{
    // An empty date is none: a record dated 0 would sort before every other.
    return !failed(QuoApi::GetMarketTradeDate(date, m_symbol.market)) && !date.isempty();
}

bool XTAYunHistory::ReadTAHistoryData(int count, int mode)
{
    Clear();
    if (mode != 0)
        NetApi::RequestTAHistory(m_symbol, m_nType, count, true, mode == 2);
    // A count that cannot be read is taken as no stored records, which leaves today's part to fill
    // the history.
    int32_t held = 0;
    if (failed(QuoApi::GetTAHistoryCount(held, m_symbol, m_nType)))
        held = 0;
    qen::rs::recordset rs;
    // With 500 held and 120 wanted, this reads 120 from position 380; with 50 held it reads 50
    // from position 0.
    QuoApi::GetTAHistoryByPos(rs, m_symbol, m_nType, std::max(0, held - count), held < count ? held : count);
    m_rsHistory = rs;
    return AddTodayAndTimes(mode);
}

bool XTAYunHistory::ReadTAHistoryDataByDate(const qen::xdate& date, int mode)
{
    Clear();
    if (mode != 0)
        NetApi::RequestTAHistory(m_symbol, m_nType, date, records_by_date, mode == 2);
    qen::rs::recordset rs;
    QuoApi::GetTAHistoryByDate(rs, m_symbol, m_nType, date, qen::xdate());
    m_rsHistory = rs;
    return AddTodayAndTimes(mode);
}

bool XTAYunHistory::AddTodayAndTimes(int mode)
{
    qen::xdate trade_date;
    if (!TradeDate(trade_date))
        return true;
    const uint32_t records = m_rsHistory.get_reccount();
    if (records > 0) {
        const int date_at = m_rsHistory.get_fieldinfo_pos(102);
        if (date_at < 0)
            return false;
        qen::xdate last;
        m_rsHistory.get_field(static_cast<int>(records - 1), date_at).get(last);
        // A last record that already bears the trade date means today is stored, and adding it
        // again would duplicate it.
        if (last == trade_date) {
            MakeDatetime();
            return true;
        }
    }
    // The results are deliberately not passed on: if today's part cannot be read, the stored
    // records still get their times and the read succeeds.
    if (ta_period::is_intraday_minute(m_nType))
        ReadTATmkData(mode);
    else if (ta_period::is_day_or_longer(m_nType))
        ReadTAMemoryData(mode);
    MakeDatetime();
    return true;
}

bool XTAYunHistory::MakeTAHistoryData(const qen::xdatetime&, const qen::xdatetime&) { return true; }

bool XTAYunHistory::ReadTATmkData(int mode)
{
    qen::xdate trade_date;
    if (!TradeDate(trade_date))
        return true;
    if (mode != 0)
        NetApi::RequestTATmk(m_symbol, m_nType, trade_date, mode == 2);
    int32_t count = 0;
    qen::rs::recordset rs;
    if (failed(QuoApi::GetTATmkDataCount(m_symbol, m_nType, count)) ||
        failed(QuoApi::GetTATmkDataByPos(rs, m_symbol, m_nType, 0, count)))
        return false;
    // Without a valid history, today's records become the history, layout included; otherwise they
    // go behind the stored ones.
    if (!m_rsHistory.is_valid())
        m_rsHistory = rs;
    else
        append_records(m_rsHistory, rs);
    return true;
}

bool XTAYunHistory::ReadTAMemoryData(int mode)
{
    if (mode != 0)
        NetApi::RequestTAMemory(m_symbol);
    qen::xdate trade_date;
    if (!TradeDate(trade_date))
        return true;
    qen::rs::recordset rs;
    if (failed(QuoApi::GetTAMemoryRecordset2(m_symbol, rs, m_nType)))
        return false;
    // The snapshot follows the same rule, except that it is merged field by field as one new
    // record, and an empty one adds nothing.
    if (!m_rsHistory.is_valid())
        m_rsHistory = rs;
    else if (rs.get_reccount() > 0)
        append_snapshot(m_rsHistory, rs, trade_date);
    return true;
}

void XTAYunHistory::MakeDatetime()
{
    m_vDatetime.clear();
    const uint32_t records = m_rsHistory.get_reccount();
    if (records == 0)
        return;
    const int date_at = m_rsHistory.get_fieldinfo_pos(102);
    // Records that cannot be dated are dropped, so that the size and the number of times agree at
    // 0.
    if (date_at < 0) {
        m_rsHistory = qen::rs::recordset();
        return;
    }
    const int time_at = m_rsHistory.get_fieldinfo_pos(101);
    m_vDatetime.resize(records);
    for (uint32_t r = 0; r < records; ++r) {
        const int row = static_cast<int>(r);
        qen::xdate date;
        qen::xtime time;
        m_rsHistory.get_field(row, date_at).get(date);
        // Without a time item the time keeps its default, and the records are told apart by date
        // alone.
        if (time_at >= 0)
            m_rsHistory.get_field(row, time_at).get(time);
        m_vDatetime[r] = qen::xdatetime(date, time);
    }
}

// The same searches as the bars'.
int XTAYunHistory::FindPosByDate(const qen::xdate& date)
{
    // For an empty history the answer is 0, which is also the number of times.
    return XTAData::SearchDate(m_vDatetime.data(), static_cast<int>(m_vDatetime.size()), date, 1);
}

int XTAYunHistory::FindPosByDatetime(const qen::xdatetime& when)
{
    return XTAData::SearchDatetime(m_vDatetime.data(), static_cast<int>(m_vDatetime.size()), when, 1);
}

bool XTAYunHistory::GetItemDataBuffer(qen::block<double>& out, unsigned short item, int from, int count)
{
    const int records = static_cast<int>(m_rsHistory.get_reccount());
    if (!m_rsHistory.is_valid() || records == 0)
        return false;
    from = std::max(from, 0);
    // With 100 records, from 95 and count 10 the count becomes 5; from 120 makes it negative,
    // which is refused below. A negative start is moved to 0 without shortening the count.
    count = std::min(count, records - from);
    const int at = m_rsHistory.get_fieldinfo_pos(item);
    if (count <= 0 || at < 0 || !out.resize(static_cast<size_t>(count)))
        return false;
    for (int i = 0; i < count; ++i) {
        unsigned short value = 0;
        m_rsHistory.get_field(from + i, at).get(value);
        out[i] = value;
    }
    return true;
}
