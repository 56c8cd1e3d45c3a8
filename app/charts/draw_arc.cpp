/*
 * Draws two shapes, each from two points, and tests the mouse against them. Each Draw builds a GDI
 * pen from the shape's own pen fields, selects it and works straight from the points, so painting
 * and hit testing share no cached outline.
 */
#include "app/charts/draw_arc.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"

#include <cstdlib>

namespace {
constexpr int kNearOutline = 10;
}  // namespace

void XDrawArc::Reset() {
    pen.color = kNoColor;
    point1 = point2 = POINT{};
}

int XDrawArc::HitTest(POINT point) const {
    return IsPointNear(point1, point) || IsPointNear(point2, point) ? kOnHandle : kMiss;
}

void XDrawArc::Draw(CDC* dc) {
    if (!dc) return;
    const POINT p1 = point1, p2 = point2;
    const int dx = p2.x - p1.x;
    CRect box;
    POINT end;
    // Counter-clockwise from p1: through p2 as the apex to p1's mirror image.
    if ((p2.y <= p1.y && dx > 0) || (p2.y > p1.y && dx <= 0)) {
        // From (10,50) to the apex (30,20), dx is 20: the box runs from (-10,-10) to (30,50) and
        // the arc ends at (10,-10), straight above its start.
        box = CRect(p1.x - dx, 2 * p2.y - p1.y, p2.x, p1.y);
        end = POINT{p1.x, 2 * p2.y - p1.y};
    } else {
        box = CRect(p1.x, 2 * p1.y - p2.y, p2.x + dx, p2.y);
        end = POINT{p2.x + dx, p1.y};
    }
    CPen line(pen.style, pen.width, pen.color);
    XPenSelector keep(dc, &line);
    dc->Arc(&box, p1, end);
}

void XDrawArc::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, {point1, point2});
}

void XDrawCircular::Reset() {
    pen.color = kNoColor;
    centre = point = POINT{};
}

int XDrawCircular::Radius() const { return static_cast<int>(PointDistance(centre, point)); }

int XDrawCircular::HitTest(POINT p) const {
    if (IsPointNear(centre, p) || IsPointNear(point, p)) return kOnHandle;
    // Both distances are cut to whole pixels first: with a radius of 100, cut distances from 91 to
    // 109 hit.
    return std::abs(static_cast<int>(PointDistance(centre, p)) - Radius()) < kNearOutline ? kOnLine : kMiss;
}

void XDrawCircular::Draw(CDC* dc) {
    if (!dc) return;
    const int r = Radius();
    dc->SetPixel(centre.x, centre.y, pen.color);
    CPen line(pen.style, pen.width, pen.color);
    XPenSelector keepPen(dc, &line);
    // Without the null brush, Ellipse would fill the circle and cover the chart beneath.
    CGdiObject* previousBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Ellipse(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
    if (previousBrush) dc->SelectObject(previousBrush);
}

void XDrawCircular::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, {centre, point});
}
