// Operators and elementary maths: results and the invalid-value rules, written as formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/formula/calc_fixture.h"

namespace {

using namespace taf_test;

constexpr double kNaN = NAN;

struct Case {
  const char* expression;
  double expected;  // NaN: a NaN is expected
};

// Every bar of the expression's line holds the same value here.
void ExpectEveryBar(const Case& c) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(3));
  CalcRun run = Calculate(context, std::string("X:") + c.expression + ";");
  ASSERT_TRUE(run.ok) << c.expression;
  for (double v : run.Line(0)) {
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(v)) << c.expression << " gave " << v;
    else
      EXPECT_EQ(v, c.expected) << c.expression;
  }
}

TEST(CalcOperators, InvalidInputsGiveInvalidResultsAsEachOperatorSays) {
  const Case cases[] = {
      {"5/0", DBL_MAX},
      {"0/5", 0},
      {"DRAWNULL+1", DBL_MAX},
      {"5-DRAWNULL", DBL_MAX},
      {"DRAWNULL*0", DBL_MAX},
      {"SQRT(-1)+1", DBL_MAX},
      {"-DRAWNULL", DBL_MAX},
      {"NOT(DRAWNULL)", DBL_MAX},
      {"NOT(0)", 1},
      {"NOT(-2)", 0},
      {"DRAWNULL=DRAWNULL", 1},
      {"SQRT(-1)=SQRT(-1)", 0},
      {"SQRT(-1)<>SQRT(-1)", 1},
      {"DRAWNULL<>1", 1},
      {"DRAWNULL>0", DBL_MAX},
      {"DRAWNULL<=0", DBL_MAX},
      {"DRAWNULL AND 1", DBL_MAX},
      {"2 AND 3", 1},
      {"2 && 0", 0},
      {"DRAWNULL OR 1", 1},
      {"DRAWNULL OR 0", 0},
      {"0 || DRAWNULL", 0},
      {"DRAWNULL OR DRAWNULL", DBL_MAX},
      {"0 OR 0", 0},
      {"IF(DRAWNULL,1,2)", DBL_MAX},
      {"IF(1,DRAWNULL,2)", DBL_MIN},
      {"IF(0,1,2)", 2},
      {"IFN(1,3,4)", 4},
      {"MAX(1,2)", 2},
      {"MIN(DRAWNULL,1)", DBL_MAX},
      {"BETWEEN(2,1,3)", 1},
      {"BETWEEN(3,1,2)", 0},
      {"BETWEEN(2,DRAWNULL,3)", DBL_MAX},
      {"ABS(-3)", 3},
      {"ABS(DRAWNULL)", DBL_MAX},
      {"INTPART(-2.7)", -2},
      {"CEILING(1.2)", 2},
      {"FLOOR(-1.2)", -2},
      {"LOG(100)", 2},
      {"POW(2,10)", 1024},
      {"SQRT(-1)", kNaN},
      {"LN(DRAWNULL)", DBL_MAX},
      {"REVERSE(DRAWNULL)", -DBL_MIN},
      {"REVERSE(3)", -3},
      {"DRAWNULL", DBL_MIN},
  };
  for (const Case& c : cases) ExpectEveryBar(c);
}

TEST(CalcOperators, ModTruncatesBothOperandsAndNeverFaults) {
  const Case cases[] = {
      {"MOD(-7,3)", -1},
      {"MOD(7.9,3.9)", 1},
      {"MOD(10,0.5)", DBL_MAX},  // the divisor truncates to 0
      {"MOD(DRAWNULL,3)", DBL_MAX},
      // Beyond 32 bits the operands clamp to the 32-bit range: 2147483647 = 7 x 306783378 + 1.
      {"MOD(100000000000000,7)", 1},
      {"MOD(-2147483648,-1)", 0},
      {"MOD(5,100000000000000)", 5},
      {"MOD(SQRT(-1),3)", DBL_MAX},
  };
  for (const Case& c : cases) ExpectEveryBar(c);
}

TEST(CalcOperators, RgbKeepsTheLowEightBitsOfEachComponent) {
  const Case cases[] = {
      {"RGB(255,0,0)", 255},
      {"RGB(256,1,1)", 65792},
      {"RGB(0,0,255)", 16711680},
      {"RGB(100000000000000,0,0)", 255},  // clamped to INT32_MAX before the mask
      {"RGB(SQRT(-1),1,0)", 256},          // NaN reads as 0
  };
  for (const Case& c : cases) ExpectEveryBar(c);
}

// SCALER counts condition bars; a reset bar starts again before it counts.
TEST(CalcOperators, ScalerResetsBeforeCounting) {
  std::vector<Bar> bars = DayBars(6);
  const double cond[] = {1, 1, 0, 1, 1, 1};
  const double reset[] = {0, 0, 0, 1, 0, 1};
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].close = cond[i];
    bars[i].open = reset[i];
  }
  TAF_Context context;
  context.m_pSymbolData = MakeData(bars);
  CalcRun run = Calculate(context, "X:SCALER(C,O);");
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.Line(0), (std::vector<double>{1, 2, 0, 1, 2, 1}));
}

// Arithmetic works bar by bar on the columns.
TEST(CalcOperators, ExpressionsWorkBarByBar) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(4));
  CalcRun run = Calculate(context, "MID:(H+L)/2; CHG:(C-O)/O*100; UP:C>REVERSE(-O);");
  ASSERT_TRUE(run.ok);
  for (int i = 0; i < 4; ++i) {
    const double c = 10 + i, o = c - 0.5, h = c + 1, l = c - 1;
    EXPECT_DOUBLE_EQ(run.Line(0)[i], (h + l) / 2);
    EXPECT_DOUBLE_EQ(run.Line(1)[i], (c - o) / o * 100);
    EXPECT_EQ(run.Line(2)[i], 1);
  }
}

// Sums and differences are those of extended precision rounded to a double, on every bar of a
// long series: where the two roundings differ (the exact result within a hair of halfway between
// two doubles) as much as among ordinary prices, a bar of zero and magnitudes far apart.
TEST(CalcOperators, SumsAndDifferencesRoundAsExtendedPrecisionDoes) {
  struct Pair {
    double a, b;
  };
  const Pair odd[] = {
      {1.0, 0x1.0000000000001p-53},   // a + b: just above halfway, extended lands on it
      {1.0, 0x1.0000000000001p-54},   // a - b: just below halfway the other way
      {1e300, 3.5},
      {0.0, 7.25},
      {-2.5, 0x1p-1070},
  };
  std::vector<Bar> bars = DayBars(700);
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].close = 10 + static_cast<double>(i % 17) * 0.01;
    bars[i].open = 10.05 - static_cast<double>(i % 5) * 0.01;
  }
  // Odd pairs alone in a stretch of ordinary bars, and then one after the other.
  const size_t at[] = {3, 300, 301, 600, 699};
  for (size_t k = 0; k < std::size(at); ++k) bars[at[k]].close = odd[k].a, bars[at[k]].open = odd[k].b;
  TAF_Context context;
  context.m_pSymbolData = MakeData(bars);
  CalcRun run = Calculate(context, "S:C+O; D:C-O; T:D+S;");
  ASSERT_TRUE(run.ok);
  const auto extended = [](double a, double b) { return static_cast<double>(static_cast<long double>(a) + b); };
  EXPECT_NE(extended(odd[0].a, odd[0].b), odd[0].a + odd[0].b) << "the first pair shows the difference";
  EXPECT_NE(extended(odd[1].a, -odd[1].b), odd[1].a - odd[1].b) << "so does the second";
  for (size_t i = 0; i < bars.size(); ++i) {
    const double c = bars[i].close, o = bars[i].open;
    const double s = extended(c, o), d = extended(c, -o);
    EXPECT_EQ(run.Line(0)[i], s) << "bar " << i;
    EXPECT_EQ(run.Line(1)[i], d) << "bar " << i;
    EXPECT_EQ(run.Line(2)[i], extended(d, s)) << "bar " << i;
  }
}

// Comparisons, choices, negations and the like keep each bar's rule over series of every length:
// values that are none on the first and the last bar, on both sides of a block's edge (1023,
// 1024) and where a run of four bars ends short of the series' end; a negation that turns a
// value into one that is none (-DBL_MIN, -DBL_MAX), which the comparison after it must still
// see; series over one block and shorter than one, neither a multiple of four bars.
TEST(CalcOperators, ElementwiseRoutinesKeepEachBarsRuleOverLongSeries) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> step(-3, 3), volume(900, 1500);
  std::vector<Bar> bars = DayBars(2603);
  for (Bar& b : bars) {
    b.open = 10 + step(gen) * 0.01;  // equal to the close now and then
    b.close = 10 + step(gen) * 0.01;
    b.volume = volume(gen);
  }
  const auto put = [&](double Bar::*column, std::initializer_list<std::pair<size_t, double>> values) {
    for (const auto& [bar, v] : values) bars[bar].*column = v;
  };
  put(&Bar::close, {{0, DBL_MAX}, {1023, kNaN}, {1024, DBL_MIN}, {1500, -DBL_MIN}, {2047, -DBL_MAX},
                    {2599, -DBL_MIN}, {2602, DBL_MAX}});
  put(&Bar::open, {{3, DBL_MIN}, {1025, DBL_MAX}, {2601, kNaN}});
  put(&Bar::volume, {{5, kNaN}, {1022, DBL_MAX}, {1026, DBL_MIN}, {2600, kNaN}});

  const auto none = [](double v) { return v == DBL_MAX || v == DBL_MIN || std::isnan(v); };
  const auto both = [&](double a, double b, bool truth) { return none(a) || none(b) ? DBL_MAX : truth ? 1.0 : 0.0; };
  const auto negative = [&](double x) { return none(x) ? DBL_MAX : -x; };
  const auto choose = [&](double cond, double a, double b) { return none(cond) ? DBL_MAX : cond != 0 ? a : b; };
  const char* source =
      "A:C>REF(C,1); B:C<O; E:IF(C>O,V,IF(C<O,-V,0)); K:-C; Y:K<0; G:NOT(C>=O); M:MAX(C,O); F:IFN(C<=O,O,ABS(C));";
  for (const size_t count : {size_t{2603}, size_t{1023}}) {
    TAF_Context context;
    context.m_pSymbolData = MakeData(std::vector<Bar>(bars.begin(), bars.begin() + count));
    const CalcRun run = Calculate(context, source);
    ASSERT_TRUE(run.ok);
    for (size_t i = 0; i < count; ++i) {
      const double c = bars[i].close, o = bars[i].open, v = bars[i].volume, before = bars[i == 0 ? 0 : i - 1].close;
      const double k = negative(c);
      const double expected[] = {
          both(c, before, c > before),
          both(c, o, c < o),
          choose(both(c, o, c > o), v, choose(both(c, o, c < o), negative(v), 0)),
          k,
          both(k, 0, k < 0),
          none(c) || none(o) ? DBL_MAX : (c >= o ? 0.0 : 1.0),
          none(c) || none(o) ? DBL_MAX : std::max(c, o),
          choose(both(c, o, c <= o), none(c) ? DBL_MAX : std::fabs(c), o),
      };
      for (size_t line = 0; line < std::size(expected); ++line) {
        const double got = run.Line(static_cast<int>(line))[i];
        EXPECT_EQ(std::memcmp(&got, &expected[line], sizeof got), 0)
            << "line " << line << ", bar " << i << " of " << count << ": " << got << " against " << expected[line];
      }
    }
  }
}

// A difference whose plain double may differ from the extended one on a few bars of a long
// series: those bars get the extended result, the bars around them too, at the edges of the
// routine's stretches (256 bars), of its checks within a stretch (every 32) and of the chain's
// blocks (1024), and beside bars without a value. The product after the difference spares its
// tests on the difference's word that its results hold values, so it gives infinity instead of
// no value where that word is wrong.
TEST(CalcOperators, DifferencesRoundAsExtendedPrecisionDoesOnAFewBarsOfALongSeries) {
  constexpr double kNoValue = DBL_MAX;
  struct Case {
    const char* what;
    std::vector<size_t> odd;        // bars whose difference rounds otherwise in plain doubles
    std::vector<size_t> no_close;   // bars with a NaN close
    std::vector<size_t> null_open;  // bars with an open of DBL_MIN (DRAWNULL)
  };
  const Case cases[] = {
      {"the first bar and the last", {0, 1099}, {}, {}},
      {"both sides of the first check within a stretch", {31, 32}, {}, {}},
      {"both sides of a stretch's edge", {255, 256}, {}, {}},
      {"both sides of a chain block's edge", {1023, 1024}, {}, {}},
      {"beside bars without a value", {500}, {501}, {503}},
      {"with bars without a value after the next check", {600}, {640}, {700}},
  };
  const auto extended = [](double a, double b) { return static_cast<double>(static_cast<long double>(a) - b); };
  ASSERT_NE(extended(1.0, 0x1.0000000000001p-54), 1.0 - 0x1.0000000000001p-54) << "the odd pair shows the difference";
  for (const Case& c : cases) {
    std::vector<Bar> bars = DayBars(1100);
    for (size_t i = 0; i < bars.size(); ++i) {
      bars[i].close = 10 + static_cast<double>(i % 17) * 0.01;
      bars[i].open = 10.05 - static_cast<double>(i % 5) * 0.01;
    }
    for (size_t i : c.odd) bars[i].close = 1.0, bars[i].open = 0x1.0000000000001p-54;
    for (size_t i : c.no_close) bars[i].close = kNaN;
    for (size_t i : c.null_open) bars[i].open = DBL_MIN;
    TAF_Context context;
    context.m_pSymbolData = MakeData(bars);
    CalcRun run = Calculate(context, "D:C-O; M:D*2;");
    ASSERT_TRUE(run.ok) << c.what;
    const std::vector<double> d = run.Line(0), m = run.Line(1);
    for (size_t i = 0; i < bars.size(); ++i) {
      const double co = bars[i].close, o = bars[i].open;
      const bool none = std::isnan(co) || o == DBL_MIN;
      const double expected = none ? kNoValue : extended(co, o);
      EXPECT_EQ(d[i], expected) << c.what << ", bar " << i;
      EXPECT_EQ(m[i], none ? kNoValue : expected * 2) << c.what << ", bar " << i;
    }
  }
}

// Quotients whose one rounding to a double differs from the extended one, on a few bars of a
// long series: those bars get the extended result, and so do the bars around them, in each
// lane of four, at the first and last bars (the last three after the four-lane steps), at a
// chain block's edge (1023, 1024), beside bars without a value and divisors of 0 (the tests
// made) and in blocks where every bar holds a value (the tests spared). The product after the
// quotient spares its tests on the quotient's word that its results hold values, so it gives
// infinity instead of no value where that word is wrong.
TEST(CalcOperators, QuotientsRoundAsExtendedPrecisionDoesOnAFewBarsOfALongSeries) {
  constexpr double kNoValue = DBL_MAX;
  const auto extended = [](double a, double b) { return static_cast<double>(static_cast<long double>(a) / b); };
  // Pairs of prices whose quotients round otherwise once than twice, found by a seeded search.
  std::mt19937 gen(90);
  std::uniform_int_distribution<int> cents(100, 9999);
  const auto price = [&] { return static_cast<double>(cents(gen)) * 0.01; };
  std::vector<std::pair<double, double>> odd;
  while (odd.size() < 16) {
    const double c = price(), o = price();
    if (extended(c, o) != c / o) odd.emplace_back(c, o);
  }
  struct Case {
    const char* what;
    std::vector<size_t> odd;        // bars whose quotient rounds otherwise in plain doubles
    std::vector<size_t> no_close;   // bars with a NaN close
    std::vector<size_t> null_open;  // bars with an open of DBL_MIN (DRAWNULL)
    std::vector<size_t> zero_open;  // bars that divide by 0
  };
  const Case cases[] = {
      {"the first four bars and the last three", {0, 1, 2, 3, 2600, 2601, 2602}, {}, {}, {}},
      {"both sides of a chain block's edge", {1022, 1023, 1024, 1025}, {}, {}, {}},
      {"beside bars without a value", {500, 502, 1030}, {501}, {503, 1031}, {}},
      {"beside divisors of 0", {600, 2601}, {}, {}, {601, 2602}},
      {"in a block that holds values, after one that does not", {2048, 2049, 2050, 2051}, {7}, {8}, {9}},
  };
  for (const Case& c : cases) {
    std::vector<Bar> bars = DayBars(2603);
    for (size_t i = 0; i < bars.size(); ++i) {
      bars[i].close = 10 + static_cast<double>(i % 17) * 0.01;
      bars[i].open = 8 + static_cast<double>(i % 8) * 0.5;  // divisors of few bits: quotients near a midpoint are rare
    }
    for (size_t k = 0; k < c.odd.size(); ++k) std::tie(bars[c.odd[k]].close, bars[c.odd[k]].open) = odd[k];
    for (size_t i : c.no_close) bars[i].close = kNaN;
    for (size_t i : c.null_open) bars[i].open = DBL_MIN;
    for (size_t i : c.zero_open) bars[i].open = 0;
    TAF_Context context;
    context.m_pSymbolData = MakeData(bars);
    CalcRun run = Calculate(context, "Q:C/O; M:Q*2;");
    ASSERT_TRUE(run.ok) << c.what;
    const std::vector<double> q = run.Line(0), m = run.Line(1);
    for (size_t i = 0; i < bars.size(); ++i) {
      const double co = bars[i].close, o = bars[i].open;
      const bool none = std::isnan(co) || o == DBL_MIN || o == 0;
      const double expected = none ? kNoValue : extended(co, o);
      EXPECT_EQ(q[i], expected) << c.what << ", bar " << i;
      EXPECT_EQ(m[i], none ? kNoValue : expected * 2) << c.what << ", bar " << i;
    }
  }
}

}  // namespace
