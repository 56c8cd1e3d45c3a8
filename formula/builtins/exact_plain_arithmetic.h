#pragma once
// + − × / in plain doubles where they give the extended-precision results. The formula language
// rounds a result to the 64 bits of extended precision and then to a double: two roundings,
// which differ from the one rounding of plain double arithmetic only when the first one cuts
// bits. It cuts none
// - of a sum or difference of two values whose exponents lie at most 8 apart: the exact result
//   has at most 62 significant bits (subnormal values sit on the finest grid, which keeps the
//   bound);
// - of a product where one factor has at most 11 significant bits (2, 3, 100, a volume of whole
//   lots): the exact product has at most 64;
// - of a quotient by a power of two, 0 or an infinity: it is exact.
// Infinities, zeros and the results the invalid values give are the same either way, or are
// replaced by the invalid value. A stretch is computed in vector lanes in one pass that also
// watches those conditions and puts in the invalid values; where a condition fails on some bar,
// the caller computes the stretch again on the x87 unit, one value at a time.

#include <cfloat>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formula/calc/calc_values.h"

namespace taf {

inline uint64_t BitsOf(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Each form gives the operation on one value and the bits that tell, once OR-ed over a stretch,
// whether the plain results are the extended ones: `Mark` adds a bar's bits to the two words
// (one for each side), `Exact` reads them.
struct PlainSum {
  static double Of(double a, double b) { return a + b; }
  // Magnitudes whose bits differ by less than 8 exponent steps have exponents at most 8 apart:
  // the difference plus 8 steps then has nothing beyond the lowest 4 steps and the fraction.
  static constexpr uint64_t kStep = 1ull << 52, kBeyondNear = ~(16 * kStep - 1), kMagnitude = ~(1ull << 63);
  static void Mark(uint64_t& seen, uint64_t&, double a, double b) {
    seen |= ((BitsOf(a) & kMagnitude) - (BitsOf(b) & kMagnitude) + 8 * kStep) & kBeyondNear;
  }
  static bool Exact(uint64_t seen, uint64_t) { return seen == 0; }
#if defined(__SSE2__)
  static __m128d Of(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
  static void Mark(__m128i& seen, __m128i&, __m128d a, __m128d b) {
    const __m128i magnitude = _mm_set1_epi64x(static_cast<long long>(kMagnitude));
    const __m128i d = _mm_sub_epi64(_mm_and_si128(_mm_castpd_si128(a), magnitude),
                                    _mm_and_si128(_mm_castpd_si128(b), magnitude));
    seen = _mm_or_si128(seen, _mm_and_si128(_mm_add_epi64(d, _mm_set1_epi64x(static_cast<long long>(8 * kStep))),
                                            _mm_set1_epi64x(static_cast<long long>(kBeyondNear))));
  }
#endif
};

struct PlainDifference : PlainSum {
  static double Of(double a, double b) { return a - b; }
#if defined(__SSE2__)
  static __m128d Of(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
#endif
};

// The fraction bits below the first 10 after the leading one, of each side: a side without any
// is short.
inline constexpr uint64_t kBeyondShortFraction = (1ull << 42) - 1;
struct PlainProduct {
  static double Of(double a, double b) { return a * b; }
  static void Mark(uint64_t& seen_a, uint64_t& seen_b, double a, double b) {
    seen_a |= BitsOf(a) & kBeyondShortFraction;
    seen_b |= BitsOf(b) & kBeyondShortFraction;
  }
  static bool Exact(uint64_t seen_a, uint64_t seen_b) { return seen_a == 0 || seen_b == 0; }
#if defined(__SSE2__)
  static __m128d Of(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
  static void Mark(__m128i& seen_a, __m128i& seen_b, __m128d a, __m128d b) {
    const __m128i mask = _mm_set1_epi64x(static_cast<long long>(kBeyondShortFraction));
    seen_a = _mm_or_si128(seen_a, _mm_and_si128(_mm_castpd_si128(a), mask));
    seen_b = _mm_or_si128(seen_b, _mm_and_si128(_mm_castpd_si128(b), mask));
  }
#endif
};

// Divisors without fraction bits: powers of two, 0 and infinities.
struct PlainQuotient {
  static double Of(double a, double b) { return a / b; }
  static void Mark(uint64_t&, uint64_t& seen_b, double, double b) { seen_b |= BitsOf(b) & ((1ull << 52) - 1); }
  static bool Exact(uint64_t, uint64_t seen_b) { return seen_b == 0; }
#if defined(__SSE2__)
  static __m128d Of(__m128d a, __m128d b) { return _mm_div_pd(a, b); }
  static void Mark(__m128i&, __m128i& seen_b, __m128d, __m128d b) {
    seen_b = _mm_or_si128(seen_b, _mm_and_si128(_mm_castpd_si128(b), _mm_set1_epi64x((1ll << 52) - 1)));
  }
#endif
};

// Form's results over a stretch, with the invalid value where an argument is invalid (when
// kTestValues) or the divisor is 0 (when kRefuseZero). True when they are the extended
// results on every bar; false otherwise, with `out` written all the same, so `out` must not be
// an argument. A stretch whose first bar already fails (a quotient by a series of prices, say)
// is left at once, so that the pass is not made for nothing. `held` tells, of a stretch that
// stands, whether every result written is below DBL_MAX and not DBL_MIN (false for NaN): the
// question a chain asks of a block. It is asked of what was written, so the invalid values put
// in, an overflow to infinity, a DBL_MIN that comes out of the arithmetic and a NaN all answer
// no; an infinity holds a value, but a chain would not take it for one either.
template <class Form, bool kTestValues, bool kRefuseZero>
bool PlainStretch(unsigned count, double* out, const double* a, const double* b, bool& held) {
  unsigned i = 0;
  uint64_t seen_a = 0, seen_b = 0;
  held = true;
  if (count == 0) return true;
  Form::Mark(seen_a, seen_b, a[0], b[0]);
  if (!Form::Exact(seen_a, seen_b)) return false;
#if defined(__SSE2__)
  const __m128d max = _mm_set1_pd(DBL_MAX), min = _mm_set1_pd(DBL_MIN), zero = _mm_setzero_pd();
  __m128i lanes_a = _mm_setzero_si128(), lanes_b = _mm_setzero_si128();
  __m128d lanes_held = _mm_castsi128_pd(_mm_set1_epi32(-1));
  const auto gather = [&] {
    uint64_t words[2];
    std::memcpy(words, &lanes_a, sizeof words);
    seen_a = words[0] | words[1];
    std::memcpy(words, &lanes_b, sizeof words);
    seen_b = words[0] | words[1];
  };
  // Every 32 bars it asks whether the stretch still may stand: values that cross 0 or move
  // apart in the middle of a stretch then cost a part of the pass, not all of it.
  constexpr unsigned kAskEvery = 32;
  for (unsigned ask = kAskEvery; i + 2 <= count; i += 2) {
    const __m128d va = _mm_loadu_pd(a + i), vb = _mm_loadu_pd(b + i);
    Form::Mark(lanes_a, lanes_b, va, vb);
    const __m128d result = Form::Of(va, vb);
    if constexpr (kTestValues || kRefuseZero) {
      __m128d refused = kRefuseZero ? _mm_cmpeq_pd(vb, zero) : _mm_setzero_pd();
      if constexpr (kTestValues) {
        // One unordered comparison finds a NaN on either side.
        const __m128d bad_a = _mm_or_pd(_mm_cmpeq_pd(va, max), _mm_cmpeq_pd(va, min));
        const __m128d bad_b = _mm_or_pd(_mm_cmpeq_pd(vb, max), _mm_cmpeq_pd(vb, min));
        refused = _mm_or_pd(_mm_or_pd(refused, _mm_cmpunord_pd(va, vb)), _mm_or_pd(bad_a, bad_b));
      }
      const __m128d written = _mm_or_pd(_mm_and_pd(refused, max), _mm_andnot_pd(refused, result));
      _mm_storeu_pd(out + i, written);
      lanes_held = _mm_and_pd(lanes_held, _mm_and_pd(_mm_cmplt_pd(written, max), _mm_cmpneq_pd(written, min)));
    } else {
      _mm_storeu_pd(out + i, result);
      lanes_held = _mm_and_pd(lanes_held, _mm_and_pd(_mm_cmplt_pd(result, max), _mm_cmpneq_pd(result, min)));
    }
    if (i + 2 == ask) {
      gather();
      if (!Form::Exact(seen_a, seen_b)) return false;
      ask += kAskEvery;
    }
  }
  gather();
  held = _mm_movemask_pd(lanes_held) == 3;
#endif
  for (; i < count; ++i) {
    Form::Mark(seen_a, seen_b, a[i], b[i]);
    const bool refused = (kRefuseZero && b[i] == 0) || (kTestValues && (IsInvalidInLanes(a[i]) || IsInvalidInLanes(b[i])));
    out[i] = refused ? kInvalid : Form::Of(a[i], b[i]);
    held &= out[i] < DBL_MAX && out[i] != DBL_MIN;
  }
  return Form::Exact(seen_a, seen_b);
}

}  // namespace taf
