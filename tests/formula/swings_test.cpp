// The swing built-ins as formulas over bars.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formula/builtins/swings_lines.h"
#include "tests/formula/calc_fixture.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;

// Gives every price field its own distance from the close, so a formula that reads the wrong field
// shows up in the values: a close of 12 has open 11, high 14 and low 10.
std::vector<Bar> BarsWithCloses(const Row& closes) {
  std::vector<Bar> bars = DayBars(static_cast<int>(closes.size()));
  for (size_t i = 0; i < closes.size(); ++i) {
    bars[i].close = closes[i];
    bars[i].open = closes[i] - 1;
    bars[i].high = closes[i] + 2;
    bars[i].low = closes[i] - 2;
  }
  return bars;
}

class Swings : public ::testing::Test {
 protected:
  void SetBars(const Row& closes) { context_.m_pSymbolData = MakeData(BarsWithCloses(closes)); }
  Row Line(const std::string& source, const Row& values = {}, const std::vector<std::string>& params = {}) {
    CalcRun run = Calculate(context_, source, values, params);
    EXPECT_TRUE(run.ok) << source;
    return run.Line(0);
  }
  TAF_Context context_;
};

// The bar's own number on each bar, which is what the bars-since-a-turn formulas give where the
// wanted turn does not exist.
Row Index(size_t n) {
  Row r(n);
  for (size_t i = 0; i < n; ++i) r[i] = static_cast<double>(i);
  return r;
}

TEST_F(Swings, ZigzagOfTheClose) {
  SetBars({10, 10.5, 12, 10, 13});
  // The turns are 10, 12 (up 20%), 10 (down 16.7%) and 13; bar 1 is no turn, so it lies halfway
  // between 10 and 12, at 11 instead of its close of 10.5.
  EXPECT_EQ(Line("X:ZIG(C,10);"), (Row{10, 11, 12, 10, 13}));
  // Trough at bar 3, peak at bar 2.
  EXPECT_EQ(Line("X:TROUGHBARS(C,10,1);"), (Row{0, 1, 2, 0, 1}));
  // Before the first peak the count runs from bar 0; the 13 on the last bar ends the line but is
  // not counted as a peak, so bar 4 is 2 bars from bar 2.
  EXPECT_EQ(Line("X:PEAKBARS(C,10,1);"), (Row{0, 1, 0, 1, 2}));
  EXPECT_EQ(Line("X:TROUGH(C,10,1);"), (Row{10, 10, 10, 10, 10}));
  EXPECT_EQ(Line("X:PEAK(C,10,1);"), (Row{10, 10, 12, 12, 12}));
}

TEST_F(Swings, RisingSeriesAndTurnNumbers) {
  SetBars({1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(Line("X:ZIG(C,5);"), (Row{1, 2, 3, 4, 5, 6, 7, 8})) << "one straight line";
  EXPECT_EQ(Line("X:TROUGHBARS(C,5,1);"), Index(8));
  EXPECT_EQ(Line("X:TROUGHBARS(C,5,0);"), Row(8, 0)) << "M = 0";
  SetBars({5, 4, 3, 4, 5, 6});
  // The only trough is the 3 at bar 2, so a second one back is not found on any bar and the counts
  // start at bar 0.
  EXPECT_EQ(Line("X:TROUGHBARS(C,10,2);"), Index(6)) << "M = 2 with a single trough";
}

TEST_F(Swings, PriceCodeTwins) {
  const Row closes = {10, 10.5, 12, 10, 13, 11, 14};
  SetBars(closes);
  // The bars' open, high and low are the close -1, +2 and -2.
  const std::pair<const char*, double> codes[] = {{"0", -1}, {"1", 2}, {"2", -2}, {"3", 0}};
  for (double n : {5.0, 10.0, 20.0}) {
    const std::string percent = std::to_string(static_cast<int>(n));
    for (const auto& [code, offset] : codes) {
      Row prices = closes;
      for (double& p : prices) p += offset;
      Row expected(prices.size());
      // The line has to be worked out on the shifted prices, since a shift changes the
      // percentages: 12 to 10 is a fall of 16.7% on the close, but 10 to 8 on the low is 20%.
      taf::ZigLine(static_cast<unsigned>(prices.size()), prices.data(), n, expected.data());
      EXPECT_EQ(Line(std::string("X:ZIG(") + code + "," + percent + ");"), expected) << code << " " << n;
    }
    EXPECT_EQ(Line("X:ZIG(3," + percent + ");"), Line("X:ZIG(C," + percent + ");")) << n;
    EXPECT_EQ(Line("X:PEAK(3," + percent + ",1);"), Line("X:PEAK(C," + percent + ",1);")) << n;
    EXPECT_EQ(Line("X:TROUGHBARS(3," + percent + ",2);"), Line("X:TROUGHBARS(C," + percent + ",2);")) << n;
  }
  EXPECT_EQ(Line("X:ZIG(7,10);"), Row(7, 7)) << "any other code: the constant itself";
  EXPECT_EQ(Line("X:PEAKBARS(7,10,1);"), Index(7));
}

// A hostile turn number from a parameter neither reads outside the bars nor fails.
TEST_F(Swings, TurnNumbersAreClamped) {
  SetBars({5, 9, 4, 8, 3, 7, 2, 6});
  // 4294967297 is 2^32 + 1: cut to 32 bits it would pass for 1, and bar 3 would then count 1 bar
  // from the trough at bar 2, which the check below rejects.
  const double hostile[] = {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300,
                            std::numeric_limits<double>::infinity(), 4294967297.0};
  for (double m : hostile) {
    const Row bars = Line("X:TROUGHBARS(C,20,M);", {m}, {"M"});
    const Row values = Line("X:TROUGH(C,20,M);", {m}, {"M"});
    ASSERT_EQ(bars.size(), 8u);
    for (size_t i = 0; i < bars.size(); ++i) {
      EXPECT_TRUE(bars[i] == 0 || bars[i] == static_cast<double>(i)) << m << " at " << i;
      EXPECT_GT(values[i], 0) << m << " at " << i;
    }
  }
}

TEST(SwingsChanBars, TheChanLibraryGetsHighOpenLowCloseVolumeAmount) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(5));
  Compiled c = Compile("X:C;");
  TAF_Calculator calc;
  TAF_StudyData out;
  // The calculation comes first because it hands the context to the calculator; _InitChApiData
  // takes no context of its own.
  ASSERT_TRUE(calc.CalcStudyFormula(&context, {}, &c.result, &out));
  ch::ch_data bars{};
  calc._InitChApiData(bars);
  const XTAData& data = *context.m_pSymbolData;
  EXPECT_EQ(bars.high, data.GetHighBuffer());
  EXPECT_EQ(bars.open, data.GetOpenBuffer());
  EXPECT_EQ(bars.low, data.GetLowBuffer());
  EXPECT_EQ(bars.close, data.GetCloseBuffer());
  EXPECT_EQ(bars.volume, data.GetVolumeBuffer());
  EXPECT_EQ(bars.amount, data.GetAmountBuffer());
}

}  // namespace
