/*
 * Draws line A, and the further lines once the third anchor is placed. The hasThird flag keeps
 * drawing, hit test and handles in step: until it is set, the unused points may still be zero from
 * a reset, and testing them would report hits near the origin.
 */
#include "app/charts/draw_parallel_line.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"

void XDrawParallelLine::Reset() {
    pen.Reset();
    lineAStart = lineAEnd = lineBStart = lineBEnd = handle1 = handle2 = handle3 = POINT{};
    hasThird = false;
}

int XDrawParallelLine::HitTest(POINT point) const {
    if (IsPointNear(handle1, point) || IsPointNear(handle2, point)) return kOnHandle;
    if (hasThird && IsPointNear(handle3, point)) return kOnHandle;
    if (IsNearSegment(lineAStart, lineAEnd, point)) return kOnLine;
    return hasThird && IsNearSegment(lineBStart, lineBEnd, point) ? kOnLine : kMiss;
}

void XDrawParallelLine::DrawSegment(CDC* dc, POINT a, POINT b) const {
    CPen line(pen.style, pen.width, pen.color);
    XPenSelector keep(dc, &line);
    dc->MoveTo(a);
    dc->LineTo(b);
}

void XDrawParallelLine::Draw(CDC* dc) {
    if (!dc) return;
    DrawSegment(dc, lineAStart, lineAEnd);
    if (hasThird) DrawSegment(dc, lineBStart, lineBEnd);
}

void XDrawParallelLine::DrawSelection(CDC* dc, POINT origin) {
    if (!IsSelected()) return;
    std::vector<POINT> handles{handle1, handle2};
    if (hasThird) handles.push_back(handle3);
    DrawHandles(dc, origin, handles);
}

void XDrawParallelLine3::Reset() {
    XDrawParallelLine::Reset();
    lineCStart = lineCEnd = POINT{};
}

int XDrawParallelLine3::HitTest(POINT point) const {
    // Relies on kMiss being zero: with another value a miss would return here and line C would
    // never be tested.
    if (const int hit = XDrawParallelLine::HitTest(point)) return hit;
    return hasThird && IsNearSegment(lineCStart, lineCEnd, point) ? kOnLine : kMiss;
}

void XDrawParallelLine3::Draw(CDC* dc) {
    XDrawParallelLine::Draw(dc);
    // The base call returns quietly on a null DC, so the check is needed again before line C.
    if (dc && hasThird) DrawSegment(dc, lineCStart, lineCEnd);
}
