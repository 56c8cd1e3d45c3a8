/*
 * Merges neighbouring visible bars with equal value pairs into runs and outlines each run as one
 * box. DrawBoxes walks the bars and keeps the open run in local state; DrawBox turns a finished
 * run into pixels. GetMinMax and DrawBox both pass over a pair of zeros, so such bars neither
 * stretch the value range nor show a box.
 */
#include "app/charts/chart_qenbox.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/series_assign.h"

#include <algorithm>

namespace {
constexpr int kDefaultColor = 38;  // Line1
}  // namespace

XChartQenbox::XChartQenbox(XLabelLayout* layout) : XChartObject(layout), m_color(XGetColor(kDefaultColor)) {}

void XChartQenbox::SetPen(int style, int, COLORREF color) {
    m_penStyle = style;
    m_color = color;
}

void XChartQenbox::SetData(const double* first, const double* second, int count) {
    XAssignAll(count, XFrom(m_first, first), XFrom(m_second, second));
}

void XChartQenbox::Clear() {
    XChartObject::Clear();
    SetData(nullptr, nullptr, 0);
}

bool XChartQenbox::GetMinMax(double* min, double* max) {
    // widen only extends what the base call leaves in *min and *max, so that call has to come
    // first.
    XChartObject::GetMinMax(min, max);
    if (m_first.Empty() || m_second.Empty()) return false;
    auto widen = [&](double v) {
        if (!IsValidValue(v)) return;
        *min = std::min(*min, v);
        *max = std::max(*max, v);
    };
    ForEachVisible(std::min(m_first.Size(), m_second.Size()), [&](int i, double) {
        if (m_first[i] == 0 && m_second[i] == 0) return;
        widen(m_first[i]);
        widen(m_second[i]);
    });
    return true;
}

void XChartQenbox::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    if (!m_first.Empty() && !m_second.Empty() && m_visibleCount != 0) DrawBoxes(dc);
    dc->RestoreDC(saved);
}

void XChartQenbox::DrawBox(CDC* dc, int a, int b, double first, double second) {
    if (first == 0 && second == 0) return;
    // With a half bar of 5 and a width of 10, the bar two after m_firstIndex has its edge at 5 +
    // 1.5 * 10 + 0.5 = 20.5 from the left of m_rect.
    const double w = GetBarWidth();
    // The left edges of the bars, rounded.
    auto edge = [&](int bar) { return XPixel(GetHalfBar() + ((bar - m_firstIndex) - 0.5) * w + m_rect.left + 0.5); };
    const int top = YPixel(first);
    int bottom = YPixel(std::min(first, second));
    // A second value at or above the first gives equal rows, and GDI leaves out the bottom row of
    // a rectangle, so the box needs at least one pixel of height.
    if (bottom == top) bottom = top + 1;
    dc->Rectangle(edge(a), top, edge(b), bottom);
}

void XChartQenbox::DrawBoxes(CDC* dc) {
    CPen pen(m_penStyle, 1, m_color);
    CBrush hollow;
    hollow.CreateStockObject(NULL_BRUSH);
    // The selectors are declared after the pen and brush so that they are destroyed first and put
    // the old objects back while these still exist.
    XPenSelector keepPen(dc, &pen);
    XBrushSelector keepBrush(dc, &hollow);
    if (GetBarWidth() == 0) return;
    const int last = VisibleEnd(std::min(m_first.Size(), m_second.Size())) - 1;
    bool running = false;
    int start = 0;
    double first = 0, second = 0;
    for (int i = std::max(0, m_firstIndex); i <= last; ++i) {
        // Bars without valid values end nothing.
        if (!IsValidValue(m_first[i]) || !IsValidValue(m_second[i])) continue;
        if (running && m_first[i] == first && m_second[i] == second) continue;
        // The old run ends at the left edge of bar i, so bars without valid values in between
        // belong to it: with 5/3 at bars 0 and 1, nothing valid at 2 and 6/3 at 3, the first box
        // spans bars 0 to 2.
        if (running) DrawBox(dc, start, i, first, second);
        running = true, start = i, first = m_first[i], second = m_second[i];
    }
    // The run still open at the end reaches the end of the visible bars, also when the last
    // bar has no valid values.
    if (running) DrawBox(dc, start, last + 1, first, second);
}
