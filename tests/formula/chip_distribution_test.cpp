// Chip distribution, both shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "formula/calc/chip_distribution.h"

namespace {

struct Bars {
  std::vector<double> high, low, volume, capital;
  T_CostData Data(double total_capital) const {
    T_CostData d;
    d.count = static_cast<int>(high.size());
    d.high = high.data();
    d.low = low.data();
    d.volume = volume.data();
    d.capital_per_bar = capital.data();
    d.capital = total_capital;
    return d;
  }
};

double Total(const std::vector<T_CostCalcNode>& nodes) {
  return std::accumulate(nodes.begin(), nodes.end(), 0.0,
                         [](double s, const T_CostCalcNode& n) { return s + n.amount; });
}

TEST(ChipDistribution, OneBarSpreadsItsTurnoverEvenlyOverAllBuckets) {
  Bars bars{{11}, {9}, {100}, {0}};
  T_CostDistribution out;
  ASSERT_TRUE(TAF_CalcCostRedY(bars.Data(1000), {}, nullptr, out));
  ASSERT_EQ(out.size(), 1u);
  const auto& nodes = out.at(0);
  ASSERT_EQ(nodes.size(), 800u);
  for (int k : {0, 1, 400, 799}) {
    EXPECT_EQ(nodes[k].index, k);
    EXPECT_NEAR(nodes[k].price, 9 + k * 0.0025, 1e-12);
    EXPECT_NEAR(nodes[k].amount, 0.0125, 1e-12);
  }
}

TEST(ChipDistribution, HeldAndAcquiredPartsOfTheLastBars) {
  // Two bars on separate price ranges, 10% and 20% turnover.
  Bars bars{{10, 20}, {9.99, 19.99}, {100, 200}, {0, 0}};
  const T_CostCalcParam param{0, 1.0, 0, 400};
  T_CostDistribution held, acquired;
  ASSERT_TRUE(TAF_CalcCostRedY(bars.Data(1000), {1, 5}, &param, held));
  ASSERT_TRUE(TAF_CalcCostBlueG(bars.Data(1000), {1, 5}, &param, acquired));
  ASSERT_EQ(held.size(), 3u);
  // Whole: 10% worn down by the second bar's 20%, plus 20%.
  EXPECT_NEAR(Total(held.at(0)), 10 * 0.8 + 20, 1e-9);
  // Held one bar back: the first bar's 10%, worn by the last bar.
  EXPECT_NEAR(Total(held.at(1)), 8, 1e-9);
  // More days than bars: nothing was held; all of it was acquired within them.
  EXPECT_EQ(Total(held.at(5)), 0);
  EXPECT_NEAR(Total(acquired.at(1)), 20, 1e-9);
  for (size_t k = 0; k < 400; ++k) {
    EXPECT_DOUBLE_EQ(acquired.at(5)[k].amount, acquired.at(0)[k].amount);
  }
}

TEST(ChipDistribution, FixedTurnoverWithoutCapital) {
  Bars bars{{11, 11}, {9, 9}, {100, 100}, {0, 0}};
  T_CostCalcParam param{0, 1.0, 0.05, 800};
  T_CostDistribution out;
  ASSERT_TRUE(TAF_CalcCostRedY(bars.Data(0), {}, &param, out));
  EXPECT_NEAR(Total(out.at(0)), 100 * (1 - 0.95 * 0.95), 1e-9);
  param.decay = 2;  // every bar turns over 10%
  ASSERT_TRUE(TAF_CalcCostRedY(bars.Data(0), {}, &param, out));
  EXPECT_NEAR(Total(out.at(0)), 100 * (1 - 0.9 * 0.9), 1e-9);
}

TEST(ChipDistribution, CapitalPerBarReplacesTheCapitalFromThatBarOn) {
  Bars bars{{11, 11}, {9, 9}, {100, 100}, {0, 500}};
  T_CostDistribution out;
  ASSERT_TRUE(TAF_CalcCostRedY(bars.Data(1000), {}, nullptr, out));
  EXPECT_NEAR(Total(out.at(0)), 10 * 0.8 + 20, 1e-9);
}

TEST(ChipDistribution, FailuresGiveFalseAndAnEmptyMap) {
  Bars one{{11}, {9}, {100}, {0}};
  Bars zero_volume{{11}, {9}, {0.5}, {0}};
  struct Case {
    const char* what;
    T_CostData data;
    T_CostCalcParam param;
  };
  const Case cases[] = {
      {"no bars", Bars{}.Data(1000), {}},
      {"300 buckets", one.Data(1000), {0, 1.0, 0, 300}},
      {"shape 2", one.Data(1000), {2, 1.0, 0, 800}},
      {"decay 20", one.Data(1000), {0, 20, 0, 800}},
      {"no capital, no fixed turnover", one.Data(0), {0, 1.0, 0, 800}},
      {"volume sum below 1", zero_volume.Data(0), {0, 1.0, -1, 800}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    T_CostDistribution out{{7, {}}};
    EXPECT_FALSE(TAF_CalcCostRedY(c.data, {3}, &c.param, out));
    EXPECT_TRUE(out.empty());
    out[7];
    // A failure is reported as one, not as success with an empty distribution.
    EXPECT_FALSE(TAF_CalcCostBlueG(c.data, {3}, &c.param, out));
    EXPECT_TRUE(out.empty());
  }
  // The sum of volumes stands in for the capital when the fixed turnover is out of (0, 1).
  T_CostDistribution out;
  const T_CostCalcParam by_volume{0, 1.0, 2.0, 800};
  ASSERT_TRUE(TAF_CalcCostRedY(one.Data(0), {}, &by_volume, out));
  EXPECT_NEAR(Total(out.at(0)), 99.9, 1e-9);  // turnover 1 clamps to 0.999
}

TEST(ChipDistribution, AmountsStayPositiveWithAHighDecayFactor) {
  Bars bars{{11, 12, 13}, {9, 10, 11}, {500, 600, 700}, {0, 0, 0}};
  for (int shape : {0, 1}) {
    SCOPED_TRACE(shape);
    const T_CostCalcParam param{shape, 10, 0, 800};
    T_CostDistribution out;
    ASSERT_TRUE(TAF_CalcCostRedY(bars.Data(1000), {1}, &param, out));
    for (const auto& [key, nodes] : out) {
      for (const auto& node : nodes) ASSERT_GE(node.amount, 0) << key << " " << node.index;
    }
    EXPECT_LE(Total(out.at(0)), 100);
  }
}

TEST(ChipDistribution, WhereEachShapeClampsTheTurnover) {
  // One bar over the whole range, capital 1000: the total is 100 times the turnover used.
  struct Case {
    int shape;
    double volume, decay, turnover;
  };
  const Case cases[] = {
      // The uniform shape clamps the bar's turnover first, then applies the factor.
      {0, 2000, 0.5, 0.999 * 0.5},
      {0, 0, 10, 0.0001 * 10},
      {0, 500, 4, 0.999},  // 0.5 x 4 is clamped again
      // The triangular shape applies the factor first, then clamps.
      {1, 2000, 0.5, 0.999},
      {1, 0, 10, 0.0001},
      {1, 500, 4, 0.999},
      {1, 100, 3, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shape << " " << c.volume << " " << c.decay);
    Bars bars{{11}, {9}, {c.volume}, {0}};
    const T_CostCalcParam param{c.shape, c.decay, 0, 800};
    T_CostDistribution out;
    ASSERT_TRUE(TAF_CalcCostRedY(bars.Data(1000), {}, &param, out));
    EXPECT_NEAR(Total(out.at(0)), 100 * c.turnover, 1e-9);
  }
}

TEST(ChipDistribution, OnePriceBarAtTheTopKeepsItsMass) {
  // The second bar trades only at the highest price: its whole turnover lands in the last bucket.
  Bars bars{{11, 11}, {9, 11}, {100, 100}, {0, 0}};
  for (int shape : {0, 1}) {
    SCOPED_TRACE(shape);
    const T_CostCalcParam param{shape, 1.0, 0, 800};
    T_CostDistribution out;
    ASSERT_TRUE(TAF_CalcCostRedY(bars.Data(1000), {}, &param, out));
    const auto& nodes = out.at(0);
    EXPECT_NEAR(Total(nodes), 10 * 0.9 + 10, 1e-9);
    for (const auto& node : nodes) ASSERT_TRUE(std::isfinite(node.amount));
    EXPECT_GT(nodes.back().amount, 10);
  }
}

TEST(ChipDistribution, EqualHighestAndLowestPrice) {
  Bars bars{{10, 10}, {10, 10}, {100, 100}, {0, 0}};
  for (int shape : {0, 1}) {
    T_CostCalcParam param{shape, 1.0, 0, 400};
    T_CostDistribution out;
    ASSERT_TRUE(TAF_CalcCostRedY(bars.Data(1000), {}, &param, out));
    const auto& nodes = out.at(0);
    ASSERT_EQ(nodes.size(), 400u);
    EXPECT_NEAR(nodes[0].amount, 19, 1e-9);
    EXPECT_EQ(nodes[0].price, 10);
    EXPECT_NEAR(Total(nodes), 19, 1e-9);
  }
}

TEST(ChipDistribution, TriangularShapePeaksInTheMiddle) {
  Bars bars{{13}, {9}, {100}, {0}};
  const T_CostCalcParam param{1, 1.0, 0, 400};
  T_CostDistribution out;
  ASSERT_TRUE(TAF_CalcCostRedY(bars.Data(1000), {}, &param, out));
  const auto& nodes = out.at(0);
  EXPECT_NEAR(Total(nodes), 10, 1e-9);
  // lo 0, hi 399 (the top bar's index kept inside the range), mid 199: 200 buckets rise with
  // half of the turnover, 201 fall with the other half, and the middle gets from both.
  const double rise = 5.0 / (200 * 201 / 2), fall = 5.0 / (201 * 202 / 2);
  EXPECT_NEAR(nodes[0].amount, rise, 1e-12);
  EXPECT_NEAR(nodes[100].amount, 101 * rise, 1e-12);
  EXPECT_NEAR(nodes[199].amount, 200 * rise + 201 * fall, 1e-12);
  EXPECT_NEAR(nodes[300].amount, 100 * fall, 1e-12);
  EXPECT_NEAR(nodes[399].amount, fall, 1e-12);
}

}  // namespace
