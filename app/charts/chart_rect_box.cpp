/*
 * Pairs start bars with end bars near the view, turns the pairs into pixel shapes and paints them,
 * outlined or shaded. Draw takes the pixel mapping from PaintPixels and the bars to walk from
 * BarsWithin, and WalkBoxes reports the pairs, which fill shapes pooled in m_boxes. DrawClipped
 * then paints from m_boxes. HitTest reads the same shapes, so it answers for the last Draw call
 * and not for data set since.
 */
#include "app/charts/chart_rect_box.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/draw_rectangle.h"
#include "app/charts/draw_transparent_rect.h"
#include "app/charts/formula_values.h"
#include "app/charts/series_assign.h"
#include "app/charts/shape_pool.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBoxColor = 38;     // Line1
constexpr int kShadeColor = 6;    // Red
constexpr int kHitReach = 10;     // how far from its edges a box is hit

// Reaches into the rectangle, edges included (a box of no width is a line that shows).
bool Touches(const RECT& box, const CRect& area) {
    return box.left <= area.right && box.right >= area.left && box.top <= area.bottom && box.bottom >= area.top;
}

}  // namespace

void XChartBoxes::Clear() {
    XChartObject::Clear();
    m_startCondition.Resize(0), m_startPrice.Resize(0), m_endCondition.Resize(0), m_endPrice.Resize(0);
}

bool XChartBoxes::GetMinMax(double* min, double* max) {
    XChartObject::GetMinMax(min, max);
    WidenWhere(m_startCondition, m_startPrice, min, max);
    WidenWhere(m_endCondition, m_endPrice, min, max);
    return true;
}

// Gives the answer a forward walk from bar 0 would reach, by stopping at the nearest bar that
// decides it. With a valid start at 2 and a valid end at 5 and nothing else, at = 4 gives 2 and at
// = 6 gives -1. `at` must not exceed the length of the series; WalkBoxes clamps it before the
// call.
int XChartBoxes::OpenBefore(int at) const {
    for (int i = at - 1; i >= 0; --i) {
        const bool starts = m_startCondition[i] != 0;
        if (starts && !IsValidValue(m_startPrice[i])) continue;  // a bar passed over
        const bool ends = m_endCondition[i] != 0 && IsValidValue(m_endPrice[i]);
        // The end is tested before the start because a bar that has both opens and closes its
        // rectangle on itself, which leaves nothing open after it.
        if (ends) return -1;
        if (starts) return i;
    }
    return -1;
}

std::pair<int, int> XChartBoxes::BarsWithin(int reach) const {
    const double bar = GetBarWidth();
    // Without a positive bar width no column can be turned back into a bar, so the whole series is
    // walked; WalkBoxes cuts INT_MAX down to the data. The negated test also catches NaN.
    if (!(bar > 0)) return {0, INT_MAX};
    const double left = m_rect.left + GetHalfBar();
    // A bar or two of slack for the truncation to pixels.
    const auto bound = [&](double x, double slack) {
        const double index = std::floor(m_firstIndex + (x - left) / bar) + slack;
        // Clamped while still a double, since converting a double outside the range of int is
        // undefined.
        return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(INT_MAX)));
    };
    // The second bound is exclusive. For a rectangle from 0 to 100, a half bar of 5, bars of 10,
    // m_firstIndex 50 and a reach of 10, the bounds are floor(48.5) - 1 = 47 and floor(60.5) + 2 =
    // 62.
    return {bound(m_rect.left - reach, -1), bound(m_rect.right + reach, 2)};
}

int XChartBoxes::Pixels::X(int index) const { return XPixel(left + static_cast<double>(index - first) * bar); }

XChartBoxes::Pixels XChartBoxes::PaintPixels() const {
    // Pixels keeps a reference to m_valueRect, not a copy, so it must not outlive this object; the
    // paints use it as a local.
    return Pixels{m_valueRect, DrawRect(), m_rect.left + GetHalfBar(), GetBarWidth(), m_firstIndex};
}

XChartRectBox::XChartRectBox(XLabelLayout* layout) : XChartBoxes(layout), m_color(XGetColor(kBoxColor)) {}

XChartRectBox::~XChartRectBox() = default;

void XChartRectBox::SetData(const double* startCondition, const double* startPrice, const double* endCondition,
                            const double* endPrice, int count) {
    XAssignAll(count, XFrom(m_startCondition, startCondition), XFrom(m_startPrice, startPrice),
               XFrom(m_endCondition, endCondition), XFrom(m_endPrice, endPrice));
}

int XChartRectBox::HitTest(const POINT* point) { return HitBoxes(point, m_boxes); }

// The shapes are rebuilt before DrawClipped looks at dc, so a null dc still refreshes what HitTest
// and GetBoxes see. The inner scope ends the pool's hold on m_boxes before the boxes are drawn.
void XChartRectBox::Draw(CDC* dc) {
    {
        XShapePool<XDrawRectangle> pool(m_boxes);
        const Pixels px = PaintPixels();
        // The reach keeps boxes that lie up to 10 pixels beside the view, since a point just
        // inside the edge can still hit them.
        const auto [from, to] = BarsWithin(kHitReach);
        WalkBoxes(from, to, [&](int start, int end) {
            const int x1 = px.X(start), x2 = px.X(end);
            if (!ReachesInto(x1, x2, kHitReach)) return;
            XDrawRectangle& box = pool.Next();
            box.pen = XDrawPen{m_color, m_penWidth, m_penStyle};
            box.corner1 = box.handle1 = POINT{x1, px.Y(m_startPrice[start])};
            box.corner2 = box.handle2 = POINT{x2, px.Y(m_endPrice[end])};
            pool.Keep();
        });
    }
    DrawClipped(dc, [&] {
        for (const auto& box : m_boxes)
            if (m_rect.PtInRect(box->corner1) || m_rect.PtInRect(box->corner2)) box->Draw(dc);
    });
}

XChartTransparentRect::XChartTransparentRect(XLabelLayout* layout)
    : XChartBoxes(layout), m_color(XGetColor(kShadeColor)) {}

XChartTransparentRect::~XChartTransparentRect() = default;

void XChartTransparentRect::SetData(const double* startCondition, const double* startPrice,
                                    const double* endCondition, const double* endPrice, const double* alpha,
                                    int count) {
    XAssignAll(count, XFrom(m_startCondition, startCondition), XFrom(m_startPrice, startPrice),
               XFrom(m_endCondition, endCondition), XFrom(m_endPrice, endPrice), XFrom(m_alpha, alpha));
}

void XChartTransparentRect::Clear() {
    XChartBoxes::Clear();
    m_alpha.Resize(0);
}

int XChartTransparentRect::HitTest(const POINT* point) { return HitBoxes(point, m_boxes); }

// Like the outlined boxes, the shades are rebuilt even for a null dc. Their reach is 0, so a shade
// wholly beside the object's width is not kept.
void XChartTransparentRect::Draw(CDC* dc) {
    {
        XShapePool<XDrawTransparentRect> pool(m_boxes);
        const Pixels px = PaintPixels();
        const auto [from, to] = BarsWithin(0);
        WalkBoxes(from, to, [&](int start, int end) {
            const int left = px.X(start), right = px.X(end);
            if (!ReachesInto(left, right, 0)) return;
            XDrawTransparentRect& shade = pool.Next();
            // The opacity comes from the start bar of the rectangle, not from its end bar; 300
            // would keep its low 8 bits, 44.
            shade.color = m_color;
            // The opacity of a formula may be missing (DBL_MAX): the default then.
            shade.alpha = XFormulaIntOr(m_alpha[start], XDrawTransparentRect::kDefaultAlpha) & 0xFF;
            // An end above the start makes the start the bottom.
            const int top = px.Y(m_startPrice[start]), bottom = px.Y(m_endPrice[end]);
            // Touches compares the edges in order and would miss a box whose top lies below its
            // bottom.
            shade.box = RECT{left, std::min(top, bottom), right, std::max(top, bottom)};
            pool.Keep();
        });
    }
    DrawClipped(dc, [&] {
        for (const auto& box : m_boxes)
            if (Touches(box->box, m_rect)) box->Draw(dc);
    });
}
