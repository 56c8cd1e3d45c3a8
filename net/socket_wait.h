// Blocking socket steps of a connect attempt that a cancel signal ends at once: the connect
// itself and the proxy handshake's sends and receives. A stop never waits for the network.
#pragma once

#include <sys/socket.h>

#include <cstddef>

namespace qen::net {

// Raised once, seen by every wait that watches it.
class cancel_signal {
public:
    cancel_signal();
    ~cancel_signal();
    cancel_signal(const cancel_signal&) = delete;
    cancel_signal& operator=(const cancel_signal&) = delete;

    void raise();
    bool raised() const;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

enum class wait_status { ready, timed_out, cancelled, failed };

// Waits until the socket has the poll events, the signal (may be null) is raised or
// timeout_ms passes (negative: no limit).
wait_status wait_socket(int socket, short events, const cancel_signal* cancel, int timeout_ms);

// Connects the socket (made non-blocking); false with errno set on failure, ECANCELED when
// the signal was raised.
bool connect_socket(int socket, const sockaddr* address, socklen_t length, const cancel_signal* cancel);

// Sends every byte (no SIGPIPE); false on failure or cancel.
bool send_all(int socket, const void* data, std::size_t size, const cancel_signal* cancel);

}  // namespace qen::net
