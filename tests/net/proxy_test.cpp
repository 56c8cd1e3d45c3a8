/*
 * Runs the proxy client's handshakes against a scripted proxy on loopback and checks both ends of
 * each exchange. A table gives the client's settings, the replies to play and the expected result,
 * status, bytes received by the proxy and bytes left in the tunnel. The other tests cover failures
 * that come before a handshake and a handshake cancelled from a second thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>

#include "net/socket_wait.h"
#include "net/wsock_comm_manager.h"
#include "net/wsock_proxy.h"
#include "scripted_proxy.h"

using namespace net_test;
using qen::net::wsock_proxy;
using step = scripted_proxy::step;

namespace {

// The target 127.0.0.1:8080 as SOCKS carries it: port, then address.
const std::string kPort8080 = bytes({0x1F, 0x90});
const std::string kLoopback = bytes({127, 0, 0, 1});
// Nine bytes, 2 + 2 + 4 + 1, the count that the SOCKS4 scripts wait for. The last zero ends an
// empty user id; the case that sets a user expects this same request.
const std::string kSocks4Request = bytes({4, 1}) + kPort8080 + kLoopback + bytes({0});
const std::string kSocks4Granted = bytes({0, 90, 0, 0, 0, 0, 0, 0});
const std::string kSocks5Connect = bytes({5, 1, 0, 1}) + kLoopback + kPort8080;
const std::string kSocks5Done = bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0});
// Stops short of the blank line that ends the headers, so that the login headers can be added.
// Cases without a login append the line break themselves and wait for size() + 2 bytes.
const std::string kHttpRequest = "CONNECT 127.0.0.1:8080 HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n";
const std::string kHttpLogin =
    kHttpRequest + "Proxy-Authorization: Basic dXNlcjpwYXNz\r\nAuthorization: Basic dXNlcjpwYXNz\r\n\r\n";

int tcp_socket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

}  // namespace

TEST(ProxyHandshake, RequestsRepliesAndStatusCodes) {
    // One more than the 255 that the one-byte length of a SOCKS5 login can hold. The handshake
    // must then end with status 5 after the method choice, with no part of the login sent.
    const std::string user256(256, 'u');
    struct Case {
        const char* name;
        qen::net::proxytype_t type;
        std::string user, password, target;
        // Each step is a byte count to wait for and the reply to it, so the counts must match the
        // request exactly. The SOCKS5 login takes three steps: 4 bytes of methods, 1 + 1 + 4 + 1 +
        // 4 = 11 of login, and 4 + 4 + 2 = 10 of connect request.
        scripted_proxy::script script;
        bool ok;
        // 0 is success, 2 a refused or unusable reply to the connect request, 3 a wrong version or
        // no acceptable method, 4 an unknown method, 5 a failed login and 6 a login asked for with
        // none configured.
        int status;
        std::string request;  // what the proxy must have received
        // The "T" sent in one piece with the last reply plays the first tunnel data. A client that
        // reads past the reply would swallow it, and one that misjudges the length of the bound
        // address would leave reply bytes in front of it.
        std::string after;    // what stays readable in the tunnel
    } cases[] = {
        {"SOCKS4 with an address", qen::net::proxy_socks4, "", "", "127.0.0.1:8080",
         {{9, kSocks4Granted + "T"}}, true, 0, kSocks4Request, "T"},
        {"SOCKS4 resolves a name here", qen::net::proxy_socks4, "user", "", "localhost:8080",
         {{9, kSocks4Granted}}, true, 0, kSocks4Request, ""},
        {"SOCKS4 refused", qen::net::proxy_socks4, "", "", "127.0.0.1:8080",
         {{9, bytes({0, 91, 0, 0, 0, 0, 0, 0})}}, false, 2, kSocks4Request, ""},
        {"SOCKS4A passes an unresolved name", qen::net::proxy_socks4a, "", "", "bad..name:80",
         {{19, kSocks4Granted}}, true, 0, bytes({4, 1, 0, 80, 0, 0, 0, 1, 0}) + "bad..name" + bytes({0}), ""},
        {"SOCKS5 without a user", qen::net::proxy_socks5, "", "", "127.0.0.1:8080",
         {{3, bytes({5, 0})}, {10, kSocks5Done + "T"}}, true, 0, bytes({5, 1, 0}) + kSocks5Connect, "T"},
        {"SOCKS5 asks a login that is not configured", qen::net::proxy_socks5, "", "", "127.0.0.1:8080",
         {{3, bytes({5, 2})}}, false, 6, bytes({5, 1, 0}), ""},
        {"SOCKS5 with user and password", qen::net::proxy_socks5, "user", "pass", "127.0.0.1:8080",
         {{4, bytes({5, 2})}, {11, bytes({1, 0})}, {10, kSocks5Done}}, true, 0,
         bytes({5, 2, 2, 0, 1, 4}) + "user" + bytes({4}) + "pass" + kSocks5Connect, ""},
        {"SOCKS5 with a user accepts no authentication", qen::net::proxy_socks5, "user", "pass", "127.0.0.1:8080",
         {{4, bytes({5, 0})}, {10, kSocks5Done}}, true, 0, bytes({5, 2, 2, 0}) + kSocks5Connect, ""},
        {"SOCKS5 login refused", qen::net::proxy_socks5, "user", "pass", "127.0.0.1:8080",
         {{4, bytes({5, 2})}, {11, bytes({1, 1})}}, false, 5, bytes({5, 2, 2, 0, 1, 4}) + "user" + bytes({4}) + "pass", ""},
        {"SOCKS5 user name too long for its length byte", qen::net::proxy_socks5, user256, "pass", "127.0.0.1:8080",
         {{4, bytes({5, 2})}}, false, 5, bytes({5, 2, 2, 0}), ""},
        {"SOCKS5 no acceptable method", qen::net::proxy_socks5, "", "", "127.0.0.1:8080",
         {{3, bytes({5, 0xFF})}}, false, 3, bytes({5, 1, 0}), ""},
        {"SOCKS5 wrong version", qen::net::proxy_socks5, "", "", "127.0.0.1:8080",
         {{3, bytes({4, 0})}}, false, 3, bytes({5, 1, 0}), ""},
        {"SOCKS5 unknown method", qen::net::proxy_socks5, "", "", "127.0.0.1:8080",
         {{3, bytes({5, 1})}}, false, 4, bytes({5, 1, 0}), ""},
        {"SOCKS5 connect refused", qen::net::proxy_socks5, "", "", "127.0.0.1:8080",
         {{3, bytes({5, 0})}, {10, bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}}, false, 2, bytes({5, 1, 0}) + kSocks5Connect, ""},
        {"SOCKS5 name target and a name as bound address", qen::net::proxy_socks5, "", "", "bad..name:80",
         {{3, bytes({5, 0})}, {16, bytes({5, 0, 0, 3, 11}) + "bound.local" + bytes({0, 80}) + "T"}}, true, 0,
         bytes({5, 1, 0, 5, 1, 0, 3, 9}) + "bad..name" + bytes({0, 80}), "T"},
        {"SOCKS5 IPv6 bound address", qen::net::proxy_socks5, "", "", "127.0.0.1:8080",
         {{3, bytes({5, 0})}, {10, bytes({5, 0, 0, 4}) + std::string(16, '\x01') + bytes({0, 80}) + "T"}}, true, 0,
         bytes({5, 1, 0}) + kSocks5Connect, "T"},
        {"HTTP CONNECT", qen::net::proxy_http, "", "", "127.0.0.1:8080",
         {{kHttpRequest.size() + 2, "HTTP/1.1 200 Connection established\r\nVia: x\r\n\r\nT"}}, true, 0,
         kHttpRequest + "\r\n", "T"},
        {"HTTP CONNECT with Basic credentials", qen::net::proxy_http, "user", "pass", "127.0.0.1:8080",
         {{kHttpLogin.size(), "HTTP/1.0 204 OK\r\n\r\n"}}, true, 0, kHttpLogin, ""},
        {"HTTP 407", qen::net::proxy_http, "", "", "127.0.0.1:8080",
         {{kHttpRequest.size() + 2, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"}}, false, 2,
         kHttpRequest + "\r\n", "\r\n"},
        {"HTTP reply that is not HTTP fails at its first byte", qen::net::proxy_http, "", "", "127.0.0.1:8080",
         {{kHttpRequest.size() + 2, "XTTP/1.1 200 OK\r\n\r\n"}}, false, 2, kHttpRequest + "\r\n", "TTP/1.1 200 OK\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new proxy for each case, with one script, so the case's connection is number 0, the
        // default of received().
        scripted_proxy proxy({c.script});
        wsock_proxy handshake(c.type, proxy.address(), c.user, c.password);
        const int s = tcp_socket();
        EXPECT_EQ(handshake.connect(s, c.target.c_str()), c.ok);
        EXPECT_EQ(handshake.last_error(), c.status);
        EXPECT_TRUE(eventually([&] { return proxy.received() == c.request; }))
            << "received " << proxy.received().size() << " bytes";
        if (!c.after.empty()) {
            // Too much consumed makes this read time out short, and too little makes it start with
            // reply bytes. The failed HTTP cases show where reading stops: after the status line
            // for 407, after one byte for "XTTP".
            EXPECT_EQ(raw_recv(s, c.after.size()), c.after) << "the reply is consumed exactly";
        }
        ::close(s);
    }
}

TEST(ProxyHandshake, FailuresBeforeTheHandshake) {
    // The port was bound and closed again, so a connect to it is refused.
    const std::uint16_t nobody = free_port();
    struct Case {
        const char* name;
        qen::net::proxytype_t type;
        std::string proxy, target;
        // 1 means that the proxy could not be reached, 7 that the target is unusable. The test
        // starts no proxy on port 1080, so expecting 7 there requires the target to be checked
        // before the proxy is dialled. Plain SOCKS4 needs an address, hence the name that does not
        // resolve fails here while SOCKS4A passes it on.
        int status;
    } cases[] = {
        {"proxy not listening", qen::net::proxy_socks5, "127.0.0.1:" + std::to_string(nobody), "127.0.0.1:80", 1},
        {"proxy address without a port", qen::net::proxy_http, "127.0.0.1", "127.0.0.1:80", 1},
        {"target without a port", qen::net::proxy_socks5, "127.0.0.1:1080", "127.0.0.1", 7},
        {"target port out of range", qen::net::proxy_socks5, "127.0.0.1:1080", "127.0.0.1:70000", 7},
        {"SOCKS4 target that does not resolve", qen::net::proxy_socks4, "127.0.0.1:1080", "bad..name:80", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wsock_proxy handshake(c.type, c.proxy, "", "");
        const int s = tcp_socket();
        EXPECT_FALSE(handshake.connect(s, c.target.c_str()));
        EXPECT_EQ(handshake.last_error(), c.status);
        ::close(s);
    }

    wsock_proxy direct(qen::net::proxy_none, "", "", "");
    const int s = tcp_socket();
    EXPECT_FALSE(direct.connect(s, ("127.0.0.1:" + std::to_string(nobody)).c_str())) << "type 0 connects directly";
    ::close(s);
}

TEST(ProxyHandshake, ACancelEndsAHandshakeThatGetsNoReply) {
    // Takes the 3-byte greeting, sends nothing back and keeps the connection open, so the client
    // stays waiting for a reply.
    scripted_proxy silent({{{3, ""}}});
    qen::net::cancel_signal cancel;
    wsock_proxy handshake(qen::net::proxy_socks5, silent.address(), "", "");
    handshake.set_cancel(&cancel);
    std::thread canceller([&] {
        // Waiting for the greeting places the cancel inside the reply wait rather than before the
        // connect.
        eventually([&] { return silent.received().size() == 3; });
        cancel.raise();
    });
    const int s = tcp_socket();
    EXPECT_FALSE(handshake.connect(s, "127.0.0.1:80")) << "returns on the cancel, not after the 30 s reply wait";
    EXPECT_EQ(handshake.last_error(), 2);
    // The thread uses locals by reference, so it has to end before they go out of scope.
    canceller.join();
    ::close(s);
}
