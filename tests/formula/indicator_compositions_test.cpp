// The classic indicator formulas composed from the built-in routines, called directly, with the
// operators' arithmetic taken from the reference (invalid in, invalid out; division by 0 invalid):
// the routines see the same intermediate series (missing values, flat runs) the formulas give
// them, and must agree with the independent reference.
#include <gtest/gtest.h>

#include "tests/formula/indicator_bars.h"
#include "tests/formula/indicator_reference.h"
#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;
using C = TAF_Calculator;

Series Ema(const Series& x, double n) { return CallProc(&C::CalcProc_Ema, {x, {n}}); }
Series Sma(const Series& x, double n, double m) { return CallProc(&C::CalcProc_Sma, {x, {n}, {m}}); }

TEST(IndicatorCompositions, MacdKdjRsiAndBollAgreeWithTheReference) {
  for (unsigned seed = 31; seed <= 36; ++seed) {
    const BarColumns b = Columns(WalkBars(seed, 600, seed % 2 == 0));

    const Series dif = ta_ref::Sub(Ema(b.close, 12), Ema(b.close, 26));
    const Series dea = Ema(dif, 9);
    const ta_ref::Macd macd = ta_ref::MacdOf(b.close);
    EXPECT_TRUE(SameSeries(macd.dif, dif, 1e-9)) << "DIF " << seed;
    EXPECT_TRUE(SameSeries(macd.dea, dea, 1e-9)) << "DEA " << seed;
    EXPECT_TRUE(SameSeries(macd.macd, ta_ref::Scale(ta_ref::Sub(dif, dea), 2), 1e-9)) << "MACD " << seed;

    const Series lowest = CallProc(&C::CalcProc_Llv, {b.low, {9}});
    const Series highest = CallProc(&C::CalcProc_Hhv, {b.high, {9}});
    const Series rsv = ta_ref::Scale(ta_ref::Div(ta_ref::Sub(b.close, lowest), ta_ref::Sub(highest, lowest)), 100);
    const Series k = Sma(rsv, 3, 1);
    const Series d = Sma(k, 3, 1);
    const ta_ref::Kdj kdj = ta_ref::KdjOf(b.high, b.low, b.close);
    EXPECT_TRUE(SameSeries(kdj.k, k, 1e-9)) << "K " << seed;
    EXPECT_TRUE(SameSeries(kdj.d, d, 1e-9)) << "D " << seed;

    const Series change = ta_ref::Sub(b.close, CallProc(&C::CalcProc_Ref, {b.close, {1}}));
    const Series rsi = ta_ref::Scale(
        ta_ref::Div(Sma(ta_ref::MaxWith(change, 0), 6, 1), Sma(ta_ref::Abs(change), 6, 1)), 100);
    EXPECT_TRUE(SameSeries(ta_ref::RsiOf(b.close), rsi, 1e-9)) << "RSI " << seed;

    const Series mid = CallProc(&C::CalcProc_Ma, {b.close, {20}});
    const Series band = ta_ref::Scale(CallProc(&C::CalcProc_Std, {b.close, {20}}), 2);
    const ta_ref::Boll boll = ta_ref::BollOf(b.close);
    EXPECT_TRUE(SameSeries(boll.mid, mid, 1e-12)) << "MID " << seed;
    EXPECT_TRUE(SameSeries(boll.upper, ta_ref::Add(mid, band), 1e-6)) << "UPPER " << seed;
    EXPECT_TRUE(SameSeries(boll.lower, ta_ref::Sub(mid, band), 1e-6)) << "LOWER " << seed;
  }
}

}  // namespace
