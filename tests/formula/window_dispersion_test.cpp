// The window dispersions (AVEDEV, STD, STDP, VAR, VARP) stay exact however long the series:
// a window of equal values has no spread at all, a quiet window keeps its few significant digits,
// and a value that is no number spoils only the windows it lies in. Sums carried over the whole
// history would keep the rounding of everything that ever passed through them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formula/builtins/window_moments.h"
#include "tests/formula/calc_fixture.h"
#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;
using C = TAF_Calculator;

// The window's sums in long double and in two passes (mean first), taken about the window's
// newest value so that a quiet window keeps its digits in the check too.
struct Exact {
  long double squares = 0, absolute = 0;
  int k = 0;
};

Exact ExactWindow(const Series& x, int64_t end, int n) {
  Exact e;
  const int64_t start = std::max<int64_t>(0, end - n + 1);
  const long double base = x[end];
  e.k = static_cast<int>(end - start + 1);
  long double offset = 0;
  for (int64_t j = start; j <= end; ++j) offset += x[j] - base;
  offset /= e.k;
  for (int64_t j = start; j <= end; ++j) {
    const long double d = (x[j] - base) - offset;
    e.squares += d * d;
    e.absolute += std::fabs(d);
  }
  return e;
}

struct Routine {
  const char* name;
  TAF_CalcProc proc;
  long double (*exact)(const Exact&);
};

const Routine kRoutines[] = {
    {"STD", &C::CalcProc_Std, [](const Exact& e) { return std::sqrt(e.squares / (e.k - 1)); }},
    {"STDP", &C::CalcProc_Stdp, [](const Exact& e) { return std::sqrt(e.squares / e.k); }},
    {"VAR", &C::CalcProc_Var, [](const Exact& e) { return e.squares / (e.k - 1); }},
    {"VARP", &C::CalcProc_Varp, [](const Exact& e) { return e.squares / e.k; }},
    {"AVEDEV", &C::CalcProc_Avedev, [](const Exact& e) { return e.absolute / e.k; }},
};

// A million bars of a lively walk around 20 (cents, moves of about 2%), then, late in the series,
// a flat stretch, a quiet stretch (moves of 1e-7) and the walk again.
struct LongSeries {
  Series x;
  int64_t flat_from, quiet_from, quiet_to;
};

LongSeries MillionBars() {
  LongSeries s;
  std::mt19937 gen(90);
  std::normal_distribution<double> move(0.0, 0.02);
  std::normal_distribution<double> tremor(0.0, 1e-7);
  const int64_t count = 1000000;
  s.flat_from = 990000;
  s.quiet_from = 991000;
  s.quiet_to = 993000;
  double price = 20;
  for (int64_t i = 0; i < count; ++i) {
    if (i < s.flat_from || i >= s.quiet_to) {
      price = std::round(price * std::exp(move(gen) + 0.01 * std::log(20 / price)) * 100) / 100;
      s.x.push_back(price);
    } else if (i < s.quiet_from) {
      s.x.push_back(price);
    } else {
      s.x.push_back(price + tremor(gen));
    }
  }
  return s;
}

TEST(WindowDispersion, FlatWindowsLateInALongSeriesHaveNoSpreadAndQuietOnesKeepTheirDigits) {
  const LongSeries s = MillionBars();
  for (const int n : {3, 20, 250}) {
    for (const Routine& r : kRoutines) {
      const Series out = CallProc(r.proc, {s.x, {static_cast<double>(n)}});
      const std::string what = std::string(r.name) + "(X," + std::to_string(n) + ")";
      // The flat stretch, once the window lies inside it.
      for (int64_t i = s.flat_from + n - 1; i < s.quiet_from; ++i) {
        ASSERT_EQ(out[i], 0.0) << what << " at bar " << i;
      }
      // The quiet stretch and the walk after it, and bars spread over the rest.
      auto check = [&](int64_t i) {
        const long double exact = r.exact(ExactWindow(s.x, i, n));
        ASSERT_LE(std::fabs(out[i] - exact), 1e-12L * exact) << what << " at bar " << i << ": exact " << exact;
      };
      for (int64_t i = s.quiet_from + n - 1; i < s.quiet_to + 2 * n; ++i) check(i);
      for (int64_t i = 1000; i < static_cast<int64_t>(s.x.size()); i += 9973) check(i);
    }
  }
}

TEST(WindowDispersion, CciHasNoValueOverAFlatWindow) {
  // Bars whose high, low and close are the same value; the typical price is that value.
  const double values[] = {0.1, 0.1, 1.1, 0.75, 0.75, 0.75, 0.75};
  std::vector<Bar> bars = DayBars(static_cast<int>(std::size(values)));
  for (size_t i = 0; i < bars.size(); ++i) bars[i].open = bars[i].high = bars[i].low = bars[i].close = values[i];
  TAF_Context context;
  context.m_pSymbolData = MakeData(bars);
  CalcRun run = Calculate(context, "TYP:=(HIGH+LOW+CLOSE)/3; CCI:(TYP-MA(TYP,N))/(0.015*AVEDEV(TYP,N)); A:AVEDEV(TYP,N);",
                          {3}, {"N"});
  ASSERT_TRUE(run.ok);
  const Series cci = run.Line(0);
  const Series avedev = run.Line(1);
  EXPECT_NE(cci[4], kNo);  // 1.1 still in the window
  for (int i = 5; i < 7; ++i) {
    EXPECT_EQ(avedev[i], 0.0) << "bar " << i;
    EXPECT_EQ(cci[i], kNo) << "bar " << i;
  }
}

// AVEDEV(X,N) taken one window at a time, each from the carried sums (made afresh where their
// drift could show): whichever way the routine runs its windows, its values are these, bit for bit.
Series AvedevBarByBar(const Series& x, double len) {
  const int64_t count = static_cast<int64_t>(x.size());
  const int64_t n = std::min<int64_t>(static_cast<int64_t>(len), count + 1);
  if (n < 1) return Series(x.size(), 0.0);
  Series out(x.size());
  taf_series::WindowMoments moments(false);
  taf_series::EqualRun equal;
  auto deviation = [&](int64_t start, int64_t end) {
    const double k = static_cast<double>(end - start + 1);
    double sum = 0;
    for (int64_t j = start; j <= end; ++j) sum += std::fabs((x[j] - moments.Shift()) - moments.Offset(k));
    return sum / k;
  };
  for (int64_t i = 0; i < count; ++i) {
    moments.Add(i, x[i]);
    if (i >= n) moments.Remove(i - n, x[i - n]);
    const int64_t k = std::min<int64_t>(i + 1, n), start = i - k + 1;
    if (equal.Next(x[i]) >= k) {
      out[i] = 0;
      continue;
    }
    out[i] = deviation(start, i);
    if (!moments.Poisoned(start) &&
        !(moments.MeanDrift(static_cast<double>(k)) <= taf_series::WindowMoments::kDrift * out[i])) {
      moments.Refresh(start, k, [&](int64_t j) { return x[j]; });
      out[i] = deviation(start, i);
    }
  }
  return out;
}

// Prices in cents around 20 with, in turn: a flat run as long as a window of 5 and one a bar
// shorter; NaNs on the first bar and on both sides of bar 1024; quiet stretches (moves of 1e-7)
// after the lively walk, whose first windows want their sums made afresh, each with a NaN or a
// value that is none a few bars further on each time (a window that wants fresh sums and one
// spoilt by such a value are neighbours); and a count that leaves a few bars over after any
// group of windows.
Series AvedevFixture() {
  std::mt19937 gen(7);
  std::normal_distribution<double> move(0.0, 0.02), tremor(0.0, 1e-7);
  Series x;
  double price = 20;
  for (int i = 0; i < 3003; ++i) {
    const bool flat = (i >= 300 && i < 305) || (i >= 401 && i < 405);
    const bool quiet = i >= 2000 && i < 2950 && i % 100 < 50;
    if (quiet) {
      x.push_back(price + tremor(gen));
    } else if (!flat) {
      price = std::round(price * std::exp(move(gen)) * 100) / 100;
      x.push_back(price);
    } else {
      x.push_back(price);
    }
  }
  x[0] = x[1023] = x[1024] = kNaN;
  for (int m = 0; m < 10; ++m) x[2000 + 100 * m + 4 + 2 * m] = m % 2 ? kNo : kNaN;
  return x;
}

TEST(WindowDispersion, AvedevGivesTheValuesOfOneWindowAtATime) {
  const Series x = AvedevFixture();
  const double count = static_cast<double>(x.size());
  const Series short_series(x.begin() + 1, x.begin() + 6);  // fewer bars than most windows
  TAF_Calculator calc;
  for (const double n : {-1.0, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 14.0, 250.0, count - 1, count, count + 3}) {
    for (const Series* series : {&x, &short_series}) {
      const Series want = AvedevBarByBar(*series, n);
      const Series got = CallProc(calc, &C::CalcProc_Avedev, {*series, {n}});
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(std::memcmp(&want[i], &got[i], sizeof(double)), 0)
            << "AVEDEV(X," << n << ") over " << series->size() << " bars at bar " << i << ": " << got[i]
            << " against " << want[i];
      }
    }
  }
}

TEST(WindowDispersion, ANaNSpoilsOnlyTheWindowsItLiesIn) {
  struct Case {
    const char* name;
    TAF_CalcProc proc;
    Series x;
    double n;
    Series expected;
  };
  const Case cases[] = {
      {"STDP", &C::CalcProc_Stdp, {1, kNaN, 1, 3, 3}, 2, {0, kNaN, kNaN, 1, 0}},
      {"VARP", &C::CalcProc_Varp, {1, kNaN, 1, 3, 3}, 2, {0, kNaN, kNaN, 1, 0}},
      {"VAR", &C::CalcProc_Var, {2, kNaN, 1, 3, 5}, 2, {kNaN, kNaN, kNaN, 2, 2}},
      {"AVEDEV", &C::CalcProc_Avedev, {1, kNaN, 1, 3, 3}, 2, {0, kNaN, kNaN, 1, 0}},
      // An invalid value is as large as a value gets: its square is no number either.
      {"STDP over DRAWNULL's counterpart", &C::CalcProc_Stdp, {1, kNo, 1, 3}, 2, {0, kNaN, kNaN, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameSeries(c.expected, CallProc(c.proc, {c.x, {c.n}}), 1e-15)) << c.name;
  }
}

}  // namespace
