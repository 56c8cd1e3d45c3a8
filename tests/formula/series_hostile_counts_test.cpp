// Counts, offsets and window lengths taken from formula values: no value (NaN, infinities,
// DBL_MAX, DRAWNULL, INT_MAX, negatives) makes a series built-in read or write outside the bars.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/formula/calc_fixture.h"
#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;
using C = TAF_Calculator;

const double kHostile[] = {kNaN,     INFINITY, -INFINITY, kNo,       kDrawNull, -kNo,  double(INT_MAX),
                           INT_MIN, 1e300,    -1e300,    4294967296.0, -1,      -7.5,  1e18};

std::vector<TAF_CalcProcRow> SeriesRows() {
  std::vector<TAF_CalcProcRow> rows;
  for (auto family : {ReferencesCalcProcRows, WindowStatsCalcProcRows, MovingAveragesCalcProcRows,
                      SignalsCalcProcRows, TextsCalcProcRows}) {
    auto r = family();
    rows.insert(rows.end(), r.begin(), r.end());
  }
  return rows;
}

// Each routine gets the hostile value in every count position at once, and in one position with
// ordinary values beside it; the series itself holds invalid values. The registers are exactly
// as long as the bars, so any read or write beyond them is caught by the address sanitizer.
TEST(SeriesHostileCounts, NoValueReadsOutsideTheBars) {
  const Series x = {1, kNo, 3, kDrawNull, kNaN, 2, 0, 5};
  for (const TAF_CalcProcRow& row : SeriesRows()) {
    TAF_Calculator calc;
    for (double v : kHostile) {
      CallProc(calc, row.proc, {x, {v}, {v}, {v}, {v}});
      for (int k = 1; k < 5; ++k) {
        std::vector<Series> args = {x, {3}, {3}, {3}, {3}};
        args[k] = {v};
        CallProc(calc, row.proc, args);
      }
      CallProc(calc, row.proc, {{v}, {v}, {v}, {v}, {v}}, 1);
    }
  }
}

TEST(SeriesHostileCounts, HugeLengthsEndTheScan) {
  const Series x = {0, 1, 1, 0, 1, 0};
  struct {
    const char* what;
    TAF_CalcProc proc;
    double n;
    Series expected;
  } cases[] = {
      {"FILTER with INT_MAX keeps the first signal", &C::CalcProc_Filter, double(INT_MAX), {0, 1, 0, 0, 0, 0}},
      {"FILTERX with INT_MAX keeps the last signal", &C::CalcProc_Filterx, double(INT_MAX), {0, 0, 0, 0, 1, 0}},
      {"FILTER with +inf", &C::CalcProc_Filter, INFINITY, {0, 1, 0, 0, 0, 0}},
      {"REF with INT_MAX reads bar 0", &C::CalcProc_Ref, double(INT_MAX), {0, 0, 0, 0, 0, 0}},
      {"REFXV with DBL_MAX is invalid", &C::CalcProc_Refxv, kNo, {kNo, kNo, kNo, kNo, kNo, kNo}},
      {"COUNT with 1e300 counts from bar 0", &C::CalcProc_Count, 1e300, {0, 1, 2, 2, 3, 3}},
      {"SUM with INT_MAX sums from bar 0", &C::CalcProc_Sum, double(INT_MAX), {0, 1, 2, 2, 3, 3}},
      {"SUM with NaN sums from bar 0", &C::CalcProc_Sum, kNaN, {0, 1, 2, 2, 3, 3}},
      {"BACKSET with +inf sets every bar up to the last signal", &C::CalcProc_BackSet, INFINITY,
       {1, 1, 1, 1, 1, 0}},
      {"BARSLASTN with INT_MAX never finds enough signals", &C::CalcProc_BarsLastN, double(INT_MAX),
       {0, 0, 0, 0, 0, 0}},
      {"HHVBARS with INT_MAX looks back to bar 0", &C::CalcProc_HhvBars, double(INT_MAX), {0, 0, 0, 1, 0, 1}},
      {"MA with INT_MAX is invalid everywhere", &C::CalcProc_Ma, double(INT_MAX), {kNo, kNo, kNo, kNo, kNo, kNo}},
      {"WMA with INT_MAX is invalid everywhere", &C::CalcProc_Wma, double(INT_MAX), {kNo, kNo, kNo, kNo, kNo, kNo}},
      {"EXIST with INT_MIN is the empty window", &C::CalcProc_Exist, double(INT_MIN), {0, 0, 0, 0, 0, 0}},
      {"EVERY with -inf is the empty window", &C::CalcProc_Every, -INFINITY, {1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) EXPECT_TRUE(SameSeries(c.expected, CallProc(c.proc, {x, {c.n}}))) << c.what;
}

// Through the driver, where the price tools read the symbol's bars: every series built-in with
// the close first and a hostile parameter in every other position.
TEST(SeriesHostileCounts, EveryFunctionThroughTheDriver) {
  std::vector<TAF_SyntaxElement> elements;
  TAF_Compiler::GetSyntaxElement(elements);
  std::vector<int> ids;
  for (const TAF_CalcProcRow& row : SeriesRows()) ids.push_back(row.id);
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(12));
  for (const TAF_SyntaxElement& e : elements) {
    if (std::find(ids.begin(), ids.end(), e.id) == ids.end() || e.type != 5) continue;
    std::string call(e.Name());
    if (e.param_count > 0) {
      call += "(C";
      for (int k = 1; k < e.param_count; ++k) call += ",N";
      call += ")";
    }
    for (double v : kHostile) {
      CalcRun run = Calculate(context, "X:" + call + ";", {v}, {"N"});
      EXPECT_TRUE(run.ok) << call;
    }
  }
}

}  // namespace
