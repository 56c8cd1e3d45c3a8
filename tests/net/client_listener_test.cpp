/*
 * Runs a real client and a real listener against each other over loopback, both under one manager,
 * and judges them by the events and messages they log. A test connects both ends, acts on one and
 * polls with eventually until the other shows the result, because the work is done on other
 * threads. Time-outs are reached by moving the clock with advance; the short real sleeps give the
 * watch step time to look at it. The client's one connection has id 0, while the listener numbers
 * its connections from 1.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "frame_builder.h"
#include "net/tcp_packet.h"
#include "net_fixture.h"

using namespace net_test;
using namespace std::chrono_literals;

TEST_F(transport, FramedMessagesTravelBothWaysInOrder) {
    listener->echo = true;
    connect_both();
    EXPECT_EQ(client->get_remote_addr(0), "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(listener->get_local_addr(1), client->get_remote_addr(0));
    EXPECT_EQ(listener->get_remote_addr(1), client->get_local_addr(0));
    EXPECT_EQ(manager->get_remote_addr(client->svid(), 0), client->get_remote_addr(0));

    // Empty, small, compressible and large incompressible payloads, sent through the
    // manager as the data-manager client does.
    const std::vector<std::string> payloads = {"", "hello", std::string(5000, 'x'), frame_builder::noise(300000)};
    for (std::uint32_t i = 0; i < payloads.size(); ++i) {
        ASSERT_TRUE(manager->send_packet({client->svid(), 0}, {0x00020201, i + 1, 0}, buffer_of(payloads[i]), true));
    }
    // The listener echoes, so a message counted here has made the full round trip; waiting on the
    // client covers both directions.
    ASSERT_TRUE(eventually([&] { return client->log.messages().size() == payloads.size(); }));
    const auto at_listener = listener->log.messages();
    const auto at_client = client->log.messages();
    ASSERT_EQ(at_listener.size(), payloads.size());
    for (std::uint32_t i = 0; i < payloads.size(); ++i) {
        // Sequence numbers run from 1 to 4, so a lost or swapped message shows in them as well as
        // in the payload. The connection id is the receiver's own: 1 at the listener, 0 at the
        // client.
        EXPECT_EQ(at_listener[i], (message{1, 0x00020201, i + 1, payloads[i]})) << i;
        EXPECT_EQ(at_client[i], (message{0, 0x00020201, i + 1, payloads[i]})) << i;
    }
    EXPECT_EQ(client->log.events(), std::vector<std::string>{"connected"});
    EXPECT_EQ(listener->log.events(), std::vector<std::string>{"accept 1"});
}

TEST_F(transport, AConnectionTakesSendsFromTheMomentItIsAccepted) {
    // A server greets from the accept hook, or from another thread the moment it learns of the
    // connection: the connection must already take sends then, not fail and close.
    listener->greeting = "welcome";
    connect_both();
    ASSERT_TRUE(eventually([&] { return client->log.messages().size() == 1; }));
    EXPECT_EQ(client->log.messages()[0], (message{0, 7, 0, "welcome"}));
    EXPECT_EQ(listener->log.events(), std::vector<std::string>{"accept 1"});
    EXPECT_EQ(client->log.events(), std::vector<std::string>{"connected"});
}

TEST_F(transport, APeerCloseGivesOnCloseWithoutErrorThenAReconnectAfterThreeSeconds) {
    connect_both();
    listener->close_connection(1);
    ASSERT_TRUE(eventually([&] { return client->log.saw("close"); }));
    EXPECT_EQ(client->get_state(), qen::net::wsock_client::state_disconnected);
    EXPECT_FALSE(client->is_started()) << "no socket while waiting to reconnect";
    EXPECT_FALSE(manager->send_packet({client->svid(), 0}, {1, 1, 0}, buffer_of("x"), true)) << "not connected";

    // 2.9 s is just short of the three-second delay, and the 200 ms further down make it 3.1 s.
    // Checking on both sides pins the delay from below as well as from above.
    advance(2900ms);
    std::this_thread::sleep_for(300ms);  // several watch steps: not yet
    EXPECT_EQ(client->get_auto_connect_nb(), 0u);
    advance(200ms);
    ASSERT_TRUE(eventually([&] { return client->is_connected(0); }));
    EXPECT_EQ(client->get_auto_connect_nb(), 1u);
    EXPECT_EQ(client->log.events(), (std::vector<std::string>{"connected", "close", "connected"}));
    ASSERT_TRUE(eventually([&] { return listener->log.saw("accept 2"); })) << "a new connection gets the next id";
    EXPECT_EQ(listener->log.events(), (std::vector<std::string>{"accept 1", "close 1", "accept 2"}));
}

TEST_F(transport, AnIdleConnectionIsClosedWithError10301) {
    // The false turns automatic reconnection off, and 5000 is the idle limit in milliseconds.
    client->set_connect("127.0.0.1", port, false, 5000);
    connect_both();
    advance(4000ms);
    ASSERT_TRUE(manager->send_packet({client->svid(), 0}, {1, 1, 0}, buffer_of("keep"), true));
    ASSERT_TRUE(eventually([&] { return listener->log.messages().size() == 1; }));
    std::this_thread::sleep_for(200ms);  // the send's completion reaches the client
    advance(4000ms);  // 8 s since connecting, 4 s since the send completed
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(client->is_connected(0)) << "traffic restarts the idle time";
    advance(1100ms);
    ASSERT_TRUE(eventually([&] { return client->log.saw("close"); }));
    EXPECT_EQ(client->log.events(), (std::vector<std::string>{"connected", "error 10301", "close"}));
    // Ten seconds is well past the three-second reconnect delay, so a reconnect would have shown
    // by now.
    advance(10000ms);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(client->get_auto_connect_nb(), 0u) << "without automatic reconnection the client stays down";
}

TEST_F(transport, QueuedDataGoesOutWithTheWatchStepAndLargeBuffersAreNotStuck) {
    connect_both();
    // Raw buffers bypass the framing: one larger than a batch, then frames behind it.
    const std::string big = frame_builder::noise(40000);
    // With false the buffers are queued and not forced out. The 40000 bytes carry no framing, so
    // the listener has to skip them as garbage to find the frame behind them.
    ASSERT_TRUE(client->send(0, buffer_of(big), false));
    std::vector<qen::binbuffer> frames;
    const std::string payload = "after the big one";
    qen::net::tcp_packet::compose({5, 6, 0}, payload.data(), static_cast<unsigned>(payload.size()), frames);
    ASSERT_TRUE(client->send(0, frames, false));
    // Nothing forces a send: the watch step flushes the queue.
    ASSERT_TRUE(eventually([&] { return listener->log.messages().size() == 1; }));
    EXPECT_EQ(listener->log.messages()[0], (message{1, 5, 6, payload}));
    // The listener hands a message on before it notes the raw block that carried it.
    const auto raw_total = [&] {
        std::size_t raw = 0;
        for (const std::size_t n : listener->log.raw_blocks()) raw += n;
        return raw;
    };
    EXPECT_TRUE(eventually([&] { return raw_total() >= big.size() + frames[0].size(); }));
    // The 17-byte payload makes a 32-byte frame, so 40032 bytes are due. The wait accepts more
    // than that, and this check then catches bytes sent twice. Blocks are summed because TCP does
    // not keep the sizes of the sends.
    EXPECT_EQ(raw_total(), big.size() + frames[0].size());
}

TEST_F(transport, StopStartAndRestartOfTheManager) {
    connect_both();
    EXPECT_FALSE(manager->start_all()) << "started already";
    EXPECT_FALSE(client->start()) << "started already";
    manager->stop_all();
    EXPECT_FALSE(client->is_started());
    EXPECT_FALSE(listener->is_started());
    // While the manager is stopped it refuses new sockets and work items, even for a service it
    // still knows.
    EXPECT_FALSE(manager->AssociateSocket(0));
    EXPECT_FALSE(manager->ExecuteWorker(101, client->svid()));
    EXPECT_EQ(client->log.events(), (std::vector<std::string>{"connected", "close"}));

    ASSERT_TRUE(manager->start_all()) << "the pool and the services start again";
    ASSERT_TRUE(eventually([&] { return client->is_connected(0) && listener->get_connection_count() == 1; }));
    std::vector<unsigned> ids;
    listener->get_all_connection(ids);
    EXPECT_EQ(ids, std::vector<unsigned>{2}) << "a restarted listener starts a new table; ids go on";
}

TEST(TransportFailures, ASocketThePortRefusesClosesWithTheConnectionsErrorCode) {
    // A port that takes the listening socket but no connection's.
    class refusing_manager : public qen::net::wsock_comm_manager {
    public:
        // The first call sees 0 and goes through to the real port; every later call sees a higher
        // count and returns false without reaching the base class.
        bool AssociateSocket(int socket) override {
            return associated++ == 0 && wsock_comm_manager::AssociateSocket(socket);
        }
        std::atomic<int> associated{0};
    };
    refusing_manager manager;
    const std::uint16_t port = free_port();
    auto listener = std::make_shared<test_listener>(&manager);
    listener->set_address("127.0.0.1", port);
    auto client = std::make_shared<test_client>(&manager);
    // Without reconnection the client tries once, so the event lists below are final.
    client->set_connect("127.0.0.1", port, false, 0);
    std::shared_ptr<qen::net::comm_service> a = listener, b = client;
    // Services start in the order they were added, so the listener has to come first to take the
    // one association that succeeds.
    ASSERT_TRUE(manager.add_service(a));
    ASSERT_TRUE(manager.add_service(b));
    ASSERT_TRUE(manager.start_all());
    ASSERT_TRUE(eventually([&] { return client->log.saw("close") && listener->log.saw("close 1"); }));
    EXPECT_EQ(client->log.events(), (std::vector<std::string>{"error 107", "close"}));
    EXPECT_EQ(listener->log.events(), (std::vector<std::string>{"accept 1", "error 1 102", "close 1"}));
    manager.stop_all();
}
