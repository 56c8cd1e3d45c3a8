// The classic indicators, compiled and run over bars, against the independent reference; and
// hand-worked short series that check both.
#include <gtest/gtest.h>

#include "tests/formula/indicator_bars.h"
#include "tests/formula/indicator_reference.h"
#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;

TEST(IndicatorReference, HandWorkedSeriesAgreeWithBothSides) {
  // Worked for SMA(X,3,1), which starts from 0: 2/3, then 4/3 + 2/3 × 2/3 = 16/9, then 6/3 + 2/3 ×
  // 16/9 = 86/27.
  const Series x = {2, 4, 6, 10};
  struct {
    const char* what;
    Series reference;
    Series builtin;
    Series expected;
  } cases[] = {
      {"MA(X,3)", ta_ref::Ma(x, 3), CallProc(&TAF_Calculator::CalcProc_Ma, {x, {3}}), {kNo, kNo, 4, 20.0 / 3}},
      {"EMA(X,3)", ta_ref::Ema(x, 3), CallProc(&TAF_Calculator::CalcProc_Ema, {x, {3}}), {2, 3, 4.5, 7.25}},
      {"SMA(X,3,1)", ta_ref::Sma(x, 3, 1), CallProc(&TAF_Calculator::CalcProc_Sma, {x, {3}, {1}}),
       {2.0 / 3, 16.0 / 9, 86.0 / 27, 442.0 / 81}},
      {"WMA(X,3)", ta_ref::Wma(x, 3), CallProc(&TAF_Calculator::CalcProc_Wma, {x, {3}}),
       {kNo, kNo, 28.0 / 6, 46.0 / 6}},
      {"STD(X,3)", ta_ref::Std(x, 3), CallProc(&TAF_Calculator::CalcProc_Std, {x, {3}}),
       {kNaN, std::sqrt(2.0), 2, std::sqrt(28.0 / 3)}},
      {"AVEDEV(X,3)", ta_ref::Avedev(x, 3), CallProc(&TAF_Calculator::CalcProc_Avedev, {x, {3}}),
       {0, 1, 4.0 / 3, 20.0 / 9}},
  };
  // Each side is held against the hand-worked numbers and not against the other, so a mistake
  // common to both would still show.
  for (const auto& c : cases) {
    EXPECT_TRUE(SameSeries(c.expected, c.reference, 1e-15)) << "reference " << c.what;
    EXPECT_TRUE(SameSeries(c.expected, c.builtin, 1e-15)) << "built-in " << c.what;
  }
}

TEST(IndicatorReference, HandWorkedSarAgreesWithBothSides) {
  // The closes come out as 9.5, 10.5 and 11.5 for bars 0 to 2, so the first trend is a rising one.
  std::vector<Bar> bars = DayBars(6);
  const double high[] = {10, 11, 12, 13, 12.5, 11};
  const double low[] = {9, 10, 11, 12, 10, 9};
  for (int i = 0; i < 6; ++i) {
    bars[i].high = high[i];
    bars[i].low = low[i];
    bars[i].close = (high[i] + low[i]) / 2;
  }
  // Rising from the lowest low of bars 0 to 2; bar 5 falls through and restarts at the highest
  // high of bars 3 to 5.
  const Series expected = {0, 0, 9, 9.12, 9.2752, 13};
  // Bar 3 makes a new high, so the factor is 0.04 and the point 9 + 0.04 × (12 - 9) = 9.12. Bar 4
  // makes none and keeps the factor: 9.12 + 0.04 × (13 - 9.12) = 9.2752. At bar 5 the point would
  // be about 9.40, above the low of 9, so the trend turns.
  const BarColumns c = Columns(bars);
  EXPECT_TRUE(SameSeries(expected, ta_ref::Sar(c.high, c.low, c.close, 3, 2, 20), 1e-14));
  TAF_Context context;
  context.m_pSymbolData = MakeData(bars);
  CalcRun run = Calculate(context, "S:SAR(3,2,20);");
  ASSERT_TRUE(run.ok);
  EXPECT_TRUE(SameSeries(expected, run.Line(0), 1e-14));
}

struct Indicator {
  const char* source;
  std::function<Series(const BarColumns&)> reference;
  double tolerance;
};

// Each single-line indicator over walks with and without missing closes.
TEST(IndicatorReference, SingleIndicatorsOverWalks) {
  // The numbers in a source and in its reference call must be changed together. HHV and LLV return
  // one of the input values without arithmetic, so their tolerance can be 0.
  const Indicator indicators[] = {
      {"X:MA(C,5);", [](const BarColumns& b) { return ta_ref::Ma(b.close, 5); }, 1e-12},
      {"X:MA(C,60);", [](const BarColumns& b) { return ta_ref::Ma(b.close, 60); }, 1e-12},
      {"X:EMA(C,12);", [](const BarColumns& b) { return ta_ref::Ema(b.close, 12); }, 1e-12},
      {"X:EXPMA(C,26);", [](const BarColumns& b) { return ta_ref::Ema(b.close, 26); }, 1e-12},
      {"X:SMA(C,6,2);", [](const BarColumns& b) { return ta_ref::Sma(b.close, 6, 2); }, 1e-12},
      {"X:WMA(C,10);", [](const BarColumns& b) { return ta_ref::Wma(b.close, 10); }, 1e-12},
      {"X:STD(C,20);", [](const BarColumns& b) { return ta_ref::Std(b.close, 20); }, 1e-6},
      {"X:HHV(C,9);", [](const BarColumns& b) { return ta_ref::Hhv(b.close, 9); }, 0},
      {"X:LLV(C,9);", [](const BarColumns& b) { return ta_ref::Llv(b.close, 9); }, 0},
      {"X:SAR(10,2,20);",
       [](const BarColumns& b) { return ta_ref::Sar(b.high, b.low, b.close, 10, 2, 20); }, 1e-12},
      {"X:SAR(4,1,10);", [](const BarColumns& b) { return ta_ref::Sar(b.high, b.low, b.close, 4, 1, 10); },
       1e-12},
  };
  for (unsigned seed = 1; seed <= 6; ++seed) {
    // Even seeds replace some closes by DBL_MAX, DBL_MIN or NaN. Highs and lows stay whole, so SAR
    // meets such values only in the two closes that choose its first direction.
    const bool missing = seed % 2 == 0;
    const std::vector<Bar> bars = WalkBars(seed, 500, missing);
    const BarColumns columns = Columns(bars);
    TAF_Context context;
    context.m_pSymbolData = MakeData(bars);
    for (const Indicator& ind : indicators) {
      CalcRun run = Calculate(context, ind.source);
      ASSERT_TRUE(run.ok) << ind.source;
      EXPECT_TRUE(SameSeries(ind.reference(columns), run.Line(0), ind.tolerance))
          << ind.source << " seed " << seed;
    }
  }
}

// AVEDEV reads raw values: over walks without missing closes.
TEST(IndicatorReference, AvedevOverWalks) {
  // The `false` below matters: a single DBL_MAX close would swamp the mean of each 14-bar window
  // that holds it.
  for (unsigned seed = 11; seed <= 13; ++seed) {
    const std::vector<Bar> bars = WalkBars(seed, 500, false);
    TAF_Context context;
    context.m_pSymbolData = MakeData(bars);
    CalcRun run = Calculate(context, "X:AVEDEV(C,14);");
    ASSERT_TRUE(run.ok);
    EXPECT_TRUE(SameSeries(ta_ref::Avedev(Columns(bars).close, 14), run.Line(0), 1e-12)) << seed;
  }
}

}  // namespace
