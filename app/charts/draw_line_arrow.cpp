/*
 * Adds a head to the plain segment by turning the direction from end to start 45 degrees each way.
 */
#include "app/charts/draw_line_arrow.h"

#include "app/charts/chart_selectors.h"

#include <cmath>

namespace {
constexpr double kHeadAngle = 0.7853981852531433;  // 45 degrees as a float holds it
constexpr double kHeadLength = 10;
}  // namespace

void XDrawLineArrow::Draw(CDC* dc) {
    XDrawLine::Draw(dc);
    if (!dc) return;
    const double vx = static_cast<double>(start.x) - end.x, vy = static_cast<double>(start.y) - end.y;
    // Without a direction the length below would be zero and the division by it meaningless.
    if (vx == 0 && vy == 0) return;
    CPen line(pen.style, pen.width, pen.color);
    XPenSelector keep(dc, &line);
    for (const double angle : {kHeadAngle, -kHeadAngle}) {
        // For a start at (0, 50) and an end at (100, 50) the strokes run from the end to (92, 42)
        // and (92, 57), fractions cut off.
        const double ux = std::cos(angle) * vx - std::sin(angle) * vy;
        const double uy = std::sin(angle) * vx + std::cos(angle) * vy;
        const double length = std::sqrt(ux * ux + uy * uy);
        dc->MoveTo(end);
        dc->LineTo(static_cast<int>(end.x + kHeadLength * ux / length),
                   static_cast<int>(end.y + kHeadLength * uy / length));
    }
}
