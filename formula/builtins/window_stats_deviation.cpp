// Dispersion over a window (AVEDEV, STD, STDP, VAR, VARP), SLOPE, SUMBARS and QSQD.
#include <algorithm>
#include <cmath>
#include <limits>

#include "formula/builtins/exact_plain_arithmetic.h"
#include "formula/builtins/series_support.h"
#include "formula/builtins/window_moments.h"

using taf::IsInvalid;
using taf::kInvalid;
using taf_series::Span;
using taf_series::EqualRun;
using taf_series::WindowMoments;

namespace {

enum class Dispersion { kStd, kStdp, kVar, kVarp };

// k × the sum of squared distances from the mean over the window of the last `n` bars (fewer at
// the start). Only STD leaves invalid values out (as 0); they still count in the window's length.
void WindowDispersion(unsigned count, double* out, const double* x, double len, Dispersion kind) {
  const int64_t n = Span(len, count);
  if (n < 2) {
    std::fill_n(out, count, 0.0);
    return;
  }
  const bool skip_invalid = kind == Dispersion::kStd;
  auto value = [&](int64_t j) { return skip_invalid && IsInvalid(x[j]) ? 0.0 : x[j]; };
  WindowMoments moments(true);
  EqualRun equal;
  for (int64_t i = 0; i < count; ++i) {
    const double v = value(i);
    moments.Add(i, v);
    if (i >= n) moments.Remove(i - n, value(i - n));
    const int64_t k = std::min<int64_t>(i + 1, n);
    const int64_t start = i - k + 1;
    const double kd = static_cast<double>(k);
    double spread = 0;
    if (equal.Next(v) < k) {
      spread = moments.Spread(kd);
      if (!moments.Poisoned(start) && !(moments.SpreadDrift(kd) <= WindowMoments::kDrift * spread)) {
        moments.Refresh(start, k, value);
        spread = moments.Spread(kd);
      }
    }
    switch (kind) {
      case Dispersion::kStd:
        out[i] = k < 2 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(std::fabs(spread) / kd / (kd - 1));
        break;
      case Dispersion::kStdp:
        out[i] = std::sqrt(std::fabs(spread) / kd / kd);
        break;
      case Dispersion::kVar:
        out[i] = k < 2 ? std::numeric_limits<double>::quiet_NaN() : spread / kd / (kd - 1);
        break;
      case Dispersion::kVarp:
        out[i] = spread / kd / kd;
        break;
    }
  }
}

// The mean of |X - mean| over the window of bars `start` to `end`, the mean being the shift and
// the offset of the window's sums.
double AbsoluteDeviation(const double* x, int64_t start, int64_t end, const WindowMoments& moments) {
  const double k = static_cast<double>(end - start + 1);
  const double shift = moments.Shift();
  const double offset = moments.Offset(k);
  double deviation = 0;
  for (int64_t j = start; j <= end; ++j) deviation += std::fabs((x[j] - shift) - offset);
  return deviation / k;
}

// Each addition of a window's sum of distances waits for the one before it, so one window at a
// time leaves the adder idle most of the time. The windows of kSideBySide neighbouring bars are
// summed side by side instead: each sum still adds its own bars in the same order, so each gives
// the value it gives alone.
constexpr int kSideBySide = 8;

// The deviations of the full windows of n bars ending at bars `first_end` to first_end + 7, all
// about the same shift, each with its bar's offset.
void AbsoluteDeviationsSideBySidePlain(const double* x, int64_t first_end, int64_t n, double shift,
                                       const double (&offset)[kSideBySide], double (&deviation)[kSideBySide]) {
  double sum[kSideBySide] = {};
  const double* window = x + first_end - n + 1;
  for (int64_t j = 0; j < n; ++j)
    for (int l = 0; l < kSideBySide; ++l) sum[l] += std::fabs((window[j + l] - shift) - offset[l]);
  const double k = static_cast<double>(n);
  for (int l = 0; l < kSideBySide; ++l) deviation[l] = sum[l] / k;
}

#if defined(QEN_PLAIN_IN_WIDE_LANES)
// The same in two lane sets of four: each lane one window's sum, the operations those of the
// plain form (a distance's sign bit cleared is its magnitude).
QEN_WIDE_LANES void AbsoluteDeviationsSideBySideWide(const double* x, int64_t first_end, int64_t n, double shift,
                                                     const double (&offset)[kSideBySide],
                                                     double (&deviation)[kSideBySide]) {
  static_assert(kSideBySide == 8);
  const __m256d shifts = _mm256_set1_pd(shift);
  const __m256d offsets = _mm256_loadu_pd(offset), offsets_too = _mm256_loadu_pd(offset + 4);
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll));
  __m256d sum = _mm256_setzero_pd(), sum_too = _mm256_setzero_pd();
  const double* window = x + first_end - n + 1;
  for (int64_t j = 0; j < n; ++j) {
    const __m256d d = _mm256_sub_pd(_mm256_sub_pd(_mm256_loadu_pd(window + j), shifts), offsets);
    const __m256d e = _mm256_sub_pd(_mm256_sub_pd(_mm256_loadu_pd(window + j + 4), shifts), offsets_too);
    sum = _mm256_add_pd(sum, _mm256_and_pd(d, magnitude));
    sum_too = _mm256_add_pd(sum_too, _mm256_and_pd(e, magnitude));
  }
  const __m256d k = _mm256_set1_pd(static_cast<double>(n));
  _mm256_storeu_pd(deviation, _mm256_div_pd(sum, k));
  _mm256_storeu_pd(deviation + 4, _mm256_div_pd(sum_too, k));
}
#endif

void AbsoluteDeviationsSideBySide(const double* x, int64_t first_end, int64_t n, double shift,
                                  const double (&offset)[kSideBySide], double (&deviation)[kSideBySide]) {
#if defined(QEN_PLAIN_IN_WIDE_LANES)
  if (taf::WideLanesAvailable()) return AbsoluteDeviationsSideBySideWide(x, first_end, n, shift, offset, deviation);
#endif
  AbsoluteDeviationsSideBySidePlain(x, first_end, n, shift, offset, deviation);
}

}  // namespace

bool TAF_Calculator::CalcProc_Std(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  taf_series::ZeroOutputOverAnArgument(count, out, in, 2);
  WindowDispersion(count, out, in[0], in[1][0], Dispersion::kStd);
  return true;
}

bool TAF_Calculator::CalcProc_Stdp(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  taf_series::ZeroOutputOverAnArgument(count, out, in, 2);
  WindowDispersion(count, out, in[0], in[1][0], Dispersion::kStdp);
  return true;
}

bool TAF_Calculator::CalcProc_Var(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  taf_series::ZeroOutputOverAnArgument(count, out, in, 2);
  WindowDispersion(count, out, in[0], in[1][0], Dispersion::kVar);
  return true;
}

bool TAF_Calculator::CalcProc_Varp(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  taf_series::ZeroOutputOverAnArgument(count, out, in, 2);
  WindowDispersion(count, out, in[0], in[1][0], Dispersion::kVarp);
  return true;
}

bool TAF_Calculator::CalcProc_Avedev(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  taf_series::ZeroOutputOverAnArgument(count, out, in, 2);
  const double* x = in[0];
  const int64_t n = Span(in[1][0], count);
  if (n < 1) {
    std::fill_n(out, count, 0.0);
    return true;
  }
  auto value = [x](int64_t j) { return x[j]; };
  WindowMoments moments(false);
  EqualRun equal;
  // The window's sums and the run of equal values take each bar in turn, whichever way its
  // deviation is then summed.
  auto take = [&](int64_t i) {
    moments.Add(i, x[i]);
    if (i >= n) moments.Remove(i - n, x[i - n]);
    return equal.Next(x[i]);
  };
  // Whether the carried mean may have moved the result by more than the drift allowed (a mean
  // off by d moves it by d at most); a window that holds a value that is no number is left be.
  auto needs_fresh_sums = [](bool poisoned, double drift, double deviation) {
    return !poisoned && !(drift <= WindowMoments::kDrift * deviation);
  };
  auto one_bar = [&](int64_t i, int64_t run) {
    const int64_t k = std::min<int64_t>(i + 1, n);
    const int64_t start = i - k + 1;
    const double kd = static_cast<double>(k);
    if (run >= k) {
      out[i] = 0;
      return;
    }
    double deviation = AbsoluteDeviation(x, start, i, moments);
    if (needs_fresh_sums(moments.Poisoned(start), moments.MeanDrift(kd), deviation)) {
      moments.Refresh(start, k, value);
      deviation = AbsoluteDeviation(x, start, i, moments);
    }
    out[i] = deviation;
  };
  // The windows that reach the first bar, one at a time: their lengths differ.
  const int64_t bars = count;
  int64_t i = 0;
  for (; i < std::min<int64_t>(n - 1, bars); ++i) one_bar(i, take(i));
  const double kd = static_cast<double>(n);
  while (i + kSideBySide <= bars) {
    const WindowMoments moments_before = moments;
    const EqualRun equal_before = equal;
    int64_t run[kSideBySide];
    bool poisoned[kSideBySide];
    double offset[kSideBySide], drift[kSideBySide], deviation[kSideBySide];
    for (int l = 0; l < kSideBySide; ++l) {
      run[l] = take(i + l);
      poisoned[l] = moments.Poisoned(i + l - n + 1);
      offset[l] = moments.Offset(kd);
      drift[l] = moments.MeanDrift(kd);
    }
    AbsoluteDeviationsSideBySide(x, i, n, moments.Shift(), offset, deviation);
    int l = 0;
    for (; l < kSideBySide; ++l) {
      if (run[l] < n && needs_fresh_sums(poisoned[l], drift[l], deviation[l])) break;
      out[i + l] = run[l] >= n ? 0 : deviation[l];
    }
    if (l == kSideBySide) {
      i += kSideBySide;
      continue;
    }
    // Bar i + l wants its sums made afresh: they are taken back to how they stood after it, and
    // the bars after it start a new group from the fresh sums.
    moments = moments_before;
    equal = equal_before;
    for (int m = 0; m < l; ++m) take(i + m);
    one_bar(i + l, take(i + l));
    i += l + 1;
  }
  for (; i < bars; ++i) one_bar(i, take(i));
  return true;
}

bool TAF_Calculator::CalcProc_Slope(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const int64_t n = Span(in[1][0], count);
  // The first slope comes with the first full window; the zeros before it are no slopes.
  if (n < 2 || n - 1 >= count) {
    LeaveLeadingBars(count);
    return true;
  }
  LeaveLeadingBars(static_cast<unsigned>(n - 1));
  // Against bar numbers measured from the window's middle, the denominator is the same for
  // every window.
  const double middle = (static_cast<double>(n) - 1) / 2;
  double spread = 0;
  for (int64_t k = 0; k < n; ++k) spread += (k - middle) * (k - middle);
  for (int64_t e = n - 1; e < count; ++e) {
    double weighted = 0;
    for (int64_t k = 0; k < n; ++k) weighted += (k - middle) * x[e - n + 1 + k];
    out[e] = spread == 0 ? 1 : weighted / spread;
  }
  return true;
}

bool TAF_Calculator::CalcProc_SumBars(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const double* target = in[1];
  for (int64_t i = 0; i < count; ++i) {
    double sum = 0;
    int64_t j = i;
    for (; j >= 0; --j) {
      sum += x[j];
      if (sum >= target[i]) break;
    }
    out[i] = static_cast<double>(i - j);  // i + 1 when bar 0 was passed
  }
  return true;
}

bool TAF_Calculator::CalcProc_Qsqd(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  static constexpr int64_t kLengths[8] = {5, 13, 21, 34, 55, 89, 144, 233};
  const double* x = in[0];
  double sums[8] = {};
  for (int64_t i = 0; i < count; ++i) {
    int below = 0;
    for (int w = 0; w < 8; ++w) {
      sums[w] += x[i];
      if (i < kLengths[w]) continue;
      sums[w] -= x[i - kLengths[w]];
      if (sums[w] / kLengths[w] < x[i]) ++below;
    }
    out[i] = below;
  }
  return true;
}
