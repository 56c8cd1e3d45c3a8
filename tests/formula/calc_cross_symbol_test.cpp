// Suffixes, the reference rule and the alignment of foreign bars on the own bars.
#include <gtest/gtest.h>

#include "dmc/QuoApi.h"
#include "tests/formula/calc_world.h"

namespace {

using namespace taf_test;

TEST(CalcSuffix, BothOrdersAndEveryRefusal) {
  struct Case {
    const char* suffix;
    bool accepted;
    symbol_info symbol;
    unsigned short period;
  };
  const symbol_info own{1, "000001"};
  const Case cases[] = {
      {"#WEEK$SH_600000", true, {2, "600000"}, 102},
      {"$SH_600000#WEEK", true, {2, "600000"}, 102},
      {"$SZ_000002", true, {1, "000002"}, 101},
      {"#MIN5", true, own, 2},
      {"", false, own, 101},
      {"$XX_1", false, own, 101},  // an unknown prefix never stands for the own symbol
      {"#WEEKLY", false, own, 101},
      {"$SH_", false, own, 101},
      {"$_600000", false, own, 101},
      {"SH_600000", false, own, 101},
      {"#WEEK#DAY", false, own, 101},
      {"$SH_1$SZ_2", false, own, 101},
      {"$I_NOSUCH", false, own, 101},
      {"#WEEK$XX_1", false, own, 101},  // nothing of a refused suffix is applied
  };
  for (const Case& c : cases) {
    symbol_info symbol = own;
    unsigned short period = 101;
    EXPECT_EQ(TAF_Calculator::ParseSuffix(c.suffix, symbol, period), c.accepted) << c.suffix;
    EXPECT_EQ(symbol, c.symbol) << c.suffix;
    EXPECT_EQ(period, c.period) << c.suffix;
  }
}

TEST(CalcReferenceRule, WhichPeriodsAFormulaMayRead) {
  struct Case {
    unsigned short own, ref;
    bool allowed;
  };
  const Case cases[] = {
      // Minute periods: the same or longer, never the further intraday periods.
      {2, 2, true}, {2, 1, false}, {2, 101, true}, {2, 201, false}, {2, 1005, true},
      // Day periods: the same or longer day periods; a year cannot read half-years.
      {101, 101, true}, {101, 102, true}, {102, 101, false}, {101, 2, false}, {101, 201, false},
      {101, 1000, false}, {101, 1005, false}, {105, 106, false}, {104, 106, true}, {101, 2010, true},
      // Further intraday periods only among themselves.
      {201, 202, true}, {202, 201, false}, {201, 101, false},
      // Custom days: 10 days fit in a month, not in a week; 2000 is a day period too.
      {2010, 102, false}, {2010, 103, true}, {2010, 101, false}, {2001, 101, true}, {2000, 101, true},
      {2000, 2, false}, {2100, 104, false}, {2100, 106, true},
      // Custom minutes: N minutes read the longer minute periods and every day period.
      {1005, 2, true}, {1005, 1, false}, {1005, 3, true}, {1005, 101, true}, {1005, 1005, false},
      {1001, 1, true},
      // Codes nothing aligns.
      {3000, 101, false}, {101, 3000, false}, {2, 3000, false}, {0, 101, false}, {107, 107, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TAF_Calculator::EnableReference(c.own, c.ref), c.allowed) << c.own << " -> " << c.ref;
}

// A calculation leaves the calculator on its data, so the alignment can be asked directly.
class Aligned {
 public:
  explicit Aligned(boost::shared_ptr<XTAData> own) {
    m_context.m_pSymbolData = own;
    Compiled c = Compile("X:C;");
    EXPECT_TRUE(m_calc.CalcStudyFormula(&m_context, {}, &c.result, &m_out));
  }
  std::vector<double> Field(XTAData& foreign, unsigned field) {
    std::vector<double> out(m_context.m_pSymbolData->GetSize(), -1);
    m_calc.AlignSymbolData(&foreign, field, static_cast<unsigned>(out.size()), out.data());
    return out;
  }
  std::vector<double> Values(unsigned short period, XTAData& foreign) {
    std::vector<double> out(m_context.m_pSymbolData->GetSize(), -1);
    m_calc.AlignValue(period, foreign.GetDateTimeBuffer(), foreign.GetCloseBuffer(),
                      static_cast<unsigned>(foreign.GetSize()), out.data());
    return out;
  }

 private:
  TAF_Context m_context;
  TAF_Calculator m_calc;
  TAF_StudyData m_out;
};

// Own days Monday 2024-03-04 to Friday 03-08; the foreign symbol is suspended Tuesday to Thursday.
TEST(CalcAlignment, ASuspensionCarriesTheLastPriceAndLeavesNoVolume) {
  Aligned aligned(MakeData({{20240304}, {20240305}, {20240306}, {20240307}, {20240308}}));
  auto foreign = MakeData({{20240304, 0, 1, 2, 0.5, 1.5, 100, 150}, {20240308, 0, 3, 4, 2.5, 3.5, 300, 1050}});
  EXPECT_EQ(aligned.Field(*foreign, 6), (std::vector<double>{1.5, 1.5, 1.5, 1.5, 3.5}));
  EXPECT_EQ(aligned.Field(*foreign, 3), (std::vector<double>{1, 1, 1, 1, 3}));
  EXPECT_EQ(aligned.Field(*foreign, 7), (std::vector<double>{100, 0, 0, 0, 300}));
  EXPECT_EQ(aligned.Field(*foreign, 8), (std::vector<double>{150, 0, 0, 0, 1050}));
  EXPECT_EQ(aligned.Field(*foreign, 1), (std::vector<double>{20240304, 0, 0, 0, 20240308})) << "own dates where matched";
  EXPECT_EQ(aligned.Field(*foreign, 14), std::vector<double>(5, 0)) << "no such field";
}

// Week bars (dated on their last day) on day bars: prices on the week's first own bar, then carried.
TEST(CalcAlignment, DayGroupsMinuteTimesAndPeriodsNothingAligns) {
  Aligned days(MakeData({{20240304}, {20240305}, {20240311}, {20240312}}));
  auto weeks = MakeData({{20240308, 0, 0, 0, 0, 7, 70}, {20240315, 0, 0, 0, 0, 8, 80}}, 102);
  EXPECT_EQ(days.Field(*weeks, 6), (std::vector<double>{7, 7, 8, 8}));
  EXPECT_EQ(days.Field(*weeks, 7), (std::vector<double>{70, 0, 80, 0}));
  EXPECT_EQ(days.Values(102, *weeks), (std::vector<double>{7, 7, 8, 8})) << "a value reaches every bar of its week";

  // Custom day periods group like days; codes from 3000 up are not aligned at all.
  auto two_days = MakeData({{20240305, 0, 0, 0, 0, 5}, {20240312, 0, 0, 0, 0, 6}}, 2000);
  EXPECT_EQ(days.Field(*two_days, 6), (std::vector<double>{0, 5, 5, 6}));
  auto unknown = MakeData({{20240305, 0, 0, 0, 0, 5}}, 3000);
  EXPECT_EQ(days.Field(*unknown, 6), std::vector<double>(4, 0));
  EXPECT_EQ(days.Values(3000, *unknown), std::vector<double>(4, 0));

  // Five-minute foreign bars on one-minute own bars: the first foreign bar at or after the time.
  Aligned minutes(MakeData({{20240315, 93100}, {20240315, 93500}, {20240315, 93600}, {20240315, 94100}}, 1));
  auto five = MakeData({{20240315, 93500, 0, 0, 0, 1}, {20240315, 94000, 0, 0, 0, 2}}, 2);
  EXPECT_EQ(minutes.Field(*five, 6), (std::vector<double>{1, 1, 2, 2}));
  EXPECT_EQ(minutes.Values(2, *five), (std::vector<double>{1, 1, 2, 2}));
}

using CalcCrossWorld = CalcWorld;

// Foreign bars through a suffix: read through the context, aligned on the own bars.
TEST_F(CalcCrossWorld, BaseQuoteFunctionsWithASuffixReadTheOtherSymbol) {
  GiveHistory(other, BarsOn({20240304, 20240308}, 20));
  TAF_Context context;
  context.m_pSymbolData = MakeData({{20240304}, {20240305}, {20240306}, {20240307}, {20240308}});
  CalcRun run = Calculate(context, "A:CLOSE$SZ_000002; B:VOL$SZ_000002; M:CLOSE#MIN5; N:CLOSE$XX_1;");
  ASSERT_TRUE(run.ok);
  auto foreign = Read(other, 101, 20240304);
  ASSERT_EQ(foreign->GetSize(), 2);
  const double c0 = foreign->m_bufClose[0], c1 = foreign->m_bufClose[1];
  EXPECT_EQ(run.Line(0), (std::vector<double>{c0, c0, c0, c0, c1}));
  EXPECT_EQ(run.Line(1), (std::vector<double>{foreign->m_bufVolume[0], 0, 0, 0, foreign->m_bufVolume[1]}));
  EXPECT_EQ(run.Line(2), std::vector<double>(5, 0)) << "a day formula cannot read five-minute bars";
  EXPECT_EQ(run.Line(3), std::vector<double>(5, 0)) << "an unknown suffix reads nothing";
}

TEST_F(CalcCrossWorld, IndexSuffixesAndSymbolFacts) {
  symbol_info symbol = own;
  unsigned short period = 101;
  ASSERT_TRUE(TAF_Calculator::ParseSuffix("$I_MKTMAIN#WEEK", symbol, period));
  EXPECT_EQ(symbol, QuoApi::GetSymbolMainIndex(own));
  EXPECT_NE(symbol, own);
  EXPECT_EQ(period, 102);
  symbol = own;
  EXPECT_FALSE(TAF_Calculator::ParseSuffix("$I_QENHYBK", symbol, period)) << "no industry block is known";
  EXPECT_EQ(symbol, own);

  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(2), 101, own);
  CalcRun run = Calculate(context, "N1:NAME; N2:NAME$SZ_000002; N3:CODE$SZ_000002; N4:SECID; N5:NAME;");
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.out.m_vStrings.size(), 4u);
  EXPECT_EQ(run.out.m_vStrings[0], QuoApi::GetSymbolName(own));
  EXPECT_EQ(run.out.m_vStrings[1], "Wozhen A");
  EXPECT_EQ(run.out.m_vStrings[2], "000002");
  EXPECT_EQ(run.Line(0), std::vector<double>(2, 0));
  EXPECT_EQ(run.Line(1), std::vector<double>(2, 1));
  EXPECT_EQ(run.Line(3), std::vector<double>(2, QuoApi::GetSymbolSecid(own)));
  EXPECT_EQ(run.Line(4), std::vector<double>(2, 3)) << "NAME twice appends twice";
}

}  // namespace
