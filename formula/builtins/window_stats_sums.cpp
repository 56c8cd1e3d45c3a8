// SUM and MULAR: sums and products over a window, invalid values counting as nothing.
#include <algorithm>

#include "formula/builtins/series_support.h"
#include "formula/builtins/whole_number_sums.h"
#include "formula/builtins/window_means.h"

using taf::IsInvalid;
using taf::kInvalid;
using taf::ZeroIfInvalid;
using taf_series::Span;

namespace {

double AsFactor(double v) { return IsInvalid(v) ? 1.0 : v; }

}  // namespace

bool TAF_Calculator::CalcProc_Sum(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const double* len = in[1];
  const int64_t n0 = Span(len[0], count);
  // One length for every bar (SUM(X,N), SUM(X,0)): the running sum without reading the length
  // bar by bar, nor asking at each bar whether the window is full yet; stretches of whole
  // numbers in vector lanes (whole_number_sums.h).
  if (taf_series::SameOnEveryBar(*this, len, count)) {
    const int64_t full = n0 > 0 ? std::min<int64_t>(n0, count) : count;
    double sum = 0;
    taf::RunSumFromFirstBar(static_cast<unsigned>(full), x, out, sum);
    taf::RunRunningSum(full, count, {x, out, n0, false}, sum, [&](int64_t from, int64_t end, double s) {
      for (int64_t i = from; i < end; ++i) {
        s += ZeroIfInvalid(x[i]);
        s -= ZeroIfInvalid(x[i - n0]);
        out[i] = s;
      }
      return s;
    });
    return true;
  }
  double running = 0;  // over the window of the first bar's length
  double from0 = 0;    // over every bar from the first, in order
  int64_t i = 0;
  for (; i < count && Span(len[i], count) == n0; ++i) {
    const double v = ZeroIfInvalid(x[i]);
    running += v;
    from0 += v;
    if (n0 > 0 && i >= n0) running -= ZeroIfInvalid(x[i - n0]);
    out[i] = running;
  }
  // From the first bar whose length differs on, each bar sums its own window afresh, oldest bar
  // first: a window carried from bar to bar would keep the rounding of every value that ever
  // passed through it, so SUM(X,1) would no longer be X. A window that reaches the first bar is
  // the sum carried from bar 0, which adds the same values in the same order.
  for (; i < count; ++i) {
    from0 += ZeroIfInvalid(x[i]);
    const int64_t n = Span(len[i], count);
    if (n < 0) {
      out[i] = 0;
    } else if (n == 0 || n > i) {
      out[i] = from0;
    } else {
      double window = 0;
      for (int64_t j = i - n + 1; j <= i; ++j) window += ZeroIfInvalid(x[j]);
      out[i] = window;
    }
  }
  return true;
}

bool TAF_Calculator::CalcProc_Mular(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const int64_t n = Span(in[1][0], count);
  if (n < 0) return true;
  double from0 = 1;
  for (int64_t i = 0; i < count; ++i) {
    from0 *= AsFactor(x[i]);
    if (n == 0 || n > i) {
      out[i] = from0;
    } else {
      double p = 1;
      for (int64_t j = i - n + 1; j <= i; ++j) p *= AsFactor(x[j]);
      out[i] = p;
    }
  }
  return true;
}

std::span<const TAF_CalcProcRow> WindowStatsCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      {1089, &TAF_Calculator::CalcProc_TopRange},
      {1090, &TAF_Calculator::CalcProc_LowRange},
      {1091, &TAF_Calculator::CalcProc_Hhv, kFillsEveryBar},
      {1092, &TAF_Calculator::CalcProc_HhvBars},
      {1093, &TAF_Calculator::CalcProc_Hod},
      {1094, &TAF_Calculator::CalcProc_Llv, kFillsEveryBar},
      {1095, &TAF_Calculator::CalcProc_LlvBars},
      {1096, &TAF_Calculator::CalcProc_Lod},
      {1103, &TAF_Calculator::CalcProc_Sum, kFillsEveryBar},
      {1104, &TAF_Calculator::CalcProc_Mular},
      {1111, &TAF_Calculator::CalcProc_SumBars},
      {1112, &TAF_Calculator::CalcProc_Slope},
      {1125, &TAF_Calculator::CalcProc_Avedev, kFillsEveryBar},
      {1126, &TAF_Calculator::CalcProc_Std, kFillsEveryBar},
      {1127, &TAF_Calculator::CalcProc_Stdp, kFillsEveryBar},
      {1128, &TAF_Calculator::CalcProc_Var, kFillsEveryBar},
      {1129, &TAF_Calculator::CalcProc_Varp, kFillsEveryBar},
      {1130, &TAF_Calculator::CalcProc_Qsqd},
  };
  return rows;
}
