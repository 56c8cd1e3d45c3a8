// Socket start-up and the "host:port" address texts of the transport.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

namespace qen::net {

// Linux needs no start-up: every send passes MSG_NOSIGNAL, so a peer that went away never
// raises SIGPIPE. Both stay for the callers that start the transport.
inline bool wsock_winsock2_startup() { return true; }
inline bool wsock_init_mswsock() { return true; }

// Acknowledges what arrives at once, before the next receive: the peer's transport holds back
// the small last segment of a burst until its earlier data is acknowledged, and a delayed
// acknowledgement would stall it by up to 40 ms. Called on every receive (the kernel forgets
// it). The bytes on the wire are the same.
void wsock_ack_at_once(int socket);

// "host:port" into an IPv4 address, resolving a host name (an empty host is the any-address);
// length gives the buffer's size (at least 16) and gets the address's size back.
bool wsock_parse_ip_address_string(const char* text, sockaddr* address, int* length);
// Splits "host:port" without resolving anything; port in host byte order.
bool wsock_parse_ip_address_string(const char* text, std::string& host, unsigned short& port);
// "%s:%d" of an IPv4 address; empty for any other family.
void wsock_get_socket_address_string(const sockaddr* address, std::string& text);
// The same as a result; empty for an address not set yet.
std::string wsock_address_text(const sockaddr_in& address);

}  // namespace qen::net
