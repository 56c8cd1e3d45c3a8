/*
 * Carries the traffic of one accepted socket for its listener. Outgoing buffers wait in m_queue
 * until a batch is posted through the manager; incoming bytes pass through m_packet, and complete
 * messages go back to the listener under the connection's id. m_lock covers the socket and the
 * queue, and an m_socket of -1 marks a closed connection. Methods that hold the lock call others
 * that take it again, so it has to admit the thread already holding it.
 */
#include "net/wsock_connection.h"

#include "base/clock.h"
#include "net/tick.h"
#include "net/wsock.h"
#include "net/wsock_comm_manager.h"
#include "net/wsock_listener.h"

namespace qen::net {

wsock_connection::wsock_connection(wsock_listener* listener, std::uint32_t cnid, int socket, const sockaddr_in& local,
                                   const sockaddr_in& remote)
    : m_listener(listener), m_cnid(cnid), m_socket(socket), m_local(local), m_remote(remote), m_tick(tick_now()) {}

wsock_connection::~wsock_connection() = default;

std::uint32_t wsock_connection::svid() const { return m_listener ? m_listener->svid() : 0; }

std::string wsock_connection::get_local_addr() const { return wsock_address_text(m_local); }

std::string wsock_connection::get_remote_addr() const { return wsock_address_text(m_remote); }

bool wsock_connection::is_connected() {
    lock::scoped_lock hold(m_lock);
    return m_socket >= 0;
}

void wsock_connection::close() {
    lock::scoped_lock hold(m_lock);
    if (m_socket >= 0) m_listener->get_manager()->close_socket(m_socket);
    m_socket = -1;
    m_queue.clear();
}

// Buffers are queued before anything is posted, so false with send_now set can mean that they are
// in the queue but the batch could not go out. Without send_now they wait for a later
// SendIfSendable, such as the one the listener's timer makes.
bool wsock_connection::send(const std::vector<binbuffer>& buffers, bool send_now) {
    lock::scoped_lock hold(m_lock);
    if (m_close_after_send) return true;
    if (m_socket < 0) return false;
    m_queue.push(buffers);
    return !send_now || SendIfSendable();
}

bool wsock_connection::send(const binbuffer& buffer, bool send_now) {
    return send(std::vector<binbuffer>{buffer}, send_now);
}

bool wsock_connection::send_packet(const packetinfo_t& info, const binbuffer& payload, bool send_now) {
    const binbuffer message = tcp_packet::compose_message(info, payload.data(), payload.size());
    return message.size() != 0 && send(message, send_now);
}

bool wsock_connection::send_if_sendable() {
    lock::scoped_lock hold(m_lock);
    return SendIfSendable();
}

// A second call restarts the wait. Buffers already queued stay in the queue and can still be
// posted meanwhile.
void wsock_connection::send_then_close() {
    lock::scoped_lock hold(m_lock);
    m_close_after_send = true;
    m_close_requested_ms = qen::clock::mono_ms();
}

// The function holds a plain this pointer, so it must not outlive the connection.
send_que::post_fn wsock_connection::poster() {
    return [this](const binbuffer& buffer, std::uint32_t offset, bool may_finish) {
        return OverlappedSend(buffer, offset, may_finish);
    };
}

bool wsock_connection::SendIfSendable() {
    lock::scoped_lock hold(m_lock);
    if (m_queue.send_if_sendable(poster())) return true;
    // The listener collects this flag through take_post_failure after the call has released the
    // lock, so its error hook runs outside it.
    m_post_failed = true;
    return false;
}

// A failed post is told by the return value alone; m_post_failed stays as it is, and
// ProcessSendIOCP acts on the false.
bool wsock_connection::bProcessSendIOCP(const binbuffer& buffer, std::uint32_t offset, std::uint32_t bytes) {
    lock::scoped_lock hold(m_lock);
    return m_queue.sent(buffer, offset, bytes, poster());
}

bool wsock_connection::OverlappedRecv() {
    // Under the lock, so that a close cannot hand the descriptor to a new socket meanwhile.
    lock::scoped_lock hold(m_lock);
    // One receive is outstanding at a time and its bytes are taken before the next is posted,
    // so one block serves them all.
    if (m_recv_block.size() == 0) m_recv_block = binbuffer::uninitialized(wsock_comm_manager::kReceiveBytes);
    wsock_ack_at_once(m_socket);
    return m_listener->get_manager()->post_recv(m_socket, svid(), m_cnid, m_recv_block);
}

send_que::post_result wsock_connection::OverlappedSend(const binbuffer& buffer, std::uint32_t offset, bool may_finish) {
    lock::scoped_lock hold(m_lock);
    return m_listener->get_manager()->start_send(buffer, m_socket, offset, svid(), m_cnid, may_finish);
}

bool wsock_connection::Associate() {
    lock::scoped_lock hold(m_lock);
    return m_socket >= 0 && m_listener->get_manager()->AssociateSocket(m_socket);
}

void wsock_connection::on_receive(const void* data, unsigned len) {
    m_packet.receive(data, len, [this](const packetinfo_t& info, const binbuffer& payload) {
        process_request(info, payload);
        return true;
    });
}

void wsock_connection::process_request(const packetinfo_t& info, const binbuffer& payload) {
    m_listener->process_request(m_cnid, info, payload);
}

void wsock_connection::UpdateLastActive() { m_tick = tick_now(); }

// Unsigned subtraction keeps the result right when the 32-bit tick wraps: with m_tick at
// 0xFFFFFF00 and the tick now at 0x100, the result is 0x200, or 512 ms.
std::uint32_t wsock_connection::GetInactiveTime() const { return tick_now() - m_tick; }

bool wsock_connection::IsWaitForClose() {
    lock::scoped_lock hold(m_lock);
    return m_close_after_send;
}

// Means something only after send_then_close; before that the stored time is 0, so callers check
// IsWaitForClose first.
std::int64_t wsock_connection::GetWaitCloseTime() {
    lock::scoped_lock hold(m_lock);
    return qen::clock::mono_ms() - m_close_requested_ms;
}

}  // namespace qen::net
