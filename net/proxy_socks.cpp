// SOCKS4 and SOCKS4A (one request, an 8-byte reply) and SOCKS5 with its optional user name
// and password sub-negotiation.
#include <arpa/inet.h>

#include <cstring>

#include "net/wsock_comm_manager.h"
#include "net/wsock_proxy.h"

namespace qen::net {

namespace {

constexpr unsigned char kSocks4 = 4;
constexpr unsigned char kSocks5 = 5;
constexpr unsigned char kConnect = 1;
constexpr unsigned char kGranted = 90;
constexpr unsigned char kMethodNone = 0;
constexpr unsigned char kMethodLogin = 2;
constexpr unsigned char kNoAcceptableMethod = 0xFF;
constexpr unsigned char kLoginVersion = 1;
constexpr unsigned char kAddressIpv4 = 1;
constexpr unsigned char kAddressName = 3;
constexpr unsigned char kAddressIpv6 = 4;
constexpr std::size_t kMaxField = 255;  // one length byte

void append_raw(std::string& out, const void* data, std::size_t size) {
    out.append(static_cast<const char*>(data), size);
}

}  // namespace

bool wsock_proxy::socks4(int socket) {
    std::string request{static_cast<char>(kSocks4), static_cast<char>(kConnect)};
    append_raw(request, &m_port, 2);
    // Without an address, 0.0.0.1 tells a SOCKS4A proxy that the name follows.
    const std::uint32_t address = m_ip != 0 ? m_ip : htonl(1);
    append_raw(request, &address, 4);
    request += '\0';  // empty user id
    if (m_ip == 0) {
        request += m_host;
        request += '\0';
    }
    if (!send_request(socket, request)) return false;
    unsigned char reply[8];
    if (!recv_exact(socket, reply, sizeof reply, status_handshake_failed)) return false;
    if (reply[0] != 0 || reply[1] != kGranted) return fail(status_handshake_failed);
    return true;
}

bool wsock_proxy::socks5(int socket) {
    std::string greeting{static_cast<char>(kSocks5)};
    if (m_user.empty()) {
        greeting += {1, static_cast<char>(kMethodNone)};
    } else {
        greeting += {2, static_cast<char>(kMethodLogin), static_cast<char>(kMethodNone)};
    }
    if (!send_request(socket, greeting)) return false;
    unsigned char method[2];
    if (!recv_exact(socket, method, sizeof method, status_handshake_failed)) return false;
    if (method[0] != kSocks5 || method[1] == kNoAcceptableMethod) return fail(status_no_method);
    if (method[1] == kMethodLogin) {
        if (m_user.empty()) return fail(status_auth_needed);
        if (!socks5_login(socket)) return false;
    } else if (method[1] != kMethodNone) {
        return fail(status_bad_method);
    }

    std::string request{static_cast<char>(kSocks5), static_cast<char>(kConnect), 0};
    if (m_ip != 0) {
        request += static_cast<char>(kAddressIpv4);
        append_raw(request, &m_ip, 4);
    } else {
        if (m_host.size() > kMaxField) return fail(status_bad_target);
        request += static_cast<char>(kAddressName);
        request += static_cast<char>(m_host.size());
        request += m_host;
    }
    append_raw(request, &m_port, 2);
    if (!send_request(socket, request)) return false;

    // Version, reply, reserved, address type and the address's first byte; the rest of
    // the bound address and port are read and dropped.
    unsigned char head[5];
    if (!recv_exact(socket, head, sizeof head, status_handshake_failed)) return false;
    if (head[0] != kSocks5 || head[1] != 0) return fail(status_handshake_failed);
    int rest = 0;
    switch (head[3]) {
        case kAddressIpv4: rest = 4 + 2 - 1; break;
        case kAddressIpv6: rest = 16 + 2 - 1; break;
        default: rest = head[4] + 2; break;  // a name: its length byte came in head
    }
    unsigned char bound[kMaxField + 2];
    return recv_exact(socket, bound, rest, status_handshake_failed);
}

bool wsock_proxy::socks5_login(int socket) {
    // The lengths are single bytes: longer texts cannot be sent as they are.
    if (m_user.size() > kMaxField || m_password.size() > kMaxField) return fail(status_auth_failed);
    std::string login{static_cast<char>(kLoginVersion), static_cast<char>(m_user.size())};
    login += m_user;
    login += static_cast<char>(m_password.size());
    login += m_password;
    if (!send_request(socket, login)) return false;
    unsigned char reply[2];
    if (!recv_exact(socket, reply, sizeof reply, status_auth_failed)) return false;
    return reply[1] == 0 || fail(status_auth_failed);
}

}  // namespace qen::net
