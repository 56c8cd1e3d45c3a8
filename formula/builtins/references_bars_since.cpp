// Bars since or until a condition held, and BACKSET, which marks bars before a signal.
#include <algorithm>
#include <cmath>

#include "formula/builtins/series_support.h"

using taf_series::Holds;
using taf_series::Span;

bool TAF_Calculator::CalcProc_BackSet(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  // Bar j is set when some bar k >= j holds with j >= k - N[k]. Walking from the last bar keeps
  // the lowest such k - N[k] seen so far, so every bar is decided once.
  const double* x = in[0];
  const double* n = in[1];
  int64_t lowest = static_cast<int64_t>(count);  // nothing set yet
  for (int64_t i = static_cast<int64_t>(count) - 1; i >= 0; --i) {
    // A negative (or NaN) N sets nothing, not even the signal's own bar.
    if (Holds(x[i]) && n[i] >= 0) lowest = std::min(lowest, i - Span(n[i], count));
    out[i] = i >= lowest ? 1 : 0;
  }
  return true;
}

bool TAF_Calculator::CalcProc_BarsLast(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  int64_t last = -1;
  for (int64_t i = 0; i < count; ++i) {
    if (Holds(in[0][i])) last = i;
    out[i] = last < 0 ? 0 : static_cast<double>(i - last);
  }
  return true;
}

bool TAF_Calculator::CalcProc_BarsLastN(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  // The bars where X held are kept in order; the N-th last of them is `held[found - N]`.
  const int64_t n = Span(in[1][0], count);
  if (n <= 0) return true;
  TAF_ScratchArray storage(*this, count);
  double* held = storage.data();
  if (!held) return false;
  int64_t found = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (Holds(in[0][i])) held[found++] = static_cast<double>(i);
    out[i] = found >= n ? static_cast<double>(i) - held[found - n] : 0;
  }
  return true;
}

bool TAF_Calculator::CalcProc_BarsNext(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  int64_t next = -1;  // unset until a holding bar has been passed
  for (int64_t i = static_cast<int64_t>(count) - 1; i >= 0; --i) {
    if (Holds(in[0][i])) next = i;
    out[i] = next < 0 ? kInvalid : static_cast<double>(next - i);
  }
  return true;
}

bool TAF_Calculator::CalcProc_BarsLastCount(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  double run = 0;
  for (unsigned i = 0; i < count; ++i) {
    run = Holds(in[0][i]) ? run + 1 : 0;
    out[i] = run;
  }
  return true;
}

bool TAF_Calculator::CalcProc_BarsSince(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  int64_t first = -1;
  for (int64_t i = 0; i < count; ++i) {
    if (first < 0 && Holds(in[0][i])) first = i;
    out[i] = static_cast<double>(i - first);
  }
  return true;
}

bool TAF_Calculator::CalcProc_BarsSincen(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  // The first holding bar of the window: the window's start only moves forwards, so one cursor
  // over the list of holding bars finds it.
  const int64_t n = Span(in[1][0], count);
  if (n <= 0) {
    std::fill(out, out + count, kInvalid);
    return true;
  }
  TAF_ScratchArray storage(*this, count);
  double* held = storage.data();
  if (!held) return false;
  int64_t found = 0;
  int64_t cursor = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (Holds(in[0][i])) held[found++] = static_cast<double>(i);
    const int64_t start = std::max<int64_t>(0, i - n + 1);
    while (cursor < found && held[cursor] < start) ++cursor;
    out[i] = cursor < found ? static_cast<double>(i) - held[cursor] : kInvalid;
  }
  return true;
}
