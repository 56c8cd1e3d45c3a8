/*
 * Pairs start and end bars of five equally long series and draws a straight line for each pair.
 * SetData fills the series or empties them together; FindSegments does the pairing over the whole
 * data, and Draw maps the resulting indexes and prices to pixels and clips the lines to the
 * object's rectangle. GetMinMax widens the range from the two condition and price pairs without
 * looking at segments.
 */
#include "app/charts/chart_line.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/draw_line.h"

#include <algorithm>

namespace {
constexpr int kDefaultColor = 38;  // Line1
}  // namespace

XChartLine::XChartLine(XLabelLayout* layout) : XChartObject(layout), m_color(XGetColor(kDefaultColor)) {}

void XChartLine::SetData(const double* startCondition, const double* startPrice, const double* endCondition,
                         const double* endPrice, const double* fifth, int count) {
    if (startCondition && startPrice && endCondition && endPrice && fifth && count > 0 &&
        m_startCondition.Assign(startCondition, count) && m_startPrice.Assign(startPrice, count) &&
        m_endCondition.Assign(endCondition, count) && m_endPrice.Assign(endPrice, count) &&
        m_fifth.Assign(fifth, count))
        return;
    m_startCondition.Resize(0), m_startPrice.Resize(0), m_endCondition.Resize(0), m_endPrice.Resize(0);
    m_fifth.Resize(0);
}

void XChartLine::Clear() {
    XChartObject::Clear();
    SetData(nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

bool XChartLine::HasData() const {
    const int n = m_startCondition.Size();
    return n > 0 && m_startPrice.Size() == n && m_endCondition.Size() == n && m_endPrice.Size() == n &&
           m_fifth.Size() == n;
}

bool XChartLine::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    if (!HasData()) return true;
    WidenWhere(m_startCondition, m_startPrice, min, max);
    WidenWhere(m_endCondition, m_endPrice, min, max);
    return true;
}

// A segment is stored when the following start or the last bar is reached, not at its end. With 10
// bars, starts at 2 and 7 and ends at 4 and 5, bar 4 becomes the end, 5 is ignored, and bar 7
// stores {2, 4}; start 7 finds no end by bar 9 and gives nothing.
std::vector<XChartLine::Segment> XChartLine::FindSegments() const {
    std::vector<Segment> segments;
    if (!HasData()) return segments;
    const int n = m_startCondition.Size();
    int start = -1, end = -1;
    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        if (m_startCondition[i] == 0 && !last) {
            // The first end after a start.
            if (start >= 0 && m_endCondition[i] != 0 && end < 0) end = i;
            continue;
        }
        if (last) {
            if (start < 0) break;  // a start at the last bar begins nothing
            if (m_endCondition[i] != 0) end = i;
        }
        if (start >= 0 && end >= 0) {
            if (IsValidValue(m_startPrice[start]) && IsValidValue(m_endPrice[end])) segments.push_back({start, end});
            end = -1;
        }
        // A new start replaces an unfinished one, so the latest start before an end counts.
        start = i;
    }
    return segments;
}

void XChartLine::Draw(CDC* dc) {
    if (!dc || !HasData() || m_visibleCount == 0) return;
    const double bar = GetBarWidth();
    const double origin = DrawRect().left + GetHalfBar();
    // Bars left of the view give x positions outside the rectangle, hence the clip below.
    auto at = [&](int index, double price) { return POINT{XPixel((index - m_firstIndex) * bar + origin), YPixel(price)}; };
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&m_rect);
    for (const Segment& s : FindSegments()) {
        XDrawLine line;
        line.pen = XDrawPen{m_color, m_width, m_penStyle};
        line.start = at(s.start, m_startPrice[s.start]);
        line.end = at(s.end, m_endPrice[s.end]);
        line.Draw(dc);
    }
    dc->RestoreDC(saved);
}
