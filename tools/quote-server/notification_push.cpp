// A notification pushed to the clients as it is announced, beside the stored list they ask for.
#include "platform/codec/pkt/packets.h"
#include "tools/quote-server/server_impl.h"

namespace quote_server {

bool quote_server::push_notification(const std::string& text)
{
    if (!m_impl->started)
        return false;
    notify_broadcast_pkt3 pkt;
    pkt.text = text;
    bool sent = false;
    std::lock_guard guard(m_impl->order_mutex);
    for (const uint32_t c : m_impl->sessions.logged_in(static_cast<uint8_t>(role::quote)))
        sent = m_impl->send(c, pkt, 0) || sent;
    return sent;
}

}  // namespace quote_server
