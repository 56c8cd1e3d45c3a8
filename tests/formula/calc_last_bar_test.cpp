// A formula calculated from the last bar on after each live tick gives what a whole run gives,
// bit for bit; a formula without that form, or bars changed further back, get the whole run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formula/last_bar_ticks.h"

namespace {

using namespace taf_test;

struct Case {
  const char* source;
  std::vector<std::string> params;
  std::vector<double> values;
};

// Each built-in with a last-bar form, alone and fed by others, on a 3,000-bar walk with bars
// without values: 40 ticks, ten of them adding a bar.
TEST(CalcLastBar, TicksFromTheLastBarGiveTheWholeRunsValues) {
  const Case cases[] = {
      {"X1:MA(CLOSE,5);X2:MA(VOL,20);", {}, {}},
      {"X1:EMA(CLOSE,12)-EMA(CLOSE,26);X2:EMA(X1,9);X3:(X1-X2)*2;", {}, {}},
      {"R:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;K:SMA(R,3,1);X4:SMA(K,3,1);J:3*K-2*X4;", {"N"}, {9}},
      {"X1:SUM(VOL,10);X2:SUM(CLOSE,0);X3:REF(CLOSE,3);X4:REF(HIGH,0);", {}, {}},
      {"X1:EXPMA(CLOSE,7);X2:SMA(MAX(CLOSE-REF(CLOSE,1),0),6,1)/SMA(ABS(CLOSE-REF(CLOSE,1)),6,1)*100;", {}, {}},
      {"X1:MA(CLOSE,M);X2:HHV(X1,M);X3:LLV(CLOSE,1);X4:IF(CLOSE>X1,HIGH,LOW);", {"M"}, {30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Compiled compiled = Compile(c.source, c.params);
    ASSERT_TRUE(compiled.ok) << compiled.error.message;
    EXPECT_TRUE(TAF_LastBarCalc::Supports(compiled.result));
    const TickRun run = RunTicks(compiled.result, c.values, WalkWithInvalidBars(3000, 7), 40, 11);
    EXPECT_EQ(run.difference, "");
    EXPECT_EQ(run.incremental, 40);
  }
}

// Formulas that go the whole way at every tick and still give the calculator's values: a
// built-in without a last-bar form, another symbol's bars, and windows longer than the bars.
TEST(CalcLastBar, FormulasWithoutALastBarFormRunWhole) {
  const struct {
    const char* source;
    bool supported;  // the instructions have the form; only the lengths keep it from them
  } cases[] = {
      {"A:COUNT(CLOSE>REF(CLOSE,1),5);", false},
      {"A:ZIG(CLOSE,5);", false},
      {"A:CLOSE#WEEK;", false},
      {"A:MA(CLOSE,400);B:MA(CLOSE,5);", true},
      {"A:REF(CLOSE,500);", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Compiled compiled = Compile(c.source);
    ASSERT_TRUE(compiled.ok) << compiled.error.message;
    EXPECT_EQ(TAF_LastBarCalc::Supports(compiled.result), c.supported);
    if (!c.supported) continue;
    const TickRun run = RunTicks(compiled.result, {}, WalkWithInvalidBars(300, 3), 12, 5);
    EXPECT_EQ(run.difference, "");
    EXPECT_EQ(run.incremental, 0);
  }
}

// Bars changed before the last one, another formula, other parameters or other bars: the kept
// registers do not serve, and the result is the whole run's.
TEST(CalcLastBar, KeptRegistersServeOnlyTheSameFormulaOverBarsChangedAtTheEnd) {
  Compiled compiled = Compile("A:MA(CLOSE,N);B:EMA(A,N);", {"N"});
  Compiled other = Compile("A:MA(CLOSE,N);B:EMA(A,N);", {"N"});
  ASSERT_TRUE(compiled.ok && other.ok);
  auto data = WalkWithInvalidBars(500, 9), copy = WalkWithInvalidBars(500, 9);
  TAF_Calculator routines, whole;
  TAF_LastBarCalc last;
  ASSERT_TRUE(last.Calculate(routines, *data, {5}, compiled.result, 0, nullptr));
  const struct {
    const char* what;
    int unchanged;
    const TAF_CompileResult* result;
    std::vector<double> params;
    const XTAData* bars;
    bool incremental;
  } steps[] = {
      {"the last bar moved", 499, &compiled.result, {5}, data.get(), true},
      {"bar 300 moved", 300, &compiled.result, {5}, data.get(), false},
      {"another formula", 499, &other.result, {5}, data.get(), false},
      {"another length", 499, &other.result, {6}, data.get(), false},
      {"other bars", 499, &other.result, {6}, copy.get(), false},
      {"the same again", 499, &other.result, {6}, copy.get(), true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    auto& bars = const_cast<XTAData&>(*step.bars);
    bars.m_bufClose[step.unchanged] += 0.25;
    int first = -1;
    ASSERT_TRUE(last.Calculate(routines, bars, step.params, *step.result, step.unchanged, &first));
    EXPECT_EQ(last.WasIncremental(), step.incremental);
    EXPECT_EQ(first, step.incremental ? 499 : 0);
    TAF_Context context;
    context.m_pSymbolData = step.bars == data.get() ? data : copy;
    TAF_StudyData expected;
    ASSERT_TRUE(whole.CalcStudyFormula(&context, step.params, const_cast<TAF_CompileResult*>(step.result), &expected));
    EXPECT_EQ(OutputDifference(last.Output(), expected), "");
  }
}

}  // namespace
