/*
 * Accepts TCP connections and drives them through completions. Each accepted socket becomes a
 * connection in m_conns, and later completions find it there by id; an id no longer in the map
 * ends the work quietly. Every receive completion that leaves the connection open posts the next
 * receive, while sends go on from their own completions or from process_watch_timer. Failures go
 * through fail, and claim_close lets just one caller carry out the close. m_lock guards the map
 * and m_socket_lock the listen socket; the address must be set before start, which reads it once.
 */
#include "net/wsock_listener.h"

#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "base/clock.h"
#include "net/wsock.h"
#include "net/wsock_comm_manager.h"
#include "platform/iocp/completion_port.h"

namespace qen::net {

namespace {

constexpr std::int64_t kIdleCheckEverySeconds = 2;

// An address of another family comes back as all zeros rather than as misread bytes.
sockaddr_in ipv4_of(const sockaddr_storage& address) {
    sockaddr_in in{};
    if (address.ss_family == AF_INET) std::memcpy(&in, &address, sizeof in);
    return in;
}

}  // namespace

wsock_listener::wsock_listener(wsock_comm_manager* manager) : wsock_comm_service(manager) {}

// A subclass part is already destroyed here, so the remove_conn that stop calls is this class's
// own, not an override.
wsock_listener::~wsock_listener() { stop(); }

// Takes effect at the next start; a listener already running keeps its socket.
void wsock_listener::set_address(const std::string& address, long port) {
    m_address = address;
    m_port = static_cast<std::int32_t>(port);
}

void wsock_listener::set_timeoutsec(long seconds) { m_timeout_sec = static_cast<std::int32_t>(seconds); }

bool wsock_listener::is_started() { return m_started; }

bool wsock_listener::start() {
    if (m_started) return false;
    {
        lock::scoped_lock hold(m_lock);
        // Only the map is reset. m_last_cnid goes on across restarts, so until the ids start over,
        // a late completion from an earlier run does not hit a new connection.
        m_conns.clear();
    }
    sockaddr_in address{};
    int length = sizeof address;
    const std::string text = m_address + ":" + std::to_string(m_port);
    if (!wsock_parse_ip_address_string(text.c_str(), reinterpret_cast<sockaddr*>(&address), &length)) return false;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    {
        lock::scoped_lock hold(m_socket_lock);
        // Must be set before the accepts are posted, since OverlappedAccept reads m_listen and
        // gives false while it is -1.
        m_listen = s;
    }
    // Rebinding a port that still has connections in TIME_WAIT works as a restart expects.
    const int reuse = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    m_started = true;  // before the accepts are posted: the first may finish at once
    // Each step runs only if the one before it succeeded. The backlog of INT_MAX asks for the
    // longest queue; the system cuts it to its own limit.
    bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              m_manager->AssociateSocket(s) && ::listen(s, INT_MAX) == 0;
    // Port 0 lets the system choose: the port is known only once bound.
    sockaddr_in bound{};
    socklen_t bound_length = sizeof bound;
    ok = ok && ::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &bound_length) == 0;
    m_bound_port = ok ? ntohs(bound.sin_port) : 0;
    // The first accept that cannot be posted ends the loop, and the whole start is then undone,
    // including accepts posted so far, by closing the listen socket.
    for (int i = 0; ok && i < kPostedAccepts; ++i) ok = OverlappedAccept();
    if (!ok) {
        m_started = false;
        CloseListenSocket();
        return false;
    }
    m_last_check_s = qen::clock::mono_ms() / 1000;  // idle checks every 2 s from here
    return true;
}

// Shares its lock with OverlappedAccept, so an accept cannot be posted on a descriptor number that
// was just closed and perhaps given to another socket. A second call finds -1 and does nothing.
void wsock_listener::CloseListenSocket() {
    lock::scoped_lock hold(m_socket_lock);
    if (m_listen >= 0) m_manager->close_socket(m_listen);
    m_listen = -1;
}

bool wsock_listener::OverlappedAccept() {
    lock::scoped_lock hold(m_socket_lock);
    return m_listen >= 0 && m_manager->post_accept(m_listen, svid());
}

void wsock_listener::stop() {
    // The exchange lets one caller through. Clearing the flag before the walk below matters: an
    // accept that adds its connection too late for the walk sees the flag down and closes the
    // connection itself.
    if (!m_started.exchange(false)) return;
    m_bound_port = 0;
    CloseListenSocket();
    std::uint32_t cnid = 0;
    std::shared_ptr<wsock_connection> conn;
    // Takes the first entry until the map is empty, so an override of remove_conn has to erase the
    // entry or this loop does not end.
    while (IterFirstConnect(cnid, conn)) {
        conn->close();
        remove_conn(cnid);
    }
}

std::uint32_t wsock_listener::new_cnid() {
    lock::scoped_lock hold(m_lock);
    // Ids run from 1 to 0x80000000: a last id of 0x7FFFFFFF still passes this test and yields
    // 0x80000000, and the call after that starts over at 1. Ids still in the map are skipped, and
    // 0 is kept out because create_conn refuses it.
    if (m_last_cnid > 0x7FFFFFFF) m_last_cnid = 0;
    do {
        ++m_last_cnid;
    } while (m_conns.count(m_last_cnid));
    return m_last_cnid;
}

// The returned pointer shares ownership, so the connection stays alive for the caller even if
// another thread removes it from the map meanwhile.
std::shared_ptr<wsock_connection> wsock_listener::get_conn(std::uint32_t cnid) {
    lock::scoped_lock hold(m_lock);
    const auto it = m_conns.find(cnid);
    return it == m_conns.end() ? nullptr : it->second;
}

bool wsock_listener::IterFirstConnect(std::uint32_t& cnid, std::shared_ptr<wsock_connection>& conn) {
    lock::scoped_lock hold(m_lock);
    if (m_conns.empty()) return false;
    cnid = m_conns.begin()->first;
    conn = m_conns.begin()->second;
    return true;
}

bool wsock_listener::IterNextConnect(std::uint32_t& cnid, std::shared_ptr<wsock_connection>& conn) {
    lock::scoped_lock hold(m_lock);
    // Searches by value, not by a kept iterator: with ids 3, 7 and 9, a walk standing at 7 goes on
    // to 9 even if 7 was erased in between.
    const auto it = m_conns.upper_bound(cnid);
    if (it == m_conns.end()) return false;
    cnid = it->first;
    conn = it->second;
    return true;
}

std::shared_ptr<wsock_connection> wsock_listener::create_conn(std::uint32_t cnid, int socket, const sockaddr_in& local,
                                                              const sockaddr_in& remote) {
    if (cnid == 0) return nullptr;
    return std::make_shared<wsock_connection>(this, cnid, socket, local, remote);
}

void wsock_listener::add_conn(std::shared_ptr<wsock_connection> conn) {
    if (!conn) return;
    lock::scoped_lock hold(m_lock);
    // std::move is only a cast here; the pointer is moved in the assignment itself, after cnid()
    // has been read from it.
    m_conns[conn->cnid()] = std::move(conn);
}

bool wsock_listener::remove_conn(std::uint32_t cnid) {
    std::shared_ptr<wsock_connection> removed;  // released after the lock
    lock::scoped_lock hold(m_lock);
    const auto it = m_conns.find(cnid);
    if (it == m_conns.end()) return false;
    removed = std::move(it->second);
    m_conns.erase(it);
    return true;
}

bool wsock_listener::is_connected(std::uint32_t cnid) {
    const auto conn = get_conn(cnid);
    return conn && conn->is_connected();
}

void wsock_listener::get_all_connection(std::vector<unsigned>& ids) {
    lock::scoped_lock hold(m_lock);
    for (const auto& [id, conn] : m_conns) ids.push_back(id);
}

int wsock_listener::get_connection_count() {
    lock::scoped_lock hold(m_lock);
    return static_cast<int>(m_conns.size());
}

std::string wsock_listener::get_local_addr(std::uint32_t cnid) {
    const auto conn = get_conn(cnid);
    return conn ? conn->get_local_addr() : std::string();
}

std::string wsock_listener::get_remote_addr(std::uint32_t cnid) {
    const auto conn = get_conn(cnid);
    return conn ? conn->get_remote_addr() : std::string();
}

// Called once the connection's lock is released. Taking the flag also clears it, so one failed
// post is reported by one caller.
void wsock_listener::check_post_failure(std::uint32_t cnid, wsock_connection& conn) {
    if (conn.take_post_failure()) fail(cnid, kErrorSend);
}

void wsock_listener::fail(std::uint32_t cnid, unsigned long code) {
    on_conn_error(cnid, code);
    close_connection(cnid);
}

bool wsock_listener::send_packet(std::uint32_t cnid, const packetinfo_t& info, const binbuffer& payload,
                                 bool send_now) {
    const auto conn = get_conn(cnid);
    if (!conn) return false;
    const bool ok = conn->send_packet(info, payload, send_now);
    check_post_failure(cnid, *conn);
    return ok;
}

bool wsock_listener::send(std::uint32_t cnid, const std::vector<binbuffer>& buffers, bool send_now) {
    const auto conn = get_conn(cnid);
    if (!conn) return false;
    const bool ok = conn->send(buffers, send_now);
    check_post_failure(cnid, *conn);
    return ok;
}

bool wsock_listener::send(std::uint32_t cnid, const binbuffer& buffer, bool send_now) {
    return send(cnid, std::vector<binbuffer>{buffer}, send_now);
}

bool wsock_listener::send_if_sendable(std::uint32_t cnid) {
    const auto conn = get_conn(cnid);
    if (!conn) return false;
    const bool ok = conn->send_if_sendable();
    check_post_failure(cnid, *conn);
    return ok;
}

void wsock_listener::send_then_close(std::uint32_t cnid) {
    if (const auto conn = get_conn(cnid)) conn->send_then_close();
}

void wsock_listener::close_connection(std::uint32_t cnid) {
    const auto conn = get_conn(cnid);
    if (!conn || !conn->claim_close()) return;
    // The connection is still in the map and its socket not yet closed by this call, so the hook
    // can look up its addresses by id. If the hook calls close_connection again, claim_close turns
    // that call away.
    on_conn_close(cnid);
    conn->close();
    remove_conn(cnid);
}

void wsock_listener::ProcessAcceptIOCP(std::uint32_t error, const iocp::accepted& result) {
    // An accept may complete after stop. No connection owns its socket yet, so the descriptor is
    // closed directly.
    if (!m_started) {
        if (result.socket >= 0) ::close(result.socket);
        return;
    }
    if (error != 0 || result.socket < 0) {
        if (result.socket >= 0) ::close(result.socket);
        OverlappedAccept();
        return;
    }
    OverlappedAccept();  // keeps the number of posted accepts
    const std::uint32_t cnid = new_cnid();
    const auto conn = create_conn(cnid, result.socket, ipv4_of(result.local), ipv4_of(result.remote));
    // Also reached when an override of create_conn turns the socket down; nothing else would close
    // it.
    if (!conn) {
        ::close(result.socket);
        return;
    }
    add_conn(conn);
    if (!m_started) {  // a stop ran meanwhile and may have missed this one
        conn->close();
        remove_conn(cnid);
        return;
    }
    // The socket joins the port before the hook runs: from the hook on, the owner (or a thread
    // that learns of the connection through it) may send, and a send needs the port.
    const bool associated = conn->Associate();
    on_accept(cnid);
    if (!conn->is_connected()) return;  // the hook closed it
    // Reported only now so that on_accept has introduced the id before this error names it.
    if (!associated) {
        fail(cnid, kErrorAssociate);
    } else if (!conn->OverlappedRecv()) {
        fail(cnid, kErrorFirstRecv);
    }
}

void wsock_listener::ProcessRecvIOCP(std::uint32_t error, const std::uint32_t& cnid, const binbuffer& buffer,
                                     std::uint32_t bytes) {
    const auto conn = get_conn(cnid);
    if (!conn || !conn->is_connected()) return;  // closed meanwhile: its operations fail
    if (error != 0) {
        fail(cnid, kErrorRecv);
        return;
    }
    conn->UpdateLastActive();
    if (bytes == 0) {  // the peer closed
        close_connection(cnid);
        return;
    }
    // While a close is pending the bytes are dropped, but receives go on, so a close by the peer
    // is still noticed.
    if (!conn->IsWaitForClose()) {
        conn->on_receive(buffer.data(), bytes);
        on_conn_receive(cnid, buffer.data(), bytes);
    }
    // Comes last because the connection reuses one receive block: posting earlier would let new
    // bytes overwrite those the hooks are reading. The hooks may have closed the connection, hence
    // the new check.
    if (conn->is_connected() && !conn->OverlappedRecv()) fail(cnid, kErrorRecvRepost);
}

void wsock_listener::ProcessSendIOCP(std::uint32_t error, const std::uint32_t& cnid, const binbuffer& buffer,
                                     std::uint32_t offset, std::uint32_t bytes) {
    const auto conn = get_conn(cnid);
    if (!conn || !conn->is_connected()) return;
    if (error != 0) {
        fail(cnid, kErrorSend);
        return;
    }
    conn->UpdateLastActive();
    if (!conn->bProcessSendIOCP(buffer, offset, bytes)) fail(cnid, kErrorSend);
}

void wsock_listener::process_watch_timer() {
    if (!m_started) return;
    const std::int64_t now_s = qen::clock::mono_ms() / 1000;
    // Sends are retried on every call, the time limits only in these rounds. With the last round
    // at second 10, a call at second 11 skips them and one at 12 runs them.
    const bool check = now_s - m_last_check_s >= kIdleCheckEverySeconds;
    const std::int32_t timeout_sec = m_timeout_sec;
    std::vector<std::pair<std::uint32_t, unsigned long>> failed;
    std::uint32_t cnid = 0;
    std::shared_ptr<wsock_connection> conn;
    for (bool more = IterFirstConnect(cnid, conn); more; more = IterNextConnect(cnid, conn)) {
        if (!conn->SendIfSendable()) {
            // The failure is recorded in the list below, so the flag is cleared; otherwise the
            // next send would report it again.
            conn->take_post_failure();
            failed.emplace_back(cnid, kErrorSend);
            continue;
        }
        if (!check) continue;
        // A timeout of 30 gives 30000 ms, and 30001 ms without traffic is idle. The product fits
        // 32 bits up to 4294967 seconds.
        const bool idle = timeout_sec > 0 && conn->GetInactiveTime() > static_cast<std::uint32_t>(timeout_sec) * 1000u;
        // A connection 500 ms into its wait is left for the next round. When due, it is reported
        // with the same code as an idle one.
        const bool close_due = conn->IsWaitForClose() && conn->GetWaitCloseTime() > kCloseAfterSendMs;
        if (idle || close_due) failed.emplace_back(cnid, kErrorIdle);
    }
    // Hooks run only after the walk is over. A connection removed since then is skipped, so no
    // error is reported for it.
    for (const auto& [id, code] : failed) {
        if (get_conn(id)) fail(id, code);
    }
    if (check) m_last_check_s = now_s;
}

}  // namespace qen::net
