// Operators and elementary maths: results and the invalid-value rules, written as formulas.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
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

// Products by factors of few significant bits and quotients by powers of two are taken in double
// arithmetic: bit for bit what extended arithmetic gives, over values with every bit of their
// mantissa set, subnormal ones, ones whose product overflows or underflows, and the markers; a
// factor of many bits keeps to extended arithmetic, whose rounding twice differs now and then.
TEST(CalcOperators, ProductsByShortFactorsAreTheExtendedOnes) {
  std::vector<Bar> bars = DayBars(20000);
  uint64_t state = 0x9e3779b97f4a7c15ull;
  for (Bar& b : bars) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    b.close = std::ldexp(1.0 + static_cast<double>(state >> 12) * 0x1p-52, static_cast<int>(state % 64) - 32);
  }
  const double specials[] = {0x1p-1070, -0x1p-1060, 0x1.fffffffffffffp1023, -1e308, 0x1p-1020, 0.0, -0.0,
                             INFINITY,  -INFINITY,  kNaN,                  DBL_MAX, DBL_MIN};
  for (size_t k = 0; k < std::size(specials); ++k) bars[100 + 3 * k].close = specials[k];
  TAF_Context context;
  context.m_pSymbolData = MakeData(bars);
  const CalcRun run = Calculate(context, "P1:C*100; P2:2*C; P3:C*3; P4:C/2; P5:C/0.25; P6:C*1.1; P7:C/3; P8:C*(-0.5);");
  ASSERT_TRUE(run.ok);
  const double factors[] = {100, 2, 3, 0.5, 4, 1.1, 1.0 / 3, -0.5};
  const bool divides[] = {false, false, false, true, true, false, true, false};
  const double divisors[] = {0, 0, 0, 2, 0.25, 0, 3, 0};
  for (int line = 0; line < 8; ++line) {
    const double* got = run.out.Line(line);
    for (size_t i = 0; i < bars.size(); ++i) {
      const double c = bars[i].close;
      const long double wide = c;
      const double expected =
          taf::IsInvalid(c) ? taf::kInvalid
                            : static_cast<double>(divides[line] ? wide / divisors[line] : wide * factors[line]);
      const bool same = (std::isnan(expected) && std::isnan(got[i])) || std::memcmp(&expected, &got[i], 8) == 0;
      if (!same) {
        ADD_FAILURE() << "line " << line << " bar " << i << ": " << c << " gave " << got[i] << ", not " << expected;
        break;
      }
    }
  }
}

}  // namespace
