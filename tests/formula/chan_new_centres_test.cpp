// New-centre turning points, reversal patterns and the centres between turning points over
// hand-laid moves.
#include <gtest/gtest.h>

#include "formula/chan/chan_reversal_patterns.h"
#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_harness.h"
#include "tests/formula/chan_zigzag.h"

namespace {

using Row = ChanHarness::Row;

TEST(ChanNewCentres, MovesFromVertexMarks) {
  TAF_ChanEngine e;
  LoadZigzag(e, 12, {});
  const int marks[12] = {1, -1, 1, 1, -1, -1, 1, 0, -1, 0, 1, -1};
  for (int i = 0; i < 12; ++i) e.m_Bars[i].segmentMark = marks[i];
  e.m_Bars[3].workHigh = 99;  // a higher second top is still passed over
  e.BuildMovesFromSegmentMarks();
  // Bars 0, 1 and 11 are never vertices.
  ASSERT_EQ(e.m_StrokeList.size(), 4u);
  const int expected[4][4] = {{2, 4, -1, 1}, {6, 4, 1, 2}, {6, 8, -1, 2}, {10, 8, 1, 3}};  // top, bottom, dir, seq
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(e.m_StrokeList[k].topBar, expected[k][0]) << k;
    EXPECT_EQ(e.m_StrokeList[k].bottomBar, expected[k][1]) << k;
    EXPECT_EQ(e.m_StrokeList[k].dir, expected[k][2]) << k;
    EXPECT_EQ(e.m_StrokeList[k].strokeAux, expected[k][2]) << k;
    EXPECT_EQ(e.m_StrokeList[k].seq, expected[k][3]) << k;
  }
}

struct ScanCase {
  const char* name;
  std::vector<float> prices;  // vertices on bars 2, 3, ...
  std::vector<std::pair<size_t, double>> turningPoints;
};

TEST(ChanNewCentres, TurningPointsOfHandLaidMoves) {
  const std::vector<ScanCase> cases = {
      {"nine moves: the first bottom, then the final window", {10, 20, 12, 18, 13, 22, 14, 17, 15, 16}, {{2, -1}}},
      {"a falling staircase of upward moves is passed two at a time",
       {100, 110, 90, 100, 80, 90, 70, 80, 60, 70, 50, 60},
       {}},
      {"the anchor's low above M3's low: M1's top turns",
       {10, 20, 15, 30, 25, 28, 8, 12, 9, 11, 9.5f, 10.5f, 10},
       {{2, -1}, {5, 1}}},
      {"eight moves: nothing", {10, 20, 12, 18, 13, 22, 14, 17, 15}, {}},
      {"the M7/M9 zone above and M1's bottom above M4's top: M2's top turns",
       {10, 20, 15, 18, 8, 14, 12, 30, 25, 32, 26},
       {{2, -1}, {5, 1}}},
      {"M9 the highest with no M11 to look at: M9's top turns",
       {10, 20, 14, 19, 13, 21, 12, 22, 15, 24, 16, 23},
       {{2, -1}, {11, 1}}},
      // The same three windows mirrored (100 - price): a downward first move.
      {"mirrored: the anchor's high below M3's high", {90, 80, 85, 70, 75, 72, 92, 88, 91, 89, 90.5f, 89.5f, 90},
       {{2, 1}, {5, -1}}},
      {"mirrored: the zone below", {90, 80, 85, 82, 92, 86, 88, 70, 75, 68, 74}, {{2, 1}, {5, -1}}},
      {"mirrored: M9 the lowest", {90, 80, 86, 81, 87, 79, 88, 78, 85, 76, 84, 77}, {{2, 1}, {11, -1}}},
      // Two advances, then M1 holds M3..M9 inside its range while M7 and M9 stay apart.
      {"a containing M1 after the run: M1's top turns",
       {10, 20, 12, 60, 30, 50, 25, 40, 30, 35, 32, 45, 38, 48, 46},
       {{2, -1}, {7, 1}}},
      // The same with M7 and M9 overlapping inside the zone: no containment test. The earlier
      // upward move from two past the anchor (top 60) stands above every top of the window,
      // so it turns; the downward window from there then takes its lowest bottom (25).
      {"a containing M1 whose M7 and M9 overlap: the higher earlier move turns",
       {10, 20, 12, 60, 30, 50, 25, 40, 30, 35, 32, 45, 38, 48, 40},
       {{2, -1}, {5, 1}, {8, -1}}},
      {"after an advance the highest of M1..M9 turns when it is not M9",
       {10, 20, 12, 30, 22, 28, 23, 35, 24, 29, 25, 31, 26},
       {{2, -1}, {9, 1}}},
      // M9 highest after an advance, M11 as high: the candidates include M1 (top 30). The
      // downward window from M1 then has M7's top above its start: the lower of M3, M5 turns.
      {"after an advance M11 reaches M9's top: the highest of M1..M7 turns",
       {10, 20, 12, 30, 22, 28, 23, 27, 24, 29, 25, 40, 26, 40, 33},
       {{2, -1}, {5, 1}, {8, -1}}},
      {"M9 highest and M13 above M9 and M11 reaching under M11: the highest of M3..M7 turns",
       {10, 20, 14, 22, 15, 24, 16, 23, 17, 30, 18, 26, 19, 32, 12},
       {{2, -1}, {7, 1}}},
      {"M13 not reaching under M11: M9's top turns", {10, 20, 14, 22, 15, 24, 16, 23, 17, 30, 18, 26, 19, 32, 20},
       {{2, -1}, {11, 1}}},
      {"M7 as high as M9: the earlier turns", {10, 20, 14, 22, 15, 24, 16, 30, 17, 30, 18, 26}, {{2, -1}, {9, 1}}},
      // The M7/M9 zone above; the moves after M9 are looked at until one comes back under 22.
      {"the zone above, N1 back under it: N2 above every top is not looked at",
       {10, 20, 14, 22, 16, 26, 18, 30, 24, 32, 25, 28, 21, 40, 20},
       {{2, -1}, {11, 1}}},
      {"the zone above, N3 back under it: N2's top turns",
       {10, 20, 14, 22, 16, 26, 18, 30, 24, 32, 25, 29, 23, 40, 20},
       {{2, -1}, {15, 1}}},
      {"the zone above and no later move comes back: advance", {10, 20, 14, 22, 16, 26, 18, 30, 24, 32, 25, 28},
       {{2, -1}}},
      // The tenth move after M9 comes back under 22, one past the look-ahead: advance. The window
      // at M2 then has M9 highest and M11 above it (M7's top turns), and the downward window from
      // there has M5 above its start (M3's bottom turns).
      {"only the tenth move after M9 comes back: advance",
       {10, 20, 14, 22, 16, 26, 18, 30, 24, 32, 25, 34, 27, 36, 28, 38, 29, 40, 30, 42, 21},
       {{2, -1}, {11, 1}, {14, -1}}},
      {"after an advance M9 highest with no M11 to look at: M9's top turns",
       {10, 20, 12, 30, 22, 28, 23, 27, 24, 29, 25, 40, 26, 35},
       {{2, -1}, {13, 1}}},
      {"mirrored: a containing M1 after the run", {90, 80, 88, 40, 70, 50, 75, 60, 70, 65, 68, 55, 62, 52, 54},
       {{2, 1}, {7, -1}}},
      {"mirrored: the zone below, N3 back over it", {90, 80, 86, 78, 84, 74, 82, 70, 76, 68, 75, 71, 77, 60, 80},
       {{2, 1}, {15, -1}}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t count = c.prices.size() + 3;
    ChanHarness h(count);
    LoadZigzag(h.EnsureEngine(), static_cast<int>(count), Spaced(2, 1, c.prices));
    h.Engine()->m_Bars[count - 1].newCentreMark = 1;  // reset by every scan
    EXPECT_EQ(h.Call(ChanProc_Nzs, {h.Constant(1)}), MarkedRow(count, c.turningPoints));
  }
}

// Moves set on the engine as (top, bottom) prices, upward first, move k between bars 2+k
// and 3+k. Each list stands apart from its neighbours where a window has to tell a move's
// low from the next one's.
TEST(ChanNewCentres, TurningPointsOfMoveListsSetOnTheEngine) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> moves;
    std::vector<std::pair<size_t, double>> turningPoints;
  };
  // M1/M3 zone 16..20 (tops 20, 22), M7/M9 zone above it, M4's top above 16.
  const std::vector<std::pair<float, float>> zoneAbove{{20, 10}, {20, 14}, {22, 14}, {22, 16}, {26, 16},
                                                       {26, 18}, {15, 5},  {30, 24}, {32, 24}, {32, 25}};
  auto with = [](std::vector<std::pair<float, float>> moves, size_t at, std::pair<float, float> move) {
    if (at == moves.size()) moves.push_back(move);
    else moves[at] = move;
    return moves;
  };
  // After an advance (M1 and M3 apart) the window at M2 has its zone above; M6 under the
  // zone's bottom 24 and M8 reaching under the anchor's low.
  const std::vector<std::pair<float, float>> afterAdvance{{20, 10}, {20, 14}, {33, 14}, {33, 22},
                                                          {31, 22}, {31, 24}, {35, 24}, {29, 25},
                                                          {20, 5},  {40, 34}, {42, 34}, {42, 35}};
  const std::vector<Case> cases = {
      {"M6 under the zone and under the start's low: M5 turns as it is above M3", zoneAbove, {{2, -1}, {7, 1}}},
      {"the same with M5 as high as M3: M5 still turns", with(zoneAbove, 5, {22, 18}), {{2, -1}, {7, 1}}},
      {"the same with M5 under M3: M3 turns", with(zoneAbove, 5, {21, 18}), {{2, -1}, {5, 1}}},
      {"after an advance: the highest of M1, M3, M5 turns", afterAdvance, {{2, -1}, {5, 1}}},
      {"after an advance with M4 under the zone: M2's top turns", with(afterAdvance, 6, {23, 5}), {{2, -1}, {7, 1}}},
      {"the move after M9 already back under the zone: advance", with(with(zoneAbove, 6, {30, 18}), 10, {50, 10}),
       {{2, -1}}},
      {"the move after it back under the zone: the higher move between turns",
       with(with(with(zoneAbove, 6, {30, 18}), 10, {50, 25}), 11, {50, 21}),
       {{2, -1}, {13, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int count = static_cast<int>(c.moves.size()) + 4;
    TAF_ChanEngine e;
    LoadZigzag(e, count, {});
    e.m_StrokeList.clear();
    for (size_t k = 0; k < c.moves.size(); ++k) {
      TAF_ChanStroke s;
      const bool up = k % 2 == 0;
      s.topPrice = c.moves[k].first;
      s.bottomPrice = c.moves[k].second;
      s.bottomBar = static_cast<int32_t>(up ? 2 + k : 3 + k);
      s.topBar = static_cast<int32_t>(up ? 3 + k : 2 + k);
      s.dir = s.strokeAux = up ? 1 : -1;
      e.m_StrokeList.push_back(s);
    }
    e.FindNewCentres();
    Row marks(count, 0.0);
    for (int i = 0; i < count; ++i) marks[i] = e.m_Bars[i].newCentreMark;
    EXPECT_EQ(marks, MarkedRow(count, c.turningPoints));
  }
}

TEST(ChanNewCentres, ModesAndInputMarks) {
  const std::vector<float> prices{10, 20, 15, 30, 25, 28, 8, 12, 9, 11, 9.5f, 10.5f, 10};
  const size_t count = prices.size() + 3;
  const Row expected = MarkedRow(count, {{2, -1}, {5, 1}});
  ChanHarness h(count);
  LoadZigzag(h.EnsureEngine(), static_cast<int>(count), Spaced(2, 1, prices));
  EXPECT_EQ(h.Call(ChanProc_Nzs, {h.Constant(0)}), Row(count, 0.0)) << "mode 0 before any scan";
  EXPECT_EQ(h.Call(ChanProc_Nzs, {h.Constant(3)}), expected) << "moves from the stroke marks";
  EXPECT_EQ(h.Call(ChanProc_Nzs, {h.Constant(0)}), expected) << "mode 0 repeats the last scan";
  Row changing = h.Constant(0);
  changing[1] = 1;
  EXPECT_EQ(h.Call(ChanProc_Nzs, {changing}), expected) << "the mode stands at the second bar";
  EXPECT_EQ(h.Call(ChanProc_Nzs, {h.Constant(2)}), expected) << "no segment marks: no moves, nothing reset";
  Row vertexMarks(count, 0.0);
  for (const TAF_ChanBar& b : h.Engine()->m_Bars) vertexMarks[b.extremeBar - 1] = b.strokeMark;
  EXPECT_EQ(h.Call(ChanProc_ZsDg, {vertexMarks}), expected);

  ChanHarness one(1);
  EXPECT_EQ(one.Call(ChanProc_Nzs, {Row{1.0}}), Row(1, 0.0)) << "a single bar reads the mode at its only element";
}

TEST(ChanNewCentres, InputMarkInsideAMergedGroupDropsItAndAllAfter) {
  // Raw bars 5 to 7 (positions 4 to 6) merge; the group stands at one of them only.
  ChanHarness h(10);
  const Row high{10, 11, 12, 13, 20, 19, 18, 22, 23, 24}, low{9, 10, 11, 12, 13, 14, 15, 19, 20, 21};
  h.Call(ChanProc_ChBi, {high, low, h.Constant(13)});
  TAF_ChanEngine& e = *h.Engine();
  int inside = -1;
  for (int i = 4; i <= 6; ++i) {
    bool standsHere = false;
    for (const TAF_ChanBar& b : e.m_Bars) standsHere |= b.extremeBar == i + 1;
    if (!standsHere) inside = i;
  }
  ASSERT_GE(inside, 0);
  Row marks(10, 0.0);
  marks[1] = -1;
  marks[inside] = 1;
  marks[8] = -1;
  h.Call(ChanProc_ZsDg, {marks});
  int copied = 0;
  for (const TAF_ChanBar& b : e.m_Bars) copied += b.newCentreAux != 0;
  EXPECT_EQ(copied, 1) << "only the mark before the group";
}

// Moves 0..7 with P6 = move 5 and P8 = move 7; the bar after P8's vertex (11) and the one after (12).
struct PatternFixture {
  explicit PatternFixture(const std::vector<float>& prices) {
    LoadZigzag(engine, 14, Spaced(2, 1, prices));
  }
  TAF_ChanEngine engine;
};

TEST(ChanReversalPatterns, AStrokeVertexStopsOnlyTheFallingBackScan) {
  {
    PatternFixture f({20, 10, 22, 12, 24, 14, 26, 16, 30});
    TAF_ChanBar& trigger = f.engine.m_Bars[12];
    trigger.workLow = 25;  // under P6's high 26
    trigger.strokeMark = -1;
    ChanReversalPatterns(f.engine).ScanFallingBack(5, 7);
    for (const TAF_ChanBar& b : f.engine.m_Bars) EXPECT_EQ(b.newCentreKind, 0);
    trigger.strokeMark = 0;
    ChanReversalPatterns(f.engine).ScanFallingBack(5, 7);
    EXPECT_EQ(f.engine.m_Bars[8].newCentreKind, 4);
    EXPECT_EQ(f.engine.m_Bars[8].newCentrePrice, 26.0f);
    EXPECT_EQ(trigger.newCentreKind, 5);
    EXPECT_EQ(trigger.newCentrePrice, 26.0f);
    EXPECT_EQ(f.engine.m_Bars[10].newCentreKind, 6);
    EXPECT_EQ(f.engine.m_Bars[10].newCentrePrice, 30.0f);
  }
  {
    PatternFixture f({80, 90, 78, 88, 76, 86, 74, 84, 70});
    TAF_ChanBar& trigger = f.engine.m_Bars[12];
    trigger.workHigh = 75;  // over P6's low 74
    trigger.strokeMark = 1;
    ChanReversalPatterns(f.engine).ScanClimbingBack(5, 7);
    EXPECT_EQ(f.engine.m_Bars[8].newCentreKind, 1);
    EXPECT_EQ(f.engine.m_Bars[8].newCentrePrice, 74.0f);
    EXPECT_EQ(trigger.newCentreKind, 2);
    EXPECT_EQ(f.engine.m_Bars[10].newCentreKind, 3);
    EXPECT_EQ(f.engine.m_Bars[10].newCentrePrice, 70.0f);
  }
}

TEST(ChanReversalPatterns, EndOfDataCheckOnlyWhenTheEighthMoveIsLast) {
  // After the bottom on bar 2: P1..P8 are moves 2..9, a new high 30 after the peak 25, and
  // the last move falls back under 25.
  const std::vector<float> prices{10, 20, 12, 22, 14, 24, 16, 25, 18, 30, 20};
  for (size_t extra : {0u, 1u}) {
    SCOPED_TRACE(extra ? "one move more" : "P8 is the last move");
    std::vector<float> p = prices;
    if (extra) p.push_back(26);
    const int count = static_cast<int>(p.size()) + 3;
    TAF_ChanEngine e;
    LoadZigzag(e, count, Spaced(2, 1, p));
    e.m_Bars[2].newCentreMark = -1;
    e.CheckFinalReversal();
    int written = 0;
    for (const TAF_ChanBar& b : e.m_Bars) written += b.newCentreKind != 0;
    if (extra) {
      EXPECT_EQ(written, 0);
      continue;
    }
    EXPECT_EQ(written, 2);
    EXPECT_EQ(e.m_Bars[11].newCentreKind, 3);
    EXPECT_EQ(e.m_Bars[11].newCentrePrice, 25.0f);
    EXPECT_EQ(e.m_Bars[count - 1].newCentreKind, 4);
    EXPECT_EQ(e.m_Bars[count - 1].newCentrePrice, 25.0f);
  }
}

TEST(ChanNewCentreIntervals, LegsBetweenTurningPoints) {
  struct Case {
    const char* name;
    std::vector<float> prices;                         // vertices on bars 2, 3, ...
    std::vector<std::pair<int, int>> turningPoints;    // bar, mark
    std::vector<std::pair<size_t, double>> centres;    // CHNZSQJ
    std::vector<std::pair<size_t, double>> points;     // BISMMD afterwards
  };
  const std::vector<Case> cases = {
      {"a rising leg of five items whose falling items overlap",
       {10, 20, 14, 22, 16, 30, 25},
       {{2, -1}, {7, 1}},
       {{3, 1}, {6, 2}},
       {{8, 1}}},
      {"no falling items overlap: one-item centres",
       {10, 20, 15, 30, 25, 40, 35},
       {{2, -1}, {7, 1}},
       {{3, 1}, {4, 2}, {5, 1}, {6, 2}},
       {{6, 1}, {8, 1}}},
      {"the open leg marks 5 where a closed leg marks 2", {10, 20, 14, 22, 16, 30, 25}, {{2, -1}}, {{3, 1}, {6, 5}},
       {{8, 1}}},
      {"a falling open leg marks 6", {30, 20, 26, 18, 24, 10, 15}, {{2, 1}}, {{3, 3}, {6, 6}}, {{8, -1}}},
      {"a pair with no matching items is skipped", {10, 20, 14, 22, 16, 30, 25}, {{3, 1}, {4, -1}, {9, 1}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t count = 11;
    ChanHarness h(count);
    LoadZigzag(h.EnsureEngine(), static_cast<int>(count), Spaced(2, 1, c.prices));
    for (auto [bar, mark] : c.turningPoints) h.Engine()->m_Bars[bar].newCentreMark = mark;
    EXPECT_EQ(h.Call(ChanProc_NzsQj), MarkedRow(count, c.centres));
    EXPECT_EQ(h.Call(ChanProc_ChBsmmd), MarkedRow(count, c.points));
  }
}

// A list holding a second rising item from the leg's first bottom (as records kept over other
// bars can): the leg runs from the first one, whose five items hold a centre.
TEST(ChanNewCentreIntervals, ALegStartsAtTheFirstItemFromItsTurningPoint) {
  const size_t count = 10;
  ChanHarness h(count);
  TAF_ChanEngine& e = h.EnsureEngine();
  LoadZigzag(e, static_cast<int>(count), {});
  struct Item {
    int32_t bottomBar, topBar;
    float bottom, top;
  };
  const Item items[] = {{2, 3, 10, 20}, {4, 3, 14, 20}, {4, 5, 14, 22}, {6, 5, 16, 22}, {6, 7, 16, 30}, {2, 7, 10, 50}};
  e.m_StrokeList.clear();
  for (const Item& it : items) {
    TAF_ChanStroke s;
    s.bottomBar = it.bottomBar;
    s.topBar = it.topBar;
    s.bottomPrice = it.bottom;
    s.topPrice = it.top;
    s.dir = it.bottomBar < it.topBar ? 1 : -1;
    e.m_StrokeList.push_back(s);
  }
  e.m_Bars[2].newCentreMark = -1;
  e.m_Bars[7].newCentreMark = 1;
  EXPECT_EQ(h.Call(ChanProc_NzsQj), MarkedRow(count, {{3, 1}, {6, 2}}));
}

}  // namespace
