/*
 * Serves reads of a long-ago K-line series out of one in-memory copy. The first read fetches the
 * series through QuoApi into m_rsLAgo, and later reads reuse it until Initialize empties it. Each
 * read goes through PrepareSlice, turns its count or dates into an inclusive record range and
 * hands that to TakeSlice, which copies the range into m_rsHistory and makes the bars. Date
 * lookups are binary searches, so the series has to be in ascending date order.
 */
#include "data/xlago_tadata.h"

#include <algorithm>

#include "base/bsearch.h"
#include "data/record_copy.h"
#include "dmc/QuoApi.h"

namespace {

// The first record dated on or after `date` (lower) or after it (upper).
int date_bound(const qen::rs::recordset& rs, int date_at, const qen::xdate& date, bool lower)
{
    qen::bsearch_recordset<qen::xdate> search(rs, date_at);
    return search.search(date, lower);
}

}  // namespace

XLAgoTAData::XLAgoTAData() = default;

XLAgoTAData::~XLAgoTAData() = default;

int XLAgoTAData::XDataType() const { return 1; }

bool XLAgoTAData::Initialize()
{
    m_rsLAgo = qen::rs::recordset();
    return true;
}

// m_nHisCount is set by LAgoReadHistoryData to the length of the series kept, or of the one year
// when m_nLAgoYear is set, not to the slice last cut.
bool XLAgoTAData::IsFinished() { return m_nSize >= m_nHisCount; }

bool XLAgoTAData::ReadTmkData(int, bool) { return false; }
bool XLAgoTAData::ReadMemoryData(int, bool) { return false; }
bool XLAgoTAData::ReadShrStruData(int) { return false; }

bool XLAgoTAData::LAgoReadHistoryData()
{
    // An empty series does not count as read, so the next call asks for it again.
    if (m_rsLAgo.get_reccount() > 0)
        return true;
    ReadShrStruData(0);
    int count = 0;
    if (QuoApi::GetLongAgoHistoryCount(count, m_symbol, m_nType) >= 100)
        return false;
    m_rsLAgo = qen::rs::recordset();
    qen::rs::recordset all;
    if (QuoApi::GetLongAgoHistoryByPos(all, m_symbol, m_nType, 0, count, m_divMode) >= 100)
        return false;
    if (m_nLAgoYear == 0) {
        m_rsLAgo = all;
        m_nHisCount = count;
        return true;
    }
    // The period groups from the one holding 1 January of the year to the one holding 1 January
    // of the next.
    const auto year = static_cast<uint16_t>(m_nLAgoYear);
    const qen::xdate start = QuoApi::GetFirstDateByType(m_nType, qen::xdate(year, 1, 1));
    const qen::xdate end = QuoApi::GetFirstDateByType(m_nType, qen::xdate(static_cast<uint16_t>(year + 1), 1, 1));
    const int date_at = all.get_fieldinfo_pos(102);
    if (date_at < 0)
        return false;
    const int first = date_bound(all, date_at, start, true);
    // The upper bound less one is the last record on or before the end date. With nothing in the
    // range it falls just below first, say first 40 and last 39, and the read fails.
    const int last = date_bound(all, date_at, end, false) - 1;
    if (last < 0 || last >= static_cast<int>(all.get_reccount()) || last < first)
        return false;
    if (!copy_records(m_rsLAgo, all, static_cast<uint32_t>(first), static_cast<uint32_t>(last - first + 1)))
        return false;
    m_nHisCount = last - first + 1;
    return true;
}

int XLAgoTAData::PrepareSlice()
{
    Clear();
    if (!LAgoReadHistoryData() || !m_rsLAgo.is_valid() || m_rsLAgo.get_reccount() == 0)
        return -1;
    return m_rsLAgo.get_fieldinfo_pos(102);
}

bool XLAgoTAData::TakeSlice(int first, int last)
{
    if (!copy_records(m_rsHistory, m_rsLAgo, static_cast<uint32_t>(first), static_cast<uint32_t>(last - first + 1)))
        return false;
    _LAgoMakeHistoryData();
    return true;
}

bool XLAgoTAData::ReadHistoryData(int count, int)
{
    if (PrepareSlice() < 0)
        return false;
    const int held = static_cast<int>(m_rsLAgo.get_reccount());
    // Takes the newest n records: with 100 held and a count of 30, records 70 to 99. A negative
    // count becomes 0 and gives the range held to held - 1, which is zero records.
    const int n = std::clamp(std::min(count, m_nHisCount), 0, held);
    if (n == 0)
        return TakeSlice(held, held - 1);
    return TakeSlice(held - n, held - 1);
}

bool XLAgoTAData::ReadHistoryDataByDate(const qen::xdate& from, const qen::xdate& to, int)
{
    const int date_at = PrepareSlice();
    if (date_at < 0)
        return false;
    const int held = static_cast<int>(m_rsLAgo.get_reccount());
    const int first = date_bound(m_rsLAgo, date_at, from, true);
    const int last = date_bound(m_rsLAgo, date_at, to, false) - 1;
    if (first >= held || last < first)
        return false;
    return TakeSlice(first, last);
}

bool XLAgoTAData::ReadHistoryDataByDate(const qen::xdate& date, int)
{
    const int date_at = PrepareSlice();
    if (date_at < 0)
        return false;
    const int held = static_cast<int>(m_rsLAgo.get_reccount());
    const int first = date_bound(m_rsLAgo, date_at, date, true);
    if (first >= held)
        return false;
    return TakeSlice(first, held - 1);
}

bool XLAgoTAData::ReadHistoryDataByDatePrev(const qen::xdate& date, int count, int)
{
    const int date_at = PrepareSlice();
    if (date_at < 0)
        return false;
    const int held = static_cast<int>(m_rsLAgo.get_reccount());
    // Up to count records before the date are added to those from it on: a bound of 50 and a count
    // of 10 start at 40. A date past the last record still gives the last count records, as its
    // bound equals held.
    const int first = std::max(0, date_bound(m_rsLAgo, date_at, date, true) - std::max(count, 0));
    if (first >= held)
        return false;
    return TakeSlice(first, held - 1);
}

bool XLAgoTAData::_LAgoMakeHistoryData()
{
    Resize(0);
    return _LAgoMakeHistoryRecordset(m_rsHistory);
}

bool XLAgoTAData::_LAgoMakeHistoryRecordset(qen::rs::recordset& rs) { return MakeHistoryRecordset(rs); }
