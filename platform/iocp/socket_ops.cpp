// The socket side of the port: pending operations per socket, performed by whichever waiter
// sees the socket ready. Each socket's epoll entry is one-shot and re-armed under the
// socket's own mutex whenever operations remain, so no readiness is lost and no two
// waiters serve one socket at once. An entry that is armed for the events still wanted is
// left alone: a client keeps a receive pending while it sends, and re-arming on every send
// would cost a system call each time.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/iocp/completion_port.h"

namespace iocp {

namespace detail {

struct pending {
    enum class kind { recv, send, accept, connect };
    kind what = kind::recv;
    operation* op = nullptr;
    unsigned char* buffer = nullptr;
    std::uint32_t size = 0;
    std::uint32_t done = 0;  // bytes sent so far
    accepted* result = nullptr;
    bool started = false;  // a connect has been begun
    sockaddr_storage address{};
    socklen_t address_length = 0;
};

struct socket_state {
    int fd = -1;
    std::uint64_t tag = 0;
    std::mutex mutex;
    bool closed = false;
    // The events the one-shot entry waits for; 0 once it fired or before it was first armed.
    std::uint32_t armed = 0;
    std::deque<pending> reads;   // receives and accepts
    std::deque<pending> writes;  // sends and connects
};

}  // namespace detail

namespace {

using detail::pending;

enum class outcome { finished, would_block };

std::uint32_t last_error() { return static_cast<std::uint32_t>(errno); }

outcome do_recv(int fd, pending& p, completion& c) {
    for (;;) {
        const ssize_t n = ::recv(fd, p.buffer, p.size, 0);
        if (n >= 0) {
            c.bytes = static_cast<std::uint32_t>(n);
            return outcome::finished;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return outcome::would_block;
        c.error = last_error();
        return outcome::finished;
    }
}

outcome do_send(int fd, pending& p, completion& c) {
    while (p.done < p.size) {
        const ssize_t n = ::send(fd, p.buffer + p.done, p.size - p.done, MSG_NOSIGNAL);
        if (n >= 0) {
            p.done += static_cast<std::uint32_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return outcome::would_block;
        c.error = last_error();
        break;
    }
    c.bytes = p.done;
    return outcome::finished;
}

outcome do_accept(int fd, pending& p, completion& c) {
    for (;;) {
        socklen_t length = sizeof p.result->remote;
        const int s = ::accept4(fd, reinterpret_cast<sockaddr*>(&p.result->remote), &length, SOCK_CLOEXEC);
        if (s >= 0) {
            length = sizeof p.result->local;
            ::getsockname(s, reinterpret_cast<sockaddr*>(&p.result->local), &length);
            p.result->socket = s;
            return outcome::finished;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return outcome::would_block;
        c.error = last_error();
        return outcome::finished;
    }
}

outcome do_connect(int fd, pending& p, completion& c) {
    if (!p.started) {
        p.started = true;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&p.address), p.address_length) == 0) {
            return outcome::finished;
        }
        if (errno == EINPROGRESS || errno == EINTR) return outcome::would_block;
        c.error = last_error();
        return outcome::finished;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    c.error = static_cast<std::uint32_t>(error);
    return outcome::finished;
}

bool is_write(const pending& p) { return p.what == pending::kind::send || p.what == pending::kind::connect; }

outcome perform(int fd, pending& p, completion& c) {
    c = completion{};
    c.op = p.op;
    switch (p.what) {
        case pending::kind::recv: return do_recv(fd, p, c);
        case pending::kind::send: return do_send(fd, p, c);
        case pending::kind::accept: return do_accept(fd, p, c);
        case pending::kind::connect: return do_connect(fd, p, c);
    }
    return outcome::finished;
}

// Performs the head operations of one queue while they finish.
void serve_queue(int fd, std::deque<pending>& queue, std::vector<completion>& done) {
    while (!queue.empty()) {
        completion c;
        if (perform(fd, queue.front(), c) == outcome::would_block) return;
        done.push_back(c);
        queue.pop_front();
    }
}

}  // namespace

port::socket_ptr port::find_socket(int socket) {
    std::lock_guard lock(m_sockets_mutex);
    const auto it = m_sockets.find(socket);
    return it == m_sockets.end() ? nullptr : it->second;
}

bool port::associate(int socket) {
    if (!valid() || socket < 0 || is_closed()) return false;
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    auto s = std::make_shared<socket_state>();
    s->fd = socket;
    socket_ptr replaced;
    {
        std::lock_guard lock(m_sockets_mutex);
        // Serial 0 is never used, so a socket's tag never equals the port's own tags.
        if (++m_socket_serial == 0) ++m_socket_serial;
        s->tag = std::uint64_t{m_socket_serial} << 32 | static_cast<std::uint32_t>(socket);
        epoll_event ev{};
        ev.events = EPOLLONESHOT;  // armed when the first operation is posted
        ev.data.u64 = s->tag;
        // A descriptor number reused after a close the port was not told of replaces the entry.
        const auto it = m_sockets.find(socket);
        if (it != m_sockets.end()) {
            replaced = it->second;
            m_sockets.erase(it);
        }
        if (replaced) detach(*replaced, true);
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &ev) != 0) return false;
        m_sockets.emplace(socket, s);
    }
    return true;
}

void port::arm(socket_state& s) {
    std::uint32_t events = 0;
    if (!s.reads.empty()) events |= EPOLLIN;
    if (!s.writes.empty()) events |= EPOLLOUT;
    if (events == 0 || events == s.armed) return;
    epoll_event ev{};
    ev.events = events | EPOLLONESHOT;
    ev.data.u64 = s.tag;
    s.armed = epoll_ctl(m_epoll, EPOLL_CTL_MOD, s.fd, &ev) == 0 ? events : 0;
}

bool port::post_socket_op(int socket, pending&& op, bool* finished) {
    if (!op.op) return false;
    const socket_ptr s = find_socket(socket);
    if (!s) return false;
    std::lock_guard lock(s->mutex);
    if (s->closed) return false;
    std::deque<pending>& queue = is_write(op) ? s->writes : s->reads;
    queue.push_back(std::move(op));
    // Tried at once when nothing is ahead of it: a send usually goes out, and a receive
    // posted while data is streaming in finds it there, with no round through epoll.
    if (queue.size() == 1 && queue.front().what != pending::kind::accept) {
        completion c;
        if (perform(s->fd, queue.front(), c) == outcome::finished) {
            queue.pop_front();
            if (finished && c.error == 0) {
                *finished = true;
            } else {
                enqueue(c);
            }
        }
    }
    arm(*s);
    return true;
}

bool port::post_recv(int socket, operation* op, void* buffer, std::uint32_t size) {
    pending p;
    p.what = pending::kind::recv;
    p.op = op;
    p.buffer = static_cast<unsigned char*>(buffer);
    p.size = size;
    return post_socket_op(socket, std::move(p));
}

bool port::post_send(int socket, operation* op, const void* data, std::uint32_t size) {
    pending p;
    p.what = pending::kind::send;
    p.op = op;
    p.buffer = static_cast<unsigned char*>(const_cast<void*>(data));
    p.size = size;
    return post_socket_op(socket, std::move(p));
}

port::send_start port::post_send_or_finish(int socket, operation* op, const void* data, std::uint32_t size) {
    pending p;
    p.what = pending::kind::send;
    p.op = op;
    p.buffer = static_cast<unsigned char*>(const_cast<void*>(data));
    p.size = size;
    bool finished = false;
    if (!post_socket_op(socket, std::move(p), &finished)) return send_start::failed;
    return finished ? send_start::finished : send_start::pending;
}

bool port::post_accept(int listen_socket, operation* op, accepted* result) {
    if (!result) return false;
    *result = accepted{};
    pending p;
    p.what = pending::kind::accept;
    p.op = op;
    p.result = result;
    return post_socket_op(listen_socket, std::move(p));
}

bool port::post_connect(int socket, operation* op, const sockaddr* address, socklen_t length) {
    if (!address || length <= 0 || static_cast<std::size_t>(length) > sizeof(sockaddr_storage)) return false;
    pending p;
    p.what = pending::kind::connect;
    p.op = op;
    std::memcpy(&p.address, address, static_cast<std::size_t>(length));
    p.address_length = length;
    return post_socket_op(socket, std::move(p));
}

bool port::serve_socket(std::uint64_t tag, completion& out) {
    const socket_ptr s = find_socket(static_cast<int>(static_cast<std::uint32_t>(tag)));
    if (!s || s->tag != tag) return false;  // closed since the event was raised
    std::vector<completion> done;
    {
        std::lock_guard lock(s->mutex);
        if (s->closed) return false;
        s->armed = 0;  // the entry fired, so it waits for nothing until armed again
        serve_queue(s->fd, s->reads, done);
        serve_queue(s->fd, s->writes, done);
        arm(*s);
    }
    if (done.empty()) return false;
    out = done.front();
    for (std::size_t i = 1; i < done.size(); ++i) enqueue(done[i]);
    return true;
}

void port::detach(socket_state& s, bool may_keep) {
    std::lock_guard lock(s.mutex);
    if (s.closed) return;
    s.closed = true;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, s.fd, nullptr);
    for (auto* queue : {&s.reads, &s.writes}) {
        for (const pending& p : *queue) {
            completion c;
            c.op = p.op;
            c.bytes = p.done;
            c.error = ECANCELED;
            enqueue(c, may_keep);
        }
        queue->clear();
    }
}

void port::close_socket(int socket) {
    if (socket < 0) return;
    socket_ptr s;
    {
        std::lock_guard lock(m_sockets_mutex);
        const auto it = m_sockets.find(socket);
        if (it != m_sockets.end()) {
            s = it->second;
            m_sockets.erase(it);
        }
    }
    if (!s) {
        ::close(socket);
        return;
    }
    detach(*s, true);
    // Closed under the socket's mutex: a waiter about to serve it finds it closed first,
    // never a descriptor that a new socket has taken since.
    std::lock_guard lock(s->mutex);
    ::close(socket);
}

}  // namespace iocp
