// The requests of the real-time stores between a client module and a server-mode module:
// requests filled from what the client holds, answered from the server's stores, applied on
// the client with their events; incremental and full tick answers; refused gaps and days.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <tuple>

#include "platform/codec/pkt/packets.h"
#include "quote/series/q_day_file.h"
#include "realtime_support.h"

namespace {

using realtime::values_t;

const symbol_info stock{1, "000001"};
const qen::xdate today(20240315);

// A client module and a server-mode module share one manual clock and the same installation. The
// tests carry requests and responses between them by hand, so each packet can be checked or
// altered on its way.
class exchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The local time agrees with the market time of 93400 set below for both modules.
        clock.set_local(2024, 3, 15, 9, 34, 0);
        for (auto* m : {&client, &server}) {
            load_installation(*m, m == &client ? client_tree : server_tree, realtime::installation());
            realtime::set_market(*m, 1, 20240315, 93400, 2);
        }
        client.set_memory_state(stock, DM_STATE_REQUESTED);
        act_memory_response_pkt2 resp;
        resp.sym = stock;
        resp.rs = realtime::snapshot({{101, 91500}, {106, 10.0}});
        client.recv_active_memory_recovery(resp);
        // The server's snapshot also carries item 104, which the client's does not. From here on
        // the two modules are fed separately, and only the server gets the pushes.
        resp.rs = realtime::snapshot({{101, 91500}, {106, 10.0}, {104, 10.5}});
        server.recv_active_memory_recovery(resp);
        // The server's morning: an auction record and four trades.
        push_server(92000, {{111, 10.52}, {131, 2000}, {133, 3000}});
        // Items 211 and 214 are running totals, so they rise from push to push: 1000, 1500, 2500.
        // These three pushes become the three ticks the tests expect; the push before them carries
        // no item 103 and becomes the auction record.
        push_server(93005, {{103, 10.50}, {211, 1000}, {214, 10500}});
        push_server(93040, {{103, 10.60}, {211, 1500}, {214, 15800}});
        push_server(93310, {{103, 10.40}, {211, 2500}, {214, 26200}});
        // Both queues are emptied, so the events checked in a test come from its own calls.
        client.take_events();
        server.take_events();
    }
    void push_server(uint32_t time, values_t values)
    {
        // The list is taken by value, so adding the time in front leaves the caller's list as it
        // was.
        values.insert(values.begin(), {101, time});
        memory_broadcast_pkt2 pkt;
        pkt.sym = stock;
        pkt.rs = realtime::snapshot(values);
        // A failed ASSERT leaves only this helper. The test that called it runs on, with the
        // failure recorded.
        ASSERT_EQ(server.recv_new_active_memory(pkt), 0);
    }
    int client_ticks()
    {
        // Starts at 0, so a call that writes no count reads as no ticks.
        int count = 0;
        client.get_tick_count(stock, count);
        return count;
    }

    // Members are destroyed in reverse order: the modules go before the trees, and the installed
    // clock goes before the clock it refers to. Keep this order when adding members.
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    quote_tree client_tree, server_tree;
    // The flag sets the mode: false for the client and true for the server.
    recording_module client{false};
    recording_module server{true};
};

TEST_F(exchange, ticks_come_whole_first_then_as_the_missing_tail)
{
    tick_request_pkt2 req;
    req.sym = stock;
    req.count = 5;
    ASSERT_EQ(client.request_tick(req, false), 0);
    // The count is raised before it is sent: 5 becomes 40 here and 100 becomes 120 further down,
    // which fits rounding up to a multiple of 40.
    EXPECT_EQ(req.count, 40);
    EXPECT_EQ(req.held_count, 0u);
    tick_response_pkt2 resp;
    ASSERT_EQ(server.recv_tick_request(req, resp), 0);
    // The client reported no ticks held, so the server sends its whole selection. It uses mode 2
    // and puts the records in the head.
    EXPECT_EQ(resp.mode, 2);
    EXPECT_EQ(resp.head.get_reccount(), 3u);
    ASSERT_EQ(client.recv_tick_recovery(resp), 0);
    EXPECT_EQ(client_ticks(), 3);
    EXPECT_EQ(client.take_kinds(), std::vector<uint32_t>{q_event_kind::tick_recovery});

    // Only the server sees these two ticks. It now has five while the client still has three.
    push_server(93320, {{103, 10.45}, {211, 2600}});
    push_server(93330, {{103, 10.47}, {211, 2700}});
    tick_request_pkt2 again;
    again.sym = stock;
    again.count = 100;
    ASSERT_EQ(client.request_tick(again, false), 0);
    EXPECT_EQ(again.count, 120);
    // The request describes what the client holds by a count and the first time. The server
    // compares this with its own ticks before it sends less than the whole.
    EXPECT_EQ(again.held_count, 3u);
    EXPECT_EQ(again.first_time, qen::xtime(93005));
    tick_response_pkt2 tail;
    ASSERT_EQ(server.recv_tick_request(again, tail), 0);
    EXPECT_NE(tail.mode, 2);
    // The three held ticks are confirmed, so the head is empty and the tail brings 5 - 3 = 2
    // records. The count of 5 is the total after joining and not the number sent.
    EXPECT_EQ(tail.head.get_reccount(), 0u);
    EXPECT_EQ(tail.tail.get_reccount(), 2u);
    EXPECT_EQ(tail.count, 5u);
    ASSERT_EQ(client.recv_tick_recovery(tail), 0);
    EXPECT_EQ(client_ticks(), 5);

    // A known range the server cannot confirm brings the whole selection back.
    again.held_count = 2;
    // Only the count was changed, to 2. It no longer fits the rest of the range described in the
    // request, so the server falls back to mode 2 with all five ticks.
    tick_response_pkt2 whole;
    ASSERT_EQ(server.recv_tick_request(again, whole), 0);
    EXPECT_EQ(whole.mode, 2);
    EXPECT_EQ(whole.head.get_reccount(), 5u);

    // Each refusal starts from the answer that was accepted, with a single field altered, so the
    // result belongs to that field: 107 for another date, 100 for the mode.
    tick_response_pkt2 refused = tail;
    refused.date = qen::xdate(20240314);
    EXPECT_EQ(client.recv_tick_recovery(refused), 107);
    refused = tail;
    refused.mode = 128;
    EXPECT_EQ(client.recv_tick_recovery(refused), 100);
    // Neither refused answer added to or removed from the ticks held.
    EXPECT_EQ(client_ticks(), 5);
}

TEST_F(exchange, minutes_are_asked_from_the_last_one_held_and_gaps_are_refused)
{
    min_request_pkt2 req;
    req.sym = stock;
    req.date = today;
    ASSERT_EQ(client.request_min(req, false), 0);
    // Nothing is held yet, so the minutes are asked from number 0.
    EXPECT_EQ(req.from, 0);
    min_response_pkt2 resp;
    ASSERT_EQ(server.recv_min_request(req, resp), 0);
    // The trades at 93005 and 93040 both fall in minute 0 and the one at 93310 in minute 3.
    // Minutes 1 and 2 had no trade but are sent too, which makes four records without a hole.
    ASSERT_EQ(resp.rs.get_reccount(), 4u);

    min_response_pkt2 gap = resp;
    // The records are copied before the edit, since resp must stay intact for the accepted answer
    // below.
    gap.rs = realtime::copy_of(resp.rs);
    // Item 10 is the minute number. Starting at 10 while the client holds nothing would leave
    // minutes 0 to 9 open.
    gap.rs.get_field(0, gap.rs.get_fieldinfo_pos(10)).set(10u);
    EXPECT_EQ(client.recv_min_recovery(gap), 100);
    // Starts at -1, so the 0 checked below must have been written by the call.
    int count = -1;
    client.get_min_count(stock, count, today);
    EXPECT_EQ(count, 0);

    ASSERT_EQ(client.recv_min_recovery(resp), 0);
    client.get_min_count(stock, count, today);
    EXPECT_EQ(count, 4);
    const auto events = client.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(event_as<dm_evt_min_recovery>(events[0]).date, today);
    // The next request starts at the last minute held, which may still have grown.
    ASSERT_EQ(client.request_min(req, false), 0);
    // Minutes 0 to 3 are held, and 3 is asked again instead of 4.
    EXPECT_EQ(req.from, 3);
}

TEST_F(exchange, an_earlier_day_stored_whole_is_not_asked_again)
{
    const qen::xdate earlier(20240314);
    min_response_pkt2 day;
    day.sym = stock;
    day.date = earlier;
    // One record serves as the pattern for the day. The loop copies it into each place and then
    // sets the minute number, so the records differ in item 10 only.
    day.rs = realtime::snapshot({{10, 0}, {101, 93000}, {103, 10}, {211, 5}});
    // 240 records, numbered 0 to 239, make the day whole for this market. With fewer, the request
    // further down could not be expected to return 2.
    day.rs.set_reccount(240);
    for (uint32_t i = 0; i < 240; ++i) {
        day.rs.set_record_buffer(static_cast<int>(i), day.rs.get_record_buffer(0));
        day.rs.get_field(static_cast<int>(i), day.rs.get_fieldinfo_pos(10)).set(i);
    }
    // A day that is no calendar day is refused before anything is stored.
    min_response_pkt2 no_day = day;
    no_day.date = qen::xdate(20241340);
    EXPECT_EQ(client.recv_min_recovery(no_day), 107);
    // Month 13 and day 40 would still make a folder name, so the refusal has to come before the
    // path is built and created.
    EXPECT_FALSE(std::filesystem::exists(q_day_folder(client.market(1)->get_min_path(), 20241340)));
    EXPECT_TRUE(client.take_events().empty());

    ASSERT_EQ(client.recv_min_recovery(day), 0);
    min_request_pkt2 req;
    req.sym = stock;
    req.date = earlier;
    // The result 2 means there is nothing to ask, as the day is over and held in full. Today's
    // minutes were asked again with a result of 0, because that day still runs.
    EXPECT_EQ(client.request_min(req, false), 2);
    int count = 0;
    ASSERT_EQ(client.get_min_count(stock, count, earlier), 0);
    EXPECT_EQ(count, 240);
}

TEST_F(exchange, auction_records_continue_what_the_client_holds)
{
    auc_request_pkt2 req;
    req.sym = stock;
    req.date = today;
    ASSERT_EQ(client.request_auc(req, false), 0);
    // For the auction, from is the number of records held, and so also the index of the first one
    // wanted.
    EXPECT_EQ(req.from, 0);
    auc_response_pkt2 resp;
    ASSERT_EQ(server.recv_auc_request(req, resp), 0);
    ASSERT_EQ(resp.rs.get_reccount(), 1u);

    auc_response_pkt2 wrong = resp;
    wrong.date = qen::xdate(20240314);
    EXPECT_EQ(client.recv_auc_recovery(wrong), 100);
    wrong = resp;
    // The client holds no record, so an answer starting at index 3 would leave 0 to 2 open.
    wrong.from = 3;
    EXPECT_EQ(client.recv_auc_recovery(wrong), 100);
    EXPECT_TRUE(client.take_events().empty());

    ASSERT_EQ(client.recv_auc_recovery(resp), 0);
    EXPECT_EQ(client.take_kinds(), std::vector<uint32_t>{q_event_kind::auc_recovery});
    ASSERT_EQ(client.request_auc(req, false), 0);
    // One record is held, so the next one wanted has index 1.
    EXPECT_EQ(req.from, 1);
    req.from = 1;
    auc_response_pkt2 none;
    ASSERT_EQ(server.recv_auc_request(req, none), 0);
    // The server has nothing past index 0. Its answer may carry no record set or an empty one;
    // both count as nothing new.
    EXPECT_FALSE(none.rs.is_valid() && none.rs.get_reccount() > 0);
}

TEST_F(exchange, stores_made_before_the_market_knew_its_day_ask_for_and_take_that_day)
{
    // The views read the symbol while its market still names the day before, as at a start
    // before the first market status: the stores are made on that day. Then the status names
    // today, and nothing is pushed before the views ask the server.
    realtime::set_market(client, 1, 20240314, 150000, 4);
    // The counts read here are not checked. The calls are made because a first read creates the
    // store.
    int count = -1;
    client.get_tick_count(stock, count);
    client.get_min_count(stock, count, qen::xdate(20240314));
    client.get_auc_count(stock, count, qen::xdate(20240314));
    realtime::set_market(client, 1, 20240315, 93400, 2);

    tick_request_pkt2 ticks;
    ticks.sym = stock;
    ticks.count = 5;
    ASSERT_EQ(client.request_tick(ticks, false), 0);
    // The test never sets this date. It comes from the client, whose tick store was made on
    // 20240314 and must have moved on to the new day.
    EXPECT_EQ(ticks.date, today);
    tick_response_pkt2 tick_answer;
    ASSERT_EQ(server.recv_tick_request(ticks, tick_answer), 0);
    ASSERT_EQ(client.recv_tick_recovery(tick_answer), 0);
    // Had the store stayed on the old day, the answer dated today would have been refused as
    // another day's.
    EXPECT_EQ(client_ticks(), 3);

    min_request_pkt2 minutes;
    minutes.sym = stock;
    minutes.date = today;
    ASSERT_EQ(client.request_min(minutes, false), 0);
    EXPECT_EQ(minutes.date, today);
    EXPECT_EQ(minutes.checksum, 0u) << "asked as the running day, not as a day gone by";
    min_response_pkt2 min_answer;
    ASSERT_EQ(server.recv_min_request(minutes, min_answer), 0);
    ASSERT_EQ(client.recv_min_recovery(min_answer), 0);
    ASSERT_EQ(client.get_min_count(stock, count, today), 0);
    EXPECT_EQ(count, 4);

    auc_request_pkt2 auction;
    auction.sym = stock;
    auction.date = today;
    ASSERT_EQ(client.request_auc(auction, false), 0);
    auc_response_pkt2 auc_answer;
    ASSERT_EQ(server.recv_auc_request(auction, auc_answer), 0);
    ASSERT_EQ(client.recv_auc_recovery(auc_answer), 0);
    ASSERT_EQ(client.get_auc_count(stock, count, today), 0);
    // The morning held a single auction record.
    EXPECT_EQ(count, 1);
}

TEST_F(exchange, minute_bars_are_asked_at_most_every_two_seconds_and_gaps_are_refused)
{
    tmk_request_pkt2 req;
    req.sym = stock;
    req.date = today;
    ASSERT_EQ(client.request_tmk(req, false), 0);
    EXPECT_EQ(req.pos, 0);
    // No time has passed on the manual clock, so the repeat is held back with 2. After 2100 ms,
    // just over the limit, it goes through again.
    EXPECT_EQ(client.request_tmk(req, false), 2);
    clock.advance(std::chrono::milliseconds(2100));
    ASSERT_EQ(client.request_tmk(req, false), 0);

    tmk_response_pkt2 resp;
    ASSERT_EQ(server.recv_tmk_request(req, resp), 0);
    ASSERT_EQ(resp.rs.get_reccount(), 4u);
    tmk_response_pkt2 gap = resp;
    gap.rs = realtime::copy_of(resp.rs);
    // With its first bar moved to 94000, the answer no longer starts where a client without bars
    // needs it to.
    gap.rs.get_field(0, gap.rs.get_fieldinfo_pos(101)).set(qen::xtime(94000));
    EXPECT_EQ(client.recv_tmk_recovery(gap), 100);
    tmk_response_pkt2 other_day = resp;
    other_day.date = qen::xdate(20240314);
    EXPECT_EQ(client.recv_tmk_recovery(other_day), 100);

    // The time goes back from 93400 to 93330. That is 3 minutes 30 seconds after 93000, inside bar
    // 3 counted from 0, so bars 0 to 2 are finished when the answer arrives.
    realtime::set_market(client, 1, 20240315, 93330, 2);  // bar 3 is still forming
    ASSERT_EQ(client.recv_tmk_recovery(resp), 0);
    const auto events = client.take_events();
    ASSERT_EQ(events.size(), 1u);
    // Type 1 stands for the minute bars. The five-second bars raise the same event with type 201,
    // so a receiver must look at the type.
    EXPECT_EQ(event_as<dm_evt_tmk_recovery>(events[0]).type, 1);
    int count = 0;
    ASSERT_EQ(client.get_tmk_count(stock, count, 1), 0);
    EXPECT_EQ(count, 4);
    // Passes the two-second limit since the last request, which would otherwise return 2 and leave
    // the position unchecked.
    clock.advance(std::chrono::seconds(3));
    ASSERT_EQ(client.request_tmk(req, false), 0);
    EXPECT_EQ(req.pos, 3);  // the bar still forming is asked again
}

TEST_F(exchange, five_second_bars_are_asked_from_the_bar_still_forming_and_gaps_are_refused)
{
    const symbol_info copper{5, "CU2401"};
    // The clock of this market is set to 210010 on both sides, apart from market 1 in the set-up.
    // The position asked for at the end depends on it.
    for (auto* m : {&client, &server})
        realtime::set_market(*m, 5, 20240315, 210010, 2);
    act_memory_response_pkt2 resp;
    resp.sym = copper;
    resp.rs = realtime::snapshot({{101, 210000}, {106, 70000}, {320, 70000}, {104, 70100}});
    server.recv_active_memory_recovery(resp);
    // Counting from 210000 in steps of five seconds, 210003 lies in slot 0 and 210012 in slot 2.
    // Slot 1 had no trade but gets a bar too, so the answer below has three.
    for (const auto& [time, price, volume] : {std::tuple{210003u, 70100.0, 10.0}, {210012u, 70150.0, 12.0}}) {
        memory_broadcast_pkt2 pkt;
        pkt.sym = copper;
        pkt.rs = realtime::snapshot({{101, time}, {103, price}, {211, volume}});
        ASSERT_EQ(server.recv_new_active_memory(pkt), 0);
    }
    server.take_events();
    client.take_events();

    tmk5s_request_pkt2 req;
    req.sym = copper;
    req.date = today;
    ASSERT_EQ(client.request_tmk5s(req, false), 0);
    EXPECT_EQ(req.pos, 0);
    tmk5s_response_pkt2 answer;
    ASSERT_EQ(server.recv_tmk5s_request(req, answer), 0);
    ASSERT_EQ(answer.rs.get_reccount(), 3u);

    tmk5s_response_pkt2 gap = answer;
    gap.rs = realtime::copy_of(answer.rs);
    // 210030 would be slot 6, so the answer would start with slots 0 to 5 open.
    gap.rs.get_field(0, gap.rs.get_fieldinfo_pos(101)).set(qen::xtime(210030));
    EXPECT_EQ(client.recv_tmk5s_recovery(gap), 100);
    tmk5s_response_pkt2 other_day = answer;
    other_day.date = qen::xdate(20240314);
    EXPECT_EQ(client.recv_tmk5s_recovery(other_day), 100);
    EXPECT_TRUE(client.take_events().empty());

    ASSERT_EQ(client.recv_tmk5s_recovery(answer), 0);
    const auto events = client.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(event_as<dm_evt_tmk_recovery>(events[0]).type, 201);
    int count = 0;
    ASSERT_EQ(client.get_tmk5s_count(copper, count, 201), 0);
    EXPECT_EQ(count, 3);
    // The clock has not moved since the first request, yet this one goes out. After an applied
    // answer these bars are not held back as the repeated minute bar request was.
    ASSERT_EQ(client.request_tmk5s(req, false), 0);
    EXPECT_EQ(req.pos, 2);  // 21:00:10 lies in slot 2: that bar is still forming
}

}  // namespace
