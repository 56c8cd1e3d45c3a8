/*
 * Reduces float prices to whole counts of the last shown decimal and compares those counts, so
 * that two prices which round to the same count get the flat colour. The zero test and the float
 * comparisons go through XPriceToInt; the double variant compares the raw values, and a NaN there
 * gives the flat colour.
 */
#include "app/charts/chart_price.h"

#include "app/charts/chart_color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kRiseColor = 12;
constexpr int kFallColor = 13;
constexpr int kFlatColor = 14;

}  // namespace

int XPriceToInt(float price, unsigned char digits) {
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const unsigned d = digits > 8 ? 8 : digits;
    // The final cast cuts toward zero, so the half takes the sign of the price: -2.5 at 0 digits
    // becomes -3.0, then -3.
    const double half = price >= 0 ? 0.5 : -0.5;
    const float sum = static_cast<float>(static_cast<double>(price) * kScale[d] + half);
    // The range check also refuses NaN, whose comparisons are all false.
    if (!(sum >= static_cast<float>(INT32_MIN) && sum < 2147483648.0f)) return 0;
    return static_cast<int>(sum);
}

bool XPriceIsZero(float price, int digits) {
    return XPriceToInt(price, static_cast<unsigned char>(std::clamp(digits, 0, 255))) == 0;
}

int XComparePrice(float a, float b, unsigned char digits) {
    const int x = XPriceToInt(a, digits);
    const int y = XPriceToInt(b, digits);
    return x > y ? 1 : (x < y ? -1 : 0);
}

COLORREF XGetCompareColor(const float* a, const float* b, unsigned char digits) {
    const int order = XComparePrice(*a, *b, digits);
    return XGetColor(order > 0 ? kRiseColor : (order < 0 ? kFallColor : kFlatColor));
}

COLORREF XGetCompareColorD(const double* a, const double* b) {
    return XGetColor(*a > *b ? kRiseColor : (*a < *b ? kFallColor : kFlatColor));
}
