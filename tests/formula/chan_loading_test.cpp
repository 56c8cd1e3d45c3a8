// Loading the chan engine: inclusion merge, the closing bar, strict fractals, unmerged loads.
#include <gtest/gtest.h>

#include "formula/chan/chan_engine.h"
#include "tests/formula/chan_bars.h"

namespace {

// Fractals are marked after the load because they compare neighbouring merged bars. The float
// vectors end with this function, so later reads depend on what the engine holds itself.
std::unique_ptr<TAF_ChanEngine> Loaded(const ChanSeries& s) {
  auto engine = TAF_ChanEngine::Create();
  const std::vector<float> h = s.HighF(), l = s.LowF();
  engine->LoadBars(static_cast<int>(s.size()), h.data(), l.data());
  engine->MarkFractals();
  return engine;
}

// Raw bar numbers count from 1. The work prices equal the bar prices except on the closing bar,
// which is moved 0.001 back from the final extreme so that the last real bar can become a fractal.
struct MergedBar {
  int extremeBar;
  float high, low, workHigh, workLow;
  int mergeDir, isMerged, lastBar, isLast, fractal;
};

struct LoadCase {
  const char* name;
  ChanSeries bars;
  std::vector<MergedBar> expected;
};

TEST(ChanLoading, MergesIncludedBarsAndAppendsTheClosingBar) {
  // Upward merging keeps the higher high and the higher low: 12/7 with 11.5/7.5 gives 12/7.5.
  // Downward merging keeps the lower of each: 9/4 with 9.5/3 gives 9/3. The final group repeats
  // isMerged and lastBar from the group before it, which is why a merged pair with nothing before
  // it still expects 0 for both. isLast is set on the final group and on its closing copy.
  const std::vector<LoadCase> cases = {
      {"one bar: no closing bar, no fractal", {{10}, {8}}, {{1, 10, 8, 10, 8, 1, 0, 0, 1, 0}}},
      {"an inner second bar merges upward into the first group, which stands at its last bar",
       {{10, 9, 12}, {5, 6, 8}},
       {{2, 10, 6, 10, 6, 1, 1, 2, 0, 0},
        {3, 12, 8, 12, 8, 1, 1, 2, 1, 1},
        {3, 12, 8, 11.999f, 7.999f, 1, 1, 2, 1, 0}}},
      {"a bar inside the last rising bar: high kept, low raised, extreme stays at the rising bar",
       {{10, 11, 12, 11.5, 13}, {5, 6, 7, 7.5, 9}},
       {{1, 10, 5, 10, 5, 1, 0, 1, 0, 0},
        {2, 11, 6, 11, 6, 1, 0, 2, 0, 0},
        {3, 12, 7.5f, 12, 7.5f, 2, 1, 4, 0, 0},
        {5, 13, 9, 13, 9, 1, 1, 4, 1, 1},
        {5, 13, 9, 12.999f, 8.999f, 1, 1, 4, 1, 0}}},
      {"a falling bar then one containing it: merged downward, the extreme moves to the container",
       {{10, 9, 9.5}, {5, 4, 3}},
       {{1, 10, 5, 10, 5, 1, 0, 1, 0, 0},
        {3, 9, 3, 9, 3, -2, 0, 1, 1, -1},
        {3, 9, 3, 9.001f, 3.001f, -2, 0, 1, 1, 0}}},
      {"equal highs count as inclusion", {{10, 10}, {5, 6}}, {{2, 10, 6, 10, 6, 1, 0, 0, 1, 0}}},
      {"a final rise makes the last bar a top through the closing bar",
       Levels({1, 2, 3}),
       {{1, 1.5f, 0.5f, 1.5f, 0.5f, 1, 0, 1, 0, 0},
        {2, 2.5f, 1.5f, 2.5f, 1.5f, 1, 0, 2, 0, 0},
        {3, 3.5f, 2.5f, 3.5f, 2.5f, 1, 0, 2, 1, 1},
        {3, 3.5f, 2.5f, 3.499f, 2.499f, 1, 0, 2, 1, 0}}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // This owner must stay alive for as long as the reference below is used.
    const auto loaded = Loaded(c.bars);
    const TAF_ChanEngine& engine = *loaded;
    // The size is asserted first because the loop indexes the engine's bars by the expected count.
    ASSERT_EQ(engine.m_Bars.size(), c.expected.size());
    for (size_t k = 0; k < c.expected.size(); ++k) {
      SCOPED_TRACE(k);
      const TAF_ChanBar& got = engine.m_Bars[k];
      const MergedBar& want = c.expected[k];
      EXPECT_EQ(got.extremeBar, want.extremeBar);
      EXPECT_FLOAT_EQ(got.barHigh, want.high);
      EXPECT_FLOAT_EQ(got.barLow, want.low);
      // Float comparison with a few units of tolerance, since the closing bar's 0.001 shift does
      // not come out exact.
      EXPECT_FLOAT_EQ(got.workHigh, want.workHigh);
      EXPECT_FLOAT_EQ(got.workLow, want.workLow);
      EXPECT_EQ(got.mergeDir, want.mergeDir);
      EXPECT_EQ(got.isMerged, want.isMerged);
      EXPECT_EQ(got.lastBar, want.lastBar);
      EXPECT_EQ(got.isLast, want.isLast);
      EXPECT_EQ(got.fractal, want.fractal);
      // Loading and fractal marking leave stroke marks untouched.
      EXPECT_EQ(got.strokeMark, 0);
    }
  }
}

TEST(ChanLoading, GroupFieldsCarryOverGroupsOfTheOtherKind) {
  // Groups: {1} single, {2,3} merged, {4} single, then the final bar.
  const auto loaded = Loaded({{10, 11, 10.5, 12, 13}, {5, 6, 6.5, 7, 8}});
  const TAF_ChanEngine& engine = *loaded;
  ASSERT_GE(engine.m_Bars.size(), 4u);
  const TAF_ChanBar& merged = engine.m_Bars[1];
  EXPECT_EQ(merged.isMerged, 1);
  EXPECT_EQ(merged.singleBar, 1);  // kept from the single group before it
  // Raw bar 3 (10.5/6.5) lies inside raw bar 2 (11/6), so the upward merge keeps high 11 and
  // raises the low to 6.5.
  EXPECT_FLOAT_EQ(merged.mergedHigh, 11);
  EXPECT_FLOAT_EQ(merged.mergedLow, 6.5f);
  // The first raw high comes from raw bar 2 and the last raw low from raw bar 3.
  EXPECT_FLOAT_EQ(merged.firstRawHigh, 11);
  EXPECT_FLOAT_EQ(merged.lastRawLow, 6.5f);
  const TAF_ChanBar& single = engine.m_Bars[2];
  EXPECT_EQ(single.isMerged, 0);
  EXPECT_EQ(single.singleBar, 4);
  EXPECT_FLOAT_EQ(single.mergedHigh, 11);  // kept from the merged group before it
  EXPECT_EQ(engine.m_Bars[3].lastBar, 4);  // the final bar repeats the group before it
}

// A top needs both its high and its low above those of both neighbours, and a bottom needs both
// below. In the third case the high of 12 wins but the low of 6 is under the neighbour's 7, so no
// mark is set.
TEST(ChanLoading, FractalsAreStrictOnBothPrices) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> bars;  // workHigh, workLow
    std::vector<int> fractals;
  };
  const std::vector<Case> cases = {
      {"top", {{10, 5}, {12, 7}, {11, 6}}, {0, 1, 0}},
      {"bottom", {{12, 7}, {10, 5}, {11, 6}}, {0, -1, 0}},
      {"highest high but not highest low", {{10, 5}, {12, 6}, {11, 7}}, {0, 0, 0}},
      {"equal high on one side", {{12, 5}, {12, 7}, {11, 6}}, {0, 0, 0}},
      {"the ends never get a mark", {{12, 7}, {10, 5}, {12, 7}, {10, 5}}, {0, -1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bars are pushed by hand with only the work prices set, which keeps inclusion merging and the
    // closing bar out of this test.
    TAF_ChanEngine engine;
    for (auto [h, l] : c.bars) {
      TAF_ChanBar bar;
      bar.workHigh = h;
      bar.workLow = l;
      engine.m_Bars.push_back(bar);
    }
    engine.MarkFractals();
    for (size_t k = 0; k < c.fractals.size(); ++k) EXPECT_EQ(engine.m_Bars[k].fractal, c.fractals[k]) << k;
  }
}

TEST(ChanLoading, UnmergedLoadPlacesEachEntryWithItsMark) {
  TAF_ChanEngine engine;
  const std::vector<float> highs = {10, 12, 11, 13}, lows = {9, 11, 8, 12};
  const std::vector<int> raw = {1, 2}, marks = {1, -1};
  // Entries name raw positions from 0 while extremeBar counts from 1, so position 1 becomes bar 2
  // with high 12. The price arrays cover all four raw bars and are indexed by those positions, not
  // by entry.
  engine.LoadBarsAt(2, raw.data(), marks.data(), highs.data(), lows.data());
  // Two entries give two bars: this load adds no closing bar.
  ASSERT_EQ(engine.BarCount(), 2);
  EXPECT_EQ(engine.m_Bars[0].extremeBar, 2);
  EXPECT_FLOAT_EQ(engine.m_Bars[0].workHigh, 12);
  EXPECT_EQ(engine.m_Bars[0].strokeMark, 1);
  EXPECT_EQ(engine.m_Bars[1].extremeBar, 3);
  EXPECT_FLOAT_EQ(engine.m_Bars[1].barLow, 8);
  EXPECT_EQ(engine.m_Bars[1].strokeMark, -1);
  EXPECT_EQ(engine.m_Bars[1].fractal, 0);
}

TEST(ChanEngine, ANewEngineIsEmptyAndBarAtStopsAtTheEnd) {
  TAF_ChanEngine engine;
  EXPECT_EQ(engine.BarCount(), 0);
  EXPECT_TRUE(engine.Bars().empty());
  EXPECT_TRUE(engine.BarAt(0) == engine.m_Bars.end());
  const ChanSeries s = Levels({1, 2, 3, 2, 1});
  const std::vector<float> h = s.HighF(), l = s.LowF();
  engine.LoadBars(5, h.data(), l.data());
  // Both the count itself and a negative position give the end iterator, so callers must compare
  // with end() before reading. BarOrNull reports the same condition with a null pointer.
  EXPECT_TRUE(engine.BarAt(engine.BarCount()) == engine.m_Bars.end());
  EXPECT_TRUE(engine.BarAt(-1) == engine.m_Bars.end());
  // Neighbouring levels contain no inclusion, so position 2 still holds raw bar 3.
  EXPECT_EQ(engine.BarAt(2)->extremeBar, 3);
  EXPECT_EQ(engine.BarOrNull(100), nullptr);
}

TEST(ChanEngine, ALoadReplacesOnlyTheBars) {
  TAF_ChanEngine engine;
  engine.m_Strokes.push_back(TAF_ChanStroke{1, 4, 2, 5, 1, 1});
  engine.m_StrokeList.push_back(TAF_ChanStroke{2, 4, 2, 5, 1, 1});
  // The longer series goes first, so any bars left from it would raise the count after the second
  // load.
  const ChanSeries first = Levels({1, 2, 3, 4, 5, 6}), second = Levels({3, 2});
  for (const ChanSeries* s : {&first, &second}) {
    const std::vector<float> h = s->HighF(), l = s->LowF();
    engine.LoadBars(static_cast<int>(s->size()), h.data(), l.data());
  }
  EXPECT_EQ(engine.BarCount(), 3);  // two bars and the closing bar of the second series
  // Level 3 has its high at 3.5; a bar kept from the first series would show 1.5.
  EXPECT_FLOAT_EQ(engine.m_Bars[0].barHigh, 3.5f);
  EXPECT_EQ(engine.m_Strokes.size(), 1u);
  EXPECT_EQ(engine.m_StrokeList.size(), 1u);
  // A load of zero bars accepts null price pointers and empties the bar list.
  engine.LoadBars(0, nullptr, nullptr);
  EXPECT_EQ(engine.BarCount(), 0);
}

}  // namespace
