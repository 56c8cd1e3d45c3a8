/*
 * Turns opens, closes and volumes into coloured rectangles that serve both painting and hit
 * testing. Build empties and refills them from the visible bars: one for each countable bar wider
 * than a pixel, else at most two for a pixel column. Draw calls Build even without a device
 * context, so HitTest and GetShape reflect the last Draw call, and new data shows in them only
 * after the next one.
 */
#include "app/charts/chart_vol_stick.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/series_assign.h"

#include <algorithm>

namespace {

constexpr int kRiseColor = 29;  // KLineUp
constexpr int kFallColor = 30;  // KLineDown

}  // namespace

void XChartVolStick::SetData(const double* opens, const double* closes, const double* volumes, int count, int from) {
    XAssignAllFrom(from, count, XFrom(m_opens, opens), XFrom(m_closes, closes), XFrom(m_volumes, volumes));
}

void XChartVolStick::Clear() {
    XChartObject::Clear();
    SetData(nullptr, nullptr, nullptr, 0);
}

int XChartVolStick::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    return m_shape.HitTest(*point) != XDraw::kMiss ? kOnShape : kInside;
}

bool XChartVolStick::GetMinMax(double* min, double* max) {
    *min = 0;
    *max = kNoMax;
    if (m_volumes.Empty()) return false;
    ForEachVisible(m_volumes.Size(), [&](int i, double) {
        // When no visible volume counts, the maximum keeps its starting value kNoMax and the
        // answer is still true.
        if (IsValidValue(m_volumes[i]) && m_volumes[i] >= 0) *max = std::max(*max, m_volumes[i]);
    });
    return true;
}

void XChartVolStick::Build() {
    m_shape.Reset();
    const double w = GetBarWidth();
    if (m_opens.Empty() || m_closes.Empty() || m_volumes.Empty() || m_visibleCount == 0 || m_valueRect.IsFlat() ||
        w == 0)
        return;
    m_shape.riseColor = XGetColor(kRiseColor);
    m_shape.fallColor = XGetColor(kFallColor);
    // A range that reaches below zero grows the sticks from the zero line.
    const int base = m_valueRect.bottom < 0 ? YPixel(0) : m_rect.bottom;
    const int half = GetBodyHalfWidth();
    // An open equal to the close counts as a rise. The answer is never 0, which leaves 0 free to
    // mark an unused column below.
    auto direction = [&](int i) { return m_opens[i] <= m_closes[i] ? 1 : -1; };
    auto counts = [&](int i) { return IsValidValue(m_volumes[i]) && m_volumes[i] >= 0; };
    if (w > 1) {
        ForEachVisible(m_volumes.Size(), [&](int i, double x) {
            if (!counts(i)) return;
            RECT r{XPixel(x - half), YPixel(m_volumes[i]), XPixel(x + half), base};
            // Keeps a stick at least one pixel wide and, in the next line, one high: with top and
            // base both at 200, the top becomes 199.
            if (r.right == r.left) ++r.right;
            if (r.top == r.bottom) r.top = base - 1;
            m_shape.Add(r, direction(i));
        });
        return;
    }
    // Narrow bars: one column per pixel and direction, at its largest volume; the two columns
    // of a pixel in the order their directions first came.
    struct Column {
        int direction = 0;  // 0: none yet
        double largest = 0;
    };
    int x = 0;
    Column columns[2];
    // Emits the columns gathered for pixel x and empties them for the next pixel. Columns left of
    // pixel 0 are dropped, and unused ones add nothing, so the first call is harmless whatever x
    // starts as.
    auto flush = [&] {
        for (Column& c : columns) {
            if (c.direction != 0 && x >= 0) m_shape.Add(RECT{x, YPixel(c.largest), x, base}, c.direction);
            c = Column{};
        }
    };
    ForEachVisible(m_volumes.Size(), [&](int i, double at) {
        if (!counts(i)) return;
        const int col = XPixel(at);
        if (col != x) flush();
        x = col;
        const int d = direction(i);
        // Two columns are enough because there are two directions. A rise of 500, a fall of 300
        // and a rise of 700 on one pixel give a rise column of 700, then a fall column of 300.
        Column* column = columns[0].direction == d || columns[0].direction == 0 ? &columns[0] : &columns[1];
        if (column->direction == 0) column->direction = d, column->largest = m_volumes[i];
        else column->largest = std::max(column->largest, m_volumes[i]);
    });
    // The last visible column, also when more bars follow.
    flush();
}

void XChartVolStick::Draw(CDC* dc) {
    Build();
    if (!dc) return;
    const int saved = dc->SaveDC();
    XChartObject::Draw(dc);
    m_shape.Draw(dc);
    dc->RestoreDC(saved);
}
