// Price tools over the current symbol's bars: SAR, TR, RANGE, the limit prices and REPLANHL.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "data/xtadata.h"
#include "formula/builtins/series_support.h"

using taf_series::Span;

bool TAF_Calculator::CalcProc_Sar(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 3)) return false;
  taf_series::ZeroOutputOverAnArgument(count, out, in, 3);
  const int64_t n = Span(in[0][0], count);
  const double step = in[1][0] / 100;
  const double most = in[2][0] / 100;
  // Rejected parameters give no value at all, and the first value comes with the first full
  // window: the zeros before it are not stops.
  if (!(n > 0 && step >= 0.001 && step <= 0.05 && most >= 0.01 && most <= 0.8 && n <= count)) {
    LeaveLeadingBars(count);
    std::fill_n(out, count, 0.0);
    return true;
  }
  const XTAData* bars = taf_series::PriceBars(*this, count);
  LeaveLeadingBars(bars ? static_cast<unsigned>(n - 1) : count);
  std::fill_n(out, bars ? n - 1 : count, 0.0);
  if (!bars) return true;
  const double* high = bars->GetHighBuffer();
  const double* low = bars->GetLowBuffer();
  const double* close = bars->GetCloseBuffer();
  enum class State { kStartRising, kStartFalling, kRising, kFalling };
  State state = close[0] <= close[n - 1] ? State::kStartRising : State::kStartFalling;
  double af = step;
  // Each step moves towards the previous bar's high (low); a bar that breaks through is
  // computed again in the new direction, starting from the window's extreme.
  for (int64_t i = n - 1; i < count;) {
    switch (state) {
      case State::kStartRising:
        out[i] = *std::min_element(low + i - n + 1, low + i + 1);
        state = State::kRising;
        af = step;
        ++i;
        break;
      case State::kStartFalling:
        out[i] = *std::max_element(high + i - n + 1, high + i + 1);
        state = State::kFalling;
        af = step;
        ++i;
        break;
      case State::kRising:
        if (high[i] > high[i - 1]) af = std::min(af + step, most);
        out[i] = out[i - 1] + af * (high[i - 1] - out[i - 1]);
        if (low[i] < out[i]) {
          state = State::kStartFalling;
        } else {
          ++i;
        }
        break;
      case State::kFalling:
        if (low[i] < low[i - 1]) af = std::min(af + step, most);
        out[i] = out[i - 1] + af * (low[i - 1] - out[i - 1]);
        if (out[i] < high[i]) {
          state = State::kStartRising;
        } else {
          ++i;
        }
        break;
    }
  }
  return true;
}

bool TAF_Calculator::CalcProc_TR(unsigned count, double* out, double* const[5]) {
  const XTAData* bars = taf_series::PriceBars(*this, count);
  if (!bars) return true;
  const double* high = bars->GetHighBuffer();
  const double* low = bars->GetLowBuffer();
  const double* close = bars->GetCloseBuffer();
  out[0] = std::fabs(high[0] - low[0]);
  for (unsigned i = 1; i < count; ++i)
    out[i] = std::fabs(std::max(high[i], close[i - 1]) - std::min(low[i], close[i - 1]));
  return true;
}

bool TAF_Calculator::CalcProc_Range(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 3)) return false;
  for (unsigned i = 0; i < count; ++i) out[i] = (in[1][i] < in[0][i] && in[0][i] < in[2][i]) ? 1 : 0;
  return true;
}

namespace {

// X × factor, rounded to the symbol's price decimals the way the exchange tables store limit
// prices: in single precision throughout.
// A double rounded to single precision; beyond its range (or NaN) an infinity, which the caller
// treats as out of range, instead of an undefined conversion.
float ToSingle(double v) {
  if (std::fabs(v) <= FLT_MAX) return static_cast<float>(v);
  return v > 0 ? INFINITY : -INFINITY;
}

void LimitPrice(unsigned count, double* out, const double* x, double factor, uint32_t decimals) {
  const double scale = std::pow(10.0, std::min<uint32_t>(decimals, 8));
  for (unsigned i = 0; i < count; ++i) {
    const float p = ToSingle(x[i] * factor);
    const float v = ToSingle(static_cast<double>(p) * scale + (p < 0 ? -0.5 : 0.5));
    const int64_t h = (v >= -2147483648.0f && v <= 2147483648.0f) ? static_cast<int64_t>(v) : 0;
    out[i] = static_cast<float>(static_cast<double>(h) / scale);
  }
}

}  // namespace

bool TAF_Calculator::CalcProc_ZtPrice(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const XTAData* bars = taf_series::PriceBars(*this, count);
  LimitPrice(count, out, in[0], 1 + in[1][0], bars ? bars->m_nPriceDigit : 2);
  return true;
}

bool TAF_Calculator::CalcProc_DtPrice(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 2)) return false;
  const XTAData* bars = taf_series::PriceBars(*this, count);
  LimitPrice(count, out, in[0], 1 - in[1][0], bars ? bars->m_nPriceDigit : 2);
  return true;
}

bool TAF_Calculator::CalcProc_ReplanHL(unsigned count, double* out, double* const in[5]) {
  if (!taf_series::Given(in, 1)) return false;
  const XTAData* bars = taf_series::PriceBars(*this, count);
  if (!bars) return true;
  const double* high = bars->GetHighBuffer();
  const double* low = bars->GetLowBuffer();
  auto mark = [&](int64_t i) { return in[0][i] == 1 ? 1 : (in[0][i] == -1 ? -1 : 0); };

  // The cleaned marks: the last of each run of consecutive marks, and of marks in one direction
  // only the later one.
  TAF_ScratchArray cleaned_storage(*this, count);
  double* cleaned = cleaned_storage.data();
  if (!cleaned) return false;
  int64_t survivor = -1;
  for (int64_t i = 0; i < count; ++i) {
    const int m = mark(i);
    if (m == 0 || (i + 1 < count && mark(i + 1) != 0)) continue;
    if (survivor >= 0 && cleaned[survivor] == m) cleaned[survivor] = 0;
    cleaned[i] = m;
    survivor = i;
  }

  // After a 1 (a high confirmed) the lowest low is followed, after a -1 the highest high; the
  // next opposite mark puts its value on the followed extreme.
  int direction = 0;
  int64_t last_mark = -1;
  int64_t extreme = -1;
  for (int64_t i = 0; i < count; ++i) {
    if (extreme >= 0) {
      if (direction == 1 && low[i] < low[extreme]) extreme = i;
      if (direction == -1 && high[i] > high[extreme]) extreme = i;
    }
    const int m = static_cast<int>(cleaned[i]);
    if (m == 0 || m == direction) continue;
    const bool paired = i + 1 < count && cleaned[i + 1] == -m;
    if (paired) continue;
    if (direction == -m && i - last_mark > 1 && extreme >= 0) out[extreme] = m;
    direction = m;
    last_mark = i;
    extreme = i;
  }
  if (last_mark >= 0) out[extreme] = direction == -1 ? 2 : -2;
  return true;
}
