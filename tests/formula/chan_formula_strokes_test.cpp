// The stroke rule sets as formulas: small series, each built to hit one rule, and the vertex
// line CHBI gives for them in the stroke modes named.
#include <gtest/gtest.h>

#include "tests/formula/chan_formula.h"

namespace {

using namespace taf_test;
using Row = ChanFormula::Row;

// Levels as bars three wide: steps of up to three never leave a price gap.
ChanSeries WideLevels(const std::vector<double>& levels) {
  ChanSeries s;
  for (double v : levels) {
    s.high.push_back(v + 1.5);
    s.low.push_back(v - 1.5);
  }
  return s;
}

struct RuleCase {
  const char* name;
  ChanSeries bars;
  std::vector<int> modes;
  std::vector<std::pair<size_t, double>> vertices;  // CHBI line: position and mark
};

void CheckStrokes(const std::vector<RuleCase>& cases) {
  ChanFormula f;
  for (const RuleCase& c : cases) {
    f.Use(ChanData(c.bars));
    for (int mode : c.modes) {
      SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode);
      EXPECT_EQ(f.Line("X:CHBI(H,L," + std::to_string(mode) + ");"), MarkedRow(c.bars.size(), c.vertices));
    }
  }
}

// Raw bars 10 and 11 merge, so the stroke from the bottom at raw bar 8 to the top at raw
// bar 12 spans three merged bars but four raw bars.
ChanSeries MergedLeg() {
  ChanSeries s = Levels({13, 14, 15, 16, 15, 14, 13, 12, 11, 12, 13, 0, 14, 13, 12, 11, 10, 9, 10, 11});
  s.high[11] = 13.4;
  s.low[11] = 12.6;
  return s;
}

TEST(ChanFormulaStrokes, DistanceByVariant) {
  CheckStrokes({
      {"variant 1: three merged bars are enough when the raw bars are four apart", MergedLeg(), {11, 21, 31},
       {{3, 1}, {8, -1}, {12, 1}, {17, -1}}},
      {"variant 2: three merged bars are too few; the first stroke runs on to the lower bottom", MergedLeg(),
       {12, 22, 32}, {{3, 1}, {17, -1}}},
  });
}

TEST(ChanFormulaStrokes, EqualTopsMoveTheFirstStrokeButNotAPendingOne) {
  CheckStrokes({
      {"a second top as high as the first stroke's top moves its end to the later bar",
       Levels({14, 13, 12, 11, 12, 13, 14, 15, 14, 15, 14, 13, 12, 11, 10, 11, 12}), {11, 12, 21, 22, 31, 32},
       {{3, -1}, {9, 1}, {14, -1}}},
      {"a top as high as the newer stroke's top leaves that stroke ending at the earlier one",
       Levels({15, 16, 17, 19, 17, 16, 15, 14, 15, 16, 17, 18, 17, 18, 17, 16, 15, 14, 13, 14, 15}),
       {11, 12, 21, 22, 31, 32}, {{3, 1}, {7, -1}, {11, 1}, {18, -1}}},
  });
}

TEST(ChanFormulaStrokes, ShapeChecksOfEachRuleSet) {
  // The rise from raw bar 9 to raw bar 13 tops out exactly at the high of the bar before the
  // bottom: rule set 1 and the strict checks of rule set 3 refuse it, rule set 2 takes it.
  const ChanSeries weakRise = Levels({14, 15, 16, 17, 18, 17, 16, 15, 14, 11, 11.75, 12.5, 13.25, 14, 13.25, 12.5,
                                      11.75, 11});
  // After the top at raw bar 11 the price gaps down below the bottom at raw bar 7.
  const ChanSeries gapDown = Levels({14, 15, 16, 17, 16, 15, 14, 13, 14, 15, 16, 17, 11, 10, 9, 8, 9, 10});
  // The same fall as one wide bar without a gap.
  ChanSeries wideDrop = gapDown;
  wideDrop.high[12] = 16.8;
  CheckStrokes({
      {"a top not above the bar before the bottom, rule sets 1 and 3", weakRise, {11, 12, 31, 32},
       {{4, 1}, {17, -2}}},
      {"a top not above the bar before the bottom, rule set 2", weakRise, {21, 22}, {{4, 1}, {9, -1}, {13, 1}, {17, -2}}},
      {"a gap down after the top ends the stroke under rule B", gapDown, {11, 12, 21},
       {{3, 1}, {7, -1}, {11, 1}, {15, -1}}},
      {"a wide bar falling below the bottom refuses the top in rule set 1", wideDrop, {11}, {{3, 1}, {15, -1}}},
      {"rule set 2 does not look at the bar after the top", wideDrop, {21}, {{3, 1}, {7, -1}, {11, 1}, {15, -1}}},
  });
}

TEST(ChanFormulaStrokes, FinalRemovalAndForcedStroke) {
  CheckStrokes({
      {"a last stroke whose bottom is reached again at the end is removed",
       Levels({10, 11, 12, 13, 14, 15, 16, 17, 16, 15, 14, 13, 12, 11, 12, 13, 14, 15, 16, 17, 18, 17, 16, 15, 14, 13,
               12, 13, 12, 13}),
       {11, 21}, {{7, 1}, {13, -1}, {20, 1}}},
      // The top at raw bar 17 rises above the last top but stands too close to the bottom at 15;
      // the later fall below that bottom would take back strokes, but the only stored stroke
      // reaches lower: the short stroke up to 17 is made anyway.
      {"a take-back that reaches the oldest stroke makes the refused stroke instead",
       WideLevels({19, 20, 21, 22, 21, 20, 19, 18, 19, 20, 21, 22, 21, 20, 19, 18.5, 21, 23, 22, 21, 20, 19, 18, 17,
                   18, 19}),
       {11, 12, 21, 22, 31, 32}, {{3, 1}, {7, -1}, {11, 1}, {15, -1}, {17, 1}, {23, -1}}},
  });
}

// Short strokes across price gaps beyond the last top.
TEST(ChanFormulaStrokes, GapsMakeShortStrokes) {
  // Raw bar 9 gaps up past the top at raw bar 3, two bars after the bottom at 7.
  const ChanSeries gapBeforeTop =
      WideLevels({20, 21, 22, 24, 22.5, 21, 19.5, 17, 18.5, 27, 25.5, 24, 22.5, 21, 22.5, 24});
  // The gap opens right after the bottom and clears the top at raw bar 3.
  const ChanSeries gapAfterBottom =
      WideLevels({20, 21, 22, 24, 22.5, 21, 19.5, 17, 27.5, 28.5, 27, 25.5, 24, 22.5, 24, 25.5});
  // The same gap reaching exactly the top's high: the opening stroke of rule set 1 needs the bar
  // after the bottom strictly above the top, and nothing else ever forms a first stroke.
  const ChanSeries gapToTheTop =
      WideLevels({20, 21, 22, 24, 22.5, 21, 19.5, 17, 27, 28, 26.5, 25, 23.5, 22, 23.5, 25});
  CheckStrokes({
      {"rule set 1 takes a gap anywhere since the bottom, and the fall after it through rule C", gapBeforeTop,
       {11, 12}, {{3, 1}, {7, -1}, {9, 1}, {13, -1}}},
      {"rule sets 2 and 3 only take a gap right after the bottom", gapBeforeTop, {21, 22, 31, 32},
       {{3, 1}, {7, -1}}},
      {"a gap right after the bottom", gapAfterBottom, {11, 12, 21, 22, 31, 32},
       {{3, 1}, {7, -1}, {9, 1}, {13, -1}}},
      {"a gap to exactly the top, rule set 1", gapToTheTop, {11, 12}, {}},
      {"a gap to exactly the top, rule sets 2 and 3", gapToTheTop, {21, 22, 31, 32},
       {{3, 1}, {7, -1}, {9, 1}, {13, -1}}},
  });
}

// Tops as high as the guard: refused once strokes are stored, accepted before.
TEST(ChanFormulaStrokes, GuardsByPhase) {
  CheckStrokes({
      {"before any stroke is stored a top as high as the refused one before it ends a stroke",
       WideLevels({20, 21, 22, 24, 22.5, 21, 19.5, 18, 19.5, 21, 20, 19.5, 20, 21, 19.5, 18, 16.5, 15, 16.5, 18}),
       {11, 12, 21, 22, 31, 32}, {{3, 1}, {7, -1}, {13, 1}, {17, -1}}},
      {"with strokes stored it does not, and the fall after it lengthens the last stroke",
       WideLevels({22, 21, 20, 21, 22, 23, 24, 22.5, 21, 19, 17, 18.5, 20, 21.5, 23, 22, 21, 19.5, 18, 19.5, 21, 20,
                   19.5, 20, 21, 19.5, 18, 16.5, 15, 16.5, 18}),
       {11, 12, 21, 22, 31, 32}, {{2, -1}, {6, 1}, {10, -1}, {14, 1}, {28, -1}}},
  });
}

// A top above the last top but too close to the bottom before it, then a fall below that
// bottom: the last stored stroke is taken back and the rise from its bottom reaches the new
// top, erasing the swing in between.
TEST(ChanFormulaStrokes, TakeBack) {
  CheckStrokes({
      {"the stroke before the working ones is taken back",
       WideLevels({22, 21, 20, 21, 22, 23, 24, 22.5, 21, 19, 17, 18.5, 20, 21.5, 23, 22, 21, 20, 19, 21.5, 24, 23, 21,
                   19, 18, 19.5, 21}),
       {11, 12, 21, 22, 31, 32}, {{2, -1}, {6, 1}, {10, -1}, {20, 1}, {24, -1}}},
  });
}

// The pending stroke cannot reach a higher top at raw bar 16: the wide bar after it falls to
// exactly the bottom at 10. Rule set 1 takes the last stored stroke back, looks at the top
// again against the stroke down to 10, and the fall below 10 later makes the stroke up to 16
// (the top at 14 is gone). Rule sets 2 and 3 never look at the bar after the top.
ChanSeries RefusedHigherTop() {
  ChanSeries s = WideLevels({22, 21, 20, 21, 22, 23, 24, 22.5, 21, 19.5, 18, 19.5, 21, 22.5, 23, 22, 25, 0, 16.5, 15,
                             13.5, 15, 16.5});
  s.high[17] = 24;
  s.low[17] = 16.5;
  return s;
}

TEST(ChanFormulaStrokes, RollbackOfTheLastStoredStroke) {
  CheckStrokes({
      {"a refused higher top", RefusedHigherTop(), {11, 12, 21, 22, 31, 32},
       {{2, -1}, {6, 1}, {10, -1}, {16, 1}, {20, -1}}},
  });
}

// After the top at raw bar 12, too close to the bottom at 10, rule set 1 looks ahead: the top
// at 17 is refused (the wide bar after it falls to exactly the bottom's low, which is not below
// it), the lower top at 20 is taken. Rule set 2 takes the top at 17 and keeps it.
ChanSeries HigherTopsAhead() {
  ChanSeries s = WideLevels({22, 21, 20, 21, 22, 22.75, 23.5, 22.5, 21, 19.5, 18, 21, 24, 22.5, 21, 22.5, 24, 26, 0,
                             0, 25.75, 24.25, 23, 20, 17, 18.5, 20});
  s.high[18] = 25;
  s.low[18] = 16.5;
  s.high[19] = 26;
  s.low[19] = 18;
  return s;
}

TEST(ChanFormulaStrokes, LookAheadPassesARefusedTopAndTakesALaterOne) {
  CheckStrokes({
      {"rule set 1", HigherTopsAhead(), {11, 12}, {{2, -1}, {6, 1}, {10, -1}, {20, 1}, {24, -1}}},
      {"rule sets 2 and 3", HigherTopsAhead(), {21, 22, 31, 32}, {{2, -1}, {6, 1}, {10, -1}, {17, 1}, {24, -1}}},
  });
}

}  // namespace
