// SAR and the window dispersions write the zeros of the bars they give no value themselves, so
// the driver does not clear their output first: on a calculator and an output that already hold
// other values, every bar must still be what a fresh calculation gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/formula/calc_fixture.h"
#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;
using C = TAF_Calculator;

TEST(SeriesOwnZeros, RoutinesThatWriteTheirZerosGiveWhatAFreshCalculationGives) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(40));
  Compiled dirty = Compile("X:C*1000+7; Y:C*3;");
  ASSERT_TRUE(dirty.ok);
  const char* const sources[] = {
      "X:SAR(50,2,20);",  // more bars than there are
      "X:SAR(4,10,20);",  // a step above 0.05
      "X:SAR(4,2,20);",   "X:STD(C,1);",  "X:STDP(C,0);",   "X:VAR(C,1);",
      "X:VARP(C,-1);",    "X:AVEDEV(C,0);", "X:STD(C,5);", "X:AVEDEV(C,3);",
  };
  TAF_Calculator calc;
  TAF_StudyData out;
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    Compiled c = Compile(source);
    ASSERT_TRUE(c.ok);
    ASSERT_TRUE(calc.CalcStudyFormula(&context, {}, &dirty.result, &out));
    ASSERT_TRUE(calc.CalcStudyFormula(&context, {}, &c.result, &out));
    TAF_Calculator fresh_calc;
    TAF_StudyData fresh;
    ASSERT_TRUE(fresh_calc.CalcStudyFormula(&context, {}, &c.result, &fresh));
    ASSERT_EQ(out.m_nBarCount, fresh.m_nBarCount);
    EXPECT_EQ(std::memcmp(out.Line(0), fresh.Line(0), sizeof(double) * static_cast<size_t>(fresh.m_nBarCount)), 0);
  }
}

// An output that is the routine's own argument (only a hand-made program has one) is cleared
// first, as the driver cleared it: the routine then reads zeros.
TEST(SeriesOwnZeros, AnOutputOverItsOwnArgumentReadsZeros) {
  const Series x = {3, 1, 4, 1, 5, 9, 2, 6};
  const struct {
    const char* what;
    TAF_CalcProc proc;
    double length;
  } cases[] = {{"STD", &C::CalcProc_Std, 3},   {"STDP", &C::CalcProc_Stdp, 3}, {"VAR", &C::CalcProc_Var, 3},
               {"VARP", &C::CalcProc_Varp, 3}, {"AVEDEV", &C::CalcProc_Avedev, 3}};
  for (const auto& c : cases) {
    TAF_Calculator calc;
    const Series expected = CallProc(calc, c.proc, {Series(x.size(), 0.0), {c.length}});
    Series in_place = x, length(x.size(), c.length);
    double* in[5] = {in_place.data(), length.data(), nullptr, nullptr, nullptr};
    ASSERT_TRUE((calc.*c.proc)(static_cast<unsigned>(x.size()), in_place.data(), in)) << c.what;
    EXPECT_EQ(std::memcmp(expected.data(), in_place.data(), sizeof(double) * x.size()), 0) << c.what;
  }
}

}  // namespace
