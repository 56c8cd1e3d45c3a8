// Symbol and quote fields over bars filled in code: period numbers, capital and what derives from
// it, the live snapshot, the review series.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "data/xtamemory.h"
#include "tests/formula/calc_fixture.h"

namespace {

using namespace taf_test;

std::vector<double> LineOf(TAF_Context& context, const std::string& source, int line = 0) {
  CalcRun run = Calculate(context, source);
  EXPECT_TRUE(run.ok) << source;
  return run.Line(line);
}

TEST(CalcQuoteFields, PeriodNumbersOfEveryPeriodCode) {
  const std::pair<uint16_t, double> cases[] = {
      {1, 0},    {2, 1},    {3, 2},    {4, 3},    {5, 4},    {101, 5},  {102, 6},  {103, 7},  {1000, 8},
      {2000, 9}, {104, 10}, {105, 11}, {6, 5},    {106, 5},  {201, 5},  {204, 5},  {1001, 5}, {2001, 5},
  };
  for (const auto& [code, expected] : cases) {
    TAF_Context context;
    context.m_pSymbolData = MakeData(DayBars(2), code);
    EXPECT_EQ(LineOf(context, "X:PERIOD;"), std::vector<double>(2, expected)) << code;
  }
}

// Bars from 2024-01-02 on; shares 1,000,000 from 01-03 and 2,000,000 from 01-05, 100 a lot.
boost::shared_ptr<XTAData> DataWithCapital() {
  auto data = MakeData(DayBars(6));
  data->m_vAllvoData = {{qen::xdate(20240103u), 1e6f}, {qen::xdate(20240105u), 2e6f}};
  return data;
}

TEST(CalcQuoteFields, CapitalFollowsTheShareStructureAndTurnoverDividesByIt) {
  TAF_Context context;
  context.m_pSymbolData = DataWithCapital();
  const std::vector<double> capital = {0, 10000, 10000, 20000, 20000, 20000};
  EXPECT_EQ(LineOf(context, "X:CAPITAL;"), capital);
  const std::vector<double> hsl = LineOf(context, "X:HSL;");
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(hsl[i], capital[i] ? (1000.0 + i) * 100 / capital[i] : 0) << i;

  // The decayed average: invalid without capital, then a = V / CAPITAL, v = a x C + v x (1 - a).
  const std::vector<double> test = LineOf(context, "X:__TEST__(1,2,3,4,5);");
  EXPECT_EQ(test[0], DBL_MAX);
  double v = 0;
  for (int i = 1; i < 6; ++i) {
    const double a = (1000.0 + i) / capital[i];
    v = a * (10.0 + i) + v * (1 - a);
    EXPECT_DOUBLE_EQ(test[i], v) << i;
  }

  // COST walks back until the volume reaches 95% of the capital; every bar here walks to bar 0,
  // whose term is 0. Where the capital is 0 the bar is invalid, never a division by zero.
  const std::vector<double> cost = LineOf(context, "X:COST(10);");
  EXPECT_EQ(cost[0], DBL_MAX);
  double terms = 0;
  for (int i = 1; i < 6; ++i) {
    terms += (1000.0 + i) / capital[i] * (10.0 + i);
    EXPECT_DOUBLE_EQ(cost[i], terms) << i;
  }
}

TEST(CalcQuoteFields, WithoutShareStructureCapitalAndTurnoverAreZeroAndCostsInvalid) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(4));
  EXPECT_EQ(LineOf(context, "X:CAPITAL;"), std::vector<double>(4, 0));
  EXPECT_EQ(LineOf(context, "X:HSL;"), std::vector<double>(4, 0));
  EXPECT_EQ(LineOf(context, "X:__TEST__(0,0,0,0,0);"), std::vector<double>(4, DBL_MAX));
  for (double c : LineOf(context, "X:COST(10);")) EXPECT_EQ(c, DBL_MAX) << "no infinity, no NaN";
}

TEST(CalcQuoteFields, WinnerWeighsTheShareOfEachRangeBelowThePrice) {
  std::vector<Bar> bars = DayBars(3);
  bars[1].high = bars[1].low = 11;  // a bar without range
  TAF_Context context;
  context.m_pSymbolData = MakeData(bars);
  EXPECT_EQ(LineOf(context, "X:WINNER(L);"), std::vector<double>(3, 0));
  // At its high a bar counts whole, except the flat one: its price is also its low.
  const std::vector<double> at_high = LineOf(context, "X:WINNER(H);");
  EXPECT_DOUBLE_EQ(at_high[0], 1);
  EXPECT_DOUBLE_EQ(at_high[1], 1000.0 / (1000 + 1001));
  EXPECT_DOUBLE_EQ(at_high[2], (1000.0 + 1002) / (1000 + 1001 + 1002));
  // P = 11: bar 0 (9..11) all below, bar 1 (11..11) at the price 0, bar 2 (11..13) at its low 0.
  const std::vector<double> at11 = LineOf(context, "X:WINNER(11);");
  EXPECT_DOUBLE_EQ(at11[0], 1);
  EXPECT_DOUBLE_EQ(at11[1], 1000.0 / (1000 + 1001));
  EXPECT_DOUBLE_EQ(at11[2], 1000.0 / (1000 + 1001 + 1002));
  // Above the flat bar's price it counts whole; P = 12 is half of bar 2's range.
  const std::vector<double> at12 = LineOf(context, "X:WINNER(12);");
  EXPECT_DOUBLE_EQ(at12[2], (1000.0 + 1001 + 1002 * 0.5) / (1000 + 1001 + 1002));
}

TEST(CalcQuoteFields, ColumnsAndFactsOfTheOwnData) {
  auto data = MakeData(DayBars(3));
  data->m_nPriceDigit = 3;
  data->m_bufOpenInterest[2] = 77;
  data->m_bufSettlePrice[1] = 5.5;
  data->m_bufUpCount[0] = 12;
  data->m_bufDnCount[2] = 8;
  TAF_Context context;
  context.m_pSymbolData = data;
  EXPECT_EQ(LineOf(context, "X:DIGIT;"), std::vector<double>(3, 3));
  EXPECT_EQ(LineOf(context, "X:VOLINSTK;"), (std::vector<double>{0, 0, 77}));
  EXPECT_EQ(LineOf(context, "X:QHJSJ;"), (std::vector<double>{0, 5.5, 0}));
  EXPECT_EQ(LineOf(context, "X:ADVANCE;"), (std::vector<double>{12, 0, 0}));
  EXPECT_EQ(LineOf(context, "X:DECLINE;"), (std::vector<double>{0, 0, 8}));
  EXPECT_EQ(LineOf(context, "X:ISLASTBAR;"), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(LineOf(context, "X:O;"), (std::vector<double>{9.5, 10.5, 11.5}));
  EXPECT_EQ(LineOf(context, "X:AMOUNT;"), (std::vector<double>{10000, 1001 * 11.0, 1002 * 12.0}));

  TAF_Context single;
  single.m_pSymbolData = MakeData(DayBars(1));
  EXPECT_EQ(LineOf(single, "X:ISLASTBAR;"), std::vector<double>{1});
}

TEST(CalcQuoteFields, DynaInfoReadsTheSnapshotSlotOfEachCode) {
  auto memory = boost::make_shared<XTAMemory>();
  XTAMemory& m = *memory;
  m.m_dPreClose = 3, m.m_dOpen = 4, m.m_dHigh = 5, m.m_dLow = 6, m.m_dPrice = 7, m.m_dVolume = 8, m.m_dItem213 = 9;
  m.m_dAmount = 10, m.m_dItem225 = 11, m.m_dChange = 12, m.m_dAmplitude = 13, m.m_dChangeRatio = 14;
  m.m_dItem251 = 17, m.m_nUpCount = 18, m.m_nDnCount = 19, m.m_dItem111 = 20, m.m_dItem112 = 21;
  m.m_dItem240 = 22, m.m_dItem241 = 23, m.m_dTurnover = 37, m.m_dItem253 = 39, m.m_dItem131 = 58, m.m_dItem132 = 59;
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(2));
  context.m_pSymbolMemory = memory;
  // Each slot was given its code's number; codes outside the table read 0.
  for (int code : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 37, 39, 58, 59})
    EXPECT_EQ(LineOf(context, "X:DYNAINFO(" + std::to_string(code) + ");"), std::vector<double>(2, code)) << code;
  for (const char* code : {"15", "0", "-3", "100000000000000", "SQRT(-1)"})
    EXPECT_EQ(LineOf(context, std::string("X:DYNAINFO(") + code + ");"), std::vector<double>(2, 0)) << code;

  TAF_Context without_snapshot;
  without_snapshot.m_pSymbolData = MakeData(DayBars(2));
  EXPECT_EQ(LineOf(without_snapshot, "X:DYNAINFO(7);"), std::vector<double>(2, 0));
}

TEST(CalcQuoteFields, InnerCopiesAReviewSeriesOnlyWhenItCoversTheBars) {
  auto data = MakeData(DayBars(3));
  data->m_vAuxDouble = {0.5, -0.25, 1, 9};
  data->m_vAuxInt = {1, 0};
  TAF_Context context;
  context.m_pSymbolData = data;
  EXPECT_EQ(LineOf(context, "X:__INNER(0);"), (std::vector<double>{0.5, -0.25, 1}));
  EXPECT_EQ(LineOf(context, "X:__INNER(1);"), std::vector<double>(3, 0)) << "two flags for three bars";
  EXPECT_EQ(LineOf(context, "X:__INNER(2);"), std::vector<double>(3, 0));
  EXPECT_EQ(LineOf(context, "X:__INNER(SQRT(-1));"), (std::vector<double>{0.5, -0.25, 1})) << "NaN reads as 0";
}

}  // namespace
