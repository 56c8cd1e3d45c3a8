// Signal lists: pushed signals appended, earlier signals paged in down to position 0 with
// every signal held once, the server's pages, and the list's day.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/clock.h"
#include "base/rsfile.h"

#include "quote/module/q_events.h"
#include "quote/series/q_tasignal.h"
#include "tests/quote/series/analysis_world.h"

namespace {

constexpr uint32_t day = 20240105;

// A push of `n` signals of one symbol; signal type i, code `code`.
ta_signal_broadcast_pkt2 signal_push(const std::string& code, uint32_t time, int n, uint32_t date = day)
{
    dm_rec_info info;
    info.append(std::vector<unsigned short>{24, 25, 23, 103});
    ta_signal_broadcast_pkt2 pkt;
    pkt.sym = {1, code};
    pkt.date = qen::xdate(date);
    pkt.time = qen::xtime(time);
    pkt.rs = q_new_recordset(info, static_cast<uint32_t>(n));
    pkt.rs.set_reccount(static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) {
        pkt.rs.get_field(i, 0).set(static_cast<unsigned short>(i + 1));
        pkt.rs.get_field(i, 1).set(static_cast<unsigned short>(0x8003));
        pkt.rs.get_field(i, 2).set(static_cast<unsigned short>(2));
        pkt.rs.get_field(i, 3).set(10.5f);
    }
    return pkt;
}

// The signal at position i of a list: code and time.
std::pair<std::string, uint32_t> signal_at(recording_module& module, uint8_t group, int i)
{
    qen::rs::recordset out;
    module.get_ta_signal_recordset(group, out, i, 1);
    std::string code;
    qen::xtime time;
    out.get_field(0, out.get_fieldinfo_pos(2)).get(code);
    out.get_field(0, out.get_fieldinfo_pos(101)).get(time);
    return {code, time.get_time()};
}

int32_t count_of(recording_module& module, uint8_t group = 1)
{
    int32_t n = -1;
    module.get_ta_signal_count(group, n);
    return n;
}

// The server's n-th signal: one per push, a minute apart from 09:30 on, codes cycling.
ta_signal_broadcast_pkt2 nth_signal(int n)
{
    const int minute = 30 + n;
    return signal_push(n % 2 ? "000001" : "000002", static_cast<uint32_t>((9 + minute / 60) * 10000 + minute % 60 * 100), 1);
}

TEST(signal_list, pushes_append_with_market_code_and_time)
{
    analysis_world world;
    ASSERT_EQ(world.module.recv_new_ta_signal(signal_push("000001", 100200, 3)), 0);
    const auto events = world.module.take_events();
    ASSERT_EQ(events.size(), 1u);
    const auto& e = event_as<dm_evt_new_ta_signal>(events[0]);
    EXPECT_EQ(e.symbol, (symbol_info{1, "000001"}));
    EXPECT_EQ(e.time.get_time(), 100200u);
    EXPECT_EQ(e.signals.get_reccount(), 3u);
    EXPECT_EQ(e.signals.get_fieldcount(), 4u);  // as they came
    ASSERT_EQ(count_of(world.module), 3);
    qen::rs::recordset out;
    ASSERT_EQ(world.module.get_ta_signal_recordset(1, out, 0, 10), 0);
    ASSERT_EQ(out.get_reccount(), 3u);
    unsigned char market = 0;
    out.get_field(2, out.get_fieldinfo_pos(1)).get(market);
    EXPECT_EQ(market, 1);
    EXPECT_EQ(signal_at(world.module, 1, 2), (std::pair<std::string, uint32_t>{"000001", 100200}));

    // The same push again holds nothing new; a push without signal codes is refused.
    ASSERT_EQ(world.module.recv_new_ta_signal(signal_push("000001", 100200, 3)), 0);
    EXPECT_TRUE(world.module.take_events().empty());
    EXPECT_EQ(count_of(world.module), 3);
    auto bad = signal_push("000001", 100300, 1);
    dm_rec_info only24;
    only24.append(24);
    bad.rs = q_new_recordset(only24, 1);
    bad.rs.set_reccount(1);
    EXPECT_EQ(world.module.recv_new_ta_signal(bad), 115);
    auto undated = signal_push("000001", 100300, 1, 0);
    EXPECT_EQ(world.module.recv_new_ta_signal(undated), 114);

    // A reading from the end leaves the caller's record set as it was.
    out = qen::rs::recordset();
    EXPECT_EQ(world.module.get_ta_signal_recordset(1, out, 3, 5), 0);
    EXPECT_FALSE(out.is_valid());
    EXPECT_EQ(world.module.get_ta_signal_recordset(9, out, 0, 5), 104);

    // A push of the next day starts the list again.
    ASSERT_EQ(world.module.recv_new_ta_signal(signal_push("000002", 93100, 2, 20240108)), 0);
    EXPECT_EQ(count_of(world.module), 2);
}

TEST(signal_list, pages_reach_position_zero_with_each_signal_once)
{
    const struct {
        int total;          // signals on the server
        int32_t count;      // asked for per page
        std::vector<int32_t> positions;  // of the pages answered
    } cases[] = {
        {250, 100, {150, 50, 0}},
        {201, 100, {101, 1, 0}},  // a page ends one after the first signal
        {4, 1, {3, 2, 1, 0}},     // single signals: the first comes with the second again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " signals, pages of " << c.count);
        analysis_world server(true);
        analysis_world client;
        for (int i = 0; i < c.total; ++i)
            ASSERT_EQ(server.module.recv_new_ta_signal(nth_signal(i)), 0);
        // The client saw the last pushes before it asked for the day's earlier signals.
        for (int i = std::max(c.total - 5, 1); i < c.total; ++i)
            client.module.recv_new_ta_signal(nth_signal(i));
        client.module.take_events();

        std::vector<int32_t> positions;
        for (int round = 0; round < 10; ++round) {
            ta_signal_request_pkt2 req;
            req.group = 1;
            req.count = c.count;
            const dmresult_t r = client.module.request_ta_signal(req);
            if (r == 2)
                break;
            ASSERT_EQ(r, 0);
            ta_signal_request_pkt2 again = req;
            EXPECT_EQ(client.module.request_ta_signal(again), 2);  // one request at a time
            ta_signal_response_pkt2 resp;
            ASSERT_EQ(server.module.recv_ta_signal_request(req, resp), 0);
            ASSERT_EQ(client.module.recv_ta_signal_recovery(resp), 0);
            positions.push_back(resp.pos);
        }
        EXPECT_EQ(positions, c.positions);
        auto events = client.module.take_events();
        ASSERT_EQ(events.size(), c.positions.size() + 1);  // the pages, then the answer that nothing is left
        EXPECT_EQ(event_as<dm_evt_ta_signal_recovery>(events.back()).position, 0);

        ASSERT_EQ(count_of(client.module), c.total);
        std::set<std::pair<std::string, uint32_t>> seen;
        for (int i = 0; i < c.total; ++i) {
            const auto s = signal_at(client.module, 1, i);
            EXPECT_EQ(s, signal_at(server.module, 1, i)) << i;
            seen.insert(s);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.total));

        // A push that a page already brought is not held twice.
        client.module.recv_new_ta_signal(nth_signal(0));
        EXPECT_EQ(count_of(client.module), c.total);
    }
}

TEST(signal_list, the_server_answers_pages_ending_at_a_position)
{
    analysis_world server(true);
    for (int i = 0; i < 500; ++i)
        server.module.recv_new_ta_signal(nth_signal(i));
    struct { int32_t pos; int32_t count; int32_t first; uint32_t records; } cases[] = {
        {20, 100, 0, 21}, {-1, 100, 400, 100}, {499, 1, 499, 1}, {600, 10, 490, 10}};
    for (const auto& c : cases) {
        ta_signal_request_pkt2 req;
        req.group = 1;
        req.pos = c.pos;
        req.count = c.count;
        ta_signal_response_pkt2 resp;
        ASSERT_EQ(server.module.recv_ta_signal_request(req, resp), 0);
        EXPECT_EQ(resp.pos, c.first) << c.pos;
        EXPECT_EQ(resp.rs.get_reccount(), c.records) << c.pos;
    }
    ta_signal_request_pkt2 req;
    req.group = 7;
    ta_signal_response_pkt2 resp;
    EXPECT_EQ(server.module.recv_ta_signal_request(req, resp), 104);

    // The next day's first push saves the day to its file and starts the list again.
    ASSERT_EQ(server.module.recv_new_ta_signal(signal_push("000001", 93000, 1, 20240108)), 0);
    EXPECT_EQ(count_of(server.module), 1);
    qen::rs::rsfile file(true);
    ASSERT_TRUE(file.open((server.tree.root() + "/Dat/Ta/Sig/sig_01_20240105.rs").c_str()));
    EXPECT_EQ(file.get_reccount(), 500u);
}

}  // namespace

namespace {

TEST(signal_list, the_server_saves_after_a_hundred_signals_or_five_minutes)
{
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    clock.set_local(2024, 1, 5, 10, 0, 0);
    analysis_world server(true);
    std::shared_ptr<q_tasignal> list;
    const std::string path = server.tree.root() + "/Dat/Ta/Sig/sig_01_20240105.rs";
    auto saved = [&] {
        qen::rs::rsfile file(true);
        return file.open(path.c_str()) ? static_cast<int>(file.get_reccount()) : -1;
    };
    auto check = [&] { server.module.process_serv_thread(); };
    for (int i = 0; i < 101; ++i)
        server.module.recv_new_ta_signal(nth_signal(i));
    check();  // the first pass only stamps the time
    clock.advance(std::chrono::seconds(121));
    check();
    EXPECT_EQ(saved(), 101);
    server.module.recv_new_ta_signal(nth_signal(101));
    clock.advance(std::chrono::seconds(121));
    check();
    EXPECT_EQ(saved(), 101);  // one unsaved signal, less than five minutes
    clock.advance(std::chrono::seconds(200));
    check();
    EXPECT_EQ(saved(), 102);
}

}  // namespace
