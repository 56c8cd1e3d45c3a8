/*
 * Draws a value series as a line through the positions whose presence is not 0 and whose value is
 * valid. Both arrays share one index, and each slot owns m_pointsPerBar consecutive positions.
 * Draw rebuilds m_curve from the current data and layout, and HitTest uses the curve left by the
 * last build, so a change reaches hit-testing only after another Draw.
 */
#include "app/charts/chart_poly_line.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/series_assign.h"

#include <algorithm>

namespace {
constexpr int kDefaultColor = 38;  // Line1
}  // namespace

XChartPloyLine::XChartPloyLine(XLabelLayout* layout) : XChartObject(layout), m_color(XGetColor(kDefaultColor)) {}

void XChartPloyLine::Resize(int n) {
    for (XDoubleArray* series : {&m_presence, &m_values}) {
        const int old = series->Size();
        // Growing within the capacity would bring back what the positions held before.
        if (series->Resize(n) && n > old) std::fill(series->Data() + old, series->Data() + n, 0.0);
    }
}

void XChartPloyLine::SetPoint(double presence, double value, int position) {
    // Both sizes are checked because the two arrays are resized separately and either resize can
    // fail.
    if (position < 0 || position >= m_presence.Size() || position >= m_values.Size()) return;
    m_presence[position] = presence;
    m_values[position] = value;
}

void XChartPloyLine::SetData(const double* presences, const double* values, int count) {
    XAssignAll(count, XFrom(m_presence, presences), XFrom(m_values, values));
}

void XChartPloyLine::Clear() {
    XChartObject::Clear();
    SetData(nullptr, nullptr, 0);
}

int XChartPloyLine::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    return m_curve.HitTest(*point) == XDraw::kOnLine ? kOnShape : kInside;
}

bool XChartPloyLine::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    if (m_values.Empty()) return false;
    const long long p = std::max(1, m_pointsPerBar);
    const long long start = std::max(0LL, m_firstIndex * p);
    // With first index 10, 5 visible slots and 4 points per bar, positions 40 to 59 are read.
    const long long end = std::min<long long>(m_firstIndex * p + std::max(0, m_visibleCount) * p, m_values.Size());
    for (long long k = start; k < end; ++k) {
        const double v = m_values[static_cast<int>(k)];
        if (!IsValidValue(v)) continue;
        *min = std::min(*min, v);
        *max = std::max(*max, v);
    }
    return true;
}

void XChartPloyLine::BuildCurve() {
    // Reset comes before the early return, so an emptied series leaves no old line to draw or hit.
    m_curve.Reset();
    m_curve.color = m_color;
    m_curve.width = m_penWidth;
    m_curve.style = m_penStyle;
    const double w = GetBarWidth();
    if (m_values.Empty() || m_visibleCount == 0 || w == 0) return;
    const int p = std::max(1, m_pointsPerBar);
    const long long start = static_cast<long long>(m_firstIndex) * p;
    const long long n = static_cast<long long>(m_visibleCount) * p;
    double step = w;
    // 60 slots of 4 points over 480 pixels give 240 positions 2 pixels apart; edge-aligned, the
    // width is divided by 239 gaps.
    if (p != 1 && n > 1) step = DrawRect().Width() / static_cast<double>(m_edgeAligned ? n - 1 : n);
    // Centres a point in its share of the bar: a bar of 8 with 4 points starts 1 pixel in.
    const double xs = m_rect.left + GetHalfBar() / p;
    const long long length = std::min(m_values.Size(), m_presence.Size());
    auto present = [&](long long k) {
        const int i = static_cast<int>(k);
        return m_presence[i] != 0 && IsValidValue(m_values[i]);
    };
    auto add = [&](long long k) {
        m_curve.points.push_back(POINT{XPixel(xs + static_cast<double>(k - start) * step), YPixel(m_values[static_cast<int>(k)])});
    };
    // The nearest point before the visible range, then the visible ones, then the nearest after.
    for (long long k = std::min(start, length) - 1; k >= 0; --k) {
        if (!present(k)) continue;
        add(k);
        break;
    }
    const long long end = std::min(start + n, length);
    // Absent positions are simply left out, so the curve holds no mark where a gap was.
    for (long long k = std::max(start, 0LL); k < end; ++k)
        if (present(k)) add(k);
    for (long long k = std::max(start + n, 0LL); k < length; ++k) {
        if (!present(k)) continue;
        add(k);
        break;
    }
}

void XChartPloyLine::Draw(CDC* dc) {
    // Built before the null check, so even a call without a DC refreshes what HitTest uses.
    BuildCurve();
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    // The curve may hold one point beyond each side of the visible range so that its segments
    // reach the edges; the clip cuts off the rest.
    dc->IntersectClipRect(&m_rect);
    m_curve.Draw(dc);
    dc->RestoreDC(saved);
}
