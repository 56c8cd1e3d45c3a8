/*
 * Gives the time axis the date-times of the bound bars and keeps the start and size of the visible
 * window beside it, so that a mouse position can be turned into a bar index. Bars are bound first
 * and later refreshed from a given index; DrawInfo then reads the axis's own times and formats the
 * one under the mouse by the bound period type.
 */
#include "app/charts/pane_ta_time.h"

#include "app/charts/chart_time.h"
#include "app/charts/time_texts.h"
#include "data/xtadata.h"

#include <algorithm>

namespace {

// Day, week, month, quarter, year and half-year bars, and custom day periods.
bool IsDayPeriod(uint16_t type) { return (type >= 101 && type <= 106) || (type >= 2000 && type <= 2999); }
bool IsSecondPeriod(uint16_t type) { return type >= 201 && type <= 204; }

}  // namespace

XWTATime::XWTATime(CWnd* owner) : XWTimeStrip(owner) {}

XWTATime::~XWTATime() = default;

// The old times go before the new pointer is looked at, so an empty pointer leaves an empty axis
// and type 0.
bool XWTATime::SetTAData(const boost::shared_ptr<XTAData>& data) {
    m_axis->Clear();
    m_historyType = 0;
    m_data = data;
    if (!data) return false;
    m_historyType = data->m_nType;
    m_axis->SetLabelMode(IsDayPeriod(m_historyType) ? XChartTime::kDays : XChartTime::kIntraday);
    m_axis->SetTimes(data->GetDateTimeBuffer(), data->GetSize());
    return true;
}

// The comparison is by pointer: another object holding equal bars is refused and has to go through
// SetTAData.
bool XWTATime::UpdateLastBars(const boost::shared_ptr<XTAData>& data, int from) {
    if (!m_data || data != m_data) return false;
    m_axis->SetTimes(m_data->GetDateTimeBuffer(), m_data->GetSize(), from);
    return true;
}

bool XWTATime::GetDateRange(qen::xdatetime* first, qen::xdatetime* last) { return m_axis->GetDateRange(first, last); }

// The bound data, its period type and the visible count stay as they were.
void XWTATime::Clear() {
    m_firstIndex = 0;
    m_axis->SetFirstIndex(0);
    m_axis->Clear();
}

void XWTATime::SetVisibleCount(int count) {
    m_visibleCount = count;
    m_axis->SetVisibleCount(count);
}

void XWTATime::SetFirstIndex(int index) {
    m_firstIndex = index;
    m_axis->SetFirstIndex(index);
}

void XWTATime::SetCrossIndex(int index) {
    if (m_visibleCount < 1 || !m_data) return;
    PlaceCross(index, m_visibleCount);
}

CString XWTATime::CursorText(const qen::xdatetime& t) const {
    CString s;
    if (m_axis->GetLabelMode() != XChartTime::kIntraday) {
        s.Format(L"%04d/%02d/%02d/%s", t.get_year(), t.get_month(), t.get_day(), XWeekDayName(t.get_date()));
    } else if (IsSecondPeriod(m_historyType)) {
        s.Format(L"%02d/%02d/%s %02d:%02d:%02d", t.get_month(), t.get_day(), XWeekDayName(t.get_date()), t.get_hour(),
                 t.get_minute(), t.get_second());
    } else {
        s.Format(L"%02d/%02d/%02d/%s %02d:%02d", t.get_year() % 100, t.get_month(), t.get_day(),
                 XWeekDayName(t.get_date()), t.get_hour(), t.get_minute());
    }
    return s;
}

void XWTATime::DrawInfo(CDC* dc) {
    const int bar = BarUnderMouse();
    // The bar is counted from the left of the window: bar 5 in a window starting at 100 gives
    // index 105.
    m_crossIndex = bar < 0 ? -1 : bar + m_firstIndex;
    const qen::xdatetime* times = m_axis->GetTimeBuffer();
    // The window may reach past the last bar, so the index is checked before a time is read.
    if (!times || m_crossIndex < 0 || m_crossIndex >= m_axis->GetCount()) return;
    const qen::xdatetime& t = times[m_crossIndex];
    if (t.isempty() || !t.isvalid()) return;
    m_crossTime = t;
    const CString text = CursorText(t);
    // Near the right edge the box is moved left so that it ends at the plot's edge.
    const CRect plot = ClientPlot();
    // With the plot ending at 500 and a text 90 wide, the label starts at 408 at the latest.
    const int left = std::min<int>(m_mouse.x, plot.right - (TextWidth(dc, text) + 2));
    DrawCursorLabel(dc, text, CRect(left, plot.top, left, plot.bottom), false);
}
