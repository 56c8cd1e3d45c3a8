// References along the bars: values some bars back or ahead, and the bar-number series.
#include <algorithm>

#include "formula/builtins/series_support.h"

using taf_series::Span;

// Takes the value N bars back. A bar whose N reaches before bar 0, or whose span comes out
// negative, gets x[0] instead of the invalid value.
bool TAF_Calculator::CalcProc_Ref(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  // One offset for every bar (REF(C,1)): the bars before it take the first value and the rest
  // are the series moved along, a copy. An output over its own argument keeps the bar loop, as
  // each bar then reads what an earlier bar wrote.
  if (out != x && taf_series::SameOnEveryBar(*this, in[1], count)) {
    // N is read once, before anything is written. With 5 bars and N = 2, head is 2: bars 0 and 1
    // get x[0], bars 2 to 4 get x[0] to x[2]. A negative span makes head the whole count, so
    // nothing is copied.
    const int64_t n = Span(in[1][0], count);
    const int64_t head = n < 0 ? count : std::min<int64_t>(n, count);
    std::fill_n(out, head, x[0]);
    if (head < count) std::copy_n(x, count - head, out + head);
    return true;
  }
  // Ascending order matters when out is x: with x = 1, 2, 3 and N = 1 throughout, each bar picks
  // up the 1 written just before it, giving 1, 1, 1, where the copy above would give 1, 1, 2.
  for (int64_t i = 0; i < count; ++i) {
    const int64_t n = Span(in[1][i], count);
    out[i] = (n < 0 || n > i) ? x[0] : x[i - n];
  }
  return true;
}

bool TAF_Calculator::CalcProc_Refx(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const int64_t last = static_cast<int64_t>(count) - 1;
  for (int64_t i = 0; i < count; ++i) {
    // A negative span counts as 0, the bar itself. Reads land at or ahead of bar i, so writing
    // over x in ascending order still sees original values.
    const int64_t n = std::max<int64_t>(0, Span(in[1][i], count));
    // Past the end the last bar stands in: of 5 bars, bar 3 with N = 4 reads bar 4.
    out[i] = x[std::min(i + n, last)];
  }
  return true;
}

bool TAF_Calculator::CalcProc_Refv(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  for (int64_t i = 0; i < count; ++i) {
    const int64_t n = std::max<int64_t>(0, Span(in[1][i], count));
    // Unlike CalcProc_Ref, a reach before bar 0 gives the invalid value, and a negative span gives
    // the bar's own value.
    out[i] = n > i ? kInvalid : x[i - n];
  }
  return true;
}

bool TAF_Calculator::CalcProc_Refxv(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  for (int64_t i = 0; i < count; ++i) {
    const int64_t j = i + std::max<int64_t>(0, Span(in[1][i], count));
    // No clamping to the last bar here, unlike CalcProc_Refx.
    out[i] = j >= count ? kInvalid : x[j];
  }
  return true;
}

bool TAF_Calculator::CalcProc_Const(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  // Needs at least one bar, as the last one supplies the value.
  std::fill(out, out + count, in[0][count - 1]);
  return true;
}

bool TAF_Calculator::CalcProc_BarsCount(unsigned count, double* out, double* const[5]) {
  for (unsigned i = 0; i < count; ++i) out[i] = i;
  return true;
}

bool TAF_Calculator::CalcProc_BarStatus(unsigned count, double* out, double* const[5]) {
  out[0] = 1;
  // Written second, so a lone bar ends up as 2. Bars in between keep what out already held.
  out[count - 1] = 2;
  return true;
}

bool TAF_Calculator::CalcProc_CurrBarsCount(unsigned count, double* out, double* const[5]) {
  // Counts the bar itself, so the last bar gets 1.
  for (unsigned i = 0; i < count; ++i) out[i] = count - i;
  return true;
}

bool TAF_Calculator::CalcProc_TotalBarsCount(unsigned count, double* out, double* const[5]) {
  std::fill(out, out + count, static_cast<double>(count));
  return true;
}

// Succeeds without touching out.
bool TAF_Calculator::CalcProc_IndexCountNum(unsigned, double*, double* const[5]) { return true; }

std::span<const TAF_CalcProcRow> ReferencesCalcProcRows() {
  // Procs flagged kFillsEveryBar write all bars whenever they return true; CalcProc_BarStatus and
  // CalcProc_IndexCountNum don't, so they must stay unflagged.
  static constexpr TAF_CalcProcRow rows[] = {
      {1076, &TAF_Calculator::CalcProc_BackSet},
      {1077, &TAF_Calculator::CalcProc_BarsCount, kFillsEveryBar},
      {1078, &TAF_Calculator::CalcProc_BarStatus},
      {1079, &TAF_Calculator::CalcProc_CurrBarsCount, kFillsEveryBar},
      {1080, &TAF_Calculator::CalcProc_TotalBarsCount, kFillsEveryBar},
      {1081, &TAF_Calculator::CalcProc_BarsLast},
      {1082, &TAF_Calculator::CalcProc_BarsLastN},
      {1083, &TAF_Calculator::CalcProc_BarsNext},
      {1084, &TAF_Calculator::CalcProc_BarsLastCount},
      {1085, &TAF_Calculator::CalcProc_BarsSince},
      {1086, &TAF_Calculator::CalcProc_BarsSincen},
      {1087, &TAF_Calculator::CalcProc_Const},
      {1088, &TAF_Calculator::CalcProc_Count},
      {1098, &TAF_Calculator::CalcProc_Ref, kFillsEveryBar},
      {1099, &TAF_Calculator::CalcProc_Refx, kFillsEveryBar},
      {1100, &TAF_Calculator::CalcProc_Refv, kFillsEveryBar},
      {1101, &TAF_Calculator::CalcProc_Refxv, kFillsEveryBar},
      {1105, &TAF_Calculator::CalcProc_Filter},
      {1106, &TAF_Calculator::CalcProc_Filterx},
      {1108, &TAF_Calculator::CalcProc_TFilter},
      {1109, &TAF_Calculator::CalcProc_IndexCountNum},
  };
  // The span points into the array, which is static and so outlives the call.
  return rows;
}
