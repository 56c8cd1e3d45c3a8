// The joint signal of the four market indices (types 31 and 32) over an installation tree that
// holds their analysis histories on disk, as the loopback server's generator writes it: the
// composite index in market 2 and three indexes in market 1, read with local data only.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/data/kline_fixture.h"
#include "tests/formula/calc_fixture.h"
#include "tests/formula/ranking_oracle.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;

const symbol_info kMarketIndices[4] = {{2, "000001"}, {1, "399001"}, {1, "399005"}, {1, "399006"}};

class RankingOverATree : public kline_test::local_world {
 protected:
  void SetUp() override {
    ASSERT_TRUE(quote_server::generate_market_data(client_tree.path(), dmc_test::small_data(), qen::xdate(20240315u)));
    local_world::SetUp();
    ASSERT_TRUE(QuoApi::AddMarket(2));
    // An analysis history is timed by the market's trade day.
    trading_on(1, 20240315);
    trading_on(2, 20240315);
    dates_ = kline_test::weekdays_before(20240315, dmc_test::small_data().day_history_days);
    std::vector<Bar> bars;
    for (uint32_t d : dates_) bars.push_back({d, 0, 10, 11, 9, 10, 1000, 10000});
    data_ = MakeData(bars, 101, {1, "000002"});
  }

  Row Line(const std::string& source) {
    TAF_Context context;
    context.m_nLocalOnly = 1;
    context.m_pSymbolData = data_;
    CalcRun run = Calculate(context, source);
    EXPECT_TRUE(run.ok) << source;
    return run.Line(0);
  }

  std::vector<uint32_t> dates_;
  boost::shared_ptr<XTAData> data_;
};

TEST_F(RankingOverATree, TheFourIndicesTogether) {
  std::vector<BreadthByDate> held;
  for (const symbol_info& index : kMarketIndices) {
    held.push_back(HeldBreadth(index, 101, dates_.front()));
    ASSERT_EQ(held.back().size(), dates_.size()) << index.code << ": the tree holds a record per day";
  }
  const Row ratio = JointRatio(held, dates_);
  EXPECT_EQ(Line("X:QEN_ORDER(31);"), RankingSignal(ratio, 3));
  EXPECT_EQ(Line("X:QEN_ORDER(32);"), RankingSignal(ratio, 4));
}

TEST_F(RankingOverATree, OneIndexWithoutItsHistoryLeavesZero) {
  int removed = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(client_tree.path() + "/Dat/Ta/His/01"))
    if (entry.is_regular_file() && entry.path().stem() == "399005") removed += std::filesystem::remove(entry.path());
  ASSERT_GT(removed, 0);
  EXPECT_EQ(Line("X:QEN_ORDER(31);"), Row(dates_.size(), 0));
  EXPECT_EQ(Line("X:QEN_ORDER(32);"), Row(dates_.size(), 0));
  EXPECT_NE(Line("X:QEN_ORDER(11);"), Row(dates_.size(), 0)) << "the own index's history is still read";
}

}  // namespace
