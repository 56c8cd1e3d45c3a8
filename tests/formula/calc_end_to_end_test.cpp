// A formula over real data objects loaded from the loopback server: the own day bars downloaded
// and read, another period and another symbol fetched by the calculation itself.
#include <gtest/gtest.h>

#include <map>

#include "data/xtadata.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/codec/pkt/packets.h"
#include "tests/dmc/server_world.h"
#include "tests/formula/calc_fixture.h"

namespace {

using namespace taf_test;

class CalcEndToEnd : public dmc_test::server_world {
 protected:
  // Asks for the bars through a read in mode 1 and waits for the server's answer.
  void Fetch(XTAData& data, int count) {
    forget_events();
    data.ReadHistoryData(count, 1);
    ASSERT_TRUE(AnswerArrived(data.m_symbol, data.m_nType));
  }

  bool AnswerArrived(const symbol_info& symbol, uint16_t period) {
    return static_cast<bool>(wait_for<dm_evt_history_recovery>(
        [&](const auto& e) { return e.symbol == symbol && e.type == period; }));
  }

  static boost::shared_ptr<XTAData> Made(const symbol_info& symbol, uint16_t period) {
    auto data = boost::make_shared<XTAData>();
    data->m_symbol = symbol;
    data->m_nType = period;
    data->ReadSymbolInfo();
    return data;
  }

  // The close of the bar of `bars` in the same week as `date`.
  static double WeekClose(const XTAData& bars, const qen::xdate& date) {
    int32_t day = 0, bar_day = 0;
    qen::xdate::Jul_fromDate(day, date);
    for (int i = 0; i < bars.GetSize(); ++i) {
      qen::xdate::Jul_fromDate(bar_day, bars.m_vDatetime[i].get_date());
      if (qen::xdate::Jul_getWeek(bar_day) == qen::xdate::Jul_getWeek(day)) return bars.m_bufClose[i];
    }
    return -1;
  }

  const symbol_info own{stock, "000001"};
  const symbol_info other{stock, "000002"};
};

TEST_F(CalcEndToEnd, AFormulaOverDownloadedBarsWithAnotherPeriodAndSymbolArrivingLater) {
  log_in();
  auto day = Made(own, 101);
  ASSERT_NO_FATAL_FAILURE(Fetch(*day, 60));
  ASSERT_TRUE(day->ReadHistoryData(60, 0));
  const int n = day->GetSize();
  ASSERT_GT(n, 20);

  TAF_Context context;
  context.m_nLocalOnly = 1;
  context.m_pSymbolData = day;
  Compiled c = Compile("MID:(H+L)/2; CHG:(C-O)/O*100; D:DATE; N:NAME; W:CLOSE#WEEK; S:CLOSE$SZ_000002;");
  ASSERT_TRUE(c.ok) << c.error.message;
  TAF_Calculator calc;
  TAF_StudyData out;

  // The first calculation asks for the week bars and the other symbol's bars; the server holds its
  // answers until the clock moves on, so they are not there yet.
  using namespace std::chrono_literals;
  server->delay_answer(history_request_pkt2::ID, 5000ms);
  server->delay_answer(download_history_request_pkt2::ID, 5000ms);
  forget_events();
  ASSERT_TRUE(calc.CalcStudyFormula(&context, {}, &c.result, &out));
  ASSERT_EQ(out.m_nLineCount, 6);
  ASSERT_EQ(out.m_nBarCount, n);
  for (int i = 0; i < n; ++i) {
    const double h = day->m_bufHigh[i], l = day->m_bufLow[i], o = day->m_bufOpen[i], cl = day->m_bufClose[i];
    EXPECT_DOUBLE_EQ(out.Line(0)[i], (h + l) / 2) << i;
    EXPECT_DOUBLE_EQ(out.Line(1)[i], (cl - o) / o * 100) << i;
    EXPECT_EQ(out.Line(2)[i], day->m_vDatetime[i].get_date().get_date()) << i;
    EXPECT_EQ(out.Line(3)[i], 0) << i;
    EXPECT_EQ(out.Line(4)[i], 0) << "no week bars yet";
    EXPECT_EQ(out.Line(5)[i], 0) << "no bars of the other symbol yet";
  }
  ASSERT_EQ(out.m_vStrings.size(), 1u);
  EXPECT_EQ(out.m_vStrings[0], "Polan Bank");
  // Requests the client sends one after another are answered at once from now on.
  server->clear_faults();
  clock.advance(6000ms);
  ASSERT_TRUE(AnswerArrived(own, 102));
  ASSERT_TRUE(AnswerArrived(other, 101));

  // After the answers the same calculation finds them, aligned on the own days.
  ASSERT_TRUE(calc.CalcStudyFormula(&context, {}, &c.result, &out));
  auto weeks = Made(own, 102);
  ASSERT_TRUE(weeks->ReadHistoryDataByDate(day->m_vDatetime[0].get_date(), 0));
  auto other_days = Made(other, 101);
  ASSERT_TRUE(other_days->ReadHistoryDataByDate(day->m_vDatetime[0].get_date(), 0));
  ASSERT_GT(weeks->GetSize(), 0);
  std::map<uint32_t, double> other_close;
  for (int i = 0; i < other_days->GetSize(); ++i)
    other_close[other_days->m_vDatetime[i].get_date().get_date()] = other_days->m_bufClose[i];
  for (int i = 0; i < n; ++i) {
    const qen::xdate date = day->m_vDatetime[i].get_date();
    EXPECT_EQ(out.Line(4)[i], WeekClose(*weeks, date)) << date.get_date();
    ASSERT_TRUE(other_close.count(date.get_date())) << "both trade every weekday";
    EXPECT_EQ(out.Line(5)[i], other_close[date.get_date()]) << date.get_date();
  }
}

}  // namespace
