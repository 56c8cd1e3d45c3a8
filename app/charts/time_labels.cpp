// The labels of the time axis, by label mode.
#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_time.h"
#include "app/charts/time_texts.h"

#include <utility>
#include <vector>

namespace {

constexpr int kTextColor = 21;      // Time
constexpr int kMonthGap = 29;       // a month label this close to the last one is left out
constexpr int kIntradayGap = 50;    // the same for the times of intraday bars

}  // namespace

template <class Fn>
void XChartTime::ForEachLabelled(Fn&& fn) const {
    const int count = GetCount();
    const double bar = GetBarWidth();
    const double left = DrawRect().left + GetHalfBar();
    for (int n = 0, i = m_firstIndex; n < m_visibleCount && i < count; ++n, ++i) {
        const qen::xdatetime& t = m_times[static_cast<size_t>(i)];
        // Empty and invalid entries take their place without a label.
        if (t.isempty() || !t.isvalid()) continue;
        if (!fn(n, i, t, left + n * bar)) return;
    }
}

bool XChartTime::HasLabels() const {
    return !m_times.empty() && m_visibleCount != 0 && GetBarWidth() != 0 && m_firstIndex >= 0 &&
           m_firstIndex < GetCount();
}

void XChartTime::TextRightOf(CDC* dc, const CString& text, int x) const {
    CRect box(m_rect.left, m_rect.top, x, m_rect.bottom);
    dc->SetTextColor(XGetColor(kTextColor));
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void XChartTime::TextIn(CDC* dc, const CString& text, const RECT& box) const {
    CRect r(box);
    dc->SetTextColor(XGetColor(kTextColor));
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void XChartTime::Rule(CDC* dc, int x) const {
    const CRect plot = DrawRect();
    dc->MoveTo(x, plot.top);
    dc->LineTo(x, plot.bottom);
}

void XChartTime::DrawOneDay(CDC* dc) const {
    const int interval = m_labelInterval == 0 ? kDefaultInterval : m_labelInterval;
    const int count = GetCount();
    ForEachLabelled([&](int n, int i, const qen::xdatetime& t, double x) {
        const bool last = i == count - 1;
        if (!last && (n % interval != 0 || count - i <= interval)) return true;
        // The last bar is named by the end of its minute: 14:59 shows as 15:00.
        const int minutes = t.get_hour() * 60 + t.get_minute() + (last ? 1 : 0);
        TextRightOf(dc, XHourMinute(minutes / 60, minutes % 60), XPixel(x));
        return true;
    });
}

void XChartTime::DrawSeveralDays(CDC* dc) const {
    qen::xdate labelled;
    ForEachLabelled([&](int, int, const qen::xdatetime& t, double x) {
        if (t.get_date() == labelled) return true;
        TextRightOf(dc, XMonthDayWeek(t), XPixel(x));
        labelled = t.get_date();
        return true;
    });
}

void XChartTime::DrawDays(CDC* dc) const {
    int year = -1;
    int month = 0;
    std::vector<std::pair<int, int>> starts;  // month, x
    ForEachLabelled([&](int, int, const qen::xdatetime& t, double x) {
        if (year < 0) year = t.get_year();
        if (t.get_month() != month) {
            month = t.get_month();
            starts.emplace_back(month, XPixel(x));
        }
        return true;
    });
    if (year < 0 || starts.empty()) return;
    const CRect plot = DrawRect();
    CString text;
    text.Format(L"%04d年", year);
    TextIn(dc, text, plot);
    int edge = plot.left + dc->GetTextExtent(text).cx;
    for (const auto& [m, x] : starts) {
        // A month start this close to the last label is left out and does not move the edge.
        if (x - edge <= kMonthGap) continue;
        Rule(dc, x);
        text.Format(L"%d", m);
        TextIn(dc, text, CRect(x + 1, plot.top, plot.right, plot.bottom));
        edge = x;
    }
}

void XChartTime::DrawIntraday(CDC* dc) const {
    const CRect plot = DrawRect();
    const qen::xdatetime& first = m_times[static_cast<size_t>(m_firstIndex)];
    if (!first.isempty() && first.isvalid()) {
        CString day;
        day.Format(L"%02d月%02d日", first.get_month(), first.get_day());
        TextIn(dc, day, plot);
    }
    int edge = plot.left;
    ForEachLabelled([&](int, int, const qen::xdatetime& t, double at) {
        const int x = XPixel(at);
        if (x - edge < kIntradayGap) return true;
        const CString text = XHourMinute(t.get_hour(), t.get_minute());
        // The first time that would pass the right edge ends the labels.
        if (x + dc->GetTextExtent(text).cx > plot.right) return false;
        Rule(dc, x);
        TextIn(dc, text, CRect(x + 1, plot.top, plot.right, plot.bottom));
        edge = x;
        return true;
    });
}
