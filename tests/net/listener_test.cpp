/*
 * Tests the listener alone, with plain sockets as peers, so that a test decides which bytes arrive
 * and in what pieces and can see the connection close. A peer connects, the test waits until the
 * listener has the connection, and results are read from the listener's event, message and
 * raw-block logs. Idle times and close delays are passed with advance. The port is known only
 * after the start, so it has to be taken before a peer connects.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "frame_builder.h"
#include "net_fixture.h"

using namespace net_test;
using namespace std::chrono_literals;

namespace {

// A listener with raw sockets as peers, so that the bytes on the wire are the test's. It
// listens on port 0 and the peers take the port it says: no other process can take it between.
class listener_ends : public transport {
protected:
    void SetUp() override {
        transport::SetUp();
        listener->set_address("127.0.0.1", 0);
    }
    void start_listener(long timeout_sec) {
        listener->set_timeoutsec(timeout_sec);
        add(listener);
        ASSERT_TRUE(manager->start_all());
        take_port();
    }
    void take_port() {
        port = static_cast<std::uint16_t>(listener->get_port());
        // ASSERT returns only from this helper, which has to be void for it; accept_one returns a
        // socket and so uses EXPECT.
        ASSERT_NE(port, 0);
    }
    // The caller owns the socket and closes it. Waiting for the accept event ties the id to this
    // peer before the test uses it.
    int accept_one(std::uint32_t cnid) {
        const int s = raw_connect(port);
        EXPECT_GE(s, 0);
        EXPECT_TRUE(eventually([&] { return listener->log.saw("accept " + std::to_string(cnid)); }));
        return s;
    }
    // Whether the peer saw the connection closed.
    static bool closed_by_peer(int s) { return raw_recv(s, 1, 5000).empty(); }
};

const std::string kFrame = frame_builder::frame(3, 4, 0x81, 0, "payload");

}  // namespace

TEST_F(listener_ends, StartRefusesABadAddressAndASecondStart) {
    listener->set_address("bad..name", 0);
    EXPECT_FALSE(listener->start());
    EXPECT_FALSE(listener->is_started());
    EXPECT_EQ(listener->get_port(), 0);
    listener->set_address("", 0);  // any address, any port
    add(listener);
    ASSERT_TRUE(manager->start_all());
    EXPECT_TRUE(listener->is_started());
    take_port();
    EXPECT_FALSE(listener->start());
    const int s = accept_one(1);
    // rfind at position 0 tests for a prefix, since the peer's port is chosen by the system.
    EXPECT_EQ(listener->get_remote_addr(1).rfind("127.0.0.1:", 0), 0u);
    EXPECT_EQ(listener->get_remote_addr(99), "");
    ::close(s);
}

TEST_F(listener_ends, IdsCountUpAndAPeerCloseCallsOnlyTheCloseHook) {
    start_listener(-1);
    const int first = accept_one(1);
    ::close(first);
    ASSERT_TRUE(eventually([&] { return listener->log.saw("close 1"); }));
    const int second = accept_one(2);
    EXPECT_EQ(listener->log.events(), (std::vector<std::string>{"accept 1", "close 1", "accept 2"}));
    const qen::net::conninfo_t info = listener->get_conn(2)->conninfo();
    EXPECT_EQ(info.svid, listener->svid());
    EXPECT_EQ(info.cnid, 2u);
    ::close(second);
}

TEST_F(listener_ends, IdleConnectionsCloseAfterTheirTimeOutOnly) {
    for (const long timeout : {0L, -1L}) {
        SCOPED_TRACE(timeout);
        listener->set_timeoutsec(timeout);
        // The first round starts the listener; the second changes the time-out while it runs, so
        // the value has to reach connections accepted after the change.
        if (!listener->is_started()) start_listener(timeout);
        const int s = raw_connect(port);
        ASSERT_TRUE(eventually([&] { return listener->get_connection_count() == 1; }));
        advance(100s);
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(listener->get_connection_count(), 1) << "never closed for idleness";
        ::close(s);
        ASSERT_TRUE(eventually([&] { return listener->get_connection_count() == 0; }));
    }

    listener->set_timeoutsec(5);
    const int s = raw_connect(port);
    ASSERT_TRUE(eventually([&] { return listener->get_connection_count() == 1; }));
    // The id is looked up, since the rounds above have already used some.
    std::vector<unsigned> ids;
    listener->get_all_connection(ids);
    ASSERT_EQ(ids.size(), 1u);
    const std::string id = std::to_string(ids[0]);
    advance(4s);
    raw_send(s, kFrame);
    ASSERT_TRUE(eventually([&] { return listener->log.messages().size() == 1; }));
    // This makes 8 s since the connect but 4 s since the frame, so under the limit of 5; the next
    // 2 s make it 6.
    advance(4s);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(listener->get_connection_count(), 1) << "traffic restarts the idle time";
    advance(2s);
    EXPECT_TRUE(closed_by_peer(s));
    EXPECT_TRUE(listener->log.saw("error " + id + " 101"));
    EXPECT_TRUE(listener->log.saw("close " + id));
    ::close(s);
}

TEST_F(listener_ends, SendThenCloseRefusesDataAndClosesAfterItsDelay) {
    start_listener(-1);
    const int s = accept_one(1);
    listener->send_then_close(1);
    EXPECT_TRUE(listener->send(1, buffer_of("never sent"), true)) << "accepted without being queued";
    raw_send(s, kFrame);
    ASSERT_TRUE(eventually([&] { return listener->log.raw_blocks().empty() && listener->get_connection_count() == 1; }));
    // The connection has no idle limit, so this close can come only from send_then_close; it
    // reports the same code, 101, as an idle time-out.
    advance(2100ms);
    EXPECT_TRUE(closed_by_peer(s)) << "nothing was sent before the close";
    EXPECT_TRUE(listener->log.messages().empty()) << "received data is dropped";
    EXPECT_EQ(listener->log.events(), (std::vector<std::string>{"accept 1", "error 1 101", "close 1"}));
    ::close(s);
}

TEST_F(listener_ends, AMessageSplitOverTwoReceivesArrivesOnceWithBothRawBlocks) {
    start_listener(-1);
    const int s = accept_one(1);
    raw_send(s, kFrame.substr(0, 9));
    // Without this wait TCP could join the two sends into one block. Nine bytes end inside the
    // 15-byte header, so no message can be ready yet.
    ASSERT_TRUE(eventually([&] { return listener->log.raw_blocks().size() == 1; }));
    EXPECT_TRUE(listener->log.messages().empty());
    raw_send(s, kFrame.substr(9));
    // The message and the second raw block are told one after the other: wait for both.
    ASSERT_TRUE(eventually(
        [&] { return listener->log.messages().size() == 1 && listener->log.raw_blocks().size() == 2; }));
    EXPECT_EQ(listener->log.messages()[0], (message{1, 3, 4, "payload"}));
    EXPECT_EQ(listener->log.raw_blocks(), (std::vector<std::size_t>{9, kFrame.size() - 9}));

    // The reply goes out framed on that connection.
    ASSERT_TRUE(listener->send_packet(1, {7, 8, 0}, buffer_of("reply"), true));
    // Five bytes are too few to be compressed, so the reply is the plain 15 + 5 = 20 bytes.
    EXPECT_EQ(raw_recv(s, 20), frame_builder::frame(7, 8, 0x81, 0, "reply"));
    EXPECT_FALSE(listener->send_packet(42, {7, 8, 0}, buffer_of("reply"), true)) << "no such connection";
    ::close(s);
}
