// The server's trading day as a client sees it: the status of each market and section through
// a day and on days without trading, and one day's trades, whose volume and amount are the sums
// of the ticks and of the minutes served, through pushes, a reconnect and a restart.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "server_harness.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;
using ::quote_server::number_at;

constexpr uint8_t auction = 1, trading = 2, pause = 3, closed = 4;

TEST_F(server_test, each_market_reports_its_phase_of_the_day_and_a_day_without_trading_is_served_closed)
{
    start_server();
    auto client = quote_connection();
    struct status_case {
        int month, day, hour, minute;
        uint8_t market;
        uint8_t status;
        uint32_t served_day, served_time;
    };
    // 2024-03-15 is a Friday; 2024-04-04 a holiday (a Thursday).
    const status_case cases[] = {
        {3, 15, 8, 30, 1, closed, 20240314, 153000},  // before the day begins: the day before
        {3, 15, 9, 20, 1, auction, 20240315, 92000},
        {3, 15, 9, 27, 1, pause, 20240315, 92700},  // the auction is over, the open not yet
        {3, 15, 10, 0, 1, trading, 20240315, 100000},
        {3, 15, 12, 0, 1, pause, 20240315, 120000},
        {3, 15, 14, 58, 1, auction, 20240315, 145800},
        {3, 15, 15, 10, 1, closed, 20240315, 151000},
        {3, 16, 10, 0, 1, closed, 20240315, 153000},  // a Saturday
        {4, 4, 10, 0, 1, closed, 20240403, 153000},   // a holiday
        {4, 4, 10, 0, 5, closed, 20240403, 153000},
        {3, 15, 10, 20, 5, pause, 20240315, 102000},  // the futures' morning break
        {3, 15, 14, 0, 5, trading, 20240315, 140000},
        // A futures night session belongs to the next trading day: Friday's to Monday's, on
        // through the night; the weekend after it stands between that night and Monday's day.
        {3, 14, 21, 30, 5, trading, 20240315, 213000},
        {3, 15, 21, 30, 5, trading, 20240318, 213000},
        {3, 16, 0, 30, 5, trading, 20240318, 3000},
        {3, 16, 10, 0, 5, pause, 20240318, 80000},
        {3, 17, 22, 0, 5, pause, 20240318, 80000},
        {3, 18, 8, 30, 5, pause, 20240318, 83000},
        {3, 15, 21, 30, 1, closed, 20240315, 213000},
        // No night session before the first day after a holiday (2024-10-07, a Monday).
        {9, 30, 21, 30, 5, closed, 20240930, 213000},
        {10, 1, 0, 30, 5, closed, 20240930, 153000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute) + " market " + std::to_string(c.market));
        clock.set_local(2024, c.month, c.day, c.hour, c.minute, 0);
        market_status_request_pkt2 req;
        req.market = c.market;
        const auto resp = client->ask<market_status_response_pkt2>(req);
        ASSERT_TRUE(resp);
        EXPECT_EQ(resp->status, c.status);
        EXPECT_EQ(resp->date.get_date(), c.served_day);
        EXPECT_EQ(resp->time.get_time(), c.served_time);
    }

    // The bond section trades half an hour after the market closed; the pushes say so too.
    clock.set_local(2024, 3, 15, 15, 20, 0);
    section_status_request_pkt2 bonds;
    bonds.secid = 0x0103;
    const auto section = client->ask<section_status_response_pkt2>(bonds);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->status, trading);
    server->push_now();
    const auto pushed = client->wait<section_status_broadcast_pkt2>();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->secid, 0x0103);
    EXPECT_EQ(pushed->status, trading);
    const auto market = client->wait<market_status_broadcast_pkt2>();
    ASSERT_TRUE(market);
    EXPECT_EQ(market->status, closed);
}

// What the server serves of one symbol's day, as a client reads it back.
struct served_day {
    double volume = 0, amount = 0;  // the snapshot's
    std::vector<std::tuple<uint32_t, double, double, int>> ticks;  // time, price, volume, side
    double tick_volume = 0;
    double last_minute_volume = 0;  // the minutes carry the day's running total
    size_t minutes = 0;
    qen::xtime first_tick;
};

class trading_day : public server_test {
protected:
    // Every tick of `day` the server holds.
    static std::optional<tick_response_pkt2> ticks_of(raw_client& client, const symbol_info& symbol,
                                                      const qen::xdate& day)
    {
        tick_request_pkt2 ticks;
        ticks.sym = symbol;
        ticks.date = day;
        ticks.count = -1;
        return client.ask<tick_response_pkt2>(ticks);
    }

    // The day's ticks and minutes as the stores of `day_asked` (by default today) hold them.
    served_day read_day(raw_client& client, const symbol_info& symbol, qen::xdate day_asked = {})
    {
        if (day_asked.isempty())
            day_asked = today;
        served_day day;
        act_memory_request_pkt2 memory;
        memory.sym = symbol;
        const auto snapshot = client.ask<act_memory_response_pkt2>(memory);
        EXPECT_TRUE(snapshot);
        if (!snapshot)
            return day;
        day.volume = number_at(snapshot->rs, 0, 211);
        day.amount = number_at(snapshot->rs, 0, 214);
        if (const auto resp = ticks_of(client, symbol, day_asked)) {
            const auto& rs = resp->head;
            for (uint32_t i = 0; i < rs.get_reccount(); ++i) {
                const int row = static_cast<int>(i);
                const double volume = number_at(rs, row, 213);
                day.ticks.emplace_back(field_of<qen::xtime>(rs, row, 101).get_time(), number_at(rs, row, 103), volume,
                                       static_cast<int>(field_of<uint8_t>(rs, row, 198)));
                day.tick_volume += volume;
            }
            if (rs.get_reccount() > 0)
                day.first_tick = field_of<qen::xtime>(rs, 0, 101);
        }
        min_request_pkt2 minutes;
        minutes.sym = symbol;
        minutes.date = day_asked;
        if (const auto resp = client.ask<min_response_pkt2>(minutes)) {
            day.minutes = resp->rs.get_reccount();
            if (day.minutes > 0)
                day.last_minute_volume = number_at(resp->rs, static_cast<int>(day.minutes) - 1, 211);
        }
        return day;
    }

    // Volumes travel as 32-bit floats: equal to their seventh digit.
    static void expect_same_volume(double a, double b, const char* what)
    {
        EXPECT_NEAR(a, b, std::max(std::abs(a), 1.0) * 2e-6) << what;
    }

    // The client subscribes to the symbols; then the clock goes on by three seconds a round and
    // the server pushes what each round made due.
    void subscribe_and_push(raw_client& client, std::vector<symbol_info> symbols, int rounds)
    {
        register_symbol_request_pkt2 reg;
        reg.syms = std::move(symbols);
        ASSERT_TRUE(client.ask<register_symbol_response_pkt2>(reg));
        for (int round = 0; round < rounds; ++round) {
            clock.advance(3s);
            server->push_now();
        }
    }

    const qen::xdate today{20240315};
    const symbol_info stock{1, "000001"};
    const symbol_info index{1, "399001"};
};

TEST_F(trading_day, the_days_volume_is_the_sum_of_its_ticks_and_minutes_through_pushes_reconnects_and_restarts)
{
    // Asked for first at 10:00: the day from the pre-open auction on is there.
    start_server();
    auto client = quote_connection();
    const served_day first = read_day(*client, stock);
    EXPECT_EQ(first.minutes, 30u) << "09:30 to 09:59";
    EXPECT_EQ(first.first_tick, qen::xtime(9, 30, 1)) << "the first trade of the day";
    EXPECT_EQ(first.ticks.size(), 30u * 20) << "a trade every three seconds";
    expect_same_volume(first.tick_volume, first.volume, "the ticks add up to the day's volume");
    expect_same_volume(first.last_minute_volume, first.volume, "the minutes add up to the day's volume");

    // Two minutes of pushes on the clock: each trade once, as the clock reaches it.
    const ::quote_server::market_model model(options.data.seed, ::quote_server::server_installation(options.data),
                                             options.data.day_history_days, ::quote_server::local_date());
    // The members stay unregistered: a push round driven by hand sends a symbol with nothing
    // due its next trade ahead of the clock, and a thin member would run ahead of its index.
    subscribe_and_push(*client, {stock, index}, 40);
    double pushed_volume = 0;
    ASSERT_TRUE(eventually([&] {
        size_t n = 0;
        for (const auto& r : client->all(memory_broadcast_pkt2::ID)) {
            memory_broadcast_pkt2 push(r.info);
            n += push.parse(r.body.data(), static_cast<uint32_t>(r.body.size())) && push.sym == stock;
        }
        return n == 40;
    }));
    for (const auto& r : client->all(memory_broadcast_pkt2::ID)) {
        memory_broadcast_pkt2 push(r.info);
        ASSERT_TRUE(push.parse(r.body.data(), static_cast<uint32_t>(r.body.size())));
        if (push.sym == stock)
            pushed_volume = number_at(push.rs, 0, 211);
    }
    const served_day pushed = read_day(*client, stock);
    EXPECT_EQ(pushed.ticks.size(), first.ticks.size() + 40);
    expect_same_volume(pushed.volume, pushed_volume, "the snapshot is the last push");
    expect_same_volume(pushed.tick_volume, pushed.volume, "after the pushes");
    expect_same_volume(pushed.last_minute_volume, pushed.volume, "after the pushes");
    EXPECT_GT(pushed.volume, first.volume);

    // Both sides trade.
    std::map<int, int> sides;
    for (const auto& t : pushed.ticks)
        ++sides[std::get<3>(t)];
    EXPECT_GT(sides[2], 100) << "buys";
    EXPECT_GT(sides[1], 100) << "sells";

    // An index trades what its members trade.
    double members_volume = 0, members_amount = 0;
    for (const auto& m : model.members(index)) {
        const served_day member = read_day(*client, m.symbol);
        members_volume += member.volume;
        members_amount += member.amount;
    }
    const served_day index_day = read_day(*client, index);
    expect_same_volume(index_day.volume, members_volume, "the index's volume is its members'");
    expect_same_volume(index_day.amount, members_amount, "the index's amount is its members'");

    // A reconnect reads the same day.
    auto again = quote_connection();
    const served_day reconnected = read_day(*again, stock);
    EXPECT_EQ(reconnected.ticks, pushed.ticks);
    expect_same_volume(reconnected.volume, pushed.volume, "after a reconnect");

    // A restart on the same folder at the same time serves the same day, trade for trade.
    clients.clear();
    client.reset();
    again.reset();
    server.reset();
    server = std::make_unique<::quote_server::quote_server>(options);
    ASSERT_TRUE(server->start());
    auto after = quote_connection();
    const served_day restarted = read_day(*after, stock);
    EXPECT_EQ(restarted.ticks, pushed.ticks);
    expect_same_volume(restarted.volume, pushed.volume, "after a restart");
    expect_same_volume(restarted.last_minute_volume, pushed.volume, "after a restart");
    expect_same_volume(read_day(*after, index).volume, index_day.volume, "the index after a restart");
}

// An index's snapshot counts its members standing above, below and at the day before's close,
// as each member's own snapshot shows it, at the clock and in its pushes.
TEST_F(trading_day, an_indexs_snapshot_counts_its_members_up_down_and_unchanged)
{
    start_server();
    auto client = quote_connection();
    const ::quote_server::market_model model(options.data.seed, ::quote_server::server_installation(options.data),
                                             options.data.day_history_days, ::quote_server::local_date());
    const auto& members = model.members(index);
    ASSERT_GE(members.size(), 3u);
    const auto breadth_of = [](const qen::rs::recordset& rs) {
        return std::array<double, 3>{number_at(rs, 0, 230), number_at(rs, 0, 231), number_at(rs, 0, 232)};
    };
    std::array<double, 3> counted{};
    for (const auto& m : members) {
        act_memory_request_pkt2 one;
        one.sym = m.symbol;
        const auto own = client->ask<act_memory_response_pkt2>(one);
        ASSERT_TRUE(own);
        const double price = number_at(own->rs, 0, 103), before = number_at(own->rs, 0, 106);
        ++counted[price > 0 && before > 0 && price > before ? 0 : price > 0 && price < before ? 1 : 2];
    }
    act_memory_request_pkt2 memory;
    memory.sym = index;
    const auto snapshot = client->ask<act_memory_response_pkt2>(memory);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(breadth_of(snapshot->rs), counted) << "up, down, unchanged at 10:00";
    EXPECT_LT(counted[2], static_cast<double>(members.size())) << "members that moved";

    subscribe_and_push(*client, {index}, 10);
    std::optional<std::array<double, 3>> pushed;
    ASSERT_TRUE(eventually([&] {
        for (const auto& r : client->all(memory_broadcast_pkt2::ID)) {
            memory_broadcast_pkt2 push(r.info);
            if (push.parse(r.body.data(), static_cast<uint32_t>(r.body.size())) && push.sym == index)
                pushed = breadth_of(push.rs);
        }
        return pushed.has_value();
    }));
    EXPECT_EQ((*pushed)[0] + (*pushed)[1] + (*pushed)[2], static_cast<double>(members.size())) << "every member counted";
    const auto later = client->ask<act_memory_response_pkt2>(memory);
    ASSERT_TRUE(later);
    EXPECT_EQ(breadth_of(later->rs), *pushed) << "the snapshot is the last push";
}

// The overseas market trades round the clock from 06:00, and its stores hold that day under the
// next calendar day from then on (the market's intraday date): at 10:00 the four hours so far,
// a trade every three seconds from the open (the minutes before it close the day before), as a
// client that joins then asks for them.
TEST_F(trading_day, the_overseas_market_serves_its_day_so_far_under_its_intraday_date)
{
    start_server();
    auto client = quote_connection();
    const served_day day = read_day(*client, {0x10, "AZQL"}, qen::xdate(20240316));
    EXPECT_EQ(day.first_tick, qen::xtime(6, 0, 1));
    EXPECT_EQ(day.ticks.size(), 4u * 60 * 20);
    EXPECT_EQ(day.minutes, 4u * 60);
    EXPECT_GT(day.volume, 0);
    expect_same_volume(day.tick_volume, day.volume, "the ticks add up to the day's volume");
    expect_same_volume(day.last_minute_volume, day.volume, "so do the minutes");
}

// An index's tick list shows what each tick added to the day's amount (item 227): its ticks add
// up to the day's amount so far.
TEST_F(trading_day, an_indexs_ticks_carry_the_amount_each_one_added)
{
    start_server();
    auto client = quote_connection();
    subscribe_and_push(*client, {index}, 5);
    const auto resp = ticks_of(*client, index, today);
    ASSERT_TRUE(resp);
    const auto& rs = resp->head;
    ASSERT_GE(rs.get_reccount(), 10u);
    double added = 0;
    for (uint32_t i = 0; i < rs.get_reccount(); ++i) {
        const int row = static_cast<int>(i);
        const double amount = number_at(rs, row, 214), before = i == 0 ? 0 : number_at(rs, row - 1, 214);
        EXPECT_GT(number_at(rs, row, 227), 0) << "tick " << i;
        expect_same_volume(number_at(rs, row, 227), amount - before, "the tick's amount added");
        added += number_at(rs, row, 227);
    }
    act_memory_request_pkt2 memory;
    memory.sym = index;
    const auto snapshot = client->ask<act_memory_response_pkt2>(memory);
    ASSERT_TRUE(snapshot);
    expect_same_volume(added, number_at(snapshot->rs, 0, 214), "the ticks add up to the day's amount");
}

TEST_F(trading_day, a_subscriber_is_pushed_every_trade_however_often_another_client_asks_between_two_rounds)
{
    // A list on another screen asks for the symbol's snapshot again and again while its pushes
    // go on: those answers must not take the trades the clock reached from the next push round,
    // or the subscriber's day volume stops where its last push left it.
    start_server();
    auto subscriber = quote_connection();
    auto asker = quote_connection();
    register_symbol_request_pkt2 reg;
    reg.syms = {stock};
    ASSERT_TRUE(subscriber->ask<register_symbol_response_pkt2>(reg));
    server->push_now();
    for (int round = 0; round < 4; ++round) {
        clock.advance(30s);
        for (int ask = 0; ask < 3; ++ask) {
            act_memory_request_pkt2 memory;
            memory.sym = stock;
            ASSERT_TRUE(asker->ask<act_memory_response_pkt2>(memory));
        }
        server->push_now();
    }
    const served_day served = read_day(*asker, stock);
    const auto pushed = [&] {
        std::vector<std::pair<uint32_t, double>> out;  // time, the day's volume
        for (const auto& r : subscriber->all(memory_broadcast_pkt2::ID)) {
            memory_broadcast_pkt2 push(r.info);
            if (push.parse(r.body.data(), static_cast<uint32_t>(r.body.size())) && push.sym == stock)
                out.emplace_back(field_of<qen::xtime>(push.rs, 0, 101).get_time(), number_at(push.rs, 0, 211));
        }
        return out;
    };
    ASSERT_FALSE(pushed().empty());
    std::vector<uint32_t> served_times;
    for (const auto& t : served.ticks)
        if (std::get<0>(t) >= pushed().front().first)
            served_times.push_back(std::get<0>(t));
    EXPECT_EQ(served_times.size(), 4u * 10 + 1) << "a trade every three seconds from the first push on";
    eventually([&] { return pushed().size() >= served_times.size(); });
    std::vector<uint32_t> pushed_times;
    for (const auto& [time, volume] : pushed())
        pushed_times.push_back(time);
    EXPECT_EQ(pushed_times, served_times) << "each trade pushed once";
    expect_same_volume(pushed().back().second, served.volume, "the subscriber's day volume is the server's");
}

TEST_F(trading_day, a_symbol_shown_again_after_a_while_has_its_whole_day_so_far)
{
    // Asked for at 10:00 and not registered, then asked again ten minutes later: the minutes
    // and the ticks of those ten minutes are there, not a jump.
    start_server();
    auto client = quote_connection();
    const served_day first = read_day(*client, stock);
    clock.advance(10min);
    // The jump leaves the first connection silent past the server's idle limit: it may be closed.
    client = quote_connection();
    const served_day later = read_day(*client, stock);
    EXPECT_EQ(later.minutes, 40u);
    EXPECT_EQ(later.ticks.size(), 40u * 20);
    EXPECT_TRUE(std::equal(first.ticks.begin(), first.ticks.end(), later.ticks.begin())) << "the same morning";
    expect_same_volume(later.tick_volume, later.volume, "the ticks of the ten minutes");
    expect_same_volume(later.last_minute_volume, later.volume, "the minutes of the ten minutes");
}

TEST_F(trading_day, a_many_symbol_snapshot_holds_every_symbol_at_the_clock_as_its_own_answer_does)
{
    // One stock asked for at 10:00 and then left alone, every other symbol never asked for:
    // ten minutes later a whole-market answer has each at the clock, not where it was last seen.
    start_server();
    auto client = quote_connection();
    const served_day early = read_day(*client, stock);
    clock.advance(10min);
    // The jump leaves the first connection silent past the server's idle limit: it may be closed.
    client = quote_connection();
    act_item_memory_request_pkt2 req;
    for (const auto& market : ::quote_server::server_installation(options.data).markets)
        for (const auto& spec : market.symbols)
            req.syms.push_back({market.id, spec.code});
    const uint16_t items[] = {104, 106, 107, 108, 211, 214, 202};
    req.items.assign(std::begin(items), std::end(items));
    const auto many = client->ask<act_item_memory_response_pkt2>(req);
    ASSERT_TRUE(many);
    ASSERT_GT(many->syms.size(), 20u);
    std::map<symbol_info, int> row_of;
    int traded = 0;
    for (size_t i = 0; i < many->syms.size(); ++i) {
        const symbol_info& symbol = many->syms[i];
        const int row = static_cast<int>(i);
        row_of[symbol] = row;
        SCOPED_TRACE(std::to_string(symbol.market) + " " + symbol.code);
        act_memory_request_pkt2 one;
        one.sym = symbol;
        const auto own = client->ask<act_memory_response_pkt2>(one);
        ASSERT_TRUE(own);
        for (const uint16_t item : {104, 106, 107, 108, 211, 214})
            EXPECT_EQ(number_at(many->rs, row, item), number_at(own->rs, 0, item)) << "item " << item;
        traded += number_at(many->rs, row, 211) > 0;
        if (symbol.market == stock.market && own->rs.get_fieldinfo_pos(103) >= 0) {
            const double price = number_at(own->rs, 0, 103), base = number_at(own->rs, 0, 106);
            if (base > 0 && price > 0)
                EXPECT_NEAR(number_at(many->rs, row, 202), (price - base) / base * 100, 1e-3) << "the change";
        }
    }
    EXPECT_GT(traded, 20);
    // The stock left alone has its trades of the ten minutes; the index its members' day.
    const served_day later = read_day(*client, stock);
    EXPECT_GT(number_at(many->rs, row_of.at(stock), 211), early.volume);
    expect_same_volume(number_at(many->rs, row_of.at(stock), 211), later.tick_volume, "the stock's ticks");
    const ::quote_server::market_model model(options.data.seed, ::quote_server::server_installation(options.data),
                                             options.data.day_history_days, ::quote_server::local_date());
    double members_volume = 0;
    for (const auto& m : model.members(index))
        members_volume += number_at(many->rs, row_of.at(m.symbol), 211);
    expect_same_volume(number_at(many->rs, row_of.at(index), 211), members_volume, "the index's members");
}

TEST_F(trading_day, each_futures_contract_has_its_own_volume_settlement_and_open_interest)
{
    start_server();
    auto client = quote_connection();
    const std::vector<symbol_info> contracts{{5, "CU2401"}, {5, "CU2402"}, {5, "IF2401"}};
    auto ask = [&] {
        act_item_memory_request_pkt2 req;
        req.syms = contracts;
        req.items = {211, 320, 321, 322, 323, 324};
        const auto resp = client->ask<act_item_memory_response_pkt2>(req);
        EXPECT_TRUE(resp && resp->syms.size() == contracts.size());
        return resp ? resp->rs : qen::rs::recordset();
    };
    const qen::rs::recordset at_ten = ask();
    clock.advance(10min);
    // The jump leaves the first connection silent past the server's idle limit: it may be closed.
    client = quote_connection();
    const qen::rs::recordset later = ask();
    ASSERT_EQ(later.get_reccount(), contracts.size());
    std::set<double> volumes;
    for (int row = 0; row < static_cast<int>(contracts.size()); ++row) {
        SCOPED_TRACE(contracts[static_cast<size_t>(row)].code);
        const double volume = number_at(later, row, 211), settlement = number_at(later, row, 321);
        const double previous = number_at(later, row, 320);
        volumes.insert(volume);
        EXPECT_GT(volume, number_at(at_ten, row, 211)) << "the ten minutes traded";
        ASSERT_GT(previous, 0);
        EXPECT_GT(settlement, 0) << "the day's mean price so far";
        EXPECT_LT(std::abs(settlement - previous) / previous, 0.1) << "within the day's limit";
        EXPECT_GT(number_at(later, row, 323), 0) << "open interest";
        EXPECT_NE(number_at(later, row, 323), number_at(at_ten, row, 323)) << "positions opened or closed";
        // Today's change of open interest counts from the day before's, which stays all day.
        const double yesterday = number_at(later, row, 322);
        EXPECT_GT(yesterday, 0) << "the day before's open interest";
        EXPECT_EQ(yesterday, number_at(at_ten, row, 322));
        EXPECT_EQ(number_at(later, row, 324), number_at(later, row, 323) - yesterday) << "today's change";
        // The contract's own answer shows the same.
        act_memory_request_pkt2 one;
        one.sym = contracts[static_cast<size_t>(row)];
        const auto own = client->ask<act_memory_response_pkt2>(one);
        ASSERT_TRUE(own);
        for (const uint16_t item : {211, 321, 323})
            EXPECT_EQ(number_at(own->rs, 0, item), number_at(later, row, item)) << "item " << item;
    }
    EXPECT_EQ(volumes.size(), contracts.size()) << "each contract trades its own volume";
}

// The rise speed counts from the price five trading minutes before (item 340): the fastest
// risers and fallers of a moment still stand well up or down half a minute later, rather than
// being the symbols whose last trade bounced a tick.
TEST_F(trading_day, the_rise_speed_counts_from_the_price_five_minutes_before_and_holds_half_a_minute_on)
{
    clock.set_local(2024, 3, 15, 10, 30, 0);
    options.data.stock_symbols = 300;  // leaders out of a market, not out of a handful
    start_server();
    auto client = quote_connection();
    act_item_memory_request_pkt2 req;
    for (const auto& market : ::quote_server::server_installation(options.data).markets)
        if (market.id == stock.market)
            for (const auto& spec : market.symbols)
                req.syms.push_back({market.id, spec.code});
    req.items = {103, 340};
    auto speeds = [&] {
        std::map<symbol_info, double> out;
        const auto many = client->ask<act_item_memory_response_pkt2>(req);
        EXPECT_TRUE(many);
        if (!many)
            return out;
        for (size_t i = 0; i < many->syms.size(); ++i) {
            const double price = number_at(many->rs, static_cast<int>(i), 103);
            const double then = number_at(many->rs, static_cast<int>(i), 340);
            if (price > 0 && then > 0)
                out[many->syms[i]] = (price - then) / then * 100;
        }
        return out;
    };
    const auto now = speeds();
    ASSERT_GT(now.size(), 100u);

    // The stock's reference is its trade that stood at 10:25:00.
    const served_day day = read_day(*client, stock);
    double at_five_before = 0;
    for (const auto& t : day.ticks)
        if (std::get<0>(t) <= 102500)
            at_five_before = std::get<1>(t);
    act_memory_request_pkt2 one;
    one.sym = stock;
    const auto own = client->ask<act_memory_response_pkt2>(one);
    ASSERT_TRUE(own);
    EXPECT_NEAR(number_at(own->rs, 0, 340), at_five_before, 1e-6);

    clock.advance(30s);
    client = quote_connection();
    const auto later = speeds();
    std::vector<std::pair<double, symbol_info>> ranked;
    for (const auto& [symbol, speed] : now)
        ranked.emplace_back(speed, symbol);
    std::sort(ranked.begin(), ranked.end());
    constexpr size_t leaders = 10;
    for (const bool rising : {true, false}) {
        SCOPED_TRACE(rising ? "fastest risers" : "fastest fallers");
        double ranked_by = 0, kept = 0;
        for (size_t i = 0; i < leaders; ++i) {
            const auto& [speed, symbol] = rising ? ranked[ranked.size() - 1 - i] : ranked[i];
            ranked_by += speed;
            kept += later.count(symbol) ? later.at(symbol) : 0;
        }
        EXPECT_GT(std::abs(ranked_by), 0.1 * leaders) << "a tenth of a percent each at least";
        EXPECT_GT(kept / ranked_by, 0.5) << "most of the move still stands";
    }
}

TEST_F(trading_day, a_day_served_closed_holds_the_whole_session)
{
    // On the Saturday the Friday is served, closed, with every minute and trade of its session.
    clock.set_local(2024, 3, 16, 11, 0, 0);
    start_server();
    auto client = quote_connection();
    const served_day day = read_day(*client, stock);
    EXPECT_EQ(day.minutes, 240u);
    EXPECT_EQ(day.ticks.size(), 237u * 20 + 1) << "every minute but those of the closing auction, and its match";
    EXPECT_EQ(std::get<0>(day.ticks.back()), 150000u) << "the closing match";
    expect_same_volume(day.tick_volume, day.volume, "the ticks of the whole day");
    expect_same_volume(day.last_minute_volume, day.volume, "the minutes of the whole day");
    // Nothing trades on a closed day, however often the server pushes.
    subscribe_and_push(*client, {stock}, 5);
    EXPECT_TRUE(stays_silent(*client, memory_broadcast_pkt2::ID));
}

// A stock day trades most in its first half hour, least around midday and more again in its
// last half hour (with the closing match where the day ends with one), today and on the past
// days of its minute history; each day's minutes add up to its volume.
TEST_F(trading_day, a_stocks_minutes_rush_at_the_open_and_the_close_and_add_up_to_its_day)
{
    clock.set_local(2024, 3, 15, 16, 0, 0);
    start_server();
    auto client = quote_connection();
    // Eight half hours of a day of 240 minutes: the first and the last against the busiest of
    // the six between them.
    const auto busier_at_the_ends = [](const std::vector<double>& minutes, std::vector<double>& firsts,
                                       std::vector<double>& lasts) {
        ASSERT_EQ(minutes.size(), 240u);
        double half_hours[8] = {};
        for (size_t m = 0; m < minutes.size(); ++m)
            half_hours[m / 30] += minutes[m];
        const double middle = *std::max_element(half_hours + 1, half_hours + 7);
        ASSERT_GT(middle, 0);
        firsts.push_back(half_hours[0] / middle);
        lasts.push_back(half_hours[7] / middle);
    };
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::vector<double> today_first, today_last, past_first, past_last;
    const auto inst = ::quote_server::server_installation(options.data);
    for (const auto& spec : inst.markets[0].symbols) {
        if (spec.secid != 0x0102)  // the main board's stocks
            continue;
        const symbol_info stock{1, spec.code};
        SCOPED_TRACE(spec.code);
        // Today's minutes carry the day's running volume.
        min_request_pkt2 today_minutes;
        today_minutes.sym = stock;
        today_minutes.date = today;
        const auto live = client->ask<min_response_pkt2>(today_minutes);
        act_memory_request_pkt2 memory;
        memory.sym = stock;
        const auto snapshot = client->ask<act_memory_response_pkt2>(memory);
        ASSERT_TRUE(live && snapshot);
        std::vector<double> minutes;
        double before = 0;
        for (uint32_t i = 0; i < live->rs.get_reccount(); ++i) {
            const double running = number_at(live->rs, static_cast<int>(i), 211);
            minutes.push_back(running - before);
            before = running;
        }
        expect_same_volume(before, number_at(snapshot->rs, 0, 211), "today's minutes");
        busier_at_the_ends(minutes, today_first, today_last);

        history_request_pkt2 past;
        past.sym = stock;
        past.type = 1;
        past.mode = 1;
        past.count = 480;
        history_request_pkt2 days = past;
        days.type = 101;
        days.count = 2;
        const auto past_minutes = client->ask<history_response_pkt2>(past);
        const auto past_days = client->ask<history_response_pkt2>(days);
        ASSERT_TRUE(past_minutes && past_days);
        std::map<uint32_t, std::vector<double>> by_day;
        for (const auto* rs : {&past_minutes->before, &past_minutes->after})
            for (uint32_t i = 0; i < rs->get_reccount(); ++i)
                by_day[field_of<qen::xdate>(*rs, static_cast<int>(i), 102).get_date()].push_back(
                    number_at(*rs, static_cast<int>(i), 211));
        ASSERT_EQ(by_day.size(), 2u);
        for (const auto* rs : {&past_days->before, &past_days->after})
            for (uint32_t i = 0; i < rs->get_reccount(); ++i) {
                const auto day = by_day.find(field_of<qen::xdate>(*rs, static_cast<int>(i), 102).get_date());
                ASSERT_NE(day, by_day.end());
                double sum = 0;
                for (const double v : day->second)
                    sum += v;
                expect_same_volume(sum, number_at(*rs, static_cast<int>(i), 211), "a past day's minutes");
                busier_at_the_ends(day->second, past_first, past_last);
            }
    }
    ASSERT_GE(today_first.size(), 5u);
    EXPECT_GT(median(today_first), 1.2) << "today's opening half hour";
    EXPECT_GT(median(today_last), 1.2) << "today's closing half hour";
    EXPECT_GT(median(past_first), 1.2) << "the past days' opening half hours";
    EXPECT_GT(median(past_last), 1.2) << "the past days' closing half hours";
}

// A contract with a night session trades from the evening before: in the day session and after
// the close its day so far is the night's minutes and ticks and the day's, whose volume its
// snapshot and a many-symbol answer show.
TEST_F(trading_day, a_futures_contract_serves_its_day_so_far_from_the_night_session_on)
{
    const struct {
        int day, hour, minute;
        const char* when;
        qen::xtime last_before;
    } moments[] = {
        {14, 22, 10, "in the night session the evening before", qen::xtime(22, 10, 0)},
        {15, 10, 0, "in the morning", qen::xtime(10, 0, 0)},
        {15, 16, 0, "after the close", qen::xtime(15, 0, 1)},
    };
    const symbol_info contract{5, "CU2401"};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.when);
        clock.set_local(2024, 3, m.day, m.hour, m.minute, 0);
        if (!server) {
            start_server();
        } else {
            clients.clear();
            server.reset();
            server = std::make_unique<::quote_server::quote_server>(options);
            ASSERT_TRUE(server->start());
        }
        auto client = quote_connection();
        const served_day day = read_day(*client, contract);
        EXPECT_GT(day.volume, 0);
        EXPECT_GT(day.minutes, 0u);
        EXPECT_EQ(day.ticks.size(), day.minutes * 20) << "a trade every three seconds of each minute";
        EXPECT_EQ(day.first_tick, qen::xtime(21, 0, 1)) << "the first trade of the night before";
        ASSERT_FALSE(day.ticks.empty());
        const uint32_t last = std::get<0>(day.ticks.back());
        EXPECT_LT(last, m.last_before.get_time()) << "nothing beyond the clock";
        expect_same_volume(day.tick_volume, day.volume, "the ticks of the day so far");
        expect_same_volume(day.last_minute_volume, day.volume, "the minutes of the day so far");
        act_item_memory_request_pkt2 many;
        many.syms = {contract, {5, "CU2402"}};
        many.items = {211};
        const auto answer = client->ask<act_item_memory_response_pkt2>(many);
        ASSERT_TRUE(answer && answer->rs.get_reccount() == 2);
        expect_same_volume(number_at(answer->rs, 0, 211), day.volume, "a many-symbol answer");
    }
}

// A contract's minutes carry its average price so far, in price units within the day's range
// and at the close of the day so far its amount over its volume, and its open interest: the
// intraday chart draws its average line and its open interest from them.
TEST_F(trading_day, a_futures_contracts_minutes_carry_its_average_price_and_open_interest)
{
    clock.set_local(2024, 3, 15, 10, 0, 0);
    start_server();
    auto client = quote_connection();
    const symbol_info contract{5, "CU2401"};
    act_memory_request_pkt2 memory;
    memory.sym = contract;
    const auto snapshot = client->ask<act_memory_response_pkt2>(memory);
    min_request_pkt2 minutes;
    minutes.sym = contract;
    minutes.date = today;
    const auto day = client->ask<min_response_pkt2>(minutes);
    ASSERT_TRUE(snapshot && day);
    const uint32_t count = day->rs.get_reccount();
    ASSERT_GT(count, 60u);
    const double high = number_at(snapshot->rs, 0, 107), low = number_at(snapshot->rs, 0, 108);
    ASSERT_GT(low, 0);
    for (uint32_t m = 0; m < count; ++m) {
        const double average = number_at(day->rs, static_cast<int>(m), 225);
        EXPECT_GE(average, std::min(low, high) * 0.999) << "minute " << m;
        EXPECT_LE(average, std::max(low, high) * 1.001) << "minute " << m;
        EXPECT_GT(number_at(day->rs, static_cast<int>(m), 323), 0) << "minute " << m;
    }
    const double amount = number_at(snapshot->rs, 0, 214), volume = number_at(snapshot->rs, 0, 211);
    ASSERT_GT(volume, 0);
    EXPECT_NEAR(number_at(day->rs, static_cast<int>(count) - 1, 225), amount / volume, amount / volume * 1e-3);
}

// The night session opens the next trading day: its previous close, settlement and open
// interest are the ones the day just ended closed with, and that day's bar ends the day
// history, whether the server ran through the evening or was started in it.
TEST_F(trading_day, a_night_session_counts_from_the_day_that_closed_before_it)
{
    const symbol_info contract{5, "CU2401"};
    const qen::xdate closed_day{20240314};
    clock.set_local(2024, 3, 14, 16, 0, 0);
    start_server();
    auto client = quote_connection();
    act_memory_request_pkt2 memory;
    memory.sym = contract;
    const auto after_close = client->ask<act_memory_response_pkt2>(memory);
    ASSERT_TRUE(after_close);
    const double close = number_at(after_close->rs, 0, 103), settlement = number_at(after_close->rs, 0, 321),
                 interest = number_at(after_close->rs, 0, 323), day_volume = number_at(after_close->rs, 0, 211);
    ASSERT_GT(day_volume, 0);
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "started in the evening" : "running through the evening");
        clock.set_local(2024, 3, 14, 22, 10, 0);
        if (restarted) {
            clients.clear();
            server.reset();
            server = std::make_unique<::quote_server::quote_server>(options);
            ASSERT_TRUE(server->start());
        }
        server->push_now();  // the round that turns the market to its new day
        auto night = quote_connection();
        const auto snapshot = night->ask<act_memory_response_pkt2>(memory);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(field_of<qen::xdate>(snapshot->rs, 0, 102), qen::xdate(20240315));
        EXPECT_DOUBLE_EQ(number_at(snapshot->rs, 0, 106), close);
        EXPECT_DOUBLE_EQ(number_at(snapshot->rs, 0, 320), settlement);
        EXPECT_DOUBLE_EQ(number_at(snapshot->rs, 0, 322), interest);
        history_request_pkt2 days;
        days.sym = contract;
        days.type = 101;
        days.mode = 1;
        days.count = 2;
        const auto history = night->ask<history_response_pkt2>(days);
        ASSERT_TRUE(history);
        EXPECT_EQ(history->server.end, closed_day);
        bool found = false;
        for (const auto* rs : {&history->before, &history->after})
            for (uint32_t i = 0; i < rs->get_reccount(); ++i)
                if (field_of<qen::xdate>(*rs, static_cast<int>(i), 102) == closed_day) {
                    found = true;
                    EXPECT_DOUBLE_EQ(number_at(*rs, static_cast<int>(i), 105), close);
                    expect_same_volume(number_at(*rs, static_cast<int>(i), 211), day_volume, "the day's bar");
                }
        EXPECT_TRUE(found) << "the day just closed is a bar of the history";
    }
}

// Each futures trade opens or closes positions: its tick carries the change of open interest
// it made and the nature that change and its side give, and the changes of the day's ticks add
// up to the snapshot's open interest against the day before's.
TEST_F(trading_day, a_futures_tick_carries_its_change_of_open_interest_and_its_nature)
{
    start_server();
    auto client = quote_connection();
    const symbol_info contract{5, "CU2401"};
    const auto resp = ticks_of(*client, contract, today);
    ASSERT_TRUE(resp);
    const auto& rs = resp->head;
    ASSERT_GT(rs.get_reccount(), 100u);
    ASSERT_GE(rs.get_fieldinfo_pos(336), 0);
    ASSERT_GE(rs.get_fieldinfo_pos(337), 0);
    // The change each nature allows against the trade's volume v, and the side it needs (0: either).
    struct nature_rule {
        double low, high;  // of change / v
        bool open_ends;    // both ends excluded
        int side;
    };
    const std::map<int, nature_rule> rules = {
        {1, {0, 0, false, 1}},  {2, {0, 0, false, 2}},  {4, {1, 1, false, 0}},
        {5, {-1, -1, false, 0}}, {6, {0, 1, true, 1}},   {7, {0, 1, true, 2}},
        {8, {-1, 0, true, 1}},  {9, {-1, 0, true, 2}},
    };
    double changes = 0;
    std::map<int, int> seen;
    for (int row = 0; row < static_cast<int>(rs.get_reccount()); ++row) {
        const double volume = number_at(rs, row, 213), change = number_at(rs, row, 336);
        const int side = field_of<uint8_t>(rs, row, 198), nature = field_of<uint8_t>(rs, row, 337);
        SCOPED_TRACE("tick " + std::to_string(row) + ": volume " + std::to_string(volume) + ", change " +
                     std::to_string(change) + ", side " + std::to_string(side));
        changes += change;
        ++seen[nature];
        const auto rule = rules.find(nature);
        ASSERT_NE(rule, rules.end()) << "nature " << nature;
        const double share = change / volume;
        const auto& r = rule->second;
        if (r.open_ends) {
            EXPECT_GT(share, r.low);
            EXPECT_LT(share, r.high);
        } else {
            EXPECT_GE(share, r.low);
            EXPECT_LE(share, r.high);
        }
        if (r.side != 0)
            EXPECT_EQ(side, r.side);
    }
    EXPECT_GE(seen.size(), 4u) << "trades that open, close and change hands";
    EXPECT_GT(seen[6] + seen[7], 0);
    EXPECT_GT(seen[8] + seen[9], 0);
    act_memory_request_pkt2 memory;
    memory.sym = contract;
    const auto snapshot = client->ask<act_memory_response_pkt2>(memory);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(changes, number_at(snapshot->rs, 0, 323) - number_at(snapshot->rs, 0, 322))
        << "the open interest the trades made";
}

// A soak runs the server's clock faster than the wall's: from its start it moves `rate` times what
// the system clock moved (at least; a slow machine only moves both further), and never backwards.
TEST(shifted_clock, runs_rate_times_as_fast_as_the_wall_from_its_start)
{
    using namespace std::chrono;
    const qen::clock::wall_point start = system_clock::now() - hours(24 * 30);
    const auto before = system_clock::now();
    const ::quote_server::shifted_clock clock(start, 50);
    const qen::clock::wall_point first = clock.wall();
    std::this_thread::sleep_for(milliseconds(20));
    const qen::clock::wall_point second = clock.wall();
    const auto after = system_clock::now();
    EXPECT_GE(first, start);
    EXPECT_LE(first - start, (after - before) * 50);
    EXPECT_GE(second - first, milliseconds(20) * 50);
}

}  // namespace
}  // namespace server_test
