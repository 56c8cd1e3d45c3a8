#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "net_fixture.h"
#include "scripted_proxy.h"

using namespace net_test;
using namespace std::chrono_literals;

namespace {

// A SOCKS5 exchange without authentication that lets the tunnel through.
scripted_proxy::script socks5_granted() {
    return {{3, bytes({5, 0})}, {10, bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0})}};
}

// A proxy that takes the greeting and never answers.
scripted_proxy::script silent() { return {{3, ""}}; }

}  // namespace

TEST_F(transport, AClientReachesTheListenerThroughAProxy) {
    listener->echo = true;
    scripted_proxy proxy({socks5_granted()}, port);
    ASSERT_TRUE(manager->set_proxy(qen::net::proxy_socks5, proxy.address(), "", ""));
    connect_both();
    const std::string target = bytes({5, 1, 0, 1, 127, 0, 0, 1, port >> 8, port & 0xFF});
    EXPECT_EQ(proxy.received(), bytes({5, 1, 0}) + target);
    ASSERT_TRUE(client->send_packet(0, {9, 1, 0}, buffer_of("through the tunnel"), true));
    ASSERT_TRUE(eventually([&] { return client->log.messages().size() == 1; }));
    EXPECT_EQ(client->log.messages()[0], (message{0, 9, 1, "through the tunnel"}));
}

TEST_F(transport, AConnectStillPendingAfter30SecondsFailsWith107AndTheNextAttemptConnects) {
    // The first attempt hangs in its handshake; the reconnect gets a proxy that answers.
    scripted_proxy proxy({silent(), socks5_granted()}, port);
    ASSERT_TRUE(manager->set_proxy(qen::net::proxy_socks5, proxy.address(), "", ""));
    add(listener);
    add(client);
    ASSERT_TRUE(manager->start_all());
    ASSERT_TRUE(eventually([&] { return proxy.received(0).size() == 3; }));
    EXPECT_EQ(client->get_state(), qen::net::wsock_client::state_connecting);
    advance(29900ms);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(client->log.events().empty()) << "not yet";
    advance(200ms);
    ASSERT_TRUE(eventually([&] { return closed_times(1); }));
    EXPECT_EQ(client->log.events(), (std::vector<std::string>{"error 107", "close"}));

    advance(3100ms);
    ASSERT_TRUE(eventually([&] { return client->is_connected(0); }))
        << "the new attempt has its own connect, whatever became of the old one";
    EXPECT_EQ(client->get_auto_connect_nb(), 1u);
    EXPECT_EQ(client->log.events(), (std::vector<std::string>{"error 107", "close", "connected"}));
    EXPECT_EQ(proxy.accepted(), 2);
}

TEST_F(transport, StopDuringAConnectReturnsPromptlyWithOnlyOnClose) {
    scripted_proxy proxy({silent()});
    ASSERT_TRUE(manager->set_proxy(qen::net::proxy_http, proxy.address(), "", ""));
    add(client);
    ASSERT_TRUE(manager->start_all());
    ASSERT_TRUE(eventually([&] { return !proxy.received(0).empty(); })) << "the handshake is under way";

    const auto begun = std::chrono::steady_clock::now();
    client->stop();
    // The handshake would wait 30 s for its reply and a stop 10 s for the thread: a stop
    // that returns well before either did not wait on the network.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 5s);
    EXPECT_EQ(client->get_state(), qen::net::wsock_client::state_stopped);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(client->log.events(), std::vector<std::string>{"close"});
}

TEST_F(transport, AStartThatCannotConnectReports107AndRetriesEveryThreeSeconds) {
    // Nobody listens: each attempt is refused at once.
    add(client);
    ASSERT_TRUE(manager->start_all());
    ASSERT_TRUE(eventually([&] { return closed_times(1); }));
    for (unsigned attempt = 1; attempt <= 2; ++attempt) {
        advance(3100ms);
        ASSERT_TRUE(eventually([&] { return closed_times(static_cast<int>(attempt) + 1); }));
        EXPECT_EQ(client->get_auto_connect_nb(), attempt);
    }
    EXPECT_EQ(client->log.count("error 107"), 3);
}
