/*
 * Replays stored bars step by step. ReadAllHistoryData loads a whole stretch into the base columns
 * through _ReadHistoryRecordset, InitVisibleData empties the visible columns and places the cursor
 * m_nCurPos, and AddVisibleData moves it on and copies base bars across. When combining, the base
 * holds one-minute bars and _CopyDataToBaseBuffer merges them into bars of the chosen period.
 * Loading does not move the cursor, so InitVisibleData must follow each load before any step.
 */
#include "data/xstudy_review_tadata.h"

#include <algorithm>

#include "data/ta_period.h"
#include "dmc/QuoApi.h"

namespace {

// Calendar days loaded before the first replayed bar, so that about 200 bars precede it.
int lead_in_days(uint16_t type)
{
    switch (type) {
    case 2: return 4;
    case 3: return 13;
    case 4: return 25;
    case 5: return 50;
    case 6: return 100;
    case 102: return 1400;
    case 103: return 6000;
    case 104: return 24000;
    case 105: return 72000;
    case 106: return 36000;
    default: return 200;
    }
}

// `days` calendar days before `date`; an empty date when that is no date.
qen::xdate days_before(const qen::xdate& date, int days)
{
    // Going through a day number lets the subtraction cross month and year ends without special
    // handling.
    int32_t number = 0;
    qen::xdate out;
    if (!qen::xdate::Jul_fromDate(number, date))
        return out;
    qen::xdate::Jul_toDate(number - days, out);
    return out;
}

}  // namespace

XStudyReviewTAData::XStudyReviewTAData() = default;

XStudyReviewTAData::~XStudyReviewTAData() = default;

// A value other than 1, so the base class's IsLongAgoHistory is false for this type.
int XStudyReviewTAData::XDataType() const { return 2; }

void XStudyReviewTAData::Clear()
{
    XTAData::Clear();
    _Resize(0);
}

bool XStudyReviewTAData::ReadAllHistoryData(int count, qen::xdate from, qen::xdate to, bool combine, int)
{
    // Combining applies to minute periods only; for others the request is dropped and bars of the
    // period itself are read.
    m_bCombine = combine && ta_period::is_intraday_minute(m_nType);
    const uint16_t read_type = m_bCombine ? uint16_t{1} : m_nType;
    // The caller counts bars of the period, so the request is converted to minutes: 200 bars of 5
    // minutes need 1000 one-minute bars.
    const int read_count = m_bCombine ? count * ta_period::minutes_per_bar(m_nType) : count;
    if (QuoApi::GetHistoryCount(m_nHisCount, m_symbol, read_type) >= 100)
        return false;
    // Clearing comes after the count check, so a failure there keeps the bars already loaded.
    Clear();
    qen::rs::recordset rs;
    dmresult_t r = 0;
    // One missing date is enough to fall back to reading by count. The lead-in follows m_nType,
    // not read_type, so combined minutes reach back as far as the period's own bars would.
    if (from.isempty() || to.isempty())
        r = QuoApi::GetHistoryByPos(rs, m_symbol, read_type, -1, read_count, m_divMode);
    else
        r = QuoApi::GetHistoryByDate(rs, m_symbol, read_type, days_before(from, lead_in_days(m_nType)), to, m_divMode);
    // A failed or empty fetch leaves the base empty and the result still true; AllDataCount tells
    // the two cases apart from a filled base.
    if (r < 100)
        _ReadHistoryRecordset(rs);
    return true;
}

void XStudyReviewTAData::_Resize(int n)
{
    n = std::max(n, 0);
    m_nAllCount = n;
    m_vBaseDatetime.resize(static_cast<size_t>(n));
    for (qen::block<double>* column : {&m_bufBaseOpen, &m_bufBaseHigh, &m_bufBaseLow, &m_bufBaseClose,
                                       &m_bufBaseVolume, &m_bufBaseAmount})
        column->resize(static_cast<size_t>(n));
}

bool XStudyReviewTAData::_ReadHistoryRecordset(const qen::rs::recordset& rs)
{
    const int records = static_cast<int>(rs.get_reccount());
    const int fields = rs.get_fieldcount();
    if (!rs.is_valid() || records == 0 || fields == 0)
        return false;
    _Resize(records);
    // A volume unit of 0 is replaced by 100 to avoid dividing by zero.
    const double unit = m_nVolUnit != 0 ? m_nVolUnit : 100;
    for (int r = 0; r < records; ++r) {
        const qen::rs::record record = rs.get_record(r);
        // Each bar starts empty because a resized column may hold old values and a record need not
        // carry every item.
        m_vBaseDatetime[r] = qen::xdatetime();
        for (qen::block<double>* column : {&m_bufBaseOpen, &m_bufBaseHigh, &m_bufBaseLow, &m_bufBaseClose,
                                           &m_bufBaseVolume, &m_bufBaseAmount})
            (*column)[r] = 0;
        for (int f = 0; f < fields; ++f) {
            const qen::rs::rs_fieldinfo_t* info = rs.get_fieldinfo(f);
            const qen::rs::field value = record.get_field(f);
            double v = 0;
            switch (info->itemno) {
            case 101: {
                qen::xtime t;
                value.get(t);
                m_vBaseDatetime[r].set_time(t);
                break;
            }
            case 102: {
                qen::xdate d;
                value.get(d);
                m_vBaseDatetime[r].set_date(d);
                break;
            }
            case 103:
            case 105: value.get(m_bufBaseClose[r]); break;
            case 104: value.get(m_bufBaseOpen[r]); break;
            case 107: value.get(m_bufBaseHigh[r]); break;
            case 108: value.get(m_bufBaseLow[r]); break;
            case 211:
            case 212:
                // An index takes its volume from the amount below, so its own volume items are
                // skipped; the order of the fields then makes no difference.
                if (!m_bIndex) {
                    value.get(v);
                    m_bufBaseVolume[r] = std::max(v / unit, 0.0);
                }
                break;
            case 214:
            case 216:
                // Negative amounts become 0. For an index, an amount of 50000 also gives a volume
                // of 5.
                value.get(v);
                m_bufBaseAmount[r] = std::max(v, 0.0);
                if (m_bIndex)
                    m_bufBaseVolume[r] = m_bufBaseAmount[r] / 10000;
                break;
            default: break;
            }
        }
    }
    m_nAllCount = records;
    return true;
}

// Grows the six replayed columns and shrinks them back, so their sizes end unchanged; the aim is
// room for n bars before they are appended one by one.
void XStudyReviewTAData::_SetBaseBufferCapacity(unsigned int n)
{
    for (qen::block<double>* column : {&m_bufOpen, &m_bufHigh, &m_bufLow, &m_bufClose, &m_bufVolume, &m_bufAmount}) {
        const size_t size = column->size();
        if (size < n) {
            column->resize(n);
            column->resize(size);
        }
    }
}

void XStudyReviewTAData::AppendVisible(unsigned int pos)
{
    // The new bar's index is taken before Resize changes m_nSize.
    const int at = m_nSize;
    Resize(m_nSize + 1);
    ZeroBars(at, at + 1);  // the columns a replay does not fill hold 0
    m_vDatetime[at] = m_vBaseDatetime[pos];
    m_bufOpen[at] = m_bufBaseOpen[pos];
    m_bufHigh[at] = m_bufBaseHigh[pos];
    m_bufLow[at] = m_bufBaseLow[pos];
    m_bufClose[at] = m_bufBaseClose[pos];
    m_bufVolume[at] = m_bufBaseVolume[pos];
    m_bufAmount[at] = m_bufBaseAmount[pos];
}

void XStudyReviewTAData::_CopyDataToBaseBuffer(unsigned int pos, unsigned int n)
{
    // Combining handles a single base bar per call, whatever n above 0 is given.
    if (m_bCombine && n > 0) {
        if (pos >= m_vBaseDatetime.size())
            return;
        const qen::xdatetime& when = m_vBaseDatetime[pos];
        const int last = m_nSize - 1;
        // A bar never spans two days: the first minute of a new date opens a new bar whatever its
        // position.
        if (last >= 0 && when.get_date() == m_vDatetime[last].get_date()) {
            const int minute = QuoApi::GetMinPosByTradeTime(m_symbol, ta_period::minute_before(when.get_time()));
            // Only a position divisible by the period opens a bar. With 5 minutes, position 5
            // opens one and positions 6 to 9 extend it: the open stays, the time and close follow
            // the latest minute, high and low widen, and volume and amount add up.
            if (minute % ta_period::minutes_per_bar(m_nType) != 0) {
                m_vDatetime[last] = when;
                m_bufHigh[last] = std::max(m_bufHigh[last], m_bufBaseHigh[pos]);
                m_bufLow[last] = std::min(m_bufLow[last], m_bufBaseLow[pos]);
                m_bufClose[last] = m_bufBaseClose[pos];
                m_bufVolume[last] += m_bufBaseVolume[pos];
                m_bufAmount[last] += m_bufBaseAmount[pos];
                return;
            }
        }
        AppendVisible(pos);
        return;
    }
    // The sum is made in 64 bits so that it cannot wrap, then cut to the base: from position 10
    // with n = 5 and 12 base bars, only 10 and 11 are copied.
    const unsigned int end = std::min<size_t>(uint64_t{pos} + n, m_vBaseDatetime.size());
    for (unsigned int p = pos; p < end; ++p)
        AppendVisible(p);
}

void XStudyReviewTAData::InitVisibleData(int n)
{
    m_nSize = 0;
    Resize(0);
    n = std::max(n, 0);
    _SetBaseBufferCapacity(static_cast<unsigned int>(n));
    _CopyDataToBaseBuffer(0, static_cast<unsigned int>(n));
    // The cursor names the last base bar played, so n = 0 gives -1 and the first step plays bar 0.
    m_nCurPos = n - 1;
}

void XStudyReviewTAData::AddVisibleData(int n)
{
    // At the last base bar there is nothing left to play. An empty base after InitVisibleData(0)
    // also stops here, with -1 against -1.
    if (m_nCurPos >= m_nAllCount - 1)
        return;
    n = std::min(n, m_nAllCount - 1 - m_nCurPos);
    if (n <= 0)
        return;
    ++m_nCurPos;
    _CopyDataToBaseBuffer(static_cast<unsigned int>(m_nCurPos), static_cast<unsigned int>(n));
}

bool XStudyReviewTAData::GetBeginEndDate(qen::xdatetime& begin, qen::xdatetime& end) const
{
    if (m_vBaseDatetime.empty())
        return false;
    // First and last are by position, so they are the earliest and latest only if the records came
    // in time order.
    begin = m_vBaseDatetime.front();
    end = m_vBaseDatetime.back();
    return true;
}

bool XStudyReviewTAData::GetCurrentDate(qen::xdatetime& out) const
{
    // Before the first step the cursor is -1, so there is no current date and `out` is left alone.
    if (m_nCurPos < 0 || static_cast<size_t>(m_nCurPos) >= m_vBaseDatetime.size())
        return false;
    out = m_vBaseDatetime[m_nCurPos];
    return true;
}

int XStudyReviewTAData::GetPosByDateTime(qen::xdatetime& when) const
{
    // Walks from the front and stops at the first bar that is not earlier, which relies on the
    // base being in time order.
    for (size_t p = 0; p < m_vBaseDatetime.size(); ++p)
        if (!(m_vBaseDatetime[p] < when))
            return static_cast<int>(p);
    return -1;
}
