// The reference indicators: textbook definitions, one bar at a time.
#include "tests/formula/indicator_reference.h"

#include <cfloat>
#include <cmath>
#include <cstddef>

namespace ta_ref {

namespace {

// The one marker the arithmetic below writes for a missing result, whichever of the three forms
// the input had.
constexpr double kMissing = DBL_MAX;

// `f` sees only present values. The result has the length of `a`, so `b` must be at least as long.
template <class F>
Series Each(const Series& a, const Series& b, F f) {
  Series out(a.size());
  for (size_t i = 0; i < a.size(); ++i) out[i] = (Missing(a[i]) || Missing(b[i])) ? kMissing : f(a[i], b[i]);
  return out;
}

template <class F>
Series Each(const Series& a, F f) {
  Series out(a.size());
  for (size_t i = 0; i < a.size(); ++i) out[i] = Missing(a[i]) ? kMissing : f(a[i]);
  return out;
}

double OrZero(double v) { return Missing(v) ? 0.0 : v; }

// First bar of the window of `n` bars ending at bar i, shorter at the start.
size_t From(size_t i, int n) { return i + 1 >= static_cast<size_t>(n) ? i + 1 - n : 0; }

// y[i] = weight × x[i] + (1 - weight) × y[i - 1], continuing from 0 where y[i - 1] is missing.
Series Smooth(const Series& x, long double weight, bool seed_with_first) {
  Series y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    // The seed is copied as it is, even when missing; bar 1 then continues from 0. With weight
    // 1/2, the values 2, 4, 6 give 2, 3, 4.5.
    if (i == 0 && seed_with_first) {
      y[0] = x[0];
      continue;
    }
    // A gap also drops the history: with weight 1/2 and a seed, 8, missing, 6 gives 8, missing, 3,
    // because bar 2 continues from 0.
    if (Missing(x[i])) {
      y[i] = kMissing;
      continue;
    }
    const long double before = i == 0 ? 0.0L : OrZero(y[i - 1]);
    y[i] = static_cast<double>(weight * x[i] + (1 - weight) * before);
  }
  return y;
}

}  // namespace

bool Missing(double v) { return v == DBL_MAX || v == DBL_MIN || std::isnan(v); }

Series Sub(const Series& a, const Series& b) {
  return Each(a, b, [](double p, double q) { return static_cast<double>(static_cast<long double>(p) - q); });
}
Series Add(const Series& a, const Series& b) {
  return Each(a, b, [](double p, double q) { return static_cast<double>(static_cast<long double>(p) + q); });
}
Series Div(const Series& a, const Series& b) {
  return Each(a, b, [](double p, double q) {
    // Missing divisors never get here, so only a true 0 is tested. The KDJ and RSI ratios rely on
    // this over flat runs.
    return q == 0 ? kMissing : static_cast<double>(static_cast<long double>(p) / q);
  });
}
Series Scale(const Series& a, double k) {
  return Each(a, [k](double p) { return static_cast<double>(static_cast<long double>(p) * k); });
}
Series MaxWith(const Series& a, double floor) {
  return Each(a, [floor](double p) { return p > floor ? p : floor; });
}
Series Abs(const Series& a) {
  return Each(a, [](double p) { return std::fabs(p); });
}
Series Previous(const Series& a) {
  Series out(a.size());
  // Bar 0 stands in for its own predecessor, which makes the first change 0 when that value is
  // present.
  for (size_t i = 0; i < a.size(); ++i) out[i] = a[i == 0 ? 0 : i - 1];
  return out;
}

Series Ma(const Series& x, int n) {
  Series y(x.size(), kMissing);
  if (n <= 0) return y;
  for (size_t i = static_cast<size_t>(n) - 1; i < x.size(); ++i) {
    // Only a missing value at bar i itself leaves the average out. An earlier one counts as 0 and
    // the divisor stays n: over 3, missing, 6 the 3-bar average is 3.
    if (Missing(x[i])) continue;
    long double sum = 0;
    for (size_t j = i + 1 - n; j <= i; ++j) sum += OrZero(x[j]);
    y[i] = static_cast<double>(sum / n);
  }
  return y;
}

Series Ema(const Series& x, int n) { return Smooth(x, 2.0L / (n + 1), true); }

Series Sma(const Series& x, int n, int m) { return Smooth(x, static_cast<long double>(m) / n, false); }

Series Wma(const Series& x, int n) {
  Series y(x.size(), kMissing);
  for (size_t i = static_cast<size_t>(n) - 1; i < x.size(); ++i) {
    long double sum = 0, weights = 0;
    for (int k = 1; k <= n; ++k) {
      // The oldest bar weighs 1 and bar i weighs n: 2, 4, 6 give (2 + 8 + 18) / 6. Unlike in Ma, a
      // missing bar i counts as 0.
      sum += static_cast<long double>(k) * OrZero(x[i + 1 - n + k - 1]);
      weights += k;
    }
    y[i] = static_cast<double>(sum / weights);
  }
  return y;
}

Series Std(const Series& x, int n) {
  Series y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    const size_t from = From(i, n);
    const long double k = static_cast<long double>(i - from + 1);
    // The divisor k - 1 would be 0. This holds at bar 0, and at every bar when n is 1. The NaN
    // still counts as missing in later arithmetic.
    if (k < 2) {
      y[i] = std::nan("");
      continue;
    }
    long double mean = 0;
    for (size_t j = from; j <= i; ++j) mean += OrZero(x[j]);
    mean /= k;
    long double squares = 0;
    for (size_t j = from; j <= i; ++j) squares += (OrZero(x[j]) - mean) * (OrZero(x[j]) - mean);
    y[i] = static_cast<double>(std::sqrt(squares / (k - 1)));
  }
  return y;
}

Series Avedev(const Series& x, int n) {
  Series y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    const size_t from = From(i, n);
    const long double k = static_cast<long double>(i - from + 1);
    long double mean = 0;
    // Values are taken raw, without OrZero, so a DBL_MAX or NaN in the window goes straight into
    // the mean.
    for (size_t j = from; j <= i; ++j) mean += x[j];
    mean /= k;
    long double deviation = 0;
    for (size_t j = from; j <= i; ++j) deviation += std::fabs(x[j] - mean);
    y[i] = static_cast<double>(deviation / k);
  }
  return y;
}

namespace {

// The value of the window's bars that `first` prefers over all others, the newest on ties.
template <class Prefer>
Series Extreme(const Series& x, int n, Prefer first) {
  Series y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    double m = x[i];
    // Starts from bar i, and an older bar must be strictly better to replace it. DBL_MAX is
    // compared as a plain number, so Hhv returns it. A NaN at bar i stays the result, since
    // comparisons with it are false, and an older NaN is never chosen.
    for (size_t j = From(i, n); j < i; ++j) m = first(x[j], m) ? x[j] : m;
    y[i] = m;
  }
  return y;
}

}  // namespace

Series Hhv(const Series& x, int n) {
  return Extreme(x, n, [](double a, double b) { return a > b; });
}

Series Llv(const Series& x, int n) {
  return Extreme(x, n, [](double a, double b) { return a < b; });
}

Series Sar(const Series& high, const Series& low, const Series& close, int n, double step, double maximum) {
  const size_t count = close.size();
  Series sar(count, 0.0);
  const double a0 = step / 100, amax = maximum / 100;
  // Also guarantees that close[0] and close[n - 1] exist for the choice of direction below.
  if (n <= 0 || static_cast<size_t>(n) > count) return sar;
  // A new trend starts from the extreme of the last n bars against it.
  auto start = [&](size_t i, bool up) {
    double e = up ? low[i] : high[i];
    // Needs i >= n - 1, which holds because the walk begins at bar n - 1.
    for (size_t j = i + 1 - n; j <= i; ++j) e = up ? std::fmin(e, low[j]) : std::fmax(e, high[j]);
    return e;
  };
  bool up = close[0] <= close[n - 1];
  double af = a0;
  size_t i = n - 1;
  sar[i] = start(i, up);
  for (++i; i < count; ++i) {
    if (up) {
      // The factor grows before it is used, and only when this high beats the previous bar's, not
      // the trend's highest. With step 2 it goes from 0.02 to 0.04.
      if (high[i] > high[i - 1]) af = std::fmin(af + a0, amax);
      sar[i] = sar[i - 1] + af * (high[i - 1] - sar[i - 1]);
      // A low below the new point ends the rise: the point is replaced by the highest high of the
      // last n bars and the factor starts over.
      if (low[i] < sar[i]) {
        up = false;
        af = a0;
        sar[i] = start(i, false);
      }
    } else {
      if (low[i] < low[i - 1]) af = std::fmin(af + a0, amax);
      sar[i] = sar[i - 1] + af * (low[i - 1] - sar[i - 1]);
      if (sar[i] < high[i]) {
        up = true;
        af = a0;
        sar[i] = start(i, true);
      }
    }
  }
  return sar;
}

Macd MacdOf(const Series& close, int fast, int slow, int signal) {
  Macd r;
  // Both averages start at close[0], so dif, and with it dea, starts at 0 when that close is
  // present.
  r.dif = Sub(Ema(close, fast), Ema(close, slow));
  r.dea = Ema(r.dif, signal);
  r.macd = Scale(Sub(r.dif, r.dea), 2);
  return r;
}

Kdj KdjOf(const Series& high, const Series& low, const Series& close, int n, int m1, int m2) {
  const Series lowest = Llv(low, n);
  // In a window where the highest high equals the lowest low the division gives a missing value,
  // after which Sma starts again from 0.
  const Series rsv = Scale(Div(Sub(close, lowest), Sub(Hhv(high, n), lowest)), 100);
  Kdj r;
  r.k = Sma(rsv, m1, 1);
  r.d = Sma(r.k, m2, 1);
  r.j = Sub(Scale(r.k, 3), Scale(r.d, 2));
  return r;
}

Series RsiOf(const Series& close, int n) {
  // The change at bar 0 is 0, so both averages are 0 there and the division leaves the first RSI
  // missing.
  const Series change = Sub(close, Previous(close));
  return Scale(Div(Sma(MaxWith(change, 0), n, 1), Sma(Abs(change), n, 1)), 100);
}

Boll BollOf(const Series& close, int n, double width) {
  Boll r;
  r.mid = Ma(close, n);
  // The band has values from bar 1 on, but the middle line has none for the first n - 1 bars, so
  // neither do the upper and lower lines.
  const Series band = Scale(Std(close, n), width);
  r.upper = Add(r.mid, band);
  r.lower = Sub(r.mid, band);
  return r;
}

}  // namespace ta_ref
