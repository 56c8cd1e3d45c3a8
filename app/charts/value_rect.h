// The value space a chart object's pixel rectangle shows: the value at each edge, and the
// mapping between values and pixels, linear or semi-logarithmic.
#pragma once

#include "platform/win/geometry.h"

struct XValueRect {
    double left = 0;    // value at the left edge (objects that place points by value)
    double top = 0;     // value at the top edge, normally the larger
    double right = 0;
    double bottom = 0;  // value at the bottom edge
    bool semiLog = false;

    XValueRect() = default;
    XValueRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}

    double Height() const { return bottom - top; }
    bool IsFlat() const { return bottom - top == 0; }
    void Clear() { *this = XValueRect(); }

    // The value as the semi-log scale places it: log10, with everything at or below 1 (below
    // 0.001 when the range starts between 0 and 1) at the height of 1.
    double LogValue(double v) const;

    // Horizontal: value to pixel and back (scatters).
    int XToPixel(const RECT& rect, double x, bool clamp) const;
    // -1.0 for a pixel outside the rectangle (clamped or not) or a degenerate range.
    double PixelToX(const RECT& rect, int px, bool clamp) const;
    // Vertical: the top value maps to rect.top and the bottom value to rect.bottom.
    double YToPixel(const RECT& rect, double v, bool clamp) const;
    int YToPixelInt(const RECT& rect, double v, bool clamp) const;
    // 0.0 in a rectangle with no height; the top value when the range is flat.
    double PixelToY(const RECT& rect, int py, bool clamp) const;
};
