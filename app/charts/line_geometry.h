// Straight-line geometry of the drawing tools in pane pixels (y grows downwards): the slope of a
// line, where a line leaves the chart, the parallel through a point and the angle at a vertex.
#pragma once

#include "platform/win/geometry.h"

// The slope as a chart reader sees it: positive when q lies up and to the right of p; 0 for a
// vertical line.
double LineSlope(POINT p, POINT q);
// Where the line from q through p leaves the rectangle beyond p; (0, 0) for an empty rectangle.
// The answer's y may lie above or below the rectangle: the clip region hides the rest.
POINT ExtendToEdge(const RECT& rect, POINT p, POINT q);
// The point at x on the line through p parallel to a-b (a vertical a-b gives (p.x, y)).
POINT ParallelPointAt(POINT a, POINT b, POINT p, int x, int y);
// The angle at v of the triangle v, p, q in degrees; 0 when v coincides with p or q.
double VertexAngle(POINT v, POINT p, POINT q);
