#include "net/wsock_client.h"

#include <sys/socket.h>

#include "net/tick.h"
#include "net/wsock.h"
#include "net/wsock_comm_manager.h"

namespace qen::net {

void wsock_client::set_connect(const std::string& address, long port, bool auto_connect, unsigned long idle_ms) {
    lock::scoped_lock hold(m_lock);
    m_address = address;
    m_port = static_cast<std::int32_t>(port);
    m_idle_ms = static_cast<std::uint32_t>(idle_ms);
    m_reconnect_ms = auto_connect ? kReconnectMs : 0;
}

std::string wsock_client::get_ip() {
    lock::scoped_lock hold(m_lock);
    return m_address;
}

int wsock_client::get_port() {
    lock::scoped_lock hold(m_lock);
    return m_port;
}

bool wsock_client::is_auto_conn() {
    lock::scoped_lock hold(m_lock);
    return m_reconnect_ms != 0;
}

unsigned long wsock_client::get_auto_connect_nb() {
    lock::scoped_lock hold(m_lock);
    return m_auto_connects;
}

wsock_client::state_t wsock_client::get_state() {
    lock::scoped_lock hold(m_lock);
    return m_state;
}

bool wsock_client::is_started() {
    lock::scoped_lock hold(m_lock);
    return m_socket >= 0;
}

bool wsock_client::is_connected(std::uint32_t) {
    lock::scoped_lock hold(m_lock);
    return m_socket >= 0 && m_state == state_connected;
}

std::string wsock_client::get_local_addr(std::uint32_t) {
    lock::scoped_lock hold(m_lock);
    return wsock_address_text(m_local);
}

std::string wsock_client::get_remote_addr(std::uint32_t) {
    lock::scoped_lock hold(m_lock);
    return wsock_address_text(m_remote);
}

void wsock_client::touch() { m_tick = tick_now(); }

std::uint32_t wsock_client::elapsed_ms() { return tick_now() - m_tick; }

void wsock_client::fail(unsigned long code) {
    on_error(code);
    m_state = state_disconnected;  // before on_close: a hook's send is refused
    touch();  // the reconnect wait counts from the close, not from when the close hook returned
    CloseSocket();
}

bool wsock_client::InitSocket() {
    CloseSocket();
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    m_socket = s;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    if (::bind(s, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        CloseSocket();
        return false;
    }
    return true;
}

bool wsock_client::start() {
    lock::scoped_lock hold(m_lock);
    if (m_started) return false;
    if (!InitSocket()) return false;
    m_started = true;
    m_state = state_connecting;
    touch();
    if (!InitiateConnect()) fail(kErrorConnect);
    return true;
}

void wsock_client::close_connection(std::uint32_t) {
    lock::scoped_lock hold(m_lock);
    if (!m_started) return;
    m_state = state_disconnected;
    touch();  // before the close hook, as in fail()
    CloseSocket();
}

send_que::post_fn wsock_client::poster() {
    return [this](const binbuffer& buffer, std::uint32_t offset, bool may_finish) {
        return OverlappedSend(buffer, offset, may_finish);
    };
}

bool wsock_client::OverlappedRecv() {
    // One receive is outstanding at a time and its bytes are taken before the next is posted,
    // so one block serves them all.
    if (m_recv_block.size() == 0) m_recv_block = binbuffer::uninitialized(wsock_comm_manager::kReceiveBytes);
    wsock_ack_at_once(m_socket);
    return m_manager->post_recv(m_socket, svid(), m_io_generation, m_recv_block);
}

send_que::post_result wsock_client::OverlappedSend(const binbuffer& buffer, std::uint32_t offset, bool may_finish) {
    return m_manager->start_send(buffer, m_socket, offset, svid(), m_io_generation, may_finish);
}

bool wsock_client::SendIfSendable() { return m_queue.send_if_sendable(poster()); }

bool wsock_client::send(std::uint32_t, const std::vector<binbuffer>& buffers, bool send_now) {
    // Queued without the client's lock, which a completion holds while it posts the next
    // batch: a busy connection does not make its senders wait. Data queued as the
    // connection goes down is dropped with the queue when the next attempt begins.
    if (!m_started || m_state != state_connected) return false;
    m_queue.push(buffers);
    if (!send_now || m_queue.in_flight()) return true;
    lock::scoped_lock hold(m_lock);
    if (m_state != state_connected) return false;
    if (SendIfSendable()) return true;
    // A batch that cannot be posted closes the connection, so that a reconnect recovers.
    fail(kErrorSend);
    return false;
}

bool wsock_client::send(std::uint32_t cnid, const binbuffer& buffer, bool send_now) {
    return send(cnid, std::vector<binbuffer>{buffer}, send_now);
}

bool wsock_client::send_packet(std::uint32_t cnid, const packetinfo_t& info, const binbuffer& payload,
                               bool send_now) {
    const binbuffer message = tcp_packet::compose_message(info, payload.data(), payload.size());
    return message.size() != 0 && send(cnid, message, send_now);
}

bool wsock_client::send_if_sendable(std::uint32_t) {
    lock::scoped_lock hold(m_lock);
    if (m_state != state_connected) return false;
    if (SendIfSendable()) return true;
    fail(kErrorSend);
    return false;
}

void wsock_client::send_then_close() {
    lock::scoped_lock hold(m_lock);
    m_close_after_send = true;
}

void wsock_client::ProcessRecvIOCP(std::uint32_t error, const std::uint32_t& cnid, const binbuffer& buffer,
                                   std::uint32_t bytes) {
    lock::scoped_lock hold(m_lock);
    if (m_state != state_connected || cnid != m_io_generation) return;  // an older connection's
    if (error != 0) {
        fail(error);
        return;
    }
    if (bytes == 0) {  // the peer closed: no error
        m_state = state_disconnected;
        touch();  // before the close hook, as in fail()
        CloseSocket();
        return;
    }
    touch();
    on_receive(buffer.data(), bytes);
    if (m_state == state_connected && cnid == m_io_generation && !OverlappedRecv()) fail(kErrorRecvRepost);
}

void wsock_client::on_receive(const void* data, unsigned len) {
    // A hook that closes the connection ends the delivery of what it had sent.
    m_packet.receive(data, len, [this](const packetinfo_t& info, const binbuffer& payload) {
        if (m_state != state_connected) return false;
        process_request(info, payload);
        return true;
    });
}

void wsock_client::ProcessSendIOCP(std::uint32_t error, const std::uint32_t& cnid, const binbuffer& buffer,
                                   std::uint32_t offset, std::uint32_t bytes) {
    lock::scoped_lock hold(m_lock);
    if (m_state != state_connected || cnid != m_io_generation) return;
    if (error != 0) {
        fail(kErrorSend);
        return;
    }
    touch();
    if (!m_queue.sent(buffer, offset, bytes, poster())) fail(kErrorSend);
}

void wsock_client::process_watch_timer() {
    lock::scoped_lock hold(m_lock);
    if (!m_started) return;
    switch (m_state) {
        case state_disconnected:
            if (m_reconnect_ms == 0 || elapsed_ms() <= m_reconnect_ms) return;
            m_state = state_connecting;
            ++m_auto_connects;
            touch();
            m_queue.clear();
            if (!InitSocket() || !InitiateConnect()) fail(kErrorConnect);
            return;
        case state_connecting:
            if (elapsed_ms() > kConnectTimeoutMs) fail(kErrorConnect);
            return;
        case state_connected:
            if (m_idle_ms != 0 && elapsed_ms() > m_idle_ms) {
                fail(kErrorIdle);
            } else if (!SendIfSendable()) {
                fail(kErrorSend);
            }
            return;
        default: return;
    }
}

}  // namespace qen::net
