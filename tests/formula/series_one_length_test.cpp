// REF and SUM with one offset or length on every bar (a constant or parameter) take it once for
// the whole series: the values must be bit for bit those of the bar-by-bar reading, which the
// same offset gets when it is written with fractions that truncate to it on alternate bars.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/formula/calc_fixture.h"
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

// A length in a constant's register holds one value on every bar only while nothing writes that
// register: a hand-made instruction that copies the closes into it makes REF, SUM, HHV and LLV
// read their lengths bar by bar, as they do for a length that is the closes themselves.
TEST(SeriesOneLength, ALengthInAConstantRegisterThatAnInstructionWritesIsReadBarByBar) {
  std::vector<Bar> bars = DayBars(60);
  for (size_t i = 0; i < bars.size(); ++i) bars[i].close = 1 + static_cast<double>(i % 4);
  TAF_Context context;
  context.m_pSymbolData = MakeData(bars);
  Compiled by_close = Compile("X:REF(C,C); Y:SUM(C,C); Z:HHV(C,C); W:LLV(C,C);");
  Compiled overwritten = Compile("X:REF(C,5); Y:SUM(C,5); Z:HHV(C,5); W:LLV(C,5);");
  ASSERT_TRUE(by_close.ok && overwritten.ok);
  const std::vector<double>& constants = overwritten.result.constants;
  const auto five = std::find(constants.begin(), constants.end(), 5.0);
  ASSERT_NE(five, constants.end());
  TAF_CalcStep into_constant = overwritten.result.steps.front();  // the close
  ASSERT_EQ(into_constant.id, by_close.result.steps.front().id);
  into_constant.output = static_cast<int32_t>(five - constants.begin());
  overwritten.result.steps.insert(overwritten.result.steps.begin(), into_constant);

  TAF_Calculator calc;
  TAF_StudyData expected, got;
  ASSERT_TRUE(calc.CalcStudyFormula(&context, {}, &by_close.result, &expected));
  ASSERT_TRUE(calc.CalcStudyFormula(&context, {}, &overwritten.result, &got));
  ASSERT_EQ(got.m_nLineCount, 4);
  for (int k = 0; k < 4; ++k) {
    const Series want(expected.Line(k), expected.Line(k) + bars.size());
    EXPECT_TRUE(SameBits(want, Series(got.Line(k), got.Line(k) + bars.size()))) << "line " << k;
  }
}

}  // namespace
