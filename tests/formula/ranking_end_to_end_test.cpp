// The ranking signals and the index statistics over the analysis histories of the loopback
// server: a first calculation asks for what the client lacks, the answers arrive, and a
// calculation on a fresh context reads them. The expected values are worked out here from the
// records the client holds, with the textbook average and cross.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/dmc/server_world.h"
#include "tests/formula/calc_fixture.h"
#include "tests/formula/ranking_oracle.h"
#include "tools/quote-server/market_data_generator.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;
using Items = BreadthItems;

const symbol_info kOwn{1, "000002"};         // its main index is 399001
const symbol_info kMainIndex{1, "399001"};
const symbol_info kMarketIndices[4] = {{2, "000001"}, {1, "399001"}, {1, "399005"}, {1, "399006"}};

class RankingEndToEnd : public dmc_test::server_world {
 protected:
  void SetUp() override {
    server_world::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QuoApi::AddMarket(2)) << "the market of the Shanghai composite index";
    log_in();
    if (HasFatalFailure()) return;
    // An analysis history is timed by the trade day that the market's status gives.
    for (const uint8_t market : {uint8_t{1}, uint8_t{2}}) {
      ASSERT_TRUE(NetApi::RequestMarketStatus(market));
      ASSERT_TRUE(wait_for<dm_evt_market_status>([&](const auto& e) { return e.market == market; }));
    }
    std::vector<Bar> bars;
    for (const qen::xdate& d : quote_server::trading_days_before(qen::xdate(20240315u), dmc_test::small_data().day_history_days)) {
      bars.push_back({d.get_date(), 0, 10, 11, 9, 10, 1000, 10000});
      dates_.push_back(d.get_date());
    }
    data_ = MakeData(bars, 101, kOwn);
  }

  // Calculates on a context of its own, so that the client asks the server for the analysis
  // histories it lacks, until those of `symbols` at `period` are answered. A calculation stops
  // at the first history it lacks: one calculation per symbol, in the order they are read.
  void Fetch(const std::string& source, const std::vector<symbol_info>& symbols, uint16_t period = 101) {
    for (const symbol_info& s : symbols) {
      forget_events();
      TAF_Context first;
      first.m_pSymbolData = data_;
      EXPECT_TRUE(Calculate(first, source).ok);
      ASSERT_TRUE(wait_for<dm_evt_ta_history_recovery>([&](const auto& e) { return e.symbol == s && e.type == period; }))
          << s.code << " " << period;
    }
  }

  Row Line(const std::string& source) {
    TAF_Context context;  // analysis histories stay cached for a context's life
    context.m_pSymbolData = data_;
    CalcRun run = Calculate(context, source);
    EXPECT_TRUE(run.ok) << source;
    return run.Line(0);
  }

  BreadthByDate Held(const symbol_info& symbol, uint16_t period = 101) {
    return HeldBreadth(symbol, period, dates_.front());
  }
  template <class F>
  Row PerBar(const BreadthByDate& held, F f) {
    return PerDate(held, dates_, f);
  }

  std::vector<uint32_t> dates_;
  boost::shared_ptr<XTAData> data_;
};

TEST_F(RankingEndToEnd, TheIndexSignalsFollowTheServersBreadth) {
  Fetch("X:QEN_ORDER(11);", {kMainIndex});
  const auto held = Held(kMainIndex);
  const Row duo = PerBar(held, [](const Items& v) { return Bull(v) * 100 / Total(v); });
  const Row turnover = PerBar(held, [](const Items& v) { return v.at(7018) * 100 / (v.at(7018) + v.at(7019)); });

  const Row type11 = Line("X:QEN_ORDER(11);");
  ASSERT_EQ(type11.size(), dates_.size());
  EXPECT_EQ(type11, RankingSignal(duo, 3));
  EXPECT_EQ(Row(type11.begin(), type11.begin() + 2), Row(2, -1)) << "the average's warm-up bars";
  EXPECT_NE(std::count(type11.begin(), type11.end(), 1), 0) << "the breadth crosses its average somewhere";
  const Row type12 = Line("X:QEN_ORDER(12);");
  EXPECT_EQ(type12, RankingSignal(duo, 4));
  EXPECT_EQ(Row(type12.begin(), type12.begin() + 3), Row(3, -1));
  EXPECT_EQ(Line("X:QEN_ORDER(21);"), RankingSignal(turnover, 3));
  EXPECT_EQ(Line("X:QEN_ORDER(22);"), RankingSignal(turnover, 4));

  // The turns of the average: up at bar i - 1 gives 1 at bar i, down gives -1.
  const Row average = ta_ref::Ma(duo, 3);
  Row turns(duo.size(), 0);
  for (size_t i = 3; i < duo.size(); ++i) {
    if (average[i - 1] < average[i] && average[i - 1] < average[i - 2]) turns[i] = 1;
    if (average[i - 1] > average[i] && average[i - 1] > average[i - 2]) turns[i] = -1;
  }
  EXPECT_EQ(Line("X:QEN_ORDER(96801);"), turns);

  EXPECT_EQ(Line("X:QEN_CYCLEORDER(11,240);"), type11) << "day bars: the own period";
  EXPECT_EQ(Line("X:QEN_CYCLEORDER(11,7);"), type11) << "an unknown cycle is the own period";
  EXPECT_EQ(Line("X:QEN_CYCLEORDER(12,240);"), type12);
  EXPECT_EQ(Line("X:QEN_ORDER(13);"), Row(dates_.size(), 0));
  EXPECT_EQ(Line("X:QEN_CYCLEORDER(21,5);"), Row(dates_.size(), 0));
}

TEST_F(RankingEndToEnd, FourMarketIndicesTogether) {
  Fetch("X:QEN_ORDER(31);", std::vector<symbol_info>(std::begin(kMarketIndices), std::end(kMarketIndices)));
  std::vector<BreadthByDate> held;
  for (const symbol_info& index : kMarketIndices) held.push_back(Held(index));
  const Row ratio = JointRatio(held, dates_);
  EXPECT_EQ(Line("X:QEN_ORDER(31);"), RankingSignal(ratio, 3));
  EXPECT_EQ(Line("X:QEN_ORDER(32);"), RankingSignal(ratio, 4));
}

// QEN_CYCLEORDER(11, 1200) on day bars: the signal of the index's weekly records, each record
// standing for the days from its date to the next record's.
TEST_F(RankingEndToEnd, TheWeeklySignalIsPlacedOnTheDayBars) {
  Fetch("X:QEN_CYCLEORDER(11,1200);", {kMainIndex}, 102);
  const auto weeks = Held(kMainIndex, 102);
  ASSERT_GE(weeks.size(), 8u);
  Row ratio;
  std::vector<uint32_t> week_dates;
  for (const auto& [date, v] : weeks) {
    ratio.push_back(Bull(v) * 100 / Total(v));
    week_dates.push_back(date);
  }
  const Row weekly = RankingSignal(ratio, 3);
  Row expected;
  for (uint32_t date : dates_) {
    const auto after = std::upper_bound(week_dates.begin(), week_dates.end(), date);
    expected.push_back(after == week_dates.begin() ? 0 : weekly[after - week_dates.begin() - 1]);
  }
  EXPECT_EQ(Line("X:QEN_CYCLEORDER(11,1200);"), expected);
}

TEST_F(RankingEndToEnd, IndexCountsAndAverages) {
  Fetch("X:INDEXCOUNT(15);", {kMainIndex});
  const auto held = Held(kMainIndex);
  EXPECT_EQ(Line("X:INDEXCOUNT(15);"), PerBar(held, Total)) << "the four parts together";
  EXPECT_EQ(Line("X:INDEXCOUNT(7);"), PerBar(held, [](const Items& v) { return v.at(7006); }));
  EXPECT_EQ(Line("X:INDEXCOUNT(10);"), PerBar(held, [](const Items& v) { return v.at(7009); }));
  EXPECT_EQ(Line("X:INDEXCOUNT(11);"), Row(dates_.size(), 0));
  EXPECT_EQ(Line("X:QEN_INDEXMA(1);"), PerBar(held, [](const Items& v) { return v.at(7021) * 100 / v.at(7020); }));
  EXPECT_EQ(Line("X:QEN_INDEXMA(4);"), PerBar(held, [](const Items& v) { return v.at(7024) * 100 / v.at(7020); }));
  EXPECT_EQ(Line("X:QEN_INDEXMA(5);"), Row(dates_.size(), 0));
  EXPECT_EQ(Line("X:___ICNT_INNER_ZOR_T_(18);"), PerBar(held, [](const Items& v) { return v.at(7018); }));
  EXPECT_EQ(Line("X:___ICNT_INNER_ZOR_T_(24);"), PerBar(held, [](const Items& v) { return v.at(7024); }));
  EXPECT_EQ(Line("X:QEN_INDEXDUO;"), PerBar(held, [](const Items& v) { return Bull(v) * 100 / Total(v); }));
}

}  // namespace
