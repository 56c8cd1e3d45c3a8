/*
 * Checks the IPv4 address text helpers and the proxy settings of the communication manager. The
 * address test turns text into a sockaddr_in and back, then uses the overload that only splits
 * host and port. The proxy test stores one good setting, then offers bad ones and reads the
 * settings again after each refusal.
 */
#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <string>

#include "net/wsock.h"
#include "net/wsock_comm_manager.h"

using namespace qen::net;

TEST(AddressText, ParsesHostAndPortAndFormatsThemBack) {
    struct Case {
        const char* text;
        bool ok;
        const char* address;  // dotted, when ok
        unsigned short port;
    } cases[] = {
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {":8080", true, "0.0.0.0", 8080},
        {"10.0.0.1:", true, "10.0.0.1", 0},
        {"localhost:21", true, "127.0.0.1", 21},
        {"127.0.0.1", false, "", 0},
        {"127.0.0.1:80x", false, "", 0},
        {"127.0.0.1:70000", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
        {"bad..name:80", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sockaddr_in address{};
        // The length goes in as the room available and must come out as the 16 bytes of a
        // sockaddr_in, so it is set afresh for each row.
        int length = sizeof address;
        ASSERT_EQ(wsock_parse_ip_address_string(c.text, reinterpret_cast<sockaddr*>(&address), &length), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(length, 16);
        char dotted[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof dotted);
        EXPECT_STREQ(dotted, c.address);
        // The port is held in network byte order: 8080 is 0x1F90, stored as the bytes 1F 90.
        EXPECT_EQ(ntohs(address.sin_port), c.port);
    }

    sockaddr_in address{};
    // One byte less than a sockaddr_in needs, so even a well-formed address must be refused.
    int short_length = 15;
    EXPECT_FALSE(wsock_parse_ip_address_string("127.0.0.1:80", reinterpret_cast<sockaddr*>(&address), &short_length));
    EXPECT_FALSE(wsock_parse_ip_address_string(nullptr, reinterpret_cast<sockaddr*>(&address), &short_length));

    int length = sizeof address;
    ASSERT_TRUE(wsock_parse_ip_address_string("10.0.0.1:8000", reinterpret_cast<sockaddr*>(&address), &length));
    std::string text;
    wsock_get_socket_address_string(reinterpret_cast<sockaddr*>(&address), text);
    EXPECT_EQ(text, "10.0.0.1:8000");
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    wsock_get_socket_address_string(reinterpret_cast<sockaddr*>(&v6), text);
    EXPECT_EQ(text, "") << "only IPv4 is formatted";

    std::string host;
    unsigned short port = 0;
    EXPECT_TRUE(wsock_parse_ip_address_string("any.name:443", host, port)) << "split without resolving";
    EXPECT_EQ(host, "any.name");
    EXPECT_EQ(port, 443);
    EXPECT_FALSE(wsock_parse_ip_address_string("no-colon", host, port));
}

TEST(ProxySettings, OnlyAUsableProxyReplacesTheSettings) {
    wsock_comm_manager manager;
    ASSERT_TRUE(manager.set_proxy(proxy_socks5, "127.0.0.1:1080", "user", "secret"));
    struct Case {
        const char* name;
        // An int, so that the table can hold 5 and hand it to the manager through the cast below.
        int type;
        const char* address;
    } refused[] = {
        {"type 5", 5, "127.0.0.1:1080"},
        {"no port", proxy_http, "127.0.0.1"},
        {"port 0", proxy_http, "127.0.0.1:0"},
        {"any-address", proxy_http, ":1080"},
        {"no such host", proxy_socks4, "bad..name:1080"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(manager.set_proxy(static_cast<proxytype_t>(c.type), c.address, "", ""));
        // The refused calls pass an empty password, so "secret" would be lost here if even part of
        // a refused setting were stored.
        const proxy_config_t kept = manager.get_proxy_config();
        EXPECT_EQ(kept.type, proxy_socks5);
        EXPECT_EQ(kept.address, "127.0.0.1:1080");
        EXPECT_EQ(kept.password, "secret");
    }
    EXPECT_TRUE(manager.set_proxy(proxy_none, "anything", "", "")) << "no proxy: texts unchecked";
    EXPECT_EQ(manager.get_proxy_config().type, proxy_none);
}
