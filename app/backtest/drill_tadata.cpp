/*
 * Reads a stretch of history into hidden columns and copies it step by step into the base's
 * visible buffers. ReadDrillData clears both sets, chooses the window and hands the record set to
 * LoadDrillRecordset; ShowFirst then publishes the opening bars and ShowNext extends them.
 * m_nLastShown is the hidden index of the newest visible bar, or -1 when none is shown. Random
 * windows draw on one process-wide generator guarded by a mutex.
 */
#include "app/backtest/drill_tadata.h"

#include "dmc/QuoApi.h"

#include <algorithm>
#include <mutex>

namespace {
// Indices into m_vDrill. AppendVisible lists its target buffers in the same order, so a change
// here must be made there too.
enum Column { kOpen, kHigh, kLow, kClose, kVolume, kAmount, kOpenInterest, kSettle };

std::mutex generator_mutex;
// Callers must hold generator_mutex, because the engine itself is not thread-safe.
std::mt19937& generator()
{
    static std::mt19937 g{std::random_device{}()};
    return g;
}

// A position in [0, range).
int random_below(int range)
{
    std::lock_guard lock(generator_mutex);
    return std::uniform_int_distribution<int>(0, range - 1)(generator());
}
}  // namespace

XDrillTAData::XDrillTAData() = default;
XDrillTAData::~XDrillTAData() = default;

void XDrillTAData::Seed(uint32_t seed)
{
    std::lock_guard lock(generator_mutex);
    generator().seed(seed);
}

void XDrillTAData::Clear()
{
    XTAData::Clear();
    ResizeHidden(0);
    m_nLastShown = -1;
}

void XDrillTAData::ResizeHidden(int n)
{
    m_nTotal = n;
    m_vDrillTime.assign(static_cast<size_t>(n), qen::xdatetime());
    for (std::vector<double>& column : m_vDrill) column.assign(static_cast<size_t>(n), 0.0);
}

bool XDrillTAData::ReadDrillData(int count, const qen::xdate& first, const qen::xdate& last)
{
    int held = 0;
    // Results from 100 up count as failure. The test precedes Clear, so a failed count leaves the
    // current bars in place.
    if (QuoApi::GetHistoryCount(held, m_symbol, m_nType) >= 100) return false;
    Clear();
    qen::rs::recordset rs;
    dmresult_t r = 0;
    if (!first.isempty() && !last.isempty()) {
        r = QuoApi::GetHistoryByDate(rs, m_symbol, m_nType, first, last, m_divMode);
    } else {
        // With 1000 held bars and a count of 200, the random start lies between 0 and 799; when
        // count reaches the held number, the window starts at bar 0.
        int from = 0;
        if (!first.isempty())
            from = QuoApi::GetHistoryPosByDate(m_symbol, m_nType, first);
        else if (count > 0 && count < held)
            from = random_below(held - count);
        r = QuoApi::GetHistoryByPos(rs, m_symbol, m_nType, from, count, m_divMode);
        if (r < 100 && count >= 0 && rs.get_reccount() > static_cast<uint32_t>(count))
            rs.set_reccount(static_cast<uint32_t>(count));
    }
    // A failed read still returns true, with the hidden buffers empty, so GetTotal() tells whether
    // any bars arrived.
    if (r < 100) LoadDrillRecordset(rs);
    return true;
}

bool XDrillTAData::LoadDrillRecordset(const qen::rs::recordset& rs)
{
    const int records = static_cast<int>(rs.get_reccount());
    const int fields = rs.get_fieldcount();
    if (!rs.is_valid() || records <= 0 || fields <= 0) return false;
    // Descriptions are checked up front because the loop below dereferences them unchecked; a
    // rejected set leaves the hidden buffers as they were.
    for (int f = 0; f < fields; ++f)
        if (!rs.get_fieldinfo(f)) return false;
    const double divisor = VolumeDivisor();
    ResizeHidden(records);
    for (int r = 0; r < records; ++r) {
        const qen::rs::record record = rs.get_record(r);
        for (int f = 0; f < fields; ++f) {
            const qen::rs::field value = record.get_field(f);
            double v = 0;
            // Fields are matched by item number, so their order in the record is free. Where two
            // items feed one column, as 103 and 105 do, the later field overwrites the earlier.
            switch (rs.get_fieldinfo(f)->itemno) {
                case 101: {
                    qen::xtime t;
                    value.get(t);
                    m_vDrillTime[r].set_time(t);
                    break;
                }
                case 102: {
                    qen::xdate d;
                    value.get(d);
                    m_vDrillTime[r].set_date(d);
                    break;
                }
                case 103:
                case 105: value.get(m_vDrill[kClose][r]); break;
                case 104: value.get(m_vDrill[kOpen][r]); break;
                case 107: value.get(m_vDrill[kHigh][r]); break;
                case 108: value.get(m_vDrill[kLow][r]); break;
                case 211:
                case 212:
                    if (!m_bIndex && value.get(v)) m_vDrill[kVolume][r] = std::max(v / divisor, 0.0);
                    break;
                case 214:
                case 216:
                    if (value.get(v)) {
                        m_vDrill[kAmount][r] = std::max(v, 0.0);
                        // An index takes its volume from the amount: 5,000,000 becomes 500.
                        if (m_bIndex) m_vDrill[kVolume][r] = m_vDrill[kAmount][r] / 10000;
                    }
                    break;
                case 321: value.get(m_vDrill[kSettle][r]); break;
                case 323:
                    if (value.get(v)) m_vDrill[kOpenInterest][r] = v / divisor;
                    break;
                default: break;
            }
        }
    }
    return true;
}

void XDrillTAData::AppendVisible(int from, int n)
{
    const int at = m_nSize;
    Resize(at + n);
    qen::block<double>* targets[8] = {&m_bufOpen,   &m_bufHigh,   &m_bufLow,          &m_bufClose,
                                      &m_bufVolume, &m_bufAmount, &m_bufOpenInterest, &m_bufSettlePrice};
    for (int i = 0; i < n; ++i) {
        m_vDatetime[at + i] = m_vDrillTime[from + i];
        for (int c = 0; c < 8; ++c) (*targets[c])[at + i] = m_vDrill[c][from + i];
    }
}

void XDrillTAData::ShowFirst(int n)
{
    Resize(0);
    n = std::clamp(n, 0, m_nTotal);
    AppendVisible(0, n);
    m_nLastShown = n - 1;
}

void XDrillTAData::ShowNext(int k)
{
    // All or nothing: with 53 bars in total and m_nLastShown at 49, k = 3 reveals bars 50 to 52,
    // while k = 4 changes nothing.
    if (k <= 0 || m_nLastShown + k >= m_nTotal) return;
    AppendVisible(m_nLastShown + 1, k);
    m_nLastShown += k;
}

bool XDrillTAData::GetDrillRange(qen::xdatetime& first, qen::xdatetime& last) const
{
    if (m_vDrillTime.empty()) return false;
    first = m_vDrillTime.front();
    last = m_vDrillTime.back();
    return true;
}

bool XDrillTAData::GetCurrentDatetime(qen::xdatetime& out) const
{
    if (m_nLastShown < 0 || m_nSize <= 0) return false;
    out = m_vDatetime[m_nSize - 1];
    return true;
}

int XDrillTAData::FindDrillPos(const qen::xdatetime& when) const
{
    // The binary search needs the hidden times in ascending order.
    const auto it = std::lower_bound(m_vDrillTime.begin(), m_vDrillTime.end(), when);
    return it == m_vDrillTime.end() ? -1 : static_cast<int>(it - m_vDrillTime.begin());
}
