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
// the caller computes the stretch again on the x87 unit, one value at a time. Where the processor
// has four lanes with fused multiply-adds, + − / check each bar on its own instead
// (formula/builtins/exact_checked_lanes.h).

#include <cfloat>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Four lanes where the processor has them, chosen when the program runs. The target is AVX2
// alone, without FMA: a product and a sum are then never fused into one rounding.
#define QEN_PLAIN_IN_WIDE_LANES 1
#define QEN_WIDE_LANES __attribute__((target("avx2")))
#endif

#include "formula/calc/calc_values.h"

namespace taf {

// The lanes a plain pass runs in: the widest the processor has, or two (SSE2) on any x86-64.
enum class Lanes : bool { kWidest, kTwo };

inline bool WideLanesAvailable() {
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
#else
  return false;
#endif
}

#if defined(QEN_PLAIN_IN_WIDE_LANES)
// All bits set in the lanes whose value is none (DBL_MAX, DBL_MIN, NaN).
QEN_WIDE_LANES inline __m256d InvalidInFourLanes(__m256d v) {
  return _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(v, _mm256_set1_pd(DBL_MAX), _CMP_EQ_OQ),
                                   _mm256_cmp_pd(v, _mm256_set1_pd(DBL_MIN), _CMP_EQ_OQ)),
                      _mm256_cmp_pd(v, v, _CMP_UNORD_Q));
}
#endif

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
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  QEN_WIDE_LANES static __m256d Of(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
  QEN_WIDE_LANES static void Mark(__m256i& seen, __m256i&, __m256d a, __m256d b) {
    const __m256i magnitude = _mm256_set1_epi64x(static_cast<long long>(kMagnitude));
    const __m256i d = _mm256_sub_epi64(_mm256_and_si256(_mm256_castpd_si256(a), magnitude),
                                       _mm256_and_si256(_mm256_castpd_si256(b), magnitude));
    seen = _mm256_or_si256(
        seen, _mm256_and_si256(_mm256_add_epi64(d, _mm256_set1_epi64x(static_cast<long long>(8 * kStep))),
                               _mm256_set1_epi64x(static_cast<long long>(kBeyondNear))));
  }
#endif
};

struct PlainDifference : PlainSum {
  static double Of(double a, double b) { return a - b; }
#if defined(__SSE2__)
  static __m128d Of(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
#endif
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  QEN_WIDE_LANES static __m256d Of(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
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
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  QEN_WIDE_LANES static __m256d Of(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
  QEN_WIDE_LANES static void Mark(__m256i& seen_a, __m256i& seen_b, __m256d a, __m256d b) {
    const __m256i mask = _mm256_set1_epi64x(static_cast<long long>(kBeyondShortFraction));
    seen_a = _mm256_or_si256(seen_a, _mm256_and_si256(_mm256_castpd_si256(a), mask));
    seen_b = _mm256_or_si256(seen_b, _mm256_and_si256(_mm256_castpd_si256(b), mask));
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
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  QEN_WIDE_LANES static __m256d Of(__m256d a, __m256d b) { return _mm256_div_pd(a, b); }
  QEN_WIDE_LANES static void Mark(__m256i&, __m256i& seen_b, __m256d, __m256d b) {
    seen_b = _mm256_or_si256(seen_b, _mm256_and_si256(_mm256_castpd_si256(b), _mm256_set1_epi64x((1ll << 52) - 1)));
  }
#endif
};

// Every 32 bars a pass asks whether the stretch still may stand: values that cross 0 or move
// apart in the middle of a stretch then cost a part of the pass, not all of it.
inline constexpr unsigned kAskEvery = 32;

#if defined(QEN_PLAIN_IN_WIDE_LANES)
// A function, not a lambda: a lambda does not take the target of the function around it.
QEN_WIDE_LANES inline uint64_t OrOfWideLanes(__m256i v) {
  uint64_t words[4];
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(words), v);
  return words[0] | words[1] | words[2] | words[3];
}

// PlainStretch's lanes four at a time, from bar `i` on while four bars are left; false as soon
// as the stretch cannot stand. The same operations on the same values as the two lanes below.
template <class Form, bool kTestValues, bool kRefuseZero, bool kWatchHeld>
QEN_WIDE_LANES bool PlainInWideLanes(unsigned count, unsigned& i, double* out, const double* a, const double* b,
                                     uint64_t& seen_a, uint64_t& seen_b, bool& held) {
  const __m256d max = _mm256_set1_pd(DBL_MAX), min = _mm256_set1_pd(DBL_MIN), zero = _mm256_setzero_pd();
  __m256i lanes_a = _mm256_setzero_si256(), lanes_b = _mm256_setzero_si256();
  __m256d lanes_held = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
  for (unsigned ask = kAskEvery; i + 4 <= count; i += 4) {
    const __m256d va = _mm256_loadu_pd(a + i), vb = _mm256_loadu_pd(b + i);
    Form::Mark(lanes_a, lanes_b, va, vb);
    const __m256d result = Form::Of(va, vb);
    __m256d written = result;
    if constexpr (kTestValues || kRefuseZero) {
      __m256d refused = kRefuseZero ? _mm256_cmp_pd(vb, zero, _CMP_EQ_OQ) : _mm256_setzero_pd();
      if constexpr (kTestValues) {
        const __m256d bad_a = _mm256_or_pd(_mm256_cmp_pd(va, max, _CMP_EQ_OQ), _mm256_cmp_pd(va, min, _CMP_EQ_OQ));
        const __m256d bad_b = _mm256_or_pd(_mm256_cmp_pd(vb, max, _CMP_EQ_OQ), _mm256_cmp_pd(vb, min, _CMP_EQ_OQ));
        refused = _mm256_or_pd(_mm256_or_pd(refused, _mm256_cmp_pd(va, vb, _CMP_UNORD_Q)), _mm256_or_pd(bad_a, bad_b));
      }
      written = _mm256_blendv_pd(result, max, refused);
    }
    _mm256_storeu_pd(out + i, written);
    if constexpr (kWatchHeld)
      lanes_held = _mm256_and_pd(lanes_held, _mm256_and_pd(_mm256_cmp_pd(written, max, _CMP_LT_OQ),
                                                           _mm256_cmp_pd(written, min, _CMP_NEQ_UQ)));
    if (i + 4 == ask) {
      seen_a |= OrOfWideLanes(lanes_a), seen_b |= OrOfWideLanes(lanes_b);
      if (!Form::Exact(seen_a, seen_b)) return false;
      ask += kAskEvery;
    }
  }
  seen_a |= OrOfWideLanes(lanes_a), seen_b |= OrOfWideLanes(lanes_b);
  if constexpr (kWatchHeld) held = _mm256_movemask_pd(lanes_held) == 15;
  return true;
}
#endif

// Form's results over a stretch, with the invalid value where an argument is invalid (when
// kTestValues) or the divisor is 0 (when kRefuseZero). True when they are the extended
// results on every bar; false otherwise, with `out` written all the same, so `out` must not be
// an argument. A stretch whose first bar already fails (a quotient by a series of prices, say)
// is left at once, so that the pass is not made for nothing. With kWatchHeld, `held` tells, of
// a stretch that stands, whether every result written is below DBL_MAX and not DBL_MIN (false
// for NaN): the question a chain asks of a block. It is asked of what was written, so the invalid values put
// in, an overflow to infinity, a DBL_MIN that comes out of the arithmetic and a NaN all answer
// no; an infinity holds a value, but a chain would not take it for one either.
template <class Form, bool kTestValues, bool kRefuseZero, bool kWatchHeld = false>
bool PlainStretch(unsigned count, double* out, const double* a, const double* b, bool& held,
                  Lanes lanes = Lanes::kWidest) {
  unsigned i = 0;
  uint64_t seen_a = 0, seen_b = 0;
  held = true;
  if (count == 0) return true;
  Form::Mark(seen_a, seen_b, a[0], b[0]);
  if (!Form::Exact(seen_a, seen_b)) return false;
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  if (lanes == Lanes::kWidest && WideLanesAvailable()) {
    if (!PlainInWideLanes<Form, kTestValues, kRefuseZero, kWatchHeld>(count, i, out, a, b, seen_a, seen_b, held))
      return false;
  }
#else
  (void)lanes;
#endif
#if defined(__SSE2__)
  const __m128d max = _mm_set1_pd(DBL_MAX), min = _mm_set1_pd(DBL_MIN), zero = _mm_setzero_pd();
  __m128i lanes_a = _mm_setzero_si128(), lanes_b = _mm_setzero_si128();
  __m128d lanes_held = _mm_castsi128_pd(_mm_set1_epi32(-1));
  const auto gather = [&] {
    uint64_t words[2];
    std::memcpy(words, &lanes_a, sizeof words);
    seen_a |= words[0] | words[1];
    std::memcpy(words, &lanes_b, sizeof words);
    seen_b |= words[0] | words[1];
  };
  for (unsigned ask = i + kAskEvery; i + 2 <= count; i += 2) {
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
      if constexpr (kWatchHeld)
        lanes_held = _mm_and_pd(lanes_held, _mm_and_pd(_mm_cmplt_pd(written, max), _mm_cmpneq_pd(written, min)));
    } else {
      _mm_storeu_pd(out + i, result);
      if constexpr (kWatchHeld)
        lanes_held = _mm_and_pd(lanes_held, _mm_and_pd(_mm_cmplt_pd(result, max), _mm_cmpneq_pd(result, min)));
    }
    if (i + 2 == ask) {
      gather();
      if (!Form::Exact(seen_a, seen_b)) return false;
      ask += kAskEvery;
    }
  }
  gather();
  if constexpr (kWatchHeld) held &= _mm_movemask_pd(lanes_held) == 3;
#endif
  for (; i < count; ++i) {
    Form::Mark(seen_a, seen_b, a[i], b[i]);
    const bool refused = (kRefuseZero && b[i] == 0) || (kTestValues && (IsInvalidInLanes(a[i]) || IsInvalidInLanes(b[i])));
    out[i] = refused ? kInvalid : Form::Of(a[i], b[i]);
    if constexpr (kWatchHeld) held &= out[i] < DBL_MAX && out[i] != DBL_MIN;
  }
  return Form::Exact(seen_a, seen_b);
}

}  // namespace taf
