/*
 * Draws a stick between two values at each visible bar whose condition is not 0 and whose values
 * are both valid. Draw has Build turn the five series into pixel rectangles in m_shape and then
 * paints them clipped; HitTest asks the same shape, so it answers for the last Draw call.
 * GetMinMax applies the same test to a bar as Build does.
 */
#include "app/charts/chart_stick_line.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/formula_values.h"
#include "app/charts/series_assign.h"

#include <algorithm>

namespace {

constexpr int kDefaultColor = 38;  // Line1
constexpr double kBodyWidth = -1;  // a stick as wide as a candle body
constexpr int kEmptyFilled = 0;
constexpr int kEmptyDotted = -1;

}  // namespace

XChartStickLine::XChartStickLine(XLabelLayout* layout) : XChartObject(layout), m_color(XGetColor(kDefaultColor)) {}

void XChartStickLine::SetData(const double* conditions, const double* first, const double* second,
                              const double* widths, const double* empties, int count) {
    XAssignAll(count, XFrom(m_conditions, conditions), XFrom(m_first, first), XFrom(m_second, second),
               XFrom(m_widths, widths), XFrom(m_empties, empties));
}

void XChartStickLine::Clear() {
    XChartObject::Clear();
    SetData(nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

int XChartStickLine::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    return m_shape.HitTest(*point) == XDraw::kInside ? kOnShape : kInside;
}

bool XChartStickLine::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    if (m_first.Empty() || m_second.Empty()) return false;
    // The length of m_first alone bounds this loop and the one in Build, so the other series must
    // be at least as long.
    ForEachVisible(m_first.Size(), [&](int i, double) {
        if (m_conditions[i] == 0 || !IsValidValue(m_first[i]) || !IsValidValue(m_second[i])) return;
        *min = std::min({*min, m_first[i], m_second[i]});
        *max = std::max({*max, m_first[i], m_second[i]});
    });
    return true;
}

void XChartStickLine::Build() {
    // Reset comes before the early return, so that a paint without data or visible bars does not
    // leave old sticks to be hit.
    m_shape.Reset();
    m_shape.color = m_color;
    const double w = GetBarWidth();
    if (m_first.Empty() || m_visibleCount == 0 || w == 0) return;
    const int body = GetBodyHalfWidth();
    ForEachVisible(m_first.Size(), [&](int i, double x) {
        if (m_conditions[i] == 0 || !IsValidValue(m_first[i]) || !IsValidValue(m_second[i])) return;
        // A width or an empty value the formula left missing (DBL_MAX) is a body-wide stick,
        // outlined.
        const double width = XFormulaMissing(m_widths[i]) ? kBodyWidth : m_widths[i];
        // h is half the stick's width. A width of 4 fills almost the whole bar: with bars of 21
        // pixels it gives 10 * 4 * 0.25 = 10 to each side, and a width of 2 gives 5.
        const double h = width == kBodyWidth ? body : (w / 2.1) * width * 0.25;
        m_shape.sticks.push_back(RECT{XPixel(x - h), YPixel(m_first[i]), XPixel(x + h), YPixel(m_second[i])});
        const int empty = XFormulaIntOr(m_empties[i], 1);
        // sticks and kinds grow together, so that a kind has the index of its stick. An empty
        // value of 0 fills the stick, -1 dots it, and other values such as 1 outline it.
        m_shape.kinds.push_back(empty == kEmptyFilled   ? XDrawStickLine::kFilled
                                : empty == kEmptyDotted ? XDrawStickLine::kDotted
                                                        : 0);
    });
}

void XChartStickLine::Draw(CDC* dc) {
    // Built before the null check, so that hit testing is up to date even without a target.
    Build();
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    dc->IntersectClipRect(&m_rect);
    m_shape.Draw(dc);
    dc->RestoreDC(saved);
}
