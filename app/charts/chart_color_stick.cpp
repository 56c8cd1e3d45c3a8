/*
 * Turns a value series into vertical sticks measured from the pixel row of zero. Draw rebuilds the
 * stick list from the visible values, one stick per value or, for narrow bars, one per run of
 * equal column and sign. HitTest answers from that list, so it reflects the last Draw.
 */
#include "app/charts/chart_color_stick.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/draw_geometry.h"

#include <algorithm>

namespace {

constexpr int kZeroLineColor = 22;  // AxisBorder
constexpr int kRiseColor = 29;      // KLineUp
constexpr int kFallColor = 30;      // KLineDown
constexpr int kZeroLineSpacing = 3;

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

int XChartColorStick::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    return m_sticks.HitTest(*point) != XDraw::kMiss ? kOnShape : kInside;
}

bool XChartColorStick::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    WidenByVisible(m_values, min, max);
    return !m_values.Empty();
}

void XChartColorStick::Draw(CDC* dc) {
    if (m_values.Empty() || m_visibleCount == 0 || GetBarWidth() == 0) return;
    m_sticks.Reset();
    const int y0 = YPixel(0);
    DrawDottedLine(dc, POINT{m_rect.left, y0}, POINT{m_rect.right, y0}, XGetColor(kZeroLineColor), kZeroLineSpacing);
    m_sticks.riseColor = m_riseColor != kNoColor ? m_riseColor : XGetColor(kRiseColor);
    m_sticks.fallColor = m_fallColor != kNoColor ? m_fallColor : XGetColor(kFallColor);
    auto add = [&](int x, double v) {
        const int y = YPixel(v);
        // Screen y grows downwards, so the stick of a rise has y above y0 and that of a fall
        // below; min and max keep top and bottom in order for both.
        m_sticks.Add(RECT{x, std::min(y0, y), x + 1, std::max(y0, y)}, Sign(v));
    };
    if (GetBarWidth() > 1) {
        ForEachVisible(m_values.Size(), [&](int i, double x) {
            if (IsValidValue(m_values[i])) add(XPixel(x), m_values[i]);
        });
    } else {
        // Per column and sign the most extreme value: the highest rise, the lowest fall.
        bool open = false;
        int column = 0, sign = 0;
        double extreme = 0;
        ForEachVisible(m_values.Size(), [&](int i, double x) {
            const double v = m_values[i];
            if (!IsValidValue(v)) return;
            const int col = XPixel(x);
            // A new column or a change of sign closes the open stick. Values 2, 5, -1 in one
            // column give a stick to 5 and another to -1.
            if (open && (col != column || Sign(v) != sign)) add(column, extreme), open = false;
            if (!open) {
                column = col, sign = Sign(v), extreme = v, open = true;
                return;
            }
            extreme = sign > 0 ? std::max(extreme, v) : std::min(extreme, v);
        });
        // The loop adds a stick only when the next one begins, so the last is still open here.
        if (open) add(column, extreme);
    }
    // The sticks are built even without a device context, which leaves HitTest and GetSticks
    // usable.
    if (dc) m_sticks.Draw(dc);
}
