// Ticks and auction records: the per-price volume table, and the reads against the loopback
// server (all ticks, the last ones, nothing when nothing changed; the auction records in the
// market's windows, both ends included).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>

#include "data/xaucdata.h"
#include "data/xtickdata.h"
#include "quote/series/q_price.h"
#include "tests/data/data_world.h"
#include "tests/tools/quote-server/server_harness.h"

namespace data_test {
namespace {

using server_test::field_of;
using TickTable = client_world;

// The index volume defaults to zero, so stock rows can leave it out; only the index row below
// passes it.
xtick_t tick(float price, float volume, uint8_t direction, float index_volume = 0)
{
    xtick_t t;
    t.price = price;
    t.volume = volume;
    t.direction = direction;
    t.item227 = index_volume;
    return t;
}

TEST_F(TickTable, VolumeByPriceLevelHighestPriceFirst)
{
    // The expected rows stand in table order, highest price first, and are compared by index.
    struct row {
        const char* name;
        symbol_info symbol;
        std::vector<xtick_t> ticks;
        std::vector<xtick_price_t> rows;
        float largest;
    };
    // In the stock row, 10.004 falls on the 10.00 level and its direction 0 counts as buying: buys
    // 100 + 10 = 110, sells 300, total 410. The tick priced 0 is dropped. The largest total
    // belongs to 10.00 although 10.01 comes first. In the index row, 3000.5 gets 7 + 9 = 16 from
    // item 227, and the volumes of 100 appear nowhere.
    const row rows[] = {
        {"a stock splits by side",
         {stock, "000002"},
         {tick(10.00f, 100, 1), tick(10.01f, 200, 2), tick(10.00f, 300, 2), tick(0, 50, 1), tick(10.004f, 10, 0)},
         {{10.01f, 0, 200, 200}, {10.00f, 110, 300, 410}},
         410},
        {"an index counts item 227 into the totals only",
         {stock, "399001"},
         {tick(3000.5f, 100, 1, 7), tick(3001.0f, 100, 2, 5), tick(3000.5f, 100, 2, 9)},
         {{3001.0f, 0, 0, 5}, {3000.5f, 0, 0, 16}},
         16},
        {"no symbol, no table", {}, {tick(10, 100, 1)}, {}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        XTickData data;
        data.m_symbol = r.symbol;
        data.m_ticks = r.ticks;
        std::vector<xtick_price_t> table;
        // Starting at -1 shows that GetTickPrice sets the largest total even when it builds no
        // table: the row without a symbol expects 0.
        float largest = -1;
        data.GetTickPrice(table, largest);
        EXPECT_EQ(largest, r.largest);
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // rows by the table's size.
        ASSERT_EQ(table.size(), r.rows.size());
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].price, r.rows[i].price) << i;
            EXPECT_EQ(table[i].buy_volume, r.rows[i].buy_volume) << i;
            EXPECT_EQ(table[i].sell_volume, r.rows[i].sell_volume) << i;
            EXPECT_EQ(table[i].total_volume, r.rows[i].total_volume) << i;
        }
    }
}

// Thousands of levels met in random order (prices a little off their level, so the row's price
// is its first tick's), invalid prices among them, summed whole and in batches merged into the
// rows held: always the plain sum by level, highest first, and the largest total ever reached.
TEST_F(TickTable, ManyLevelsWholeOrMergedInBatchesGiveThePlainSumByLevel)
{
    // The seed is fixed, so a failure can be repeated with the same ticks.
    std::mt19937 rng(20261220u);
    // Levels are hundredths from 10.00 to 40.00. The offset is at most four thousandths, under
    // half a level, so level 1234 with offset 4 gives 12.344 and still belongs to 12.34. Volumes
    // may be negative, so a level's total can fall after its peak.
    std::uniform_int_distribution<int> level(1000, 4000), off(-4, 4), volume(-100, 900), side(0, 2), odd(0, 199);
    XTickData data;
    data.m_symbol = {stock, "000002"};
    for (int i = 0; i < 20000; ++i) {
        const int chance = odd(rng);
        // Three of the 200 equally likely values give an invalid price, about 300 of the 20000
        // ticks.
        const float price = chance == 0   ? 0.0f
                            : chance == 1 ? -5.0f
                            : chance == 2 ? std::numeric_limits<float>::quiet_NaN()
                                          : static_cast<float>(level(rng) / 100.0 + off(rng) / 1000.0);
        data.m_ticks.push_back(tick(price, static_cast<float>(volume(rng)), static_cast<uint8_t>(side(rng))));
    }
    // The descending order makes a walk over the map match the table's order, highest price first.
    std::map<int32_t, xtick_price_t, std::greater<>> plain;
    float plainLargest = 0;
    for (const xtick_t& t : data.m_ticks) {
        const int32_t at = price_to_int(data.m_nPriceDigit, t.price);
        // The zero, negative and NaN prices have to drop out here, before they can open a row.
        if (at <= 0)
            continue;
        // try_emplace leaves an existing row alone, so its price stays that of the first tick met
        // at the level. Direction 2 adds to the sells; 0 and 1 both add to the buys.
        xtick_price_t& row = plain.try_emplace(at, xtick_price_t{t.price, 0, 0, 0}).first->second;
        (t.direction == 2 ? row.sell_volume : row.buy_volume) += t.volume;
        row.total_volume += t.volume;
        // Taken after each tick, not at the end: volumes of 500 and then -100 leave a total of 400
        // but a largest of 500.
        plainLargest = std::max(plainLargest, row.total_volume);
    }
    // Only 3001 levels are possible, so this makes sure that the ticks really spread over most of
    // them.
    ASSERT_GT(plain.size(), 2500u);

    const std::vector<xtick_t> all = data.m_ticks;
    // The splits cover the edges: everything merged into an empty table, a single tick held, a
    // middle cut, a single tick left to merge, and nothing left to merge.
    for (size_t held : {size_t{0}, size_t{1}, size_t{7000}, size_t{19999}, size_t{20000}}) {
        SCOPED_TRACE(held);
        data.m_ticks.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(held));
        std::vector<xtick_price_t> rows;
        float largest = 0;
        data.GetTickPrice(rows, largest);
        // The full list has to be back before the merge, which takes the ticks from index held
        // onwards and adds them to the rows built from the earlier ones. The largest total is
        // carried over from the first call in the same way.
        data.m_ticks = all;
        data.MergeTickPrice(rows, largest, held);
        // Exact comparison works because the volumes are whole numbers and a level gets only a
        // handful of ticks, so the float sums do not round.
        EXPECT_EQ(largest, plainLargest);
        ASSERT_EQ(rows.size(), plain.size());
        size_t i = 0;
        for (const auto& [at, row] : plain) {
            // A different price means the rows are out of step, so comparing the volumes after it
            // would be pointless.
            ASSERT_EQ(rows[i].price, row.price) << i;
            EXPECT_EQ(rows[i].buy_volume, row.buy_volume) << i;
            EXPECT_EQ(rows[i].sell_volume, row.sell_volume) << i;
            EXPECT_EQ(rows[i].total_volume, row.total_volume) << i;
            ++i;
        }
    }
}

// Late in the morning, so that the session so far holds more than a hundred ticks.
class TicksFromTheServer : public served_world {
protected:
    // Set in the constructor, which gtest runs before SetUp, so the clock already stands at this
    // time when the set-up begins.
    TicksFromTheServer() { clock.set_local(2024, 3, 15, 11, 20, 0); }

    const symbol_info symbol{stock, "000002"};
    const qen::xdate today{20240315u};
};

TEST_F(TicksFromTheServer, AllTicksTheLastOnesAndNothingWhenTheCountStands)
{
    // A fatal failure inside a helper only leaves the helper; the macro makes it end the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(know_market(stock));
    XTickData all;
    all.m_symbol = symbol;
    all.m_tradeDate = today;
    // With true the ticks are asked for from the server and arrive later, announced by the event
    // awaited next. The calls with false read what is held by then. A million is more than the
    // session has, so it means all.
    all.ReadTickData(1000000, true);
    ASSERT_TRUE(await<dm_evt_tick_recovery>([&](const auto& e) { return e.symbol == symbol; }));

    ASSERT_TRUE(all.ReadTickData(1000000, false));
    int n = 0;
    ASSERT_EQ(QuoApi::GetTickCount(n, symbol), 0);
    // The last-hundred check below needs more ticks than it asks for, or it could not tell the
    // tail from the whole.
    ASSERT_GT(n, 100);
    ASSERT_EQ(static_cast<int>(all.m_ticks.size()), n);
    EXPECT_EQ(all.m_nTickCount, n);
    qen::rs::recordset held;
    // The held records are read directly as well, to give the object's ticks something independent
    // to be compared with.
    ASSERT_EQ(QuoApi::GetTickByPos(held, symbol, 0, n, false), 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(all.m_ticks[i].time, field_of<qen::xtime>(held, i, 101)) << i;
        EXPECT_EQ(all.m_ticks[i].price, field_of<float>(held, i, 103)) << i;
        EXPECT_GT(all.m_ticks[i].price, 0) << i;
    }
    // A price of -1 cannot come from a read, since every price was just found positive. If it is
    // still there after the next call, nothing was read.
    all.m_ticks[0].price = -1;
    ASSERT_TRUE(all.ReadTickData(1000000, false));
    EXPECT_GT(all.m_ticks[0].price, 0) << "all ticks are more than those held: read again";

    XTickData last;
    last.m_symbol = symbol;
    ASSERT_TRUE(last.ReadTickData(100, false));
    ASSERT_EQ(last.m_ticks.size(), 100u);
    // The hundred ticks are the tail: with 150 held, tick 0 would be record 50.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(last.m_ticks[i].time, field_of<qen::xtime>(held, n - 100 + i, 101)) << i;
    // The same mark as above, but here the hundred ticks held are as many as were asked for, so it
    // has to survive.
    last.m_ticks[0].price = -1;
    ASSERT_TRUE(last.ReadTickData(100, false));
    EXPECT_EQ(last.m_ticks[0].price, -1) << "an unchanged count reads nothing";

    // The live record gives the previous close and the day's volume.
    ASSERT_TRUE(NetApi::ReqeustActMemory(symbol));
    ASSERT_TRUE(await<dm_evt_memory_recovery>([&](const auto& e) { return e.symbol == symbol; }));
    ASSERT_TRUE(all.ReadMemoryData());
    qen::rs::recordset live;
    ASSERT_EQ(QuoApi::GetMemoryRecordsetByItemno(live, symbol, {106, 211}), 0);
    // Without this check, two zeros would pass the comparison below.
    EXPECT_GT(all.m_dPreClose, 0);
    EXPECT_FLOAT_EQ(all.m_dPreClose, field_of<float>(live, 0, 106));
    EXPECT_FLOAT_EQ(all.m_dVolume, field_of<float>(live, 0, 211));
}

TEST_F(TicksFromTheServer, AuctionRecordsFallInTheMarketsWindowsBothEndsIncluded)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(know_market(stock));
    XAucData auction;
    // The trade date and both windows are in place once ChangeSymbol returns, before any record is
    // read.
    auction.ChangeSymbol(symbol);
    EXPECT_EQ(auction.m_tradeDate, today);
    EXPECT_EQ(auction.m_openAuction.begin, qen::xtime(91500u));
    EXPECT_EQ(auction.m_openAuction.end, qen::xtime(92500u));
    EXPECT_EQ(auction.m_closeAuction.begin, qen::xtime(145700u));
    EXPECT_EQ(auction.m_closeAuction.end, qen::xtime(150000u));
    // With 1 the records are requested and the event tells of their arrival; with 0 the held ones
    // are sorted into the windows.
    ASSERT_TRUE(auction.ReadAucData(1));
    ASSERT_TRUE(await<dm_evt_auc_recovery>([&](const auto& e) { return e.symbol == symbol; }));

    ASSERT_TRUE(auction.ReadAucData(0));
    qen::rs::recordset held;
    ASSERT_EQ(QuoApi::GetAuction(held, symbol, today), 0);
    const int n = static_cast<int>(held.get_reccount());
    // More than two are needed, because the narrowed window below loses the first and the last
    // record and must still hold one.
    ASSERT_GT(n, 2);
    ASSERT_EQ(auction.m_openAuction.count, n) << "the pre-open records, all of them";
    // The clock stands at 11:20, hours before the closing window opens.
    EXPECT_EQ(auction.m_closeAuction.count, 0);
    EXPECT_EQ(auction.m_openAuction.times.front(), qen::xtime(91500u));
    EXPECT_EQ(auction.m_openAuction.times.back(), qen::xtime(92500u));
    // The records hold raw quantities, while the object gives them in the symbol's volume unit.
    // Prices are not scaled.
    const double unit = QuoApi::GetSymbolVolUnit(symbol);
    for (int i = 0; i < n; ++i) {
        EXPECT_DOUBLE_EQ(auction.m_openAuction.prices[i], field_of<float>(held, i, 103)) << i;
        EXPECT_DOUBLE_EQ(auction.m_openAuction.volumes[i], field_of<float>(held, i, 211) / unit) << i;
        EXPECT_DOUBLE_EQ(auction.m_openAuction.item289[i], field_of<float>(held, i, 289) / unit) << i;
    }

    // Narrower windows: the opening one keeps what lies inside, the closing one takes the
    // last record, the first falls outside both.
    auction.m_openAuction.begin = qen::xtime(91600u);
    auction.m_openAuction.end = qen::xtime(92400u);
    // A window of a single instant can only catch a record if both its ends are included.
    auction.m_closeAuction.begin = auction.m_closeAuction.end = qen::xtime(92500u);
    // The windows set by hand are kept by the read, and its results replace the earlier ones
    // instead of adding to them.
    ASSERT_TRUE(auction.ReadAucData(0));
    EXPECT_EQ(auction.m_openAuction.count, n - 2);
    EXPECT_EQ(auction.m_openAuction.times.front(), qen::xtime(91600u));
    ASSERT_EQ(auction.m_closeAuction.count, 1);
    EXPECT_EQ(auction.m_closeAuction.times.front(), qen::xtime(92500u));
    EXPECT_DOUBLE_EQ(auction.m_closeAuction.prices[0], field_of<float>(held, n - 1, 103));

    XAucData none;
    none.ChangeSymbol({stock, "000001"});  // nothing asked for it: no records held
    ASSERT_TRUE(none.ReadAucData(0)) << "no auction records: true, both windows empty";
    EXPECT_EQ(none.m_openAuction.count, 0);
    EXPECT_EQ(none.m_closeAuction.count, 0);
}

}  // namespace
}  // namespace data_test
