/*
 * Connects services to one completion port: services post receives, sends and accepts through the
 * manager, and finished operations come back through the Process...IOCP methods, which look the
 * service up by id and hand the result on. Each operation is described by a heap context that
 * belongs to the posting method until the post succeeds and to the completion side afterwards. The
 * port pointer is non-null only between start_all and stop_all; posts read it under a shared lock
 * and are refused while it is null.
 */
#include "net/wsock_comm_manager.h"

#include <netinet/in.h>
#include <unistd.h>

#include <memory>
#include <mutex>

#include "net/io_context.h"
#include "net/wsock.h"

namespace qen::net {

namespace {

static_assert(sizeof(std::uintptr_t) >= 8, "a work item's key carries its code and service id");

// Packs the code into the upper 32 bits and the service id into the lower: code 101 (0x65) with
// service 7 gives 0x6500000007, which on_work_item splits again. The code is widened before the
// shift, since shifting a 32-bit value by 32 is undefined.
std::uintptr_t work_item_key(std::uint32_t code, std::uint32_t svid) {
    return std::uintptr_t{code} << 32 | svid;
}

}  // namespace

wsock_comm_manager::wsock_comm_manager() = default;

wsock_comm_manager::~wsock_comm_manager() {
    stop_watch();
    wsock_comm_manager::stop_all();
}

bool wsock_comm_manager::start_all() {
    {
        // Held only while the pool starts and the port is published, not while services start: the
        // mutex is not recursive, and start_one takes it too. The port has to be set before the
        // loop below, because anything a starting service posts is refused without it.
        std::lock_guard run(m_run_mutex);
        if (m_started) return false;
        if (!m_pool.start(this, kWorkers, kWorkers)) return false;
        std::unique_lock port(m_port_lock);
        m_port = m_pool.port();
        m_started = true;
    }
    for (const auto& service : services()) {
        if (service->is_started()) continue;
        if (!service->start()) {
            service->stop();
            return false;
        }
    }
    return true;
}

// The order matters. Services stop while the port is still set, so their sockets close through it
// and pending operations fail. The port is then cleared under the exclusive lock, which waits for
// posts in progress. That lock is released before the pool stops, so a worker still posting gets
// false instead of blocking. m_run_mutex is held throughout, so a service's stop must not call
// start_one or stop_all.
void wsock_comm_manager::stop_all() {
    std::lock_guard run(m_run_mutex);
    if (!m_started) return;
    for (const auto& service : services()) service->stop();
    {
        std::unique_lock port(m_port_lock);
        m_port = nullptr;
    }
    m_pool.stop();
    m_started = false;
}

bool wsock_comm_manager::start_one(std::uint32_t svid) {
    {
        std::lock_guard run(m_run_mutex);
        if (!m_started) return false;
    }
    return comm_manager::start_one(svid);
}

// Null for an unknown id and also for a service that is not a wsock_comm_service. The returned
// shared_ptr keeps the service alive for the length of a dispatch, even if it is removed
// meanwhile.
std::shared_ptr<wsock_comm_service> wsock_comm_manager::find(std::uint32_t svid) {
    std::shared_ptr<comm_service> service;
    if (!get_service(service, svid)) return nullptr;
    return std::dynamic_pointer_cast<wsock_comm_service>(service);
}

std::string wsock_comm_manager::get_local_addr(std::uint32_t svid, std::uint32_t cnid) {
    const auto service = find(svid);
    return service ? service->get_local_addr(cnid) : std::string();
}

std::string wsock_comm_manager::get_remote_addr(std::uint32_t svid, std::uint32_t cnid) {
    const auto service = find(svid);
    return service ? service->get_remote_addr(cnid) : std::string();
}

// Runs the post with the shared lock held, so that stop_all cannot clear the port halfway through,
// while several threads can still post in parallel. The callable must not take m_port_lock again.
template <class Post>
bool wsock_comm_manager::post_on_port(Post post) {
    std::shared_lock hold(m_port_lock);
    return m_port && post(*m_port);
}

bool wsock_comm_manager::AssociateSocket(int socket) {
    return post_on_port([&](iocp::port& port) { return port.associate(socket); });
}

bool wsock_comm_manager::ExecuteWorker(std::uint32_t code, std::uint32_t svid) {
    return post_on_port([&](iocp::port& port) { return port.post(work_item_key(code, svid), 0, nullptr); });
}

void wsock_comm_manager::on_work_item(std::uintptr_t key) {
    const auto code = static_cast<std::uint32_t>(key >> 32);
    const auto svid = static_cast<std::uint32_t>(key);
    if (code != kConnectedItem) return;
    if (const auto service = find(svid)) service->AfterThreadConnect();
}

bool wsock_comm_manager::post_recv(int socket, std::uint32_t svid, std::uint32_t cnid, const binbuffer& into) {
    if (socket < 0) return false;
    // A block smaller than kReceiveBytes, including the empty default, is not used; the context
    // then gets a buffer of its own.
    auto context = into.size() >= kReceiveBytes ? std::make_unique<recv_context>(svid, cnid, into)
                                                : std::make_unique<recv_context>(svid, cnid, kReceiveBytes);
    if (!context->buffer.data()) return false;
    unsigned char* block = context->buffer.data();
    const std::uint32_t size = context->buffer.size();
    if (!post_on_port([&](iocp::port& port) { return port.post_recv(socket, context.get(), block, size); })) {
        return false;
    }
    // A worker may already have finished with the context and deleted it by now, so nothing may
    // read through the pointer after a successful post; release() only gives up ownership. On the
    // failure paths above, unique_ptr frees it.
    context.release();  // the worker deletes it after its completion
    return true;
}

bool wsock_comm_manager::post_send(const binbuffer& buffer, int socket, std::uint32_t offset, std::uint32_t svid,
                                   std::uint32_t cnid) {
    // An offset at or past the end leaves nothing to send and is refused, as is an empty buffer.
    // For a 1000-byte buffer, offset 400 posts the remaining 600 bytes.
    if (socket < 0 || offset >= buffer.size()) return false;
    auto context = std::make_unique<send_context>(svid, cnid, buffer, offset);
    const unsigned char* from = buffer.data() + offset;
    const std::uint32_t size = buffer.size() - offset;
    if (!post_on_port([&](iocp::port& port) { return port.post_send(socket, context.get(), from, size); })) {
        return false;
    }
    context.release();
    return true;
}

send_que::post_result wsock_comm_manager::start_send(const binbuffer& buffer, int socket, std::uint32_t offset,
                                                   std::uint32_t svid, std::uint32_t cnid, bool may_finish) {
    using result = send_que::post_result;
    if (!may_finish) return post_send(buffer, socket, offset, svid, cnid) ? result::pending : result::failed;
    if (socket < 0 || offset >= buffer.size()) return result::failed;
    auto context = std::make_unique<send_context>(svid, cnid, buffer, offset);
    const unsigned char* from = buffer.data() + offset;
    const std::uint32_t size = buffer.size() - offset;
    // Takes the lock itself because post_on_port can only answer true or false, and three outcomes
    // are needed here. Only a pending send releases the context; for the other two no completion
    // will come to delete it.
    std::shared_lock hold(m_port_lock);
    if (!m_port) return result::failed;
    switch (m_port->post_send_or_finish(socket, context.get(), from, size)) {
        case iocp::port::send_start::failed: return result::failed;
        case iocp::port::send_start::finished: return result::finished;  // the context goes with this call
        case iocp::port::send_start::pending: break;
    }
    context.release();  // the worker deletes it after its completion
    return result::pending;
}

bool wsock_comm_manager::post_accept(int listen_socket, std::uint32_t svid) {
    if (listen_socket < 0) return false;
    auto context = std::make_unique<accept_context>(svid);
    iocp::accepted* result = &context->result;
    if (!post_on_port([&](iocp::port& port) { return port.post_accept(listen_socket, context.get(), result); })) {
        return false;
    }
    context.release();
    return true;
}

// With the pool running, the close goes through the port so that pending operations are failed;
// once the port is cleared, a plain close is enough. Negative descriptors are ignored.
void wsock_comm_manager::close_socket(int socket) {
    if (socket < 0) return;
    std::shared_lock hold(m_port_lock);
    if (m_port) {
        m_port->close_socket(socket);
    } else {
        ::close(socket);
    }
}

void wsock_comm_manager::ProcessAcceptIOCP(std::uint32_t svid, std::uint32_t error, const iocp::accepted& result) {
    if (const auto service = find(svid)) {
        service->ProcessAcceptIOCP(error, result);
    } else if (result.socket >= 0) {
        ::close(result.socket);
    }
}

void wsock_comm_manager::ProcessRecvIOCP(std::uint32_t svid, std::uint32_t cnid, std::uint32_t error,
                                         const binbuffer& buffer, std::uint32_t bytes) {
    if (const auto service = find(svid)) service->ProcessRecvIOCP(error, cnid, buffer, bytes);
}

void wsock_comm_manager::ProcessSendIOCP(std::uint32_t svid, std::uint32_t cnid, std::uint32_t error,
                                         const binbuffer& buffer, std::uint32_t offset, std::uint32_t bytes) {
    if (const auto service = find(svid)) service->ProcessSendIOCP(error, cnid, buffer, offset, bytes);
}

bool wsock_comm_manager::set_proxy(proxytype_t type, const std::string& address, const std::string& user,
                                   const std::string& password) {
    if (type < proxy_none || type > proxy_http) return false;
    if (type != proxy_none) {
        sockaddr_in parsed{};
        int length = sizeof parsed;
        // Resolved only as a check, and before the spin lock is taken because a name lookup can
        // block; the text itself is stored. ":1080" parses, but its empty host becomes address 0
        // and is refused. For proxy_none the address is stored unchecked.
        if (!wsock_parse_ip_address_string(address.c_str(), reinterpret_cast<sockaddr*>(&parsed), &length) ||
            parsed.sin_addr.s_addr == 0 || parsed.sin_port == 0) {
            return false;
        }
    }
    lock::scoped_lock hold(m_proxy_lock);
    m_proxy = proxy_config_t{type, address, user, password};
    return true;
}

proxy_config_t wsock_comm_manager::get_proxy_config() const {
    lock::scoped_lock hold(m_proxy_lock);
    return m_proxy;
}

}  // namespace qen::net
