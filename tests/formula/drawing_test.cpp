// The drawing built-ins as formulas: k lines per call, condition-like arguments cleaned.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "tests/formula/calc_fixture.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A row that takes the invalid values in turn and some valid ones: P is the parameter, C the
// close (10, 11, ...). The formula text turns it into a row per bar with IF.
class Drawing : public ::testing::Test {
 protected:
  // gtest builds a fresh fixture for each test, so a test may swap in other data without affecting
  // the rest.
  void SetUp() override { context_.m_pSymbolData = MakeData(DayBars(4)); }
  // The single value p is bound to parameter P. A failed calculation is recorded but does not stop
  // the test, so callers that index into the output assert run.ok or the line count first.
  CalcRun Run(const std::string& source, double p = 0) {
    CalcRun run = Calculate(context_, source, {p}, {"P"});
    EXPECT_TRUE(run.ok) << source;
    return run;
  }
  TAF_Context context_;
};

TEST_F(Drawing, EachCallWritesItsLinesCleaningOnlyTheConditionLikeOnes) {
  struct Case {
    const char* call;
    int lines;
    std::vector<int> cleaned;  // lines whose invalid values become 0
  };
  const Case cases[] = {
      {"STICKLINE(P,P,P,P,P)", 5, {0}},     {"DRAWTEXT(P,P,P)", 3, {0}},     {"DRAWTEXT2(P,P,P,P)", 4, {0}},
      {"DRAWICON(P,P,P)", 3, {0}},          {"PLOYLINE(P,P)", 2, {0}},       {"DRAWLINE(P,P,P,P,P)", 5, {}},
      {"DRAWKLINE(P,P,P,P)", 4, {}},        {"DRAWTRANSRECT(P,P,P,P,P)", 5, {0, 2}},
      {"TAGTEXT(P,P,P)", 3, {0}},           {"DRAWMATRIX(P)", 1, {0}},       {"DRAWBAND(P,P,P,P)", 4, {}},
      {"DRAWQENBOX(P,P)", 2, {}},           {"DRAWTITLE(P)", 1, {}},         {"DRAWRECTBOX(P,P,P,P)", 4, {}},
  };
  for (const Case& c : cases) {
    // The first three values count as invalid; 2.5 is the valid control that must pass through
    // every line unchanged.
    for (double p : {DBL_MAX, DBL_MIN, kNaN, 2.5}) {
      CalcRun run = Run(std::string(c.call) + ";", p);
      ASSERT_EQ(run.out.m_nLineCount, c.lines) << c.call;
      for (int j = 0; j < c.lines; ++j) {
        const bool cleaned = std::find(c.cleaned.begin(), c.cleaned.end(), j) != c.cleaned.end();
        const double expected = cleaned && (p != 2.5) ? 0 : p;
        for (double v : run.Line(j)) {
          // NaN never equals itself, so EXPECT_EQ would fail even on the right result.
          if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(v)) << c.call << " line " << j;
          else
            EXPECT_EQ(v, expected) << c.call << " line " << j << " p " << p;
        }
      }
    }
  }
}

TEST_F(Drawing, DrawnullConditionOfSticklineIsZeroWhileOtherLinesKeepTheirValues) {
  CalcRun run = Run("STICKLINE(DRAWNULL,C,P,1,0);", DBL_MAX);
  ASSERT_EQ(run.out.m_nLineCount, 5);
  EXPECT_EQ(run.Line(0), Row(4, 0));
  EXPECT_EQ(run.Line(1), (Row{10, 11, 12, 13}));
  EXPECT_EQ(run.Line(2), Row(4, DBL_MAX)) << "an invalid value outside the condition stays";
}

TEST_F(Drawing, TagtextnAddsOneLabelPerSignalledBar) {
  // Must come before Run, which calculates on whatever data the context holds; the four default
  // bars never reach C = 20.
  context_.m_pSymbolData = MakeData(DayBars(100));
  // C is 10 .. 109: three bars have C = 20, 50 or 90.
  CalcRun run = Run("TAGTEXTN(C=20 OR C=50 OR C=90,C,'B',C-10);");
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.out.m_nLineCount, 4);
  const Row texts = run.Line(2);
  // Bar 0 has C = 10 and is not signalled, so its text line still holds the index of the literal
  // 'B'.
  const double text_index = texts[0];
  ASSERT_EQ(run.out.m_vStrings[static_cast<size_t>(text_index)], "B");
  // The literal must be the last string before the labels: its index + 1 is the table size without
  // them, and the three signalled bars add one each.
  ASSERT_EQ(run.out.m_vStrings.size(), static_cast<size_t>(text_index) + 1 + 3) << "three strings added";
  for (int i = 0; i < 100; ++i) {
    const double c = 10 + i;
    if (c == 20 || c == 50 || c == 90) {
      ASSERT_NE(texts[i], text_index) << i;
      // The number is C-10, which equals the bar index: bar 10 has C = 20 and gets "B10".
      EXPECT_EQ(run.out.m_vStrings[static_cast<size_t>(texts[i])], "B" + std::to_string(i)) << i;
    } else {
      EXPECT_EQ(texts[i], text_index) << i;
    }
  }
}

TEST_F(Drawing, TagtextnKeepsLongLabelsWholeAndSkipsBadTextIndexes) {
  const std::string long_text(600, 'x');
  // The constant condition 1 signals every bar, so bar 0 already carries a label; 1e300 is far
  // beyond the int range.
  CalcRun run = Run("TAGTEXTN(1,C,'" + long_text + "',P);", 1e300);
  ASSERT_TRUE(run.ok);
  const Row texts = run.Line(2);
  EXPECT_EQ(run.out.m_vStrings[static_cast<size_t>(texts[0])], long_text + std::to_string(INT32_MAX))
      << "the number is clamped; the label is not cut";

  // A negative index, one past the table's end, and two invalid values: none can select a string,
  // so no label may be built from them.
  for (double bad : {-1.0, 1e9, DBL_MAX, kNaN}) {
    CalcRun skipped = Run("TAGTEXTN(1,C,P,7);", bad);
    ASSERT_TRUE(skipped.ok);
    const Row line = skipped.Line(2);
    for (double v : line) {
      if (std::isnan(bad))
        EXPECT_TRUE(std::isnan(v));
      else
        EXPECT_EQ(v, bad) << "an out-of-range text index keeps the argument's value";
    }
  }
}

}  // namespace
