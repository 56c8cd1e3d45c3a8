/*
 * Runs accept, connect, send and receive through iocp::port on real loopback TCP sockets. A socket
 * is associated with the port first, an operation is then posted with its buffer, and the result
 * comes out of wait as a completion holding the operation, byte count and error. Operations and
 * buffers belong to the test and are reused once their completion has been taken. pair_fixture
 * supplies the connected sockets that most of the traffic runs over.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/iocp/completion_port.h"

namespace {

// Completions hand back the base pointer; the tag, or the address of the object, tells which
// operation finished.
struct tagged_op : iocp::operation {
    explicit tagged_op(int t) : tag(t) {}
    int tag;
};

int tcp_socket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A listening socket on a free loopback port.
int listener(sockaddr_in& bound) {
    const int s = tcp_socket();
    // Port 0 lets the system choose a free one. getsockname below then overwrites bound with the
    // real number, which the client needs in order to connect.
    bound = loopback(0);
    ::bind(s, reinterpret_cast<sockaddr*>(&bound), sizeof bound);
    ::listen(s, 16);
    socklen_t n = sizeof bound;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &n);
    return s;
}

std::uint16_t port_of(const sockaddr_storage& a) {
    // Reads the storage as an IPv4 address, which fits because the sockets here are AF_INET, and
    // returns the port in host byte order.
    return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
}

// The next completion, or a failed test after five seconds.
iocp::completion next(iocp::port& port) {
    // The wait is bounded, so a completion that never comes fails the test instead of hanging it.
    iocp::completion c;
    EXPECT_EQ(port.wait(c, 5000), iocp::wait_result::completed);
    return c;
}

// A connected pair: `client` was connected through the port, `server` accepted through it.
struct pair_fixture {
    // Declared first and so destroyed last, after the destructor body has closed the sockets
    // through it.
    iocp::port port;
    // -1 means no socket. A test that closes one of these itself resets it to -1, so that the
    // destructor does not close a number that may have been reused.
    int listening = -1, client = -1, server = -1;
    sockaddr_in address{};
    // Receives the new socket and both addresses when the accept finishes, so it has to outlive
    // that operation.
    iocp::accepted accept_result;

    void connect() {
        listening = listener(address);
        client = tcp_socket();
        ASSERT_TRUE(port.associate(listening));
        ASSERT_TRUE(port.associate(client));
        // Locals are enough because both completions are taken before connect returns.
        tagged_op accept_op(1), connect_op(2);
        ASSERT_TRUE(port.post_accept(listening, &accept_op, &accept_result));
        ASSERT_TRUE(port.post_connect(client, &connect_op, reinterpret_cast<sockaddr*>(&address), sizeof address));
        // Accept and connect may finish in either order, so two completions are taken without
        // asking which is which. The key is 0, as associate was given none.
        for (int i = 0; i < 2; ++i) {
            const iocp::completion c = next(port);
            EXPECT_EQ(c.error, 0u);
            EXPECT_EQ(c.key, 0u);
        }
        server = accept_result.socket;
        ASSERT_GE(server, 0);
        // The accepted socket has to be associated on its own before operations can be posted on
        // it.
        ASSERT_TRUE(port.associate(server));
    }
    ~pair_fixture() {
        port.close_socket(client);
        port.close_socket(server);
        port.close_socket(listening);
    }
};

}  // namespace

TEST(CompletionPortSockets, AcceptConnectSendAndReceiveFinishAsCompletions) {
    pair_fixture f;
    f.connect();
    // An accepted socket shares the port number of its listener. address is in network order and
    // port_of has already converted, hence ntohs on one side only.
    EXPECT_EQ(port_of(f.accept_result.local), ntohs(f.address.sin_port));
    EXPECT_NE(port_of(f.accept_result.remote), 0);

    // More than the socket buffers hold: the send stays pending until the reader drains it,
    // and finishes once with every byte.
    std::string sent(8u << 20, '\0');
    // The i / 4096 term shifts the pattern from block to block, so a lost or swapped block shows:
    // byte 0 is 0, while byte 4096 is 1.
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 4096);
    tagged_op send_op(3), recv_op(4);
    ASSERT_TRUE(f.port.post_send(f.client, &send_op, sent.data(), static_cast<std::uint32_t>(sent.size())));
    std::string received;
    std::string block(16384, '\0');
    bool send_done = false;
    ASSERT_TRUE(f.port.post_recv(f.server, &recv_op, block.data(), 16384));
    // The send's completion may come before or after the last bytes are read, so the loop waits
    // for both.
    while (received.size() < sent.size() || !send_done) {
        const iocp::completion c = next(f.port);
        ASSERT_EQ(c.error, 0u);
        const int tag = static_cast<tagged_op*>(c.op)->tag;
        if (tag == 3) {
            EXPECT_EQ(c.bytes, sent.size());
            send_done = true;
            continue;
        }
        ASSERT_EQ(tag, 4);
        ASSERT_GT(c.bytes, 0u);
        received.append(block.data(), c.bytes);
        // A single receive is pending at a time because operation and block are shared. None is
        // posted after the last byte, which leaves both free for the end-of-stream check.
        if (received.size() < sent.size()) {
            ASSERT_TRUE(f.port.post_recv(f.server, &recv_op, block.data(), 16384));
        }
    }
    // Compared outside the macro, so that a failure does not print two strings of 8 MiB.
    EXPECT_TRUE(received == sent);

    // The peer's close finishes a receive with 0 bytes and no error.
    ASSERT_TRUE(f.port.post_recv(f.server, &recv_op, block.data(), 16384));
    f.port.close_socket(f.client);
    f.client = -1;
    const iocp::completion eof = next(f.port);
    EXPECT_EQ(eof.op, &recv_op);
    EXPECT_EQ(eof.error, 0u);
    EXPECT_EQ(eof.bytes, 0u);
}

TEST(CompletionPortSockets, ClosingASocketOrThePortFailsItsPendingOperations) {
    pair_fixture f;
    f.connect();
    // Two receives are pending together, so each needs its own buffer.
    char buffer[64], other[64];
    tagged_op recv_op(1), accept_op(2), client_recv(3);
    iocp::accepted more;
    ASSERT_TRUE(f.port.post_recv(f.server, &recv_op, buffer, sizeof buffer));
    ASSERT_TRUE(f.port.post_recv(f.client, &client_recv, other, sizeof other));
    f.port.close_socket(f.server);
    f.server = -1;
    // Closing the socket does not drop its receive: the operation still comes back through the
    // port, with ECANCELED.
    iocp::completion c = next(f.port);
    EXPECT_EQ(c.op, &recv_op);
    EXPECT_EQ(c.error, static_cast<std::uint32_t>(ECANCELED));
    EXPECT_FALSE(f.port.post_recv(f.server, &recv_op, buffer, sizeof buffer)) << "no socket: nothing is taken";

    ASSERT_TRUE(f.port.post_accept(f.listening, &accept_op, &more));
    f.port.close();
    // The client's receive and the accept are still pending here. wait reports just that the port
    // is closed, and drain is the way to get the two operations back.
    EXPECT_EQ(f.port.wait(c, 0), iocp::wait_result::closed);
    const auto left = f.port.drain();
    ASSERT_EQ(left.size(), 2u) << "both pending operations come back for their owner to free";
    for (const auto& l : left) {
        EXPECT_EQ(l.error, static_cast<std::uint32_t>(ECANCELED));
    }
    const int late = tcp_socket();
    EXPECT_FALSE(f.port.associate(late)) << "a closed port takes no sockets";
    ::close(late);
}

TEST(CompletionPortSockets, FailuresComeBackAsErrorCodes) {
    iocp::port port;
    sockaddr_in address{};
    // Binding and closing again yields a port number that was free a moment ago, so connecting to
    // it is refused.
    const int closed_listener = listener(address);
    ::close(closed_listener);  // nobody listens on that port any more

    const int s = tcp_socket();
    char buffer[8];
    tagged_op op(1);
    // A post that returns false yields no completion, so op can be used again straight away.
    EXPECT_FALSE(port.post_recv(s, &op, buffer, sizeof buffer)) << "not associated";
    ASSERT_TRUE(port.associate(s));
    // The post itself succeeds; the refusal arrives later as the error of the completion.
    ASSERT_TRUE(port.post_connect(s, &op, reinterpret_cast<sockaddr*>(&address), sizeof address));
    const iocp::completion c = next(port);
    EXPECT_EQ(c.error, static_cast<std::uint32_t>(ECONNREFUSED));

    const int unconnected = tcp_socket();
    ASSERT_TRUE(port.associate(unconnected));
    ASSERT_TRUE(port.post_send(unconnected, &op, buffer, sizeof buffer));
    EXPECT_NE(next(port).error, 0u) << "a send on an unconnected socket fails, without a signal";
    port.close_socket(s);
    port.close_socket(unconnected);
}

TEST(CompletionPortSockets, ASendFinishedAtOnceByAWaiterComesBackToThatWaiter) {
    pair_fixture f;
    f.connect();  // this thread has taken completions: it is a waiter of the port
    iocp::completion other;
    // Waits on the same port during the send and must time out, which shows that the completion is
    // not handed to another thread.
    std::thread bystander([&] { EXPECT_EQ(f.port.wait(other, 200), iocp::wait_result::timed_out); });
    tagged_op send_op(1);
    const char data[] = "quick";
    ASSERT_TRUE(f.port.post_send(f.client, &send_op, data, sizeof data));
    // Joined before this thread waits, so the bystander had its full 200 ms to take the completion
    // if it had been queued.
    bystander.join();
    iocp::completion c;
    ASSERT_EQ(f.port.wait(c, 0), iocp::wait_result::completed) << "no round through the queue";
    EXPECT_EQ(c.op, &send_op);
    EXPECT_EQ(c.bytes, sizeof data);
}

// A client keeps a receive pending while it sends: its socket's entry stays armed for reading
// across sends that finish at once, is armed again after every firing, and also waits for
// writing when a send cannot go out whole.
TEST(CompletionPortSockets, AReceiveKeptPendingAcrossSendsFinishesInEveryRound) {
    pair_fixture f;
    f.connect();
    // Several of these are pending at once, and the loops tell completions apart by address.
    tagged_op client_recv(1), client_send(2), server_send(3), server_recv(4);
    char reply[16];
    const char ping[] = "ping";
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(f.port.post_recv(f.client, &client_recv, reply, sizeof reply));
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(f.port.post_send(f.client, &client_send, ping, sizeof ping));
            // The server has sent nothing in this round yet, so the next completion can only be
            // the send; the receive must stay pending through all twenty.
            const iocp::completion sent = next(f.port);
            ASSERT_EQ(sent.op, &client_send) << "round " << round;
        }
        const std::string pong = "pong" + std::to_string(round);
        ASSERT_TRUE(f.port.post_send(f.server, &server_send, pong.data(), static_cast<std::uint32_t>(pong.size())));
        bool replied = false, received = false;
        // The server's send and the client's receive finish in no fixed order, so one flag is kept
        // for each.
        while (!replied || !received) {
            const iocp::completion c = next(f.port);
            ASSERT_NE(c.op, nullptr) << "round " << round;
            if (c.op == &server_send) {
                replied = true;
                continue;
            }
            ASSERT_EQ(c.op, &client_recv) << "round " << round;
            EXPECT_EQ(std::string(reply, c.bytes), pong);
            received = true;
        }
    }

    // A send larger than the socket buffers, posted behind a pending receive: it finishes
    // once the server drains it, and the receive still finishes when the server replies.
    std::string bulk(8u << 20, 'x');
    std::string block(65536, '\0');
    std::size_t drained = 4u * 20u * sizeof ping;
    ASSERT_TRUE(f.port.post_recv(f.client, &client_recv, reply, sizeof reply));
    ASSERT_TRUE(f.port.post_send(f.client, &client_send, bulk.data(), static_cast<std::uint32_t>(bulk.size())));
    ASSERT_TRUE(f.port.post_recv(f.server, &server_recv, block.data(), static_cast<std::uint32_t>(block.size())));
    bool bulk_sent = false, replied = false, received = false;
    // Three operations end in no fixed order: the bulk send, the server's reply and the client's
    // receive. The loop runs until each has been seen.
    while (!bulk_sent || !replied || !received) {
        const iocp::completion c = next(f.port);
        ASSERT_NE(c.op, nullptr);
        ASSERT_EQ(c.error, 0u);
        if (c.op == &client_send) {
            EXPECT_EQ(c.bytes, bulk.size());
            bulk_sent = true;
        } else if (c.op == &server_recv) {
            ASSERT_GT(c.bytes, 0u);
            drained += c.bytes;
            if (drained < bulk.size() + 4u * 20u * sizeof ping) {
                ASSERT_TRUE(f.port.post_recv(f.server, &server_recv, block.data(), static_cast<std::uint32_t>(block.size())));
            } else {
                ASSERT_TRUE(f.port.post_send(f.server, &server_send, "done", 4));
            }
        } else if (c.op == &server_send) {
            replied = true;
        } else {
            ASSERT_EQ(c.op, &client_recv);
            EXPECT_EQ(std::string(reply, c.bytes), "done");
            received = true;
        }
    }
}

TEST(CompletionPortSockets, ASendThatGoesOutAtOnceCanFinishWithoutACompletion) {
    pair_fixture f;
    f.connect();
    // Taken whole at once: finished in the call, nothing queued on the port.
    tagged_op small(5);
    const std::string hello = "hello";
    // finished means that the operation is done when the call returns. The wait below confirms
    // that no completion follows, so small is free for reuse.
    EXPECT_EQ(f.port.post_send_or_finish(f.client, &small, hello.data(), 5), iocp::port::send_start::finished);
    iocp::completion c;
    EXPECT_EQ(f.port.wait(c, 100), iocp::wait_result::timed_out) << "no completion for a finished send";

    // More than the socket buffers hold: pending, and its one completion covers every byte.
    std::string bulk(8u << 20, 'b');
    tagged_op big(6), recv_op(7);
    EXPECT_EQ(f.port.post_send_or_finish(f.client, &big, bulk.data(), static_cast<std::uint32_t>(bulk.size())),
              iocp::port::send_start::pending);
    std::string block(65536, '\0');
    std::size_t received = 0;
    bool send_done = false;
    ASSERT_TRUE(f.port.post_recv(f.server, &recv_op, block.data(), 65536));
    // The five bytes of hello are still unread on the server and come first in the stream, so the
    // total to expect is 8388608 + 5 = 8388613.
    while (received < bulk.size() + 5 || !send_done) {
        c = next(f.port);
        ASSERT_EQ(c.error, 0u);
        if (static_cast<tagged_op*>(c.op)->tag == 6) {
            EXPECT_EQ(c.bytes, bulk.size());
            send_done = true;
            continue;
        }
        ASSERT_GT(c.bytes, 0u);
        received += c.bytes;
        // Another receive goes out only while bytes are missing, so none is left pending on block
        // when the test ends.
        if (received < bulk.size() + 5) ASSERT_TRUE(f.port.post_recv(f.server, &recv_op, block.data(), 65536));
    }
    // Without a socket the call answers failed at once, the third outcome beside finished and
    // pending.
    EXPECT_EQ(f.port.post_send_or_finish(-1, &small, hello.data(), 5), iocp::port::send_start::failed);
}
