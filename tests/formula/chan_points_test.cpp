// Divergence points and running MACD areas over hand-laid vertices and centre marks, and the
// merged-bar readers.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_harness.h"
#include "tests/formula/chan_zigzag.h"

namespace {

using Row = ChanHarness::Row;

constexpr size_t kCount = 40;
// A steep rise into the centre, a slow one out of it, then a fall that takes DIF and DEA
// below zero before the next, lower top.
const Row kRiseThenFall = RampRow(kCount, {{0, 100}, {2, 100}, {10, 160}, {16, 160}, {24, 162}, {28, 100}});

// Vertices: bottom 2, top 10, bottom 16, top 24, bottom 30, top 36, bottom 38; an upward-pass
// centre starts at 10 and its extension ends at 16.
void LoadSellFixture(ChanHarness& h) {
  TAF_ChanEngine& e = h.EnsureEngine();
  LoadZigzag(e, kCount, {{2, 100}, {10, 130}, {16, 120}, {24, 140}, {30, 110}, {36, 135}, {38, 115}});
  e.m_Bars[10].strokeCentreMark = 1;
  e.m_Bars[16].strokeCentreAux = 2;
  e.m_Bars[16].strokeCentreHigh = 128;
  e.m_Bars[16].centreLevelHigh = 130;
}

TEST(ChanTradePoints, SellPointAndTheNextLowerTop) {
  struct Case {
    const char* name;
    Row prices;
    bool finalBarTop;  // the top at 24 stands on the final raw bar
    Row bimmd, bimmdT;
  };
  const Row flat(kCount, 100.0);
  const Row fallIn = RampRow(kCount, {{0, 160}, {2, 160}, {10, 100}});
  const std::vector<Case> cases = {
      {"flat prices: no area, zeros everywhere", flat, false, Row(kCount, 0.0), Row(kCount, 0.0)},
      {"smaller leaving area: -1 at the top, -2 at the next lower top", kRiseThenFall, false,
       MarkedRow(kCount, {{24, -1}, {36, -2}}), MarkedRow(kCount, {{24, -1}, {36, -2}})},
      {"final-bar top: BIMMD passes it, BIMMD_T takes it and writes 0", kRiseThenFall, true, Row(kCount, 0.0),
       MarkedRow(kCount, {{36, -2}})},
      {"an entering move of green bars counts 0 for BIMMD_T", fallIn, false, MarkedRow(kCount, {{24, -1}, {36, -2}}),
       Row(kCount, 0.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChanHarness h(kCount);
    LoadSellFixture(h);
    if (c.finalBarTop) h.Engine()->m_Bars[24].isLast = 1;
    EXPECT_EQ(h.Call(ChanProc_ChBmmd, {c.prices}), c.bimmd);
    EXPECT_EQ(h.Call(ChanProc_ChBmmdT, {c.prices}), c.bimmdT);
  }
}

TEST(ChanTradePoints, OneBarHoldingStartEndAndVertexEndsTheWalk) {
  ChanHarness h(kCount);
  TAF_ChanEngine& e = h.EnsureEngine();
  LoadZigzag(e, kCount, {{2, 100}, {10, 130}, {16, 120}, {24, 140}});
  e.m_Bars[10].strokeCentreMark = 1;
  e.m_Bars[10].strokeCentreAux = 2;
  EXPECT_EQ(h.Call(ChanProc_ChBmmd, {kRiseThenFall}), MarkedRow(kCount, {{10, -1}}));
}

TEST(ChanTradePoints, LeavingVertexStartsTheNextStep) {
  // The top at 24 leaves the first centre and starts the next, which ends on the top at 36;
  // that top is the highest, so no kind-2 mark hides what the second step writes.
  ChanHarness h(kCount);
  TAF_ChanEngine& e = h.EnsureEngine();
  LoadZigzag(e, kCount, {{2, 100}, {10, 130}, {16, 120}, {24, 140}, {30, 110}, {36, 145}, {38, 115}});
  e.m_Bars[10].strokeCentreMark = 1;
  e.m_Bars[16].strokeCentreAux = 2;
  e.m_Bars[16].strokeCentreHigh = 128;
  e.m_Bars[16].centreLevelHigh = 130;
  e.m_Bars[24].strokeCentreMark = 1;
  e.m_Bars[36].strokeCentreAux = 2;
  EXPECT_EQ(h.Call(ChanProc_ChBmmd, {kRiseThenFall}), MarkedRow(kCount, {{24, -1}, {36, -1}}));
}

// Segment vertices: bottom 3, top 6, bottom 20, top 26, bottom 32; a downward-pass segment
// centre from 12 to 16 whose leaving bottom 20 is a buy point.
void LoadBuyFixture(ChanHarness& h) {
  TAF_ChanEngine& e = h.EnsureEngine();
  LoadZigzag(e, kCount, {{3, 100}, {6, 150}, {20, 95}, {26, 130}, {32, 105}});
  for (TAF_ChanBar& b : e.m_Bars) {
    b.segmentMark = b.strokeMark;
    b.strokeMark = 0;
  }
  e.m_Bars[12].segmentCentreMark = 3;
  e.m_Bars[16].segmentCentreMark = 4;
  e.m_Bars[16].segmentCentreAux = 4;
  e.m_Bars[16].segmentCentreLow = 105;
  e.m_Bars[16].centreLevelLow = 100;
}

TEST(ChanTradePoints, SegmentBuyPointAndVertexNumbers) {
  const Row fallIn = RampRow(kCount, {{0, 150}, {6, 150}, {12, 90}});
  ChanHarness h(kCount);
  LoadBuyFixture(h);
  EXPECT_EQ(h.Call(ChanProc_DMmd, {fallIn}), MarkedRow(kCount, {{20, 1}}));
  EXPECT_EQ(h.Call(ChanProc_DMmdT, {fallIn}), MarkedRow(kCount, {{20, 1}}));
  EXPECT_EQ(h.Call(ChanProc_DNum, {fallIn}), MarkedRow(kCount, {{3, 1}, {6, 2}, {20, 3}, {26, 1}, {32, 2}}));
  const Row flat(kCount, 100.0);
  EXPECT_EQ(h.Call(ChanProc_DNum, {flat}), MarkedRow(kCount, {{3, 1}, {6, 2}, {20, 3}, {26, 4}, {32, 5}}));
}

TEST(ChanTradePoints, NothingLoadedGivesZeros) {
  ChanHarness h(10);
  for (ChanHarness::Proc proc : {ChanProc_ChBmmd, ChanProc_ChBmmdT, ChanProc_DMmd, ChanProc_DMmdT, ChanProc_DNum})
    EXPECT_EQ(h.Call(proc, {h.Constant(1)}), Row(10, 0.0));
}

// MACD histogram of the given periods, computed step by step as the areas expect.
std::vector<float> Histogram(const Row& x, int fast, int slow, int signal) {
  std::vector<float> h(x.size(), 0.0f);
  double f = static_cast<float>(x[0]), s = f, g = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    const double c = static_cast<float>(x[i]);
    f += (c - f) * 2 / (fast + 1);
    s += (c - s) * 2 / (slow + 1);
    g += ((f - s) - g) * 2 / (signal + 1);
    h[i] = static_cast<float>(((f - s) - g) * 2);
  }
  return h;
}

TEST(ChanMacdAreas, RunningAreaRestartsAtEachVertex) {
  const size_t n = 11;
  const Row x{10, 11, 13, 16, 15, 13, 12, 14, 17, 19, 18};
  ChanHarness h(n);
  // Vertices at raw positions 3, 7 and 10, the last on the last merged bar.
  LoadZigzag(h.EnsureEngine(), n, {{3, 16}, {7, 12}, {10, 18}});
  const std::vector<float> hist = Histogram(x, 12, 26, 9);
  Row expected(n, 0.0);
  double sum = 0;
  for (size_t i = 4; i <= 7; ++i) expected[i] = sum += std::fabs(hist[i]);
  sum = 0;
  for (size_t i = 8; i <= 10; ++i) expected[i] = sum += std::fabs(hist[i]);
  const Row out = h.Call(ChanProc_ChBiMacds, {x, h.Constant(1)});
  for (size_t i = 0; i < n; ++i) EXPECT_NEAR(out[i], expected[i], 1e-9) << i;
  EXPECT_GT(out[7], 0.0);
}

TEST(ChanMacdAreas, ModesPickThePeriodsFromOneBar) {
  const size_t n = 60;
  const Row x = RampRow(n, {{0, 10}, {15, 30}, {30, 12}, {45, 25}, {59, 15}});
  ChanHarness h(n);
  LoadZigzag(h.EnsureEngine(), n, {{5, 15}, {15, 30}, {30, 12}, {45, 25}});
  for (TAF_ChanBar& b : h.Engine()->m_Bars) b.segmentMark = b.strokeMark;
  const Row mode1 = h.Call(ChanProc_ChBiMacds, {x, h.Constant(1)});
  const Row mode2 = h.Call(ChanProc_ChBiMacds, {x, h.Constant(2)});
  EXPECT_NE(mode1, mode2);
  EXPECT_EQ(h.Call(ChanProc_ChBiMacds, {x, h.Constant(2.9)}), mode2);
  for (double other : {4.0, 0.0, -1.0, std::nan("")})
    EXPECT_EQ(h.Call(ChanProc_ChBiMacds, {x, h.Constant(other)}), mode1) << other;
  // The stroke forms read the mode at the second bar, the segment forms at the first.
  Row changing = h.Constant(1);
  changing[0] = 2;
  EXPECT_EQ(h.Call(ChanProc_ChBiMacds, {x, changing}), mode1);
  EXPECT_EQ(h.Call(ChanProc_ChDuanMacds, {x, changing}), h.Call(ChanProc_ChDuanMacds, {x, h.Constant(2)}));
  // The unfinished move after the last vertex runs to the end.
  EXPECT_GT(mode1[59], mode1[46]);
}

TEST(ChanMacdAreas, OneSidedFormsCountTheMoveColourOnly) {
  const size_t n = 30;
  // The price keeps falling while the stroke from 10 to 20 is laid as a rise: all green bars.
  const Row x = RampRow(n, {{0, 50}, {5, 50}, {25, 20}});
  ChanHarness h(n);
  LoadZigzag(h.EnsureEngine(), n, {{5, 40}, {10, 30}, {20, 45}, {25, 35}});
  const Row plain = h.Call(ChanProc_ChBiMacds, {x, h.Constant(1)});
  const Row oneSided = h.Call(ChanProc_ChBiMacdsT, {x, h.Constant(1)});
  EXPECT_GT(plain[20], 0.0);
  EXPECT_EQ(oneSided[20], 0.0) << "a rise over green bars has no red area";
  EXPECT_GT(oneSided[25], 0.0) << "the fall to 25 counts its green bars";
}

TEST(ChanMacdAreas, NoVerticesOrOneBarGiveZeros) {
  ChanHarness h(20);
  const Row x = RampRow(20, {{0, 10}, {19, 30}});
  EXPECT_EQ(h.Call(ChanProc_ChBiMacds, {x, h.Constant(1)}), Row(20, 0.0));
  EXPECT_EQ(h.Call(ChanProc_ChDuanMacdsT, {x, h.Constant(1)}), Row(20, 0.0));
  ChanHarness one(1);
  EXPECT_EQ(one.Call(ChanProc_ChBiMacds, {Row{5.0}, Row{1.0}}), Row(1, 0.0));
}

TEST(ChanBarReaders, InclusionRangesOfAMergedGroup) {
  // Raw bars 5 to 7 (positions 4 to 6) merge into one group; bar 4 stands alone.
  ChanSeries s;
  s.high = {10, 11, 12, 13, 20, 19, 18, 22, 23, 24};
  s.low = {9, 10, 11, 12, 13, 14, 15, 19, 20, 21};
  ChanHarness h(10);
  for (ChanHarness::Proc proc : {ChanProc_Kxqj, ChanProc_KxqjG, ChanProc_KxqjD, ChanProc_ChBsmmd, ChanProc_DSmmd,
                                 ChanProc_ChLeimmd})
    EXPECT_EQ(h.Call(proc), Row(10, 0.0)) << "nothing before a stroke keyword";
  h.Call(ChanProc_ChBi, {s.high, s.low, h.Constant(11)});
  EXPECT_EQ(h.Call(ChanProc_Kxqj), MarkedRow(10, {{4, 1}, {6, 2}}));
  EXPECT_EQ(h.Call(ChanProc_KxqjG), (Row{0, 0, 0, 0, 20, 20, 20, 20, 20, 20}));
  EXPECT_EQ(h.Call(ChanProc_KxqjD), (Row{0, 0, 0, 0, 15, 15, 15, 15, 15, 15}));
}

TEST(ChanBarReaders, TradePointsExceptOnTheFinalBar) {
  ChanHarness h(12);
  TAF_ChanEngine& e = h.EnsureEngine();
  LoadZigzag(e, 12, {});
  e.m_Bars[3].tradePoint = 1.0f;
  e.m_Bars[5].tradePoint = -1.0f;
  e.m_Bars[9].tradePoint = 1.0f;
  e.m_Bars[9].isLast = 1;
  e.m_Bars[4].levelMark = 5;
  e.m_Bars[6].levelMark = 3;
  e.m_Bars[9].levelMark = 6;
  EXPECT_EQ(h.Call(ChanProc_ChBsmmd), MarkedRow(12, {{3, 1}, {5, -1}}));
  EXPECT_EQ(h.Call(ChanProc_DSmmd), MarkedRow(12, {{3, 1}, {5, -1}}));
  EXPECT_EQ(h.Call(ChanProc_ChLeimmd), MarkedRow(12, {{4, 5}}));
}

}  // namespace
