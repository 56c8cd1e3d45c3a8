// The history exchange between a client and a server module: requests filled from the local
// file (nothing sent when covered or repeated within a second), the server's answers with
// only what the client lacks, responses merged into the client's file, chunked downloads,
// restarts and failed writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "base/clock.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "history_world.h"

namespace {

using namespace history_world;
using qen::xdate;
using qen::rs::recordset;

history_request_pkt2 request(uint16_t type, uint8_t mode, int32_t count, const xdate& date = xdate())
{
    history_request_pkt2 req;
    req.sym = symbol_info{stock, code};
    req.type = type;
    req.mode = mode;
    req.count = count;
    req.date = date;
    return req;
}

// The ranges of the history recovery events raised.
std::vector<date_range_t> recoveries(const std::vector<std::shared_ptr<qen::evt::evtbase>>& events)
{
    std::vector<date_range_t> out;
    for (const auto& e : events)
        if (e->kind() == q_event_kind::history_recovery)
            out.push_back(event_as<dm_evt_history_recovery>(e).range);
    return out;
}

// A server holding bars first.. of day bars over `dates` (all by default), and a client.
struct exchange {
    explicit exchange(const std::vector<xdate>& dates, uint32_t first = 0, uint32_t count = UINT32_MAX)
        : server(true)
    {
        recordset bars = day_bars(*server.symbol()->get_his_daily_rec_info(), dates);
        if (count < bars.get_reccount() - first)
            bars.remove(first + count, bars.get_reccount() - first - count);
        bars.remove(0, first);
        write_file(server, 101, bars);
    }
    // The client's request answered by the server and stored by the client.
    dmresult_t round_trip(history_request_pkt2& req, bool restart = false)
    {
        const dmresult_t filled = client.symbol()->request_hisotry(req, restart);
        if (filled != 0)
            return filled;
        history_response_pkt2 resp;
        EXPECT_EQ(server.symbol()->recv_history_request(req, resp), 0);
        last = resp;
        return client.symbol()->recv_history_recovery(resp);
    }
    int client_count()
    {
        int count = 0;
        client.symbol()->get_history_count(101, count);
        return count;
    }

    world server;
    world client;
    history_response_pkt2 last;
};

TEST(history_exchange, the_last_bars_are_asked_for_once_then_held)
{
    const auto dates = trading_days(xdate(20230102), 300);
    exchange x(dates);
    history_request_pkt2 req = request(101, 1, 120);
    ASSERT_EQ(x.round_trip(req), 0);
    EXPECT_EQ(x.client_count(), 120);
    EXPECT_EQ(x.last.recovered, (date_range_t{dates[180], dates[299], 120}));
    EXPECT_EQ(x.last.server, (date_range_t{dates[0], dates[299], 300}));
    EXPECT_TRUE(x.client.symbol()->history_is_recovered(101));
    EXPECT_FALSE(x.client.symbol()->history_is_finished(101));
    const auto events = recoveries(x.client.module.take_events());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], x.last.recovered);

    // The recovered range ends on the server's last date and holds 120 bars: 100 are covered.
    history_request_pkt2 covered = request(101, 1, 100);
    EXPECT_EQ(x.client.symbol()->request_hisotry(covered, false), 2);
    EXPECT_EQ(covered.recovered, x.last.recovered);

    // A derived type asks for its base type with the count scaled; what is held of the window
    // goes with it, and nothing when the window reaches before the file.
    history_request_pkt2 weeks_of_days = request(2005, 0, 20);
    ASSERT_EQ(x.client.symbol()->request_hisotry(weeks_of_days, false), 0);
    EXPECT_EQ(weeks_of_days.type, 101);
    EXPECT_EQ(weeks_of_days.count, 100);
    EXPECT_EQ(weeks_of_days.local, (date_range_t{dates[180], dates[279], 100}));
    history_request_pkt2 longer = request(101, 1, 200);
    ASSERT_EQ(x.client.symbol()->request_hisotry(longer, false), 0);
    EXPECT_TRUE(longer.local.isempty());
}

TEST(history_exchange, bars_from_a_date_on)
{
    const auto dates = trading_days(xdate(20230102), 300);
    exchange x(dates);
    history_request_pkt2 req = request(101, 2, 0, dates[250]);
    ASSERT_EQ(x.round_trip(req), 0);
    EXPECT_EQ(x.client_count(), 50);
    EXPECT_EQ(x.last.recovered, (date_range_t{dates[250], dates[299], 50}));

    // Weeks from the week of a Wednesday: the whole week is sent.
    world weeks_server(true), weeks_client;
    const auto& list = *weeks_server.symbol()->get_his_mult_days_rec_info();
    write_file(weeks_server, 102, day_bars(list, {xdate(20240105), xdate(20240112), xdate(20240119)}));
    history_request_pkt2 weeks = request(102, 2, 0, xdate(20240110));
    ASSERT_EQ(weeks_client.symbol()->request_hisotry(weeks, false), 0);
    history_response_pkt2 resp;
    ASSERT_EQ(weeks_server.symbol()->recv_history_request(weeks, resp), 0);
    ASSERT_EQ(resp.before.get_reccount(), 2u);
    EXPECT_EQ(date_of(resp.before, 0).get_date(), 20240112u);
}

TEST(history_exchange, repeats_within_a_second_are_not_sent)
{
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    world client;
    const auto sym = client.symbol();
    struct step {
        uint8_t mode;
        int32_t count;
        uint32_t date;
        int advance_ms;
        dmresult_t result;
    } steps[] = {
        {1, 100, 0, 0, 0}, {1, 100, 0, 0, 2}, {1, 80, 0, 1000, 2}, {1, 100, 0, 1, 0},
        {1, 150, 0, 0, 0},  // more than remembered
        {2, 0, 20240102, 0, 0}, {2, 0, 20240105, 0, 2}, {2, 0, 20240101, 0, 0}, {2, 0, 20240105, 1001, 0},
        {0, 10, 0, 0, 0}, {0, 10, 0, 0, 2}, {1, 0, 0, 2000, 2},
    };
    int i = 0;
    for (const step& s : steps) {
        clock.advance(std::chrono::milliseconds(s.advance_ms));
        history_request_pkt2 req = request(101, s.mode, s.count, xdate(s.date));
        EXPECT_EQ(sym->request_hisotry(req, false), s.result) << "step " << i;
        ++i;
    }
}

TEST(history_exchange, the_server_sends_only_what_the_client_lacks)
{
    const auto dates = trading_days(xdate(20230102), 300);
    exchange x(dates);
    // The client holds bars 100 to 199 from an earlier answer of a smaller server.
    {
        exchange earlier(dates, 100, 100);
        history_request_pkt2 req = request(101, 1, 100);
        ASSERT_EQ(earlier.round_trip(req), 0);
        std::filesystem::copy_file(earlier.client.file(101)->get_path(), x.client.file(101)->get_path());
        x.client.symbol()->recv_history_recovery(earlier.last);  // the same records again
    }
    EXPECT_TRUE(x.client.symbol()->history_is_finished(101));

    history_request_pkt2 req = request(101, 1, 300);
    req.recovered = {dates[100], dates[199], 100};
    history_response_pkt2 resp;
    ASSERT_EQ(x.server.symbol()->recv_history_request(req, resp), 0);
    ASSERT_EQ(resp.before.get_reccount(), 100u);  // head
    ASSERT_EQ(resp.after.get_reccount(), 100u);   // tail
    EXPECT_EQ(date_of(resp.before, 99), dates[99]);
    EXPECT_EQ(date_of(resp.after, 0), dates[200]);
    EXPECT_EQ(resp.recovered, (date_range_t{dates[0], dates[299], 300}));
    ASSERT_EQ(x.client.symbol()->recv_history_recovery(resp), 0);
    EXPECT_EQ(x.client_count(), 300);
    EXPECT_TRUE(x.client.symbol()->history_is_finished(101));
    EXPECT_TRUE(file_bytes(x.client.file(101)->get_path()) == file_bytes(x.server.file(101)->get_path()));

    // A client whose range begins one record after the window gets that one record.
    history_request_pkt2 one = request(101, 0, 300);
    one.recovered = {dates[1], dates[299], 299};
    ASSERT_EQ(x.server.symbol()->recv_history_request(one, resp = history_response_pkt2()), 0);
    EXPECT_EQ(resp.before.get_reccount(), 1u);
    EXPECT_EQ(resp.after.get_reccount(), 0u);

    // A client that already holds the whole window gets no records.
    history_request_pkt2 held = request(101, 1, 300);
    held.recovered = {dates[0], dates[299], 300};
    held.local = {dates[0], dates[299], 300};
    ASSERT_EQ(x.server.symbol()->recv_history_request(held, resp = history_response_pkt2()), 0);
    EXPECT_EQ(resp.before.get_reccount(), 0u);
    EXPECT_EQ(resp.recovered, held.local);
}

TEST(history_exchange, a_restart_deletes_the_local_file_and_sends_empty_ranges)
{
    const auto dates = trading_days(xdate(20230102), 50);
    exchange x(dates);
    history_request_pkt2 req = request(101, 1, 50);
    ASSERT_EQ(x.round_trip(req), 0);
    const std::string path = x.client.file(101)->get_path();
    ASSERT_TRUE(std::filesystem::exists(path));

    history_request_pkt2 again = request(101, 1, 50);
    ASSERT_EQ(x.client.symbol()->request_hisotry(again, true), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(again.recovered.isempty());
    EXPECT_TRUE(again.local.isempty());
    EXPECT_FALSE(x.client.symbol()->history_is_finished(101));
}

TEST(history_exchange, a_failed_write_keeps_the_file_and_the_range)
{
    const auto dates = trading_days(xdate(20230102), 100);
    exchange x(dates);
    history_request_pkt2 req = request(101, 1, 50);
    ASSERT_EQ(x.round_trip(req), 0);
    const std::string path = x.client.file(101)->get_path();
    const std::string before = file_bytes(path);
    x.client.module.take_events();
    date_range_t range;
    x.client.symbol()->get_history_recovery_range(101, range);

    std::filesystem::create_directory(path + ".tmp");  // the temporary file cannot be made
    history_request_pkt2 more = request(101, 1, 100);
    more.recovered = range;
    history_response_pkt2 resp;
    ASSERT_EQ(x.server.symbol()->recv_history_request(more, resp), 0);
    ASSERT_GT(resp.before.get_reccount(), 0u);
    EXPECT_EQ(x.client.symbol()->recv_history_recovery(resp), 110);
    EXPECT_EQ(file_bytes(path), before);
    date_range_t after;
    x.client.symbol()->get_history_recovery_range(101, after);
    EXPECT_EQ(after, range);
    EXPECT_TRUE(recoveries(x.client.module.take_events()).empty());
}

TEST(history_exchange, a_chunked_download_rebuilds_the_server_file)
{
    world server(true);
    world client;
    const auto days = trading_days(xdate(20240102), 20);
    write_file(server, 1, intraday_bars(*server.symbol()->get_his_minute_rec_info(), days,
                                        minute_times(*server.symbol())));
    download_history_request_pkt2 req;
    req.sym = symbol_info{stock, code};
    req.type = 1;
    req.count = 2000;
    int chunks = 0;
    for (bool restart = true;; restart = false) {
        ASSERT_EQ(client.symbol()->download_hisotry(req, restart), 0);
        download_history_response_pkt2 resp;
        ASSERT_EQ(server.symbol()->recv_download_history_request(req, resp), 0);
        EXPECT_EQ(resp.range.count % 240, 0) << "chunks are whole days";
        ASSERT_EQ(client.symbol()->recv_download_history_recovery(resp), 0);
        ++chunks;
        ASSERT_LT(chunks, 20);
        if (resp.rest.isempty())
            break;
        req.date = resp.rest.begin;
    }
    EXPECT_EQ(chunks, 3);  // 2000 bars rounded up to 9 days, twice, then the last 2 days
    EXPECT_EQ(recoveries(client.module.take_events()).size(), 3u);
    EXPECT_TRUE(file_bytes(client.file(1)->get_path()) == file_bytes(server.file(1)->get_path()));

    // The client holds everything: the server answers the last bars with no records, and
    // the history is finished.
    history_request_pkt2 last = request(1, 1, 240 * 20);
    ASSERT_EQ(client.symbol()->request_hisotry(last, false), 0);
    history_response_pkt2 resp;
    ASSERT_EQ(server.symbol()->recv_history_request(last, resp), 0);
    EXPECT_EQ(resp.before.get_reccount() + resp.after.get_reccount(), 0u);
    ASSERT_EQ(client.symbol()->recv_history_recovery(resp), 2);
    EXPECT_TRUE(client.symbol()->history_is_finished(1));

    // An empty download response still tells the views.
    download_history_response_pkt2 empty;
    empty.sym = req.sym;
    empty.type = 1;
    EXPECT_EQ(client.symbol()->recv_download_history_recovery(empty), 2);
    const auto events = recoveries(client.module.take_events());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], resp.recovered);
}

// The next day's download asks from the last day the file holds: the answer's first record is
// written over that day's and the rest follow it, in place, without writing the file anew.
TEST(history_exchange, a_download_from_the_last_held_day_is_written_in_place)
{
    world client;
    const auto& list = *client.symbol()->get_his_daily_rec_info();
    const auto dates = trading_days(xdate(20240102), 12);
    write_file(client, 101, day_bars(list, {dates.begin(), dates.begin() + 10}));
    const std::string path = client.file(101)->get_path();
    struct stat before{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    download_history_response_pkt2 resp;
    resp.sym = symbol_info{stock, code};
    resp.type = 101;
    resp.rs = day_bars(list, {dates.begin() + 9, dates.end()});  // the last held day, then two more
    ASSERT_EQ(client.symbol()->recv_download_history_recovery(resp), 0);

    struct stat after{};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written anew";
    recordset stored;
    ASSERT_TRUE(stored.load(path.c_str()));
    ASSERT_EQ(stored.get_reccount(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(date_of(stored, i), dates[static_cast<size_t>(i)]) << i;
    EXPECT_FLOAT_EQ(price(stored, 8, 105), 18.5f) << "the days before stay";
    for (int i = 9; i < 12; ++i)
        EXPECT_FLOAT_EQ(price(stored, i, 105), 10.5f + static_cast<float>(i - 9)) << "the answer's bar " << i;
}

TEST(history_exchange, update_broadcasts_are_merged_by_a_server_only)
{
    world server(true);
    world client;
    const auto dates = trading_days(xdate(20240102), 10);
    for (world* w : {&server, &client})
        write_file(*w, 101, day_bars(*w->symbol()->get_his_daily_rec_info(), dates));
    history_update_broadcast_pkt2 pkt;
    pkt.sym = symbol_info{stock, code};
    pkt.type = 101;
    pkt.rs = day_bars(*server.symbol()->get_his_daily_rec_info(), {dates[5]});
    set_number(pkt.rs, 0, 104, 99);
    EXPECT_EQ(client.symbol()->recv_history_update_broadcast(pkt), 107);
    ASSERT_EQ(server.symbol()->recv_history_update_broadcast(pkt), 0);
    recordset bars;
    ASSERT_EQ(server.symbol()->get_history_by_pos(bars, 101, 0, 10, DividenMode{}), 0);
    ASSERT_EQ(bars.get_reccount(), 6u);  // later bars are dropped
    EXPECT_FLOAT_EQ(price(bars, 5, 104), 99);
    // A file that cannot be read is kept rather than replaced by the broadcast alone.
    const std::string unreadable = server.file(101, "000002")->get_path();
    std::filesystem::create_directories(unreadable);
    pkt.sym.code = "000002";
    EXPECT_EQ(server.symbol("000002")->recv_history_update_broadcast(pkt), 108);
    EXPECT_TRUE(std::filesystem::is_directory(unreadable));
    pkt.rs = recordset();
    EXPECT_EQ(server.symbol()->recv_history_update_broadcast(pkt), 114);
}

}  // namespace
