// Signals: crossings, runs of rising, falling or higher bars, and conditions over stretches of bars.
#include <algorithm>

#include "formula/builtins/series_support.h"

using taf_series::Holds;
using taf_series::Span;

bool TAF_Calculator::CalcProc_Cross(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* a = in[0];
  const double* b = in[1];
  out[0] = 0;  // no bar before the first to cross from
  for (unsigned i = 1; i < count; ++i) out[i] = (a[i] > b[i] && a[i - 1] <= b[i - 1]) ? 1 : 0;
  return true;
}

bool TAF_Calculator::CalcProc_LongCross(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 3)) return false;
  const double* a = in[0];
  const double* b = in[1];
  const int64_t n = Span(in[2][0], count);
  int64_t below = 0;  // bars at or below since the last bar above
  for (unsigned i = 0; i < count; ++i) {
    if (a[i] > b[i]) {
      out[i] = below >= n ? 1 : 0;
      below = 0;
    } else {
      ++below;
    }
  }
  return true;
}

namespace {

// 1 where `step(i)` has held on each of at least the last `n` bars, `step` being false at bar 0
// unless `from_bar0`.
template <class Step>
void Streak(unsigned count, double* out, int64_t n, bool from_bar0, Step step) {
  int64_t run = 0;
  for (int64_t i = 0; i < count; ++i) {
    if ((i > 0 || from_bar0) && step(i)) {
      ++run;
      out[i] = run >= n ? 1 : 0;
    } else {
      run = 0;
    }
  }
}

}  // namespace

bool TAF_Calculator::CalcProc_UpnNDay(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  Streak(count, out, Span(in[1][0], count), false, [x](int64_t i) { return x[i - 1] < x[i]; });
  return true;
}

bool TAF_Calculator::CalcProc_DownNDay(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  Streak(count, out, Span(in[1][0], count), false, [x](int64_t i) { return x[i - 1] > x[i]; });
  return true;
}

bool TAF_Calculator::CalcProc_NDay(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 3)) return false;
  const double* a = in[0];
  const double* b = in[1];
  Streak(count, out, Span(in[2][0], count), true, [a, b](int64_t i) { return a[i] > b[i]; });
  return true;
}

namespace {

// The number of bars in [max(0, i - back), i - skip] where X does not hold, kept as a running
// count; 1 is written where it is 0. Bars before the first or after the current one never enter.
void NothingFailsIn(unsigned count, double* out, const double* x, int64_t back, int64_t skip) {
  int64_t failing = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (i >= skip && !Holds(x[i - skip])) ++failing;
    if (i >= back + 1 && !Holds(x[i - back - 1])) --failing;
    out[i] = failing == 0 ? 1 : 0;
  }
}

}  // namespace

// A negative N would reach bars after the current one; it is taken as 0, the empty window.
bool TAF_Calculator::CalcProc_Exist(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const int64_t n = std::max<int64_t>(0, Span(in[1][0], count));
  const double* x = in[0];
  int64_t held = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (n == 0) break;
    if (Holds(x[i])) ++held;
    if (i >= n && Holds(x[i - n])) --held;
    out[i] = held > 0 ? 1 : 0;
  }
  return true;
}

bool TAF_Calculator::CalcProc_Every(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const int64_t n = std::max<int64_t>(0, Span(in[1][0], count));
  NothingFailsIn(count, out, in[0], n - 1, 0);
  return true;
}

// A negative A or B is taken as 0: the window never reaches past the current bar.
bool TAF_Calculator::CalcProc_Last(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 3)) return false;
  const int64_t a = std::max<int64_t>(0, Span(in[1][0], count));
  const int64_t b = std::max<int64_t>(0, Span(in[2][0], count));
  if (a < b) {
    std::fill(out, out + count, 1.0);
    return true;
  }
  NothingFailsIn(count, out, in[0], a, b);
  return true;
}

std::span<const TAF_CalcProcRow> SignalsCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      {1134, &TAF_Calculator::CalcProc_Cross, kFillsEveryBar},
      {1135, &TAF_Calculator::CalcProc_LongCross},
      {1136, &TAF_Calculator::CalcProc_UpnNDay},
      {1137, &TAF_Calculator::CalcProc_DownNDay},
      {1138, &TAF_Calculator::CalcProc_NDay},
      {1139, &TAF_Calculator::CalcProc_Exist},
      {1140, &TAF_Calculator::CalcProc_Every},
      {1141, &TAF_Calculator::CalcProc_Last},
  };
  return rows;
}
