// Snapshots move the market and section clocks: forward in trading order on a day that crosses
// midnight, along with every snapshot otherwise. And the recent trade days of a symbol.
#include <gtest/gtest.h>

#include "platform/codec/dm_rec_info.h"
#include "quote_test_support.h"

namespace {

qen::rs::recordset snapshot(uint32_t time, uint32_t date)
{
    dm_rec_info info;
    info.append(std::vector<unsigned short>{101, 102});
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), 1);
    rs.set_reccount(1);
    rs.get_record(0).get_field_by_item(101).set(qen::xtime(time));
    rs.get_record(0).get_field_by_item(102).set(qen::xdate(date));
    return rs;
}

class trade_clock : public ::testing::Test {
protected:
    void SetUp() override { load_installation(module, tree, quote_fixture::three_markets()); }
    quote_tree tree;
    recording_module module;
};

TEST_F(trade_clock, night_session_clocks_move_only_forward_in_trading_order)
{
    const auto market = module.market(5);
    const auto symbol = module.symbol(5, "CU2401");
    ASSERT_EQ(market->update_market_status(5, qen::xdate(20240105), qen::xtime(210000), 1), 0);
    const struct {
        uint32_t time;
        uint32_t date;
        uint32_t market_time;
    } steps[] = {
        {210500, 20240105, 210500},
        {10000, 0, 10000},         // after midnight, the date of the market
        {230000, 20240105, 10000}, // earlier in trading order: ignored
        {20000, 20240104, 10000},  // another day: the market clock keeps its time
        {90000, 20240105, 90000},  // the day session comes after the night
    };
    for (const auto& s : steps) {
        symbol->update_trade_clock(snapshot(s.time, s.date));
        EXPECT_EQ(market->get_trade_time().get_time(), s.market_time) << s.time;
        EXPECT_EQ(market->get_trade_date().get_date(), 20240105u);
    }

    // A section with a clock of its own moves with it, never backwards.
    ASSERT_EQ(market->update_section_status(0x0501, qen::xdate(20240105), qen::xtime(210000), 1), 0);
    symbol->update_trade_clock(snapshot(213000, 0));
    EXPECT_EQ(symbol->get_trade_time().get_time(), 213000u);
    symbol->update_trade_clock(snapshot(211000, 0));
    EXPECT_EQ(symbol->get_trade_time().get_time(), 213000u);
    symbol->update_trade_clock(snapshot(3000, 20240108));
    EXPECT_EQ(symbol->get_trade_date().get_date(), 20240108u);
    EXPECT_EQ(symbol->get_trade_time().get_time(), 3000u);
}

TEST_F(trade_clock, day_session_clocks_follow_every_snapshot)
{
    const auto market = module.market(1);
    const auto symbol = module.symbol(1, "000001");
    ASSERT_EQ(market->update_market_status(1, qen::xdate(20240105), qen::xtime(93000), 1), 0);
    symbol->update_trade_clock(snapshot(100000, 20240105));
    EXPECT_EQ(market->get_trade_time().get_time(), 100000u);
    symbol->update_trade_clock(snapshot(95900, 0));
    EXPECT_EQ(market->get_trade_time().get_time(), 95900u);
    // A section without a date of its own is left to the market.
    EXPECT_TRUE(module.symbol(1, "000001")->get_trade_date().get_date() == 20240105u);

    // A record without a time moves nothing.
    dm_rec_info info;
    info.append(std::vector<unsigned short>{102});
    qen::rs::recordset no_time(info.fieldinfo_count(), info.get_fieldinfo(), 1);
    no_time.set_reccount(1);
    symbol->update_trade_clock(no_time);
    EXPECT_EQ(market->get_trade_time().get_time(), 95900u);
}

TEST_F(trade_clock, recent_trade_days_end_with_the_current_trade_date)
{
    const auto market = module.market(1);
    const auto symbol = module.symbol(1, "000001");
    std::vector<qen::xdate> listed;
    for (uint32_t d = 20240102; d <= 20240111; ++d)
        listed.push_back(qen::xdate(d));
    symbol->set_lately_days(listed);

    const struct {
        uint32_t trade_date;
        int count;
        std::vector<uint32_t> days;
    } cases[] = {
        {20240111, 5, {20240108, 20240109, 20240110, 20240111}},
        {20240112, 5, {20240108, 20240109, 20240110, 20240111, 20240112}},
        {20240112, 0, {20240112}},
        {20240112, -3, {20240112}},
        {20240112, 20, {20240102, 20240103, 20240104, 20240105, 20240106, 20240107, 20240108, 20240109, 20240110,
                        20240111, 20240112}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(market->update_market_status(1, qen::xdate(c.trade_date), qen::xtime(93000), 1), 0);
        std::vector<qen::xdate> days{qen::xdate(1)};
        symbol->get_lately_days(c.count, days);
        std::vector<uint32_t> got;
        for (const auto& d : days)
            got.push_back(d.get_date());
        EXPECT_EQ(got, c.days) << c.trade_date << " " << c.count;
    }
}

}  // namespace
