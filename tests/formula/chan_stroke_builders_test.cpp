// The stroke builders and stroke finishing on hand-made merged bars and on seeded walks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "formula/chan/chan_stroke_shapes.h"
#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_harness.h"

namespace {

// Exercises stroke building at three depths: single engine methods on merged bars filled by hand,
// shape and validity checks called directly, and the whole keyword run on random walks. The direct
// tests fill m_Bars first, call a builder or the finishing pair FinishStrokes then
// RebuildStrokeList, and read the result back from m_Strokes, the up, down and joined lists, and
// each bar's strokeMark. Highs and lows rise by one per index, so a price tells which bar it came
// from. Stroke vertices are merged-bar indices, while extremeBar is one higher than the index
// here.
TAF_ChanEngine::BarList BarsWithFractals(const std::vector<int>& fractals) {
  TAF_ChanEngine::BarList bars(fractals.size());
  for (size_t k = 0; k < bars.size(); ++k) {
    bars[k].extremeBar = static_cast<int>(k) + 1;
    bars[k].fractal = fractals[k];
    bars[k].workHigh = 10.0f + static_cast<float>(k);
    bars[k].workLow = 5.0f + static_cast<float>(k);
  }
  return bars;
}

TEST(ChanStrokeBuilders, AllFractalsJoinsEverySuccessiveFractalPair) {
  TAF_ChanEngine engine;
  // Fractals sit on bars 2, 3 and 5 (top, top, bottom), so three fractals give two strokes, 2-3
  // and 3-5. Two tops in a row do not cancel each other in this builder.
  engine.m_Bars = BarsWithFractals({0, 0, 1, 1, 0, -1, 0, 0});
  engine.BuildStrokesAllFractals();
  ASSERT_EQ(engine.m_Strokes.size(), 2u);
  const TAF_ChanStroke& first = engine.m_Strokes[0];  // the first top taken as the bottom vertex
  EXPECT_EQ(first.bottomBar, 2);
  EXPECT_EQ(first.topBar, 3);
  EXPECT_EQ(first.dir, 1);
  // The price follows the role in the stroke: bar 2 serves as the bottom, so its low 5 + 2 = 7 is
  // taken although its fractal is a top.
  EXPECT_FLOAT_EQ(first.bottomPrice, engine.m_Bars[2].workLow);
  const TAF_ChanStroke& second = engine.m_Strokes[1];
  EXPECT_EQ(second.topBar, 3);
  EXPECT_EQ(second.bottomBar, 5);
  EXPECT_EQ(second.dir, -1);
  EXPECT_EQ(second.seq, 2);
  EXPECT_EQ(second.confirmed, 1);
  EXPECT_FLOAT_EQ(second.strokeWeight, -1.0f);
  // Marks also follow the role, so the top fractal on bar 2 is marked -1.
  EXPECT_EQ(engine.m_Bars[2].strokeMark, -1);
  EXPECT_EQ(engine.m_Bars[3].strokeMark, 1);
  EXPECT_EQ(engine.m_Bars[5].strokeMark, -1);

  engine.m_Bars = BarsWithFractals({0, 0, 1, 0, -1});  // fewer than six bars
  // The engine still holds two strokes from the first call, so an empty list proves that the
  // builder clears old strokes even when it has too few bars to work on.
  engine.BuildStrokesAllFractals();
  EXPECT_TRUE(engine.m_Strokes.empty());
}

TEST(ChanStrokeBuilders, FinishingNumbersBothListsTogetherFromTwo) {
  TAF_ChanEngine engine;
  engine.m_Bars = BarsWithFractals({0, 0, 0, 0, 0, 0, 0, 0});
  // A row starts with seq, top bar, bottom bar, top price, bottom price and dir. Row 1 rises from
  // bar 1 at 5 + 1 = 6 to bar 2 at 10 + 2 = 12.
  engine.m_Strokes = {{1, 2, 1, 12, 6, 1, 0, 1, 1, 0.5f},
                      {2, 2, 4, 12, 9, -1, 0, 0, 1, 0},
                      {3, 6, 4, 16, 9, 1, 0, 0, 0, 0},
                      {4, 6, 6, 16, 16, 0, 0, 0, 0, 0}};  // no direction: not copied to up/down
  engine.FinishStrokes();
  engine.RebuildStrokeList();
  ASSERT_EQ(engine.m_UpStrokes.size(), 2u);
  ASSERT_EQ(engine.m_DownStrokes.size(), 1u);
  // One count runs over both lists in stroke order: up 2, down 3, up 4. Counting per list would
  // give the down stroke 2 as well.
  EXPECT_EQ(engine.m_UpStrokes[0].seq, 2);
  EXPECT_EQ(engine.m_UpStrokes[0].gapFlag, 1);
  // The weight 0.5 set above is reset in the copy, while the gap flag is kept.
  EXPECT_FLOAT_EQ(engine.m_UpStrokes[0].strokeWeight, 0.0f);
  EXPECT_EQ(engine.m_DownStrokes[0].seq, 3);
  EXPECT_EQ(engine.m_UpStrokes[1].seq, 4);
  // The joined list keeps the stroke without direction, so it holds four where the up and down
  // lists together hold three.
  ASSERT_EQ(engine.m_StrokeList.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(engine.m_StrokeList[k].seq, static_cast<int>(k) + 2);
    // Unlike the up list, the joined list drops the gap flag of the first stroke.
    EXPECT_EQ(engine.m_StrokeList[k].gapFlag, 0);
    EXPECT_EQ(engine.m_Strokes[k].confirmed, 0);
  }
  EXPECT_EQ(engine.m_Bars[1].strokeMark, -1);
  EXPECT_EQ(engine.m_Bars[2].strokeMark, 1);
  EXPECT_EQ(engine.m_Bars[6].strokeMark, -1);  // the list rebuild marks every stroke
}

TEST(ChanStrokeBuilders, DistanceConditionByVariant) {
  TAF_ChanEngine::BarList bars = BarsWithFractals({0, 0, 0, 0, 0, 0, 0, 0});
  // Bar 2 has extremeBar 3, so bar 5 lies 6 - 3 = 3 raw bars away and bar 6 lies 4 away. The cases
  // rest on these two spans.
  bars[6].extremeBar = 7;
  bars[5].extremeBar = 6;  // bars 2 and 5: three merged bars and exactly three raw bars apart
  struct Case {
    // The merged-bar gap has to exceed this: with 3, the pair 2-5 (gap 3) is refused and 2-6 (gap
    // 4) is accepted.
    int distance;
    // Adds a demand on raw bars: with distance 2 the pair 2-5 has enough merged bars but is
    // refused for its raw span of 3.
    bool rawSpan;
    int earlier, later;
    bool far;
  };
  const std::vector<Case> cases = {
      {2, true, 2, 5, false},  // variant 1: raw bars only three apart
      {2, true, 2, 6, true},
      {2, true, 2, 4, false},
      {3, false, 2, 5, false},  // variant 2: three merged bars apart is too close
      {3, false, 2, 6, true},
  };
  for (const Case& c : cases) {
    const TAF_StrokeShapes shapes(bars, c.distance, c.rawSpan);
    EXPECT_EQ(shapes.FarEnough(c.earlier, c.later), c.far) << c.distance << " " << c.earlier << "-" << c.later;
  }
}

// Over seeded walks in every mode: the strokes chain vertex to vertex with alternating
// directions, seq is the position, and the marks and the CHBI line agree.
TEST(ChanStrokeBuilders, SeededWalksGiveAlternatingChainedStrokes) {
  for (size_t count : {1000u, 10000u, 100000u}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      if (count == 100000u && seed > 1) continue;
      const ChanSeries s = RandomWalk(seed * 7919u + static_cast<uint32_t>(count), count);
      for (int mode : {11, 12, 21, 22, 31, 32, 51}) {
        SCOPED_TRACE(testing::Message() << count << " bars, seed " << seed << ", mode " << mode);
        ChanHarness h(count);
        const ChanHarness::Row line = h.Call(ChanProc_ChBi, {s.high, s.low, h.Constant(mode)});
        const TAF_ChanEngine& engine = *h.Engine();
        const int n = engine.BarCount();
        // Without this the loop below would pass on an empty list and prove nothing.
        ASSERT_FALSE(engine.m_Strokes.empty());
        for (size_t k = 0; k < engine.m_Strokes.size(); ++k) {
          const TAF_ChanStroke& st = engine.m_Strokes[k];
          ASSERT_EQ(st.seq, static_cast<int>(k) + 1);
          ASSERT_TRUE(st.topBar >= 0 && st.topBar < n && st.bottomBar >= 0 && st.bottomBar < n);
          // The comparison is strict, so a stroke that starts and ends on one bar fails too.
          ASSERT_EQ(st.dir == 1 ? st.topBar > st.bottomBar : st.bottomBar > st.topBar, true) << k;
          if (k == 0) continue;
          const TAF_ChanStroke& prev = engine.m_Strokes[k - 1];
          // Mode 51 joins every successive fractal pair, and two fractals of one kind may be
          // neighbours, so alternation is not demanded of it.
          if (mode != 51) {
            ASSERT_EQ(st.dir, -prev.dir) << k;
          }
          if (st.dir == -prev.dir) {
            // The new stroke starts where the previous one ended.
            ASSERT_EQ(st.dir == 1 ? st.bottomBar : st.topBar, prev.dir == 1 ? prev.topBar : prev.bottomBar) << k;
          }
        }
        double last = 0;
        size_t vertices = 0;
        for (double v : line) {
          if (v == 0) continue;
          if (mode != 51 && last != 0) {
            // Signs are compared, not values, because a vertex on the final bar is doubled: 2
            // after -1 is still a proper change.
            ASSERT_NE(v > 0, last > 0) << "two vertices of one kind in a row";
          }
          last = v;
          ++vertices;
        }
        EXPECT_GT(vertices, 1u);
        // Strokes without direction enter neither list, so equal sums mean that every stroke has
        // one.
        EXPECT_EQ(engine.m_UpStrokes.size() + engine.m_DownStrokes.size(), engine.m_Strokes.size());
      }
    }
  }
}

}  // namespace

namespace {

TEST(ChanStrokeBuilders, ValidityChecksOfRuleSetsTwoAndThree) {
  struct BarSpec {
    float high, low, lastRawHigh, firstRawLow;
  };
  // Bar 2 is the bottom (low 5, high 10). Bar 3 has its low at 11, above that high, which makes
  // the gap. A top on bar 4 is too near; one on bar 6 is far enough.
  const std::vector<BarSpec> specs = {{21, 10, 21, 10}, {20, 9, 20, 9},  {10, 5, 10, 5},   {12, 11, 12, 11},
                                      {14, 12, 14, 12}, {15, 13, 15, 13}, {16, 14, 16, 14}, {15, 13, 15, 13}};
  TAF_ChanEngine engine;
  for (size_t k = 0; k < specs.size(); ++k) {
    TAF_ChanBar bar;
    bar.extremeBar = static_cast<int>(k) + 1;
    bar.workHigh = specs[k].high;
    bar.workLow = specs[k].low;
    bar.lastRawHigh = specs[k].lastRawHigh;
    bar.firstRawLow = specs[k].firstRawLow;
    engine.m_Bars.push_back(bar);
  }
  struct Case {
    const char* name;
    // Bar 3 reaches up to 12, so 11.5 is met and 12.5 is not; 0 stands for no reference.
    float reference;
    int top;
    // Strict also wants the top above bar 1's high of 20, which bar 6 at 16 misses. The gap
    // exception goes round this: bar 4 at 14 still passes.
    bool strict;
    int waiver;
    int valid, gap;
  };
  const std::vector<Case> cases = {
      {"short, gap up from the bottom past the reference", 11.5f, 4, false, 0, 1, 1},
      {"short, no reference: never", 0.0f, 4, false, 0, 0, 0},
      {"short, the bar after the bottom does not reach the reference", 12.5f, 4, false, 0, 0, 0},
      {"long enough", 0.0f, 6, false, 0, 1, 0},
      {"strict: the top is not above the bar before the bottom", 0.0f, 6, true, 0, 0, 0},
      {"strict, waived by the gap flag of the stroke into the bottom", 0.0f, 6, true, 1, 1, 0},
      {"strict, short with a gap: the gap exception is unchanged", 11.5f, 4, true, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects -1, so the check must write the flag even when it refuses the stroke.
    int gap = -1;
    const int valid = c.strict ? engine.CheckUpStrokeStrict(c.reference, 2, c.top, 2, gap, c.waiver)
                               : engine.CheckUpStroke(c.reference, 2, c.top, 2, gap);
    EXPECT_EQ(valid, c.valid);
    EXPECT_EQ(gap, c.gap);
  }
}

}  // namespace
