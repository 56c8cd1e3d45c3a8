/*
 * Draws auction points either as dots joined by a line or as pairs of sticks. SetData replaces all
 * series of an object at once and keeps them equally long, so one index serves every series.
 * GetMinMax reports the value range, and Draw places each point through SlotX and YPixel once
 * CanDraw agrees. Invalid values take no part in the range or the painting.
 */
#include "app/charts/chart_auction.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/series_assign.h"

#include <algorithm>

namespace {

constexpr int kPriceLineColor = 24;  // PriceLine
constexpr int kRiseColor = 29;       // KLineUp
constexpr int kFallColor = 30;       // KLineDown
constexpr int kDotRadius = 2;

}  // namespace

// With a bar width of 6, a half bar of 3 and a left edge of 100, slot 2 lands at 2 * 6 + 100 + 3 =
// 115. The first visible index plays no part.
int XChartAuction::SlotX(int slot) const { return XPixel(slot * GetBarWidth() + DrawRect().left + GetHalfBar()); }

bool XChartAuction::CanDraw() const { return !m_slots.Empty() && m_visibleCount != 0 && GetBarWidth() != 0; }

void XChartAucPrice::SetData(const int* slots, const double* prices, int count) {
    XAssignAll(count, XFrom(m_slots, slots), XFrom(m_prices, prices));
}

void XChartAucPrice::Clear() {
    XChartObject::Clear();
    SetData(nullptr, nullptr, 0);
}

bool XChartAucPrice::GetMinMax(double* min, double* max) {
    // The loop below only widens the range it finds in *min and *max, so this call has to come
    // first.
    XChartObject::GetMinMax(min, max);
    bool found = false;
    for (int i = 0; i < m_prices.Size(); ++i) {
        if (!IsValidValue(m_prices[i])) continue;
        *min = std::min(*min, m_prices[i]);
        *max = std::max(*max, m_prices[i]);
        found = true;
    }
    return found;
}

void XChartAucPrice::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    if (CanDraw() && !m_prices.Empty()) {
        const COLORREF color = XGetColor(kPriceLineColor);
        CPen pen(PS_SOLID, 1, color);
        CBrush brush(color);
        // The selectors are declared after the pen and brush and so end before them; a GDI object
        // must not be deleted while it is still selected.
        XPenSelector keepPen(dc, &pen);
        XBrushSelector keepBrush(dc, &brush);
        // An invalid price loses its dot; the line goes on from the last valid one.
        bool started = false;
        for (int i = 0; i < m_prices.Size(); ++i) {
            if (!IsValidValue(m_prices[i])) continue;
            const POINT p{SlotX(m_slots[i]), YPixel(m_prices[i])};
            // Ellipse neither uses nor moves the current position, so the next LineTo still starts
            // at the previous dot.
            dc->Ellipse(p.x - kDotRadius, p.y - kDotRadius, p.x + kDotRadius, p.y + kDotRadius);
            if (started) dc->LineTo(p);
            else dc->MoveTo(p);
            started = true;
        }
    }
    dc->RestoreDC(saved);
}

void XChartAucVol::SetData(const int* slots, const double* lower, const double* upper,
                           const unsigned char* directions, int count) {
    XAssignAll(count, XFrom(m_slots, slots), XFrom(m_lower, lower), XFrom(m_upper, upper),
               XFrom(m_directions, directions));
}

void XChartAucVol::Clear() {
    XChartObject::Clear();
    SetData(nullptr, nullptr, nullptr, nullptr, 0);
}

bool XChartAucVol::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    if (m_lower.Empty()) return false;
    // The two maxima may come from different points: lower values 300 and 500 with upper values
    // 200 and 100 give 500 + 200 = 700. Starting at 0 keeps negative values out of the range.
    double lower = 0, upper = 0;
    for (int i = 0; i < m_lower.Size(); ++i) {
        if (IsValidValue(m_lower[i])) lower = std::max(lower, m_lower[i]);
        if (IsValidValue(m_upper[i])) upper = std::max(upper, m_upper[i]);
    }
    *min = 0;
    *max = lower + upper;
    return true;
}

void XChartAucVol::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    if (CanDraw() && !m_lower.Empty()) {
        CPen rise(PS_SOLID, 1, XGetColor(kRiseColor)), fall(PS_SOLID, 1, XGetColor(kFallColor));
        XPenSelector keep(dc, &rise);
        const CRect& r = m_rect;
        for (int i = 0; i < m_lower.Size(); ++i) {
            // One invalid value drops both sticks of the point, although GetMinMax still counts
            // the valid one.
            if (!IsValidValue(m_lower[i]) || !IsValidValue(m_upper[i])) continue;
            dc->SelectObject(m_directions[i] == kFalling ? &fall : &rise);
            const int x = SlotX(m_slots[i]);
            dc->MoveTo(x, r.bottom);
            dc->LineTo(x, YPixel(m_lower[i]));
            // The upper value hangs from the top edge on the same scale.
            dc->MoveTo(x, r.top);
            // Mirrors the ordinary pixel between the edges: with top 50 and bottom 250, a value at
            // pixel 210, 40 above the bottom, ends at 90, 40 below the top.
            dc->LineTo(x, r.top + r.bottom - YPixel(m_upper[i]));
        }
    }
    dc->RestoreDC(saved);
}
