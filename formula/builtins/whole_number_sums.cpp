#include "formula/builtins/whole_number_sums.h"

#include <cfloat>
#include <cmath>

#include "formula/builtins/exact_plain_arithmetic.h"

namespace taf {

namespace {

#if defined(QEN_PLAIN_IN_WIDE_LANES)

QEN_WIDE_LANES __m256d ZeroIfInvalidInFourLanes(__m256d v) { return _mm256_andnot_pd(InvalidInFourLanes(v), v); }

// Clears the lanes of `whole` whose value of v is not a whole number, and keeps the largest
// magnitude in `top`.
QEN_WIDE_LANES void LookAtSet(__m256d v, __m256d& whole, __m256d& top) {
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fff'ffff'ffff'ffffll));
  const __m256d truncated = _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  whole = _mm256_and_pd(whole, _mm256_cmp_pd(truncated, v, _CMP_EQ_OQ));
  top = _mm256_max_pd(top, _mm256_and_pd(v, magnitude));
}

QEN_WIDE_LANES __m256d AllLanes() { return _mm256_castsi256_pd(_mm256_set1_epi64x(-1)); }

QEN_WIDE_LANES double LargestOf(__m256d top) {
  double lanes[4];
  _mm256_storeu_pd(lanes, top);
  return std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
}

// Whether bars [from, to) (a whole number of lane sets) add and let go whole numbers only, and
// the largest magnitude among them. Stops at the first lane set that holds a fraction, which for
// prices is the first.
QEN_WIDE_LANES bool WholeNumbers(int64_t from, int64_t to, const RunningSumBars& bars, double& largest) {
  __m256d top = _mm256_setzero_pd();
  for (int64_t i = from; i < to; i += 4) {
    __m256d whole = AllLanes();
    LookAtSet(ZeroIfInvalidInFourLanes(_mm256_loadu_pd(bars.x + i)), whole, top);
    if (bars.leaving > 0) LookAtSet(ZeroIfInvalidInFourLanes(_mm256_loadu_pd(bars.x + (i - bars.leaving))), whole, top);
    if (_mm256_movemask_pd(whole) != 15) return false;
  }
  largest = LargestOf(top);
  return true;
}

// Every sum a stretch makes, in any order, is the sum before it and at most two values of each
// bar: a whole number no larger than |sum| + 2 × bars × largest. Both parts within 2^52 keep it
// within 2^53, where every whole number is a double. The bound's product of whole numbers is
// exact below 2^53 and rounds to 2^52 or more above it, so the test lets no stretch through that
// it should hold back.
bool StretchIsExact(double sum, int64_t bars, double largest) {
  constexpr double kHalfExact = 0x1p52;
  return std::trunc(sum) == sum && std::fabs(sum) < kHalfExact && largest * static_cast<double>(2 * bars) < kHalfExact;
}

// The sums of a set's four changes in place (lane k holds the sum of changes 0 to k): the first
// step within each half of the vector, the second across them.
QEN_WIDE_LANES __m256d SumsWithinSet(__m256d change) {
  change = _mm256_add_pd(change, _mm256_unpacklo_pd(_mm256_setzero_pd(), change));
  return _mm256_add_pd(change, _mm256_permute_pd(_mm256_permute2f128_pd(change, change, 0x08), 0xf));
}

// Bars [from, to) in lane sets: each set's changes summed in place, then the sum before the set
// added to all four. The sum after the set is the sum before it and the set's total: one addition
// from set to set. With kLook it finds as it goes what WholeNumbers finds, and stops at the first
// set that holds a fraction (false), before it writes that set; `sum` then stays as it was, and
// the sets it wrote are for the caller to write again.
//
// kTested: values that are none count as 0, and a bar of an average whose own value is none has
// none. Untested, the lanes take every value as it is, and the look fails a stretch that holds a
// value that is none: DBL_MIN and NaN are no whole numbers, and DBL_MAX (or an infinity) fails the
// bound. Such a stretch then runs again tested. The tests are over a quarter of the lanes' work,
// and most stretches hold no such value.
template <bool kLook, bool kTested>
QEN_WIDE_LANES bool SumInLanes(int64_t from, int64_t to, const RunningSumBars& bars, double& sum, double& largest) {
  static_assert(kLook || kTested, "values taken untested need the look that fails those that are none");
  const double* x = bars.x;
  double* out = bars.out;
  const int64_t leaving = bars.leaving;
  const __m256d length = _mm256_set1_pd(static_cast<double>(leaving));
  const __m256d max = _mm256_set1_pd(DBL_MAX);
  __m256d before = _mm256_set1_pd(sum), top = _mm256_setzero_pd();
  for (int64_t i = from; i < to; i += 4) {
    const __m256d v = _mm256_loadu_pd(x + i);
    const __m256d invalid = kTested ? InvalidInFourLanes(v) : _mm256_setzero_pd();
    __m256d whole = AllLanes();
    __m256d change = kTested ? _mm256_andnot_pd(invalid, v) : v;
    if (kLook) LookAtSet(change, whole, top);
    if (leaving > 0) {
      const __m256d leaving_value = _mm256_loadu_pd(x + (i - leaving));
      const __m256d gone = kTested ? ZeroIfInvalidInFourLanes(leaving_value) : leaving_value;
      if (kLook) LookAtSet(gone, whole, top);
      change = _mm256_sub_pd(change, gone);
    }
    if (kLook && _mm256_movemask_pd(whole) != 15) return false;
    change = SumsWithinSet(change);
    const __m256d sums = _mm256_add_pd(before, change);
    before = _mm256_add_pd(before, _mm256_permute4x64_pd(change, 0xff));
    if (bars.means) {
      const __m256d means = _mm256_div_pd(sums, length);
      _mm256_storeu_pd(out + i, kTested ? _mm256_blendv_pd(means, max, invalid) : means);
    } else {
      _mm256_storeu_pd(out + i, sums);
    }
  }
  if constexpr (kLook) {
    largest = LargestOf(top);
    if (!StretchIsExact(sum, to - from, largest)) return false;
  }
  sum = _mm256_cvtsd_f64(before);
  return true;
}

#endif

}  // namespace

int64_t RunWholeNumberSums(int64_t from, int64_t to, const RunningSumBars& bars, double& sum) {
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  // A sum written over its own argument reads, as a value leaving the window, one it wrote
  // itself: the lanes, which read a set's values before they write its sums, would read the
  // argument's.
  if (!WideLanesAvailable() || (bars.leaving > 0 && bars.out == bars.x)) return from;
  while (to - from >= 4) {
    const int64_t end = from + std::min(kWholeNumberStretch, (to - from) / 4 * 4);
    double largest = 0;
    if (bars.out == bars.x) {
      // Written over its argument, a stretch found not exact would have lost what it read.
      if (!WholeNumbers(from, end, bars, largest) || !StretchIsExact(sum, end - from, largest)) return from;
      SumInLanes<false, true>(from, end, bars, sum, largest);
    } else if (!SumInLanes<true, false>(from, end, bars, sum, largest) &&
               !SumInLanes<true, true>(from, end, bars, sum, largest)) {
      return from;
    }
    from = end;
  }
#endif
  return from;
}

}  // namespace taf
