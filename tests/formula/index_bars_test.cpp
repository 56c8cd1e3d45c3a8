// INDEXA to INDEXV: the reference index's bars on the own bars, from the client's store.
#include <gtest/gtest.h>

#include "tests/formula/calc_world.h"

namespace {

using namespace taf_test;
using Row = std::vector<double>;

class IndexBars : public CalcWorld {
 protected:
  // Both tests call this first: dates_ then holds the six own bar dates, which the index histories
  // reuse so that their bars fall on the same days.
  void SetUpBars() {
    for (const Bar& b : DayBars(6)) dates_.push_back(b.date);
    context_.m_pSymbolData = MakeData(BarsOn(dates_), 101, other);
  }
  Row Line(const std::string& source) {
    CalcRun run = Calculate(context_, source);
    EXPECT_TRUE(run.ok) << source;
    return run.Line(0);
  }
  // The columns as a data object reads them from the store.
  static Row Column(const XTAData& data, int field) {
    const int n = data.GetSize();
    Row r(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // The numbers are those the test's column table pairs with the formula names; another number
      // would leave the row at zeros.
      switch (field) {
        case 3: r[i] = data.GetOpenBuffer()[i]; break;
        case 4: r[i] = data.GetHighBuffer()[i]; break;
        case 5: r[i] = data.GetLowBuffer()[i]; break;
        case 6: r[i] = data.GetCloseBuffer()[i]; break;
        case 7: r[i] = data.GetVolumeBuffer()[i]; break;
        case 8: r[i] = data.GetAmountBuffer()[i]; break;
      }
    }
    return r;
  }
  std::vector<uint32_t> dates_;
  TAF_Context context_;
};

TEST_F(IndexBars, TheMainIndexOrTheSuffixsIndex) {
  SetUpBars();
  const symbol_info main = QuoApi::GetSymbolMainIndex(other);
  ASSERT_FALSE(main.code.empty());
  // Were the main index itself 399006, plain and suffixed names would read one history and the
  // test could not tell them apart.
  ASSERT_NE(main.code, "399006");
  const symbol_info suffix_index{stock, "399006"};
  // The bases 100 and 500 differ, so a formula that reads the wrong index gives visibly wrong
  // values.
  GiveHistory(main, BarsOn(dates_, 100));
  GiveHistory(suffix_index, BarsOn(dates_, 500));
  const auto main_data = Read(main, 101, dates_[0]);
  const auto suffix_data = Read(suffix_index, 101, dates_[0]);
  ASSERT_EQ(main_data->GetSize(), 6);
  ASSERT_EQ(suffix_data->GetSize(), 6);

  const std::pair<const char*, int> columns[] = {{"INDEXO", 3}, {"INDEXH", 4}, {"INDEXL", 5},
                                                 {"INDEXC", 6}, {"INDEXV", 7}, {"INDEXA", 8}};
  for (const auto& [name, field] : columns) {
    EXPECT_EQ(Line(std::string("X:") + name + ";"), Column(*main_data, field)) << name;
    EXPECT_EQ(Line(std::string("X:") + name + "$SZ_399006;"), Column(*suffix_data, field)) << name;
  }
  // Literal numbers too: the comparisons with Column would also pass if the formula and the data
  // object read the same wrong values.
  EXPECT_EQ(Line("X:INDEXC;"), (Row{100, 101, 102, 103, 104, 105}));
  EXPECT_EQ(Line("X:INDEXADV;"), Row(6, 0)) << "no member counts stored";
}

TEST_F(IndexBars, WithoutIndexBarsEveryBarIsZero) {
  // No GiveHistory call follows, so neither the main index nor the suffix's has bars. Line still
  // expects the run to succeed, with six zeros as its result.
  SetUpBars();
  for (const char* name : {"INDEXC", "INDEXV", "INDEXC$SZ_399006"})
    EXPECT_EQ(Line(std::string("X:") + name + ";"), Row(6, 0)) << name;
}

}  // namespace
