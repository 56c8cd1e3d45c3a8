// Analysis history files: reads by position and date, the order and format checks, the
// ranged exchange and downloads between a client and a server-mode module, and the server's
// saves from the day's bars and from the analysis snapshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/rsfile.h"
#include "quote/module/q_events.h"
#include "quote/series/q_tahisfile.h"
#include "quote/series/q_tatmkfile.h"
#include "tests/quote/series/analysis_world.h"

namespace {

const symbol_info sym{1, "000001"};

// Dates are plain YYYYMMDD numbers and times HHMMSS numbers. Day and week records here are written
// with time 0, while minute bars carry a real time.
struct bar {
    uint32_t date;
    uint32_t time;
    int value;  // item 7000
};

// Writes the file of a type with the given records, over the symbol's history layout.
std::string write_history(analysis_world& world, uint16_t type, const std::vector<bar>& bars)
{
    auto file = world.symbol()->get_tahisfile(type);
    auto info = world.symbol()->get_ta_his_rec_info();
    qen::rs::recordset rs = q_new_recordset(*info, static_cast<uint32_t>(bars.size()));
    rs.set_reccount(static_cast<uint32_t>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
        const int row = static_cast<int>(i);
        // Fields are looked up by id, 102 for the date and 101 for the time, so the test doesn't
        // depend on their order in the layout.
        rs.get_field(row, rs.get_fieldinfo_pos(102)).set(qen::xdate(bars[i].date));
        rs.get_field(row, rs.get_fieldinfo_pos(101)).set(qen::xtime(bars[i].time));
        rs.get_field(row, rs.get_fieldinfo_pos(7000)).set(bars[i].value);
    }
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. The path is returned even when the save failed.
    EXPECT_TRUE(rs.save(file->get_path().c_str()));
    return file->get_path();
}

// n five-minute bars per day over the given days, values counting from 1.
std::vector<bar> minute_bars(const std::vector<uint32_t>& days, int per_day)
{
    // The value is taken from the size before the push, so it runs on across days: with 4 bars a
    // day the second day starts at 5. Times step by 500 from 93500 and stay real clock times for
    // up to five bars a day; a sixth would give 96000.
    std::vector<bar> bars;
    for (uint32_t day : days)
        for (int i = 0; i < per_day; ++i)
            bars.push_back({day, static_cast<uint32_t>(93500 + i * 500), static_cast<int>(bars.size() + 1)});
    return bars;
}

// Daily records with time 0 and values from 1. The date is counted up as a plain number with no
// month change, so first + n - 1 must stay inside the month.
std::vector<bar> days_from(uint32_t first, int n)
{
    std::vector<bar> bars;
    for (int i = 0; i < n; ++i)
        bars.push_back({first + static_cast<uint32_t>(i), 0, i + 1});
    return bars;
}

// Reads with position -1 and a count far above any file used here, which yields the whole file in
// order. The return code is dropped: a read that leaves no valid record set comes back as an empty
// vector.
std::vector<bar> read_all(recording_module& module, uint16_t type)
{
    qen::rs::recordset out;
    module.get_ta_history_by_pos(out, sym, type, -1, 100000);
    std::vector<bar> bars;
    for (uint32_t i = 0; out.is_valid() && i < out.get_reccount(); ++i) {
        const int row = static_cast<int>(i);
        qen::xdate d;
        qen::xtime t;
        int v = 0;
        out.get_field(row, out.get_fieldinfo_pos(102)).get(d);
        out.get_field(row, out.get_fieldinfo_pos(101)).get(t);
        out.get_field(row, out.get_fieldinfo_pos(7000)).get(v);
        bars.push_back({d.get_date(), t.get_time(), v});
    }
    return bars;
}

// Lets EXPECT_EQ compare single bars and, through std::vector's own comparison, whole lists. It
// must sit in the namespace of bar to be found from inside the library templates.
bool operator==(const bar& a, const bar& b) { return a.date == b.date && a.time == b.time && a.value == b.value; }

TEST(ta_history_file, reads_by_position_and_by_date)
{
    analysis_world world;
    std::vector<bar> days;
    // Thirty days in each of two months: i = 29 gives 20231130, i = 30 gives 20231201 and i = 59
    // gives 20231230.
    for (int i = 0; i < 60; ++i)
        days.push_back({20231101 + static_cast<uint32_t>(i / 30) * 100 + static_cast<uint32_t>(i % 30), 0, i + 1});
    write_history(world, 101, days);
    int32_t count = 0;
    ASSERT_EQ(world.module.get_ta_history_count(count, sym, 101), 0);
    EXPECT_EQ(count, 60);
    qen::rs::recordset out;
    ASSERT_EQ(world.module.get_ta_history_by_pos(out, sym, 101, -1, 100), 0);
    EXPECT_EQ(out.get_reccount(), 60u);
    ASSERT_EQ(world.module.get_ta_history_by_pos(out, sym, 101, -1, 10), 0);
    EXPECT_EQ(out.get_reccount(), 10u);
    // Positions run from 0 to 59, so 60 is the first one past the end. The refusal also empties
    // the record set, which still held the ten records of the read before.
    EXPECT_EQ(world.module.get_ta_history_by_pos(out, sym, 101, 60, 5), 114);
    EXPECT_EQ(out.get_reccount(), 0u);

    write_history(world, 2, minute_bars({20240102, 20240103, 20240104}, 4));
    // A zero date leaves that side of the range open, and both ends count as inside. The last case
    // starts after the final day: it succeeds with no records.
    struct { uint32_t from, to; uint32_t records; } cases[] = {
        {20240103, 20240103, 4}, {20240102, 20240103, 8}, {0, 20240102, 4}, {20240104, 0, 4}, {0, 0, 12},
        {20240105, 0, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(world.module.get_ta_history_by_date(out, sym, 2, qen::xdate(c.from), qen::xdate(c.to)), 0);
        // An empty result may come as an invalid record set or as a valid one with no records;
        // both count as 0.
        EXPECT_EQ(out.is_valid() ? out.get_reccount() : 0u, c.records) << c.from << "-" << c.to;
    }
    EXPECT_EQ(world.module.get_ta_history_count(count, sym, 7), 104);
    EXPECT_EQ(world.module.get_ta_history_count(count, {1, "000002"}, 2), 104);
}

TEST(ta_history_file, minute_files_are_cut_where_dates_go_back)
{
    analysis_world world;
    auto bars = minute_bars({20240102, 20240103}, 2);
    // The fifth bar steps back from 20240103 to 20240102, so the file should keep only the four
    // bars before it.
    bars.push_back({20240102, 95000, 9});
    write_history(world, 2, bars);
    int32_t count = 0;
    ASSERT_EQ(world.module.get_ta_history_count(count, sym, 2), 0);
    EXPECT_EQ(count, 4);
    // Opened apart from the module to show that the cut reached the disk and isn't just applied to
    // the count.
    qen::rs::rsfile file(true);
    ASSERT_TRUE(file.open(world.symbol()->get_tahisfile(2)->get_path().c_str()));
    EXPECT_EQ(file.get_reccount(), 4u);

    write_history(world, 101, {{20240103, 0, 1}, {20240102, 0, 2}});  // days are not checked
    ASSERT_EQ(world.module.get_ta_history_count(count, sym, 101), 0);
    EXPECT_EQ(count, 2);
}

TEST(ta_history_file, a_file_of_another_layout_is_rewritten)
{
    quote_tree tree;
    std::string path;
    {
        analysis_world world;
        dm_rec_info old_layout;
        // This layout has a date and item 7000 but no time field. Only row 1 is filled below, and
        // that is the row compared at the end.
        old_layout.append(std::vector<unsigned short>{102, 7000});
        qen::rs::recordset rs = q_new_recordset(old_layout, 2);
        rs.set_reccount(2);
        rs.get_field(1, 0).set(qen::xdate(20240104));
        rs.get_field(1, 1).set(7);
        path = world.module.get_market_ta_his_path(1, 101) + "/000001.D";
        ASSERT_TRUE(rs.save(path.c_str()));
        // Capturing has to start before get_tahisfile, since the message is printed during that
        // call. The old file must also be on disk by then.
        testing::internal::CaptureStdout();
        auto file = world.symbol()->get_tahisfile(101);
        const std::string printed = testing::internal::GetCapturedStdout();  // after the console's time stamp
        EXPECT_TRUE(printed.ends_with("> 000001 101 history file format error\n")) << printed;
        qen::rs::rsfile reread(true);
        ASSERT_TRUE(reread.open(path.c_str()));
        EXPECT_EQ(reread.get_fieldcount(), world.symbol()->get_ta_his_rec_info()->fieldinfo_count());
        const auto bars = read_all(world.module, 101);
        ASSERT_EQ(bars.size(), 2u);
        // Values survive the rewrite by field, and the time that the old layout lacked reads as 0.
        EXPECT_EQ(bars[1], (bar{20240104, 0, 7}));
    }
}

// A client and a server-mode module over trees of their own; the server holds the history.
struct ta_history_exchange : ::testing::Test {
    analysis_world server{true};
    analysis_world client;

    // One request of the client answered by the server and stored by the client.
    dmresult_t round(uint8_t mode, int32_t count, uint32_t date = 0, bool restart = false,
                     ta_history_response_pkt2* seen = nullptr)
    {
        ta_history_request_pkt2 req;
        req.sym = sym;
        req.type = 2;
        req.mode = mode;
        req.count = count;
        req.date = qen::xdate(date);
        // The two modules share nothing but the packets. The range already held isn't set here, so
        // it is this call that must put it into req for the server to leave those bars out. A
        // nonzero answer ends the round before the server is asked, and seen stays untouched.
        const dmresult_t asked = client.module.request_ta_hisotry(req, restart);
        if (asked != 0)
            return asked;
        ta_history_response_pkt2 resp;
        EXPECT_EQ(server.module.recv_ta_history_request(req, resp), 0);
        // Copied before the client takes the response, so a test sees the answer just as the
        // server made it.
        if (seen)
            *seen = resp;
        return client.module.recv_ta_history_recovery(resp);
    }
};

TEST_F(ta_history_exchange, ranged_requests_fetch_only_what_is_missing)
{
    const auto all = minute_bars({20240102, 20240103, 20240104}, 4);
    write_history(server, 2, all);
    ta_history_response_pkt2 seen;
    ASSERT_EQ(round(1, 5, 0, false, &seen), 0);
    // The last five bars begin inside a day: the whole day goes out.
    EXPECT_EQ(seen.before.get_reccount(), 8u);
    auto events = client.module.take_events();
    ASSERT_EQ(events.size(), 1u);
    const auto& e = event_as<dm_evt_ta_history_recovery>(events[0]);
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(e.range, (date_range_t{qen::xdate(20240103), qen::xdate(20240104), 8}));
    EXPECT_EQ(read_all(client.module, 2), std::vector<bar>(all.begin() + 4, all.end()));

    // Held in full: nothing to send, at once and after the hold-back.
    EXPECT_EQ(round(1, 5), 2);
    // Everything from the first day: only the missing head travels.
    ASSERT_EQ(round(0, 12, 0, false, &seen), 0);
    // The client holds 8 of the 12 bars, so the 4 bars of 20240102 are left to send. The
    // comparison with the full list then shows that they were put in front.
    EXPECT_EQ(seen.before.get_reccount(), 4u);
    EXPECT_FALSE(seen.after.is_valid() && seen.after.get_reccount() > 0);
    EXPECT_EQ(read_all(client.module, 2), all);
    EXPECT_EQ(round(0, 12), 2);

    // The restart flag drops the client's file and asks again.
    ASSERT_EQ(round(1, 4, 0, true), 0);
    // The client held 12 bars before; finding just the last day's 4 shows that the old ones
    // weren't merged back in.
    EXPECT_EQ(read_all(client.module, 2).size(), 4u);
}

TEST_F(ta_history_exchange, a_head_replaces_exactly_the_days_it_covers)
{
    // Two bars a day with values 1 to 10. The response below is built by hand and handed in
    // without a request before it.
    write_history(client, 2, minute_bars({20240102, 20240103, 20240104, 20240105, 20240108}, 2));
    ta_history_response_pkt2 resp;
    resp.sym = sym;
    resp.type = 2;
    resp.recovered = date_range_t{qen::xdate(20240103), qen::xdate(20240105), 3};
    resp.server = resp.recovered;
    std::vector<bar> head;
    // One bar a day at a time the client doesn't hold, with values 300, 400 and 500, so old and
    // new bars can't be confused.
    for (uint32_t day : {20240103u, 20240104u, 20240105u})
        head.push_back({day, 100000, static_cast<int>(day % 100) * 100});
    auto info = client.symbol()->get_ta_his_rec_info();
    resp.before = q_new_recordset(*info, 3);
    resp.before.set_reccount(3);
    for (int i = 0; i < 3; ++i) {
        resp.before.get_field(i, resp.before.get_fieldinfo_pos(102)).set(qen::xdate(head[i].date));
        resp.before.get_field(i, resp.before.get_fieldinfo_pos(101)).set(qen::xtime(head[i].time));
        resp.before.get_field(i, resp.before.get_fieldinfo_pos(7000)).set(head[i].value);
    }
    ASSERT_EQ(client.module.recv_ta_history_recovery(resp), 0);
    const auto bars = read_all(client.module, 2);
    // Ten bars less the six of the three covered days, plus the three new ones. The days on either
    // side, 20240102 and 20240108, keep both of their bars.
    ASSERT_EQ(bars.size(), 7u);
    EXPECT_EQ(bars[1], (bar{20240102, 94000, 2}));
    EXPECT_EQ(bars[2], head[0]);
    EXPECT_EQ(bars[4], head[2]);
    EXPECT_EQ(bars[5], (bar{20240108, 93500, 9}));
    auto kinds = client.module.take_kinds();
    EXPECT_EQ(kinds, std::vector<uint32_t>{1130});

    // An answer with no records raises the event and leaves the file as it was.
    resp.before = qen::rs::recordset();
    ASSERT_EQ(client.module.recv_ta_history_recovery(resp), 2);
    EXPECT_EQ(client.module.take_kinds(), std::vector<uint32_t>{1130});
    EXPECT_EQ(read_all(client.module, 2).size(), 7u);
}

TEST_F(ta_history_exchange, the_server_sends_the_one_record_before_the_received_range)
{
    write_history(server, 101, days_from(20240101, 5));
    ta_history_request_pkt2 req;
    req.sym = sym;
    req.type = 101;
    req.mode = 0;
    req.count = 5;
    // Filled in by hand as if the client held the last four of the five days, which leaves
    // 20240101 as the single record to send.
    req.recovered = date_range_t{qen::xdate(20240102), qen::xdate(20240105), 4};
    ta_history_response_pkt2 resp;
    ASSERT_EQ(server.module.recv_ta_history_request(req, resp), 0);
    ASSERT_EQ(resp.before.get_reccount(), 1u);
    EXPECT_FALSE(resp.after.is_valid());
    // The answer's range describes what the client will hold after merging, not just what is sent:
    // the 4 held records and the new one make 5.
    EXPECT_EQ(resp.recovered, (date_range_t{qen::xdate(20240101), qen::xdate(20240105), 5}));
    EXPECT_EQ(resp.server, resp.recovered);
}

TEST_F(ta_history_exchange, downloads_merge_their_chunk)
{
    write_history(server, 2, minute_bars({20240102, 20240103, 20240104}, 4));
    ta_download_history_request_pkt2 req;
    req.sym = sym;
    req.type = 2;
    req.date = qen::xdate(20240103);
    // Three bars would end inside 20240103, so the chunk grows to that day's four. The bars of
    // 20240102 lie before the requested date and appear in neither the chunk nor the rest.
    req.count = 3;
    ASSERT_EQ(client.module.download_ta_hisotry(req, false), 0);
    ta_download_history_response_pkt2 resp;
    ASSERT_EQ(server.module.recv_download_ta_history_request(req, resp), 0);
    EXPECT_EQ(resp.range, (date_range_t{qen::xdate(20240103), qen::xdate(20240103), 4}));  // whole days
    EXPECT_EQ(resp.rest, (date_range_t{qen::xdate(20240104), qen::xdate(20240104), 4}));
    ASSERT_EQ(client.module.recv_download_ta_history_recovery(resp), 0);
    EXPECT_EQ(client.module.take_kinds(), std::vector<uint32_t>{1130});
    EXPECT_EQ(read_all(client.module, 2).size(), 4u);
}

TEST(ta_history_save, the_server_writes_minute_files_from_bars_and_week_records_from_the_snapshot)
{
    analysis_world server(true);
    server.set_clock(100200, 20240110);  // a Wednesday
    server.set_price(10.0f);
    write_history(server, 102, {{20240101, 0, 1}, {20240107, 0, 2}});
    write_history(server, 2, {{20240109, 93500, 1}, {20240110, 93500, 2}, {20240110, 94000, 3}});
    // A push stamped 09:42:00 falls into the five-minute bar that ends at 09:45:00, which is why
    // the saved bar reads 94500.
    server.module.recv_new_ta_memory(server.ta_push(2, 94200, {{7000, 30}}));
    server.module.recv_new_ta_memory(server.ta_push(102, 100200, {{7000, 40}}));
    ASSERT_EQ(server.symbol()->save_ta_history(), 0);

    // The day's bars replace the file's bars of the day from the first bar on.
    const auto minutes = read_all(server.module, 2);
    // The three bars in the file end at 94000, before the new 94500 bar, so nothing is lost and
    // the count grows to four.
    ASSERT_EQ(minutes.size(), 4u);
    EXPECT_EQ(minutes[0], (bar{20240109, 93500, 1}));
    EXPECT_EQ(minutes[3], (bar{20240110, 94500, 30}));
    // The week that began on Sunday the 7th carries Wednesday's date.
    const auto weeks = read_all(server.module, 102);
    // Still two records: the running week's record is overwritten with the new date, time and
    // value instead of a third being appended.
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(weeks[1], (bar{20240110, 100200, 40}));
}

}  // namespace
