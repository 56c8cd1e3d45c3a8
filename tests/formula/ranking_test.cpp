// The ranking signals over analysis histories made in code. They run MA and CROSS through
// their table rows.
#include <gtest/gtest.h>

#include "tests/formula/calc_fixture.h"
#include "tests/formula/history_fixture.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;

const symbol_info kStock{1, "000002"};
const symbol_info kMarketIndices[4] = {{2, "000001"}, {1, "399001"}, {1, "399005"}, {1, "399006"}};

// Bull parts (b + c) of a total of 10 per bar: the ratio R is 50, 40, 30, 40, 60, 70, 50, 50.
const std::vector<double> kBull = {5, 4, 3, 4, 6, 7, 5, 5};

ItemColumns Breadth() {
  ItemColumns items;
  for (uint16_t item : {7002, 7003, 7004, 7005, 7018, 7019}) items[item].resize(kBull.size());
  for (size_t i = 0; i < kBull.size(); ++i) {
    items[7003][i] = kBull[i];          // b
    items[7002][i] = 10 - kBull[i];     // a
    items[7018][i] = kBull[i];          // A1
    items[7019][i] = 10 - kBull[i];     // A2
  }
  return items;
}

class Ranking : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasRow(1117) || !HasRow(1134)) GTEST_SKIP() << "MA and CROSS have no rows yet";
    const std::vector<Bar> bars = DayBars(8);
    context_.m_pSymbolData = MakeData(bars, 101, kStock);
    for (const Bar& b : bars) dates_.push_back(b.date);
  }
  static bool HasRow(int id) {
    for (const TAF_CalcProcRow& row : TAF_Calculator::m_CalcProcTable)
      if (row.id == id) return true;
    return false;
  }
  void Give(const symbol_info& symbol) { CacheHistory(context_, MakeHistory(symbol, 101, dates_, Breadth())); }
  Row Line(const std::string& source) {
    CalcRun run = Calculate(context_, source);
    EXPECT_TRUE(run.ok) << source;
    return run.Line(0);
  }
  std::vector<uint32_t> dates_;
  TAF_Context context_;
};

TEST_F(Ranking, CrossAboveTheShortAverageAndBelowIt) {
  Give(IndexOf(kStock));
  // MA(R,3): -, -, 40, 36.7, 43.3, 56.7, 60, 56.7; R crosses above it at bar 3.
  const Row type11 = {-1, -1, -1, 1, 0, 0, -1, -1};
  EXPECT_EQ(Line("X:QEN_ORDER(11);"), type11) << "-1 on the warm-up bars";
  // MA(R,4): -, -, -, 40, 42.5, 50, 55, 57.5; the cross comes at bar 4.
  EXPECT_EQ(Line("X:QEN_ORDER(12);"), (Row{-1, -1, -1, 0, 1, 0, -1, -1}));
  EXPECT_EQ(Line("X:QEN_ORDER(21);"), type11) << "A1 / (A1 + A2) is the same ratio here";
  // The average turns up at bar 3 (seen at 4) and down at bar 6 (seen at 7).
  EXPECT_EQ(Line("X:QEN_ORDER(96801);"), (Row{0, 0, 0, 0, 1, 0, 0, -1}));
  EXPECT_EQ(Line("X:QEN_ORDER(13);"), Row(8, 0));
  EXPECT_EQ(Line("X:QEN_CYCLEORDER(11,240);"), type11) << "the own period";
  EXPECT_EQ(Line("X:QEN_CYCLEORDER(11,7);"), type11) << "an unknown cycle is the own period";
  EXPECT_EQ(Line("X:QEN_CYCLEORDER(21,5);"), Row(8, 0));
  EXPECT_EQ(Line("X:QEN_CYCLEORDER(12,240);"), Line("X:QEN_ORDER(12);"));
}

TEST_F(Ranking, FourMarketIndicesTogether) {
  for (const symbol_info& index : kMarketIndices) Give(index);
  EXPECT_EQ(Line("X:QEN_ORDER(31);"), (Row{-1, -1, -1, 1, 0, 0, -1, -1}));
  EXPECT_EQ(Line("X:QEN_ORDER(32);"), (Row{-1, -1, -1, 0, 1, 0, -1, -1}));
  // The context reads the missing one again and finds no records.
  context_.m_vHistoryCache.erase(context_.m_vHistoryCache.begin() + 2);
  EXPECT_EQ(Line("X:QEN_ORDER(31);"), Row(8, 0)) << "one index has no analysis history";
}

// QEN_CYCLEORDER(11, 1200) on day bars: the signal of the weekly records, each Friday's record
// standing for the days up to the next one.
TEST_F(Ranking, AnotherPeriodIsComputedOnItsRecordsAndPlacedOnTheBars) {
  std::vector<Bar> days;
  std::vector<uint32_t> fridays;
  int32_t monday = 0;
  qen::xdate::Jul_fromDate(monday, qen::xdate(20240101u));
  for (int week = 0; week < 8; ++week) {
    for (int d = 0; d < 5; ++d) {
      qen::xdate date;
      qen::xdate::Jul_toDate(monday + 7 * week + d, date);
      days.push_back({date.get_date(), 0, 10, 10, 10, 10, 1000, 10000});
      if (d == 4) fridays.push_back(date.get_date());
    }
  }
  context_.m_pSymbolData = MakeData(days, 101, kStock);
  CacheHistory(context_, MakeHistory(IndexOf(kStock), 102, fridays, Breadth()));
  const Row weekly = {-1, -1, -1, 1, 0, 0, -1, -1};
  Row expected;
  for (int week = 0; week < 8; ++week)
    for (int d = 0; d < 5; ++d) expected.push_back(d == 4 ? weekly[week] : (week == 0 ? 0 : weekly[week - 1]));
  EXPECT_EQ(Line("X:QEN_CYCLEORDER(11,1200);"), expected);
  EXPECT_EQ(Line("X:QEN_CYCLEORDER(11,60);"), Row(40, 0)) << "no history at that period";
}

TEST_F(Ranking, WithoutTheIndexHistoryEveryTypeGivesZero) {
  for (const char* type : {"11", "12", "21", "22", "31", "32", "96801", "96802"})
    EXPECT_EQ(Line(std::string("X:QEN_ORDER(") + type + ");"), Row(8, 0)) << type;
}

}  // namespace
