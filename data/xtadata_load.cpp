// Reading a K-line object: the symbol's settings, the stored history, today's intraday bars, the
// live snapshot and the share structure, through the quote facade; what is short is asked of
// the servers first. A history read keeps the recovery range it saw: a later read that finds
// the same range and enough bars leaves the stored history alone and refreshes the live part.
#include <algorithm>

#include "data/ta_period.h"
#include "data/xtadata.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"

namespace {

// Fills three record sets (history, live snapshot, today's intraday bars) and has the bar columns
// rebuilt from them. ReadSymbolInfo comes first, because its dividend records and volume unit are
// used when bars are made. A history read decides from m_nSize and m_loadedRange whether
// m_rsHistory must be fetched again, then goes through MakeLivePart, which refreshes the live sets
// and calls MakeHistoryData. Result codes from 100 up count as failures.
bool failed(dmresult_t r) { return r >= 100; }

// A history read asks for this many records at the most.
constexpr int most_records = 200000;
// A request by date asks for this many bars besides those wanted before the date.
constexpr int32_t bars_after_date = 120;

// The snapshot items a bar is made from, in this order.
const std::vector<uint16_t>& memory_items()
{
    // MakeMemoryRecordset makes no bar unless 104, 106, 107 and 108 are all present, and for
    // futures it takes 320 as the previous close, so these must stay in the list.
    static const std::vector<uint16_t> items = {102, 101, 103, 104, 105, 107, 108, 211,
                                                214, 106, 320, 230, 231, 232, 323, 321};
    return items;
}

}  // namespace

void XTAData::ReadSymbolInfo()
{
    m_csName = QuoApi::GetSymbolName(m_symbol);
    m_bIndex = QuoApi::SymbolIsIndex(m_symbol);
    m_nPriceDigit = QuoApi::GetSymbolPriceDigit(m_symbol);
    const int unit = QuoApi::GetSymbolVolUnit(m_symbol);
    // Volumes are divided by this unit, so a 0 from the lookup becomes 100.
    m_nVolUnit = unit != 0 ? unit : 100;
    m_vDividend.clear();
    QuoApi::GetSymbolDividenInfo(m_symbol, m_vDividend);
}

bool XTAData::ReadRangeAndCount(date_range_t& range)
{
    // When the range cannot be read, the count is not asked for and m_nHisCount keeps its earlier
    // value.
    return !failed(QuoApi::GetHistoryRecoveryRange(m_symbol, m_nType, range)) &&
           !failed(QuoApi::GetHistoryCount(m_nHisCount, m_symbol, m_nType));
}

bool XTAData::MakeLivePart(int mode)
{
    // Both reads pass make as false so that the bars are built once, at the end. Their failure
    // does not keep the history from becoming bars.
    ReadMemoryData(0, false);
    if (ta_period::is_intraday(m_nType))
        ReadTmkData(mode, false);
    return MakeHistoryData();
}

bool XTAData::ReadHistoryData(int count, int mode)
{
    if (mode == 2) {
        // With the range reset, the next read that finds a different one fetches the history
        // again.
        m_loadedRange = date_range_t();
        return NetApi::RequestHistory(m_symbol, m_nType, count, true, true);
    }
    ReadShrStruData(mode);
    date_range_t range;
    if (!ReadRangeAndCount(range))
        return false;
    // With 240 bars held and the range unchanged, a call for 200 skips the fetch, while a call for
    // 300 reads again.
    if (count > m_nSize || !(range == m_loadedRange)) {
        Clear();
        if (mode == 1 && count > range.count)
            NetApi::RequestHistory(m_symbol, m_nType, count, true, false);
        m_rsHistory = qen::rs::recordset();
        if (!failed(QuoApi::GetHistoryByPos(m_rsHistory, m_symbol, m_nType, -1, std::min(count, most_records),
                                            m_divMode)))
            m_loadedRange = range;
    }
    return MakeLivePart(mode);
}

bool XTAData::ReadHistoryDataByDate(const qen::xdate& from, const qen::xdate& to, int mode)
{
    date_range_t range;
    if (failed(QuoApi::GetHistoryRecoveryRange(m_symbol, m_nType, range)))
        return false;
    // The size test comes first because it guards m_vDatetime[0].
    const bool held = m_nSize > 0 && m_vDatetime[0].get_date() <= from && range == m_loadedRange;
    if (!held) {
        if (mode != 0)
            NetApi::RequestHistory(m_symbol, m_nType, from, bars_after_date, false);
        Clear();
        if (failed(QuoApi::GetHistoryCount(m_nHisCount, m_symbol, m_nType)))
            return false;
        m_rsHistory = qen::rs::recordset();
        if (failed(QuoApi::GetHistoryByDate(m_rsHistory, m_symbol, m_nType, from, to, m_divMode)))
            return false;
        m_loadedRange = range;
    }
    return MakeLivePart(mode);
}

bool XTAData::ReadHistoryDataByDate(const qen::xdate& date, int mode)
{
    // The qualified call stays in this class even when a subclass overrides the read it forwards
    // to.
    return XTAData::ReadHistoryDataByDate(date, qen::xdate(), mode);
}

bool XTAData::ReadHistoryDataByDatePrev(const qen::xdate& date, int count, int mode)
{
    if (count < 0)
        return false;
    date_range_t range;
    if (!ReadRangeAndCount(range))
        return false;
    // With the date at position 500, a count of 120 and 600 records stored, start is 380 and 220
    // bars are needed. Near the beginning start stops at 0.
    int start = std::max(QuoApi::GetHistoryPosByDate(m_symbol, m_nType, date) - count, 0);
    if (m_nSize <= 0 || m_nSize < m_nHisCount - start || !(range == m_loadedRange)) {
        if (mode != 0)
            NetApi::RequestHistory(m_symbol, m_nType, date, count + bars_after_date, false);
        Clear();
        m_rsHistory = qen::rs::recordset();
        // Over the limit the oldest records give way: with 250000 stored and start at 10000, start
        // moves to 50000 and the newest 200000 are read.
        if (m_nHisCount - start > most_records)
            start = m_nHisCount - most_records;
        if (failed(QuoApi::GetHistoryByPos(m_rsHistory, m_symbol, m_nType, start, m_nHisCount - start, m_divMode)))
            return false;
        m_loadedRange = range;
    }
    return MakeLivePart(mode);
}

bool XTAData::IsFinished() { return m_nSize >= m_nHisCount && QuoApi::HistoryIsFinished(m_symbol, m_nType); }

bool XTAData::ReadTmkData(int mode, bool make)
{
    const bool minutes = ta_period::is_intraday_minute(m_nType);
    qen::xdate trade_date;
    if (m_bHistoryOnly || !ta_period::is_intraday(m_nType) ||
        failed(QuoApi::GetSymbolTradeDate(m_symbol, trade_date)))
        return false;
    if (mode != 0) {
        if (minutes)
            NetApi::RequestTmk(m_symbol, trade_date, mode != 1);
        else
            NetApi::RequestTmk5s(m_symbol, trade_date, mode != 1);
    }
    int count = 0;
    if (failed(minutes ? QuoApi::GetTmkCount(count, m_symbol, m_nType)
                       : QuoApi::GetTmk5sCount(count, m_symbol, m_nType)))
        return false;
    m_rsTmk = qen::rs::recordset();
    if (failed(minutes ? QuoApi::GetTmkByPos(m_rsTmk, m_symbol, m_nType, 0, count)
                       : QuoApi::GetTmk5sByPos(m_rsTmk, m_symbol, m_nType, 0, count)))
        return false;
    // The set was fetched afresh just above, so its prices are adjusted once. The snapshot is
    // adjusted elsewhere, on a copy made while the bars are built.
    if (m_divMode.mode == 2)
        QuoApi::DivForward(m_rsTmk, m_vDividend);
    return make ? MakeHistoryData() : true;
}

bool XTAData::ReadMemoryData(int mode, bool make)
{
    qen::xdate trade_date;
    if (m_bHistoryOnly || failed(QuoApi::GetSymbolTradeDate(m_symbol, trade_date)))
        return false;
    if (mode != 0)
        NetApi::ReqeustActMemory(m_symbol);
    m_rsMemory = qen::rs::recordset();
    if (failed(QuoApi::GetMemoryRecordsetByItemno(m_rsMemory, m_symbol, memory_items())))
        return false;
    return make ? MakeHistoryData() : true;
}

bool XTAData::ReadShrStruData(int mode)
{
    if (mode != 0)
        NetApi::RequestShrStru(m_symbol);
    m_vAllvoData.clear();
    qen::rs::recordset rs;
    QuoApi::GetSymbolShrStruRecordset(rs, m_symbol);
    const int date_at = rs.get_fieldinfo_pos(102);
    const int shares_at = rs.get_fieldinfo_pos(257);
    if (date_at < 0 || shares_at < 0)
        return true;
    for (uint32_t i = 0; i < rs.get_reccount(); ++i) {
        AllvoData entry;
        const int row = static_cast<int>(i);
        // Rows without a date or with a share count of 0 or less are left out; the others keep the
        // order of the records.
        if (rs.get_field(row, date_at).get(entry.date) && !entry.date.isempty() &&
            rs.get_field(row, shares_at).get(entry.allvo) && entry.allvo > 0)
            m_vAllvoData.push_back(entry);
    }
    return true;
}
