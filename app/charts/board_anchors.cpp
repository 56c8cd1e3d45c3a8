// The drawing layer's mapping between screen points and anchors (bar date-time and price).
#include "app/charts/chart_board.h"

#include "app/charts/chart_pixels.h"
#include "app/charts/line_geometry.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <cmath>

// Moves a time back to the start of its period: minute types keep the date and look up the time,
// day types give a date without a time, and other types return the time unchanged.
qen::xdatetime PeriodStart(const symbol_info& symbol, uint16_t historyType, const qen::xdatetime& time) {
    if (IsMinuteHistoryType(historyType))
        return qen::xdatetime(time.get_date(), QuoApi::GetHistoryFirstTime(symbol, historyType, time.get_time()));
    if (IsDayHistoryType(historyType)) return qen::xdatetime(QuoApi::GetFirstDateByType(historyType, time.get_date()));
    return time;
}

// The lookups below call this first, as they count on at least one bar when they step back from
// the end.
bool XChartBoard::CanMap(const qen::xdatetime& time) const {
    return time.isvalid() && !m_barTimes.empty() && GetBarWidth() != 0;
}

// The middle of a bar, with no range check. With left 0, half bar 4, width 8 and first index 10,
// bar 12 lies at 4 + 2 * 8 = 20; bars before the first index fall left of the rectangle.
int XChartBoard::BarX(int index) const {
    return XPixel(GetHalfBar() + DrawRect().left + (index - m_firstIndex) * GetBarWidth());
}

int XChartBoard::PriceY(float price) const { return m_valueRect.YToPixelInt(DrawRect(), price, false); }

POINT XChartBoard::Edge(POINT p, POINT q) const { return ExtendToEdge(DrawRect(), p, q); }

// The checked form of BarX. Loops over bars rely on false to stop at the last bar.
bool XChartBoard::IndexToX(int index, int& x) const {
    if (index < 0 || index >= GetBarCount() || GetBarWidth() == 0) return false;
    x = BarX(index);
    return true;
}

// The index of the first bar later than the time, so callers subtract 1 for the last bar at or
// before it. With bars at 9:30, 9:35 and 9:40, 9:37 gives 2 and so bar 1; a time before 9:30 ends
// at -1. The bar times must be ascending.
int XChartBoard::BarUpperBound(const qen::xdatetime& time) const {
    return static_cast<int>(std::upper_bound(m_barTimes.begin(), m_barTimes.end(), time) - m_barTimes.begin());
}

bool XChartBoard::PointToAnchor(int x, int y, qen::xdatetime& time, float& price) const {
    const double bar = GetBarWidth();
    if (m_barTimes.empty() || bar == 0) return false;
    const CRect r = DrawRect();
    x = std::min<int>(x, r.right);
    y = std::clamp<int>(y, r.top, r.bottom);
    // The value range may run either way, and std::clamp needs its low bound first.
    const auto [low, high] = std::minmax(m_valueRect.top, m_valueRect.bottom);
    price = static_cast<float>(std::clamp(m_valueRect.PixelToY(r, y, false), low, high));
    // The inverse of BarX, rounded to the nearest bar. With the numbers there, x = 23 gives 2.375
    // + 10 + 0.5 = 12.875, so bar 12.
    const double slot = std::trunc((x - (r.left + GetHalfBar())) / bar + m_firstIndex + 0.5);
    // Clamped while still a double, so a far-off point never overflows the int; it lands on the
    // first or last bar.
    const int index = static_cast<int>(std::clamp<double>(slot, 0, GetBarCount() - 1));
    time = m_barTimes[static_cast<size_t>(index)];
    return true;
}

// Fails for a time before the first bar, while one after the last bar maps to the last bar.
bool XChartBoard::AnchorToX(const qen::xdatetime& time, int& x) const {
    x = 0;
    if (!CanMap(time)) return false;
    const int index = BarUpperBound(time) - 1;
    if (index < 0) return false;
    x = BarX(index);
    return true;
}

// Takes the first bar at or after the time. Times outside the bars land on the first or last one,
// so this fails only when CanMap does.
bool XChartBoard::AnchorToXAcrossPeriods(const qen::xdatetime& time, uint16_t recordHistoryType, int& x,
                                         int& index) const {
    x = 0;
    if (!CanMap(time)) return false;
    qen::xdatetime key = time;
    // Day bars compare by date alone; with its time kept, a 10:30 anchor would sort after a bar of
    // the same date that has no time.
    if (IsDayHistoryType(m_historyType)) key.set_time(qen::xtime());
    const auto first = std::lower_bound(m_barTimes.begin(), m_barTimes.end(), key);
    index = first == m_barTimes.end() ? GetBarCount() - 1 : static_cast<int>(first - m_barTimes.begin());
    // A drawing of a day or longer shown on minute bars: its day's last bar.
    if (IsMinuteHistoryType(m_historyType) && IsDayHistoryType(recordHistoryType))
        while (index + 1 < GetBarCount() && m_barTimes[static_cast<size_t>(index) + 1].get_date() == key.get_date())
            ++index;
    x = BarX(index);
    return true;
}

bool XChartBoard::PeriodStartToX(const qen::xdatetime& time, uint16_t recordHistoryType, int& x, int& index) const {
    x = 0;
    if (!CanMap(time)) return false;
    qen::xdatetime key = PeriodStart(m_symbol, recordHistoryType, time);
    if (IsDayHistoryType(m_historyType)) key.set_time(qen::xtime());
    const auto first = std::lower_bound(m_barTimes.begin(), m_barTimes.end(), key);
    // A period that starts after the last bar has no place here, unlike in AnchorToXAcrossPeriods,
    // which falls back to the last bar.
    if (first == m_barTimes.end()) return false;
    index = static_cast<int>(first - m_barTimes.begin());
    x = BarX(index);
    return true;
}

// Any lookup value other than the two named ones uses the plain AnchorToX. The point is written
// only on success.
bool XChartBoard::AnchorToPoint(const qen::xdatetime& time, float price, int lookup, uint16_t recordHistoryType,
                                POINT& point) const {
    int x = 0, index = 0;
    bool mapped = false;
    if (lookup == kPeriodStart) mapped = PeriodStartToX(time, recordHistoryType, x, index);
    else if (lookup == kAcrossPeriods) mapped = AnchorToXAcrossPeriods(time, recordHistoryType, x, index);
    else mapped = AnchorToX(time, x);
    if (!mapped) return false;
    point = POINT{x, PriceY(price)};
    return true;
}

bool XChartBoard::MapAnchor(const XDrawRecord& record, int k, POINT& point) const {
    int x = 0;
    if (!AnchorToX(record.anchors[static_cast<size_t>(k)], x)) return false;
    point = POINT{x, PriceY(record.prices[static_cast<size_t>(k)])};
    return true;
}

// The count is tested first, so a two-point record never reads its third anchor and leaves the
// point untouched.
bool XChartBoard::MapThirdAnchor(const XDrawRecord& record, POINT& point) const {
    return record.pointCount == 3 && MapAnchor(record, 2, point);
}
