/*
 * Screens doubles for missing or out-of-range values before any cast, since such a cast would be
 * undefined.
 */
#include "app/charts/formula_values.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

bool XFormulaMissing(double v) { return !std::isfinite(v) || std::fabs(v) == DBL_MAX; }

bool XFormulaToInt(double v, int* out) {
    if (XFormulaMissing(v)) return false;
    const double t = std::trunc(v);
    // Compared after truncation: 2147483647.9 still passes as INT_MAX, 2147483648.0 fails.
    if (t < INT_MIN || t > INT_MAX) return false;
    *out = static_cast<int>(t);
    return true;
}

int XFormulaIntOr(double v, int fallback) {
    int out = fallback;
    return XFormulaToInt(v, &out) ? out : fallback;
}

COLORREF XFormulaColorOr(double v, COLORREF fallback) {
    // 2^63: the first double beyond the 64-bit range.
    constexpr double kLimit = 9223372036854775808.0;
    if (XFormulaMissing(v) || std::trunc(v) >= kLimit || std::trunc(v) < -kLimit) return fallback;
    // Signed first, because a negative double has no defined unsigned conversion: -1.0 gives
    // 0xFFFFFFFF.
    return static_cast<COLORREF>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}
