// Runs of operators over a series longer than the driver's block of bars: every line is bit for
// bit what the same formula gives over slices of the bars shorter than one block, where each
// instruction runs over its whole series at once; a temporary that a later average or reference
// reads keeps its whole series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "tests/formula/calc_fixture.h"

namespace {

using namespace taf_test;

// A walk of 2,600 bars: three blocks, the last one short. Some bars open at their close (a
// division by zero and a DRAWNULL below), volumes either side of the formula's threshold.
std::vector<Bar> Walk() {
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> step(-20, 20), flat(0, 9), volume(900, 1500);
  std::vector<Bar> bars = DayBars(2600);
  double close = 50;
  for (Bar& b : bars) {
    const double open = close;
    close = std::max(1.0, close + step(gen) / 100.0);
    if (flat(gen) == 0) close = open;
    b.open = open;
    b.close = close;
    b.high = std::max(open, close) + 0.25;
    b.low = std::min(open, close) - 0.25;
    b.volume = volume(gen);
  }
  return bars;
}

// A formula's lines over the whole walk (many blocks), and the same lines put together from runs
// over slices shorter than a block, each overlapping the one before by `warm_up` bars.
struct Sliced {
  std::vector<std::vector<double>> whole, sliced;
};

// The walk with values that are none in its columns: in the middle of a block, and on the last
// bar of one block and the first of the next.
std::vector<Bar> WalkWithHoles() {
  std::vector<Bar> bars = Walk();
  bars[1500].high = std::nan("");
  bars[1700].volume = DBL_MAX;
  bars[2100].open = DBL_MIN;
  bars[1023].close = std::nan("");
  bars[1024].low = DBL_MAX;
  return bars;
}

Sliced RunWholeAndInSlices(const std::string& source, int lines, size_t warm_up,
                           const std::vector<Bar>& bars = Walk()) {
  Sliced p;
  TAF_Context whole;
  whole.m_pSymbolData = MakeData(bars);
  const CalcRun all = Calculate(whole, source);
  EXPECT_TRUE(all.ok) << source;
  p.sliced.resize(static_cast<size_t>(lines));
  for (int k = 0; k < lines; ++k) p.whole.push_back(all.Line(k));
  constexpr size_t kSlice = 650;
  for (size_t from = 0; from < bars.size(); from += kSlice - warm_up) {
    const size_t to = std::min(bars.size(), from + kSlice);
    TAF_Context context;
    context.m_pSymbolData = MakeData(std::vector<Bar>(bars.begin() + from, bars.begin() + to));
    const CalcRun run = Calculate(context, source);
    EXPECT_TRUE(run.ok) << source;
    const size_t skip = from == 0 ? 0 : warm_up;
    for (int k = 0; k < lines; ++k) {
      const std::vector<double> line = run.Line(k);
      if (line.size() == to - from) p.sliced[k].insert(p.sliced[k].end(), line.begin() + skip, line.end());
    }
    if (to == bars.size()) break;
  }
  return p;
}

void ExpectWholeEqualsSliced(const char* what, const Sliced& p, int lines) {
  for (int k = 0; k < lines; ++k) {
    const std::vector<double>& a = p.whole[k];
    const std::vector<double>& b = p.sliced[k];
    ASSERT_EQ(a.size(), b.size()) << what << ", line " << k;
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << what << ", line " << k;
  }
}

TEST(CalcChains, LinesOverManyBlocksEqualThoseOverSlicesShorterThanOne) {
  struct Case {
    const char* what;
    const char* source;
    int lines;
    size_t warm_up;  // bars a slice needs before its values are those of the whole walk
  };
  const Case cases[] = {
      // Temporaries come back from sentence to sentence; a line is read by later sentences; a
      // constant, a DRAWNULL, a division by zero and a logic chain sit among the steps.
      {"operators alone",
       "A:(H+L)/2; B:=IF(C>O,C-O,O-C); X:B/(C-O)*100+A; Y:C>O AND V>1200 OR C=O;"
       "Z:IF(C=O,DRAWNULL,MAX(A-B,L)*2); W:=SQRT(ABS(X-A)); Q:W-Z/3+NOT(Y);",
       5, 0},
      // A temporary that an average, an extreme, a count or a reference reads needs its whole
      // series; one that only operators read does not.
      {"temporaries read by windows and references",
       "T:=C-O; M:MA(T*2,3)+REF(T,1); N:=H-L; P:HHV(N,4)-N*LLV(T,2); E:COUNT(N>0.6,5)+SUM(T,3)/N;"
       "F:=(H+L)/2-O; G:REF(F*F,2)-F;",
       4, 10},
  };
  for (const Case& c : cases) ExpectWholeEqualsSliced(c.what, RunWholeAndInSlices(c.source, c.lines, c.warm_up), c.lines);
}

// A chain looks over the series it only reads once a block, keeps the values of a step that a
// later one repeats in an array of their own, and takes plain doubles where they give the
// extended results: each of these over bars where a column holds no value, at a block's edge,
// and where plain doubles do not give the extended results.
TEST(CalcChains, LooksRepeatsAndExtendedPrecisionOverBarsWithoutValues) {
  struct Case {
    const char* what;
    const char* source;
    int lines;
  };
  const Case cases[] = {
      // C-O again after its register took C>O; the columns feed many steps each.
      {"a repeat after its register is written", "A1:(H+L)/2; A2:(C-O)/O*100; A3:IF(C>O,C-O,O-C); A4:C>O AND V>1200;",
       4},
      // Lines and variables that later steps read; C-O comes back four times, the register of
      // each taking other values before the next.
      {"repeats read by lines and variables",
       "B:=C>O; A:(C-O)/O; D:IF(B,C-O,O-C)*(C-O); E:H>L AND C-O>0.1 OR B; F:D-A*(C-O);", 4},
      // Exponents far apart, divisors and factors with long fractions: the x87 unit's turn in
      // the middle of the chain, and plain doubles before and after it.
      {"extended precision between plain steps", "P:=(C+0.0000001)-O/3; Q:P*1.1+V/7-(H+L)/2; R:Q>P AND H-L>0.3;", 2},
  };
  for (const Case& c : cases) {
    ExpectWholeEqualsSliced(c.what, RunWholeAndInSlices(c.source, c.lines, 0), c.lines);
    ExpectWholeEqualsSliced(c.what, RunWholeAndInSlices(c.source, c.lines, 0, WalkWithHoles()), c.lines);
  }
}

// The walk with bars whose sums, differences, products and quotients hold no value though the
// columns do: a divisor of 0 on the last bar of the first block, a difference of exactly DBL_MIN
// on the first bar of the next, a sum and a product that overflow to infinity and a half of
// exactly DBL_MIN in the middle of one; and a NaN close.
std::vector<Bar> WalkWithResultsWithoutValues() {
  std::vector<Bar> bars = Walk();
  bars[1023].volume = 0;
  bars[1024].open = 2 * DBL_MIN;
  bars[1024].close = 3 * DBL_MIN;
  bars[1500].high = bars[1500].low = 1e308;
  bars[1600].close = 1e308;
  bars[2100].close = std::nan("");
  bars[2300].open = 2 * DBL_MIN;
  bars[2300].close = 4 * DBL_MIN;
  return bars;
}

// An arithmetic step says that its results hold values only of a block where they all do: the
// steps after it spare their tests on its word, and would give 1 or 0 from a value that is none
// (a DBL_MAX, a DBL_MIN, a NaN), or a value from DBL_MIN, if it said so of a block where they
// do not. The operands are such that each stretch takes the plain pass (a divisor of 1 or 0,
// halves, doubles, sums and differences of near values).
TEST(CalcChains, StepsAfterArithmeticSpareTestsOnlyWhereItsResultsHoldValues) {
  struct Case {
    const char* what;
    const char* source;
    int lines;
  };
  const Case cases[] = {
      {"each operator, then a comparison",
       "Q:=(C-O)/(V>0); D:=C-O; S:=H+L; P:=C*2; F:=(C-O)/2; N:=-D; Y1:Q>0; Y2:D>0; Y3:S>1; Y4:P>1; Y5:F>0; Y6:N<0;", 6},
      {"arithmetic after arithmetic", "A:=C-O; B:=A*2+H; Y:B>0; Z:B-L;", 2},
  };
  for (const Case& c : cases)
    ExpectWholeEqualsSliced(c.what, RunWholeAndInSlices(c.source, c.lines, 0, WalkWithResultsWithoutValues()), c.lines);
}

// A formula with a length written as # gives the same lines, bit for bit, on every bar, with the
// length as a constant and as a series of that one value (AMOUNT*0+k: no constant register, so
// REF and SUM run alone over the whole series, as they do outside a chain).
void ExpectConstantAndSeriesLengthsAgree(const std::vector<Bar>& bars, const char* what, const char* source,
                                         int lines, std::initializer_list<const char*> lengths) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(bars);
  for (const char* length : lengths) {
    const auto with = [&](const std::string& k) {
      std::string text = source;
      for (size_t at; (at = text.find('#')) != std::string::npos;) text.replace(at, 1, k);
      return text;
    };
    const CalcRun chained = Calculate(context, with(length));
    const CalcRun alone = Calculate(context, with(std::string("AMOUNT*0+") + length));
    ASSERT_TRUE(chained.ok && alone.ok) << what;
    for (int k = 0; k < lines; ++k) {
      const std::vector<double> a = chained.Line(k), b = alone.Line(k);
      ASSERT_EQ(a.size(), bars.size()) << what << ", length " << length << ", line " << k;
      ASSERT_EQ(b.size(), bars.size()) << what << ", length " << length << ", line " << k;
      EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0)
          << what << ", " << bars.size() << " bars, length " << length << ", line " << k;
    }
  }
}

// REF(X,k) with a constant k runs inside a chain, a block of X k bars back at a time, where no
// step of the chain writes X; so do HHV(X,k) and LLV(X,k) with k up to a block, from the block of
// X and the bars before it; and SUM(X,k) with k up to a block, from its sum after the block before
// and the k values of X before the block, which it keeps, X being written by the chain or not.
// Each formula runs with the length as a constant and as a series, over the walk with values
// that are none at a block's edge.
TEST(CalcChains, ReferencesWindowExtremesAndSumsOfOneLengthInsideAChainGiveWhatTheyGiveAlone) {
  struct Case {
    const char* what;
    const char* source;  // # stands for the length
    int lines;
  };
  const Case cases[] = {
      {"read by the steps after it, of the columns", "A:C>REF(C,#); B:IF(C<REF(C,#),-V,V*2)+REF(H,#)-L;", 2},
      // Every sentence starts over at the first temporary: the chain writes the one that REF
      // reads before REF, or after it (ABS(C) takes the register of HHV), where a block of REF
      // would read values the chain wrote over an earlier block.
      {"of a series the chain writes before it", "Y:REF(H-L,#)*C; Z:(C-O)*2-REF(H-L,#);", 2},
      {"of a series the chain writes after it", "Y:REF(HHV(H,3),#)-L; Z:ABS(C)*2-O+Y;", 2},
      // A line that a later chain and a later line read; a reference of a reference.
      {"read by a line and a later chain", "R:REF(C,#); Y:R>O; Z:=HHV(H,2); W:R-Z+REF(R,#);", 3},
      // Averages that run a block behind the first steps of their chain.
      {"among averages that lag", "D:=EMA(C,3)-EMA(C,5); E:EMA(D,4)+REF(C,#); F:REF(O,#)-E*SUM(C>REF(C,#),0);",
       2},
      // Window extremes: repeated, of a series the chain writes before or after them (the chain
      // ends there), and before averages (the shapes of WR and KDJ).
      {"extremes of the columns, one repeated", "W:100*(HHV(H,#)-C)/(HHV(H,#)-LLV(L,#)); X:LLV(C,#)<O;", 2},
      {"extremes of a series the chain writes before them", "Y:HHV(H-L,#)*C; Z:(C-O)*2-LLV(H-L,#);", 2},
      {"an extreme of a series the chain writes after it", "Y:LLV(REF(H,2),#)-L; Z:ABS(C)*2-O+Y;", 2},
      {"extremes before averages", "R:=(C-LLV(L,#))/(HHV(H,#)-LLV(L,#))*100; K:SMA(R,3,1); D:SMA(K,3,1)+HHV(K,#);",
       2},
      // Windowed sums of temporaries the chain writes just before them, which live in the chain
      // alone, run side by side, then an average of their quotients and a reference of it (the
      // shape of DMI); the columns hold no value at a block's edge.
      {"sums of chain temporaries",
       "MTR:=SUM(MAX(MAX(H-L,ABS(H-REF(C,1))),ABS(REF(C,1)-L)),#); HD:=H-REF(H,1);"
       "LD:=REF(L,1)-L; DMP:=SUM(IF(HD>0 AND HD>LD,HD,0),#); DMM:=SUM(IF(LD>0 AND LD>HD,LD,0),#);"
       "PDI:DMP*100/MTR; MDI:DMM*100/MTR; ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,#); ADXR:(ADX+REF(ADX,#))/2;",
       4},
      // A sum read by a later chain and a later average keeps its whole series; a sum of a sum
      // runs after it, not beside it; five sums side by side, of columns and of a constant.
      {"a sum read by a later chain", "S:=SUM(C-O,#); Y:MA(S,3); Z:S*2-REF(S,2); U:=SUM(C>O,#); W:SUM(U,#)-U;", 3},
      {"five sums of columns and a constant", "A:SUM(C,#)+SUM(O,#)*SUM(H,#)-SUM(L,#)/SUM(1,#); B:SUM(V,#)-A;", 2},
      {"sums among averages that lag", "D:=EMA(C,3)-EMA(C,5); E:SUM(EMA(D,4),#)+SUM(D,#); F:EMA(E,2)-SUM(E,#);", 2},
  };
  const std::vector<Bar> bars = WalkWithHoles();
  for (const Case& c : cases) {
    // Within one block, at its edge, one block on, and beyond the bars; 0 and below 0.
    ExpectConstantAndSeriesLengthsAgree(bars, c.what, c.source, c.lines,
                                        {"0", "1", "2", "1023", "1024", "1025", "2599", "2600", "5000", "-1"});
  }
}

// SUM(X,0) runs inside a chain too, carrying its sum from block to block: its X then lives in a
// block array alone (the shape of OBV). The volumes are whole numbers, so the sums take their
// stretches in vector lanes. Over walks of one or two bars, within a block, one bar beyond it
// and a few blocks, with volumes that are none on the first bar and either side of a block's
// edge, and a fraction of a volume in the last block.
TEST(CalcChains, SumsFromTheFirstBarInsideAChainGiveWhatTheyGiveAlone) {
  struct Case {
    const char* what;
    const char* source;  // # stands for the length
    int lines;
  };
  const Case cases[] = {
      {"the shape of OBV", "OBV:SUM(IF(C>REF(C,1),V,IF(C<REF(C,1),-V,0)),#); MAOBV:MA(OBV,30);", 2},
      // A sum of a chain temporary read by a later chain, a later average and a reference; a
      // sum of it, which runs after it.
      {"a sum read by a later chain and an average",
       "S:=SUM(IF(C>O,V,-V),#); Y:MA(S,5); Z:S*2-REF(S,3); W:SUM(S,#)-SUM(V-1000,#);", 3},
  };
  for (const size_t count : {1, 2, 1023, 1025, 2600}) {
    std::vector<Bar> bars = Walk();
    bars.resize(count);
    bars[0].volume = std::nan("");
    if (count > 1024) bars[1023].volume = DBL_MAX, bars[1024].volume = DBL_MIN;
    if (count > 2100) bars[2100].volume = 1000.5;
    for (const Case& c : cases) ExpectConstantAndSeriesLengthsAgree(bars, c.what, c.source, c.lines, {"0", "-1", "7"});
  }
}

}  // namespace
