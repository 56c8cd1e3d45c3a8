// The composite's bar-data object over a K-line stored in ComboSymbol: periods, the stretches
// each read hands to the base, and the symbol's description.
#include "app/blocks/combo_tadata.h"
#include "tests/app/blocks/combo_world.h"

#include <gtest/gtest.h>

namespace combo_test {
namespace {

const symbol_info kIndex{kComboMarket, "000101"};

// Fifteen trading days: Monday 2024-01-08 to Friday 2024-01-26, three weeks.
std::vector<DayBar> ThreeWeeks()
{
    // The closes run from 100 on the first day to 114 on the last, so a close also tells the
    // position of its day. Adding 0 to 4 to the Monday's number is valid because none of these
    // weeks crosses the end of a month.
    std::vector<DayBar> days;
    for (uint32_t week : {20240108u, 20240115u, 20240122u})
        for (uint32_t d = 0; d < 5; ++d) days.push_back({week + d, 100.0 + static_cast<double>(days.size())});
    return days;
}

// Each test starts with a composite that has fifteen stored bars and a data object opened on its
// index symbol with daily bars.
class ComboTAData : public ComboStoreWorld {
protected:
    void SetUp() override
    {
        ComboStoreWorld::SetUp();
        ASSERT_TRUE(CreateCombo(gbk("甲"), kIndex.code, qen::xdate(20240105u), 0));
        ASSERT_TRUE(TheComboSymbols().SetData(Combo(gbk("甲")), DayBars(ThreeWeeks())));
        Open(101);
    }

    void Open(uint16_t period)
    {
        // Symbol and period are set before Initialize. Calling Open again points the same object
        // at another period.
        data.m_symbol = kIndex;
        data.m_nType = period;
        data.Initialize();
    }

    std::vector<uint32_t> Dates() const
    {
        std::vector<uint32_t> out;
        for (int i = 0; i < data.GetSize(); ++i) out.push_back(data.GetHisDatetime(static_cast<unsigned>(i)).get_date().get_date());
        return out;
    }

    // The dates from position `first` up to, but not including, `end`. DaysFrom(5, 8) gives the
    // 15th, 16th and 17th of January.
    static std::vector<uint32_t> DaysFrom(size_t first, size_t end = 15)
    {
        std::vector<uint32_t> out;
        const auto days = ThreeWeeks();
        for (size_t i = first; i < end; ++i) out.push_back(days[i].date);
        return out;
    }

    XComboTAData data;
};

TEST_F(ComboTAData, EachReadHandsItsStretchOfDays)
{
    // The Saturday lies between positions 4 and 5. The other three are positions 5, 7 and 14 of
    // the fifteen days.
    const qen::xdate sat(20240113u), mon2(20240115u), wed2(20240117u), fri3(20240126u);
    // A start without a bar moves on to the next bar, and an end without one back to the last
    // before it. Reading back from a date starts that many bars earlier and runs to the end:
    // position 7 less 2 gives 5. Too large a count stops at the first bar, but a date after the
    // last bar fails even with a count of 0.
    const struct {
        const char* read;
        std::function<bool(XComboTAData&)> run;
        bool ok;
        std::vector<uint32_t> dates;
    } cases[] = {
        {"the last five", [](XComboTAData& d) { return d.ReadHistoryData(5, 0); }, true, DaysFrom(10)},
        {"more than there are", [](XComboTAData& d) { return d.ReadHistoryData(1000, 0); }, true, DaysFrom(0)},
        {"from a weekend", [&](XComboTAData& d) { return d.ReadHistoryDataByDate(sat, 0); }, true, DaysFrom(5)},
        {"from after the last", [](XComboTAData& d) { return d.ReadHistoryDataByDate(qen::xdate(20240127u), 0); },
         false, {}},
        {"a range", [&](XComboTAData& d) { return d.ReadHistoryDataByDate(mon2, wed2, 0); }, true, DaysFrom(5, 8)},
        {"a range ending on a weekend", [&](XComboTAData& d) { return d.ReadHistoryDataByDate(wed2, qen::xdate(20240120u), 0); },
         true, DaysFrom(7, 10)},
        {"to before from", [&](XComboTAData& d) { return d.ReadHistoryDataByDate(wed2, mon2, 0); }, false, {}},
        {"two before", [&](XComboTAData& d) { return d.ReadHistoryDataByDatePrev(wed2, 2, 0); }, true, DaysFrom(5)},
        {"more before than there are", [&](XComboTAData& d) { return d.ReadHistoryDataByDatePrev(wed2, 50, 0); }, true,
         DaysFrom(0)},
        {"before a date past the last", [&](XComboTAData& d) { return d.ReadHistoryDataByDatePrev(qen::xdate(20240201u), 0, 0); },
         false, {}},
        {"before the last", [&](XComboTAData& d) { return d.ReadHistoryDataByDatePrev(fri3, 0, 0); }, true, DaysFrom(14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        // Leaves three bars in the object, so a failing read must also clear them to match its
        // empty list.
        ASSERT_TRUE(data.ReadHistoryData(3, 0)) << "bars of an earlier read";
        EXPECT_EQ(c.run(data), c.ok);
        EXPECT_EQ(Dates(), c.dates);
        EXPECT_TRUE(data.IsFinished());
    }
    ASSERT_TRUE(data.ReadHistoryData(1, 0));
    // The last of fifteen closes counting up from 100 is 114.
    EXPECT_DOUBLE_EQ(data.GetCloseBuffer()[0], 114);
}

TEST_F(ComboTAData, PeriodsFoldTheDaysOrRefuse)
{
    // 1, 5 and 3000 are refused by all four reads. 102 gives one bar a week, while 2005 gives the
    // same fifteen days as 101.
    const struct {
        uint16_t period;
        bool ok;
        std::vector<uint32_t> dates;
    } cases[] = {
        {1, false, {}},
        {5, false, {}},
        {101, true, DaysFrom(0)},
        {102, true, {20240112, 20240119, 20240126}},  // a week is dated by its last day
        {2005, true, DaysFrom(0)},
        {3000, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        Open(c.period);
        EXPECT_EQ(data.ReadHistoryData(100, 0), c.ok);
        EXPECT_EQ(data.ReadHistoryDataByDate(qen::xdate(20240101u), 0), c.ok);
        EXPECT_EQ(data.ReadHistoryDataByDate(qen::xdate(20240101u), qen::xdate(20241231u), 0), c.ok);
        EXPECT_EQ(data.ReadHistoryDataByDatePrev(qen::xdate(20240110u), 100, 0), c.ok);
        // The bars are those of the last read. It asks for more bars before the 10th than exist,
        // so an accepted period starts at its first bar.
        EXPECT_EQ(Dates(), c.dates);
    }
    Open(102);
    ASSERT_TRUE(data.ReadHistoryData(100, 0));
    // The closes of the second week run from 105 to 109, and its high is one above the largest of
    // them.
    EXPECT_DOUBLE_EQ(data.GetHighBuffer()[1], 109.0 + 1) << "the second week's highest close is 109";
    EXPECT_DOUBLE_EQ(data.GetCloseBuffer()[2], 114);
}

TEST_F(ComboTAData, NoCompositeOrNoComputationReadsNothing)
{
    // No composite has this symbol. The second one below exists but has no stored bars; both must
    // read nothing.
    data.m_symbol = {kComboMarket, "000999"};
    EXPECT_FALSE(data.ReadHistoryData(100, 0));
    ASSERT_TRUE(CreateCombo(gbk("乙"), "000102", qen::xdate(20240105u), 0));
    data.m_symbol = {kComboMarket, "000102"};
    EXPECT_FALSE(data.ReadHistoryData(100, 0)) << "never computed";
    EXPECT_FALSE(data.ReadMemoryData(0, true));
    EXPECT_FALSE(data.ReadTmkData(0, true));
    EXPECT_EQ(data.XDataType(), 3);
    EXPECT_EQ(data.GetSize(), 0);
}

TEST_F(ComboTAData, ACompositeIsAnUnadjustedIndexOfTwoDigits)
{
    // Digits, unit and dividends are first filled with values a composite must not keep, so the
    // checks show that the call overwrites or clears them.
    data.m_nPriceDigit = 3;
    data.m_nVolUnit = 1;
    data.m_vDividend.resize(2);
    data.ReadSymbolInfo();
    EXPECT_EQ(data.m_csName, gbk("甲"));
    EXPECT_TRUE(data.m_bIndex);
    EXPECT_EQ(data.m_nPriceDigit, 2u);
    EXPECT_EQ(data.m_nVolUnit, 100);
    EXPECT_TRUE(data.m_vDividend.empty());
}

}  // namespace
}  // namespace combo_test
