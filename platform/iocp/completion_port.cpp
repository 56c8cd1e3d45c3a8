#include "platform/iocp/completion_port.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <chrono>

namespace iocp {

namespace {

// Tags of the epoll entries; a socket's tag carries its serial above its descriptor.
constexpr std::uint64_t kQueuedTag = 0;
constexpr std::uint64_t kClosedTag = 1;
constexpr int kEventsPerWait = 8;

std::atomic<std::uint64_t> g_port_serial{0};

// The port whose completion this thread is handling, and the one completion of that port
// kept for this thread's next wait.
thread_local std::uint64_t t_handling = 0;
thread_local bool t_has_kept = false;
thread_local completion t_kept;

bool watch(int epoll, int fd, std::uint64_t tag) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = tag;
    return epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev) == 0;
}

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

port::port() : m_serial(++g_port_serial) {
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_queued = eventfd(0, EFD_SEMAPHORE | EFD_NONBLOCK | EFD_CLOEXEC);
    m_closed = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epoll < 0 || m_queued < 0 || m_closed < 0 || !watch(m_epoll, m_queued, kQueuedTag) ||
        !watch(m_epoll, m_closed, kClosedTag)) {
        close_fd(m_epoll);
        close_fd(m_queued);
        close_fd(m_closed);
    }
}

port::~port() {
    close_fd(m_epoll);
    close_fd(m_queued);
    close_fd(m_closed);
}

bool port::post(std::uintptr_t key, std::uint32_t bytes, operation* op, std::uint32_t error) {
    if (!valid()) return false;
    // Entry and count go in together, so that a count always stands for an entry.
    std::lock_guard lock(m_mutex);
    if (m_is_closed) return false;
    m_queue.push_back({key, op, bytes, error});
    const std::uint64_t one = 1;
    if (::write(m_queued, &one, sizeof one) == sizeof one) return true;
    m_queue.pop_back();
    return false;
}

void port::enqueue(const completion& c, bool may_keep) {
    // An operation that a waiter finished while handling a completion (a send that went out
    // at once, a socket it closed) comes back to that waiter's next wait: no other waiter
    // is woken for it.
    if (may_keep && t_handling == m_serial && !t_has_kept) {
        t_kept = c;
        t_has_kept = true;
        return;
    }
    std::lock_guard lock(m_mutex);
    m_queue.push_back(c);
    const std::uint64_t one = 1;
    if (::write(m_queued, &one, sizeof one) != sizeof one) {
        // The count cannot be raised (never in practice): the entry waits for drain().
    }
}

bool port::take(completion& out) {
    std::uint64_t count = 0;
    if (::read(m_queued, &count, sizeof count) != sizeof count) return false;  // another waiter was first
    std::lock_guard lock(m_mutex);
    out = m_queue.front();
    m_queue.pop_front();
    return true;
}

wait_result port::wait(completion& out, std::uint32_t timeout_ms) {
    if (!valid()) return wait_result::closed;
    if (t_handling == m_serial && t_has_kept) {
        out = t_kept;
        t_has_kept = false;
        return wait_result::completed;
    }
    t_handling = 0;
    const wait_result result = wait_shared(out, timeout_ms);
    if (result == wait_result::completed) t_handling = m_serial;
    return result;
}

wait_result port::wait_shared(completion& out, std::uint32_t timeout_ms) {
    using steady = std::chrono::steady_clock;
    const auto deadline = steady::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (is_closed()) return wait_result::closed;
        int wait_ms = -1;
        if (timeout_ms != infinite) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady::now()).count();
            wait_ms = left > 0 ? static_cast<int>(left) : 0;
        }
        epoll_event events[kEventsPerWait];
        const int n = epoll_wait(m_epoll, events, kEventsPerWait, wait_ms);
        if (n < 0 && errno != EINTR) return wait_result::closed;
        for (int i = 0; i < n; ++i) {
            if (events[i].data.u64 == kClosedTag) return wait_result::closed;
        }
        // Socket entries fire once per arming, so every one seen is served here; completions
        // beyond the first go to the queue for the other waiters.
        bool served = false;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t tag = events[i].data.u64;
            if (tag == kQueuedTag) continue;
            completion done;
            if (!serve_socket(tag, done)) continue;
            if (served) {
                enqueue(done);
            } else {
                out = done;
                served = true;
            }
        }
        if (served) return wait_result::completed;
        for (int i = 0; i < n; ++i) {
            if (events[i].data.u64 == kQueuedTag && take(out)) return wait_result::completed;
        }
        if (n == 0 && wait_ms == 0) return wait_result::timed_out;
    }
}

void port::close() {
    if (!valid()) return;
    {
        std::lock_guard lock(m_mutex);
        if (m_is_closed) return;
        m_is_closed = true;
    }
    // Operations still pending on sockets come back failed, for drain().
    std::unordered_map<int, socket_ptr> sockets;
    {
        std::lock_guard lock(m_sockets_mutex);
        sockets.swap(m_sockets);
    }
    for (auto& [fd, s] : sockets) detach(*s, false);
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_closed, &one, sizeof one);
}

bool port::is_closed() const {
    std::lock_guard lock(m_mutex);
    return m_is_closed;
}

std::vector<completion> port::drain() {
    std::vector<completion> left;
    completion c;
    while (valid() && take(c)) left.push_back(c);
    return left;
}

}  // namespace iocp
