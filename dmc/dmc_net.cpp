/*
 * Starts and tears down the client, finds connections and sends requests on them. A request is
 * stamped with a sequence number and encoded, then its kind and level pick a connection from the
 * quote, cloud or history group, or the net manager's id is used, and the manager sends the
 * packet. The same groups and id answer what kind a connection is. Stopping logs out and drops the
 * data servers before the common shutdown, because a logout still needs its connection.
 */
#include "dmc/dmc_net.h"

#include <chrono>
#include <thread>

#include "base/clock.h"
#include "base/logfile.h"
#include "dmc/DmcApi.h"
#include "dmc/dmc_NM.h"
#include "dmc/dmc_QM.h"
#include "dmc/dmc_basemodule.h"
#include "dmc/dmc_evtque.h"
#include "dmc/dmc_levels.h"
#include "dmc/dmc_proc_thread.h"
#include "net/wsock.h"
#include "net/wsock_client.h"
#include "net/wsock_comm_manager.h"
#include "platform/codec/pkt/npktbase.h"

namespace {

// Constant-initialised and with no destructor to run, so alive() can be asked before the client is
// made and after it is gone, without creating it.
std::atomic<bool> instance_alive{false};

// The pause after a logout, in which its acknowledgement can still arrive.
constexpr auto logout_pause = std::chrono::milliseconds(500);

}  // namespace

dmc_net& dmc_net::get_mutable_instance()
{
    // What the client's threads reach is made first, so that it is destroyed after the client:
    // the connections' hooks log until the client is gone.
    static dmc_net& instance = [] () -> dmc_net& {
        DmcApi::Log();
        dmc_evtque::get_mutable_instance();
        dmc_QM::get_mutable_instance();
        dmc_NM::get_mutable_instance();
        dmc_PrivBM::get_mutable_instance();
        static dmc_net net;
        return net;
    }();
    return instance;
}

bool dmc_net::alive()
{
    return instance_alive.load();
}

// The comma expression runs both Winsock setup calls before the manager is constructed. The thread
// object is only made here; start() sets it running.
dmc_net::dmc_net()
    : m_manager((qen::net::wsock_winsock2_startup(), qen::net::wsock_init_mswsock(),
                 std::make_unique<qen::net::wsock_comm_manager>())),
      m_last_heartbeat(qen::clock::wall_seconds()),
      m_thread(std::make_unique<proc_thread>(*this))
{
    instance_alive = true;
}

dmc_net::~dmc_net()
{
    // Lowered before the teardown, so a thread that asks alive() is already told no while the
    // members are being taken apart.
    instance_alive = false;
    shutdown();
}

void dmc_net::set_app_info(const std::string& name, const std::string& version)
{
    qen::lock::scoped_lock hold(m_app_lock);
    m_app_name = name;
    m_app_version = version;
}

std::string dmc_net::app_name() const
{
    qen::lock::scoped_lock hold(m_app_lock);
    // The result is copied while the lock is still held, so a later set_app_info cannot change
    // what the caller got.
    return m_app_name;
}

std::string dmc_net::app_version() const
{
    qen::lock::scoped_lock hold(m_app_lock);
    return m_app_version;
}

bool dmc_net::set_proxy(unsigned int type, const std::string& address, const std::string& user,
                        const std::string& password)
{
    return m_manager->set_proxy(static_cast<qen::net::proxytype_t>(type), address, user, password);
}

bool dmc_net::start()
{
    if (m_started)
        return true;
    // The processing thread runs before the services start, so packets have a consumer from the
    // beginning. If it fails, no service has been started and the client stays stopped.
    if (!m_thread->start())
        return false;
    m_manager->start_all();
    m_started = true;
    return true;
}

void dmc_net::stop()
{
    // Must come first: shutdown empties the groups, and then no connection could be found to log
    // out on.
    disconnect_servers();
    shutdown();
}

void dmc_net::reset()
{
    stop();
    set_app_info("", "");
    m_session.set_user("", "");
    m_manager->set_proxy(qen::net::proxy_none, "", "", "");
    for (dmc_server_list* list : {&m_qs_list, &m_cv_list, &m_hs_list})
        list->fill({});
    {
        qen::lock::scoped_lock hold(m_download_lock);
        m_downloads.clear();
    }
    m_last_logout_request = 0;
    m_last_heartbeat = qen::clock::wall_seconds();
}

void dmc_net::shutdown()
{
    // From here request_gate refuses. The groups are emptied before the services stop, so a hook
    // that fires during the stop gets kind none for a data server, while the net manager's id is
    // kept until its service is removed.
    m_started = false;
    m_qs_group.clear();
    m_cv_group.clear();
    m_hs_group.clear();
    clear_speed_tests();
    m_manager->stop_all();
    m_manager->remove_all();
    m_nm_svid = 0;
    {
        // The manager holds no services by now, so the ids still waiting for release have nothing
        // left to stop.
        qen::lock::scoped_lock hold(m_retired_lock);
        m_retired.clear();
    }
    m_received.clear();
    m_thread->stop();
}

void dmc_net::disconnect_qs()
{
    disconnect_group(dmc_conn_kind::quote, true);
}

void dmc_net::disconnect_cv()
{
    disconnect_group(dmc_conn_kind::cloud, true);
}

void dmc_net::disconnect_hs()
{
    disconnect_group(dmc_conn_kind::history, false);
}

void dmc_net::disconnect_servers()
{
    // The quote and the cloud step can each pause 500 ms after a logout, so the caller may be
    // blocked for about a second; history servers are dropped without a logout.
    disconnect_qs();
    disconnect_cv();
    disconnect_hs();
}

void dmc_net::disconnect_group(uint8_t kind, bool log_out)
{
    dmc_conn_group& group = group_of(kind);
    if (log_out) {
        // The session ends on the connection that serves level 1; a pause lets its
        // acknowledgement come in before the connection goes.
        if (const dmc_conn_ptr conn = group.serving(1); conn && logout(conn->conn))
            std::this_thread::sleep_for(logout_pause);
    }
    // Walks a copy and empties the group only afterwards, so the closing hooks can still look up
    // the kind and levels of their connection.
    for (const dmc_conn_ptr& conn : group.copy()) {
        m_manager->stop_one(conn->conn.svid);
        m_manager->remove_service(conn->conn.svid);
    }
    group.clear();
}

bool dmc_net::all_qs_connected()
{
    const std::vector<dmc_conn_ptr> conns = m_qs_group.copy();
    // Without this test an empty group would pass the loop and count as connected.
    if (conns.empty())
        return false;
    for (const dmc_conn_ptr& conn : conns) {
        if (!m_manager->is_connected(conn->conn))
            return false;
    }
    return true;
}

int dmc_net::qs_auto_connect_count()
{
    int count = 0;
    for (const dmc_conn_ptr& conn : m_qs_group.copy()) {
        // A connection the manager no longer knows adds nothing to the sum.
        if (const auto client = client_of(conn->conn))
            count += static_cast<int>(client->get_auto_connect_nb());
    }
    return count;
}

int dmc_net::service_count()
{
    return m_manager->service_count();
}

std::shared_ptr<qen::net::wsock_client> dmc_net::client_of(const qen::net::conninfo_t& conn)
{
    std::shared_ptr<qen::net::comm_service> service;
    if (!m_manager->get_service(service, conn.svid))
        return nullptr;
    // The cast gives null for a service of another type, so callers have one test for both an
    // unknown and an unsuitable service.
    return std::dynamic_pointer_cast<qen::net::wsock_client>(service);
}

std::string dmc_net::service_host(const qen::net::conninfo_t& conn)
{
    const auto client = client_of(conn);
    return client ? client->get_ip() : std::string();
}

int dmc_net::service_port(const qen::net::conninfo_t& conn)
{
    const auto client = client_of(conn);
    return client ? client->get_port() : 0;
}

dmc_server_list& dmc_net::list_of(uint8_t kind)
{
    switch (kind) {
    case dmc_conn_kind::cloud:
        return m_cv_list;
    case dmc_conn_kind::history:
        return m_hs_list;
    // Every kind but cloud and history ends here, nm and none included, so callers must check the
    // kind first, as send_request does.
    default:
        return m_qs_list;
    }
}

dmc_conn_group& dmc_net::group_of(uint8_t kind)
{
    switch (kind) {
    case dmc_conn_kind::cloud:
        return m_cv_group;
    case dmc_conn_kind::history:
        return m_hs_group;
    default:
        return m_qs_group;
    }
}

uint8_t dmc_net::conn_kind(const qen::net::conninfo_t& conn) const
{
    // The stored id is 0 while there is no net manager connection; without the zero test an empty
    // conninfo would then be taken for it.
    if (conn.svid != 0 && conn.svid == m_nm_svid.load())
        return dmc_conn_kind::nm;
    if (m_qs_group.holds(conn))
        return dmc_conn_kind::quote;
    if (m_cv_group.holds(conn))
        return dmc_conn_kind::cloud;
    if (m_hs_group.holds(conn))
        return dmc_conn_kind::history;
    return dmc_conn_kind::none;
}

bool dmc_net::conn_levels(const qen::net::conninfo_t& conn, std::vector<uint16_t>& levels) const
{
    for (const dmc_conn_group* group : {&m_qs_group, &m_cv_group, &m_hs_group}) {
        if (const dmc_conn_ptr held = group->find(conn)) {
            levels = held->server.levels;
            return true;
        }
    }
    // The caller's levels are left as they were. The net manager's connection is in no group, so
    // it ends here too.
    return false;
}

std::map<uint16_t, std::vector<symbol_info>> dmc_net::group_by_level(const std::vector<symbol_info>& symbols)
{
    return group_symbols_by_level(symbols);
}

bool dmc_net::send_request(const dmc_request_t& request)
{
    qen::net::conninfo_t conn;
    if (request.kind == dmc_conn_kind::nm) {
        // The level plays no part for this kind. Without a net manager connection the id is 0 and
        // the test below refuses the request.
        conn = nm_conn();
    } else if (request.kind == dmc_conn_kind::quote || request.kind == dmc_conn_kind::cloud ||
               request.kind == dmc_conn_kind::history) {
        const dmc_conn_ptr held = group_of(request.kind).serving(request.level);
        if (!held)
            return false;
        conn = held->conn;
    } else {
        return false;
    }
    if (conn.svid == 0)
        return false;
    return m_manager->send_packet(conn, request.info, request.body, true);
}

bool dmc_net::stamp(qen::net::pkt::npktbase& pkt, qen::binbuffer& body)
{
    // The number is used up even when the encoding then fails, so gaps in the sequence are normal.
    pkt.info.seq = static_cast<uint32_t>(next_sequence());
    pkt.info.flags = 0;
    return pkt.combine(body);
}

bool dmc_net::send_built(qen::net::pkt::npktbase& pkt, uint8_t kind, uint16_t level)
{
    dmc_request_t request;
    if (!stamp(pkt, request.body))
        return false;
    request.kind = kind;
    request.level = level;
    // Copied only after stamp, which writes the sequence number and flags into it; an earlier copy
    // would go out without them.
    request.info = pkt.info;
    return send_request(request);
}

bool dmc_net::send_on(qen::net::pkt::npktbase& pkt, const qen::net::conninfo_t& conn)
{
    qen::binbuffer body;
    // The id is tested first, so a missing connection costs no sequence number, unlike in
    // send_built, which stamps before it looks for one.
    if (conn.svid == 0 || !stamp(pkt, body))
        return false;
    return m_manager->send_packet(conn, pkt.info, body, true);
}
