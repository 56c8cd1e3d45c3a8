// A completion port: one queue of finished operations that any number of worker threads
// wait on. Each completion carries a key, the operation it finishes (or none), a byte count
// and an error code. Built on epoll: sockets associated with the port are watched by the same
// epoll set, and the waiter that sees a socket ready performs its pending operation, so that
// overlapped receives, sends, accepts and connects finish as completions like any other.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace iocp {

namespace detail {
struct pending;
struct socket_state;
}  // namespace detail

// The base of every operation handed through a port (an I/O context derives from it).
struct operation {
    virtual ~operation() = default;
};

struct completion {
    std::uintptr_t key = 0;
    operation* op = nullptr;
    std::uint32_t bytes = 0;
    std::uint32_t error = 0;  // 0 when the operation succeeded
};

enum class wait_result { completed, timed_out, closed };

// Where a finished accept leaves the new socket (close-on-exec, not yet associated) and
// the two ends' addresses; lives in the caller's operation.
struct accepted {
    int socket = -1;
    sockaddr_storage local{};
    sockaddr_storage remote{};
};

constexpr std::uint32_t infinite = 0xFFFFFFFF;

class port {
public:
    port();
    ~port();
    port(const port&) = delete;
    port& operator=(const port&) = delete;

    // False when the system would not give the descriptors the port needs.
    bool valid() const { return m_epoll >= 0; }

    // Queues a completion; false when the port is closed or not valid.
    bool post(std::uintptr_t key, std::uint32_t bytes, operation* op, std::uint32_t error = 0);

    // Takes a completion, waiting up to timeout_ms (infinite: without limit). Posted
    // completions come oldest first; one that finished at once during the caller's handling
    // of its previous completion comes first to the caller.
    wait_result wait(completion& out, std::uint32_t timeout_ms);

    // Every waiter, present and future, returns closed; queued completions stay for drain().
    void close();
    bool is_closed() const;

    // Takes every completion still queued (after close, so that their owner can free them).
    std::vector<completion> drain();

    // Sockets. An associated socket is made non-blocking, and every operation posted on it
    // comes back exactly once as a completion with key 0, the caller's op, the bytes moved
    // and 0 or an errno value (ECANCELED when the socket was closed or the port closed
    // first). Buffers stay the caller's and must live until the completion. A post that
    // returns false (socket not associated, port closed) takes nothing.
    bool associate(int socket);
    // Finishes with the bytes received (0: the peer closed).
    bool post_recv(int socket, operation* op, void* buffer, std::uint32_t size);
    // Finishes once every byte is sent.
    bool post_send(int socket, operation* op, const void* data, std::uint32_t size);
    // Like post_send, but a send that goes out whole at once (nothing queued before it on the
    // socket) comes back as `finished` instead of as a completion, so that the caller goes on
    // at once without a round through the port (the mode of a Windows socket that skips the
    // port on success). The op is then the caller's again.
    enum class send_start { failed, pending, finished };
    send_start post_send_or_finish(int socket, operation* op, const void* data, std::uint32_t size);
    bool post_accept(int listen_socket, operation* op, accepted* result);
    bool post_connect(int socket, operation* op, const sockaddr* address, socklen_t length);
    // Fails the socket's pending operations, then closes it (associated or not).
    void close_socket(int socket);

private:
    using pending = detail::pending;
    using socket_state = detail::socket_state;
    using socket_ptr = std::shared_ptr<socket_state>;

    wait_result wait_shared(completion& out, std::uint32_t timeout_ms);
    bool take(completion& out);
    // Queues a completion even on a closed port, for drain(): failed operations must come
    // back. With may_keep, one finished by a waiter during its handling goes to its next wait.
    void enqueue(const completion& c, bool may_keep = true);
    socket_ptr find_socket(int socket);
    // With finished given, a send that goes out whole at once is reported there, not queued.
    bool post_socket_op(int socket, pending&& op, bool* finished = nullptr);
    // Performs what the socket's readiness allows; the first completion goes to out.
    bool serve_socket(std::uint64_t tag, completion& out);
    void arm(socket_state& s);
    // Takes the socket off the port: its pending operations come back with ECANCELED.
    void detach(socket_state& s, bool may_keep);

    const std::uint64_t m_serial;  // names the port in its waiters' thread-local state
    int m_epoll = -1;
    int m_queued = -1;  // eventfd in semaphore mode: one count per queued completion
    int m_closed = -1;  // eventfd that stays readable once the port is closed
    mutable std::mutex m_mutex;
    std::deque<completion> m_queue;
    bool m_is_closed = false;

    std::mutex m_sockets_mutex;  // taken before any socket's own mutex
    std::unordered_map<int, socket_ptr> m_sockets;
    std::uint32_t m_socket_serial = 0;
};

}  // namespace iocp
