// HTTP CONNECT, with Basic credentials when a user name is set. The reply is read one byte
// at a time so that nothing behind its header block is taken from the tunnel.
#include <arpa/inet.h>

#include <algorithm>

#include "base/base64.h"
#include "net/wsock_proxy.h"

namespace qen::net {

namespace {

constexpr char kStatusPrefix[] = "HTTP/";
constexpr std::size_t kStatusPrefixSize = sizeof kStatusPrefix - 1;
// A proxy's reply header is a few hundred bytes; one that never ends is refused here.
constexpr std::size_t kMaxReplyHeader = 65536;

// Whether the reply so far can still be a 2xx status followed by its header lines.
bool reply_acceptable(const std::string& reply) {
    const std::size_t compared = std::min(reply.size(), kStatusPrefixSize);
    if (reply.compare(0, compared, kStatusPrefix, compared) != 0) return false;
    const std::size_t line_end = reply.find("\r\n");
    if (line_end == std::string::npos) return true;
    const std::size_t blank = reply.find(' ');
    return blank < line_end && blank + 1 < reply.size() && reply[blank + 1] == '2';
}

}  // namespace

bool wsock_proxy::http_connect(int socket) {
    const std::string target = m_host + ":" + std::to_string(ntohs(m_port));
    std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
    if (!m_user.empty()) {
        const std::string credentials = m_user + ":" + m_password;
        std::string token;
        base64().encode(credentials.data(), static_cast<int>(credentials.size()), token);
        request += "Proxy-Authorization: Basic " + token + "\r\n";
        request += "Authorization: Basic " + token + "\r\n";
    }
    request += "\r\n";
    if (!send_request(socket, request)) return false;

    std::string reply;
    for (;;) {
        char c = 0;
        if (recv_wait(socket, &c, 1, 0) != 1) return fail(status_handshake_failed);
        reply += c;
        if (!reply_acceptable(reply) || reply.size() > kMaxReplyHeader) return fail(status_handshake_failed);
        if (reply.size() > 4 && reply.ends_with("\r\n\r\n")) return true;
    }
}

}  // namespace qen::net
