// Test ends of the transport on 127.0.0.1: a client and a listener that record their hooks,
// a manager running both, and raw sockets for the other end where the wire matters.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/clock.h"
#include "frame_builder.h"
#include "net/wsock_client.h"
#include "net/wsock_comm_manager.h"
#include "net/wsock_listener.h"
#include "tests/base/eventually.h"

namespace net_test {

using qen::binbuffer;
using qen::net::packetinfo_t;

struct message {
    std::uint32_t cnid, id, seq;
    std::string payload;
    bool operator==(const message&) const = default;
};

using frame_builder::text;

inline binbuffer buffer_of(const std::string& s) {
    binbuffer b(static_cast<std::uint32_t>(s.size()));
    if (!s.empty()) std::copy(s.begin(), s.end(), b.data());
    return b;
}

// What the hooks saw, in order, from whichever thread called them.
class recorder {
public:
    void event(const std::string& e) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(e);
    }
    void received(const message& m) {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(m);
    }
    void raw(std::size_t n) {
        std::lock_guard lock(m_mutex);
        m_raw_blocks.push_back(n);
    }
    std::vector<std::string> events() {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<message> messages() {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    std::vector<std::size_t> raw_blocks() {
        std::lock_guard lock(m_mutex);
        return m_raw_blocks;
    }
    int count(const std::string& e) {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(std::count(m_events.begin(), m_events.end(), e));
    }
    bool saw(const std::string& e) { return count(e) > 0; }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<message> m_messages;
    std::vector<std::size_t> m_raw_blocks;
};

class test_client : public qen::net::wsock_client {
public:
    using wsock_client::wsock_client;
    ~test_client() override { stop(); }
    recorder log;

    void on_connected() override { log.event("connected"); }
    void on_close() override { log.event("close"); }
    void on_error(unsigned long code) override { log.event("error " + std::to_string(code)); }
    void process_request(const packetinfo_t& info, const binbuffer& payload) override {
        log.received({0, info.id, info.seq, text(payload)});
    }
};

class test_listener : public qen::net::wsock_listener {
public:
    using wsock_listener::get_conn;
    using wsock_listener::wsock_listener;
    ~test_listener() override { stop(); }
    recorder log;
    bool echo = false;  // sends every message back on its connection
    std::string greeting;  // when set, sent from the accept hook on the new connection

    void on_accept(std::uint32_t cnid) override {
        log.event("accept " + std::to_string(cnid));
        if (!greeting.empty()) send_packet(cnid, {7, 0, 0}, buffer_of(greeting), true);
    }
    void on_conn_receive(std::uint32_t, const void*, unsigned len) override { log.raw(len); }
    void on_conn_close(std::uint32_t cnid) override { log.event("close " + std::to_string(cnid)); }
    void on_conn_error(std::uint32_t cnid, unsigned long code) override {
        log.event("error " + std::to_string(cnid) + " " + std::to_string(code));
    }
    void process_request(std::uint32_t cnid, const packetinfo_t& info, const binbuffer& payload) override {
        log.received({cnid, info.id, info.seq, text(payload)});
        if (echo) send_packet(cnid, info, payload, true);
    }
};

// A loopback port nobody listens on right now.
inline std::uint16_t free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

// A plain blocking socket connected to a loopback port (-1 on failure).
inline int raw_connect(std::uint16_t port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

inline void raw_send(int s, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::send(s, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

// Up to n bytes, waiting at most timeout_ms for each read; fewer when the peer closed.
inline std::string raw_recv(int s, std::size_t n, int timeout_ms = 5000) {
    std::string got;
    char block[16384];
    while (got.size() < n) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) != 1) break;
        const ssize_t r = ::recv(s, block, std::min(sizeof block, n - got.size()), 0);
        if (r <= 0) break;
        got.append(block, static_cast<std::size_t>(r));
    }
    return got;
}

// A manager with a listener on a free loopback port and a client aimed at it, both under a
// manual clock so that time-outs are driven by hand (the watch thread still steps every
// 100 ms of real time).
class transport : public ::testing::Test {
protected:
    void SetUp() override {
        port = free_port();
        listener = std::make_shared<test_listener>(manager.get());
        listener->set_address("127.0.0.1", port);
        client = std::make_shared<test_client>(manager.get());
        client->set_connect("127.0.0.1", port, true, 0);
    }
    void TearDown() override { manager->stop_all(); }

    void add(std::shared_ptr<qen::net::comm_service> service) { ASSERT_TRUE(manager->add_service(service)); }

    // Starts both and waits for the connection to come up on both ends.
    void connect_both() {
        add(listener);
        add(client);
        ASSERT_TRUE(manager->start_all());
        // The listener holds the connection before its accept hook has run: wait for the hook too,
        // as an owner learns of a connection only through it.
        ASSERT_TRUE(eventually([&] {
            return client->is_connected(0) && listener->get_connection_count() == 1 && accepted();
        }));
    }

    bool accepted() {
        for (const std::string& e : listener->log.events())
            if (e.rfind("accept ", 0) == 0) return true;
        return false;
    }

    void advance(std::chrono::milliseconds d) { clock.advance(d); }

    // Whether the client has closed n times and is done with the last loss. It stamps the
    // loss's time after on_close, under its lock: a locked call returns only once that is
    // done, so that moving the clock afterwards counts from the loss.
    bool closed_times(int n) {
        return client->log.count("close") == n && client->get_state() == qen::net::wsock_client::state_disconnected;
    }

    qen::manual_clock clock;
    qen::scoped_clock use_clock{clock};
    std::unique_ptr<qen::net::wsock_comm_manager> manager = std::make_unique<qen::net::wsock_comm_manager>();
    std::uint16_t port = 0;
    std::shared_ptr<test_listener> listener;
    std::shared_ptr<test_client> client;
};

}  // namespace net_test
