/*
 * Fills the points as one polygon and traces the edge again as a polyline, pen and brush sharing
 * one colour; an empty list draws nothing.
 */
#include "app/charts/draw_polygon.h"

#include "app/charts/chart_selectors.h"

void XDrawPolygon::Draw(CDC* dc) {
    if (!dc || points.empty()) return;
    CPen pen(PS_SOLID, 0, color);
    CBrush brush(color);
    XPenSelector keepPen(dc, &pen);
    XBrushSelector keepBrush(dc, &brush);
    const int n = static_cast<int>(points.size());
    dc->Polygon(points.data(), n);
    // The outline closes on the first point.
    std::vector<POINT> outline(points);
    outline.push_back(points.front());
    dc->Polyline(outline.data(), n + 1);
}
