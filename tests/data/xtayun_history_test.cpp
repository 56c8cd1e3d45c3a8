// The server-computed analysis history of a symbol in the server's analysis-history list, read
// back with one time per record and today's analysis snapshot, and its item columns.
#include "data/xtayun_history.h"
#include "tests/data/kline_server_world.h"

namespace kline_test {
namespace {

using AnalysisHistory = kline_server_world;

uint16_t item_of(const qen::rs::recordset& rs, int row, uint16_t item)
{
    unsigned short v = 0;
    rs.get_field(row, rs.get_fieldinfo_pos(item)).get(v);
    return v;
}

TEST_F(AnalysisHistory, ReadBackWithTimesAndTodaysSnapshot)
{
    log_in();
    const symbol_info symbol{stock, "000001"};
    ASSERT_NO_FATAL_FAILURE(trading_with_snapshot(symbol));  // the push gives the server its analysis snapshot

    XTAYunHistory history;
    history.m_symbol = symbol;
    history.m_nType = 101;
    forget_events();
    history.ReadTAHistoryData(40, 1);
    ASSERT_TRUE(wait_for<dm_evt_ta_history_recovery>([&](const auto& e) { return e.symbol == symbol && e.type == 101; }))
        << "the read asked the server";
    ASSERT_TRUE(wait_for<dm_evt_ta_memory_recovery>([&](const auto& e) { return e.symbol == symbol; }));

    ASSERT_TRUE(history.ReadTAHistoryData(40, 0));
    const int days = dmc_test::small_data().day_history_days;
    const auto dates = quote_server::trading_days_before(qen::xdate(20240315u), days);
    ASSERT_EQ(history.GetSize(), days + 1) << "the stored days end the day before: today's snapshot joins them";
    ASSERT_EQ(static_cast<int>(history.m_vDatetime.size()), history.GetSize()) << "one time per record";
    for (int i = 0; i < days; ++i)
        EXPECT_EQ(history.m_vDatetime[i], qen::xdatetime(dates[i], qen::xtime(150000u))) << i;
    EXPECT_EQ(history.m_vDatetime[days].get_date(), qen::xdate(20240315u));
    EXPECT_EQ(history.FindPosByDate(dates[10]), 10);
    EXPECT_EQ(history.FindPosByDatetime(qen::xdatetime(dates[10], qen::xtime(160000u))), 11);

    qen::block<double> values;
    ASSERT_TRUE(history.GetItemDataBuffer(values, 7000, 10, 5));
    ASSERT_EQ(values.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(values[i], item_of(history.m_rsHistory, 10 + i, 7000)) << i;
    ASSERT_TRUE(history.GetItemDataBuffer(values, 7001, days - 2, 5));
    EXPECT_EQ(values.size(), 3u) << "cut at the last record";
    EXPECT_EQ(values[0], item_of(history.m_rsHistory, days - 2, 7001));
    ASSERT_TRUE(history.GetItemDataBuffer(values, 7000, -4, 2));
    EXPECT_EQ(values[0], item_of(history.m_rsHistory, 0, 7000)) << "from the first record";
    EXPECT_FALSE(history.GetItemDataBuffer(values, 7003, 0, 5)) << "an item the records lack";
    EXPECT_FALSE(history.GetItemDataBuffer(values, 7000, days + 1, 5)) << "nothing after the last record";

    // When the stored days reach the trade date, nothing is added: the market's status moves the
    // client's trade date back to the history's last day.
    // The server pushes the market status every tenth round.
    clock.set_local(2024, 3, 14, 10, 0, 0);
    forget_events();
    for (int round = 0; round < 10; ++round)
        server->push_now();
    ASSERT_TRUE(wait_for<dm_evt_market_status>(
        [](const auto& e) { return e.market == stock && e.trade_date == qen::xdate(20240314u); }));
    ASSERT_TRUE(history.ReadTAHistoryData(40, 0));
    ASSERT_EQ(history.GetSize(), days);
    EXPECT_EQ(history.m_vDatetime.back().get_date(), qen::xdate(20240314u));
}

}  // namespace
}  // namespace kline_test
