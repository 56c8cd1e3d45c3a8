/*
 * Keeps the date-times of the axis, answers which span of them is visible, and paints the labels
 * and the rule at the plot's right edge. Draw picks one label routine by the mode, and an unknown
 * mode draws no labels.
 */
#include "app/charts/chart_time.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"

#include <algorithm>

namespace {
constexpr int kTimeFont = 1;
constexpr int kRuleColor = 4;  // ViewBorder
}  // namespace

XChartTime::XChartTime(XLabelLayout* layout) : XChartObject(layout) { m_font = XGetFont(kTimeFont); }

void XChartTime::Clear() {
    XChartObject::Clear();
    m_times.clear();
}

RECT* XChartTime::GetDrawRect(RECT* out) const {
    *out = m_rect;
    // A rectangle from 0 to 500 with margins 40 and 60 leaves a plot from 40 to 440.
    out->left += m_leftMargin;
    out->right -= m_rightMargin;
    return out;
}

void XChartTime::SetMargins(int left, int right) {
    m_leftMargin = left;
    m_rightMargin = right;
}

void XChartTime::SetTimes(const qen::xdatetime* times, int count, int from) {
    if (!times || count <= 0) {
        m_times.clear();
        return;
    }
    // A start beyond the held or the new list would leave a gap, so everything is taken again. The
    // pointer is to the whole list: with 10 held, from 8 and count 12, entries 0 to 7 stay and 8
    // to 11 are copied.
    if (from <= 0 || from > static_cast<int>(m_times.size()) || from > count) from = 0;
    m_times.resize(static_cast<size_t>(from));
    m_times.insert(m_times.end(), times + from, times + count);
}

bool XChartTime::GetDateRange(qen::xdatetime* first, qen::xdatetime* last) {
    const int count = GetCount();
    // These tests keep both reads below inside the list; VisibleEnd is one past the last visible
    // entry, hence the minus 1.
    if (count == 0 || m_visibleCount == 0 || m_firstIndex < 0 || m_firstIndex >= count || GetBarWidth() == 0)
        return false;
    *first = m_times[static_cast<size_t>(m_firstIndex)];
    *last = m_times[static_cast<size_t>(VisibleEnd(count) - 1)];
    return true;
}

void XChartTime::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    CPen rule(PS_SOLID, 1, XGetColor(kRuleColor));
    // Selected outside the label branch because the right-edge rule is drawn even when there are
    // no labels.
    XPenSelector pen(dc, &rule);
    if (HasLabels()) {
        XFontSelector font(dc, m_font);
        switch (m_labelMode) {
            case kOneDay: DrawOneDay(dc); break;
            case kSeveralDays: DrawSeveralDays(dc); break;
            case kDays: DrawDays(dc); break;
            case kIntraday: DrawIntraday(dc); break;
            default: break;
        }
    }
    const CRect plot = DrawRect();
    dc->MoveTo(plot.right, plot.top);
    dc->LineTo(plot.right, plot.bottom);
    dc->RestoreDC(saved);
}
