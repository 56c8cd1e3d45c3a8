// Trend strokes, centres and points: turn marks on DEA, leg extremes, the centre search over
// hand-made point lists, and the divergence points with their confirmation marks.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_harness.h"

namespace {

using Row = ChanHarness::Row;

TEST(ChanTrendStrokes, TurnMarksNeedTheLevelsPersistence) {
  struct Case {
    const char* name;
    std::vector<float> dea;
    // The number of bars the new sign must hold before a leg turns; with 0 a single bar is enough.
    // The first non-zero value opens a leg without this test: in the first case bar 1 is marked
    // although its run lasts three bars, not four.
    int persistence;
    // The mark goes on the first bar of the new run, not on the bar that completes it: the run
    // over bars 9 to 12 is marked on 9.
    std::vector<int> turns;
  };
  const std::vector<Case> cases = {
      {"level 1: a 3-bar dip keeps the leg open, a 4-bar one turns it at its first bar",
       {0, 1, 1, 1, -1, -1, -1, 1, 1, -1, -1, -1, -1, 1},
       4,
       {0, 1, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0}},
      {"default level: one bar of the other sign turns at once; zero never turns",
       {0, -1, 1, 0, -1},
       0,
       {0, -1, 1, 0, -1}},
      {"a run cut short by the end of the data", {0, 1, -1, -1}, 4, {0, 1, 0, 0}},
      {"no DEA away from zero", {0, 0, 0}, 4, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TAF_ChanEngine::TrendTurnMarks(c.dea, c.persistence), c.turns);
  }
  // Here every change of sign counts at once and size does not matter: 1 after 2 and -2 after -1
  // give no mark.
  EXPECT_EQ(TAF_ChanEngine::TrendSignMarks({0, 0, 2, 1, -1, -2, 3}), (std::vector<int>{0, 0, 1, 0, -1, 0, 1}));
}

TEST(ChanTrendStrokes, LegPointsTakeTheFirstExtremeAndMarkTheOpenLegTwo) {
  // Legs open on bars 1, 5 and 9, and no turn closes the last one, so it is the open leg. An up
  // leg yields its highest high, a down leg its lowest low.
  const std::vector<int> turns{0, 1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0};
  const std::vector<int> signs{0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0};
  // Equal highs on 2 and 3, equal lows on 6 and 7.
  const std::vector<float> highs{5, 6, 9, 9, 7, 6, 5, 4, 5, 6, 8, 7};
  const std::vector<float> lows{4, 5, 8, 8, 6, 5, 3, 3, 4, 5, 7, 6};
  Row out(12, 0.0);
  const auto points = TAF_ChanEngine::TrendLegPoints(turns, signs, highs.data(), lows.data(), out.data(), true);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].position, 2);
  EXPECT_EQ(points[0].type, 1);
  EXPECT_EQ(points[1].position, 6);
  EXPECT_EQ(points[1].type, -1);
  EXPECT_EQ(points[2].position, 10);
  EXPECT_EQ(points[2].type, 1);
  // Only the output row shows 2 for the open leg; the point itself keeps the type 1.
  EXPECT_EQ(out, (Row{0, 0, 1, 0, 0, 0, -1, 0, 0, 0, 2, 0}));
  // With false the open leg is left out, which leaves two of the three points. The output row is
  // optional and may be null.
  EXPECT_EQ(TAF_ChanEngine::TrendLegPoints(turns, signs, highs.data(), lows.data(), nullptr, false).size(), 2u);
}

TEST(ChanTrendStrokes, ZoushibiReloadsTheBarsWithAlternatingPoints) {
  const size_t n = 400;
  Row x(n), high(n), low(n);
  for (size_t i = 0; i < n; ++i) {
    // The slow sine has a period of about 57 bars and makes the main legs; the fast one, about 14
    // bars long and 3 high, adds smaller swings inside them.
    x[i] = 100 + 10 * std::sin(i / 9.0) + 3 * std::sin(i / 2.3);
    high[i] = x[i] + 0.5;
    low[i] = x[i] - 0.5;
  }
  for (double mode : {0.0, 1.0, 2.0}) {
    SCOPED_TRACE(mode);
    ChanHarness h(n);
    const Row out = h.Call(ChanProc_ZouShiBi, {x, high, low, h.Constant(mode)});
    const TAF_ChanEngine& e = *h.Engine();
    // After the loop lastMark holds the latest non-zero value, which belongs to the open leg.
    int marks = 0, lastMark = 0;
    for (double v : out)
      if (v != 0) ++marks, lastMark = static_cast<int>(v);
    // More than two bars are needed for the alternation loop below to compare anything beyond a
    // single pair.
    ASSERT_GT(e.BarCount(), 2);
    EXPECT_EQ(marks, e.BarCount()) << "one bar per trend point";
    EXPECT_EQ(std::abs(lastMark), 2) << "the open leg's extreme";
    for (int k = 1; k < e.BarCount(); ++k) EXPECT_EQ(e.m_Bars[k].strokeMark, -e.m_Bars[k - 1].strokeMark);
  }
  ChanHarness one(1);
  EXPECT_EQ(one.Call(ChanProc_ZouShiBi, {Row{1}, Row{1}, Row{1}, Row{1}}), Row(1, 0.0));
  // Even without trend points the reload takes place and leaves no merged bars behind.
  EXPECT_EQ(one.Engine()->BarCount(), 0);
}

TEST(ChanTrendCentres, CentreInARisingTrendStroke) {
  // Lower points low 10, high 20, low 14, high 22, low 16, high 30, low 25 on positions 10..16.
  const int n = 20;
  std::vector<float> highs(n, 0), lows(n, 0);
  const float prices[7] = {10, 20, 14, 22, 16, 30, 25};
  std::vector<TAF_ChanTrendPoint> lower;
  std::vector<int> raw, marks;
  for (int k = 0; k < 7; ++k) {
    // High and low are equal, so each point has one price whichever array is read.
    highs[10 + k] = lows[10 + k] = prices[k];
    lower.push_back({10 + k, k % 2 == 0 ? -1 : 1});
    raw.push_back(10 + k);
    marks.push_back(lower.back().type);
  }
  auto engine = TAF_ChanEngine::Create();
  // The load has to come first, because the centre marks are also written to these bars. Bar k
  // stands for position 10 + k.
  engine->LoadBarsAt(7, raw.data(), marks.data(), highs.data(), lows.data());
  Row out(n, 0.0);
  engine->MarkTrendCentres({{10, -1}, {18, 1}}, lower, highs.data(), lows.data(), n, out.data());
  Row expected(n, 0.0);
  // The centre opens on the high at 11 and closes on the low at 14; the next high of 30 and low of
  // 25 lie beyond it.
  expected[11] = 1;
  expected[14] = 2;
  EXPECT_EQ(out, expected);
  const auto& bars = engine->m_Bars;
  EXPECT_EQ(bars[1].strokeCentreMark, 1);
  EXPECT_EQ(bars[4].strokeCentreMark, 2);
  for (int k : {1, 4}) {
    // The upper edge is the lower of the highs 20 and 22, the lower edge the higher of the lows 14
    // and 16. Both end bars carry the same range.
    EXPECT_EQ(bars[k].strokeCentreHigh, 20.0f);
    EXPECT_EQ(bars[k].strokeCentreLow, 16.0f);
  }
  EXPECT_EQ(bars[6].tradePoint, 1.0f) << "the low 25 stays above ZG 20";

  // A falling higher stroke whose four lower points start with a high below the final low.
  auto other = TAF_ChanEngine::Create();
  const std::vector<float> h2{10, 5, 12, 11}, l2{10, 5, 12, 11};
  Row out2(4, 0.0);
  // The first pair spans 5 to 10 and the second 11 to 12. They share no price, so there is no
  // centre.
  other->MarkTrendCentres({{0, 1}, {3, -1}}, {{0, 1}, {1, -1}, {2, 1}, {3, -1}}, h2.data(), l2.data(), 4, out2.data());
  EXPECT_EQ(out2, Row(4, 0.0));
}

TEST(ChanTrendCentres, OtherModesUseOneLevelAndFindNoCentre) {
  const size_t n = 400;
  Row x(n), high(n), low(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = 100 + 10 * std::sin(i / 9.0);
    high[i] = x[i] + 0.5;
    low[i] = x[i] - 0.5;
  }
  ChanHarness h(n);
  // The centre found in the test above spans four lower points inside one higher stroke. With a
  // single level a stroke has just its two ends, so none can form.
  EXPECT_EQ(h.Call(ChanProc_ZouShiZsAll, {x, high, low, h.Constant(0)}), Row(n, 0.0));
  EXPECT_GT(h.Engine()->BarCount(), 2) << "the points still load";
}

// Lower trend points low 5, high 15 (a centre starts), low 25 (it ends), high 35 leaving it.
void LoadTrendCentre(ChanHarness& h, size_t n) {
  std::vector<float> highs(n, 100), lows(n, 100);
  // The high that leaves the centre stands at 112, above the centre's upper edge of 108 set below.
  highs[35] = 112;
  const int raw[4] = {5, 15, 25, 35}, marks[4] = {-1, 1, -1, 1};
  TAF_ChanEngine& e = h.EnsureEngine();
  e.LoadBarsAt(4, raw, marks, highs.data(), lows.data());
  // The marks are set by hand after the load, since bars 1 and 2 exist only from then on.
  e.m_Bars[1].strokeCentreMark = 1;
  e.m_Bars[2].strokeCentreMark = 2;
  e.m_Bars[2].strokeCentreHigh = 108;
}

TEST(ChanTrendPoints, SellPointWithCrossAndShrinkingBarMarks) {
  const size_t n = 60;
  // In: 100 -> 120; out: 100 -> 104 (smaller area) or 100 -> 120 (the same area); then a
  // fall, a recovery and a fall again.
  const Row smaller = RampRow(n, {{0, 100}, {5, 100}, {15, 120}, {25, 100}, {35, 104}, {45, 80}, {52, 95}, {56, 70}});
  const Row equal = RampRow(n, {{0, 100}, {5, 100}, {15, 120}, {25, 100}, {35, 120}, {45, 80}, {52, 95}, {56, 70}});
  ChanHarness h(n);
  // Loaded once for both calls: the keyword reads the points and marks already in the engine and
  // takes only a price row and a mode.
  LoadTrendCentre(h, n);
  Row expected(n, 0.0);
  // The sell point falls on the leaving high itself. The two confirmations come much later, on 53
  // and 55, once the recovery has peaked at 52 and prices fall again.
  expected[35] = -1;
  expected[53] = -2;
  expected[55] = -3;
  EXPECT_EQ(h.Call(ChanProc_ZouShiMmd, {smaller, h.Constant(0)}), expected);
  // The engine is the same, but the move out now has the same area as the move in. Without a
  // smaller area there is no divergence, and the confirmations vanish with the point.
  EXPECT_EQ(h.Call(ChanProc_ZouShiMmd, {equal, h.Constant(0)}), Row(n, 0.0));
  ChanHarness empty(n);
  EXPECT_EQ(empty.Call(ChanProc_ZouShiMmd, {smaller, empty.Constant(0)}), Row(n, 0.0)) << "no centre marks";
}

}  // namespace
