// Window lengths that change from bar to bar: SUM, COUNT, HHV and LLV agree with a plain recount
// of each bar's window.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/formula/indicator_bars.h"
#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;
using C = TAF_Calculator;

struct Inputs {
  Series x;
  Series n;
};

// Values with ties and invalid bars, and lengths that jump, repeat, shrink, drop to 0 and run
// past the first bar.
Inputs MakeInputs(unsigned seed, size_t count, int longest) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> value(-5, 5);
  std::uniform_int_distribution<int> length(0, longest);
  std::uniform_int_distribution<int> keep(0, 3);
  Inputs in;
  double n = length(gen);
  for (size_t i = 0; i < count; ++i) {
    const int v = value(gen);
    in.x.push_back(v == 5 ? kDrawNull : (v == -5 ? kNo : v * 0.25));
    if (keep(gen) == 0) n = length(gen) + (keep(gen) == 0 ? 0.75 : 0.0);
    in.n.push_back(n);
  }
  return in;
}

size_t WindowStart(size_t i, size_t n) { return n > i ? 0 : i + 1 - n; }

Series RecountSum(const Inputs& in) {
  Series out;
  for (size_t i = 0; i < in.x.size(); ++i) {
    const size_t n = static_cast<size_t>(in.n[i]);
    long double s = 0;
    for (size_t j = n == 0 ? 0 : WindowStart(i, n); j <= i; ++j)
      s += (in.x[j] == kNo || in.x[j] == kDrawNull) ? 0 : in.x[j];
    out.push_back(static_cast<double>(s));
  }
  return out;
}

// COUNT's window of N = 0 is empty once the length has changed (the running count from bar 0
// belongs to an N that is 0 on every bar).
Series RecountCount(const Inputs& in) {
  Series out;
  for (size_t i = 0; i < in.x.size(); ++i) {
    const size_t n = static_cast<size_t>(in.n[i]);
    double c = 0;
    if (n > 0)
      for (size_t j = WindowStart(i, n); j <= i; ++j) c += in.x[j] != 0 ? 1 : 0;
    out.push_back(c);
  }
  return out;
}

// A window of N = 0 continues the previous bar's result.
template <class Better>
Series RecountExtreme(const Inputs& in, Better better) {
  Series out;
  for (size_t i = 0; i < in.x.size(); ++i) {
    const size_t n = static_cast<size_t>(in.n[i]);
    double m = in.x[i];
    if (n == 0) {
      if (i > 0 && better(out[i - 1], m)) m = out[i - 1];
    } else {
      for (size_t j = WindowStart(i, n); j < i; ++j)
        if (better(in.x[j], m)) m = in.x[j];
    }
    out.push_back(m);
  }
  return out;
}

TEST(SeriesRecount, LengthPerBarAgreesWithAPlainRecount) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    // Short windows that change often, and long ones that jump far.
    Inputs in = seed <= 30 ? MakeInputs(seed, 300, 14) : MakeInputs(seed, 1200, 400);
    if (seed % 2) in.n[0] = 3;  // the first bar's length differs from the next ones (or not)
    EXPECT_TRUE(SameSeries(RecountSum(in), CallProc(&C::CalcProc_Sum, {in.x, in.n}), 1e-12)) << "SUM " << seed;
    EXPECT_TRUE(SameSeries(RecountCount(in), CallProc(&C::CalcProc_Count, {in.x, in.n}))) << "COUNT " << seed;
    EXPECT_TRUE(SameSeries(RecountExtreme(in, std::greater<double>()), CallProc(&C::CalcProc_Hhv, {in.x, in.n})))
        << "HHV " << seed;
    EXPECT_TRUE(SameSeries(RecountExtreme(in, std::less<double>()), CallProc(&C::CalcProc_Llv, {in.x, in.n})))
        << "LLV " << seed;
  }
}

// From the first bar whose length differs on, each window is summed afresh, oldest bar first. A
// window carried from bar to bar keeps the rounding of values long gone: SUM(X,1) would differ
// from X by some 1e-16, and a window of invalid bars would come out at some -3e-14, below 0.
TEST(SeriesRecount, ChangingLengthsSumEachWindowAfreshAndExactly) {
  struct Case {
    const char* what;
    int longest;
  };
  const Case cases[] = {{"one-bar windows", 1}, {"short windows", 5}, {"long windows", 60}};
  for (const Case& c : cases) {
    // Prices off the binary grid, with runs of invalid bars; N is 0 on the first bar only.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> price(0.5, 900);
    std::uniform_int_distribution<int> event(0, 19), length(1, c.longest);
    Series x, n{0};
    for (int i = 0; i < 2000; ++i) {
      const int e = event(gen);
      if (e == 0) {
        for (double invalid : {kNo, kDrawNull, kNaN, kNo}) x.push_back(invalid);
      } else {
        x.push_back(std::round(price(gen) * 1000) / 1000);
      }
    }
    while (n.size() < x.size()) n.push_back(length(gen));
    Series expected;
    for (size_t i = 0; i < x.size(); ++i) {
      double sum = 0;
      for (size_t j = i == 0 ? 0 : WindowStart(i, static_cast<size_t>(n[i])); j <= i; ++j)
        sum += (x[j] == kNo || x[j] == kDrawNull || std::isnan(x[j])) ? 0 : x[j];
      expected.push_back(sum);
    }
    EXPECT_TRUE(SameSeries(expected, CallProc(&C::CalcProc_Sum, {x, n}))) << c.what;
  }

  // The same through a formula: X minus its one-bar sums is exactly 0 wherever X has a value.
  for (const bool missing : {false, true}) {
    TAF_Context context;
    context.m_pSymbolData = MakeData(WalkBars(5, 3000, missing));
    const CalcRun run = Calculate(context, "X:SUM(C,IF(BARSCOUNT(C)=0,0,1))-C;");
    ASSERT_TRUE(run.ok);
    const double* close = context.m_pSymbolData->GetCloseBuffer();
    const Series x = run.Line(0);
    for (size_t i = 0; i < x.size(); ++i) {
      if (TAF_Calculator::IsInvalid(close[i])) continue;
      ASSERT_EQ(x[i], 0.0) << "bar " << i << (missing ? " with missing closes" : "");
    }
  }
}

}  // namespace
