// The built-ins that read the symbol's bars (TR, the limit prices, REPLANHL) and the texts.
#include <gtest/gtest.h>

#include <climits>

#include "tests/formula/calc_fixture.h"
#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;
using C = TAF_Calculator;

// Runs one-line formulas on hand-made bars and calls the text routines directly, against results
// worked out beforehand. BarsWith overwrites the prices of generated day bars, so its high and low
// rows must be at least as long as close. RunLine puts those bars and the price decimals into a
// context and returns the formula's first line. The text tests work on a calculator of their own,
// whose string table grows as routines add texts, and read results back through indices into that
// table.
std::vector<Bar> BarsWith(const std::vector<double>& high, const std::vector<double>& low,
                          const std::vector<double>& close) {
  std::vector<Bar> bars = DayBars(static_cast<int>(close.size()));
  for (size_t i = 0; i < close.size(); ++i) {
    bars[i].high = high[i];
    bars[i].low = low[i];
    bars[i].close = close[i];
  }
  return bars;
}

Series RunLine(const std::vector<Bar>& bars, const std::string& source, uint32_t decimals = 2) {
  TAF_Context context;
  auto data = MakeData(bars);
  data->m_nPriceDigit = decimals;
  context.m_pSymbolData = data;
  CalcRun run = Calculate(context, source);
  // ASSERT_TRUE needs a function returning void, so a failed formula is only reported here and the
  // line is still read.
  EXPECT_TRUE(run.ok) << source;
  return run.Line(0);
}

// The first bar has no previous close and gives 11 - 9 = 2. Bar 1 spans only 1.5 itself, but 12
// lies 2 above the close of 10; bar 2 reaches 15 - 11 = 4.
TEST(SeriesPriceTools, TrueRangeReachesBackToThePreviousClose) {
  const auto bars = BarsWith({11, 12, 15}, {9, 10.5, 13}, {10, 11, 14});
  EXPECT_TRUE(SameSeries({2, 2, 4}, RunLine(bars, "X:TR;")));
}

// A close of 9.99 raised by 0.1 is 10.989, which rounds to 10.99 at two decimals. The expected
// values are floats widened to double, because 10.99f and 10.99 are different doubles. Results
// that cannot be scaled or held come out as 0, while a negative close is still priced.
TEST(SeriesPriceTools, LimitPricesAreRoundedInSinglePrecision) {
  struct {
    const char* source;
    double close;
    uint32_t decimals;
    double expected;
  } cases[] = {
      {"X:ZTPRICE(C,0.1);", 9.99, 2, double(10.99f)},
      {"X:DTPRICE(C,0.1);", 10.13, 2, double(9.12f)},
      {"X:ZTPRICE(C,0.05);", 3.333, 3, double(3.5f)},
      {"X:ZTPRICE(C,0.1);", 9.999, 3, double(10.999f)},
      {"X:ZTPRICE(C,0.1);", 1.5, 12, double(1.65f)},  // decimals are capped at 8 (12 would overflow)
      {"X:DTPRICE(C,0.1);", -5, 2, double(-4.5f)},
      {"X:ZTPRICE(C,0.1);", 1e12, 2, 0},  // beyond 32 bits after scaling
      {"X:ZTPRICE(C,0.1);", 1e300, 2, 0},  // beyond single precision
      {"X:DTPRICE(C,0.1);", std::nan(""), 2, 0},
  };
  for (const auto& c : cases) {
    const Series got = RunLine(BarsWith({c.close}, {c.close}, {c.close}), c.source, c.decimals);
    EXPECT_TRUE(SameSeries({c.expected}, got)) << c.source << " " << c.close;
  }
}

// The formula passes C, so the marks travel in the closes while the extremes come from the highs
// and lows of the same bars.
TEST(SeriesPriceTools, ReplanHLMovesTheMarksOntoTheExtremes) {
  const std::vector<double> marks = {0, 1, 0, 0, -1, 0, 1};
  const std::vector<double> low = {9, 5, 3, 4, 6, 9, 8};
  // The lowest low of bars 1 to 4 gets -1, the highest high of bars 4 to 6 gets 1, and the low
  // still followed from the last mark ends as -2.
  EXPECT_TRUE(SameSeries({0, 0, -1, 0, 0, 1, -2},
                         RunLine(BarsWith({10, 10, 10, 10, 11, 13, 12}, low, marks), "X:REPLANHL(C);")));
  // When that high is the last bar, its 1 is replaced by the -2.
  EXPECT_TRUE(SameSeries({0, 0, -1, 0, 0, 0, -2},
                         RunLine(BarsWith({10, 10, 10, 10, 11, 13, 14}, low, marks), "X:REPLANHL(C);")));
  // Of consecutive marks only the last stays, and of two marks in one direction the later one.
  EXPECT_TRUE(SameSeries({0, 0, 0, 0, 0, 1, -2},
                         RunLine(BarsWith({10, 10, 10, 10, 11, 13, 12}, low, {1, -1, 0, 0, -1, 0, 1}),
                                 "X:REPLANHL(C);")));
}

// Step and maximum are given in hundredths: 10 means 0.10 and 90 means 0.90. Each formula goes
// past one limit, and the whole line is then 0.
TEST(SeriesPriceTools, SarRefusesItsBadParameters) {
  const auto bars = DayBars(3);
  EXPECT_TRUE(SameSeries({0, 0, 0}, RunLine(bars, "X:SAR(4,2,20);")));   // more bars than there are
  EXPECT_TRUE(SameSeries({0, 0, 0}, RunLine(bars, "X:SAR(2,10,20);")));  // step above 0.05
  EXPECT_TRUE(SameSeries({0, 0, 0}, RunLine(bars, "X:SAR(2,2,90);")));   // maximum above 0.8
}

// The text functions over a calculator whose string table holds "ab", "" and "cd".
class SeriesTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    ab_ = calc_.AddString("ab");
    empty_ = calc_.AddString("");
    cd_ = calc_.AddString("cd");
  }
  std::string Text(double index) { return calc_.GetString(index); }

  TAF_Calculator calc_;
  double ab_ = 0, empty_ = 0, cd_ = 0;
};

// Decimals are truncated first, so 0.9 means none; outside the accepted range, or as NaN, they
// fall back to four. IntStr cuts toward zero and stops at the largest 32-bit integer.
TEST_F(SeriesTexts, Var2StrAndIntStrFormatEveryBar) {
  struct {
    TAF_CalcProc proc;
    std::vector<Series> args;
    const char* expected;
  } cases[] = {
      {&C::CalcProc_Var2Str, {{10.5}, {2}}, "10.50"},
      {&C::CalcProc_Var2Str, {{10.5}, {7}}, "10.5000"},
      {&C::CalcProc_Var2Str, {{10.5}, {-1}}, "10.5000"},
      {&C::CalcProc_Var2Str, {{10.5}, {kNaN}}, "10.5000"},
      {&C::CalcProc_Var2Str, {{10.5}, {0.9}}, "10"},
      {&C::CalcProc_Var2Str, {{10.25}, {1e300}}, "10.2500"},
      {&C::CalcProc_Var2Str, {{kNo}, {2}}, ""},
      {&C::CalcProc_IntStr, {{-3.7}}, "-3"},
      {&C::CalcProc_IntStr, {{kDrawNull}}, ""},
      {&C::CalcProc_IntStr, {{1e20}}, "2147483647"},
  };
  for (const auto& c : cases) {
    const Series got = CallProc(calc_, c.proc, c.args, 2);
    EXPECT_EQ(Text(got[0]), c.expected);
    EXPECT_EQ(Text(got[1]), c.expected);
    EXPECT_NE(got[0], got[1]) << "one new text per bar, the empty one included";
  }
}

// 1e300 has 301 digits, and the point and four decimals make 306. Checking the tail as well shows
// that the end was not cut off.
TEST_F(SeriesTexts, LongNumbersAreWrittenWhole) {
  const Series got = CallProc(calc_, &C::CalcProc_Var2Str, {{1e300}, {4}}, 1);
  const std::string text = Text(got[0]);
  EXPECT_EQ(text.size(), 306u);
  EXPECT_EQ(text.substr(0, 2), "10");
  EXPECT_EQ(text.substr(text.size() - 5), ".0000");
}

TEST_F(SeriesTexts, StrCatJoinsOrKeepsTheFirstArgument) {
  const Series got = CallProc(calc_, &C::CalcProc_StrCat, {{ab_, empty_, -1, 99, ab_}, {cd_, empty_, cd_, empty_, 1e300}});
  EXPECT_EQ(Text(got[0]), "abcd");
  EXPECT_EQ(got[1], empty_) << "two empty texts keep the first argument";
  EXPECT_EQ(Text(got[2]), "cd") << "a negative index reads as the empty text";
  EXPECT_EQ(got[3], 99) << "an out-of-range index reads as the empty text";
  EXPECT_EQ(Text(got[4]), "ab");
  // The fixture's texts take indices 0 to 2, so bars 0, 2 and 4 append 3, 4 and 5. An entry added
  // for bar 1 or 3 would push this "ab" further on.
  EXPECT_EQ(Text(5), "ab") << "nothing appended for the two empty bars";
}

TEST(SeriesNameLike, EmptyTextMatchesAnyName) {
  const auto bars = DayBars(2);
  EXPECT_TRUE(SameSeries({1, 1}, RunLine(bars, "X:NAMELIKE('');")));
  EXPECT_TRUE(SameSeries({0, 0}, RunLine(bars, "X:NAMELIKE('Z');")));
  EXPECT_TRUE(SameSeries({0, 0}, RunLine(bars, "X:NAMELIKE(7);"))) << "not a text of the table";
}

}  // namespace
