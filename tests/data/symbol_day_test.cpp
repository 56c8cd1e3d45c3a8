// A symbol's day as the terminal holds it against the loopback server while the server's clock
// runs: the day's volume and amount, its minutes and its ticks equal the server's through
// pushes, a lost connection, a restart of the terminal, and a while off screen.
#include <cmath>
#include <string>
#include <tuple>

#include "data/xmincontext.h"
#include "data/xtickdata.h"
#include "dmc/SymbolRegister.h"
#include "tests/data/data_world.h"
#include "tests/tools/quote-server/server_harness.h"

namespace data_test {
namespace {

using namespace std::chrono_literals;
using quote_server::number_at;

// One tick as both sides list it: time, price, volume of the trade, side.
using tick_row = std::tuple<uint32_t, float, float, int>;

// What one side holds of a symbol's day.
struct day_seen {
    double volume = 0, amount = 0;
    std::vector<tick_row> ticks;
    std::vector<std::pair<float, float>> minutes;  // price and the day's volume at each minute's end
};

std::vector<tick_row> ticks_of(const qen::rs::recordset& rs)
{
    std::vector<tick_row> out;
    for (uint32_t i = 0; i < rs.get_reccount(); ++i) {
        const int row = static_cast<int>(i);
        out.emplace_back(field_of<qen::xtime>(rs, row, 101).get_time(), static_cast<float>(number_at(rs, row, 103)),
                         static_cast<float>(number_at(rs, row, 213)), static_cast<int>(field_of<uint8_t>(rs, row, 198)));
    }
    return out;
}

std::vector<std::pair<float, float>> minutes_of(const qen::rs::recordset& rs)
{
    std::vector<std::pair<float, float>> out;
    for (uint32_t i = 0; i < rs.get_reccount(); ++i) {
        const int row = static_cast<int>(i);
        out.emplace_back(static_cast<float>(number_at(rs, row, 103)), static_cast<float>(number_at(rs, row, 211)));
    }
    return out;
}

class SymbolDay : public served_world {
protected:
    void TearDown() override
    {
        witness_manager.stop_all();
        served_world::TearDown();
    }

    // The server's day of the symbol, read on a connection of our own.
    day_seen server_day(const symbol_info& symbol)
    {
        if (!witness_started)
            witness_started = witness_manager.start_all();
        // A connection the server dropped is made again.
        if (!witness || !witness->connected())
            witness = log_in_witness();
        day_seen day;
        if (!witness)
            return day;
        act_memory_request_pkt2 memory;
        memory.sym = symbol;
        if (const auto snapshot = witness->ask<act_memory_response_pkt2>(memory)) {
            day.volume = number_at(snapshot->rs, 0, 211);
            day.amount = number_at(snapshot->rs, 0, 214);
        }
        tick_request_pkt2 ticks;
        ticks.sym = symbol;
        ticks.date = today;
        ticks.count = -1;
        if (const auto resp = witness->ask<tick_response_pkt2>(ticks))
            day.ticks = ticks_of(resp->head);
        min_request_pkt2 minutes;
        minutes.sym = symbol;
        minutes.date = today;
        if (const auto resp = witness->ask<min_response_pkt2>(minutes))
            day.minutes = minutes_of(resp->rs);
        return day;
    }

    // The terminal's day of the symbol, as its views read it.
    day_seen terminal_day(const symbol_info& symbol) const
    {
        day_seen day;
        qen::rs::recordset live;
        if (QuoApi::GetMemoryRecordsetByItemno(live, symbol, {211, 214}) == 0 && live.get_reccount() > 0) {
            day.volume = number_at(live, 0, 211);
            day.amount = number_at(live, 0, 214);
        }
        int count = 0;
        qen::rs::recordset ticks;
        if (QuoApi::GetTickCount(count, symbol) == 0 && count > 0 &&
            QuoApi::GetTickByPos(ticks, symbol, 0, count, false) == 0)
            day.ticks = ticks_of(ticks);
        qen::rs::recordset minutes;
        if (QuoApi::GetMinCount(count, symbol, today) == 0 && count > 0 &&
            QuoApi::GetMinByPos(minutes, symbol, today, 0, count, false) == 0)
            day.minutes = minutes_of(minutes);
        return day;
    }

    // Shown: registered, its snapshot asked for and answered, as a view that opens does.
    void show(const symbol_info& symbol)
    {
        forget_events();
        ASSERT_TRUE(view.RequestRegisterSymbol({symbol}));
        ASSERT_TRUE(await<dm_evt_memory_recovery>([&](const auto& e) { return e.symbol == symbol; }));
        ASSERT_TRUE(patiently([&] { return registered_on_server(symbol); }));
    }

    void hide(const symbol_info& symbol)
    {
        ASSERT_TRUE(view.RequestUnregisterSymbol({symbol}));
        ASSERT_TRUE(patiently([&] { return !registered_on_server(symbol); }));
    }

    // `rounds` push rounds, three seconds of the server's clock apart.
    void trade_for(int rounds)
    {
        for (int i = 0; i < rounds; ++i) {
            clock.advance(3s);
            server->push_now();
        }
    }

    // The terminal has taken in what the server sent of the symbol: its snapshot's volume is the
    // server's.
    void settled(const symbol_info& symbol)
    {
        const day_seen served = server_day(symbol);
        ASSERT_TRUE(patiently([&] { return terminal_day(symbol).volume == static_cast<float>(served.volume); }))
            << "the terminal shows " << terminal_day(symbol).volume << ", the server " << served.volume;
    }

    std::shared_ptr<server_test::raw_client> log_in_witness()
    {
        auto connect = [&] {
            auto c = std::make_shared<server_test::raw_client>(&witness_manager);
            c->set_connect("127.0.0.1", server->port(), false, 0);
            std::shared_ptr<qen::net::comm_service> service = c;
            EXPECT_TRUE(witness_manager.add_service(service));
            EXPECT_TRUE(witness_manager.start_one(c->svid()));
            EXPECT_TRUE(patiently([&] { return c->connected(); }));
            return c;
        };
        auto nm = connect();
        login_NM_request_pkt1 nm_login;
        nm_login.form = 1;
        nm_login.user = "witness";
        const auto key = nm->ask<login_NM_response_pkt1>(nm_login);
        if (!key)
            return nullptr;
        auto c = connect();
        login_svr_request_pkt1 svr_login;
        svr_login.conn_kind = 0x85;
        svr_login.user = "witness";
        svr_login.session_key = key->session_key;
        if (!c->ask<login_svr_response_pkt1>(svr_login))
            return nullptr;
        witness_nm = nm;
        return c;
    }

    SymbolRegister view;
    const qen::xdate today{20240315u};
    const symbol_info stock_symbol{stock, "000001"};
    const symbol_info index_symbol{stock, "399001"};
    qen::net::wsock_comm_manager witness_manager;
    bool witness_started = false;
    std::shared_ptr<server_test::raw_client> witness, witness_nm;
};

// As the intraday and tick views read when they show the symbol: the day's minutes and every
// tick asked for, what is held read at once (the answers are read on their events).
void ask_as_views(const symbol_info& symbol, const qen::xdate& day)
{
    XMinContext context;
    context.ChangeSymbol(symbol, {day});
    context.UpdateData(false);
    XTickData ticks;
    ticks.m_symbol = symbol;
    ticks.m_tradeDate = day;
    ticks.ReadTickData(1000000, true);
}

std::vector<tick_row> rows_of(const std::vector<xtick_t>& ticks)
{
    std::vector<tick_row> out;
    for (const xtick_t& t : ticks)
        out.emplace_back(t.time.get_time(), t.price, t.volume, static_cast<int>(t.direction));
    return out;
}

// The price table the ticks give, as its rows' prices and buy, sell and total volumes.
std::vector<std::tuple<float, float, float, float>> table_of(const symbol_info& symbol,
                                                             const std::vector<tick_row>& ticks)
{
    XTickData data;
    data.m_symbol = symbol;
    for (const auto& [time, price, volume, side] : ticks) {
        xtick_t t;
        t.price = price;
        t.volume = volume;
        t.direction = static_cast<uint8_t>(side);
        data.m_ticks.push_back(t);
    }
    std::vector<xtick_price_t> rows;
    float largest = 0;
    data.GetTickPrice(rows, largest);
    std::vector<std::tuple<float, float, float, float>> out;
    for (const xtick_price_t& r : rows)
        out.emplace_back(r.price, r.buy_volume, r.sell_volume, r.total_volume);
    return out;
}

void expect_same_day(const day_seen& terminal, const day_seen& served, const std::string& when)
{
    SCOPED_TRACE(when);
    EXPECT_NEAR(terminal.volume, served.volume, std::max(std::abs(served.volume), 1.0) * 2e-6) << "the day's volume";
    EXPECT_NEAR(terminal.amount, served.amount, std::max(std::abs(served.amount), 1.0) * 2e-6) << "the day's amount";
    EXPECT_EQ(terminal.ticks, served.ticks) << "the day's ticks";
    ASSERT_EQ(terminal.minutes.size(), served.minutes.size()) << "the day's minutes";
    for (size_t m = 0; m < served.minutes.size(); ++m) {
        EXPECT_FLOAT_EQ(terminal.minutes[m].first, served.minutes[m].first) << "minute " << m;
        EXPECT_FLOAT_EQ(terminal.minutes[m].second, served.minutes[m].second) << "minute " << m;
    }
}

TEST_F(SymbolDay, TheDayIsTheServersThroughPushesALostConnectionAndARestart)
{
    const std::vector<symbol_info> shown = {stock_symbol, index_symbol};
    auto asked_and_answered = [&] {
        forget_events();
        for (const symbol_info& s : shown)
            ask_as_views(s, today);
        for (const symbol_info& s : shown) {
            ASSERT_TRUE(await<dm_evt_tick_recovery>([&](const auto& e) { return e.symbol == s; })) << s.code;
            ASSERT_TRUE(await<dm_evt_min_recovery>([&](const auto& e) { return e.symbol == s; })) << s.code;
        }
    };
    auto expect_servers = [&](const std::string& when) {
        for (const symbol_info& s : shown) {
            ASSERT_NO_FATAL_FAILURE(settled(s));
            expect_same_day(terminal_day(s), server_day(s), when + " " + s.code);
        }
    };

    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(know_market(stock));
    for (const symbol_info& s : shown)
        ASSERT_NO_FATAL_FAILURE(show(s));
    ASSERT_NO_FATAL_FAILURE(asked_and_answered());
    ASSERT_NO_FATAL_FAILURE(trade_for(40));
    expect_servers("after two minutes of pushes");

    // The connection is lost for a minute while the market trades; the views ask again on the
    // new login, as they do.
    forget_events();
    server->drop_connections(quote_server::role::quote);
    ASSERT_TRUE(await<dm_evt_tcp_client>([](const auto& e) { return e.conn_kind == 0x85 && e.state == 3; }));
    ASSERT_NO_FATAL_FAILURE(trade_for(20));
    clock.advance(3100ms);
    ASSERT_TRUE(await<dm_evt_login_svr_recovery>([](const auto& e) { return e.conn_kind == 0x85 && e.flag == 0; }));
    ASSERT_TRUE(await<dm_evt_memory_recovery>([&](const auto& e) { return e.symbol == stock_symbol; }));
    ASSERT_NO_FATAL_FAILURE(asked_and_answered());
    ASSERT_NO_FATAL_FAILURE(trade_for(5));
    expect_servers("after a lost connection");

    // The terminal keeps its snapshot files (as at a close, or every few minutes while the
    // market trades) and stops; the market trades on; it starts again on the same folder and
    // reads the kept, older day back first.
    forget_events();
    ASSERT_TRUE(server->push_market_action(stock, 1));
    ASSERT_TRUE(await<dm_evt_market_action>([](const auto& e) { return e.market == stock && e.action == 1; }));
    const double kept_volume = terminal_day(stock_symbol).volume;
    NetApi::Stop();
    QuoApi::Uninitialize();
    ASSERT_NO_FATAL_FAILURE(trade_for(20));
    dmc_test::start_client_afresh();
    ASSERT_TRUE(QuoApi::Initialize(client_tree.path()));
    for (const uint8_t m : {stock, futures, overseas})
        ASSERT_TRUE(QuoApi::AddMarket(m));
    EXPECT_EQ(terminal_day(stock_symbol).volume, static_cast<float>(kept_volume)) << "the kept snapshot";
    forget_events();
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(know_market(stock));
    SymbolRegister restarted;
    ASSERT_TRUE(restarted.RequestRegisterSymbol(shown));
    for (const symbol_info& s : shown)
        ASSERT_TRUE(await<dm_evt_memory_recovery>([&](const auto& e) { return e.symbol == s; })) << s.code;
    ASSERT_NO_FATAL_FAILURE(asked_and_answered());
    ASSERT_NO_FATAL_FAILURE(trade_for(5));
    expect_servers("after a restart");
    EXPECT_GT(terminal_day(stock_symbol).volume, kept_volume);
}

TEST_F(SymbolDay, ASymbolShownAgainAfterAWhileHasTheWholeDaysMinutesTicksAndPriceTable)
{
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(know_market(stock));
    ASSERT_NO_FATAL_FAILURE(show(stock_symbol));
    forget_events();
    ask_as_views(stock_symbol, today);
    ASSERT_TRUE(await<dm_evt_tick_recovery>([&](const auto& e) { return e.symbol == stock_symbol; }));
    ASSERT_TRUE(await<dm_evt_min_recovery>([&](const auto& e) { return e.symbol == stock_symbol; }));

    // Off screen for ten minutes while the market trades.
    ASSERT_NO_FATAL_FAILURE(hide(stock_symbol));
    ASSERT_NO_FATAL_FAILURE(trade_for(200));

    // Shown again: the price table's ticks are read from what is held, pushes bring new trades
    // before the server's answer, and each is read in as it comes.
    ASSERT_NO_FATAL_FAILURE(show(stock_symbol));
    XTickData table;
    table.m_symbol = stock_symbol;
    table.m_tradeDate = today;
    table.ReadTickData(1000000, false);
    ASSERT_NO_FATAL_FAILURE(trade_for(3));
    ASSERT_NO_FATAL_FAILURE(settled(stock_symbol));
    ASSERT_TRUE(table.ReadNewTicks()) << "the pushes' trades follow those held";
    forget_events();
    ask_as_views(stock_symbol, today);
    ASSERT_TRUE(await<dm_evt_tick_recovery>([&](const auto& e) { return e.symbol == stock_symbol; }));
    ASSERT_TRUE(await<dm_evt_min_recovery>([&](const auto& e) { return e.symbol == stock_symbol; }));
    // The answer's event: the view adds the new ticks, or reads them all when it cannot.
    if (!table.ReadNewTicks())
        ASSERT_TRUE(table.ReadTickData(1000000, false));

    ASSERT_NO_FATAL_FAILURE(settled(stock_symbol));
    const day_seen served = server_day(stock_symbol);
    expect_same_day(terminal_day(stock_symbol), served, "shown again");
    EXPECT_EQ(rows_of(table.m_ticks), served.ticks) << "the price table's ticks";
    EXPECT_EQ(table_of(stock_symbol, rows_of(table.m_ticks)), table_of(stock_symbol, served.ticks));
}

}  // namespace
}  // namespace data_test
