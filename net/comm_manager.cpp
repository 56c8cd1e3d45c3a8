/*
 * Maps service ids to shared pointers and forwards each operation to the service found under its
 * id. The lock covers only the table: an operation copies what it needs, releases the lock and
 * then calls the service, whose shared pointer keeps it alive meanwhile. A watch thread runs from
 * construction and makes housekeeping passes over the same table, so services can come and go
 * between its steps.
 */
#include "net/comm_manager.h"

#include "base/threadbase.h"

namespace qen::net {

// Drives the housekeeping from threadbase's time-out callback. It holds a plain reference to the
// manager, so it has to end before the manager's table does.
class comm_manager::watch_thread final : public thread::threadbase {
public:
    static constexpr std::uint32_t kPeriodMs = 100;
    explicit watch_thread(comm_manager& manager) : threadbase(kPeriodMs), m_manager(manager) {}
    // Stopping in this destructor, not in the base's, ends the thread while the on_timeout
    // override and m_manager still exist.
    ~watch_thread() override { stop(); }

protected:
    void on_timeout(bool&) override { m_manager.process_watch_timer(); }

private:
    comm_manager& m_manager;
};

// m_watch is the last member declared, so the lock and the table that the thread uses are built
// before it starts.
comm_manager::comm_manager() : m_watch(std::make_unique<watch_thread>(*this)) { m_watch->start(); }

comm_manager::~comm_manager() {
    // Housekeeping ends first, so that no step runs into services being stopped.
    stop_watch();
    // Virtual calls in a destructor no longer reach a derived class; the qualified name makes
    // plain that this class's version runs.
    comm_manager::stop_all();
}

// Can run several times: from a derived manager, from this destructor, and the thread object's own
// destructor stops once more. The thread's stop() has to bear the repeats.
void comm_manager::stop_watch() {
    if (m_watch) m_watch->stop();
}

bool comm_manager::add_service(std::shared_ptr<comm_service>& service) {
    if (!service) return false;
    lock::scoped_lock hold(m_lock);
    // Counting up before use makes the first id 1, which leaves 0 to mean a service that is not
    // registered.
    const auto id = static_cast<std::uint32_t>(++m_last_id);
    service->m_svid = id;
    m_services[id] = service;
    return true;
}

// Once the entry is erased, lookups of this id fail, even while the service is still stopping. The
// local pointer keeps the service alive through stop(), which runs after the unlock because it may
// call back into the manager.
void comm_manager::remove_service(std::uint32_t svid) {
    std::shared_ptr<comm_service> removed;
    {
        lock::scoped_lock hold(m_lock);
        const auto it = m_services.find(svid);
        if (it == m_services.end()) return;
        removed = std::move(it->second);
        m_services.erase(it);
    }
    if (removed && removed->is_started()) removed->stop();
}

void comm_manager::remove_all() {
    std::map<std::uint32_t, std::shared_ptr<comm_service>> removed;
    {
        lock::scoped_lock hold(m_lock);
        // The swap empties the table in one step, so services added while the old ones are being
        // stopped stay registered.
        removed.swap(m_services);
    }
    for (auto& [id, service] : removed) {
        if (service && service->is_started()) service->stop();
    }
}

// The lookup behind all routing by id. On a miss, out keeps its former value; on a hit, the copied
// pointer keeps the service alive even if it is removed right afterwards.
bool comm_manager::get_service(std::shared_ptr<comm_service>& out, std::uint32_t svid) {
    lock::scoped_lock hold(m_lock);
    const auto it = m_services.find(svid);
    if (it == m_services.end()) return false;
    out = it->second;
    return true;
}

// A snapshot: a service removed after the copy is still in the caller's list, and one added later
// is not.
std::vector<std::shared_ptr<comm_service>> comm_manager::services() {
    std::vector<std::shared_ptr<comm_service>> list;
    lock::scoped_lock hold(m_lock);
    list.reserve(m_services.size());
    for (const auto& [id, service] : m_services) {
        if (service) list.push_back(service);
    }
    return list;
}

// A failure ends the loop but does not undo it: if the second of three services fails, the first
// stays started and the third is not tried.
bool comm_manager::start_all() {
    for (const auto& service : services()) {
        if (!service->is_started() && !service->start()) return false;
    }
    return true;
}

// Unlike removal, this does not ask is_started() first, so a service's stop() must accept being
// called when it is not running.
void comm_manager::stop_all() {
    for (const auto& service : services()) service->stop();
}

bool comm_manager::start_one(std::uint32_t svid) {
    std::shared_ptr<comm_service> service;
    // The result is that of start() itself, which is called even if the service is already
    // started; only start_all skips those.
    return get_service(service, svid) && service && service->start();
}

void comm_manager::stop_one(std::uint32_t svid) {
    std::shared_ptr<comm_service> service;
    if (get_service(service, svid) && service) service->stop();
}

bool comm_manager::is_started(std::uint32_t svid) {
    std::shared_ptr<comm_service> service;
    return get_service(service, svid) && service && service->is_started();
}

bool comm_manager::is_connected(const conninfo_t& conn) {
    std::shared_ptr<comm_service> service;
    return get_service(service, conn.svid) && service && service->is_connected(conn.cnid);
}

bool comm_manager::send(const conninfo_t& conn, const std::vector<binbuffer>& buffers, bool send_now) {
    return send(conn.svid, conn.cnid, buffers, send_now);
}

bool comm_manager::send(const conninfo_t& conn, const binbuffer& buffer, bool send_now) {
    return send(conn.svid, conn.cnid, buffer, send_now);
}

// False means either an unknown id or the service's own refusal; the caller cannot tell them
// apart.
bool comm_manager::send(std::uint32_t svid, std::uint32_t cnid, const std::vector<binbuffer>& buffers,
                        bool send_now) {
    std::shared_ptr<comm_service> service;
    return get_service(service, svid) && service && service->send(cnid, buffers, send_now);
}

bool comm_manager::send(std::uint32_t svid, std::uint32_t cnid, const binbuffer& buffer, bool send_now) {
    std::shared_ptr<comm_service> service;
    return get_service(service, svid) && service && service->send(cnid, buffer, send_now);
}

bool comm_manager::send_packet(const conninfo_t& conn, const packetinfo_t& info, const binbuffer& payload,
                               bool send_now) {
    return send_packet(conn.svid, conn.cnid, info, payload, send_now);
}

bool comm_manager::send_packet(std::uint32_t svid, std::uint32_t cnid, const packetinfo_t& info,
                               const binbuffer& payload, bool send_now) {
    std::shared_ptr<comm_service> service;
    return get_service(service, svid) && service && service->send_packet(cnid, info, payload, send_now);
}

bool comm_manager::send_if_sendable(const conninfo_t& conn) { return send_if_sendable(conn.svid, conn.cnid); }

bool comm_manager::send_if_sendable(std::uint32_t svid, std::uint32_t cnid) {
    std::shared_ptr<comm_service> service;
    return get_service(service, svid) && service && service->send_if_sendable(cnid);
}

void comm_manager::send_then_close(const conninfo_t& conn) { send_then_close(conn.svid, conn.cnid); }

// With no result to return, an unknown id is passed over silently, as in close_connection.
void comm_manager::send_then_close(std::uint32_t svid, std::uint32_t cnid) {
    std::shared_ptr<comm_service> service;
    if (get_service(service, svid) && service) service->send_then_close(cnid);
}

void comm_manager::close_connection(const conninfo_t& conn) { close_connection(conn.svid, conn.cnid); }

void comm_manager::close_connection(std::uint32_t svid, std::uint32_t cnid) {
    std::shared_ptr<comm_service> service;
    if (get_service(service, svid) && service) service->close_connection(cnid);
}

// Ids are copied rather than pointers so that a removal during the pass takes effect: with
// services 1, 2 and 3, if the step of 1 removes 2, the lookup of 2 fails and 3 comes next.
// Services added meanwhile wait for the next pass.
void comm_manager::process_watch_timer() {
    std::vector<std::uint32_t> ids;
    {
        lock::scoped_lock hold(m_lock);
        ids.reserve(m_services.size());
        for (const auto& [id, service] : m_services) ids.push_back(id);
    }
    for (const std::uint32_t id : ids) {
        std::shared_ptr<comm_service> service;
        if (get_service(service, id) && service) service->process_watch_timer();
    }
}

int comm_manager::service_count() {
    lock::scoped_lock hold(m_lock);
    return static_cast<int>(m_services.size());
}

}  // namespace qen::net
