// IMPORT: the nested calculation, the lines it hands over, other symbols and periods, replay.
#include <gtest/gtest.h>

#include "tests/formula/calc_world.h"

namespace {

using namespace taf_test;

class CalcImports : public CalcWorld {
 protected:
  CalcImports() {
    // One hidden line between two visible ones.
    finder.Add("INNER", "A:C*2;NOTEXTHIDE:C+100;B:N+C;", {"N"});
  }

  CalcRun Run(TAF_Context& context, const std::string& source) {
    return Calculate(context, source, {}, {}, &finder);
  }

  TableFinder finder;
};

// Own days Monday 2024-03-04 to Friday 03-08, closes 1 to 5.
boost::shared_ptr<XTAData> OwnWeek(const symbol_info& symbol) {
  return MakeData({{20240304, 0, 0, 0, 0, 1}, {20240305, 0, 0, 0, 0, 2}, {20240306, 0, 0, 0, 0, 3},
                   {20240307, 0, 0, 0, 0, 4}, {20240308, 0, 0, 0, 0, 5}},
                  101, symbol);
}

TEST_F(CalcImports, TheOwnDataGivesTheVisibleLinesInOrderAndSkipsHiddenOnes) {
  TAF_Context context;
  context.m_pSymbolData = OwnWeek(own);
  CalcRun run = Run(context, "IMPORT INNER(5) AS M; X:M.A; Y:M.B; Z:C;");
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.Line(0), (std::vector<double>{2, 4, 6, 8, 10}));
  EXPECT_EQ(run.Line(1), (std::vector<double>{6, 7, 8, 9, 10})) << "the hidden line takes no register";
  EXPECT_EQ(run.Line(2), (std::vector<double>{1, 2, 3, 4, 5}));
}

TEST_F(CalcImports, AnotherSymbolIsAlignedAndOneWithoutHistoryLeavesZeros) {
  GiveHistory(other, BarsOn({20240304, 20240308}, 20));  // suspended Tuesday to Thursday
  TAF_Context context;
  context.m_pSymbolData = OwnWeek(own);
  CalcRun run = Run(context,
                    "IMPORT INNER(1) $SZ_000002 AS M; IMPORT INNER(1) $SZ_399006 AS E; X:M.A; Y:E.A; Z:C;");
  ASSERT_TRUE(run.ok);
  auto foreign = Read(other, 101, 20240304);
  ASSERT_EQ(foreign->GetSize(), 2);
  const double a0 = foreign->m_bufClose[0] * 2, a1 = foreign->m_bufClose[1] * 2;
  EXPECT_EQ(run.Line(0), (std::vector<double>{a0, a0, a0, a0, a1})) << "values carry over the gap";
  EXPECT_EQ(run.Line(1), std::vector<double>(5, 0)) << "no history: the alias lines stay 0";
  EXPECT_EQ(run.Line(2), (std::vector<double>{1, 2, 3, 4, 5})) << "the rest of the formula runs";
}

TEST_F(CalcImports, AnotherPeriodIsAlignedByItsDateGroups) {
  // Seven days and the two weeks they fall in, each week dated on its last day.
  GiveHistory(own, BarsOn({20240304, 20240305, 20240306, 20240307, 20240308, 20240311, 20240312}));
  GiveHistory(own, BarsOn({20240308, 20240312}, 50), 102);
  TAF_Context context;
  context.m_pSymbolData = Read(own, 101, 20240304);
  ASSERT_EQ(context.m_pSymbolData->GetSize(), 7);
  CalcRun run = Run(context, "IMPORT INNER(0) #WEEK AS W; X:W.B;");
  ASSERT_TRUE(run.ok);
  auto weeks = Read(own, 102, 20240304);
  ASSERT_EQ(weeks->GetSize(), 2);
  const double w0 = weeks->m_bufClose[0], w1 = weeks->m_bufClose[1];
  EXPECT_EQ(run.Line(0), (std::vector<double>{w0, w0, w0, w0, w0, w1, w1})) << "each week's value on its days";
}

// In replay the imported day series stops at the own last bar: its last day is rebuilt from the
// target's one-minute bars up to the own last bar's time.
TEST_F(CalcImports, ReplayRebuildsTheImportedLastDayFromMinuteBars) {
  GiveHistory(other, BarsOn({20240312, 20240313, 20240314}, 20));
  std::vector<Bar> minutes;
  for (uint32_t m = 31; m <= 50; ++m) {
    const double c = 30 + m % 7;
    minutes.push_back({20240314, 90000 + m * 100, c - 0.2, c + 0.5 + m % 3, c - 0.5, c, 100.0 * m, 100.0 * m * c});
  }
  GiveHistory(other, minutes, 1);

  TAF_Context context;
  context.m_bSimulated = true;
  context.m_pSymbolData = MakeData({{20240312}, {20240313}, {20240314, 94500}}, 101, own);
  CalcRun run = Run(context, "IMPORT INNER(0) $SZ_000002 AS M; X:M.B;");
  ASSERT_TRUE(run.ok);

  auto minute_data = Read(other, 1, 20240314);
  auto day_data = Read(other, 101, 20240312);
  ASSERT_EQ(minute_data->GetSize(), 20);
  ASSERT_EQ(day_data->GetSize(), 3);
  // Minute bars 09:31 to 09:45 make the last day: its close is 09:45's.
  EXPECT_EQ(run.Line(0)[0], day_data->m_bufClose[0]);
  EXPECT_EQ(run.Line(0)[1], day_data->m_bufClose[1]);
  EXPECT_EQ(run.Line(0)[2], minute_data->m_bufClose[14]);
  EXPECT_NE(minute_data->m_bufClose[14], day_data->m_bufClose[2]);

  // The same import outside replay takes the stored day.
  context.m_bSimulated = false;
  CalcRun live = Run(context, "IMPORT INNER(0) $SZ_000002 AS M; X:M.B;");
  ASSERT_TRUE(live.ok);
  EXPECT_EQ(live.Line(0)[2], day_data->m_bufClose[2]);
}

}  // namespace
