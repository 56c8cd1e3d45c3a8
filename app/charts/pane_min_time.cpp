/*
 * Fills the time axis with one entry per trading minute and labels the bar under the mouse.
 * SetMinCount and SetDays size the axis, and SetData reads both values, so set them before it:
 * changing them later does not rebuild the entries. DrawInfo then looks up the hovered bar in
 * those entries.
 */
#include "app/charts/pane_min_time.h"

#include "app/charts/chart_time.h"
#include "app/charts/time_texts.h"
#include "data/xmincontext.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <vector>

XWMinTime::XWMinTime(CWnd* owner) : XWTimeStrip(owner) {}

void XWMinTime::SetMinCount(int minutes) {
    m_minutes = minutes;
    SetVisibleCount(m_days * m_minutes);
}

void XWMinTime::SetDays(int days) {
    m_days = days < 1 ? 1 : days;
    SetVisibleCount(m_minutes * m_days);
}

void XWMinTime::Clear() { m_axis->Clear(); }

void XWMinTime::SetVisibleCount(int count) { m_axis->SetVisibleCount(count); }

bool XWMinTime::SetData(const XMinContext* data) {
    std::vector<qen::xtime> trading;
    if (!data || !QuoApi::GetMinTradeTimeList(data->m_symbol, trading) || trading.empty()) {
        Clear();
        return false;
    }
    std::vector<qen::xdatetime> times;
    // A negative minute count would become a huge size_t here, hence the floor at 0.
    times.reserve(data->m_vMinData.size() * static_cast<size_t>(std::max(0, m_minutes)));
    for (const auto& day : data->m_vMinData) {
        // A null day still takes its full run of slots. With 240 minutes, the second day starts at
        // index 240 whatever the first one holds.
        const qen::xdate date = day ? day->m_date : qen::xdate();
        for (int i = 0; i < m_minutes; ++i)
            times.push_back(static_cast<size_t>(i) < trading.size() ? qen::xdatetime(date, trading[static_cast<size_t>(i)])
                                                                  : qen::xdatetime());
    }
    m_axis->SetLabelMode(m_days > 1 ? XChartTime::kSeveralDays : XChartTime::kOneDay);
    m_axis->SetTimes(times.data(), static_cast<int>(times.size()));
    return true;
}

void XWMinTime::SetCrossIndex(int index) {
    const int visible = m_axis->GetVisibleCount();
    if (visible < 1) return;
    PlaceCross(index, visible);
}

void XWMinTime::DrawInfo(CDC* dc) {
    m_crossIndex = BarUnderMouse();
    const qen::xdatetime* times = m_axis->GetTimeBuffer();
    // Entries and visible bars are counted separately, so a bar on the axis may have no entry.
    if (!times || m_crossIndex < 0 || m_crossIndex >= m_axis->GetCount()) return;
    const qen::xdatetime& t = times[m_crossIndex];
    if (t.isempty() || !t.isvalid()) return;
    // The box ends at the mouse.
    CRect box = m_axis->GetRect();
    LocalToClient(&box);
    box.left = box.right = m_mouse.x;
    DrawCursorLabel(dc, XHourMinute(t.get_hour(), t.get_minute()), box, true);
}
