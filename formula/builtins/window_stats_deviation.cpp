// Dispersion over a window (AVEDEV, STD, STDP, VAR, VARP), SLOPE, SUMBARS and QSQD.
#include <algorithm>
#include <cmath>
#include <limits>

#include "formula/builtins/series_support.h"

using taf::IsInvalid;
using taf::kInvalid;
using taf_series::Span;

namespace {

enum class Dispersion { kStd, kStdp, kVar, kVarp };

// Running sum and sum of squares over the window of the last `n` bars (fewer at the start).
// Only STD leaves invalid values out of the sums; they still count in the window's length.
void WindowDispersion(unsigned count, double* out, const double* x, double len, Dispersion kind) {
  const int64_t n = Span(len, count);
  if (n < 2) return;
  const bool skip_invalid = kind == Dispersion::kStd;
  auto value = [&](double v) { return skip_invalid && IsInvalid(v) ? 0.0 : v; };
  double sum = 0;
  double squares = 0;
  for (int64_t i = 0; i < count; ++i) {
    const double v = value(x[i]);
    sum += v;
    squares += v * v;
    if (i >= n) {
      const double old = value(x[i - n]);
      sum -= old;
      squares -= old * old;
    }
    const double k = static_cast<double>(std::min<int64_t>(i + 1, n));
    const double spread = k * squares - sum * sum;
    switch (kind) {
      case Dispersion::kStd:
        out[i] = k < 2 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(std::fabs(spread) / k / (k - 1));
        break;
      case Dispersion::kStdp:
        out[i] = std::sqrt(std::fabs(spread) / k / k);
        break;
      case Dispersion::kVar:
        out[i] = k < 2 ? std::numeric_limits<double>::quiet_NaN() : spread / k / (k - 1);
        break;
      case Dispersion::kVarp:
        out[i] = spread / k / k;
        break;
    }
  }
}

}  // namespace

bool TAF_Calculator::CalcProc_Std(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  WindowDispersion(count, out, in[0], in[1][0], Dispersion::kStd);
  return true;
}

bool TAF_Calculator::CalcProc_Stdp(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  WindowDispersion(count, out, in[0], in[1][0], Dispersion::kStdp);
  return true;
}

bool TAF_Calculator::CalcProc_Var(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  WindowDispersion(count, out, in[0], in[1][0], Dispersion::kVar);
  return true;
}

bool TAF_Calculator::CalcProc_Varp(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  WindowDispersion(count, out, in[0], in[1][0], Dispersion::kVarp);
  return true;
}

bool TAF_Calculator::CalcProc_Avedev(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const int64_t n = Span(in[1][0], count);
  if (n < 1) return true;
  double sum = 0;
  for (int64_t i = 0; i < count; ++i) {
    sum += x[i];
    if (i >= n) sum -= x[i - n];
    const int64_t start = std::max<int64_t>(0, i - n + 1);
    const double k = static_cast<double>(i - start + 1);
    const double mean = sum / k;
    double deviation = 0;
    for (int64_t j = start; j <= i; ++j) deviation += std::fabs(x[j] - mean);
    out[i] = deviation / k;
  }
  return true;
}

bool TAF_Calculator::CalcProc_Slope(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const int64_t n = Span(in[1][0], count);
  if (n < 2 || n - 1 >= count) return true;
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
