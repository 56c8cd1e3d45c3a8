/*
 * Draws volumes as vertical sticks, one per pixel column, coloured from a parallel price array
 * matched by index. DrawSticks walks the slots once from left to right and draws a column only
 * when the next one begins or the walk ends, because its height and pen are not settled before
 * that.
 */
#include "app/charts/chart_min_vol_stick.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/series_assign.h"

#include <algorithm>

namespace {

constexpr int kMinVolumeColor = 26;  // MinVolume
constexpr int kRiseColor = 12;       // ValueUp
constexpr int kFallColor = 13;       // ValueDown
constexpr int kFlatColor = 14;       // ValueEqual

}  // namespace

XChartMinVolStick::XChartMinVolStick(XLabelLayout* layout)
    : XChartObject(layout), m_color(XGetColor(kMinVolumeColor)) {
    // Makes IsValidValue reject 0, so a minute without volume neither fills a column nor changes
    // its pen.
    m_invalidValue = 0;
}

void XChartMinVolStick::SetVolumes(const double* volumes, int count) { XAssignAll(count, XFrom(m_volumes, volumes)); }

void XChartMinVolStick::SetPrices(const double* prices, int count) { XAssignAll(count, XFrom(m_prices, prices)); }

void XChartMinVolStick::Clear() {
    XChartObject::Clear();
    m_volumes.Resize(0);
    m_prices.Resize(0);
}

void XChartMinVolStick::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    if (!m_volumes.Empty() && m_visibleCount != 0 && GetBarWidth() != 0) DrawSticks(dc);
    dc->RestoreDC(saved);
}

void XChartMinVolStick::DrawSticks(CDC* dc) {
    CPen own(PS_SOLID, 1, m_color), rise(PS_SOLID, 1, XGetColor(kRiseColor)),
        fall(PS_SOLID, 1, XGetColor(kFallColor)), flat(PS_SOLID, 1, XGetColor(kFlatColor));
    XPenSelector keep(dc, &own);
    const double bar = GetBarWidth();
    const double left = DrawRect().left + GetHalfBar();
    const int bottom = m_rect.bottom;
    // The column being merged: its x, whether a valid volume fell in it, and the largest one.
    int column = 0;
    bool filled = false;
    double largest = 0;
    auto flush = [&] {
        if (!filled) return;
        dc->MoveTo(column, bottom);
        dc->LineTo(column, YPixel(largest));
    };
    // Slots start at data index 0, so m_firstIndex plays no part here. A negative visible count
    // becomes 0, and the last flush then finds nothing filled.
    const int n = std::min(m_volumes.Size(), std::max(0, m_visibleCount));
    for (int i = 0; i < n; ++i) {
        const int x = XPixel(left + i * bar);
        if (i == 0 || x != column) {
            // The finished column must be drawn before this slot selects its own pen. With left 10
            // and bar 0.5, slots 0 and 1 share x 10, and slot 2 at x 11 flushes them.
            if (i > 0) flush();
            column = x, filled = false, largest = 0;
        }
        const double v = m_volumes[i];
        if (!IsValidValue(v)) continue;
        filled = true;
        largest = std::max(largest, v);
        // The stick takes the pen of the last valid volume of its column.
        if (i < m_prices.Size()) {
            // Minute 0 has no earlier price, so the reference price stands in for it.
            const double before = i == 0 ? m_reference : m_prices[i - 1];
            dc->SelectObject(m_prices[i] > before ? &rise : (m_prices[i] < before ? &fall : &flat));
        }
    }
    // The last column is drawn also when more volumes follow the slots.
    flush();
}
