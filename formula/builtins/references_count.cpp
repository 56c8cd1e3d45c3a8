// COUNT, and the thinning and pairing of signals (FILTER, FILTERX, TFILTER).
#include <algorithm>
#include <optional>

#include "formula/builtins/series_support.h"

using taf_series::Holds;
using taf_series::Span;

bool TAF_Calculator::CalcProc_Count(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const double* x = in[0];
  const double* len = in[1];
  if (std::all_of(len, len + count, [](double v) { return v == 0; })) {
    double r = 0;
    for (unsigned i = 0; i < count; ++i) out[i] = r += Holds(x[i]) ? 1 : 0;
    return true;
  }
  // A window that changes length is recounted; the recount reads a running count of holding
  // bars (held[k] = bars below k where X holds), made on the first change.
  std::optional<TAF_ScratchArray> storage;
  double* held = nullptr;
  auto recount = [&](int64_t i, int64_t n) -> double {
    if (n <= 0) return 0;
    if (!held) {
      held = storage.emplace(*this, static_cast<size_t>(count) + 1).data();
      if (!held) return 0;
      for (unsigned k = 0; k < count; ++k) held[k + 1] = held[k] + (Holds(x[k]) ? 1 : 0);
    }
    return held[i + 1] - held[std::max<int64_t>(0, i - n + 1)];
  };
  int64_t p = Span(len[0], count);
  double r = 0;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t n = Span(len[i], count);
    if (n == p) {
      if (Holds(x[i])) r += 1;
      if (p >= 1 && i >= p) {
        if (Holds(x[i - p])) r -= 1;
      } else if (p == 0) {
        r = 0;
      }
    } else {
      r = recount(i, n);
    }
    out[i] = r;
    p = n;
  }
  return true;
}

namespace {

// Keeps a signal and skips the N bars after it (before it, scanning backwards); N <= 0 keeps X.
void Thin(unsigned count, double* out, const double* x, double length, bool backwards) {
  const int64_t n = Span(length, count);
  if (n <= 0) {
    std::copy(x, x + count, out);
    return;
  }
  const int64_t last = static_cast<int64_t>(count) - 1;
  for (int64_t k = 0; k <= last;) {
    const int64_t i = backwards ? last - k : k;
    if (Holds(x[i])) {
      out[i] = x[i];
      k += n + 1;
    } else {
      ++k;
    }
  }
}

}  // namespace

bool TAF_Calculator::CalcProc_Filter(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  Thin(count, out, in[0], in[1][0], false);
  return true;
}

bool TAF_Calculator::CalcProc_Filterx(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  Thin(count, out, in[0], in[1][0], true);
  return true;
}

bool TAF_Calculator::CalcProc_TFilter(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 3)) return false;
  const double* buy = in[0];
  const double* sell = in[1];
  const int64_t mode = Span(in[2][0], count);
  int state = 0;  // 0 none, 1 last signal a buy, 2 a sell
  for (unsigned i = 0; i < count; ++i) {
    const bool b = Holds(buy[i]);
    const bool s = Holds(sell[i]);
    int value;
    if (state == 1) {
      value = (!b && s) ? 2 : 0;
    } else if (state == 2 && s) {
      value = 0;
    } else {
      value = b ? 1 : (s ? 2 : 0);
    }
    if (value != 0) state = value;
    if (mode == 1 && value == 2) value = 0;
    if (mode == 2) value = value == 1 ? 0 : (value == 2 ? 1 : 0);
    out[i] = value;
  }
  return true;
}
