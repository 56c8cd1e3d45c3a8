// REF and SUM with one offset or length on every bar (a constant or parameter) take it once for
// the whole series: the values must be bit for bit those of the bar-by-bar reading, which the
// same offset gets when it is written with fractions that truncate to it on alternate bars.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;
using C = TAF_Calculator;

// A long series with invalid values, DRAWNULL and NaN early, late and across window edges.
Series LongSeries(size_t count) {
  Series x(count);
  for (size_t i = 0; i < count; ++i) x[i] = 10 + 0.01 * static_cast<double>((i * 7919) % 1013) - 0.003 * i;
  for (size_t i : {size_t{0}, size_t{1}, size_t{2}, size_t{17}, count / 2, count - 1}) x[i] = kNo;
  x[5] = kDrawNull;
  x[count - 3] = kNaN;
  return x;
}

// n on every bar, but bitwise different on odd bars: the same whole number after truncation.
Series BarByBar(double n, size_t count) {
  Series v(count, n);
  const double fraction = n < 0 ? -0.25 : 0.25;
  for (size_t i = 1; i < count; i += 2) v[i] = n + fraction;
  return v;
}

bool SameBits(const Series& a, const Series& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(SeriesOneLength, RefAndSumGiveTheValuesOfTheBarByBarReading) {
  constexpr size_t kCount = 3001;
  const Series x = LongSeries(kCount);
  const double lengths[] = {0, 1, 2, 14, -1, -3, kCount - 1, kCount, kCount + 5};
  for (const TAF_CalcProc proc : {&C::CalcProc_Ref, &C::CalcProc_Sum}) {
    TAF_Calculator calc;
    for (const double n : lengths) {
      const Series once = CallProc(calc, proc, {x, Series(kCount, n)});
      const Series each = CallProc(calc, proc, {x, BarByBar(n, kCount)});
      EXPECT_TRUE(SameBits(once, each)) << (proc == &C::CalcProc_Ref ? "REF" : "SUM") << " over " << n;
    }
  }
}

}  // namespace
