/*
 * Finds a value's decimal scale by stepping one power of ten at a time.
 */
#include "base/common/xmath.h"

#include <cmath>

bool XMath::is_valid_d(double x) { return std::isfinite(x); }

double XMath::divnum(double x) {
    // Dividing infinity would never end the first loop.
    if (!is_valid_d(x)) return 1;
    double result = 1;
    double a = std::fabs(x);
    // 250 goes to 25, then 2.5, giving 100; exactly 10 stays and gives 1.
    while (a > 10) {
        a /= 10;
        result *= 10;
    }
    while (a != 0 && a < 1) {
        a *= 10;
        result /= 10;
    }
    return result;
}
