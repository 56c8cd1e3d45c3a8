/*
 * Connects a socket to the target directly or, for a proxy type, to the proxy first and then
 * through the matching handshake. connect drives everything: set_target stores the host, address
 * and port, and the handshake steps exchange data through send_request and recv_exact. Blocking
 * steps share m_cancel, which has to be set before connect to have effect from the start. Proxy
 * failures leave their reason in m_status.
 */
#include "net/wsock_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>

#include <cerrno>

#include "net/wsock.h"
#include "net/wsock_comm_manager.h"

namespace qen::net {

wsock_proxy::wsock_proxy(std::int32_t type, const std::string& address, const std::string& user,
                         const std::string& password)
    : m_type(type), m_address(address), m_user(user), m_password(password) {}

bool wsock_proxy::fail(int status) {
    m_status = status;
    return false;
}

bool wsock_proxy::connect(int socket, const char* target) {
    m_status = status_ok;
    errno = 0;
    sockaddr_in address{};
    int length = sizeof address;
    if (m_type == proxy_none) {
        // A direct connect leaves m_status at status_ok even when it fails; a malformed target is
        // told by errno instead.
        if (!wsock_parse_ip_address_string(target, reinterpret_cast<sockaddr*>(&address), &length)) {
            errno = EINVAL;
            return false;
        }
        return connect_socket(socket, reinterpret_cast<sockaddr*>(&address), sizeof address, m_cancel);
    }
    // Checked before any traffic, so a bad target fails without contacting the proxy.
    if (!set_target(target)) return false;
    if (!wsock_parse_ip_address_string(m_address.c_str(), reinterpret_cast<sockaddr*>(&address), &length) ||
        !connect_socket(socket, reinterpret_cast<sockaddr*>(&address), sizeof address, m_cancel)) {
        return fail(status_proxy_unreachable);
    }
    switch (m_type) {
        case proxy_socks4:
        case proxy_socks4a: return socks4(socket);
        case proxy_socks5: return socks5(socket);
        case proxy_http: return http_connect(socket);
        default: return fail(status_handshake_failed);
    }
}

bool wsock_proxy::set_target(const char* target) {
    std::string host;
    unsigned short port = 0;
    if (!wsock_parse_ip_address_string(target, host, port)) return fail(status_bad_target);
    m_host = host;
    m_port = htons(port);
    m_ip = 0;
    sockaddr_in resolved{};
    int length = sizeof resolved;
    // The parser wants a port, so a dummy one is added: "example.com:443" is looked up as
    // "example.com:0". If the lookup fails, m_ip stays 0 and types other than SOCKS4 go on with
    // the name.
    const std::string host_only = host + ":0";
    if (wsock_parse_ip_address_string(host_only.c_str(), reinterpret_cast<sockaddr*>(&resolved), &length)) {
        m_ip = resolved.sin_addr.s_addr;
    } else if (m_type == proxy_socks4) {
        return fail(status_bad_target);  // SOCKS4 carries addresses only
    }
    return true;
}

bool wsock_proxy::target_addr(std::string& out) {
    if (m_host.empty() || m_ip == 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = m_ip;
    address.sin_port = m_port;
    wsock_get_socket_address_string(reinterpret_cast<sockaddr*>(&address), out);
    return true;
}

int wsock_proxy::recv_wait(int socket, char* buffer, int size, int flags) {
    for (;;) {
        switch (wait_socket(socket, POLLIN, m_cancel, kReplyWaitMs)) {
            case wait_status::ready: break;
            case wait_status::timed_out: return 0;
            default: return -1;
        }
        const ssize_t n = ::recv(socket, buffer, static_cast<std::size_t>(size), flags);
        // Readiness can prove false or a signal can interrupt; the loop then waits again with a
        // fresh kReplyWaitMs.
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        return static_cast<int>(n);
    }
}

bool wsock_proxy::send_request(int socket, const std::string& request) {
    return send_all(socket, request.data(), request.size(), m_cancel) || fail(status_handshake_failed);
}

// Collects a reply that arrives in pieces: for 8 bytes, after a first read of 3 the next asks for
// 5. The time limit applies to each wait, not to the whole reply, and a timeout, a closed peer and
// an error all end in fail_status.
bool wsock_proxy::recv_exact(int socket, unsigned char* buffer, int size, int fail_status) {
    for (int got = 0; got < size;) {
        const int n = recv_wait(socket, reinterpret_cast<char*>(buffer) + got, size - got, 0);
        if (n <= 0) return fail(fail_status);
        got += n;
    }
    return true;
}

}  // namespace qen::net
