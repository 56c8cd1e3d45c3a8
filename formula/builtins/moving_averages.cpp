// Moving averages: simple, weighted, recursive and adaptive.
#include <algorithm>

#include "formula/builtins/recurrences.h"
#include "formula/builtins/series_support.h"
#include "formula/builtins/window_means.h"

using taf::IsInvalid;
using taf::kInvalid;
using taf::ZeroIfInvalid;
using taf_series::Span;

namespace {

// What a recursive average continues from: the result of the bar before, 0 at the first bar and
// after an invalid result. Carried in a local so that the chain from bar to bar stays in
// registers.
double ContinueFrom(double result) { return IsInvalid(result) ? 0.0 : result; }

}  // namespace

// The period comes from the first bar of the second argument. A period of 0 or less marks every
// bar invalid; otherwise the shared window routine runs with a batch of one.
bool TAF_Calculator::CalcProc_Ma(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const int64_t n = Span(in[1][0], count);
  if (n <= 0) {
    std::fill(out, out + count, kInvalid);
    return true;
  }
  const TAF_WindowMean mean{in[0], out, n};
  taf::RunWindowMeans(count, &mean, 1);
  return true;
}

// Weights run from 1 on the oldest bar of the window to n on the current one. For n 3, the values
// 10, 20, 30 give (10 + 40 + 90) / 6, about 23.33. A period below 1 leaves out unchanged.
bool TAF_Calculator::CalcProc_Wma(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const int64_t n = Span(in[1][0], count);
  if (n < 1) return true;
  // Converted to double before multiplying, so a long period cannot overflow an integer.
  const double weights = static_cast<double>(n) * static_cast<double>(n + 1) / 2;
  for (int64_t i = 0; i < count; ++i) {
    if (i < n - 1) {
      out[i] = kInvalid;
      continue;
    }
    double sum = 0;
    // An invalid value adds 0 but its weight stays in the divisor, which pulls the average towards
    // 0.
    for (int64_t k = 1; k <= n; ++k) sum += static_cast<double>(k) * ZeroIfInvalid(x[i - n + k]);
    out[i] = sum / weights;
  }
  return true;
}

bool TAF_Calculator::CalcProc_Sma(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 3)) return false;
  TAF_Recurrence r;
  r.x = in[0], r.out = out;
  // Parameters the recurrence refuses give zeros on every bar, so the output is still completely
  // written.
  if (!taf::DescribeRecurrence(taf::RecurrenceKind::kSma, in[1][0], in[2][0], r)) {
    std::fill_n(out, count, 0.0);
    return true;
  }
  taf::RunRecurrences(count, &r, 1);
  return true;
}

bool TAF_Calculator::CalcProc_Tma(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 3)) return false;
  const double* x = in[0];
  const double a = in[1][0];
  const double b = in[2][0];
  // The first value stands in for the missing previous result. With a 0.8 and b 0.2, inputs 10 and
  // 20 give 10, then 4 + 8 = 12.
  out[0] = b * x[0] + a * x[0];
  for (unsigned i = 1; i < count; ++i) out[i] = b * x[i] + a * out[i - 1];
  return true;
}

// Each bar brings its own weight: a previous 10, a weight of 0.25 and a value of 20 give 7.5 + 5 =
// 12.5.
bool TAF_Calculator::CalcProc_Dma(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const double* a = in[1];
  // The result before the first bar counts as 0, so only a × x remains. The weight's range is not
  // checked here, unlike on later bars.
  out[0] = (IsInvalid(x[0]) || IsInvalid(a[0])) ? kInvalid : a[0] * x[0];
  double prev = ContinueFrom(out[0]);
  for (int64_t i = 1; i < count; ++i) {
    if (IsInvalid(x[i]) || IsInvalid(a[i])) {
      out[i] = kInvalid;
    } else if (a[i] <= 0 || a[i] >= 1) {
      // A weight of exactly 0 or 1 is also outside the accepted range. The 0 written here becomes
      // the previous result of the next bar.
      out[i] = 0;
    } else {
      out[i] = prev * (1 - a[i]) + a[i] * x[i];
    }
    prev = ContinueFrom(out[i]);
  }
  return true;
}

namespace {

// (prev × (N - 1) + 2 × X) / (N + 1) from the second bar on, in the division's own form: for the
// lengths whose weights leave the range 0 to 1, or are no numbers at all.
void DividedFrom1(unsigned count, double* out, const double* x, double n) {
  // The caller must have written out[0] already, as the chain starts from it. With n 0, a previous
  // 10 and an x of 20 give (-10 + 40) / 1 = 30.
  double prev = ContinueFrom(out[0]);
  for (int64_t i = 1; i < count; ++i) {
    const double y = IsInvalid(x[i]) ? kInvalid : (prev * (n - 1) + 2 * x[i]) / (n + 1);
    out[i] = y;
    prev = ContinueFrom(y);
  }
}

// EMA and EXPMEMA: as two products where the length allows (recurrences.h), else by division.
void Exponential(taf::RecurrenceKind kind, unsigned count, double* out, const double* x, double n) {
  TAF_Recurrence r;
  r.x = x, r.out = out;
  if (taf::DescribeRecurrence(kind, n, 0, r)) {
    taf::RunRecurrences(count, &r, 1);
    return;
  }
  // Must come before DividedFrom1, which reads out[0] and writes only from the second bar on.
  out[0] = taf::FirstRecurrenceValue(r);
  DividedFrom1(count, out, x, n);
}

}  // namespace

bool TAF_Calculator::CalcProc_Ema(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  Exponential(taf::RecurrenceKind::kEma, count, out, in[0], in[1][0]);
  return true;
}

bool TAF_Calculator::CalcProc_Expmema(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  Exponential(taf::RecurrenceKind::kExpmema, count, out, in[0], in[1][0]);
  return true;
}

// A length the recurrence refuses leaves out untouched, where the simple recursive average writes
// zeros.
bool TAF_Calculator::CalcProc_Mema(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  TAF_Recurrence r;
  r.x = in[0], r.out = out;
  if (taf::DescribeRecurrence(taf::RecurrenceKind::kMema, in[1][0], 0, r)) taf::RunRecurrences(count, &r, 1);
  return true;
}

bool TAF_Calculator::CalcProc_Ama(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const double* a = in[1];
  out[0] = x[0];
  // Moves from the last result towards x by the fraction a[i]: from 10 towards 20 with 0.25 gives
  // 12.5. The fraction is used as given, with no range check as in CalcProc_Dma.
  for (unsigned i = 1; i < count; ++i) out[i] = out[i - 1] + (x[i] - out[i - 1]) * a[i];
  return true;
}

// Also registers the price tools, and maps both 1119 and 1121 to the same EMA handler.
// CalcProc_Wma and CalcProc_Mema go without kFillsEveryBar, and each has a path that returns
// without writing; CalcProc_Ma and CalcProc_Sma fill the bars even for refused parameters.
std::span<const TAF_CalcProcRow> MovingAveragesCalcProcRows() {
  static constexpr TAF_CalcProcRow rows[] = {
      {1110, &TAF_Calculator::CalcProc_TR},
      {1113, &TAF_Calculator::CalcProc_Sar, kFillsEveryBar},
      {1114, &TAF_Calculator::CalcProc_Range},
      {1115, &TAF_Calculator::CalcProc_Sma, kFillsEveryBar},
      {1116, &TAF_Calculator::CalcProc_Tma},
      {1117, &TAF_Calculator::CalcProc_Ma, kFillsEveryBar},
      {1118, &TAF_Calculator::CalcProc_Dma},
      {1119, &TAF_Calculator::CalcProc_Ema, kFillsEveryBar},
      {1120, &TAF_Calculator::CalcProc_Mema},
      {1121, &TAF_Calculator::CalcProc_Ema, kFillsEveryBar},
      {1122, &TAF_Calculator::CalcProc_Expmema, kFillsEveryBar},
      {1123, &TAF_Calculator::CalcProc_Wma},
      {1124, &TAF_Calculator::CalcProc_Ama},
      {1131, &TAF_Calculator::CalcProc_ZtPrice},
      {1132, &TAF_Calculator::CalcProc_DtPrice},
      {1133, &TAF_Calculator::CalcProc_ReplanHL},
  };
  return rows;
}
