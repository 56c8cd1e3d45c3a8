/*
 * Converts between "host:port" text and IPv4 socket addresses in both directions, and sets the
 * quick-acknowledge option on a socket. Parsing splits at the first colon and checks the port; the
 * overload that fills a sockaddr then resolves the host and converts the port to network byte
 * order. Outputs are written only once every step has succeeded, so a refused text leaves the
 * caller's values as they were.
 */
#include "net/wsock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qen::net {

namespace {

constexpr int kIpv4AddressSize = sizeof(sockaddr_in);

// The text after the colon: decimal digits only as far as the end, at most 65535; an empty
// text reads as 0.
bool parse_port(const char* text, unsigned short& port) {
    // strtoll sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would refuse a good port.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || value < 0 || value > 65535) return false;
    port = static_cast<unsigned short>(value);
    return true;
}

bool resolve_ipv4(const std::string& host, in_addr& address) {
    if (host.empty()) {
        address.s_addr = htonl(INADDR_ANY);
        return true;
    }
    // Dotted text is converted here without a lookup; only other names reach getaddrinfo, which
    // may block on the network.
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    // The hints admit AF_INET results only, which makes this cast valid; the first address found
    // is taken.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

}  // namespace

bool wsock_parse_ip_address_string(const char* text, std::string& host, unsigned short& port) {
    if (!text) return false;
    const char* colon = std::strchr(text, ':');
    if (!colon) return false;
    unsigned short parsed = 0;
    // With "host:80:90" the port text is "80:90"; parsing stops at the second colon and the whole
    // text is refused.
    if (!parse_port(colon + 1, parsed)) return false;
    host.assign(text, colon);
    port = parsed;
    return true;
}

bool wsock_parse_ip_address_string(const char* text, sockaddr* address, int* length) {
    if (!text || !address || !length || *length < kIpv4AddressSize) return false;
    std::string host;
    unsigned short port = 0;
    if (!wsock_parse_ip_address_string(text, host, port)) return false;
    sockaddr_in result{};
    result.sin_family = AF_INET;
    if (!resolve_ipv4(host, result.sin_addr)) return false;
    result.sin_port = htons(port);
    std::memcpy(address, &result, sizeof result);
    *length = kIpv4AddressSize;
    return true;
}

void wsock_get_socket_address_string(const sockaddr* address, std::string& text) {
    text.clear();
    if (!address || address->sa_family != AF_INET) return;
    sockaddr_in in{};
    // Reads a full sockaddr_in, so an AF_INET address passed in must have that many bytes behind
    // it.
    std::memcpy(&in, address, sizeof in);
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &in.sin_addr, dotted, sizeof dotted);
    text = std::string(dotted) + ":" + std::to_string(ntohs(in.sin_port));
}

}  // namespace qen::net

namespace qen::net {

std::string wsock_address_text(const sockaddr_in& address) {
    std::string text;
    wsock_get_socket_address_string(reinterpret_cast<const sockaddr*>(&address), text);
    return text;
}

void wsock_ack_at_once(int socket) {
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

}  // namespace qen::net
