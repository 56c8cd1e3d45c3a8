/*
 * Paints a poly line and finds the mouse on it by testing just the one segment, or end point, that
 * matches its x.
 */
#include "app/charts/draw_curve.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"

void XDrawCurve::Reset() {
    color = kNoColor;
    width = 0;
    style = PS_SOLID;
    points.clear();
}

int XDrawCurve::HitTest(POINT point) const {
    const int n = static_cast<int>(points.size());
    if (n < 2) return kMiss;
    // The binary search needs points in ascending x. With x at 10, 20 and 30, a mouse at 20 gives
    // k = 2 and tests the segment from 20 to 30.
    const int k = FirstPointRightOf(points, point.x);
    bool near = false;
    if (k == 0) near = IsPointNear(points.front(), point);
    else if (k == n) near = IsPointNear(points.back(), point);
    else near = IsNearSegment(points[static_cast<size_t>(k - 1)], points[static_cast<size_t>(k)], point);
    return near ? kOnLine : kMiss;
}

void XDrawCurve::Draw(CDC* dc) {
    if (!dc || points.empty()) return;
    CPen pen(style, width, color);
    XPenSelector keep(dc, &pen);
    dc->Polyline(points.data(), static_cast<int>(points.size()));
}
