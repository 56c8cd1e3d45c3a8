#pragma once
// + − / of any two values in four vector lanes, each bar checked on its own: where the plain
// double result is sure to be the extended-precision one (rounded to 64 bits, then to a double),
// the lane keeps it, and only the rare bar that may differ takes the x87 unit. A stretch check
// (formula/builtins/exact_plain_arithmetic.h) sends a whole stretch there for one such bar; a
// quotient by prices, or a difference of a value near 0 and one that is not, would send most.
//
// Two roundings of an exact result x differ from one only where the first lands on a midpoint m
// between two doubles from an x that is not m itself (an x on m is on the 64-bit grid, and both
// ways round it to the even neighbour): from within half a 64-bit step of m, which is 2^-12 of
// the double step around m. Each check tells from the plain result how far x lies from it.

#include <cfloat>
#include <cstdint>

#include "formula/builtins/exact_plain_arithmetic.h"
#include "formula/calc/calc_values.h"

#if defined(QEN_PLAIN_IN_WIDE_LANES)
#define QEN_EXACT_CHECKED_LANES 1
#define QEN_FUSED_LANES __attribute__((target("avx2,fma")))

namespace taf {

inline bool ExactCheckedLanesAvailable() {
  static const bool fused = WideLanesAvailable() && __builtin_cpu_supports("fma");
  return fused;
}

// Whether magnitudes lie between 2^-960 and 2^960 (false for NaN). A function, not a lambda, as
// it must take the target of the function around it.
QEN_FUSED_LANES inline __m256d MagnitudesInCheckedRange(__m256d size) {
  return _mm256_and_pd(_mm256_cmp_pd(size, _mm256_set1_pd(0x1p-960), _CMP_GE_OQ),
                       _mm256_cmp_pd(size, _mm256_set1_pd(0x1p960), _CMP_LE_OQ));
}

QEN_FUSED_LANES inline __m256d MagnitudeOf(__m256d v) {
  return _mm256_and_pd(v, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll)));
}

// Quotients. Where the plain quotient q lies nearer a/b than q's step times (1/2 - 2^-12), both
// ways give q. The remainder r = a - q·b, taken exactly in one fused multiply-add, gives
// |a/b - q| = |r| / |b|; the bound is taken at 1/2 - 2^-10, so that the rounding of the bound
// itself cannot let a bar through. Where q is a power of two the doubles below it lie twice as
// close, but no quotient comes out of that side: a/b below 2^k by less than half of q's step
// would put a nearer 2^k·b, a double, than 2^-53 of it, and no other double lies that near one.
// The remainder is exact, and q a normal double as the x87 result is, where a, b and q lie
// between 2^-960 and 2^960 (a quotient of 0 by such a b is 0 either way); every other bar, and
// those near a midpoint (about one in a thousand), takes the x87 unit alone. The target allows
// fused multiply-adds: nothing here adds to a product but the remainder.
struct CheckedQuotient {
  static constexpr bool kRefusesZero = true;
  static double Extended(double a, double b) { return static_cast<double>(static_cast<long double>(a) / b); }
  QEN_FUSED_LANES static __m256d Of(__m256d a, __m256d b) { return _mm256_div_pd(a, b); }
  QEN_FUSED_LANES static __m256d Sure(__m256d a, __m256d b, __m256d q) {
    const __m256d exponent = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7ff0000000000000ll));
    const __m256d steps = _mm256_set1_pd((0.5 - 0x1p-10) * 0x1p-52);  // of q's step, from q's power of two
    const __m256d size_b = MagnitudeOf(b);
    const __m256d r = MagnitudeOf(_mm256_fnmadd_pd(q, b, a));
    const __m256d bound = _mm256_mul_pd(_mm256_mul_pd(size_b, _mm256_and_pd(q, exponent)), steps);
    const __m256d near =
        _mm256_and_pd(_mm256_and_pd(MagnitudesInCheckedRange(MagnitudeOf(a)), MagnitudesInCheckedRange(MagnitudeOf(q))),
                      _mm256_cmp_pd(r, bound, _CMP_LT_OQ));
    return _mm256_and_pd(MagnitudesInCheckedRange(size_b),
                         _mm256_or_pd(near, _mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_EQ_OQ)));
  }
};

// Sums (kDifference: differences). The plain result s and its error e, x = s + e exactly, come
// from the six additions of the error-free sum (no product, so nothing to fuse), exact wherever
// s does not overflow. An e of 0 is a plain result that is exact: both ways give it. Else, with
// 2^E ≤ |s| < 2^(E+1) between 2^-960 and 2^960, k = |e|·2^(63-E) (exact: a power of two) counts
// the distance in 64-bit steps of s's binade, at most 1024, half a double step: a midpoint lies
// at k = 1024, and only a k within one step under it can land there. Below a power of two, where
// the doubles lie twice as close, the midpoint at k = 512 needs no look: the first rounding may
// land on it, but the tie then goes to the even side, the power of two, which s is. Bars with a
// k under 1024 by less than 1, about one in a thousand where the two values lie far apart in
// size (next to none where they lie near: their exact sum then has few bits), any other range
// of s, and infinities and NaN (whose e is NaN), take the x87 unit alone.
template <bool kDifference>
struct CheckedSum {
  static constexpr bool kRefusesZero = false;
  static double Extended(double a, double b) {
    return static_cast<double>(kDifference ? static_cast<long double>(a) - b : static_cast<long double>(a) + b);
  }
  QEN_FUSED_LANES static __m256d Of(__m256d a, __m256d b) {
    return kDifference ? _mm256_sub_pd(a, b) : _mm256_add_pd(a, b);
  }
  // Values whose exponents lie at most 8 apart give an exact sum of at most 62 bits (PlainSum):
  // told from the bits in a few integer operations, which spare most bars the error-free sum.
  QEN_FUSED_LANES static __m256d Sure(__m256d a, __m256d b, __m256d s) {
    const __m256i magnitude = _mm256_set1_epi64x(static_cast<long long>(PlainSum::kMagnitude));
    const __m256i d = _mm256_sub_epi64(_mm256_and_si256(_mm256_castpd_si256(a), magnitude),
                                       _mm256_and_si256(_mm256_castpd_si256(b), magnitude));
    const __m256i beyond =
        _mm256_and_si256(_mm256_add_epi64(d, _mm256_set1_epi64x(static_cast<long long>(8 * PlainSum::kStep))),
                         _mm256_set1_epi64x(static_cast<long long>(PlainSum::kBeyondNear)));
    if (_mm256_testz_si256(beyond, beyond)) return _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    const __m256d near = _mm256_castsi256_pd(_mm256_cmpeq_epi64(beyond, _mm256_setzero_si256()));
    return _mm256_or_pd(near, SureApart(a, b, s));
  }

  QEN_FUSED_LANES static __m256d SureApart(__m256d a, __m256d b, __m256d s) {
    // The second addend: a − b is a + (−b), bit for bit wherever e is not NaN.
    const __m256d c = kDifference ? _mm256_xor_pd(b, _mm256_set1_pd(-0.0)) : b;
    const __m256d a_part = _mm256_sub_pd(s, c);
    const __m256d c_part = _mm256_sub_pd(s, a_part);
    const __m256d e = _mm256_add_pd(_mm256_sub_pd(a, a_part), _mm256_sub_pd(c, c_part));
    // 2^(63-E) from the bits of s: exponent fields add as the powers multiply.
    const __m256i exponent_bits = _mm256_and_si256(_mm256_castpd_si256(s), _mm256_set1_epi64x(0x7ff0000000000000ll));
    const __m256i scale_bits = _mm256_sub_epi64(_mm256_set1_epi64x((2046ll + 63) << 52), exponent_bits);
    const __m256d k = _mm256_mul_pd(MagnitudeOf(e), _mm256_castsi256_pd(scale_bits));
    const __m256d below_step = _mm256_and_pd(_mm256_cmp_pd(k, _mm256_set1_pd(1023), _CMP_GE_OQ),
                                             _mm256_cmp_pd(k, _mm256_set1_pd(1024), _CMP_LT_OQ));
    const __m256d apart = _mm256_andnot_pd(below_step, MagnitudesInCheckedRange(MagnitudeOf(s)));
    return _mm256_or_pd(_mm256_cmp_pd(e, _mm256_setzero_pd(), _CMP_EQ_OQ), apart);
  }
};

// Check's results of a and b on every bar, with the invalid value where an argument is invalid
// (when kTestValues) or the divisor is 0 (where Check refuses it), as PlainStretch puts it in.
// With kWatchHeld, `held` tells whether every result written is below DBL_MAX and not DBL_MIN
// (false for NaN), the question a chain asks of a block. `out` may be an argument: each bar
// reads its own arguments before it is written.
template <class Check, bool kTestValues, bool kWatchHeld>
QEN_FUSED_LANES void ExactCheckedInWideLanes(unsigned count, double* out, const double* a, const double* b,
                                             bool& held) {
  const auto refused_one = [](double x, double y) {
    return (Check::kRefusesZero && y == 0) || (kTestValues && (IsInvalidInLanes(x) || IsInvalidInLanes(y)));
  };
  const __m256d max = _mm256_set1_pd(DBL_MAX), min = _mm256_set1_pd(DBL_MIN), zero = _mm256_setzero_pd();
  __m256d lanes_held = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
  unsigned i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m256d va = _mm256_loadu_pd(a + i), vb = _mm256_loadu_pd(b + i);
    const __m256d result = Check::Of(va, vb);
    const __m256d sure = Check::Sure(va, vb, result);
    __m256d refused = Check::kRefusesZero ? _mm256_cmp_pd(vb, zero, _CMP_EQ_OQ) : zero;
    if constexpr (kTestValues) {
      const __m256d bad_a = _mm256_or_pd(_mm256_cmp_pd(va, max, _CMP_EQ_OQ), _mm256_cmp_pd(va, min, _CMP_EQ_OQ));
      const __m256d bad_b = _mm256_or_pd(_mm256_cmp_pd(vb, max, _CMP_EQ_OQ), _mm256_cmp_pd(vb, min, _CMP_EQ_OQ));
      refused = _mm256_or_pd(_mm256_or_pd(refused, _mm256_cmp_pd(va, vb, _CMP_UNORD_Q)), _mm256_or_pd(bad_a, bad_b));
    }
    __m256d written = _mm256_blendv_pd(result, max, refused);
    if (const int unsure = _mm256_movemask_pd(_mm256_or_pd(sure, refused)) ^ 15) {
      double lanes[4];
      _mm256_storeu_pd(lanes, written);
      for (int k = 0; k < 4; ++k)
        if (unsure & (1 << k)) lanes[k] = Check::Extended(a[i + k], b[i + k]);
      written = _mm256_loadu_pd(lanes);
    }
    _mm256_storeu_pd(out + i, written);
    if constexpr (kWatchHeld)
      lanes_held = _mm256_and_pd(lanes_held, _mm256_and_pd(_mm256_cmp_pd(written, max, _CMP_LT_OQ),
                                                           _mm256_cmp_pd(written, min, _CMP_NEQ_UQ)));
  }
  held = !kWatchHeld || _mm256_movemask_pd(lanes_held) == 15;
  for (; i < count; ++i) {
    out[i] = refused_one(a[i], b[i]) ? kInvalid : Check::Extended(a[i], b[i]);
    if constexpr (kWatchHeld) held &= out[i] < DBL_MAX && out[i] != DBL_MIN;
  }
}

}  // namespace taf
#endif
