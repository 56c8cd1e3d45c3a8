// A proxy for tests on a free loopback port. Each accepted connection plays the next script:
// per step it reads exactly the expected number of bytes (kept for the test to check) and
// writes the step's reply. After its script a connection relays to a target port when one
// is given, or else stays open and silent until the peer or the proxy closes.
#pragma once

#include <sys/eventfd.h>

#include <initializer_list>
#include <mutex>
#include <thread>

#include "net_fixture.h"

namespace net_test {

// Bytes of a handshake written as numbers.
inline std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values) s += static_cast<char>(v);
    return s;
}

class scripted_proxy {
public:
    struct step {
        std::size_t expect;
        std::string reply;
    };
    using script = std::vector<step>;

    explicit scripted_proxy(std::vector<script> scripts, std::uint16_t relay_port = 0)
        : m_scripts(std::move(scripts)), m_relay_port(relay_port) {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 8);
        socklen_t n = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &n);
        m_port = ntohs(a.sin_port);
        m_accepting = std::thread([this] { accept_loop(); });
    }

    ~scripted_proxy() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto w = ::write(m_stop, &one, sizeof one);
        m_accepting.join();
        for (auto& t : m_connections) t.join();
        ::close(m_listen);
        ::close(m_stop);
    }

    std::uint16_t port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // What connection i sent during its script.
    std::string received(std::size_t i = 0) {
        std::lock_guard lock(m_mutex);
        return i < m_received.size() ? m_received[i] : std::string();
    }
    int accepted() {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_received.size());
    }

private:
    // Waits for fd to be readable; false when the proxy is closing or the time passes.
    bool readable(int fd, int timeout_ms = 5000) {
        pollfd p[2] = {{fd, POLLIN, 0}, {m_stop, POLLIN, 0}};
        return ::poll(p, 2, timeout_ms) > 0 && !(p[1].revents & POLLIN) && (p[0].revents & (POLLIN | POLLHUP));
    }

    void accept_loop() {
        for (std::size_t i = 0; i < m_scripts.size() && readable(m_listen); ++i) {
            const int s = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (s < 0) return;
            {
                std::lock_guard lock(m_mutex);
                m_received.emplace_back();
            }
            m_connections.emplace_back([this, s, i] { serve(s, i); });
        }
    }

    void serve(int s, std::size_t index) {
        for (const step& st : m_scripts[index]) {
            std::string got;
            while (got.size() < st.expect && readable(s)) {
                char block[512];
                const ssize_t n = ::recv(s, block, std::min(sizeof block, st.expect - got.size()), 0);
                if (n <= 0) break;
                got.append(block, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard lock(m_mutex);
                m_received[index] += got;
            }
            if (got.size() < st.expect) break;
            raw_send(s, st.reply);
        }
        if (m_relay_port) {
            relay(s);
        } else {
            char sink[512];
            while (readable(s, -1) && ::recv(s, sink, sizeof sink, 0) > 0) {
            }
        }
        ::close(s);
    }

    void relay(int s) {
        const int target = raw_connect(m_relay_port);
        if (target < 0) return;
        char block[16384];
        for (;;) {
            pollfd p[3] = {{s, POLLIN, 0}, {target, POLLIN, 0}, {m_stop, POLLIN, 0}};
            if (::poll(p, 3, 5000) <= 0 || (p[2].revents & POLLIN)) break;
            const int from = (p[0].revents & (POLLIN | POLLHUP)) ? s : target;
            const ssize_t n = ::recv(from, block, sizeof block, 0);
            if (n <= 0) break;
            raw_send(from == s ? target : s, std::string(block, static_cast<std::size_t>(n)));
        }
        ::close(target);
    }

    std::vector<script> m_scripts;
    std::uint16_t m_relay_port;
    int m_listen = -1;
    int m_stop = ::eventfd(0, EFD_CLOEXEC);
    std::uint16_t m_port = 0;
    std::mutex m_mutex;
    std::vector<std::string> m_received;
    std::vector<std::thread> m_connections;  // touched by the accepting thread only, until joined
    std::thread m_accepting;
};

}  // namespace net_test
