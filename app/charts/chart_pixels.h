// Doubles turned into pixel coordinates. Values far outside any screen (a price of DBL_MAX, a
// value range of almost nothing) are clamped to +-2^27 first: converting a double beyond the int
// range is undefined, and 2^27 is still far beyond any window while leaving room for the sums
// that follow.
#pragma once

#include <cmath>

constexpr double kPixelLimit = 134217728.0;  // 2^27

// Truncated toward zero, within +-2^27; NaN gives 0.
inline int XPixel(double v) {
    if (std::isnan(v)) return 0;
    if (v > kPixelLimit) return static_cast<int>(kPixelLimit);
    if (v < -kPixelLimit) return -static_cast<int>(kPixelLimit);
    return static_cast<int>(v);
}
