// Today's snapshot turned into a bar, and what a history read keeps between reads, over a client
// fed as a server would feed it.
#include <functional>

#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "tests/data/kline_fixture.h"

namespace kline_test {
namespace {

class KLineSnapshot : public local_world {
protected:
    void SetUp() override
    {
        local_world::SetUp();
        // Both markets trade on 20240315, the date the snapshots in these tests carry.
        trading_on(stock, 20240315);
        trading_on(futures, 20240315);
    }
};

// Item 1000 comes last and matters to the rows of type 2003: a stored bar with 2 there still takes
// today, one with 3 is full.
const std::vector<uint16_t> bar_items = {102, 104, 107, 108, 105, 211, 214, 1000};

TEST_F(KLineSnapshot, TheSnapshotBecomesTodaysBarOrJoinsTheLastOne)
{
    const symbol_info stock_symbol{stock, "000002"}, index_symbol{stock, "399001"}, futures_symbol{futures, "CU2401"};
    // Open, high, low, close, volume, amount of the last two stored bars; the last is dated as the row says.
    const item_values today = {{102, 20240315}, {101, 100000}, {103, 10.8}, {104, 10.2}, {105, 0},   {106, 10.1},
                               {107, 11},       {108, 10},     {211, 5000}, {214, 5e4},  {320, 9.9}};
    // Works on a copy, so the shared snapshot stays as it is for the other rows. It changes items
    // already in the list; an item that is not there is not added.
    auto with = [&](item_values values, std::initializer_list<std::pair<uint16_t, double>> changes) {
        for (const auto& [item, value] : changes)
            for (auto& pair : values)
                if (pair.first == item)
                    pair.second = value;
        return values;
    };
    // What the call returns, then the last bar and the previous close after it. Where no bar is
    // made, these are the values of the last stored bar: 8, 12, 7, 11 and 50.
    struct expected {
        bool made;
        int size;
        double open, high, low, close, volume, pre_close;
    };
    struct row {
        const char* name;
        symbol_info symbol;
        uint16_t type;
        uint32_t last_date;
        double last_joined;  // item 1000 of the last stored record
        item_values snapshot;
        expected want;
    };
    // An appended bar takes its volume as 5000 / 100 = 50. A joined one keeps the open of 8, the
    // high of 12 and the low of 7, takes the close of 10.8 and adds the volumes to 100. Futures
    // ignore item 105 for the close and take the previous close from 320 instead of 106. A stored
    // bar already dated today returns true but stays unchanged.
    const row rows[] = {
        {"a day chart appends today", stock_symbol, 101, 20240314, 0, today, {true, 3, 10.2, 11, 10, 10.8, 50, 10.1}},
        {"a close of its own is the close", stock_symbol, 101, 20240314, 0, with(today, {{105, 10.7}}),
         {true, 3, 10.2, 11, 10, 10.7, 50, 10.1}},
        {"a missing high and low are the price", stock_symbol, 101, 20240314, 0, with(today, {{107, 0}, {108, 0}}),
         {true, 3, 10.2, 10.8, 10.8, 10.8, 50, 10.1}},
        {"a week chart joins the week's bar", stock_symbol, 102, 20240314, 0, today,
         {true, 2, 8, 12, 7, 10.8, 50 + 50, 10.1}},
        {"a new week starts a bar", stock_symbol, 102, 20240308, 0, today, {true, 3, 10.2, 11, 10, 10.8, 50, 10.1}},
        {"a month chart joins the month's bar", stock_symbol, 103, 20240301, 0, today,
         {true, 2, 8, 12, 7, 10.8, 100, 10.1}},
        {"an unfinished multi-day bar takes today", stock_symbol, 2003, 20240313, 2, today,
         {true, 2, 8, 12, 7, 10.8, 100, 10.1}},
        {"a finished multi-day bar does not", stock_symbol, 2003, 20240313, 3, today,
         {true, 3, 10.2, 11, 10, 10.8, 50, 10.1}},
        {"an index's day volumes stay as they come", index_symbol, 102, 20240314, 0, today,
         {true, 2, 8, 12, 7, 10.8, 50 + 5000, 10.1}},
        {"a futures close is its price", futures_symbol, 101, 20240314, 0, with(today, {{105, 10.7}}),
         {true, 3, 10.2, 11, 10, 10.8, 5000 / 5.0, 9.9}},
        {"a price above its high is no bar", stock_symbol, 101, 20240314, 0, with(today, {{103, 11.5}}),
         {false, 2, 8, 12, 7, 11, 50, 10.1}},
        {"a price below its low is no bar", stock_symbol, 102, 20240314, 0, with(today, {{103, 9.5}}),
         {false, 2, 8, 12, 7, 11, 50, 10.1}},
        {"a zero open is no bar", stock_symbol, 101, 20240314, 0, with(today, {{104, 0}}),
         {false, 2, 8, 12, 7, 11, 50, 10.1}},
        {"a zero previous close is no bar", stock_symbol, 101, 20240314, 0, with(today, {{106, 0.001}}),
         {false, 2, 8, 12, 7, 11, 50, 0}},
        {"stored bars that reach today take nothing", stock_symbol, 102, 20240315, 0, today,
         {true, 2, 8, 12, 7, 11, 50, 10.1}},
        {"an intraday period takes no snapshot bar", stock_symbol, 1, 20240314, 0, today,
         {false, 2, 8, 12, 7, 11, 50, 10.1}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        XTAData data;
        data.m_symbol = r.symbol;
        data.m_nType = r.type;
        // Needs the symbol set above, and has to come before the unit is worked out, because it
        // fills in the index flag and the volume unit.
        data.ReadSymbolInfo();
        ASSERT_EQ(data.m_bIndex, r.symbol == index_symbol);
        // Stored volumes are multiplied by this so that the last bar reads 50 for every symbol,
        // whatever its unit. An index's day volumes are not divided, hence 1.
        const double unit = data.m_bIndex ? 1 : data.m_nVolUnit;
        // The records go into the object's own m_rsHistory, not into a local set, so that the
        // object still holds item 1000 when the snapshot arrives.
        data.m_rsHistory = records(bar_items, {{20240201, 9, 10, 8, 9.5, 40 * unit, 4e4, 3},
                                               {static_cast<double>(r.last_date), 8, 12, 7, 11, 50 * unit, 6e4,
                                                r.last_joined}});
        ASSERT_TRUE(data.MakeHistoryRecordset(data.m_rsHistory));
        qen::rs::recordset snapshot = one_record(r.snapshot);
        // Has to follow the history read, since the snapshot is either joined to the last of those
        // bars or put after it.
        EXPECT_EQ(data.MakeMemoryRecordset(snapshot), r.want.made);
        ASSERT_EQ(data.GetSize(), r.want.size);
        const int last = data.GetSize() - 1;
        EXPECT_NEAR(data.m_bufOpen[last], r.want.open, 1e-5);
        EXPECT_NEAR(data.m_bufHigh[last], r.want.high, 1e-5);
        EXPECT_NEAR(data.m_bufLow[last], r.want.low, 1e-5);
        EXPECT_NEAR(data.m_bufClose[last], r.want.close, 1e-5);
        EXPECT_DOUBLE_EQ(data.m_bufVolume[last], r.want.volume);
        EXPECT_NEAR(data.m_dPreClose, r.want.pre_close, 1e-5);
        // Picks out the rows where the snapshot was merged: a bar was made, yet there are still
        // two. The row whose stored bar is already dated today also has two, but took nothing from
        // the snapshot.
        if (r.want.made && r.want.size == 2 && r.last_date != 20240315) {
            EXPECT_EQ(data.m_vDatetime[last], qen::xdatetime(20240315u, 100000u)) << "the merged bar is today's";
            EXPECT_DOUBLE_EQ(data.m_bufAmount[last], 6e4 + 5e4);
        }
    }
}

// A read that finds the history as it left it takes the fast path: the records it holds are not
// read again. Mode 2 only asks the server.
TEST_F(KLineSnapshot, ReadsKeepTheLoadedHistoryUntilItChangesOrIsForgotten)
{
    const symbol_info symbol{stock, "000002"};
    std::vector<std::vector<double>> rows;
    double price = 10;
    // Thirty weekdays ending on 20240308 are stored, more than the largest read below asks for, so
    // the count asked for decides the size.
    for (const uint32_t day : weekdays_before(20240309, 30)) {
        rows.push_back({static_cast<double>(day), price, price + 1, price - 1, price + 0.5, 1e5, 1e6});
        price += 0.25;
    }
    ASSERT_LT(QuoApi::ImportHistory(symbol, records({102, 104, 107, 108, 105, 211, 214}, rows), 101), 100);
    // Dated a week after the last stored day, so a day chart puts it behind the stored bars as one
    // more.
    snapshot_of(symbol, {{102, 20240315}, {101, 100000}, {103, 18}, {104, 17.5}, {106, 17.75}, {107, 18.5},
                         {108, 17}, {211, 1e5}, {214, 1.8e6}});

    XTAData data;
    data.m_symbol = symbol;
    data.ReadSymbolInfo();
    // Gives the address of the held records' bytes. The checks compare addresses, not contents,
    // because a second read of the same range would bring equal contents.
    auto history_bytes = [&] { return data.m_rsHistory.get_data().data(); };
    ASSERT_TRUE(data.ReadHistoryData(20, 0));
    ASSERT_EQ(data.GetSize(), 21) << "twenty stored bars and today's";
    // Index 19 is the last stored day; today's bar follows at index 20.
    EXPECT_EQ(data.m_vDatetime[19].get_date(), qen::xdate(static_cast<uint32_t>(rows.back()[0])));
    // Held here, the records read stay where they are: a read that makes new ones puts them elsewhere.
    const qen::rs::recordset held = data.m_rsHistory;
    const unsigned char* loaded = history_bytes();

    ASSERT_TRUE(data.ReadHistoryData(20, 0));
    EXPECT_EQ(history_bytes(), loaded) << "the same range: the held records serve";
    // Still 21: a repeated read must not add today's bar a second time.
    EXPECT_EQ(data.GetSize(), 21);

    // The false result concerns the request alone, so a caller cannot take it to mean that the
    // bars are gone.
    EXPECT_FALSE(data.ReadHistoryData(20, 2)) << "the request's result: nothing goes out without a connection";
    EXPECT_EQ(data.GetSize(), 21) << "the bars are untouched";
    EXPECT_EQ(history_bytes(), loaded);

    // Twenty held records cannot serve twenty-five, so the held set is replaced; with today's bar
    // that makes 26.
    ASSERT_TRUE(data.ReadHistoryData(25, 0));
    EXPECT_EQ(data.GetSize(), 26) << "more bars than held: read again";
    EXPECT_NE(history_bytes(), loaded);
}

TEST_F(KLineSnapshot, ReadsByDate)
{
    const symbol_info symbol{stock, "000002"};
    std::vector<std::vector<double>> rows;
    for (const uint32_t day : weekdays_before(20240309, 30))
        rows.push_back({static_cast<double>(day), 10, 11, 9, 10.5, 1e5, 1e6});
    ASSERT_LT(QuoApi::ImportHistory(symbol, records({102, 104, 107, 108, 105, 211, 214}, rows), 101), 100);
    snapshot_of(symbol, {{102, 20240315}, {101, 100000}, {103, 10.6}, {104, 10.5}, {106, 10.5}, {107, 10.8},
                         {108, 10.4}, {211, 1e5}, {214, 1e6}});
    struct row {
        const char* name;
        // The reads differ in their arguments and in the method called, so each row carries its
        // own call.
        std::function<bool(XTAData&)> read;
        bool read_ok;
        uint32_t first;
        int count;  // today's bar included
    };
    // 20240302 is a Saturday, so the first bar is Monday the 4th: five stored days and today make
    // 6. A range that ends on 20240301 still gets today's bar behind its five days. Three days
    // before the 6th are the 1st, 4th and 5th; with the 6th, 7th, 8th and today that gives 7.
    const row rows_read[] = {
        {"from a date", [](XTAData& d) { return d.ReadHistoryDataByDate(qen::xdate(20240302u), 0); }, true, 20240304,
         6},
        {"between two dates",
         [](XTAData& d) { return d.ReadHistoryDataByDate(qen::xdate(20240226u), qen::xdate(20240301u), 0); }, true,
         20240226, 6},
        {"three before a date and all after",
         [](XTAData& d) { return d.ReadHistoryDataByDatePrev(qen::xdate(20240306u), 3, 0); }, true, 20240301, 7},
        {"a negative count", [](XTAData& d) { return d.ReadHistoryDataByDatePrev(qen::xdate(20240306u), -1, 0); },
         false, 0, 0},
    };
    for (const row& r : rows_read) {
        SCOPED_TRACE(r.name);
        XTAData data;
        data.m_symbol = symbol;
        data.ReadSymbolInfo();
        EXPECT_EQ(r.read(data), r.read_ok);
        ASSERT_EQ(data.GetSize(), r.count);
        // The refused read leaves no bars, and r.count - 1 would then be an index of -1.
        if (r.count > 0) {
            EXPECT_EQ(data.m_vDatetime[0].get_date(), qen::xdate(r.first));
            EXPECT_EQ(data.m_vDatetime[r.count - 1].get_date(), qen::xdate(20240315u)) << "today's bar last";
        }
    }
}

}  // namespace
}  // namespace kline_test
