#include "app/charts/line_geometry.h"

#include "app/charts/chart_pixels.h"
#include "app/charts/draw_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The pixel nearest to from + step (halves away from zero). Rounding by the sign of the step
// alone would put the point a pixel too high whenever a negative step still ends below the top.
int RoundedStep(int from, double step) { return XPixel(std::round(from + step)); }

}  // namespace

double LineSlope(POINT p, POINT q) {
    if (q.x == p.x) return 0;
    return static_cast<double>(p.y - q.y) / static_cast<double>(q.x - p.x);
}

POINT ExtendToEdge(const RECT& rect, POINT p, POINT q) {
    if (CRect(rect).IsRectEmpty()) return POINT{0, 0};
    if (p.x == q.x) return POINT{p.x, p.y < q.y ? rect.top : rect.bottom};
    if (p.y == q.y) return POINT{p.x < q.x ? rect.left : rect.right, p.y};
    const int x = p.x < q.x ? rect.left : rect.right;
    if (p.x == x) return p;
    return POINT{x, RoundedStep(p.y, LineSlope(p, q) * (p.x - x))};
}

POINT ParallelPointAt(POINT a, POINT b, POINT p, int x, int y) {
    if (a.x == b.x) return POINT{p.x, y};
    if (a.y == b.y) return POINT{x, p.y};
    return POINT{x, RoundedStep(p.y, LineSlope(a, b) * (p.x - x))};
}

double VertexAngle(POINT v, POINT p, POINT q) {
    const double vp = PointDistance(v, p), vq = PointDistance(v, q), pq = PointDistance(p, q);
    if (vp == 0 || vq == 0) return 0;
    // Rounding can carry the cosine of a flat triangle's angle just past +-1.
    const double cosine = std::clamp((vp * vp + vq * vq - pq * pq) / (2 * vp * vq), -1.0, 1.0);
    return std::acos(cosine) * 180 / 3.1415926;
}
