// Geometry shared by the drawing shapes and their builders: nearness of points and segments in
// pixels, and a dotted line.
#pragma once

#include "platform/winui/dc.h"

#include <vector>

// Within the 20-pixel square around `p` (right and bottom edges excluded).
bool IsPointNear(POINT p, POINT q);
double PointDistance(POINT p, POINT q);
// The distance of `q` from the line through `a` and `b` (from `a` when they nearly coincide).
double DistanceToLine(POINT q, POINT a, POINT b);
// Near the segment a-b: within 10 pixels of an end, or less than 10 pixels off the line where
// the foot of the perpendicular falls on the segment.
bool IsNearSegment(POINT a, POINT b, POINT q);
// A line from p towards q (q itself left out) with one pixel of the colour every `spacing`
// pixels, counted along x or y.
void DrawDottedLine(CDC* dc, POINT p, POINT q, COLORREF color, int spacing);
// The cross-hair's time label: the box filled, its top and bottom edges drawn, the text
// right-aligned and centred in it on the transparent background (the caller selects the font).
void DrawCursorLabelBox(CDC* dc, const CRect& box, const CString& text, COLORREF fill, COLORREF edge, COLORREF textColor);

// The first entry right of x in an ordered list: of the boxes by left edge (or by horizontal
// centre), of the points by x; the count when none is, 0 for an empty list.
int FirstRectRightOf(const std::vector<RECT>& boxes, int x, bool byCentre);
int FirstPointRightOf(const std::vector<POINT>& points, int x);
// The bar under x in a row of boxes ordered left to right: the last whose left edge is not right
// of x; -1 when none is.
inline int BoxAtOrLeftOf(const std::vector<RECT>& boxes, int x) { return FirstRectRightOf(boxes, x, false) - 1; }
inline POINT RectCentre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
