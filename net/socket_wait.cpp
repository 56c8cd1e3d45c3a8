/*
 * Connects and sends on non-blocking sockets, sleeping in poll on the socket and an eventfd
 * together so that a raised signal ends the wait. Both try the system call first and wait only
 * when it cannot finish at once. The connect leaves the socket non-blocking, which keeps later
 * sends cancellable.
 */
#include "net/socket_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace qen::net {

cancel_signal::cancel_signal() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

cancel_signal::~cancel_signal() {
    if (m_fd >= 0) ::close(m_fd);
}

// Nothing here reads the eventfd's count back, so it stays readable: one raise ends current waits
// and later ones.
void cancel_signal::raise() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_fd, &one, sizeof one);
}

bool cancel_signal::raised() const {
    pollfd p{m_fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

wait_status wait_socket(int socket, short events, const cancel_signal* cancel, int timeout_ms) {
    pollfd fds[2] = {{socket, events, 0}, {cancel ? cancel->fd() : -1, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, cancel ? 2 : 1, timeout_ms);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return wait_status::failed;
        if (n == 0) return wait_status::timed_out;
        // Looked at before the socket, so a cancel wins when both are ready.
        if (cancel && (fds[1].revents & POLLIN)) return wait_status::cancelled;
        // Also reached on POLLERR or POLLHUP: the caller's next socket call reports the error.
        return wait_status::ready;
    }
}

bool connect_socket(int socket, const sockaddr* address, socklen_t length, const cancel_signal* cancel) {
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    if (::connect(socket, address, length) == 0) return true;
    // An interrupted connect goes on in the background, so it is waited for, not called again.
    if (errno != EINPROGRESS && errno != EINTR) return false;
    switch (wait_socket(socket, POLLOUT, cancel, -1)) {
        case wait_status::ready: break;
        case wait_status::cancelled: errno = ECANCELED; return false;
        default: return false;
    }
    // Writable means only that the attempt has ended; SO_ERROR tells how.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
    errno = error;
    return error == 0;
}

bool send_all(int socket, const void* data, std::size_t size, const cancel_signal* cancel) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (n > 0) {
            // A send may be partial: 1000 of 3000 bytes taken leaves 2000 for the next round.
            bytes += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            wait_socket(socket, POLLOUT, cancel, -1) == wait_status::ready) {
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace qen::net
