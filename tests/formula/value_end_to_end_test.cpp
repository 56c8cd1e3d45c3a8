// VALUE against the loopback server: the history requests go out, the answer is read on the
// next calculation, and the latest value is read for other names.
#include <gtest/gtest.h>

#include <set>

#include "dmc/CloudApi.h"
#include "platform/codec/pkt/packets.h"
#include "tests/dmc/server_world.h"
#include "tests/formula/calc_fixture.h"
#include "tools/quote-server/market_data_generator.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;

class ValueEndToEnd : public dmc_test::server_world {
 protected:
  void SetUp() override {
    server_world::SetUp();
    if (HasFatalFailure()) return;
    log_in();
    // Cloud values are kept for the symbol's trade day, which the market's status gives.
    ASSERT_TRUE(NetApi::RequestMarketStatus(stock));
    ASSERT_TRUE(wait_for<dm_evt_market_status>([](const auto& e) { return e.market == stock; }));
  }

  void UseBars(const symbol_info& symbol) {
    std::vector<Bar> bars;
    for (const qen::xdate& d : quote_server::trading_days_before(qen::xdate(20240315u), 20))
      bars.push_back({d.get_date(), 0, 10, 11, 9, 10, 1000, 10000});
    context_.m_pSymbolData = MakeData(bars, 101, symbol);
  }

  Row Line(const std::string& source) {
    CalcRun run = Calculate(context_, source);
    EXPECT_TRUE(run.ok) << source;
    return run.Line(0);
  }

  TAF_Context context_;
};

TEST_F(ValueEndToEnd, AHistoryIsAskedForAndReadOnTheNextCalculation) {
  const symbol_info sym{stock, "000002"};
  UseBars(sym);
  forget_events();
  // An answer may already be in while the first calculation still reads (a slow machine):
  // what it shows then is what the later one shows.
  const Row first = Line("X:VALUE('CV.HIS');");
  ASSERT_EQ(first.size(), 20u);
  // Both requests reached the server, once each: each has its answer.
  ASSERT_TRUE(wait_for<dm_evt_clouditem_history_recovery>([](const auto& e) { return e.item.item == "CV.HIS"; }));
  ASSERT_TRUE(wait_for<dm_evt_new_clouditem_minbase>([](const auto& e) { return e.item.item == "CV.HIS"; }));
  EXPECT_EQ(server->requests_seen(get_cvalue_history_request_pkt3::ID), 1u);
  EXPECT_EQ(server->requests_seen(get_new_cvalue_minbase_request_pkt3::ID), 1u);
  // The history asked for 1.5 times the bars: the server, which keeps 40 days, sent 30 of them.
  qen::block<dmvalue_t> sent;
  ASSERT_EQ(CloudApi::GetValueHistory(sym, "CV.HIS", 101, sent, 1000), 0);
  std::set<uint32_t> days;
  for (size_t r = 0; r < sent.size(); ++r)
    if (sent[r].date < 20240315u) days.insert(sent[r].date);
  EXPECT_EQ(days.size(), 30u);

  qen::block<dmvalue_t> held;
  const XTAData& bars = *context_.m_pSymbolData;
  ASSERT_EQ(CloudApi::GetValueHistoryByDate(sym, "CV.HIS", 101, held, bars.GetDateTimeBuffer()[0].get_date()), 0);
  ASSERT_GT(held.size(), 0u);
  const Row line = Line("X:VALUE('CV.HIS');");
  ASSERT_EQ(line.size(), 20u);
  // Every bar dated like a held record shows its value.
  int matched = 0;
  for (int b = 0; b < 20; ++b) {
    for (size_t r = 0; r < held.size(); ++r) {
      if (held[r].date == bars.GetDateTimeBuffer()[b].get_date().get_date()) {
        EXPECT_EQ(line[b], static_cast<double>(held[r].value)) << b;
        ++matched;
      }
    }
  }
  EXPECT_GT(matched, 10);
  for (int b = 0; b < 20; ++b)
    if (first[b] != 0) {
      EXPECT_EQ(first[b], line[b]) << b;
    }
}

TEST_F(ValueEndToEnd, OtherNamesReadTheLatestValueHeld) {
  const symbol_info sym{stock, "000002"};
  UseBars(sym);
  ASSERT_TRUE(NetApi::RequestNewCValue({sym}, {"CV"}, {101}));
  ASSERT_TRUE(wait_for<dm_evt_new_clouditem>());
  dmvalue_t latest;
  ASSERT_EQ(CloudApi::GetLatestValue(sym, "CV", 101, &latest), 0);
  EXPECT_EQ(Line("X:VALUE('CV');"), Row(20, static_cast<double>(latest.value)));

  forget_events();
  EXPECT_EQ(Line("X:VALUE('.HIS');"), Row(20, 0)) << "a latest value, of a name nobody holds";
  EXPECT_EQ(Line("X:VALUE(99);"), Row(20, 0)) << "an index outside the strings reads as the empty name";
}

TEST_F(ValueEndToEnd, AnUnknownSymbolLeavesZero) {
  UseBars({stock, "999999"});
  EXPECT_EQ(Line("X:VALUE('CV.HIS');"), Row(20, 0));
  EXPECT_EQ(Line("X:VALUE('CV');"), Row(20, 0));
}

}  // namespace
