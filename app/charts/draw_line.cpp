/*
 * Draws one segment and answers clicks on it. The handles are tested before the line, since a
 * point near both must count as the handle.
 */
#include "app/charts/draw_line.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"

void XDrawLine::Reset() {
    pen.Reset();
    start = end = handle1 = handle2 = POINT{};
}

int XDrawLine::HitTest(POINT point) const {
    if (IsPointNear(handle1, point) || IsPointNear(handle2, point)) return kOnHandle;
    return IsNearSegment(start, end, point) ? kOnLine : kMiss;
}

void XDrawLine::Draw(CDC* dc) {
    if (!dc) return;
    CPen line(pen.style, pen.width, pen.color);
    // Declared after the pen, so it is destroyed before the pen is.
    XPenSelector keep(dc, &line);
    dc->MoveTo(start);
    dc->LineTo(end);
}

void XDrawLine::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, {handle1, handle2});
}
