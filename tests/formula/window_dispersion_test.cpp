// The window dispersions (AVEDEV, STD, STDP, VAR, VARP) stay exact however long the series:
// a window of equal values has no spread at all, a quiet window keeps its few significant digits,
// and a value that is no number spoils only the windows it lies in. Sums carried over the whole
// history would keep the rounding of everything that ever passed through them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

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
