// The classic indicator formulas, compiled and run over walks with gaps, flat runs and missing
// closes, against the independent reference.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/formula/indicator_bars.h"
#include "tests/formula/indicator_reference.h"
#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;

// `reference` returns one series per output line, in the order of the statements in `source`.
struct Formula {
  const char* name;
  const char* source;
  std::function<std::vector<Series>(const BarColumns&)> reference;
  double tolerance;
};

// The numbers in each source must match the default arguments of the reference functions, such as
// 12, 26 and 9 for MacdOf. Statements with := give no output line, so KDJ has four statements but
// three series.
const Formula kFormulas[] = {
    {"MACD", "DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2;",
     [](const BarColumns& b) {
       const ta_ref::Macd m = ta_ref::MacdOf(b.close);
       return std::vector<Series>{m.dif, m.dea, m.macd};
     },
     1e-9},
    {"KDJ",
     "RSV:=(C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100; K:SMA(RSV,3,1); D:SMA(K,3,1); J:3*K-2*D;",
     [](const BarColumns& b) {
       const ta_ref::Kdj k = ta_ref::KdjOf(b.high, b.low, b.close);
       return std::vector<Series>{k.k, k.d, k.j};
     },
     1e-9},
    {"RSI", "LC:=REF(C,1); RSI:SMA(MAX(C-LC,0),6,1)/SMA(ABS(C-LC),6,1)*100;",
     [](const BarColumns& b) { return std::vector<Series>{ta_ref::RsiOf(b.close)}; }, 1e-9},
    {"BOLL", "MID:MA(C,20); UPPER:MID+2*STD(C,20); LOWER:MID-2*STD(C,20);",
     [](const BarColumns& b) {
       const ta_ref::Boll r = ta_ref::BollOf(b.close);
       return std::vector<Series>{r.mid, r.upper, r.lower};
     },
     1e-6},
};

TEST(IndicatorFormulas, AgreeWithTheReferenceOverWalks) {
  for (unsigned seed = 21; seed <= 26; ++seed) {
    // The even seeds, 22, 24 and 26, have closes without a value; the odd ones have none.
    const bool missing = seed % 2 == 0;
    const std::vector<Bar> bars = WalkBars(seed, 600, missing);
    const BarColumns columns = Columns(bars);
    // A new context for each walk, shared by the four formulas that run over it.
    TAF_Context context;
    context.m_pSymbolData = MakeData(bars);
    for (const Formula& f : kFormulas) {
      CalcRun run = Calculate(context, f.source);
      ASSERT_TRUE(run.ok) << f.name;
      const std::vector<Series> expected = f.reference(columns);
      // Stops the test on a wrong line count, before the loop below asks the run for a line it may
      // not have.
      ASSERT_EQ(run.out.m_nLineCount, static_cast<int>(expected.size())) << f.name;
      for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_TRUE(SameSeries(expected[k], run.Line(static_cast<int>(k)), f.tolerance))
            << f.name << " line " << k << " seed " << seed;
    }
  }
}

}  // namespace
