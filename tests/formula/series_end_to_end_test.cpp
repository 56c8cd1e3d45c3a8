// The series built-ins over a real K-line object: a stock's day bars downloaded from the loopback
// server, read by the data object and calculated, against the independent reference.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "tests/data/kline_server_world.h"
#include "tests/formula/calc_fixture.h"
#include "tests/formula/indicator_reference.h"
#include "tests/formula/series_call.h"

namespace {

using namespace taf_test;
using SeriesEndToEnd = kline_test::kline_server_world;

// Takes day bars through download, local read, formula compilation and calculation, then compares
// each output line with reference routines fed from the same buffers. The order matters: the
// history must be fetched before ReadHistoryData can load it, and the object filled before the
// context uses it.
TEST_F(SeriesEndToEnd, Ma5OverADownloadedDayKLineGivesTheReferenceValues) {
  log_in();
  auto day = boost::make_shared<XTAData>();
  made(day.get(), {stock, "000001"}, 101);
  // A fatal failure inside the helper would only leave the helper; this wrapper ends the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(fetch_history(*day, 60));
  ASSERT_TRUE(day->ReadHistoryData(60, 0));
  const int n = day->GetSize();
  // Leaves bars beyond the 20-bar windows of STD and SAR, so full windows are compared too.
  ASSERT_GT(n, 30);
  const Series close(day->GetCloseBuffer(), day->GetCloseBuffer() + n);
  const Series high(day->GetHighBuffer(), day->GetHighBuffer() + n);
  const Series low(day->GetLowBuffer(), day->GetLowBuffer() + n);

  TAF_Context context;
  context.m_nLocalOnly = 1;
  context.m_pSymbolData = day;
  // Statement order fixes the indices below: MA5 is Line(0) and BANK is Line(5).
  CalcRun run = Calculate(context,
                          "MA5:MA(C,5); E12:EMA(C,12); SD:STD(C,20); SR:SAR(10,2,20); "
                          "POLAN:NAMELIKE('Polan'); BANK:NAMELIKE('Bank');");
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.out.m_nBarCount, n);
  EXPECT_TRUE(SameSeries(ta_ref::Ma(close, 5), run.Line(0), 1e-12));
  EXPECT_TRUE(SameSeries(ta_ref::Ema(close, 12), run.Line(1), 1e-12));
  EXPECT_TRUE(SameSeries(ta_ref::Std(close, 20), run.Line(2), 1e-9));
  EXPECT_TRUE(SameSeries(ta_ref::Sar(high, low, close, 10, 2, 20), run.Line(3), 1e-12));
  EXPECT_TRUE(SameSeries(Series(n, 1.0), run.Line(4))) << "the name begins with the text";
  EXPECT_TRUE(SameSeries(Series(n, 0.0), run.Line(5))) << "only the beginning counts";
}

}  // namespace
