// Cloud values and index counts: latest values collapsed per five-minute bar, histories
// completed with the period in progress, the 30-second hold-back of requests, the many-symbol
// answers, and the release of a day's series when the trade date moves on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "base/block.h"
#include "base/clock.h"
#include "quote/module/q_events.h"
#include "quote/series/c_cloud.h"
#include "quote/series/c_series.h"
#include "quote/series/q_F10file.h"
#include "tests/quote/series/analysis_world.h"

namespace {

using namespace std::chrono_literals;

const symbol_info sym{1, "000001"};
// Matches the trade date that the world sets. Latest values with an earlier date are refused, so
// the cases date their accepted records with it.
constexpr uint32_t today = 20240105;

// Packs records the way the answer packets carry them, as raw memory one after another, so T must
// be trivially copyable. An empty list gives an empty buffer and skips the copy, because data()
// may then be null.
template <class T>
qen::binbuffer bytes_of(const std::vector<T>& records)
{
    qen::binbuffer out(static_cast<uint32_t>(records.size() * sizeof(T)));
    if (!records.empty())
        std::memcpy(out.data(), records.data(), out.size());
    return out;
}

// An answer needs one record for every combination of symbol, name and type. The count is not
// checked here, which lets a test build an answer that is too short.
get_new_cvalue_response_pkt3 latest(std::vector<symbol_info> syms, std::vector<std::string> names,
                                    std::vector<uint16_t> types, const std::vector<dmvalue_t>& values)
{
    get_new_cvalue_response_pkt3 resp;
    resp.syms = std::move(syms);
    resp.names = std::move(names);
    resp.types = std::move(types);
    resp.values = bytes_of(values);
    return resp;
}

std::vector<uint32_t> times_of(const qen::block<dmvalue_t>& b)
{
    std::vector<uint32_t> times;
    for (size_t i = 0; i < b.size(); ++i)
        times.push_back(b[i].time);
    return times;
}

// Members are built in declaration order, so the manual clock is installed before the world is
// loaded, and the constructor body sets it to 10:00 last. Two clocks are at work: this one times
// the hold-back of requests, while the market's own clock, moved by set_clock, gives the trade
// date.
class cloud : public ::testing::Test {
protected:
    cloud() : installed(clock) { clock.set_local(2024, 1, 5, 10, 0, 0); }
    // Delivers one value as a one-symbol answer. The result is ignored, so refused values can go
    // through here as well.
    void put(const std::string& name, uint16_t type, dmvalue_t value)
    {
        world.module.recv_new_value_recovery(latest({sym}, {name}, {type}, {value}));
    }
    qen::manual_clock clock;
    qen::scoped_clock installed;
    analysis_world world;
};

TEST_F(cloud, latest_values_collapse_per_five_minute_bar)
{
    // 10:01:10 and 10:03:40 share the bar that ends at 10:05, so the second replaces the first.
    // The value of 10:06:00 opens the next bar. The finished record is then stamped with its bar
    // end, while the running one keeps its own time.
    put("FLOW.HIS", 1, {today, 100110, 1.0f});
    put("FLOW.HIS", 1, {today, 100340, 2.0f});
    dmvalue_t last{};
    ASSERT_EQ(world.module.get_latest_value(sym, "FLOW.HIS", 1, last), 0);
    EXPECT_EQ(last.time, 100340u);
    EXPECT_EQ(last.value, 2.0f);
    put("FLOW.HIS", 1, {today, 100600, 3.0f});
    qen::block<dmvalue_t> out;
    ASSERT_EQ(world.module.get_value_history(sym, "FLOW.HIS", 1, out, 10), 0);
    EXPECT_EQ(times_of(out), (std::vector<uint32_t>{100500, 100600}));  // the finished bar ends at 10:05

    // A 15-minute series keeps one record per 15-minute bar, the last of each.
    qen::block<dmvalue_t> quarter;
    // The first two values share the bar up to 10:15 and the third opens the next. The finished
    // record takes the five-minute end of its last value, 10:10, not the end of the 15-minute bar.
    put("FLOW.HIS", 3, {today, 100110, 1.0f});
    put("FLOW.HIS", 3, {today, 100740, 2.0f});
    put("FLOW.HIS", 3, {today, 101600, 3.0f});
    ASSERT_EQ(world.module.get_value_history(sym, "FLOW.HIS", 3, quarter, 10), 0);
    EXPECT_EQ(times_of(quarter), (std::vector<uint32_t>{101000, 101600}));  // 10:07:40 ended its bar at 10:10

    // Yesterday's value is refused: the event names the symbol without an item.
    world.module.take_events();
    // A refused value still raises its event but leaves the stored one alone, so the latest value
    // stays 3.0.
    put("FLOW.HIS", 1, {20240104, 100700, 4.0f});
    const auto events = world.module.take_events();
    ASSERT_EQ(events.size(), 1u);
    const auto& e = event_as<dm_evt_new_clouditem>(events[0]);
    ASSERT_EQ(e.items.size(), 1u);
    EXPECT_TRUE(e.items[0].item.empty());
    ASSERT_EQ(world.module.get_latest_value(sym, "FLOW.HIS", 1, last), 0);
    EXPECT_EQ(last.value, 3.0f);
    EXPECT_EQ(world.module.get_latest_value(sym, "OTHER", 1, last), 100);
}

TEST_F(cloud, only_names_ending_in_his_keep_a_history)
{
    struct { const char* name; bool history; } cases[] = {
        {"A.HIS", true}, {"FLOW.HIS", true}, {".HIS", false}, {"A.his", false}, {"AHIS", false}, {"A.HIS ", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c_value::name_has_history(c.name), c.history) << c.name;
        qen::block<dmvalue_t> out;
        // A name that may have a history answers 0 even before any record has arrived.
        EXPECT_EQ(world.module.get_value_history(sym, c.name, 101, out, 5), c.history ? 0 : 100) << c.name;
    }
    // Index counts have no such naming rule.
    qen::block<dmindexcount_t> counts;
    EXPECT_EQ(world.module.get_indexcount_history(sym, "ANY", 101, counts, 5), 0);
}

TEST_F(cloud, day_history_is_completed_with_today)
{
    get_cvalue_history_response_pkt3 resp;
    resp.sym = sym;
    resp.name = "NET.HIS";
    resp.type = 101;
    resp.head = bytes_of(std::vector<dmvalue_t>{{20240102, 0, 1}, {20240103, 0, 2}, {20240104, 0, 3}});
    ASSERT_EQ(world.module.recv_value_history_recovery(resp), 0);
    EXPECT_EQ(world.module.take_kinds(), std::vector<uint32_t>{3203});
    put("NET.HIS", 101, {today, 100200, 9});
    qen::block<dmvalue_t> out;
    ASSERT_EQ(world.module.get_value_history(sym, "NET.HIS", 101, out, 10), 0);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3].date, today);
    EXPECT_EQ(out[3].value, 9.0f);
    // The count applies to the finished records, and the running day comes on top: 2 asked for, 3
    // returned, starting at 20240103.
    ASSERT_EQ(world.module.get_value_history(sym, "NET.HIS", 101, out, 2), 0);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].date, 20240103u);
    ASSERT_EQ(world.module.get_value_history_by_date(sym, "NET.HIS", 101, out, 20240104), 0);
    ASSERT_EQ(out.size(), 2u);

    // With today's record in the history the running period is not added again.
    resp.head = qen::binbuffer();
    // The tail adds today's finished record behind the three held ones. Its 7 takes the place of
    // the running 9, so the size stays 4.
    resp.tail = bytes_of(std::vector<dmvalue_t>{{today, 0, 7}});
    ASSERT_EQ(world.module.recv_value_history_recovery(resp), 0);
    ASSERT_EQ(world.module.get_value_history(sym, "NET.HIS", 101, out, 10), 0);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3].value, 7.0f);

    // A head replaces the held records up to its last date; replace drops the rest first.
    resp.tail = qen::binbuffer();
    // Everything up to 20240103 gives way to the two new records, while 20240104 and today's
    // record stay: 2 + 2 = 4.
    resp.head = bytes_of(std::vector<dmvalue_t>{{20240101, 0, 5}, {20240103, 0, 6}});
    ASSERT_EQ(world.module.recv_value_history_recovery(resp), 0);
    ASSERT_EQ(world.module.get_value_history(sym, "NET.HIS", 101, out, 10), 0);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].value, 6.0f);
    EXPECT_EQ(out[2].date, 20240104u);
    resp.replace = 1;
    ASSERT_EQ(world.module.recv_value_history_recovery(resp), 0);
    ASSERT_EQ(world.module.get_value_history(sym, "NET.HIS", 101, out, 10), 0);
    EXPECT_EQ(out.size(), 3u);  // the head and today's running record

    // Blocks that are no whole records, or carry nothing, change nothing and raise nothing.
    world.module.take_events();
    // A record takes 12 bytes, so 13 cannot be split into whole ones.
    resp.head = qen::binbuffer(13);
    EXPECT_EQ(world.module.recv_value_history_recovery(resp), 100);
    resp.head = qen::binbuffer();
    EXPECT_EQ(world.module.recv_value_history_recovery(resp), 100);
    // Both blocks are still empty here, so 104 instead of 100 shows that the symbol is looked up
    // before the data is judged.
    resp.sym = {1, "777777"};
    EXPECT_EQ(world.module.recv_value_history_recovery(resp), 104);
    EXPECT_TRUE(world.module.take_events().empty());
}

TEST_F(cloud, requests_are_held_back_for_thirty_seconds)
{
    get_new_cvalue_minbase_request_pkt3 minbase;
    minbase.sym = sym;
    minbase.name = "FLOW";
    minbase.type = 1;
    // Nothing is held yet, so the start stays 0, and the accepted request starts the waiting time
    // for this series.
    ASSERT_EQ(world.module.request_new_value_minbase(minbase), 0);
    EXPECT_EQ(minbase.start, 0);
    clock.advance(10s);
    EXPECT_EQ(world.module.request_new_value_minbase(minbase), 100);

    // The answer moves the start back over the bars still forming while the market trades.
    get_new_cvalue_minbase_response_pkt3 answer;
    answer.sym = sym;
    answer.name = "FLOW";
    answer.type = 1;
    answer.values = bytes_of(std::vector<dmvalue_t>{{today, 93500, 1}, {today, 94000, 2}, {today, 94500, 3}});
    ASSERT_EQ(world.module.recv_new_value_minbase_recovery(answer), 0);
    EXPECT_EQ(world.module.take_kinds(), std::vector<uint32_t>{3202});
    // Together with the 10 seconds above this makes 31 since the first request, just past the
    // limit. With three bars held, two back gives 3 - 2 = 1.
    clock.advance(21s);
    ASSERT_EQ(world.module.request_new_value_minbase(minbase), 0);
    EXPECT_EQ(minbase.start, 1);  // values: two back
    get_new_cindexcount_minbase_request_pkt3 counts;
    counts.sym = sym;
    counts.name = "UP";
    counts.type = 1;
    get_new_cindexcount_minbase_response_pkt3 counted;
    counted.sym = sym;
    counted.name = "UP";
    counted.type = 1;
    counted.values = bytes_of(std::vector<dmindexcount_t>{{today, 93500, 1, 2}, {today, 94000, 3, 4}, {today, 94500, 5, 6}});
    ASSERT_EQ(world.module.recv_new_indexcount_minbase_recovery(counted), 0);
    // This series has not been asked for before, so no waiting applies, and one back from three
    // bars gives 2.
    ASSERT_EQ(world.module.request_new_indexcount_minbase(counts), 0);
    EXPECT_EQ(counts.start, 2);  // index counts: one back
    answer.values = bytes_of(std::vector<dmvalue_t>{{20240104, 93500, 1}});
    EXPECT_EQ(world.module.recv_new_value_minbase_recovery(answer), 100);

    // History: the held range goes out; held data or a recent larger request answer it.
    get_cvalue_history_response_pkt3 held;
    held.sym = sym;
    held.name = "NET.HIS";
    held.type = 101;
    held.head = bytes_of(std::vector<dmvalue_t>{{20240103, 0, 1}, {20240104, 0, 2}});
    ASSERT_EQ(world.module.recv_value_history_recovery(held), 0);
    get_cvalue_history_request_pkt3 req;
    req.sym = sym;
    req.name = "NET.HIS";
    req.type = 101;
    // The order of the rows matters. Two records from 20240103 on are held, so the first four are
    // answered from them. The request for 5 goes out, and the one for 4 is then covered by it.
    // 20240101 lies before the held range and goes out too.
    struct { uint32_t count; uint32_t date; dmresult_t expected; } cases[] = {
        {2, 0, 100}, {1, 0, 100}, {0, 20240103, 100}, {0, 20240104, 100}, {5, 0, 0}, {4, 0, 100}, {0, 20240101, 0}};
    for (const auto& c : cases) {
        req.count = c.count;
        req.date = qen::xdate(c.date);
        EXPECT_EQ(world.module.request_value_history(req, false), c.expected) << c.count << " " << c.date;
        // The held range is filled in even when the request is held back.
        EXPECT_EQ(req.held_count, 2u);
        EXPECT_EQ(req.held_first, qen::xdate(20240103));
    }
    // The waiting time of the request for 5 has run out, so 4 may now go out. It starts a new
    // wait, which stops even the refresh that follows.
    clock.advance(31s);
    req.count = 4;
    req.date = qen::xdate();
    EXPECT_EQ(world.module.request_value_history(req, false), 0);
    req.count = 1;
    EXPECT_EQ(world.module.request_value_history(req, true), 100);  // still held back
    clock.advance(31s);
    req.held_count = 0;  // a new packet
    // With the history dropped, a count of 1 is no longer covered by held data, and the packet
    // reports nothing held.
    EXPECT_EQ(world.module.request_value_history(req, true), 0);  // the refresh dropped the history
    EXPECT_EQ(req.held_count, 0u);
}

TEST_F(cloud, latest_values_of_many_symbols)
{
    world.module.take_events();
    // 2 symbols, 1 name, 2 types need 48 bytes.
    EXPECT_EQ(world.module.recv_new_value_recovery(latest({sym, {1, "000002"}}, {"A"}, {1, 2},
                                                          {{today, 100000, 1}, {today, 100000, 2}, {today, 100000, 3}})),
              118);
    EXPECT_TRUE(world.module.take_events().empty());

    // A bad entry does not spoil the answer. The event keeps one item per symbol in the order
    // sent, and the unknown and the too early one stay in their places with an empty item.
    ASSERT_EQ(world.module.recv_new_value_recovery(
                  latest({sym, {1, "777777"}, {1, "000002"}}, {"A"}, {1},
                         {{today, 100000, 1}, {today, 100000, 2}, {19000101, 100000, 3}})),
              0);
    const auto events = world.module.take_events();
    ASSERT_EQ(events.size(), 1u);
    const auto& items = event_as<dm_evt_new_clouditem>(events[0]).items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].item, "A");
    EXPECT_EQ(items[0].type, 1);
    EXPECT_EQ(items[0].kind, 1);
    EXPECT_EQ(items[1].code, "777777");
    EXPECT_TRUE(items[1].item.empty());
    EXPECT_EQ(items[1].type, 0);
    EXPECT_TRUE(items[2].item.empty());  // dated too early

    get_new_cindexcount_response_pkt3 counts;
    counts.syms = {sym};
    counts.names = {"UP"};
    counts.types = {1};
    counts.values = bytes_of(std::vector<dmindexcount_t>{{today, 100000, 7, 8}});
    // Index counts take the same path, with two numbers per record.
    ASSERT_EQ(world.module.recv_new_indexcount_recovery(counts), 0);
    dmindexcount_t count{};
    ASSERT_EQ(world.module.get_latest_indexcount(sym, "UP", 1, count), 0);
    EXPECT_EQ(count.count1, 7);
    EXPECT_EQ(count.count2, 8);
}

TEST_F(cloud, a_new_trade_date_releases_the_series_of_the_day_before)
{
    put("FLOW", 1, {today, 100000, 1});
    put("FLOW", 2, {today, 100000, 1});
    // Taken before the date moves, so both counts come from the same store.
    auto store = world.symbol()->get_cloud();
    EXPECT_EQ(store->series_count(), 2u);
    world.set_clock(93000, 20240108);
    dmvalue_t last{};
    // The failed read itself creates an empty series for its name and type, which is why the count
    // below is 1 and not 0.
    EXPECT_EQ(world.module.get_latest_value(sym, "FLOW", 1, last), 100);
    EXPECT_EQ(store->series_count(), 1u);  // only the series the read made
}

}  // namespace

namespace {

TEST(day_release, company_pages_are_let_go_when_the_symbol_is_cleared)
{
    analysis_world world;
    auto symbol = world.symbol();
    // A weak pointer does not keep the page alive, so it can show when the symbol lets go of it.
    const std::weak_ptr<q_F10file> page = symbol->get_F10file(3);
    EXPECT_EQ(symbol->get_F10file(3), page.lock());  // kept through the day
    symbol->clear();
    EXPECT_TRUE(page.expired());
}

}  // namespace
