// A completion port: one queue of finished operations that any number of worker threads
// wait on. Each completion carries a key, the operation it finishes (or none), a byte count
// and an error code. Built on epoll, so that socket readiness can later feed the same queue.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace iocp {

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

    // Takes the oldest completion, waiting up to timeout_ms (infinite: without limit).
    wait_result wait(completion& out, std::uint32_t timeout_ms);

    // Every waiter, present and future, returns closed; queued completions stay for drain().
    void close();
    bool is_closed() const;

    // Takes every completion still queued (after close, so that their owner can free them).
    std::vector<completion> drain();

private:
    bool take(completion& out);

    int m_epoll = -1;
    int m_queued = -1;  // eventfd in semaphore mode: one count per queued completion
    int m_closed = -1;  // eventfd that stays readable once the port is closed
    mutable std::mutex m_mutex;
    std::deque<completion> m_queue;
    bool m_is_closed = false;
};

}  // namespace iocp
