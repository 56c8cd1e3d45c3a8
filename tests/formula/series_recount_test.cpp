// Window lengths that change from bar to bar: SUM, COUNT, HHV and LLV agree with a plain recount
// of each bar's window.
#include <gtest/gtest.h>

#include <random>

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

}  // namespace
