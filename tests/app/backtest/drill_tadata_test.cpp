// The training data: the first bars shown, one more revealed at a time, positions in the hidden
// series, an index's volume, and random windows that always hold the bars asked for.
#include "app/backtest/drill_tadata.h"
#include "dmc/QuoApi.h"
#include "tests/data/kline_fixture.h"

#include <set>

namespace kline_test {
namespace {

using Drill = local_world;

// A plain stock of the installation.
symbol_info some_stock()
{
    // The first symbol that is not an index is taken; if there is none, the result is an empty
    // symbol_info.
    std::vector<symbol_info> all;
    QuoApi::GetMarketSymbolInfoVector(all, 0x01, 15);
    for (const symbol_info& s : all)
        if (!QuoApi::SymbolIsIndex(s)) return s;
    return {};
}

// Each row has seven values, in the order of the seven field ids the tests pass to records(). The
// price rises by 1 per day, so a bar can be recognised by its close: the tenth has price 19 and
// close 19.5.
std::vector<std::vector<double>> day_rows(const std::vector<uint32_t>& days)
{
    std::vector<std::vector<double>> rows;
    double price = 10;
    for (const uint32_t day : days) {
        rows.push_back({static_cast<double>(day), price, price + 1, price - 1, price + 0.5, 5e5, 2.5e9});
        price += 1;
    }
    return rows;
}

TEST_F(Drill, ShowsTheFirstBarsAndRevealsOneMoreAtATime)
{
    const symbol_info s = some_stock();
    const std::vector<uint32_t> days = weekdays_before(20240315, 10);
    // A result below 100 counts as a successful import; without the bars the rest of the test has
    // nothing to read.
    ASSERT_LT(QuoApi::ImportHistory(s, records({102, 104, 107, 108, 105, 211, 214}, day_rows(days)), 101), 100);
    XDrillTAData drill;
    drill.m_symbol = s;
    drill.ReadSymbolInfo();
    ASSERT_TRUE(drill.ReadDrillData(10, qen::xdate(days.front()), qen::xdate()));
    ASSERT_EQ(drill.GetTotal(), 10);

    drill.ShowFirst(3);
    EXPECT_EQ(drill.GetSize(), 3);
    qen::xdatetime now;
    ASSERT_TRUE(drill.GetCurrentDatetime(now));
    // The current time is that of the last bar shown, so three visible bars give the day at index
    // 2.
    EXPECT_EQ(now.get_date(), qen::xdate(days[2]));
    // Three bars plus seven single steps reach all ten.
    for (int i = 0; i < 7; ++i) drill.ShowNext(1);
    EXPECT_EQ(drill.GetSize(), 10);
    EXPECT_EQ(column(drill.GetCloseBuffer(), drill.GetSize()).back(), 19.5);
    drill.ShowNext(1);
    EXPECT_EQ(drill.GetSize(), 10) << "nothing is left to reveal";

    // Showing the first bars again goes back from ten visible bars to two, so the series can be
    // replayed without another read.
    drill.ShowFirst(2);
    drill.ShowNext(3);
    EXPECT_EQ(drill.GetSize(), 5) << "k bars at once";
    EXPECT_EQ(column(drill.GetDateTimeBuffer(), 5).back().get_date(), qen::xdate(days[4]));

    // Only a time past the end gives -1. A time before the series gives position 0, so callers
    // have to test for -1 before they use the result as an index.
    EXPECT_EQ(drill.FindDrillPos(qen::xdatetime(20240316u, 0u)), -1) << "after the last bar";
    EXPECT_EQ(drill.FindDrillPos(qen::xdatetime(20200101u, 0u)), 0) << "before the first";
    EXPECT_EQ(drill.FindDrillPos(qen::xdatetime(days[3], 0u)), 3);
    qen::xdatetime first, last;
    ASSERT_TRUE(drill.GetDrillRange(first, last));
    EXPECT_EQ(last.get_date(), qen::xdate(days.back()));
}

TEST_F(Drill, AnEmptyRecordSetIsRefusedAndAnIndexCountsItsAmount)
{
    XDrillTAData drill;
    EXPECT_FALSE(drill.LoadDrillRecordset(records({102, 105}, {})));
    EXPECT_EQ(drill.GetTotal(), 0);
    qen::xdatetime none;
    // One variable can serve as both outputs because the call is expected to fail.
    EXPECT_FALSE(drill.GetDrillRange(none, none));
    EXPECT_FALSE(drill.GetCurrentDatetime(none));

    // The index flag is set before loading. The row carries 5e5 and 2.5e9, and the volume buffer
    // must hold 2.5e9 / 10000 = 250000, not the 5e5.
    drill.m_bIndex = true;
    ASSERT_TRUE(drill.LoadDrillRecordset(records({102, 104, 107, 108, 105, 211, 214}, day_rows({20240311}))));
    drill.ShowFirst(1);
    EXPECT_DOUBLE_EQ(drill.GetVolumeBuffer()[0], 2.5e9 / 10000);
}

TEST_F(Drill, ARandomWindowAlwaysHoldsTheBarsAskedFor)
{
    const symbol_info s = some_stock();
    ASSERT_LT(QuoApi::ImportHistory(s, records({102, 104, 107, 108, 105, 211, 214}, day_rows(weekdays_before(20240315, 60))), 101),
              100);
    // A fixed seed makes the sequence of windows the same on each run of the test.
    XDrillTAData::Seed(7);
    std::set<uint32_t> starts;
    for (int run = 0; run < 20; ++run) {
        XDrillTAData drill;
        drill.m_symbol = s;
        // With both dates empty the window is drawn at random. Out of the 60 imported bars, a
        // window of 20 can start at index 40 at the latest; a later start would come up short of
        // the total checked next.
        ASSERT_TRUE(drill.ReadDrillData(20, qen::xdate(), qen::xdate()));
        EXPECT_EQ(drill.GetTotal(), 20);
        qen::xdatetime first, last;
        ASSERT_TRUE(drill.GetDrillRange(first, last));
        // Start dates go into a set, so 20 runs that all began on the same day would leave one
        // entry and fail the check below.
        starts.insert(first.get_date().get_date());
    }
    EXPECT_GT(starts.size(), 1u) << "windows move";
    XDrillTAData unknown;
    unknown.m_symbol = {stock, "NOSUCH"};
    EXPECT_FALSE(unknown.ReadDrillData(20, qen::xdate(), qen::xdate()));
}

}  // namespace
}  // namespace kline_test
