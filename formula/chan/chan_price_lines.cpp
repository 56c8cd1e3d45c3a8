// Price-line keywords of the chan family that work on their own series: MACD by level,
// regression turning points and the band channel. They only make sure the engine exists.
#include <algorithm>
#include <vector>

#include "formula/chan/chan_call.h"

namespace {

struct MacdPeriods {
  double fast, slow, signal;
};

constexpr MacdPeriods kDefaultPeriods{12, 26, 9};
constexpr MacdPeriods kShortPeriods{10, 22, 7.5};  // the signal period 7.5 is used as such
constexpr MacdPeriods kMiddlePeriods{40, 88, 30};
constexpr MacdPeriods kLongPeriods{160, 352, 120};

// Levels 1 and 3 swap their period sets when longFirst is set, while 2 keeps the middle set. A
// level that could not be read and any other number both fall back to 12, 26, 9.
MacdPeriods LevelPeriods(std::optional<int> level, bool longFirst) {
  if (!level) return kDefaultPeriods;
  switch (*level) {
    case 1: return longFirst ? kLongPeriods : kShortPeriods;
    case 2: return kMiddlePeriods;
    case 3: return longFirst ? kShortPeriods : kLongPeriods;
    default: return kDefaultPeriods;
  }
}

// Moves the average towards value by 2 / (period + 1): period 9 takes a fifth of the difference,
// and the fractional 7.5 takes 2 / 8.5, about 0.235.
void StepAverage(double& average, double value, double period) {
  average += (value - average) * 2.0 / std::max(period + 1.0, 1.0);
}

// Calls line(i, dif, dea) for bars 1..n-1 on the float-converted prices.
template <typename Line>
void WalkMacd(const TAF_ChanCall& call, const MacdPeriods& periods, Line line) {
  const double* prices = call.params ? call.params[0] : nullptr;
  if (!prices) return;
  // Bar 0 only seeds the averages, so line is not called for it and out[0] keeps what it held.
  // Reading prices[0] needs at least one bar, so callers return early when ChanHasBars fails.
  double fast = static_cast<float>(prices[0]), slow = fast, dea = 0.0;
  for (unsigned i = 1; i < call.count; ++i) {
    const double p = static_cast<float>(prices[i]);
    StepAverage(fast, p, periods.fast);
    StepAverage(slow, p, periods.slow);
    const double dif = fast - slow;
    StepAverage(dea, dif, periods.signal);
    line(i, dif, dea);
  }
}

}  // namespace

bool ChanProc_Qjtd(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  WalkMacd(call, LevelPeriods(ChanIntArg(call, 1), false),
           [&](unsigned i, double dif, double) { call.out[i] = dif; });
  return true;
}

// Marks the bar where dif passes dea, 1 upwards and -1 downwards. The comparisons are strict and
// the previous values start equal at 0, so bar 1 gets no mark, and a bar where the two lines are
// equal gives none on itself or on the next bar.
bool ChanProc_Qjtmm(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  double prevDif = 0.0, prevDea = 0.0;
  WalkMacd(call, LevelPeriods(ChanIntArg(call, 1), false), [&](unsigned i, double dif, double dea) {
    if (prevDif < prevDea && dif > dea) call.out[i] = 1;
    else if (prevDif > prevDea && dif < dea) call.out[i] = -1;
    prevDif = dif;
    prevDea = dea;
  });
  return true;
}

bool ChanProc_Scqd(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  const std::optional<int> level = ChanIntArg(call, 1, call.count > 1 ? 1 : 0);
  WalkMacd(call, LevelPeriods(level, true),
           [&](unsigned i, double dif, double dea) { call.out[i] = (dif - dea) * 0.5 > 0 ? 1 : 0; });
  return true;
}

bool ChanProc_MacdNum(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  const std::optional<int> number = ChanIntArg(call, 0);
  double value = 0;
  if (number == 1) value = kShortPeriods.fast;
  else if (number == 2) value = kShortPeriods.slow;
  else if (number == 3) value = kShortPeriods.signal;
  std::fill(call.out, call.out + call.count, value);
  return true;
}

bool ChanProc_YgjMm(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (!ChanHasBars(call) || !call.params || !call.params[0]) return true;
  const std::optional<int> window = ChanIntArg(call, 1);
  if (!window || *window <= 1) return true;
  const int64_t n = call.count, c = *window;
  std::vector<float> p(call.params[0], call.params[0] + n);
  // The price projected 13 bars ahead along each window's regression line, smoothed with
  // an exponential average of period 42.
  std::vector<double> s(n, 0.0);
  for (int64_t j = c - 1; j < n; ++j) {
    const int64_t first = j - c + 1;
    float sumBars = 0;
    for (int64_t k = first; k <= j; ++k) sumBars += static_cast<float>(k);
    const float mean = sumBars / static_cast<float>(c);
    // Sums for the least-squares slope. The price mean need not be subtracted because the d values
    // of a window add up to 0. Prices 10, 11, 12 give sxx 2, sxy 2 and slope 1; the projection
    // then starts from the last price itself, giving 12 + 13 = 25.
    float sxx = 0, sxy = 0;
    for (int64_t k = first; k <= j; ++k) {
      const float d = static_cast<float>(k) - mean;
      sxx += d * d;
      sxy += d * p[k];
    }
    const float slope = sxx == 0 ? 1.0f : sxy / sxx;
    const double v = p[j] + 13.0f * slope;
    s[j] = j == c - 1 ? v : s[j - 1] + (v - s[j - 1]) * 2.0 / 43.0;
  }
  // The mark lands two bars after the turning bar: a trough (non-strict) 1, a peak -1.
  for (int64_t l = 3; l < n; ++l) {
    // b is the bar tested, and bar l itself is not read. Values 5, 3, 4 at bars 7, 8, 9 put a 1 on
    // bar 10.
    const double a = s[l - 3], b = s[l - 2], d = s[l - 1];
    if (b <= d && b <= a) call.out[l] = 1;
    else if (b > d && b > a) call.out[l] = -1;
  }
  return true;
}

bool ChanProc_Bdtd(const TAF_ChanCall& call) {
  ChanEngineOf(call);
  if (!ChanHasBars(call) || !call.params || !call.params[0] || !call.params[1]) return true;
  const std::optional<int> line = ChanIntArg(call, 2);
  if (!line || *line < 1 || *line > 3) return true;
  const unsigned n = call.count;
  const std::vector<float> high(call.params[0], call.params[0] + n), low(call.params[1], call.params[1] + n);
  const bool upper = *line != 3, lower = *line != 1;
  // Sum per bar of every window extreme and its one-bar lag.
  std::vector<float> sum(n, 0.0f);
  const auto addWindows = [&](const std::vector<float>& prices, bool highest) {
    for (unsigned window : {2u, 4u, 6u, 12u, 24u, 48u, 96u}) {
      std::vector<float> extreme(n);
      for (unsigned i = 0; i < n; ++i) {
        const unsigned from = i + 1 >= window ? i + 1 - window : 0;
        const auto begin = prices.begin() + from, end = prices.begin() + i + 1;
        extreme[i] = highest ? *std::max_element(begin, end) : *std::min_element(begin, end);
      }
      for (unsigned i = 0; i < n; ++i) sum[i] += extreme[i] + extreme[i == 0 ? 0 : i - 1];
    }
  };
  if (upper) addWindows(high, true);
  if (lower) addWindows(low, false);
  const float values = (upper && lower) ? 28.0f : 14.0f;
  double out = sum[0] / values;
  call.out[0] = out;
  for (unsigned i = 1; i < n; ++i) {
    out += (sum[i] / values - out) * 2.0 / 6.0;
    call.out[i] = out;
  }
  return true;
}
