// A scripted trading morning pushed through the module: the snapshots flow into the ticks,
// the one-minute line with its fillers, the minute and 5-second bars and the auction line,
// raise their events, and the day files read back as the stores hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/codec/pkt/packets.h"
#include "quote/series/q_day_file.h"
#include "realtime_support.h"

namespace {

using realtime::values_t;

class trading_morning : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.set_local(2024, 3, 15, 9, 20, 0);
        load_installation(module, tree, realtime::installation());
        realtime::set_market(module, 1, 20240315, 92000, 2);
        realtime::set_market(module, 5, 20240315, 235800, 2);
        module.take_events();
    }
    // The snapshot as the server first answers it, so that pushes are merged.
    void receive_snapshot(uint8_t market, const std::string& code, const values_t& values)
    {
        module.set_memory_state(symbol_info{market, code}, DM_STATE_REQUESTED);
        act_memory_response_pkt2 resp;
        resp.sym = {market, code};
        resp.rs = realtime::snapshot(values);
        ASSERT_EQ(module.recv_active_memory_recovery(resp), 0);
        module.take_events();
    }
    std::vector<uint32_t> push(uint8_t market, const std::string& code, uint32_t time, values_t values)
    {
        values.insert(values.begin(), {101, time});
        memory_broadcast_pkt2 pkt;
        pkt.sym = {market, code};
        pkt.rs = realtime::snapshot(values);
        EXPECT_EQ(module.recv_new_active_memory(pkt), 0);
        return module.take_kinds();
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    quote_tree tree;
    recording_module module;
};

TEST_F(trading_morning, snapshots_build_every_real_time_series_and_their_day_files)
{
    const symbol_info sym{1, "000001"};
    receive_snapshot(1, "000001", {{101, 91500}, {106, 10.0}});

    // Inside the pre-open auction window: an auction record, no trade yet.
    auto kinds = push(1, "000001", 92000, {{111, 10.52}, {131, 2000}, {133, 3000}});
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), q_event_kind::new_auc), kinds.end());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), q_event_kind::new_tick), 0);

    kinds = push(1, "000001", 93005, {{103, 10.50}, {104, 10.50}, {211, 1000}, {214, 10500}});
    for (uint32_t kind : {q_event_kind::new_memory, q_event_kind::new_tick, q_event_kind::new_min, q_event_kind::new_tmk})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    push(1, "000001", 93040, {{103, 10.60}, {211, 1500}, {214, 15800}});
    push(1, "000001", 93310, {{103, 10.40}, {211, 2500}, {214, 26200}});
    // A quiet snapshot: neither price nor volume moved, no tick.
    kinds = push(1, "000001", 93320, {{131, 2100}});
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), q_event_kind::new_tick), 0);

    // One-minute line: minutes 1 and 2 carry minute 0 forward.
    qen::rs::recordset minutes;
    ASSERT_EQ(module.get_min_by_pos(sym, minutes, qen::xdate(20240315), 0, 10, false), 0);
    ASSERT_EQ(minutes.get_reccount(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(realtime::number(minutes, i, 10), i);
    EXPECT_FLOAT_EQ(realtime::number(minutes, 0, 103), 10.60f);
    EXPECT_FLOAT_EQ(realtime::number(minutes, 2, 103), 10.60f);
    EXPECT_FLOAT_EQ(realtime::number(minutes, 2, 211), 1500);
    EXPECT_FLOAT_EQ(realtime::number(minutes, 3, 103), 10.40f);
    EXPECT_FLOAT_EQ(realtime::number(minutes, 3, 211), 2500);
    qen::rs::recordset per_minute;
    ASSERT_EQ(module.get_min_by_pos(sym, per_minute, qen::xdate(20240315), 1, 3, true), 0);
    EXPECT_FLOAT_EQ(realtime::number(per_minute, 0, 211), 0);
    EXPECT_FLOAT_EQ(realtime::number(per_minute, 2, 211), 1000);

    // Ticks: one per trade, in trade order.
    qen::rs::recordset ticks;
    ASSERT_EQ(module.get_tick_by_pos(sym, ticks, 0, 10, false), 0);
    ASSERT_EQ(ticks.get_reccount(), 3u);
    EXPECT_EQ(realtime::packed_time(ticks, 0), 93005u);
    EXPECT_EQ(realtime::packed_time(ticks, 2), 93310u);
    EXPECT_FLOAT_EQ(realtime::number(ticks, 1, 213), 500);

    // Minute bars: bar 0 opens at the day open, fillers flat at its close, stamps at minute ends.
    qen::rs::recordset bars;
    ASSERT_EQ(module.get_tmk_by_pos(sym, bars, 1, 0, 10), 0);
    ASSERT_EQ(bars.get_reccount(), 4u);
    EXPECT_EQ(realtime::packed_time(bars, 0), 93100u);
    EXPECT_FLOAT_EQ(realtime::number(bars, 0, 104), 10.50f);
    EXPECT_FLOAT_EQ(realtime::number(bars, 0, 107), 10.60f);
    EXPECT_FLOAT_EQ(realtime::number(bars, 0, 105), 10.60f);
    EXPECT_FLOAT_EQ(realtime::number(bars, 1, 108), 10.60f);
    EXPECT_FLOAT_EQ(realtime::number(bars, 3, 105), 10.40f);
    EXPECT_FLOAT_EQ(realtime::number(bars, 3, 211), 1000);  // per bar in a read
    int count = 0;
    ASSERT_EQ(module.get_tmk_count(sym, count, 2), 0);
    EXPECT_EQ(count, 1);

    // Auction line: the one snapshot inside the window.
    qen::rs::recordset auction;
    ASSERT_EQ(module.get_auc(sym, auction, qen::xdate(20240315)), 0);
    ASSERT_EQ(auction.get_reccount(), 1u);
    EXPECT_FLOAT_EQ(realtime::number(auction, 0, 103), 10.52f);
    EXPECT_FLOAT_EQ(realtime::number(auction, 0, 211), 2000);
    EXPECT_FLOAT_EQ(realtime::number(auction, 0, 289), 3000);
    EXPECT_EQ(realtime::number(auction, 0, 198), 2);

    // A new trading day saves the day files; they read back as the stores held them.
    realtime::set_market(module, 1, 20240318, 91500, 1);
    module.symbol(1, "000001")->clear();
    const std::string day = "/20240315/000001.";
    for (const auto& [folder, ext, records] :
         {std::tuple{module.market(1)->get_min_path(), "min", &minutes}, std::tuple{module.market(1)->get_tmk_path(), "tmk", &bars}}) {
        qen::rs::recordset file;
        ASSERT_EQ(q_read_day_file(folder + day + ext, file), q_day_file_state::ok) << ext;
        ASSERT_EQ(file.get_reccount(), records->get_reccount()) << ext;
        EXPECT_FLOAT_EQ(realtime::number(file, 3, std::string(ext) == "min" ? 103 : 105), 10.40f);
    }
    ASSERT_EQ(module.get_min_by_pos(sym, minutes, qen::xdate(20240315), 0, 10, false), 0);
    EXPECT_EQ(minutes.get_reccount(), 4u);  // the earlier day is read from its file
    EXPECT_FLOAT_EQ(realtime::number(minutes, 3, 211), 2500);
}

TEST_F(trading_morning, a_night_session_orders_ticks_after_midnight_after_the_evening)
{
    receive_snapshot(5, "CU2401", {{101, 210000}, {106, 70000}, {320, 70000}, {104, 70100}});
    push(5, "CU2401", 235900, {{103, 70100}, {211, 10}});
    push(5, "CU2401", 3000, {{103, 70200}, {211, 20}});
    push(5, "CU2401", 235800, {{103, 70300}, {211, 30}});  // late: dropped
    qen::rs::recordset ticks;
    ASSERT_EQ(module.get_tick_by_pos(symbol_info{5, "CU2401"}, ticks, 0, 10, false), 0);
    ASSERT_EQ(ticks.get_reccount(), 2u);
    EXPECT_EQ(realtime::packed_time(ticks, 0), 235900u);
    EXPECT_EQ(realtime::packed_time(ticks, 1), 3000u);
    qen::rs::recordset window;
    module.get_tick_by_time(symbol_info{5, "CU2401"}, window, qen::xtime(3000), qen::xtime(3000));
    EXPECT_EQ(window.get_reccount(), 1u);
}

TEST_F(trading_morning, five_second_bars_follow_the_snapshot_where_the_market_has_them)
{
    receive_snapshot(5, "CU2401", {{101, 210000}, {106, 70000}, {320, 70000}, {104, 70100}});
    realtime::set_market(module, 5, 20240315, 210010, 2);
    push(5, "CU2401", 210003, {{103, 70100}, {211, 10}});
    push(5, "CU2401", 210012, {{103, 70150}, {211, 12}});
    qen::rs::recordset bars;
    ASSERT_EQ(module.get_tmk5s_by_pos(symbol_info{5, "CU2401"}, bars, 201, 0, 10), 0);
    ASSERT_EQ(bars.get_reccount(), 3u);
    EXPECT_EQ(realtime::packed_time(bars, 0), 210005u);
    EXPECT_FLOAT_EQ(realtime::number(bars, 1, 105), 70100);  // filler
    EXPECT_FLOAT_EQ(realtime::number(bars, 2, 105), 70150);
    int count = -1;
    EXPECT_EQ(module.get_tmk5s_count(symbol_info{1, "000001"}, count, 201), 104);
    EXPECT_EQ(count, -1);
}

}  // namespace
