// The selection, alert, sort and trading built-ins: their lines and the side arrays.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "tests/formula/calc_fixture.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;

// Runs selection, alert, sort and trading formulas over five closes, 10 to 14, and checks both the
// lines they return and the arrays they fill beside them. Run passes one parameter P, through
// which a test can feed in DBL_MAX as an invalid value. Side copies an array into a Row so that it
// compares with a literal.
Row Side(const qen::block<double>& b) { return Row(b.data(), b.data() + b.size()); }

class SideOutputs : public ::testing::Test {
 protected:
  // Closes 10, 11, 12, 13, 14.
  void SetUp() override { context_.m_pSymbolData = MakeData(DayBars(5)); }
  CalcRun Run(const std::string& source, double p = 0) {
    CalcRun run = Calculate(context_, source, {p}, {"P"});
    EXPECT_TRUE(run.ok) << source;
    return run;
  }
  TAF_Context context_;
};

// Bars 3 and 4 meet both conditions, and SELL, the later step, overwrites their 1 with -1. Its own
// line still shows 1. BUYK and SELLK mark a separate array.
TEST_F(SideOutputs, BuyAndSellCombineInOneArrayAndALaterStepWins) {
  CalcRun run = Run("B:BUY(C>=11);S:SELL(C>=13);");
  EXPECT_EQ(run.Line(0), (Row{0, 1, 1, 1, 1}));
  EXPECT_EQ(run.Line(1), (Row{0, 0, 0, 1, 1}));
  EXPECT_EQ(Side(run.out.m_bufBuySell), (Row{0, 1, 1, -1, -1}));
  EXPECT_EQ(Side(run.out.m_bufKBuySell), Row(5, 0));

  run = Run("BUYK(C=10);SELLK(C=14);");
  EXPECT_EQ(Side(run.out.m_bufKBuySell), (Row{1, 0, 0, 0, -1}));
  EXPECT_EQ(Side(run.out.m_bufBuySell), Row(5, 0));
}

// BUY marks any condition other than 0, DRAWNULL included, whereas SELECT stores the value itself
// and turns an invalid one into 0.
TEST_F(SideOutputs, AnInvalidConditionCountsAsAMarkButOutputsZero) {
  CalcRun run = Run("X:BUY(DRAWNULL);");
  EXPECT_EQ(run.Line(0), Row(5, 0));
  EXPECT_EQ(Side(run.out.m_bufBuySell), Row(5, 1));

  run = Run("X:SELECT(P);", DBL_MAX);
  EXPECT_EQ(run.Line(0), Row(5, 0));
  EXPECT_EQ(Side(run.out.m_bufSelect), Row(5, 0));
  run = Run("X:SELECT(C);");
  EXPECT_EQ(Side(run.out.m_bufSelect), (Row{10, 11, 12, 13, 14}));
}

TEST_F(SideOutputs, AlertColourAndSort) {
  CalcRun run = Run("X:ALERT(C>=12,C*2);COLORKLINE(P);SORT(C);", DBL_MAX);
  EXPECT_EQ(run.Line(0), (Row{0, 0, 1, 1, 1}));
  EXPECT_EQ(Side(run.out.m_bufAlert), (Row{-1, -1, 24, 26, 28})) << "-1 where the condition is 0";
  EXPECT_EQ(Side(run.out.m_bufKLineColor), Row(5, DBL_MAX)) << "copied unchanged";
  EXPECT_EQ(Side(run.out.m_bufSort), (Row{10, 11, 12, 13, 14}));
}

// Bar 2 meets only the buy condition and gives 1; bars 3 and 4 meet both and give -1. The two
// price arrays take the third and fourth arguments wherever the buy condition holds, and 0
// elsewhere.
TEST_F(SideOutputs, RegressTestSellWinsRecordsBuyPricesAndReplacesTheMarks) {
  CalcRun run = Run("BUY(1);X:REGRESSTEST(C>=12,C>=13,C,C*10);");
  EXPECT_EQ(run.Line(1), (Row{0, 0, 1, -1, -1}));
  EXPECT_EQ(Side(run.out.m_bufRegressA), (Row{0, 0, 12, 13, 14})) << "recorded on a sell bar too";
  EXPECT_EQ(Side(run.out.m_bufRegressB), (Row{0, 0, 120, 130, 140}));
  EXPECT_EQ(Side(run.out.m_bufBuySell), (Row{0, 0, 1, -1, -1})) << "the earlier BUY marks are replaced";

  run = Run("X:REGRESSTEST(P,P,1,2);", DBL_MAX);
  EXPECT_EQ(run.Line(0), Row(5, 0)) << "invalid conditions hold nowhere";
  EXPECT_EQ(Side(run.out.m_bufRegressA), Row(5, 0));
}

}  // namespace
