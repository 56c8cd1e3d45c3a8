/*
 * Converts between values and pixels for a rectangle, linearly in x and either linearly or by
 * logarithm in y. The vertical pair shares one logarithm helper, so both directions scale small
 * ranges alike. Flat ranges and empty rectangles are answered before any division by them.
 */
#include "app/charts/value_rect.h"

#include "app/charts/chart_pixels.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this the semi-log scale first multiplies values by 1000.
bool SmallRange(double bottom) { return bottom > 0 && bottom < 1; }

// std::clamp without its precondition: a rectangle turned inside out still gives a value.
template <class T>
T Limit(T v, T low, T high) {
    // The low bound is applied last and wins when the bounds are crossed: limiting 5 to 10..0
    // gives 10.
    return std::max(low, std::min(v, high));
}

}  // namespace

double XValueRect::LogValue(double v) const {
    if (!semiLog) return v;
    // With a bottom of 0.2, the value 0.5 becomes 500 and lands at about 2.7 instead of collapsing
    // to 0.
    if (SmallRange(bottom)) v *= 1000;
    return v > 1 ? std::log10(v) : 0;
}

int XValueRect::XToPixel(const RECT& rect, double x, bool clamp) const {
    if (right - left <= 0) return rect.left;
    const int px = rect.left + XPixel((rect.right - rect.left) / (right - left) * (x - left));
    return clamp ? Limit<int>(px, rect.left, rect.right) : px;
}

double XValueRect::PixelToX(const RECT& rect, int px, bool clamp) const {
    if (right - left <= 0 || rect.right == rect.left || px < rect.left || px > rect.right) return -1.0;
    const double x = left + (px - rect.left) * (right - left) / (rect.right - rect.left);
    return clamp ? Limit(x, left, right) : x;
}

double XValueRect::YToPixel(const RECT& rect, double v, bool clamp) const {
    if (bottom - top == 0) return rect.top;
    if (semiLog) {
        const double lt = LogValue(top), lb = LogValue(bottom);
        // Different values can share a logarithm: a top of 1 and a bottom of 0 both give 0, which
        // would divide by zero below.
        if (lt == lb) return rect.top;
        return std::trunc((lt - LogValue(v)) * (rect.bottom - rect.top) / (lt - lb) + rect.top);
    }
    // For pixels 0 to 100 showing 20 down to 10, the value 15 gives 100 - (-10 * -5) = 50.
    const double y = rect.bottom - (rect.bottom - rect.top) / (bottom - top) * (bottom - v);
    return clamp ? Limit<double>(y, rect.top, rect.bottom) : y;
}

int XValueRect::YToPixelInt(const RECT& rect, double v, bool clamp) const { return XPixel(YToPixel(rect, v, clamp)); }

double XValueRect::PixelToY(const RECT& rect, int py, bool clamp) const {
    if (rect.top == rect.bottom) return 0.0;
    // A flat range has no scale to divide by: every pixel shows its one value.
    if (bottom - top == 0) return top;
    if (semiLog) {
        const double lt = LogValue(top), lb = LogValue(bottom);
        const double p = lt - (lt - lb) / (rect.bottom - rect.top) * (py - rect.top);
        const double v = std::pow(10.0, p);
        // Undoes the factor of 1000 that LogValue applied to a small range.
        return SmallRange(bottom) ? v / 1000 : v;
    }
    // Pixels per unit of value, negative when the top value is the larger. In the example of
    // YToPixel e is -10, and pixel 50 gives -150 / -10 = 15.
    const double e = (rect.bottom - rect.top) / (bottom - top);
    const double v = (py - rect.bottom + bottom * e) / e;
    if (!clamp) return v;
    if (v < bottom) return bottom;
    if (v > top) return top;
    return v;
}
