// Runs of operators over a series longer than the driver's block of bars: every line is bit for
// bit what the same formula gives over slices of the bars shorter than one block, where each
// instruction runs over its whole series at once; a temporary that a later average or reference
// reads keeps its whole series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

Sliced RunWholeAndInSlices(const std::string& source, int lines, size_t warm_up) {
  const std::vector<Bar> bars = Walk();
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
  for (const Case& c : cases) {
    const Sliced p = RunWholeAndInSlices(c.source, c.lines, c.warm_up);
    for (int k = 0; k < c.lines; ++k) {
      const std::vector<double>& a = p.whole[k];
      const std::vector<double>& b = p.sliced[k];
      ASSERT_EQ(a.size(), b.size()) << c.what << ", line " << k;
      EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << c.what << ", line " << k;
    }
  }
}

}  // namespace
