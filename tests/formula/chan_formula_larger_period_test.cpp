// __KZQ__ as a formula: the larger period's bars come from the quote module's store through
// the calculation context, the first day (week, month) of a series included.
#include <gtest/gtest.h>

#include "tests/formula/calc_world.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;

class ChanFormulaLargerPeriod : public CalcWorld {
 protected:
  Row Kzq(uint16_t period, const std::vector<Bar>& own_bars, int kind) {
    TAF_Context context;
    context.m_pSymbolData = MakeData(own_bars, period, own);
    CalcRun run = Calculate(context, "X:__KZQ__(" + std::to_string(kind) + ");");
    EXPECT_TRUE(run.ok);
    return run.Line(0);
  }
  static Bar At(uint32_t date, uint32_t time = 0) { return Bar{date, time}; }
};

TEST_F(ChanFormulaLargerPeriod, FiveMinutesShowThePreviousDaysClose) {
  GiveHistory(own, BarsOn({20240301, 20240304, 20240305, 20240306}), 101);  // closes 10, 11, 12, 13
  const std::vector<Bar> bars = {At(20240304, 93500), At(20240304, 150000), At(20240305, 93500),
                                 At(20240305, 150000), At(20240306, 100000)};
  EXPECT_EQ(Kzq(2, bars, 1), (Row{10, 10, 11, 11, 12})) << "the day bar of the same day is passed over";
  EXPECT_EQ(Kzq(2, bars, 4), Row(5, 0.0));
  // Bars of a day after the last stored day bar: the last stored close.
  EXPECT_EQ(Kzq(2, {At(20240307, 93500), At(20240307, 94000)}, 1), (Row{13, 13}));
}

TEST_F(ChanFormulaLargerPeriod, DaysShowThePreviousMonthsHighAndLow) {
  // Highs are close + 1, lows close - 1.
  GiveHistory(own, BarsOn({20240131, 20240229, 20240329}, 20), 103);
  const std::vector<Bar> bars = {At(20240205), At(20240228), At(20240301), At(20240328)};
  EXPECT_EQ(Kzq(101, bars, 2), (Row{21, 21, 22, 22}));
  EXPECT_EQ(Kzq(101, bars, 3), (Row{19, 19, 20, 20}));
}

TEST_F(ChanFormulaLargerPeriod, FifteenMinutesShowThePreviousWeeksClose) {
  GiveHistory(own, BarsOn({20240301, 20240308, 20240315}, 30), 102);
  const std::vector<Bar> bars = {At(20240305, 100000), At(20240308, 143000), At(20240312, 100000)};
  EXPECT_EQ(Kzq(3, bars, 1), (Row{30, 30, 31}));
}

TEST_F(ChanFormulaLargerPeriod, NoLargerBarsGiveZeros) {
  EXPECT_EQ(Kzq(2, {At(20240304, 93500), At(20240304, 94000)}, 1), Row(2, 0.0));
}

}  // namespace
