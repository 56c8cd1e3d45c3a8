// The calculation context's caches, and analysis histories aligned on the own bars.
#include <gtest/gtest.h>

#include "data/xtayun_history.h"
#include "dmc/QuoApi.h"
#include "tests/formula/calc_world.h"

namespace {

using namespace taf_test;

using CalcContextCaches = CalcWorld;

// One context runs through the whole test, so each step relies on what the earlier ones left
// cached. At the end of the first two blocks it holds two bar objects, the index at periods 101
// and 102, and two histories, own and index at 101.
TEST_F(CalcContextCaches, OtherDataIsCachedPerCalculationAndHistoriesForTheContextsLife) {
  const symbol_info index = QuoApi::GetSymbolMainIndex(own);
  GiveHistory(index, BarsOn({20240304, 20240305}, 3000));
  TAF_Context context;
  // The own bars have to be set before the first request: period 0 resolves to their period, 101,
  // and the index is found from their symbol, own.
  context.m_pSymbolData = MakeData({{20240304}, {20240305}}, 101, own);

  XTAData* first = context.GetIndexData(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->m_symbol, index);
  EXPECT_EQ(first->m_nType, 101) << "period 0 is the own period";
  EXPECT_EQ(first->GetSize(), 2);
  EXPECT_EQ(context.GetIndexData(101), first) << "the second request finds the cached object";
  EXPECT_NE(context.GetIndexData(102), first) << "another period is another object";
  // Three different periods were asked for, but 0 and 101 lead to the same entry, so only 101 and
  // 102 count.
  EXPECT_EQ(context.m_vOtherData.size(), 2u);

  XTAYunHistory* history = context.GetSymbolTAYunHistory(own, 101);
  ASSERT_TRUE(history);
  EXPECT_EQ(context.GetSymbolTAYunHistory(own, 101), history);
  EXPECT_EQ(context.GetIndexTAYunHistory(), context.GetSymbolTAYunHistory(index, 101));
  EXPECT_EQ(context.GetHyTAYunHistory(), nullptr) << "no house industry";

  // Were the old object freed, the allocator could hand its address to the new one, and the
  // inequality below would fail by chance.
  const boost::shared_ptr<XTAData> kept = context.m_vOtherData[0];  // keeps the old object's address taken
  context.ClearOtherData();
  EXPECT_TRUE(context.m_vOtherData.empty());
  XTAData* again = context.GetIndexData(0);
  EXPECT_NE(again, kept.get()) << "after clearing, a new object";
  EXPECT_EQ(context.GetSymbolTAYunHistory(own, 101), history) << "histories stay";

  // A copy shares the objects; Clear drops the data and the bar cache but keeps the histories.
  TAF_Context copy = context;
  EXPECT_EQ(copy.GetSymbolData(), context.GetSymbolData());
  // The address of the object made after the clearing shows that the copy found its entry in the
  // cache it took over and read nothing anew.
  EXPECT_EQ(copy.GetIndexData(0), again);
  context.Clear();
  EXPECT_EQ(context.GetSymbolData(), nullptr);
  EXPECT_TRUE(context.m_vOtherData.empty());
  // The two entries are own and index at period 101; the index getter and the explicit request
  // share one, and the absent industry added none.
  EXPECT_EQ(context.m_vHistoryCache.size(), 2u);
  EXPECT_EQ(context.GetIndexData(0), nullptr) << "without own bars nothing is read";
}

TEST_F(CalcContextCaches, WithoutOwnBarsNothingIsMade) {
  TAF_Context context;
  EXPECT_EQ(context.GetOtherSymbolData(other, 101), nullptr);
  // Bars that exist but number zero are refused just like the null pointer above.
  context.m_pSymbolData = MakeData({}, 101, own);
  EXPECT_EQ(context.GetOtherSymbolData(other, 101), nullptr);
  EXPECT_EQ(context.GetSymbolTAYunHistory(other, 101), nullptr);
  // A refused request must not leave an empty entry behind either, or a later one could find it.
  EXPECT_TRUE(context.m_vOtherData.empty());
  EXPECT_TRUE(context.m_vHistoryCache.empty());
}

// Every calculation starts with an empty bar cache and reads what its suffixes need again.
TEST_F(CalcContextCaches, ACalculationEmptiesTheBarCacheFirst) {
  GiveHistory(other, BarsOn({20240304, 20240305}));
  TAF_Context context;
  context.m_pSymbolData = MakeData({{20240304}, {20240305}}, 101, own);
  Compiled c = Compile("X:CLOSE$SZ_000002+OPEN$SZ_000002;");
  TAF_Calculator calc;
  TAF_StudyData out;
  ASSERT_TRUE(calc.CalcStudyFormula(&context, {}, &c.result, &out));
  ASSERT_EQ(context.m_vOtherData.size(), 1u) << "one object for both columns";
  // Sharing ownership keeps the first object alive when the second calculation empties the cache,
  // so the two addresses can be compared reliably.
  const boost::shared_ptr<XTAData> first = context.m_vOtherData[0];
  ASSERT_TRUE(calc.CalcStudyFormula(&context, {}, &c.result, &out));
  ASSERT_EQ(context.m_vOtherData.size(), 1u);
  EXPECT_NE(context.m_vOtherData[0], first);
}

// An analysis history made in code: records with item 7000 (field 1) at the given times.
XTAYunHistory MakeHistory(uint16_t period, const std::vector<qen::xdatetime>& times,
                          const std::vector<double>& values) {
  XTAYunHistory history;
  history.m_symbol = {1, "000001"};
  history.m_nType = period;
  dm_rec_info fields;
  fields.append({7000});
  history.m_rsHistory = quote_server::blank_records(fields, static_cast<uint32_t>(times.size()));
  // Record i belongs to times[i] and values[i]. The values are read without a bounds check, so
  // there must be at least as many of them as times.
  for (size_t i = 0; i < times.size(); ++i) quote_server::put_number(history.m_rsHistory, static_cast<int>(i), 7000, values[i]);
  history.m_vDatetime = times;
  return history;
}

// Align first runs a trivial formula, because the calculation puts the calculator on the own bars
// that the alignment then works against. The formula's own output is not used.
class CalcHistoryAlignment : public CalcWorld {
 protected:
  std::vector<double> Align(boost::shared_ptr<XTAData> own_data, XTAYunHistory& history, unsigned field = 1) {
    TAF_Context context;
    context.m_pSymbolData = own_data;
    Compiled c = Compile("X:C;");
    TAF_Calculator calc;
    TAF_StudyData out;
    EXPECT_TRUE(calc.CalcStudyFormula(&context, {}, &c.result, &out));
    // Starting from -1 tells a zero written by the alignment from an element it never touched.
    std::vector<double> aligned(own_data->GetSize(), -1);
    m_result = calc.AlignSymbolTAYunHistoryData(&history, field, static_cast<unsigned>(aligned.size()), aligned.data());
    return aligned;
  }
  bool m_result = false;
};

TEST_F(CalcHistoryAlignment, SamePeriodDaysMatchByDateAndCarry) {
  auto days = MakeData({{20240304}, {20240305}, {20240306}, {20240307}}, 101, own);
  XTAYunHistory history = MakeHistory(101, {{20240304u, 150000u}, {20240306u, 150000u}, {20240308u, 150000u}}, {1, 3, 8});
  // The entries carry 15:00 and the bars no time, so the date alone decides. March 5 has no entry
  // and repeats 1, March 7 repeats 3, and the 8 dated March 8 lies past the last bar and never
  // appears.
  EXPECT_EQ(Align(days, history), (std::vector<double>{1, 1, 3, 3}));
  EXPECT_TRUE(m_result);
  for (unsigned refused : {0u, 15u, 25u}) {
    EXPECT_EQ(Align(days, history, refused), std::vector<double>(4, 0)) << refused;
    EXPECT_FALSE(m_result) << refused;
  }
  EXPECT_EQ(Align(days, history, 2), std::vector<double>(4, 0)) << "the records lack item 7001";
  EXPECT_FALSE(m_result);
  // Three records now face two times. The whole history is refused, although the two complete
  // pairs would have covered these bars.
  history.m_vDatetime.pop_back();
  EXPECT_EQ(Align(days, history), std::vector<double>(4, 0)) << "a time missing for a record";
  EXPECT_FALSE(m_result);
}

// Five-minute own bars, the last one live at 09:43: today's last history entry (09:45) lies in
// the same slot and gives it its value; an entry later in the day than a bar matches nothing else.
TEST_F(CalcHistoryAlignment, IntradayBarsMatchByTimeAndTheLastEntryBySlot) {
  auto bars = MakeData({{20240315, 93500}, {20240315, 94000}, {20240315, 94300}}, 2, own);
  XTAYunHistory history =
      MakeHistory(2, {{20240315u, 93500u}, {20240315u, 94000u}, {20240315u, 94500u}}, {5, 6, 7});
  EXPECT_EQ(Align(bars, history), (std::vector<double>{5, 6, 7}));

  auto early = MakeData({{20240315, 93500}, {20240315, 93900}}, 2, own);
  XTAYunHistory later = MakeHistory(2, {{20240315u, 93500u}, {20240315u, 94500u}}, {5, 7});
  // The last bar finds no entry of its own and carries the 5 from 09:35, instead of taking the 7
  // early.
  EXPECT_EQ(Align(early, later), (std::vector<double>{5, 5})) << "09:39 and 09:45 are in different slots";
}

// A day history on one-minute bars: every bar of a date takes that date's entry.
TEST_F(CalcHistoryAlignment, AnotherPeriodLetsSeveralBarsTakeOneEntry) {
  auto minutes = MakeData({{20240314, 93100}, {20240314, 93200}, {20240315, 93100}, {20240315, 93200}}, 1, own);
  XTAYunHistory days = MakeHistory(101, {{20240314u, 150000u}, {20240315u, 150000u}}, {4, 5});
  // No bar stands at 15:00, so a match by time would find nothing here; the date alone links bars
  // and entries.
  EXPECT_EQ(Align(minutes, days), (std::vector<double>{4, 4, 5, 5}));
}

}  // namespace
