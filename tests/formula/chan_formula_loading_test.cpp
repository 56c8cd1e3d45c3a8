// Loading as formulas see it: inclusion groups, the bar a merged bar stands at, the closing
// bar and fractals, read back through CHFX and the inclusion-range keywords, with one
// calculator moving over several symbols.
#include <gtest/gtest.h>

#include "tests/formula/chan_formula.h"

namespace {

using namespace taf_test;
using Row = ChanFormula::Row;

struct Symbol {
  const char* name;
  ChanSeries bars;
  Row fractals, ranges, rangeHighs, rangeLows;
};

// Mode 13 loads the bars and builds no strokes.
const char* kSource = "A:CHBI(H,L,13);B:CHFX;R:KXQJ;RH:KXQJG;RL:KXQJD;";

void Check(ChanFormula& f, const Symbol& s) {
  SCOPED_TRACE(s.name);
  f.Use(ChanData(s.bars));
  const std::vector<Row> lines = f.Lines(kSource);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], Row(s.bars.size(), 0.0));
  EXPECT_EQ(lines[1], s.fractals);
  EXPECT_EQ(lines[2], s.ranges);
  EXPECT_EQ(lines[3], s.rangeHighs);
  EXPECT_EQ(lines[4], s.rangeLows);
}

TEST(ChanFormulaLoading, OneCalculatorOverSeveralSymbolsInTurn) {
  const std::vector<Symbol> symbols = {
      {"rising run, raw bars 5 to 7 merged upward, a top at 8, a falling end made a bottom by the closing bar",
       HighLow({{1.5, 0.5}, {2.5, 1.5}, {3.5, 2.5}, {4.5, 3.5}, {6, 4}, {5.5, 4.5}, {5.75, 4.75}, {7.5, 6.5},
                {6.5, 5.5}, {5.5, 4.5}, {4.5, 3.5}}),
       {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, -1},
       {0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0},
       {0, 0, 0, 0, 6, 6, 6, 6, 6, 6, 6},
       {0, 0, 0, 0, 4.75, 4.75, 4.75, 4.75, 4.75, 4.75, 4.75}},
      {"an inner second bar: the first group merges upward and is the only merged group",
       HighLow({{10, 5}, {9, 6}, {12, 8}, {11, 7}, {10, 6}, {9, 5}}),
       {0, 0, 1, 0, 0, -1},
       {1, 2, 0, 0, 0, 0},
       Row(6, 10),
       Row(6, 6)},
      {"a falling bar and one containing it merge downward and stand at the container, a bottom",
       HighLow({{10, 5}, {9, 4}, {9.5, 3}, {10, 4}, {11, 5}, {12, 6}}),
       {0, 0, -1, 0, 0, 1},
       {0, 1, 2, 0, 0, 0},
       {0, 9, 9, 9, 9, 9},
       {0, 3, 3, 3, 3, 3}},
  };
  ChanFormula f;
  for (const Symbol& s : symbols) Check(f, s);
  // Back to the longest series after the shorter ones: nothing of them is left.
  Check(f, symbols[0]);
}

// The strokes of one symbol never show on the next, even where the next builds none.
TEST(ChanFormulaLoading, StrokesOfTheLastSymbolAreGone) {
  ChanFormula f;
  f.Use(ChanData(Levels({10, 11, 12, 13, 14, 13, 12, 11, 10, 11, 12, 13, 14, 15})));
  const std::vector<Row> first = f.Lines("A:CHBI(H,L,11);B:CHBIKNUM;");
  ASSERT_EQ(first.size(), 2u);
  ASSERT_NE(first[1], Row(14, 0.0));
  f.Use(ChanData(Levels({10, 11, 12, 11, 10})));
  EXPECT_EQ(f.Line("A:CHBI(H,L,13);B:CHBIKNUM;", 1), Row(5, 0.0));
  EXPECT_EQ(f.Line("A:CHFX;B:CHBIKNUM;", 1), Row(5, 0.0));
}

}  // namespace
