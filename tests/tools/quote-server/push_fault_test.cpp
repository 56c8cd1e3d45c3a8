// Pushes to the connections that registered a symbol, the server's own stores following
// them, and the injected faults: answers held or never sent, dropped connections, garbage.
#include "server_harness.h"
#include "tests/net/net_fixture.h"
#include "tools/quote-server/record_builder.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;

// Checks over real loopback connections what a running server sends unasked and how its injected
// faults look to a client. Push rounds come either from push_now or from moving the manual clock,
// and delays run on that clock too, while network arrival is awaited in real time. Faults are set
// on the server object by request id, by role or by connection. A check that nothing arrives means
// something only after the event that could have caused it, so the order of steps within each test
// matters.
double value_of(const qen::rs::recordset& rs, uint16_t item) { return quote_server::number_at(rs, 0, item); }

TEST_F(server_test, snapshots_go_to_the_registered_connections_and_walk_with_rising_volume)
{
    start_server();
    auto watcher = quote_connection();
    auto other = quote_connection();
    auto history = quote_connection(0x86);
    // The history connection registers the same symbols and is answered, so its later silence
    // comes from its kind of login and not from a missing registration.
    for (auto* c : {watcher.get(), history.get()}) {
        register_symbol_request_pkt2 reg;
        reg.syms = {{1, "000001"}, {1, "399001"}};
        ASSERT_TRUE(c->ask<register_symbol_response_pkt2>(reg));
    }
    for (int round = 0; round < 3; ++round)
        server->push_now();
    // Two symbols times three rounds make six. Waiting for all of them first shows that the rounds
    // have gone out before the other connections are checked for silence.
    ASSERT_TRUE(eventually([&] { return watcher->all(memory_broadcast_pkt2::ID).size() == 6; }));
    EXPECT_TRUE(stays_silent(*other, memory_broadcast_pkt2::ID)) << "registered nothing";
    EXPECT_TRUE(stays_silent(*history, memory_broadcast_pkt2::ID)) << "pushes go to quote connections";
    EXPECT_FALSE(watcher->all(market_status_broadcast_pkt2::ID).empty());
    EXPECT_FALSE(other->all(market_status_broadcast_pkt2::ID).empty()) << "market-wide pushes reach every quote login";
    EXPECT_TRUE(history->all(market_status_broadcast_pkt2::ID).empty());
    EXPECT_FALSE(watcher->all(ta_memory_broadcast_pkt2::ID).empty());
    EXPECT_FALSE(watcher->all(ta_signal_broadcast_pkt2::ID).empty());

    // Per symbol: the stock's price on item 103, the index's on 229, both within a tenth of
    // the previous close; volume and amount only grow.
    double last_volume[2] = {0, 0};
    for (size_t i = 0; i < 6; ++i) {
        const auto pushed = watcher->wait<memory_broadcast_pkt2>(i + 1);
        ASSERT_TRUE(pushed);
        // The flag doubles as the subscript of last_volume, so each symbol's volume is compared
        // only with its own earlier one.
        const bool index = pushed->sym.code == "399001";
        const double price = value_of(pushed->rs, index ? 229 : 103);
        const double previous = value_of(pushed->rs, 106);
        // The factors leave a little room beyond a tenth: for a previous close of 10 the price
        // must lie between 8.99 and 11.01.
        EXPECT_GT(price, previous * 0.899) << i;
        EXPECT_LT(price, previous * 1.101) << i;
        const double volume = value_of(pushed->rs, 211);
        // The comparison is strict and the manual clock is not advanced between rounds, so each
        // push_now has to bring new volume by itself.
        EXPECT_GT(volume, last_volume[index]) << i;
        last_volume[index] = volume;
        EXPECT_GE(value_of(pushed->rs, 107), price);
        EXPECT_LE(value_of(pushed->rs, 108), price);
    }

    // The server's stores took the pushes in: its snapshot answer is the last push.
    act_memory_request_pkt2 ask;
    ask.sym = {1, "000001"};
    const auto held = watcher->ask<act_memory_response_pkt2>(ask);
    ASSERT_TRUE(held);
    // Messages count from 1 and the symbols alternate in each round, so the stock has numbers 1, 3
    // and 5. The symbol check below guards that order.
    const auto last = watcher->wait<memory_broadcast_pkt2>(5);
    ASSERT_TRUE(last);
    ASSERT_EQ(last->sym, ask.sym);
    EXPECT_FLOAT_EQ(value_of(held->rs, 103), value_of(last->rs, 103));
    EXPECT_FLOAT_EQ(value_of(held->rs, 211), value_of(last->rs, 211));
}

TEST_F(server_test, the_push_thread_pushes_on_its_own_at_the_interval)
{
    // This must precede start_server, which hands the options to the server's constructor.
    options.push_interval_ms = 200;
    start_server();
    auto c = quote_connection();
    register_symbol_request_pkt2 reg;
    reg.syms = {{5, "CU2401"}};
    ASSERT_TRUE(c->ask<register_symbol_response_pkt2>(reg));
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(c->all(memory_broadcast_pkt2::ID).empty()) << "the interval runs on the injected clock";
    // A contract trades every three seconds: each round sends what the clock reached.
    clock.advance(3s);
    ASSERT_TRUE(eventually([&] { return c->all(memory_broadcast_pkt2::ID).size() == 1; })) << c->all(memory_broadcast_pkt2::ID).size();
    // The clock moves again only after the first push has arrived; otherwise one round might cover
    // both advances and the count could stay at 1.
    clock.advance(3s);
    ASSERT_TRUE(eventually([&] { return c->all(memory_broadcast_pkt2::ID).size() == 2; }));
}

TEST_F(server_test, held_answers_come_when_due_and_dropped_ones_never)
{
    start_server();
    auto c = quote_connection();
    server->delay_answer(act_memory_request_pkt2::ID, 2000ms);
    server->never_answer(ta_memory_request_pkt2::ID);
    act_memory_request_pkt2 memory;
    memory.sym = {1, "000001"};
    c->send(memory);
    ta_memory_request_pkt2 analysis;
    analysis.sym = {1, "000001"};
    c->send(analysis);
    // Sent last on the same connection, this request shows by its answer that neither the held nor
    // the dropped one blocks those behind it.
    qen::net::pkt::alive_request alive;
    c->send(alive);
    ASSERT_TRUE(eventually([&] { return c->all(0x80000001).size() == 1; })) << "other requests go on";
    EXPECT_TRUE(c->all(act_memory_response_pkt2::ID).empty());

    // The clock stops at 1.9 s, just short of the 2 s delay, and the next step takes it to 2.1 s,
    // just past it.
    clock.advance(1900ms);
    EXPECT_TRUE(stays_silent(*c, act_memory_response_pkt2::ID));
    clock.advance(200ms);
    EXPECT_TRUE(c->wait<act_memory_response_pkt2>()) << "due after 2 s of the injected clock";
    EXPECT_TRUE(stays_silent(*c, ta_memory_response_pkt2::ID));

    server->clear_faults();
    // The request is sent anew; the test does not count on the dropped one being answered later.
    c->send(analysis);
    EXPECT_TRUE(c->wait<ta_memory_response_pkt2>()) << "answered again once the faults are cleared";
}

TEST_F(server_test, dropped_connections_close_and_garbage_reaches_the_frame_layer)
{
    start_server();
    auto quote = quote_connection();
    auto history = quote_connection(0x86);
    // Each quote_connection also leaves its net-manager connection open, so four are open here and
    // the role picks out one.
    const auto quote_ids = server->connections(quote_server::role::quote);
    ASSERT_EQ(quote_ids.size(), 1u);

    server->drop_connections(quote_server::role::quote);
    // The client notices the close and the server updates its list independently, so each is
    // waited for on its own.
    ASSERT_TRUE(eventually([&] { return quote->closes() == 1; }));
    EXPECT_TRUE(eventually([&] { return server->connections(quote_server::role::quote).empty(); }));
    EXPECT_EQ(history->closes(), 0);

    // Bytes that are no frame go out as they are; the client's frame layer skips them and
    // the answers after them still arrive.
    const auto history_id = server->connections(quote_server::role::history).at(0);
    ASSERT_TRUE(server->send_garbage(history_id, std::string(64, '\xEE')));
    qen::net::pkt::alive_request alive;
    history->send(alive);
    ASSERT_TRUE(eventually([&] { return history->all(0x80000001).size() == 1; }));
    EXPECT_EQ(history->closes(), 0);
    EXPECT_FALSE(server->send_garbage(history_id, "")) << "nothing to send";

    // What a plain socket receives is exactly the bytes sent.
    const size_t open = server->connections().size();
    const int raw = net_test::raw_connect(server->port());
    ASSERT_GE(raw, 0);
    ASSERT_TRUE(eventually([&] { return server->connections().size() == open + 1; }));
    // The new connection is taken from the end of the list, so the wait for one more entry must
    // come first, or back() would name an older connection.
    const uint32_t raw_id = server->connections().back();
    // The escape ends at "g", which is no hex digit, so the text is 3 + 7 = 10 bytes, the number
    // read back below.
    ASSERT_TRUE(server->send_garbage(raw_id, "LC\x01garbage"));
    EXPECT_EQ(net_test::raw_recv(raw, 10), "LC\x01garbage");
    ::close(raw);
}

TEST_F(server_test, a_logout_request_reaches_the_client_with_its_reason)
{
    start_server();
    auto c = quote_connection();
    ASSERT_TRUE(server->ask_logout(server->connections(quote_server::role::quote).at(0), 7));
    const auto request = c->wait<logout_request_pkt1>();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->reason, 7);
    // ask_logout is given only a connection and a reason; the user must come from that
    // connection's login.
    EXPECT_EQ(request->user, "demo");
}

}  // namespace
}  // namespace server_test
