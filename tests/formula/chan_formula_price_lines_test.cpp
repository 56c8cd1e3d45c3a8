// The MACD level keywords, regression turns and the band channel as formulas, checked against
// the language's own exponential averages where a line is a MACD one.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/formula/chan_formula.h"

namespace {

using namespace taf_test;
using Row = ChanFormula::Row;

// Closes on a 1/64 grid (exact as floats, so the keywords' float prices lose nothing), swinging
// often enough for many crossings at every period set.
boost::shared_ptr<XTAData> Swinging(size_t count) {
  // Each price lands on the 1/64 grid by scaling, rounding and scaling back. For 1500 bars the
  // closes stay between about 40 and 95, so times 64 they are whole numbers near 6100 at most, far
  // inside a float's 24-bit mantissa.
  ChanSeries s;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i);
    const double c = std::round((60 + 12 * std::sin(t / 9.0) + 8 * std::sin(t / 61.0) + 0.01 * t) * 64) / 64;
    s.high.push_back(c + 1);
    s.low.push_back(c - 1);
  }
  return ChanData(s);
}

// Stream formatting keeps the formula text short: 7.5 prints as "7.5" and 22 as "22", where
// std::to_string would pad with zeros.
std::string Num(double v) {
  std::ostringstream text;
  text << v;
  return text.str();
}

TEST(ChanFormulaMacdLevels, PeriodSetsByLevel) {
  struct Set {
    double fast, slow, signal;
  };
  // Fast, slow and signal periods; each step from short to middle to long multiplies all three by
  // four.
  const Set shortSet{10, 22, 7.5}, middle{40, 88, 30}, longSet{160, 352, 120}, standard{12, 26, 9};
  struct Case {
    int level;
    Set crossing;  // QJTD and QJTMM
    Set bar;       // SCQD
  };
  // Levels 1 and 3 swap their sets between the crossing keywords and SCQD, and level 2 uses the
  // middle set for both. Levels outside 1 to 3 fall back to the standard set.
  const Case cases[] = {{1, shortSet, longSet}, {2, middle, middle}, {3, longSet, shortSet},
                        {0, standard, standard}, {4, standard, standard}, {-1, standard, standard}};
  constexpr size_t kCount = 1500;
  ChanFormula f;
  f.Use(Swinging(kCount));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const std::string level = Num(c.level);
    const auto macd = [](const Set& s) {
      return "EMA(C," + Num(s.fast) + ")-EMA(C," + Num(s.slow) + ")";
    };
    // D and D2 are named lines that the later EMA statements read, so they must come first. Lines
    // come back in statement order, which the indexes below rely on.
    const std::vector<Row> lines = f.Lines("A:QJTD(C," + level + ");B:QJTMM(C," + level + ");S:SCQD(C," + level +
                                           ");D:" + macd(c.crossing) + ";E:EMA(D," + Num(c.crossing.signal) +
                                           ");D2:" + macd(c.bar) + ";E2:EMA(D2," + Num(c.bar.signal) + ");");
    ASSERT_EQ(lines.size(), 7u);
    const Row &dif = lines[0], &cross = lines[1], &positive = lines[2];
    const Row &d = lines[3], &e = lines[4], &d2 = lines[5], &e2 = lines[6];
    EXPECT_EQ(dif[0], 0.0);
    EXPECT_EQ(cross[0], 0.0);
    EXPECT_EQ(cross[1], 0.0);
    EXPECT_EQ(positive[0], 0.0);
    size_t ups = 0, downs = 0;
    for (size_t i = 1; i < kCount; ++i) {
      ASSERT_NEAR(dif[i], d[i], 1e-9) << i;
      // A crossing is strict on both bars: if the two lines touch on either one, neither 1 nor -1
      // is wanted.
      const double want = d[i - 1] < e[i - 1] && d[i] > e[i] ? 1 : d[i - 1] > e[i - 1] && d[i] < e[i] ? -1 : 0;
      // Bar 1 is pinned to 0 above, so the comparison with the averages starts at bar 2.
      if (i > 1) {
        ASSERT_EQ(cross[i], want) << i;
      }
      ups += cross[i] == 1;
      downs += cross[i] == -1;
      ASSERT_EQ(positive[i], d2[i] - e2[i] > 0 ? 1 : 0) << i;
    }
    // Without a crossing in each direction the loop could pass on zeros alone.
    EXPECT_GT(ups, 0u);
    EXPECT_GT(downs, 0u);
  }
}

// SCQD takes its level from the second bar of the level row; QJTD from the first.
TEST(ChanFormulaMacdLevels, WhichBarOfTheLevelRowCounts) {
  ChanFormula f;
  f.Use(Swinging(400));
  // LV is 1 on the first bar and 3 from the second on, so each keyword shows which of the two it
  // read.
  const std::vector<Row> lines =
      f.Lines("LV:IF(BARSCOUNT(C)=0,1,3);S:SCQD(C,LV);S1:SCQD(C,1);S3:SCQD(C,3);Q:QJTD(C,LV);Q1:QJTD(C,1);Q3:QJTD(C,3);");
  ASSERT_EQ(lines.size(), 7u);
  ASSERT_EQ(lines[0][0], 1);
  ASSERT_EQ(lines[0][1], 3);
  EXPECT_EQ(lines[1], lines[3]);
  // Levels 1 and 3 must differ on this series, or the equality above would prove nothing.
  EXPECT_NE(lines[1], lines[2]);
  EXPECT_EQ(lines[4], lines[5]);
  EXPECT_NE(lines[4], lines[6]);
}

TEST(ChanFormulaMacdLevels, MacdnumGivesTheShortSet) {
  ChanFormula f;
  f.Use(ChanData(Levels({10, 11, 12})));
  // Arguments 1, 2 and 3 select fast, slow and signal; 0 and 4 lie outside and give 0.
  const std::vector<Row> lines = f.Lines("M1:MACDNUM(1);M2:MACDNUM(2);M3:MACDNUM(3);M4:MACDNUM(4);M0:MACDNUM(0);");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], Row(3, 10));
  EXPECT_EQ(lines[1], Row(3, 22));
  EXPECT_EQ(lines[2], Row(3, 7.5));
  EXPECT_EQ(lines[3], Row(3, 0));
  EXPECT_EQ(lines[4], Row(3, 0));
}

TEST(ChanFormulaPriceLines, RegressionTurnsAndBandLines) {
  ChanFormula f;
  f.Use(MakeData(DayBars(100)));  // closes rising by one a day
  Row troughs(100, 0.0);
  // On a steady rise a period of 5 marks only bars 3 to 5, while 200, longer than the data, marks
  // every bar from 3 on.
  troughs[3] = troughs[4] = troughs[5] = 1;
  Row fromThree(100, 1.0);
  fromThree[0] = fromThree[1] = fromThree[2] = 0;
  const std::vector<Row> turns = f.Lines("A:YGJMM(C,5);B:YGJMM(C,200);Z:YGJMM(C,1);");
  ASSERT_EQ(turns.size(), 3u);
  EXPECT_EQ(turns[0], troughs);
  EXPECT_EQ(turns[1], fromThree);
  EXPECT_EQ(turns[2], Row(100, 0.0));

  // One bar from 8 to 12: the middle line is (12 + 8) / 2 = 10, and the unknown selector 4 gives
  // 0.
  f.Use(ChanData(HighLow({{12, 8}})));
  const std::vector<Row> band = f.Lines("U:BDTD(H,L,1);M:BDTD(H,L,2);D:BDTD(H,L,3);X:BDTD(H,L,4);");
  ASSERT_EQ(band.size(), 4u);
  // Braces make a row of one value; Row(12) would be twelve zeros.
  EXPECT_EQ(band[0], Row{12});
  EXPECT_EQ(band[1], Row{10});
  EXPECT_EQ(band[2], Row{8});
  EXPECT_EQ(band[3], Row{0});
}

}  // namespace
