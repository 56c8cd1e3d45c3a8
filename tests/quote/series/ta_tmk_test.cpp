// Analysis bars: pushed snapshots written into the current bar with gaps filled, answers
// merged by position, the request cycle, reads with dates, and the server's day file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "base/clock.h"
#include "quote/module/q_events.h"
#include "quote/series/q_tatmkfile.h"
#include "tests/quote/series/analysis_world.h"

namespace {

using namespace std::chrono_literals;

// Market 1, code 000001 is what the world's helpers act on when a test names no symbol, so pushes
// made without one are read back through this constant.
const symbol_info sym{1, "000001"};

// Item 101 holds a bar's end time and item 102, read by date_of, its date; neither is the time of
// the push that filled the bar.
qen::xtime time_of(const qen::rs::recordset& rs, int row)
{
    qen::xtime t;
    rs.get_field(row, rs.get_fieldinfo_pos(101)).get(t);
    return t;
}

uint32_t date_of(const qen::rs::recordset& rs, int row)
{
    qen::xdate d;
    rs.get_field(row, rs.get_fieldinfo_pos(102)).get(d);
    return d.get_date();
}

// Starts from -1, a value none of these tests pushes, so it cannot be confused with the 0 of a gap
// bar.
int value_of(const qen::rs::recordset& rs, int row, uint16_t item)
{
    int v = -1;
    rs.get_field(row, rs.get_fieldinfo_pos(item)).get(v);
    return v;
}

// Asks for the count first and then reads that many bars from position 0. Both result codes are
// dropped, so callers check the record count before they look at rows.
qen::rs::recordset bars_of(recording_module& module, uint16_t type, const symbol_info& s = sym)
{
    int32_t count = 0;
    module.get_ta_tmk_data_count(s, type, count);
    qen::rs::recordset out;
    module.get_ta_tmk_data_by_pos(s, type, out, 0, count);
    return out;
}

TEST(ta_bars, a_push_fills_the_gaps_before_its_bar)
{
    analysis_world world;
    world.set_clock(100200);
    world.set_price(10.5f);
    // Bars of type 2 last five minutes. 10:02 is 32 minutes after the 9:30 open, and 32 / 5 gives
    // position 6, the bar that ends at 10:05. Positions 0 to 5 have to exist before it, hence
    // seven records below.
    ASSERT_EQ(world.module.recv_new_ta_memory(world.ta_push(2, 100200, {{7000, 9}})), 0);
    const auto kinds = world.module.take_kinds();
    // The snapshot event comes first and the bar event second, because the bar is written from the
    // stored snapshot.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{1126, 1128}));
    qen::rs::recordset bars = bars_of(world.module, 2);
    ASSERT_EQ(bars.get_reccount(), 7u);
    // Bars without a push of their own: zero values, each with its end time.
    const uint32_t gap_times[] = {93500, 94000, 94500, 95000, 95500, 100000};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(time_of(bars, i).get_time(), gap_times[i]) << i;
        EXPECT_EQ(value_of(bars, i, 7000), 0);
    }
    EXPECT_EQ(time_of(bars, 6).get_time(), 100500u);
    EXPECT_EQ(value_of(bars, 6, 7000), 9);
    EXPECT_EQ(date_of(bars, 6), 20240105);

    // A second push in the same bar overwrites it; one in the next bar copies nothing back.
    world.module.recv_new_ta_memory(world.ta_push(2, 100400, {{7000, 11}}));
    bars = bars_of(world.module, 2);
    ASSERT_EQ(bars.get_reccount(), 7u);
    EXPECT_EQ(value_of(bars, 6, 7000), 11);
    // 10:17 is 47 minutes into the session, so position 9, ending at 10:20. Positions 7 and 8 are
    // the gap and take the 11 of bar 6, whereas the gap at the start of the day had no earlier bar
    // to repeat and got zeros.
    world.module.recv_new_ta_memory(world.ta_push(2, 101700, {{7000, 12}}));
    bars = bars_of(world.module, 2);
    ASSERT_EQ(bars.get_reccount(), 10u);
    EXPECT_EQ(value_of(bars, 8, 7000), 11);  // the gap repeats the bar before it
    EXPECT_EQ(time_of(bars, 8).get_time(), 101500u);
    EXPECT_EQ(value_of(bars, 9, 7000), 12);
}

TEST(ta_bars, nothing_is_written_without_a_price_or_outside_trading)
{
    analysis_world world;
    world.set_price(0.0f);
    // The store is fetched before any push so that write_ta_memory can be called directly and its
    // result code seen; the pushes alone would only show that the store stays empty.
    auto bars = world.symbol()->get_tatmkfile(true, 2);
    ASSERT_TRUE(bars);
    world.module.recv_new_ta_memory(world.ta_push(2, 100200, {{7000, 9}}));
    EXPECT_EQ(bars->write_ta_memory(), 100);
    EXPECT_EQ(bars->get_count(), 0);

    world.set_price(10.0f);
    world.module.recv_new_ta_memory(world.ta_push(2, 80000, {{7000, 9}}));  // before the pre-open
    EXPECT_EQ(bars->write_ta_memory(), 100);
    // The last argument is the market status: 2 is trading, 1 is not. With status 1 the result is
    // 111 instead of 100, although 10:02 lies inside the session.
    world.set_clock(100200, 20240105, 1);
    EXPECT_EQ(bars->write_ta_memory(), 111);
    EXPECT_EQ(bars->get_count(), 0);
    // Types without bars have no store.
    EXPECT_FALSE(world.symbol()->get_tatmkfile(true, 101));
    EXPECT_FALSE(world.symbol("000002")->get_tatmkfile(true, 2));
    int32_t count = 0;
    // A known symbol that has no bar store and a symbol that does not exist both answer 104.
    EXPECT_EQ(world.module.get_ta_tmk_data_count({1, "000002"}, 2, count), 104);
    EXPECT_EQ(world.module.get_ta_tmk_data_count({1, "777777"}, 2, count), 104);
}

TEST(ta_bars, answers_merge_by_position_and_move_the_next_request)
{
    // The manual clock is installed before the world is built and outlives it, so the wait between
    // requests is driven by advance() and not by real time.
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    analysis_world world;
    ta_tmk_request_pkt2 req;
    req.sym = sym;
    req.type = 3;
    req.date = qen::xdate(20240105);
    ASSERT_EQ(world.module.request_ta_tmk(req, false), 0);
    EXPECT_EQ(req.pos, 0u);
    EXPECT_EQ(world.module.request_ta_tmk(req, false), 2);  // under way
    clock.advance(2100ms);

    ta_tmk_response_pkt2 resp;
    resp.sym = sym;
    resp.type = 3;
    resp.date = req.date;
    // The answer carries three bars, yet the next request starts at 2: the position comes from
    // next_pos, not from the number of bars held, so the last bar is fetched again.
    resp.next_pos = 2;
    resp.rs = analysis_world::ta_record(94500, {{7000, 1}});
    resp.rs.set_reccount(3);
    const uint32_t bar_ends[] = {94500, 100000, 101500};
    for (int i = 0; i < 3; ++i)
        resp.rs.get_field(i, resp.rs.get_fieldinfo_pos(101)).set(qen::xtime(bar_ends[i]));
    ASSERT_EQ(world.module.recv_ta_tmk_recovery(resp), 0);
    EXPECT_EQ(world.module.take_kinds(), std::vector<uint32_t>{1129});
    EXPECT_EQ(bars_of(world.module, 3).get_reccount(), 3u);
    ASSERT_EQ(world.module.request_ta_tmk(req, false), 0);
    EXPECT_EQ(req.pos, 2u);

    // A first bar past the held ones is a gap; a wrong date, or a first bar off the sessions.
    resp.rs.get_field(0, resp.rs.get_fieldinfo_pos(101)).set(qen::xtime(110000));
    // With 15-minute bars 11:00 is position 5 (9:45 is 0), while only positions 0 to 2 are held.
    // Merging it would leave 3 and 4 undefined, so the answer is refused.
    EXPECT_EQ(world.module.recv_ta_tmk_recovery(resp), 100);
    resp.rs.get_field(0, resp.rs.get_fieldinfo_pos(101)).set(qen::xtime(80000));
    EXPECT_EQ(world.module.recv_ta_tmk_recovery(resp), 100);
    resp.date = qen::xdate(20240104);
    EXPECT_EQ(world.module.recv_ta_tmk_recovery(resp), 100);
    // Refused answers raise no event; the earlier 1129 was already taken from the queue.
    EXPECT_TRUE(world.module.take_events().empty());

    // No records: the event still comes and the next request moves.
    resp.date = req.date;
    resp.rs = qen::rs::recordset();
    resp.next_pos = 16;
    ASSERT_EQ(world.module.recv_ta_tmk_recovery(resp), 0);
    EXPECT_EQ(world.module.take_kinds(), std::vector<uint32_t>{1129});
    // The wait has passed, so the 2 that follows comes from the complete day and not from a
    // request still under way. Passing true overrides this and starts again from position 0.
    clock.advance(2100ms);
    ASSERT_EQ(world.module.request_ta_tmk(req, false), 2);  // 16 bars make the day of 15 minutes
    ASSERT_EQ(world.module.request_ta_tmk(req, true), 0);
    EXPECT_EQ(req.pos, 0u);

    // Three bars are held, so position 3 is the first one past the end. The single record put in
    // here must survive the call, which still returns 0.
    qen::rs::recordset out = analysis_world::ta_record(1, {});
    EXPECT_EQ(world.module.get_ta_tmk_data_by_pos(sym, 3, out, 3, 5), 0);
    EXPECT_EQ(out.get_reccount(), 1u);  // a first position past the end leaves it untouched
}

TEST(ta_bars, evening_bars_are_dated_the_trading_day_before)
{
    analysis_world world;
    const symbol_info cu{5, "CU2401"};
    // Monday; the Friday before is a trading day.
    world.module.market(5)->update_market_status(5, qen::xdate(20240108), qen::xtime(210200), 2);
    // A price is needed here too, since without one no bar is written.
    world.set_price(60000.0f, "CU2401", 5);
    world.module.recv_new_ta_memory(world.ta_push(2, 210200, {{7000, 1}}, "CU2401", 5));
    world.module.market(5)->update_market_status(5, qen::xdate(20240108), qen::xtime(95700), 2);
    world.module.recv_new_ta_memory(world.ta_push(2, 95700, {{7000, 2}}, "CU2401", 5));
    const qen::rs::recordset bars = bars_of(world.module, 2, cu);
    // Position 77 ends at 10:00, the twelfth bar after a 9:00 open, which leaves 66 bars for the
    // night, 21:00 to 02:30.
    ASSERT_EQ(bars.get_reccount(), 78u);
    EXPECT_EQ(time_of(bars, 0).get_time(), 210500u);
    EXPECT_EQ(date_of(bars, 0), 20240105);
    EXPECT_EQ(time_of(bars, 77).get_time(), 100000u);
    EXPECT_EQ(date_of(bars, 77), 20240108);
    // Position 36 ends 37 x 5 = 185 minutes after 21:00. From midnight on, bars carry Monday's
    // trading date, not the calendar date of the Saturday.
    EXPECT_EQ(date_of(bars, 36), 20240108);  // 00:05, after midnight
}

TEST(ta_bars, the_server_keeps_the_day_in_a_file_and_answers_from_it)
{
    std::string path;
    {
        analysis_world server(true);
        server.set_price(10.5f);
        server.module.recv_new_ta_memory(server.ta_push(2, 100200, {{7000, 9}}));
        auto bars = server.symbol()->get_tatmkfile(false, 2);
        ASSERT_TRUE(bars->save());
        path = bars->file_path();
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_NE(path.find("/Dat/Ta/Tmk/01/20240105/000001.tmk5"), std::string::npos);

        // A client asks from position 0 and gets the day; the bar in the making is asked again.
        analysis_world client;
        ta_tmk_request_pkt2 req;
        req.sym = sym;
        req.type = 2;
        req.date = qen::xdate(20240105);
        // The request fills in req.pos; the packets are then handed between the two modules
        // directly.
        ASSERT_EQ(client.module.request_ta_tmk(req, false), 0);
        ta_tmk_response_pkt2 resp;
        ASSERT_EQ(server.module.recv_ta_tmk_request(req, resp), 0);
        EXPECT_EQ(resp.rs.get_reccount(), 7u);
        // Seven bars are sent but next_pos is 6, so the unfinished 10:05 bar is replaced by the
        // next answer.
        EXPECT_EQ(resp.next_pos, 6);
        ASSERT_EQ(client.module.recv_ta_tmk_recovery(resp), 0);
        EXPECT_EQ(bars_of(client.module, 2).get_reccount(), 7u);
        // Only the server side writes day files; merging an answer leaves nothing on the client's
        // disk.
        EXPECT_FALSE(std::filesystem::exists(client.tree.root() + "/Dat/Ta/Tmk/01/20240105/000001.tmk5"));
    }
}

}  // namespace

namespace {

TEST(ta_bars, a_server_store_starts_from_the_day_file_it_can_use)
{
    analysis_world server(true);
    const auto symbol = server.symbol();
    const std::string day = server.tree.root() + "/Dat/Ta/Tmk/01/20240105/";
    std::filesystem::create_directories(day);
    // The files must be in place before the first get_tatmkfile, which loads them. An ASSERT
    // inside the lambda leaves only the lambda, not the test.
    auto bars_file = [&](const std::string& name, uint32_t count) {
        qen::rs::recordset rs = q_new_recordset(*symbol->get_ta_tmk_rec_info(), count);
        rs.set_reccount(count);
        for (uint32_t i = 0; i < count; ++i)
            rs.set_record_blank(static_cast<int>(i));
        ASSERT_TRUE(rs.save((day + name).c_str()));
    };
    bars_file("000001.tmk5", 3);    // the day so far
    bars_file("000001.tmk15", 17);  // more bars than a day of 16
    std::filesystem::create_directories(day + "000001.tmk30");  // cannot be read as a file
    quote_fixture::write_text(day + "000001.tmk60", "not a record set, but long enough to be read");
    // Contents that were read but cannot be used are deleted (17 bars, plain text), while a path
    // that cannot be read is left alone. No push is made, so each count comes from the file.
    struct {
        uint16_t type;
        int32_t count;
        bool kept;
    } cases[] = {{2, 3, true}, {3, 0, false}, {4, 0, true}, {5, 0, false}};
    for (const auto& c : cases) {
        const auto bars = symbol->get_tatmkfile(true, c.type);
        ASSERT_TRUE(bars) << c.type;
        EXPECT_EQ(bars->get_count(), c.count) << c.type;
        EXPECT_EQ(std::filesystem::exists(bars->file_path()), c.kept) << c.type;
    }
}

TEST(ta_bars, the_periodic_check_writes_the_current_bar_once)
{
    analysis_world world;
    world.set_price(10.5f);
    world.module.recv_new_ta_memory(world.ta_push(2, 100200, {{7000, 9}}));
    auto bars = world.symbol()->get_tatmkfile(false, 2);
    ASSERT_TRUE(bars);
    // Drops the events of the push, so that the loop at the end sees only what the checks raised.
    world.module.take_events();
    // The rows run in order on one store: the second finds the bar the first wrote. In the third
    // that bar still exists, yet 111 is returned, so the trading status is tested before the
    // existing bar.
    struct { uint8_t status; dmresult_t expected; int32_t count; } cases[] = {
        {2, 0, 9},    // bar 8 (10:10-10:15) from the snapshot, bar 7 repeats bar 6
        {2, 112, 9},  // the current bar exists
        {1, 111, 9},  // not trading
    };
    for (const auto& c : cases) {
        // The snapshot is still the one from 10:02; here the market clock picks the bar: 42 / 5
        // gives position 8.
        world.set_clock(101200, 20240105, c.status);
        EXPECT_EQ(bars->check_rt_data(), c.expected) << int(c.status);
        EXPECT_EQ(bars->get_count(), c.count);
    }
    const qen::rs::recordset out = bars_of(world.module, 2);
    EXPECT_EQ(time_of(out, 8).get_time(), 101500u);
    EXPECT_EQ(value_of(out, 7, 7000), 9);
    for (uint32_t kind : world.module.take_kinds())
        EXPECT_NE(kind, 1128u);  // the check raises no bar event
}

}  // namespace
