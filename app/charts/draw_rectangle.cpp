#include "app/charts/draw_rectangle.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"

void XDrawRectangle::Reset() {
    pen.Reset();
    corner1 = corner2 = handle1 = handle2 = POINT{};
}

void XDrawRectangle::Edges(Edge out[4]) const {
    const POINT c1 = corner1, c2 = corner2;
    out[0] = {c1, {c1.x, c2.y}};
    out[1] = {c1, {c2.x, c1.y}};
    out[2] = {{c1.x, c2.y}, c2};
    out[3] = {{c2.x, c1.y}, c2};
}

int XDrawRectangle::HitTest(POINT point) const {
    if (IsPointNear(handle1, point) || IsPointNear(handle2, point)) return kOnHandle;
    Edge edges[4];
    Edges(edges);
    for (const Edge& e : edges)
        if (IsNearSegment(e.a, e.b, point)) return kOnLine;
    return kMiss;
}

void XDrawRectangle::Draw(CDC* dc) {
    if (!dc) return;
    CPen line(pen.style, pen.width, pen.color);
    XPenSelector keep(dc, &line);
    Edge edges[4];
    Edges(edges);
    for (const Edge& e : edges) {
        dc->MoveTo(e.a);
        dc->LineTo(e.b);
    }
}

void XDrawRectangle::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, {corner1, corner2});
}
