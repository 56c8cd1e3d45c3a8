// Intraday days and contexts: minute records into columns (positions past the records, the
// average price by market, units, per-minute deltas), previous closes and volume bases from day
// history, the snapshot, the index average price, and the refresh against the loopback server.
#include <gtest/gtest.h>

#include <cstring>

#include "data/xmincontext.h"
#include "data/xmindata.h"
#include "tests/data/data_world.h"

namespace data_test {
namespace {

using ketsu::fill_minutes;
using ketsu::minute_rules;

// Minute records of the items 10, 103, 211, 214, 225, 323, one row per minute.
struct minute {
    double price, volume, amount, average = 0, interest = 0;
};
// Item 10 is the row index, so the records start at position 0 without gaps. Volume and amount are
// running totals for the day in raw units; fill_minutes scales them and derives the per-minute
// deltas.
qen::rs::recordset minute_records(const std::vector<minute>& minutes)
{
    dm_rec_info fields;
    fields.append({10, 103, 211, 214, 225, 323});
    qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(minutes.size()));
    for (size_t i = 0; i < minutes.size(); ++i) {
        const int row = static_cast<int>(i);
        quote_server::put_number(rs, row, 10, static_cast<double>(i));
        quote_server::put_number(rs, row, 103, minutes[i].price);
        quote_server::put_number(rs, row, 211, minutes[i].volume);
        quote_server::put_number(rs, row, 214, minutes[i].amount);
        quote_server::put_number(rs, row, 225, minutes[i].average);
        quote_server::put_number(rs, row, 323, minutes[i].interest);
    }
    return rs;
}

// Three records against a day of five minutes: positions 0 to 2 take the records, 3 and 4 are
// cleared, and the count becomes 5, not 3. Without the clearing, old values would show inside the
// count.
TEST(MinuteColumns, RecordsFillTheirPositionsAndTheCountCoversTheMinutesOfTheDay)
{
    XMinData day(240);
    // What an earlier read left past the records must not survive.
    for (size_t i = 0; i < 5; ++i) {
        day.m_bufTime[i] = 7;
        day.m_bufPrice[i] = day.m_bufVolume[i] = day.m_bufAvgPrice[i] = 99;
    }
    const auto records = minute_records({{10, 100, 1000}, {10.5, 300, 3100}, {11, 300, 3100}});
    ASSERT_TRUE(fill_minutes(day, records, 5, minute_rules{100, true}));
    EXPECT_EQ(day.m_nCount, 5);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(day.m_bufTime[i], i);
    for (size_t i = 3; i < 5; ++i) {
        EXPECT_EQ(day.m_bufTime[i], XMinData::no_time) << i;
        EXPECT_EQ(day.m_bufPrice[i], 0) << i;
        EXPECT_EQ(day.m_bufVolume[i], 0) << i;
        EXPECT_EQ(day.m_bufAvgPrice[i], 0) << i;
    }
    EXPECT_EQ(day.m_bufTime[5], 0u) << "positions past the count are not touched";

    ASSERT_TRUE(fill_minutes(day, records, 1000, minute_rules{100, true}));
    EXPECT_EQ(day.m_nCount, 240) << "the count stops at the capacity";
}

TEST(MinuteColumns, AveragePriceUnitsAndDeltasByMarket)
{
    struct row {
        const char* name;
        // The second rule picks the source of the average. When true it is raw amount over raw
        // volume, 5000000 / 12000 = 416.67, or the price while volume is 0, which avoids a
        // division by zero; the stored 7 must not appear. When false, item 225 is taken unchanged.
        minute_rules rules;
        std::vector<minute> minutes;
        std::vector<double> volume, amount, average, volume_delta, amount_delta, interest;
    };
    // The first rule divides volume and open interest; amount is divided by 10000 in both rows.
    // Stock: 12000 / 100 = 120, 5000000 / 10000 = 500, and the third delta is 200 - 120 = 80.
    // Futures: 50 / 5 = 10, 750000 / 10000 = 75, interest 1000 / 5 = 200. The first delta counts
    // from 0.
    const row rows[] = {
        {"a stock: amount over volume, the price while nothing traded",
         {100, true},
         {{10, 0, 0, 7}, {10.5, 12000, 5000000, 7}, {10.2, 20000, 9000000, 7}},
         {0, 120, 200}, {0, 500, 900}, {10, 5000000.0 / 12000, 9000000.0 / 20000}, {0, 120, 80}, {0, 500, 400},
         {0, 0, 0}},
        {"futures: item 225 as stored, open interest in units",
         {5, false},
         {{3000, 50, 750000, 3001, 1000}, {3010, 80, 1200000, 3002, 1010}},
         {10, 16}, {75, 120}, {3001, 3002}, {10, 6}, {75, 45}, {200, 202}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        XMinData day(240);
        ASSERT_TRUE(fill_minutes(day, minute_records(r.minutes), static_cast<int>(r.minutes.size()), r.rules));
        for (size_t i = 0; i < r.minutes.size(); ++i) {
            EXPECT_DOUBLE_EQ(day.m_bufVolume[i], r.volume[i]) << i;
            EXPECT_DOUBLE_EQ(day.m_bufAmount[i], r.amount[i]) << i;
            EXPECT_NEAR(day.m_bufAvgPrice[i], r.average[i], 1e-3) << i;
            EXPECT_DOUBLE_EQ(day.m_bufVolumeDelta[i], r.volume_delta[i]) << i;
            EXPECT_DOUBLE_EQ(day.m_bufAmountDelta[i], r.amount_delta[i]) << i;
            EXPECT_DOUBLE_EQ(day.m_bufOpenInterest[i], r.interest[i]) << i;
        }
    }
}

// A failed read does not roll the columns back. The count of 0 is what keeps a reader from using
// them, so the count must be respected before any column is read.
TEST(MinuteColumns, AnUnreadableRecordEndsTheReadWithTheCountAtZero)
{
    const auto whole = minute_records({{10, 100, 1000}, {11, 200, 2100}, {12, 300, 3300}});
    // The image claims three records but holds two.
    qen::binbuffer cut(whole.get_data().size() - whole.get_recsize());
    // Cutting exactly one record's size off the end leaves the first two records whole, so only
    // the read of the third fails.
    std::memcpy(cut.data(), whole.get_data().data(), cut.size());
    const qen::rs::recordset records(cut);
    XMinData day(240);
    EXPECT_FALSE(fill_minutes(day, records, 3, minute_rules{}));
    EXPECT_EQ(day.m_nCount, 0);
    EXPECT_EQ(day.m_bufPrice[1], 11) << "the positions before the bad record stay filled";
}

// The client's quote module without a server, its live records able to carry the previous
// settlement (320) and the average-volume base (221).
class IntradayContext : public client_world {
protected:
    // The lists are extended in every market because the snapshot test puts the same items into a
    // stock and a futures record. The leading comma relies on the lists not being empty.
    quote_fixture::installation installation() const override
    {
        auto inst = client_world::installation();
        for (auto& market : inst.markets)
            for (auto& [name, items] : market.item_lists)
                if (name == "ACTIVE_MEMORY" || name == "ACTIVE_MEMORY_I")
                    items += ",320,221";
        return inst;
    }
};

// The previous close is that of the latest bar before the held day. The volume base sums up to
// five earlier volumes and divides by their number plus one. For 20240312 that is 20 + 30 + 40 +
// 50 + 60 = 200 over 6, with the close 10.5 of 20240311; the held day's own 70 is left out.
TEST_F(IntradayContext, PreviousClosesAndVolumeBasesOfPastDaysComeFromDayHistory)
{
    const symbol_info symbol{stock, "000002"};
    give_day_history(symbol, {{20240304, 10.0, 10}, {20240305, 10.1, 20}, {20240306, 10.2, 30},
                              {20240307, 10.3, 40}, {20240308, 10.4, 50}, {20240311, 10.5, 60},
                              {20240312, 10.6, 70}});
    struct row {
        std::vector<uint32_t> held;
        std::vector<double> pre_close, volume_base;
    };
    // Short history shrinks the divisor: 20240306 has two earlier bars, (10 + 20) / 3, and
    // 20240305 has one, 10 / 2. Nothing precedes 20240304, so both of its values are 0.
    const row rows[] = {
        {{20240311, 20240312}, {10.4, 10.5}, {150.0 / 6, 200.0 / 6}},
        {{20240306}, {10.1}, {30.0 / 3}},
        {{20240304, 20240305}, {0, 10.0}, {0, 10.0 / 2}},
    };
    for (const row& r : rows) {
        XMinContext context;
        context.ChangeSymbol(symbol, std::vector<qen::xdate>(r.held.begin(), r.held.end()));
        ASSERT_TRUE(context.ReadHistoryData()) << r.held.front();
        for (size_t i = 0; i < r.held.size(); ++i) {
            EXPECT_NEAR(context.m_bufPreClose[i], r.pre_close[i], 1e-4) << r.held[i];
            EXPECT_NEAR(context.m_bufAvgVolume[i], r.volume_base[i], 1e-9) << r.held[i];
        }
    }

    // The day is added by hand, so the previous close buffer must be resized with it: both are
    // indexed by the same position. The 3 matches no stored close, so it shows whether the value
    // was overwritten.
    XMinContext today_only;
    today_only.ChangeSymbol(symbol, {});
    today_only.m_vMinData.push_back(std::make_shared<XMinData>(240));
    today_only.m_vMinData.back()->m_date = today_only.m_tradeDate;
    today_only.m_bufPreClose.resize(1);
    today_only.m_bufPreClose[0] = 3;
    EXPECT_TRUE(today_only.ReadHistoryData());
    EXPECT_EQ(today_only.m_bufPreClose[0], 3) << "nothing to do for the trade date alone";
}

// Both symbols get the same record, so the market alone decides the source of the previous close:
// item 106 with 10 for the stock, item 320 with 12 for the futures contract.
TEST_F(IntradayContext, TheSnapshotTakesThePreviousSettlementOnFuturesMarkets)
{
    struct row {
        symbol_info symbol;
        float pre_close;
    };
    const row rows[] = {{{stock, "000002"}, 10}, {{futures, "CU2401"}, 12}};
    for (const row& r : rows) {
        give_live_record(r.symbol, {{101, 100000}, {102, 20240315}, {103, 11}, {104, 10.5}, {106, 10}, {320, 12},
                                    {107, 11.2}, {108, 10.1}, {211, 5000}, {214, 55000}, {221, 480}});
        XMinContext context;
        // Item 102 dates the record 20240315, which is position 1 here. Only that position takes
        // the snapshot's values.
        context.ChangeSymbol(r.symbol, {qen::xdate(20240314u), qen::xdate(20240315u)});
        ASSERT_TRUE(context.ReadMemoryData()) << r.symbol.code;
        EXPECT_EQ(context.m_fPreClose, r.pre_close) << r.symbol.code;
        EXPECT_EQ(context.m_fPrice, 11) << r.symbol.code;
        EXPECT_EQ(context.m_fHigh, 11.2f) << r.symbol.code;
        EXPECT_EQ(context.m_fAvgVolume, 480) << r.symbol.code;
        EXPECT_EQ(context.m_bufPreClose[1], r.pre_close) << "the snapshot's day takes its previous close";
        EXPECT_EQ(context.m_bufAvgVolume[1], 480);
        EXPECT_EQ(context.m_bufPreClose[0], 0) << "other days keep theirs";
    }
    XMinContext unknown;
    unknown.ChangeSymbol({stock, "999999"}, {qen::xdate(20240315u)});
    EXPECT_FALSE(unknown.ReadMemoryData());
}

// The average is the previous close times one plus item 254: 10 * (1 + 0.01) = 10.1 and 10 * (1 -
// 0.02) = 9.8. An index without a usable close or without index counts has its averages and item
// 256 zeroed.
TEST_F(IntradayContext, AnIndexAveragePriceFollowsItem254FromThePreviousClose)
{
    struct row {
        const char* name;
        symbol_info symbol;
        double pre_close;
        std::vector<double> average;
        double item256;
    };
    // The previous close is judged after rounding: 0.004 at two digits is 0.00 and counts as no
    // close. 399006 has a good close of 10 and is zeroed for want of index counts alone.
    const row rows[] = {
        {"an index with index counts", {stock, "399001"}, 10, {10.1, 9.8}, 5},
        {"a previous close of 0", {stock, "399001"}, 0, {0, 0}, 0},
        {"a previous close of 0.004 at two digits", {stock, "399001"}, 0.004, {0, 0}, 0},
        {"an index without index counts", {stock, "399006"}, 10, {0, 0}, 0},
        {"not an index: left alone", {stock, "000002"}, 10, {7, 7}, 5},
    };
    for (const row& r : rows) {
        XMinContext context;
        context.ChangeSymbol(r.symbol, {qen::xdate(20240315u)});
        std::shared_ptr<XMinData> day;
        ASSERT_TRUE(context.GetMinDataByPos(0, day));
        // No records are read here, so the count is set by hand to cover the two filled positions.
        // The 7 and 5 below are marks that tell a column left alone from a cleared one.
        day->m_nCount = 2;
        day->m_bufItem254[0] = 0.01;
        day->m_bufItem254[1] = -0.02;
        day->m_bufAvgPrice[0] = day->m_bufAvgPrice[1] = 7;
        day->m_bufItem256[0] = day->m_bufItem256[1] = 5;
        context.CalcIndexAvgPrice(r.pre_close, day);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(day->m_bufAvgPrice[i], r.average[i], 1e-9) << r.name;
            EXPECT_EQ(day->m_bufItem256[i], r.item256) << r.name;
        }
    }
}

TEST_F(IntradayContext, DaysAreFoundByPositionAndDate)
{
    XMinContext context;
    const std::vector<qen::xdate> dates{qen::xdate(20240313u), qen::xdate(20240314u), qen::xdate(20240314u)};
    context.ChangeSymbol({stock, "000002"}, dates);
    EXPECT_EQ(context.GetMinDataSize(), 3);
    EXPECT_EQ(context.m_nTotalMin, 240);
    std::shared_ptr<XMinData> day;
    for (const int pos : {-1, 3})
        EXPECT_FALSE(context.GetMinDataByPos(pos, day)) << pos;
    ASSERT_TRUE(context.GetMinDataByPos(2, day));
    EXPECT_EQ(day->m_nCapacity, 240);
    EXPECT_EQ(context.GetMinDataPosByDate(qen::xdate(20240314u)), 1) << "the first of two days of a date";
    EXPECT_EQ(context.GetMinDataPosByDate(qen::xdate(20240315u)), -1);
    // One date is already in the vector, so the expected size is 1 + 3 = 4. A caller reusing a
    // vector must clear it first.
    std::vector<qen::xdate> held{qen::xdate(1u)};
    context.GetMinDateVector(held);
    EXPECT_EQ(held.size(), 4u) << "appended";
    EXPECT_FALSE(context.GetMinDataByDate(qen::xdate(20240301u), day));

    // Changing the symbol empties the list, but shared ownership keeps this day alive for whoever
    // still holds it.
    std::shared_ptr<XMinData> kept;
    context.GetMinDataByPos(0, kept);
    context.ChangeSymbol({stock, "000001"}, {});
    EXPECT_EQ(context.GetMinDataSize(), 0);
    EXPECT_EQ(kept->m_date, qen::xdate(20240313u)) << "a day handed out outlives the context's list";
}

using IntradayFromTheServer = served_world;

// UpdateData both requests what is lacking and reads what the client already holds. Answers arrive
// later as events, so the test calls it, waits for the minutes of both days, and calls it again to
// get them into the columns.
TEST_F(IntradayFromTheServer, UpdateDataFetchesTodayAndIncompletePastDaysAndReadsThemBack)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    // The trade date comes with the market status, so this must precede ChangeSymbol; the context
    // tells today from past days by that date.
    ASSERT_NO_FATAL_FAILURE(know_market(stock));
    const symbol_info symbol{stock, "000002"};
    const qen::xdate today(20240315u), yesterday(20240314u);
    XMinContext context;
    context.ChangeSymbol(symbol, {yesterday, today});
    ASSERT_EQ(context.m_tradeDate, today);
    const int minutes_so_far = QuoApi::GetMinPosByTradeTime(symbol, qen::xtime(100000u));
    ASSERT_GT(minutes_so_far, 0);
    // The context asks for day bars from its first day on; those before it are the ones a
    // chart of the symbol already fetched.
    ASSERT_TRUE(NetApi::RequestHistory(symbol, 101, 20, true, false));
    ASSERT_TRUE(await<dm_evt_history_recovery>([&](const auto& e) { return e.symbol == symbol; }));
    // An event seen earlier would satisfy a later wait at once, so the old ones are dropped before
    // the request under test.
    forget_events();

    context.UpdateData(false);
    auto minutes_of = [&](const qen::xdate& date) {
        return await<dm_evt_min_recovery>([&](const auto& e) { return e.symbol == symbol && e.date == date; });
    };
    ASSERT_TRUE(minutes_of(today)) << "the server replays the day so far";
    ASSERT_TRUE(minutes_of(yesterday));
    context.UpdateData(false);

    std::shared_ptr<XMinData> day;
    ASSERT_TRUE(context.GetMinDataByDate(today, day));
    EXPECT_GE(day->m_nCount, minutes_so_far);
    EXPECT_LT(day->m_nCount, day->m_nCapacity);
    for (int i = 0; i < day->m_nCount; ++i) {
        const size_t at = static_cast<size_t>(i);
        EXPECT_EQ(day->m_bufTime[at], at) << i;
        EXPECT_GT(day->m_bufPrice[at], 0) << i;
        EXPECT_GT(day->m_bufAvgPrice[at], 0) << "a stock's average from amount and volume";
        EXPECT_NEAR(day->m_bufVolumeDelta[at], day->m_bufVolume[at] - (i ? day->m_bufVolume[at - 1] : 0), 1e-6);
    }
    ASSERT_TRUE(context.GetMinDataByDate(yesterday, day));
    EXPECT_EQ(day->m_nCount, day->m_nCapacity) << "yesterday is complete";
    EXPECT_GT(context.m_bufPreClose[0], 0) << "yesterday's previous close from day history";
    EXPECT_GT(context.m_bufAvgVolume[0], 0);

    // A complete past day is neither asked for nor read again without force; today is.
    day->m_bufPrice[0] = -1;
    // Both pointers share their day with the context, so -1, a price no record holds, marks the
    // context's own columns. A mark that survives an update means the day was not read again.
    std::shared_ptr<XMinData> current;
    context.GetMinDataByDate(today, current);
    current->m_bufPrice[0] = -1;
    context.UpdateData(false);
    EXPECT_EQ(day->m_bufPrice[0], -1);
    EXPECT_GT(current->m_bufPrice[0], 0);
    context.UpdateData(true);
    EXPECT_GT(day->m_bufPrice[0], 0) << "forced";
}

}  // namespace
}  // namespace data_test
