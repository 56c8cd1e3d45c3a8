// The stroke keywords over the shared engine: vertex marks, runs, bar counts, unknown modes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_harness.h"

namespace {

using Row = ChanHarness::Row;

// Levels stepping by one between the given turning levels.
ChanSeries Swings(const std::vector<double>& pivots) {
  // The pivots 0, 7, 1, 8, 2, 9 give 1 + 7 + 6 + 7 + 6 + 7 = 34 levels, with the turns on 7, 13,
  // 20 and 26 and the end on 33.
  std::vector<double> levels{pivots[0]};
  for (size_t k = 1; k < pivots.size(); ++k) {
    double v = levels.back();
    // A pivot equal to the last level takes the step -1, but the loop then adds nothing and the
    // level is simply repeated once.
    const double step = pivots[k] > v ? 1.0 : -1.0;
    while ((pivots[k] - v) * step > 1.0) levels.push_back(v += step);
    // The loop stops one step short and the pivot itself is added here, so a turn is hit exactly
    // even when the distance is not a whole number.
    levels.push_back(v = pivots[k]);
  }
  return Levels(levels);
}

// Positions count from 0 and must be below count, since the row is indexed without a check. If a
// position is given twice, the later value wins.
Row Marks(size_t count, std::vector<std::pair<size_t, double>> values) {
  Row row(count, 0.0);
  for (auto [at, v] : values) row[at] = v;
  return row;
}

struct StrokeCase {
  const char* name;
  ChanSeries bars;
  // Modes travel to the keyword as rows of doubles, which is why a fraction such as 11.9 can
  // arrive.
  double mode;
  Row chbi;  // expected CHBI line
};

TEST(ChanStrokeFunctions, ChbiReportsVerticesAndDoublesTheOneOnTheFinalBar) {
  // The top is on bar 4 and the fall ends on bar 8, the final bar, so the bottom reads -2.
  const ChanSeries fall = Levels({1, 2, 3, 4, 5, 4, 3, 2, 1});
  // With two more bars the same bottom is no longer final and reads -1; the doubled mark moves to
  // the top on bar 10.
  const ChanSeries fallThenRise = Levels({1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3});
  // Every leg is at least six steps long, enough for each rule set, so all the valid modes must
  // agree on this series.
  const ChanSeries swings = Swings({0, 7, 1, 8, 2, 9});
  // The last stroke (down to the bottom at 26) is removed: bar 28 reaches its low again.
  const ChanSeries passed = Levels({0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5, 6, 7, 8,
                                    7, 6, 5, 4, 3, 2, 3, 2, 3});
  const std::vector<StrokeCase> cases = {
      {"one top, one bottom: one downward stroke ending on the final bar", fall, 51,
       Marks(9, {{4, 1}, {8, -2}})},
      {"a stroke up to the final bar", fallThenRise, 51, Marks(11, {{4, 1}, {8, -1}, {10, 2}})},
      {"swings, all fractals", swings, 51, Marks(34, {{7, 1}, {13, -1}, {20, 1}, {26, -1}, {33, 2}})},
      {"swings, rule set 1 variant 1", swings, 11, Marks(34, {{7, 1}, {13, -1}, {20, 1}, {26, -1}, {33, 2}})},
      {"swings, rule set 1 variant 2", swings, 12, Marks(34, {{7, 1}, {13, -1}, {20, 1}, {26, -1}, {33, 2}})},
      {"swings, rule set 2", swings, 21, Marks(34, {{7, 1}, {13, -1}, {20, 1}, {26, -1}, {33, 2}})},
      {"swings, rule set 2 variant 2", swings, 22, Marks(34, {{7, 1}, {13, -1}, {20, 1}, {26, -1}, {33, 2}})},
      {"swings, rule set 3", swings, 31, Marks(34, {{7, 1}, {13, -1}, {20, 1}, {26, -1}, {33, 2}})},
      {"swings, rule set 3 variant 2", swings, 32, Marks(34, {{7, 1}, {13, -1}, {20, 1}, {26, -1}, {33, 2}})},
      {"rule set 2 removes a passed last stroke too", passed, 21, Marks(30, {{7, 1}, {13, -1}, {20, 1}})},
      {"a mode of 11.9 acts as 11", swings, 11.9, Marks(34, {{7, 1}, {13, -1}, {20, 1}, {26, -1}, {33, 2}})},
      {"a last stroke whose end price is reached again is removed", passed, 11,
       Marks(30, {{7, 1}, {13, -1}, {20, 1}})},
      {"mode 13 builds nothing", swings, 13, Row(34, 0.0)},
      {"too few merged bars", Levels({1, 2, 1, 2}), 51, Row(4, 0.0)},
      {"too few merged bars for rule set 1", Levels({1, 2, 1, 2}), 11, Row(4, 0.0)},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own engine: an unknown mode such as 13 leaves earlier strokes in place.
    ChanHarness h(c.bars.size());
    EXPECT_EQ(h.Call(ChanProc_ChBi, {c.bars.high, c.bars.low, h.Constant(c.mode)}), c.chbi);
  }
}

TEST(ChanStrokeFunctions, ReadersShowWhatTheLastBuildingCallLeft) {
  const ChanSeries s = Levels({1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3});
  ChanHarness h(s.size());
  // Read before any building call: an empty engine.
  EXPECT_EQ(h.Call(ChanProc_ChFx), Row(11, 0.0));
  EXPECT_EQ(h.Call(ChanProc_ChBiKNum), Row(11, 0.0));
  h.Call(ChanProc_ChBi, {s.high, s.low, h.Constant(51)});
  // This reader marks the final vertex with a plain 1, where CHBI would give 2.
  EXPECT_EQ(h.Call(ChanProc_ChFx), Marks(11, {{4, 1}, {8, -1}, {10, 1}}));
  // Both end bars are counted: 0 to 4 is 5 bars, 4 to 8 is 5 and 8 to 10 is 3. The first count
  // starts at the first bar of the data.
  EXPECT_EQ(h.Call(ChanProc_ChBiKNum), Marks(11, {{4, 5}, {8, 5}, {10, 3}}));
  // A new evaluation starts from an empty engine.
  h.NewEvaluation();
  EXPECT_EQ(h.Call(ChanProc_ChFx), Row(11, 0.0));
}

TEST(ChanStrokeFunctions, ChbiknumCountsRawBarsBetweenVertices) {
  // Top at raw bar 10, bottom at raw bar 17.
  const ChanSeries s = Levels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 4, 5});
  ChanHarness h(s.size());
  h.Call(ChanProc_ChBi, {s.high, s.low, h.Constant(11)});
  // Positions count from 0 here: bars 0 to 9 make 10, and 9 to 16 make 8. The short rise after the
  // bottom forms no stroke in mode 11, so nothing follows.
  EXPECT_EQ(h.Call(ChanProc_ChBiKNum), Marks(19, {{9, 10}, {16, 8}}));
}

TEST(ChanStrokeFunctions, ChbisFillsRunsAfterEachVertex) {
  struct Case {
    const char* name;
    ChanSeries bars;
    Row expected;
  };
  const std::vector<Case> cases = {
      {"a final vertex on the last bar is not reported",
       Levels({1, 2, 3, 4, 5, 4, 3, 2, 1}), {0, 0, 0, 0, 1, 3, 3, 3, 3}},
      {"runs of 3 after a top and 2 after a bottom to the end",
       Levels({1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3}), {0, 0, 0, 0, 1, 3, 3, 3, -1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChanHarness h(c.bars.size());
    // Bars before the first vertex stay 0, and an inner vertex keeps its own 1 or -1. The last bar
    // continues the run even if it is a vertex: bar 10 of the second series is a top but holds 2.
    EXPECT_EQ(h.Call(ChanProc_ChBis, {c.bars.high, c.bars.low, h.Constant(51)}), c.expected);
  }
}

TEST(ChanStrokeFunctions, FxbiAlwaysWorksAsAllFractals) {
  const ChanSeries s = Levels({1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3});
  ChanHarness h(s.size());
  // Mode 13 would build nothing in CHBI, yet the result equals that of mode 51, so the mode row
  // has no effect here.
  EXPECT_EQ(h.Call(ChanProc_ChFxbi, {s.high, s.low, h.Constant(13)}), Marks(11, {{4, 1}, {8, -1}, {10, 2}}));
}

TEST(ChanStrokeFunctions, ModesFromInvalidRowsAreUnknown) {
  const ChanSeries s = Levels({1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3});
  // NaN, infinity and 3e9 do not fit a 32-bit int, and C++ leaves such a conversion undefined, so
  // they have to be caught before the cast. 0.0 converts well and is just not a known mode.
  for (double mode : {std::nan(""), DBL_MAX, -DBL_MAX, HUGE_VAL, 3e9, -3e9, 0.0}) {
    SCOPED_TRACE(mode);
    ChanHarness h(s.size());
    // The other bars keep the valid mode 51, so the zero output also shows that the mode is read
    // from bar 0.
    Row modeRow = h.Constant(51);
    modeRow[0] = mode;  // a moving average is invalid at bar 0
    EXPECT_EQ(h.Call(ChanProc_ChBi, {s.high, s.low, modeRow}), Row(11, 0.0));
    EXPECT_TRUE(h.Engine()->m_Strokes.empty());
  }
}

TEST(ChanStrokeFunctions, AnUnknownModeKeepsOldStrokesOverFewerBarsWithoutWritingThroughThem) {
  const ChanSeries s = Swings({0, 7, 1, 8, 2, 9});
  ChanHarness h(s.size());
  h.Call(ChanProc_ChBi, {s.high, s.low, h.Constant(11)});
  const size_t strokes = h.Engine()->m_Strokes.size();
  ASSERT_GT(strokes, 0u);
  // A flat series merges into one bar; the strokes of the first call stay.
  EXPECT_EQ(h.Call(ChanProc_ChBi, {h.Constant(5), h.Constant(5), h.Constant(13)}), Row(s.size(), 0.0));
  TAF_ChanEngine& engine = *h.Engine();
  // The kept strokes still hold merged-bar indices of the first, longer series, which now point
  // past the single bar.
  EXPECT_EQ(engine.BarCount(), 1);
  EXPECT_EQ(engine.m_Strokes.size(), strokes);
  // Both steps mark bars through those stale indices, so they must check them against the present
  // bar count; an unchecked write would land outside m_Bars.
  engine.FinishStrokes();
  engine.RebuildStrokeList();
  // Only the marks are skipped: the strokes themselves still go into the list.
  EXPECT_EQ(engine.m_StrokeList.size(), strokes);
  EXPECT_EQ(engine.m_Bars[0].strokeMark, 0);
  EXPECT_EQ(h.Call(ChanProc_ChBiKNum), Row(s.size(), 0.0));
}

TEST(ChanStrokeFunctions, NoBarsLeaveTheOutputAtZero) {
  ChanHarness h(0);
  EXPECT_TRUE(h.Call(ChanProc_ChBi, {{}, {}, {}}).empty());
  // An assertion that stops the test, because the next line dereferences the pointer.
  ASSERT_NE(h.Engine(), nullptr);  // made even when there is nothing to compute
  EXPECT_EQ(h.Engine()->BarCount(), 0);
}

}  // namespace
