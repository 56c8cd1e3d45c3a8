// The handshake that turns a connection to a proxy into a tunnel to the server: SOCKS4,
// SOCKS4A, SOCKS5 (with user name and password) or HTTP CONNECT (with Basic credentials).
// One object per connect attempt, used on the attempt's connect thread with blocking steps
// that the attempt's cancel signal ends.
#pragma once

#include <cstdint>
#include <string>

#include "net/socket_wait.h"

namespace qen::net {

class wsock_proxy {
public:
    // last_error() codes.
    enum status : int {
        status_ok = 0,
        status_proxy_unreachable = 1,  // proxy address bad, or the connection to it failed
        status_handshake_failed = 2,   // request not sent, reply not received, tunnel refused
        status_no_method = 3,          // SOCKS5: bad method reply, or no acceptable method
        status_bad_method = 4,         // SOCKS5: a method other than none or user/password
        status_auth_failed = 5,        // SOCKS5: user/password refused (or too long to send)
        status_auth_needed = 6,        // SOCKS5: user/password asked, none configured
        status_bad_target = 7,         // target not host:port, or (SOCKS4) not resolvable here
    };
    // A reply must come within this long.
    static constexpr int kReplyWaitMs = 30000;

    wsock_proxy(std::int32_t type, const std::string& address, const std::string& user,
                const std::string& password);
    virtual ~wsock_proxy() = default;

    // Connects the socket to the proxy and asks it for a tunnel to target ("host:port");
    // without a proxy type, connects to the target directly.
    virtual bool connect(int socket, const char* target);
    virtual int last_error() { return m_status; }
    // "%s:%d" of the target when its address is known here.
    virtual bool target_addr(std::string& out);
    // Waits for the socket to be readable, then receives once: the bytes received, 0 when
    // nothing came within kReplyWaitMs (or the peer closed), -1 on failure or cancel.
    virtual int recv_wait(int socket, char* buffer, int size, int flags);

    // The attempt's signal (may be null): raising it ends every blocking step at once.
    void set_cancel(const cancel_signal* cancel) { m_cancel = cancel; }

private:
    bool fail(int status);
    bool set_target(const char* target);
    bool send_request(int socket, const std::string& request);
    // Reads exactly size bytes; fail_status when they do not come.
    bool recv_exact(int socket, unsigned char* buffer, int size, int fail_status);
    bool socks4(int socket);
    bool socks5(int socket);
    bool socks5_login(int socket);
    bool http_connect(int socket);

    std::int32_t m_type;
    std::string m_address;
    std::string m_user;
    std::string m_password;
    int m_status = status_ok;
    std::string m_host;        // target host as given
    std::uint32_t m_ip = 0;    // target address, network order; 0: the proxy resolves the name
    std::uint16_t m_port = 0;  // target port, network order
    const cancel_signal* m_cancel = nullptr;
};

}  // namespace qen::net
