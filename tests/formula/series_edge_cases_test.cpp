// The series built-ins on short hand-made series: the edge cases of each family, as tables.
#include <gtest/gtest.h>

#include <limits>

#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;
using C = TAF_Calculator;

// Calls calculator routines directly through member pointers, with no formula text or symbol data,
// and compares what they write with values worked out by hand. Each table row travels through
// RunCases to CallProc, which builds the argument registers and a zeroed output, and then to
// SameSeries, which compares bar by bar. Each call gets a new calculator, so rows share no state
// and their order does not matter. Because the output starts at 0, an expected 0 can mean either a
// computed zero or a bar the routine left alone, while kNo has to be written.
struct Case {
  const char* what;
  TAF_CalcProc proc;
  // In the routine's parameter order. A series shorter than the bar count is padded with its last
  // value, so {1} acts as a constant and {0.5, 0.5, 1, 0.5} gives a value per bar.
  std::vector<Series> args;
  // Its size also sets the bar count, which is how rows without arguments get their bars: {1, 0,
  // 2} runs BARSTATUS over three. An argument longer than this lengthens the output and fails the
  // size check.
  Series expected;
  // At 0 the values must compare equal, with NaN matching NaN. Otherwise the allowed error is
  // relative to the larger magnitude, or absolute when both are below 1.
  double tolerance = 0;
};

// A mismatch is reported with the row's text and the loop goes on, so one run shows every failing
// row.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Series got = CallProc(c.proc, c.args, c.expected.size());
    EXPECT_TRUE(SameSeries(c.expected, got, c.tolerance)) << c.what;
  }
}

const Series k12Bars(12, 0.0);
// Makes a NaN inside a routine from valid input. SMA(X,2,1) over inf, -inf, 4, 6 gives inf, then
// (-inf + inf) / 2 = NaN, then (4 + 0) / 2 = 2 and (6 + 2) / 2 = 4.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A single signal of 1 among zeros; `bar` must be below `count`, since the write is not range
// checked.
Series OnlyAt(size_t count, size_t bar) {
  Series s(count, 0.0);
  s[bar] = 1;
  return s;
}

// Pins down what happens when a look-back or look-ahead leaves the series: REF falls back to X[0]
// and REFX to the last value, while REFV and REFXV give kNo. A constant N and an N that changes
// per bar can also differ: COUNT with a constant 0 counts from the first bar, but once a varying N
// drops from 3 to 0 the count is 0.
TEST(SeriesEdgeCases, ReferencesAndBarCounting) {
  // In the BARSLASTN row the signals are at bars 0, 2 and 5. At bar 4 the second last is bar 0,
  // giving 4; at bar 5 it is bar 2, giving 3. In the BARSSINCEN row bar 3 sees bars 1 to 3 and
  // gives 2, while bar 4 sees bars 2 to 4, finds no signal and gives kNo.
  RunCases({
      {"REF(X,1) starts at X[0], not invalid", &C::CalcProc_Ref, {{5, 6, 7}, {1}}, {5, 5, 6}},
      {"REF with N per bar: beyond bar 0 or negative reads X[0]", &C::CalcProc_Ref, {{1, 2, 3, 4}, {0, 5, -1, 1}},
       {1, 1, 1, 3}},
      {"REFX(X,5) at the end is the last value", &C::CalcProc_Refx, {{1, 2, 3, 4}, {5}}, {4, 4, 4, 4}},
      {"REFX with a negative N reads the bar itself", &C::CalcProc_Refx, {{1, 2, 3}, {-2}}, {1, 2, 3}},
      {"REFV(X,1) is invalid at bar 0", &C::CalcProc_Refv, {{1, 2, 3}, {1}}, {kNo, 1, 2}},
      {"REFV with a NaN N reads the bar itself", &C::CalcProc_Refv, {{1, 2, 3}, {kNaN}}, {1, 2, 3}},
      {"REFXV(X,1) is invalid at the last bar", &C::CalcProc_Refxv, {{1, 2, 3}, {1}}, {2, 3, kNo}},
      {"BACKSET(X,2) with X at bar 10 sets bars 8 to 10", &C::CalcProc_BackSet, {OnlyAt(12, 10), {2}},
       {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}},
      {"BACKSET(X,0) sets the signal's bar alone", &C::CalcProc_BackSet, {{0, 1, 0}, {0}}, {0, 1, 0}},
      {"BACKSET(X,0.5) compares as real numbers", &C::CalcProc_BackSet, {{0, 1, 0}, {0.5}}, {0, 1, 0}},
      {"BACKSET with a negative N sets nothing", &C::CalcProc_BackSet, {{0, 1, 0}, {-0.5}}, {0, 0, 0}},
      {"BACKSET reads N at each signal", &C::CalcProc_BackSet, {{0, 0, 1, 0, 1}, {0, 0, 1, 0, 0}},
       {0, 1, 1, 0, 1}},
      {"BARSCOUNT is the bar number", &C::CalcProc_BarsCount, {{7, 7, 7}}, {0, 1, 2}},
      {"BARSTATUS marks first and last", &C::CalcProc_BarStatus, {}, {1, 0, 2}},
      {"BARSTATUS on one bar is 2", &C::CalcProc_BarStatus, {}, {2}},
      {"CURRBARSCOUNT counts down to 1", &C::CalcProc_CurrBarsCount, {}, {3, 2, 1}},
      {"TOTALBARSCOUNT", &C::CalcProc_TotalBarsCount, {}, {3, 3, 3}},
      {"BARSLAST is 0 before the first signal", &C::CalcProc_BarsLast, {{0, 1, 0, 0, 1, 0}}, {0, 0, 1, 2, 0, 1}},
      {"BARSLASTN(X,2): bars since the second last signal", &C::CalcProc_BarsLastN,
       {{1, 0, 1, 0, 0, 1}, {2}}, {0, 0, 2, 3, 4, 3}},
      {"BARSLASTN(X,0) is 0", &C::CalcProc_BarsLastN, {{1, 1}, {0}}, {0, 0}},
      {"BARSNEXT is invalid after the last signal", &C::CalcProc_BarsNext, {{0, 1, 0, 0, 1, 0}},
       {1, 0, 2, 1, 0, kNo}},
      {"BARSLASTCOUNT", &C::CalcProc_BarsLastCount, {{1, 1, 0, 1, 1, kNo}}, {1, 2, 0, 1, 2, 3}},
      {"BARSSINCE with the first signal at bar 3", &C::CalcProc_BarsSince, {{0, 0, 0, 1, 0}}, {1, 2, 3, 0, 1}},
      {"BARSSINCEN(X,3): first signal in the window", &C::CalcProc_BarsSincen, {{0, 1, 0, 0, 0, 1}, {3}},
       {kNo, 0, 1, 2, kNo, 0}},
      {"BARSSINCEN(X,0) is invalid", &C::CalcProc_BarsSincen, {{1, 1}, {0}}, {kNo, kNo}},
      {"CONST is the last value", &C::CalcProc_Const, {{1, 2, 3}}, {3, 3, 3}},
      {"COUNT(X,0) counts from the first bar", &C::CalcProc_Count, {{1, 0, 1, kNaN}, {0}}, {1, 1, 2, 3}},
      {"COUNT(X,2) over a sliding window", &C::CalcProc_Count, {{1, 1, 0, 1, 1}, {2}}, {1, 2, 1, 1, 2}},
      {"COUNT with N 3 then 0 gives 0 once N is 0", &C::CalcProc_Count,
       {{1, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 3, 3, 3, 3, 3, 0, 0, 0}}, {1, 2, 3, 3, 3, 3, 0, 0, 0}},
      {"COUNT with a constant negative N counts from the first bar", &C::CalcProc_Count, {{1, 0, 1}, {-1}},
       {1, 1, 2}},
      {"FILTER(X,2) keeps bars 0 and 3", &C::CalcProc_Filter, {{1, 1, 1, 1, 1}, {2}}, {1, 0, 0, 1, 0}},
      {"FILTER keeps the signal's value", &C::CalcProc_Filter, {{0, 5, 5, 0}, {1}}, {0, 5, 0, 0}},
      {"FILTER(X,0) copies X", &C::CalcProc_Filter, {{0, 5, 5}, {0}}, {0, 5, 5}},
      {"FILTERX(X,2) scans from the last bar", &C::CalcProc_Filterx, {{1, 1, 1, 1, 1}, {2}}, {0, 1, 0, 0, 1}},
      {"TFILTER(B,S,0): buy, repeated buy dropped, sell", &C::CalcProc_TFilter,
       {{0, 1, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1}, {0}}, {0, 1, 0, 0, 0, 2}},
      {"TFILTER(B,S,1) keeps buys only", &C::CalcProc_TFilter, {{0, 1, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1}, {1}},
       {0, 1, 0, 0, 0, 0}},
      {"TFILTER(B,S,2) keeps sells only, written as 1", &C::CalcProc_TFilter,
       {{0, 1, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1}, {2}}, {0, 0, 0, 0, 0, 1}},
      {"TFILTER: both at once after a sell is nothing", &C::CalcProc_TFilter, {{0, 0, 1}, {1, 0, 1}, {0}},
       {2, 0, 0}},
      {"TTFILTER computes nothing", &C::CalcProc_IndexCountNum, {{1, 1}, {1, 1}, {1, 1}}, {0, 0}},
  });
}

// The meaning of N differs between neighbours: HHV(X,2) covers two bars, the current one included,
// but LLVBARS(X,1) already covers two because N counts the bars behind the current one. A negative
// N is not uniform either: a constant -1 makes SUM run from bar 0 but makes MULAR give 0, and a -1
// within a varying N gives SUM 0 on that bar.
TEST(SeriesEdgeCases, WindowStatistics) {
  // The sample deviation of 1 and 2: squared distances of 0.25 each, divided by n - 1 = 1. The
  // DRAWNULL row reaches it too, since the empty bar adds nothing to the sums but still counts in
  // n: (1 - 1/2) / 1 = 0.5.
  const double r2 = std::sqrt(0.5);
  // SUMBARS(X,5) over 1, 2, 3, 4: bar 1 only reaches 3, so it gives i + 1 = 2; bar 2 reaches 3 + 2
  // = 5 one bar back and gives 1.
  RunCases({
      {"SUM(X,3) counts DRAWNULL as 0", &C::CalcProc_Sum, {{1, 2, kDrawNull, 4}, {3}}, {1, 3, 3, 6}},
      {"SUM(X,0) sums from bar 0", &C::CalcProc_Sum, {{1, 2, 3}, {0}}, {1, 3, 6}},
      {"SUM with a constant negative N sums from bar 0", &C::CalcProc_Sum, {{1, 2, 3}, {-1}}, {1, 3, 6}},
      {"SUM with N changing: negative gives 0, 0 sums all", &C::CalcProc_Sum, {{1, 2, 3, 4}, {2, 2, -1, 0}},
       {1, 3, 0, 10}},
      {"MULAR(X,0) is the running product", &C::CalcProc_Mular, {{2, 3, 4}, {0}}, {2, 6, 24}},
      {"MULAR(X,-1) is 0", &C::CalcProc_Mular, {{2, 3, 4}, {-1}}, {0, 0, 0}},
      {"MULAR counts an invalid value as 1", &C::CalcProc_Mular, {{2, kDrawNull, 4}, {2}}, {2, 2, 4}},
      {"HHV(X,2)", &C::CalcProc_Hhv, {{1, 3, 2, 1}, {2}}, {1, 3, 3, 2}},
      {"HHV(X,0) is the highest so far", &C::CalcProc_Hhv, {{1, 3, 2, 4}, {0}}, {1, 3, 3, 4}},
      {"LLV(X,2)", &C::CalcProc_Llv, {{3, 1, 2, 4}, {2}}, {3, 1, 1, 2}},
      {"HHVBARS(X,2): ties keep the later bar", &C::CalcProc_HhvBars, {{5, 9, 9, 1}, {2}}, {0, 0, 0, 1}},
      {"LLVBARS(X,1) looks one bar back", &C::CalcProc_LlvBars, {{3, 1, 1, 2}, {1}}, {0, 0, 0, 1}},
      {"HHVBARS(X,0) is 0", &C::CalcProc_HhvBars, {{1, 2}, {0}}, {0, 0}},
      {"HOD(X,0) ranks from the top", &C::CalcProc_Hod, {{3, 5, 4}, {0}}, {1, 1, 2}},
      {"HOD shares the better rank on ties", &C::CalcProc_Hod, {{5, 5, 4, 5}, {3}}, {1, 1, 3, 1}},
      {"LOD(X,2) ranks from the bottom", &C::CalcProc_Lod, {{3, 5, 4}, {2}}, {1, 2, 1}},
      {"HOD with a negative N is 1", &C::CalcProc_Hod, {{3, 5, 4}, {-1}}, {1, 1, 1}},
      {"TOPRANGE", &C::CalcProc_TopRange, {{1, 2, 3, 2, 5}}, {0, 1, 2, 0, 4}},
      {"LOWRANGE", &C::CalcProc_LowRange, {{5, 4, 3, 4, 1}}, {0, 1, 2, 0, 4}},
      {"SUMBARS never reached gives i + 1", &C::CalcProc_SumBars, {{1, 2, 3}, {100}}, {1, 2, 3}},
      {"SUMBARS(X,5)", &C::CalcProc_SumBars, {{1, 2, 3, 4}, {5}}, {1, 2, 1, 1}},
      {"STD(X,5) is invalid at bar 0", &C::CalcProc_Std, {{1, 2, 3}, {5}}, {kNaN, r2, 1}, 1e-15},
      {"STD(X,1) is 0", &C::CalcProc_Std, {{1, 2, 3}, {1}}, {0, 0, 0}},
      {"STD leaves DRAWNULL out of the sums", &C::CalcProc_Std, {{1, kDrawNull, 3}, {2}},
       {kNaN, r2, std::sqrt(4.5)}, 1e-15},
      {"STDP(X,5)", &C::CalcProc_Stdp, {{1, 2, 3}, {5}}, {0, 0.5, std::sqrt(2.0 / 3)}, 1e-15},
      {"VAR(X,3)", &C::CalcProc_Var, {{1, 2, 3}, {3}}, {kNaN, 0.5, 1}, 1e-15},
      {"VARP(X,3)", &C::CalcProc_Varp, {{1, 2, 3}, {3}}, {0, 0.25, 2.0 / 3}, 1e-15},
      {"AVEDEV uses the shorter window at the start", &C::CalcProc_Avedev, {{1, 2, 3, 7}, {3}},
       {0, 0.5, 2.0 / 3, 2}, 1e-15},
      {"SLOPE(X,1) is 0", &C::CalcProc_Slope, {{1, 2, 3, 4}, {1}}, {0, 0, 0, 0}},
      {"SLOPE(X,3)", &C::CalcProc_Slope, {{1, 2, 3, 4}, {3}}, {0, 0, 1, 1}},
      {"SLOPE(X,3) of a falling series", &C::CalcProc_Slope, {{8, 4, 2, 0}, {3}}, {0, 0, -3, -2}},
      {"SLOPE longer than the bars writes nothing", &C::CalcProc_Slope, {{1, 2, 3, 4}, {5}}, {0, 0, 0, 0}},
      {"QSQD is 0 on the first five bars", &C::CalcProc_Qsqd, {{1, 2, 3, 4, 5, 6, 7}}, {0, 0, 0, 0, 0, 1, 1}},
  });
}

// Separates three outcomes that are easy to mix up: kNo written as an invalid result, as in
// MA(X,0); zeros, as in WMA(X,0); and a recursive average that resumes from 0 after an invalid
// bar. EMA and EXPMEMA differ in the first bar only: EMA passes DRAWNULL through, EXPMEMA turns it
// into kNo.
TEST(SeriesEdgeCases, MovingAverages) {
  // EMA(X,3) weighs the new value by 2 / (3 + 1) = 0.5, so after an invalid first bar 4 gives 2
  // and 6 gives 3 + 1 = 4. In the DMA row the weight of 1 gives 0, and the next bar is 8 * 0.5 + 0
  // = 4.
  RunCases({
      {"MA(X,3)", &C::CalcProc_Ma, {{1, 2, 3, 4}, {3}}, {kNo, kNo, 2, 3}},
      {"MA(X,0) is invalid", &C::CalcProc_Ma, {{1, 2}, {0}}, {kNo, kNo}},
      {"MA(X,2) over DRAWNULL", &C::CalcProc_Ma, {{1, kDrawNull, 3, 5}, {2}}, {kNo, kNo, 1.5, 4}},
      {"SMA(X,3,1) at bar 0 is X/3", &C::CalcProc_Sma, {{3, 6}, {3}, {1}}, {1, 8.0 / 3}, 1e-15},
      {"SMA(X,2,3) is refused", &C::CalcProc_Sma, {{3, 6}, {2}, {3}}, {0, 0}},
      {"SMA restarts from 0 after an invalid bar", &C::CalcProc_Sma, {{3, kDrawNull, 6}, {3}, {1}}, {1, kNo, 2}},
      // Valid bars whose step makes a NaN out of infinities: the next bar goes on from 0.
      {"SMA restarts from 0 after a NaN it made", &C::CalcProc_Sma, {{kInf, -kInf, 4, 6}, {2}, {1}}, {kInf, kNaN, 2, 4}},
      {"EMA restarts from 0 after a NaN it made", &C::CalcProc_Ema, {{1, kInf, -kInf, 4}, {3}}, {1, kInf, kNaN, 2}},
      {"MEMA restarts from 0 after a NaN it made", &C::CalcProc_Mema, {{kInf, -kInf, 4, 6}, {2}}, {kInf, kNaN, 2, 4}},
      {"EMA keeps an invalid first bar", &C::CalcProc_Ema, {{kDrawNull, 4, 6}, {3}}, {kDrawNull, 2, 4}},
      {"EXPMEMA makes an invalid first bar invalid", &C::CalcProc_Expmema, {{kDrawNull, 4, 6}, {3}}, {kNo, 2, 4}},
      {"EXPMEMA over valid bars", &C::CalcProc_Expmema, {{2, 4}, {3}}, {2, 3}},
      {"WMA(X,3)", &C::CalcProc_Wma, {{1, 2, 3}, {3}}, {kNo, kNo, 14.0 / 6}, 1e-15},
      {"WMA(X,0) writes nothing", &C::CalcProc_Wma, {{1, 2, 3}, {0}}, {0, 0, 0}},
      {"MEMA(X,2)", &C::CalcProc_Mema, {{2, 4}, {2}}, {1, 2.5}},
      {"MEMA with N below 1 writes nothing", &C::CalcProc_Mema, {{2, 4}, {0.5}}, {0, 0}},
      {"TMA(X,0.5,0.5)", &C::CalcProc_Tma, {{2, 4}, {0.5}, {0.5}}, {2, 3}},
      {"DMA: a weight of 1 gives 0, later bars go on from it", &C::CalcProc_Dma, {{2, 4, 6, 8}, {0.5, 0.5, 1, 0.5}},
       {1, 2.5, 0, 4}},
      {"DMA with an invalid weight", &C::CalcProc_Dma, {{2, 4}, {kDrawNull, 0.5}}, {kNo, 2}},
      {"AMA(X,0.5)", &C::CalcProc_Ama, {{2, 4}, {0.5}}, {2, 3}},
      {"RANGE is exclusive", &C::CalcProc_Range, {{1, 2, 3}, {1}, {3}}, {0, 1, 0}},
  });
}

// Windows that start before bar 0 are cut short rather than rejected by EXIST and EVERY, whereas
// UPNDAY and NDAY stay 0 until enough bars exist. Over an empty window EXIST is 0 and EVERY is 1.
TEST(SeriesEdgeCases, Signals) {
  // LAST(X,A,B) tests the bars from A back to B back. With 5 and 2, bar 1 has nothing to test and
  // gives 1, while bar 2 tests bar 0, finds 0 and gives 0.
  RunCases({
      {"CROSS is 0 at bar 0; equal then above crosses", &C::CalcProc_Cross, {{2, 1, 1, 2, 3}, {1}}, {0, 0, 0, 1, 0}},
      {"LONGCROSS(A,B,3) after exactly three bars below", &C::CalcProc_LongCross, {{0, 0, 0, 2, 2}, {1}, {3}},
       {0, 0, 0, 1, 0}},
      {"LONGCROSS(A,B,3) after two bars does not signal", &C::CalcProc_LongCross, {{0, 0, 2}, {1}, {3}},
       {0, 0, 0}},
      {"UPNDAY(X,2)", &C::CalcProc_UpnNDay, {{1, 2, 3, 3, 4}, {2}}, {0, 0, 1, 0, 0}},
      {"DOWNNDAY(X,1)", &C::CalcProc_DownNDay, {{3, 2, 2, 1}, {1}}, {0, 1, 0, 1}},
      {"NDAY(A,B,2) tests bar 0 too", &C::CalcProc_NDay, {{2, 2, 0, 2}, {1}, {2}}, {0, 1, 0, 0}},
      {"EXIST(X,3) at bar 0 looks at bar 0", &C::CalcProc_Exist, {{1, 0, 0, 0}, {3}}, {1, 1, 1, 0}},
      {"EVERY(X,3)", &C::CalcProc_Every, {{1, 1, 1, 0, 1}, {3}}, {1, 1, 1, 0, 0}},
      {"EXIST(X,0) is 0", &C::CalcProc_Exist, {{1, 1}, {0}}, {0, 0}},
      {"EVERY(X,0) is 1", &C::CalcProc_Every, {{0, 0}, {0}}, {1, 1}},
      {"EXIST with a negative N is the empty window", &C::CalcProc_Exist, {{1, 1, 1}, {-2}}, {0, 0, 0}},
      {"EVERY with a negative N is the empty window", &C::CalcProc_Every, {{0, 0, 0}, {-2}}, {1, 1, 1}},
      {"LAST(X,5,2) at bar 1 is 1 (empty window)", &C::CalcProc_Last, {{0, 0, 0}, {5}, {2}}, {1, 1, 0}},
      {"LAST(X,2,1)", &C::CalcProc_Last, {{1, 1, 0, 1, 1}, {2}, {1}}, {1, 1, 1, 0, 0}},
      {"LAST with A below B is 1", &C::CalcProc_Last, {{0, 0}, {1}, {3}}, {1, 1}},
      {"LAST with negative A and B reads the bar itself", &C::CalcProc_Last, {{1, 0, 1}, {-1}, {-5}}, {1, 0, 1}},
  });
}

}  // namespace
