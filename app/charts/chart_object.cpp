/*
 * Supplies the slot geometry and the missing-value rule that chart objects share. Horizontal
 * measures go through DrawRect and thus the virtual GetDrawRect, so a subclass with another draw
 * rectangle moves its slots along with it. The Widen helpers only extend bounds that the caller
 * has already initialised.
 */
#include "app/charts/chart_object.h"

#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_pixels.h"
#include "base/common/xmath.h"

#include <algorithm>

namespace {
constexpr int kDefaultFont = 16;
}  // namespace

XChartObject::XChartObject(XLabelLayout* layout) : m_layout(layout), m_font(XGetFont(kDefaultFont)) {}

int XChartObject::HitTest(const POINT* point) { return point && Contains(*point) ? kInside : kMiss; }

void XChartObject::Draw(CDC* dc) {
    if (dc && m_backColor != kNoColor) dc->FillSolidRect(&m_rect, m_backColor);
}

void XChartObject::Clear() { m_valueRect.Clear(); }

RECT* XChartObject::GetDrawRect(RECT* out) const {
    *out = m_rect;
    return out;
}

bool XChartObject::IsInvalidValue(double v) const {
    return !XMath::is_valid_d(v) || v == m_invalidValue || v == DBL_MAX || v == DBL_MIN;
}

bool XChartObject::GetMinMax(double* min, double* max) {
    *min = kNoMin;
    *max = kNoMax;
    return false;
}

void XChartObject::SetRect(const RECT& rect) {
    m_rect = rect;
    OnLayout();
}

bool XChartObject::Contains(POINT p) const { return m_rect.PtInRect(p); }

double XChartObject::GetBarWidth() const {
    if (m_visibleCount == 0) return 0;
    const double w = DrawRect().Width();
    if (m_visibleCount == 1) return w;
    // Edge-aligned slots are counted by the gaps between them: 101 slots over 200 pixels are 2
    // wide. The single slot is handled above because it has no gap to divide by.
    return m_edgeAligned ? w / (m_visibleCount - 1) : w / m_visibleCount;
}

double XChartObject::GetHalfBar() const { return m_edgeAligned ? 0 : GetBarWidth() / 2; }

// A bar of 10 gives 4, and one narrower than 2.5 gives 0.
int XChartObject::GetBodyHalfWidth() const { return static_cast<int>(GetBarWidth() / 2.5); }

int XChartObject::IndexFromX(int x) const {
    const double bar = GetBarWidth();
    if (bar == 0) return -1;
    // Truncation and the lack of an upper bound mean the result can lie past the visible slots, so
    // it is not a checked data index.
    return XPixel((x - DrawRect().left) / bar);
}

RECT* XChartObject::PlaceLabel(RECT* out, int key, const RECT& wanted, int direction) {
    if (!m_layout) {
        *out = wanted;
        return out;
    }
    return m_layout->Place(out, key, wanted, direction);
}

int XChartObject::VisibleEnd(int count) const {
    // Summed in 64 bits so that a large first index cannot overflow.
    const long long end = static_cast<long long>(m_firstIndex) + std::max(0, m_visibleCount);
    return static_cast<int>(std::min<long long>(end, count));
}

double XChartObject::SeriesValue(const XDoubleArray& series, int index) const {
    if (series.Empty()) return m_invalidValue;
    // The empty case has to leave earlier, since std::clamp needs a lower bound no greater than
    // the upper one.
    return series[std::clamp(index, 0, series.Size() - 1)];
}

void XChartObject::WidenByVisible(const XDoubleArray& series, double* min, double* max) const {
    ForEachVisible(series.Size(), [&](int i, double) {
        const double v = series[i];
        if (!IsValidValue(v)) return;
        *min = std::min(*min, v);
        *max = std::max(*max, v);
    });
}

void XChartObject::WidenWhere(const XDoubleArray& conditions, const XDoubleArray& series, double* min,
                              double* max) const {
    // The shorter length bounds the walk, so both reads stay inside their series.
    ForEachVisible(std::min(conditions.Size(), series.Size()), [&](int i, double) {
        const double v = series[i];
        if (conditions[i] == 0 || !IsValidValue(v)) return;
        *min = std::min(*min, v);
        *max = std::max(*max, v);
    });
}
