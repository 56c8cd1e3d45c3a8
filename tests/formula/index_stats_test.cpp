// Index and industry statistics over analysis histories made in code.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>

#include "base/common/xpath.h"
#include "tests/base/common/install_tree.h"
#include "tests/formula/calc_fixture.h"
#include "tests/formula/history_fixture.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;

const symbol_info kStock{1, "000002"};
// The index that the suffix $SH_000001 names in the formulas.
const symbol_info kOther{2, "000001"};

class IndexStats : public ::testing::Test {
 protected:
  void SetUp() override {
    bars_ = DayBars(5);
    context_.m_pSymbolData = MakeData(bars_, 101, kStock);
    for (const Bar& b : bars_) dates_.push_back(b.date);
  }
  // The source can use `p` under the name P, which lets a test pass values such as NaN that are
  // awkward to write in a formula.
  Row Line(const std::string& source, double p = 0) {
    CalcRun run = Calculate(context_, source, {p}, {"P"});
    EXPECT_TRUE(run.ok) << source;
    return run.Line(0);
  }
  // Parts a, b, c, d (items 7002 to 7005) per bar, and further items.
  void GiveIndexHistory(const symbol_info& symbol, ItemColumns items) {
    // Dated like the own bars and with the same period, 101, so record i belongs to bar i. Each
    // item needs a value for each of the five dates, a whole number that fits an unsigned short.
    CacheHistory(context_, MakeHistory(symbol, 101, dates_, items));
  }
  std::vector<Bar> bars_;
  std::vector<uint32_t> dates_;
  TAF_Context context_;
};

// The parts add up to T, at bar 1 to 1 + 2 + 2 + 0 = 5. Bars 0 and 2 have T = 0, one with no
// earlier ratio to carry forward and one with bar 1's.
const ItemColumns kBreadth = {
    {7002, {0, 1, 0, 3, 2}}, {7003, {0, 2, 0, 1, 2}}, {7004, {0, 2, 0, 0, 0}}, {7005, {0, 0, 0, 0, 0}},
    {7006, {5, 6, 7, 8, 9}}, {7020, {10, 20, 0, 40, 50}}, {7021, {5, 5, 5, 5, 5}}, {7018, {1, 1, 0, 3, 0}},
    {7019, {1, 3, 0, 1, 0}},
};

TEST_F(IndexStats, BreadthRatiosCarryAZeroForwardOnlyForTheIndex) {
  GiveIndexHistory(IndexOf(kStock), kBreadth);
  // Both calls hand over the same columns, so the difference at bar 2, 80 against 0, comes from
  // the function and not from the data.
  GiveIndexHistory(kOther, kBreadth);
  // T = 0, 5, 0, 4, 4.
  EXPECT_EQ(Line("X:QEN_INDEXDUO;"), (Row{0, 80, 80, 25, 50})) << "a leading zero stays 0";
  // The two ratios add up to 100 wherever T is not 0: at bar 1, 1 of 5 is 20 here and 4 of 5 is 80
  // above.
  EXPECT_EQ(Line("X:QEN_INDEXKONG;"), (Row{0, 20, 20, 75, 50}));
  EXPECT_EQ(Line("X:QEN_INDEXDUO$SH_000001;"), (Row{0, 80, 80, 25, 50})) << "the suffix's index";
  EXPECT_EQ(Line("X:QEN_HYDUO$SH_000001;"), (Row{0, 80, 0, 25, 50})) << "no carrying forward";
}

TEST_F(IndexStats, CountsAndAverages) {
  GiveIndexHistory(IndexOf(kStock), kBreadth);
  EXPECT_EQ(Line("X:INDEXCOUNT(15);"), (Row{0, 5, 0, 4, 4})) << "T";
  // The two functions number items differently: code 7 reads item 7006 here, while code 18 of
  // ___ICNT_INNER_ZOR_T_ below reads item 7018.
  EXPECT_EQ(Line("X:INDEXCOUNT(7);"), (Row{5, 6, 7, 8, 9})) << "item 7006";
  EXPECT_EQ(Line("X:INDEXCOUNT(11);"), Row(5, 0));
  // Item 7021 in percent of item 7020: 5 of 10 is 50 at bar 0, 5 of 40 is 12.5 at bar 3.
  EXPECT_EQ(Line("X:QEN_INDEXMA(1);"), (Row{50, 25, 0, 12.5, 10})) << "0 where item 7020 is 0";
  EXPECT_EQ(Line("X:QEN_INDEXMA(5);"), Row(5, 0));
  EXPECT_EQ(Line("X:___ICNT_INNER_ZOR_T_(18);"), (Row{1, 1, 0, 3, 0}));
  EXPECT_EQ(Line("X:___ICNT_INNER_ZOR_T_(15);"), Row(5, 0)) << "code 15 reads nothing";
  EXPECT_EQ(Line("X:INDEXCOUNTNUM(1);Y:INDEXCOUNTTOTAL(1);Z:INDEXCOUNTPRE(1);"), Row(5, 0));
  // Hostile codes are clamped: nothing is read, nothing fails.
  for (double p : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 4294967303.0, DBL_MAX}) {
    // 4294967303 is 2^32 + 7, so a code cut to 32 bits would become 7 and give item 7006's 5 to 9
    // instead of zeros.
    EXPECT_EQ(Line("X:INDEXCOUNT(P);", p), Row(5, 0)) << p;
    EXPECT_EQ(Line("X:QEN_INDEXMA(P);", p), Row(5, 0)) << p;
    EXPECT_EQ(Line("X:___ICNT_INNER_ZOR_T_(P);", p), Row(5, 0)) << p;
  }
}

TEST_F(IndexStats, WithoutAnAnalysisHistoryAllGiveZero) {
  for (const char* f : {"QEN_INDEXDUO", "QEN_INDEXKONG", "QEN_INDEXMA(1)", "INDEXCOUNT(15)", "___ICNT_INNER_ZOR_T_(3)"})
    EXPECT_EQ(Line(std::string("X:") + f + ";"), Row(5, 0)) << f;
}

TEST_F(IndexStats, UserMarksComeFromTheUserFolder) {
  install_tree tree;
  std::string record(43, '\0');
  // One 43-byte record: market at byte 0, code from 1, the dates at 14 and 26 with the low byte
  // first, the value at 34.
  record[0] = static_cast<char>(kStock.market);
  std::memcpy(record.data() + 1, kStock.code.data(), kStock.code.size());
  const uint32_t first = dates_[1], second = dates_[3];
  for (int b = 0; b < 4; ++b) {
    record[14 + b] = static_cast<char>(first >> (8 * b) & 0xFF);
    record[26 + b] = static_cast<char>(second >> (8 * b) & 0xFF);
  }
  record[34] = static_cast<char>(9);
  std::ofstream(XPath::CombinePath(XPath::GetUserPath(), "BiPlan.bin"), std::ios::binary) << record;
  // Bar 1 has the record's first date and gets -1, bar 3 has the second and gets the value 9.
  EXPECT_EQ(Line("X:___ICNT_INNER_ZOR_T_(1001);"), (Row{0, -1, 0, 9, 0}));
}

}  // namespace
