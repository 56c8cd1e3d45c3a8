// MACD level lines, regression turning points and the band channel.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "tests/formula/chan_harness.h"

namespace {

using Row = ChanHarness::Row;

// The step may be negative for a falling row, and each value is taken from start directly, so
// rounding does not build up along it.
Row Ramp(size_t count, double start, double step) {
  Row row(count);
  for (size_t i = 0; i < count; ++i) row[i] = start + step * static_cast<double>(i);
  return row;
}

// Equal prices hold the fast and slow averages together, so the difference, its crossings and the
// histogram sign all have to come out 0. A single bar only seeds the averages.
TEST(ChanMacdLevels, FlatPricesAndSingleBarsGiveZeros) {
  for (size_t count : {1u, 60u}) {
    ChanHarness h(count);
    const Row flat = h.Constant(25);
    for (ChanHarness::Proc body : {ChanProc_Qjtd, ChanProc_Qjtmm, ChanProc_Scqd})
      for (double level : {0.0, 1.0, 2.0, 3.0})
        EXPECT_EQ(h.Call(body, {flat, h.Constant(level)}), Row(count, 0.0)) << count << " " << level;
  }
}

TEST(ChanMacdLevels, DifOfTheDefaultPeriods) {
  ChanHarness h(2);
  const Row dif = h.Call(ChanProc_Qjtd, {{10, 12}, h.Constant(0)});
  // Both averages start at the first price, 10. The rise of 2 then moves the 12-period one by 2 *
  // 2/13 and the 26-period one by 2 * 2/27, so DIF is about 0.16.
  EXPECT_EQ(dif[0], 0.0);
  EXPECT_NEAR(dif[1], 2.0 * 2 / 13 - 2.0 * 2 / 27, 1e-12);
}

TEST(ChanMacdLevels, LevelsSelectPeriodSetsAndUnknownLevelsTheDefault) {
  constexpr size_t kCount = 800;
  ChanHarness h(kCount);
  Row prices(kCount);
  // The wave repeats about every 145 bars, giving several swings over 800 bars for the crossing
  // checks below.
  for (size_t i = 0; i < kCount; ++i) prices[i] = 50 + 10 * std::sin(static_cast<double>(i) / 23.0) + i * 0.01;
  const auto qjtd = [&](double level) { return h.Call(ChanProc_Qjtd, {prices, h.Constant(level)}); };
  const Row byDefault = qjtd(0);
  EXPECT_EQ(qjtd(4), byDefault);
  Row invalid = h.Constant(1);
  // Only the first bar is spoilt while the later ones still ask for level 1, so getting the
  // default row shows that the level is read from the first bar.
  invalid[0] = std::nan("");
  EXPECT_EQ(h.Call(ChanProc_Qjtd, {prices, invalid}), byDefault);
  invalid[0] = DBL_MAX;
  EXPECT_EQ(h.Call(ChanProc_Qjtd, {prices, invalid}), byDefault);
  EXPECT_NE(qjtd(1), byDefault);
  EXPECT_NE(qjtd(3), qjtd(1));
  // SCQD takes its sets in the opposite order: its level 3 is the crossing set of QJTMM level 1.
  for (auto [crossLevel, barLevel] : {std::pair{1.0, 3.0}, {3.0, 1.0}, {2.0, 2.0}, {0.0, 0.0}}) {
    SCOPED_TRACE(crossLevel);
    const Row cross = h.Call(ChanProc_Qjtmm, {prices, h.Constant(crossLevel)});
    const Row positive = h.Call(ChanProc_Scqd, {prices, h.Constant(barLevel)});
    size_t crossings = 0;
    for (size_t i = 1; i < kCount; ++i) {
      if (cross[i] == 0) continue;
      ++crossings;
      // An upward crossing has to fall on a bar with a positive histogram, a downward one on a bar
      // without.
      EXPECT_EQ(positive[i], cross[i] > 0 ? 1.0 : 0.0) << i;
    }
    // Without a crossing the loop above would compare nothing and still pass.
    EXPECT_GT(crossings, 0u);
  }
}

TEST(ChanMacdLevels, CrossingIsMarkedOnItsBar) {
  Row prices = Ramp(60, 100, -0.5);
  // The fall reaches 80.5 at bar 39, and the jump to 120 lifts DIF over its signal line on bar 40
  // itself.
  for (size_t i = 40; i < prices.size(); ++i) prices[i] = 120;
  ChanHarness h(prices.size());
  const Row cross = h.Call(ChanProc_Qjtmm, {prices, h.Constant(0)});
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(cross[i], 0.0) << i;
  EXPECT_EQ(cross[40], 1.0);
  EXPECT_EQ(cross[41], 0.0);
}

TEST(ChanMacdLevels, MacdnumGivesTheShortPeriods) {
  ChanHarness h(3);
  // A fraction is dropped, so 3.7 reads as 3, while 4 and 0 select nothing and give 0.
  const std::vector<std::pair<double, double>> cases = {{1, 10}, {2, 22}, {3, 7.5}, {3.7, 7.5}, {4, 0}, {0, 0}};
  for (auto [number, value] : cases) EXPECT_EQ(h.Call(ChanProc_MacdNum, {h.Constant(number)}), h.Constant(value));
}

TEST(ChanRegressionTurns, WindowsAndTroughs) {
  ChanHarness h(100);
  const Row rising = Ramp(100, 10, 0.1);
  Row expected(100, 0.0);
  expected[3] = expected[4] = expected[5] = 1;
  EXPECT_EQ(h.Call(ChanProc_YgjMm, {rising, h.Constant(5)}), expected);
  Row allTroughs(100, 1.0);
  allTroughs[0] = allTroughs[1] = allTroughs[2] = 0;
  // A window longer than the 100 bars is still accepted and marks every bar from the fourth on.
  EXPECT_EQ(h.Call(ChanProc_YgjMm, {rising, h.Constant(200)}), allTroughs);
  for (double window : {1.0, 0.0, -5.0, std::nan(""), DBL_MAX})
    EXPECT_EQ(h.Call(ChanProc_YgjMm, {rising, h.Constant(window)}), Row(100, 0.0)) << window;
  // A rise then a fall: the peak of the smoothed line is marked -1 two bars later.
  Row hill = Ramp(100, 10, 0.5);
  // The single peak is 34.5 at bar 49, and bar 50 is already down to 34.
  for (size_t i = 50; i < 100; ++i) hill[i] = hill[49] - 0.5 * static_cast<double>(i - 49);
  const Row turns = h.Call(ChanProc_YgjMm, {hill, h.Constant(5)});
  size_t peaks = 0;
  for (double v : turns) peaks += v == -1;
  EXPECT_EQ(peaks, 1u);
}

TEST(ChanBandChannel, LinesOfTheBand) {
  ChanHarness one(1);
  const std::vector<std::pair<double, double>> lines = {{1, 12}, {2, 10}, {3, 8}, {4, 0}, {0, 0}};
  for (auto [line, value] : lines)
    EXPECT_EQ(one.Call(ChanProc_Bdtd, {{12}, {8}, one.Constant(line)}), Row{value}) << line;
  ChanHarness h(150);
  EXPECT_EQ(h.Call(ChanProc_Bdtd, {h.Constant(10), Ramp(150, 5, -0.01), h.Constant(1)}), h.Constant(10));
  // After a step up in the highs the upper line climbs toward the new level and never passes it.
  Row highs = h.Constant(10);
  for (size_t i = 75; i < 150; ++i) highs[i] = 20;
  const Row upper = h.Call(ChanProc_Bdtd, {highs, h.Constant(5), h.Constant(1)});
  // The bar before the step must not yet feel it.
  EXPECT_EQ(upper[74], 10);
  for (size_t i = 76; i < 150; ++i) {
    EXPECT_GE(upper[i], upper[i - 1]);
    EXPECT_LE(upper[i], 20);
  }
  // The gap of 10 has to shrink at least ten-thousandfold by the last bar.
  EXPECT_NEAR(upper[149], 20, 1e-3);
}

}  // namespace
