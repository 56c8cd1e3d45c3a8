/*
 * Makes and drops the connections to the net manager and the data servers. Each is made in the
 * same order: build a client, add it to the manager, record its id, queue the connecting event,
 * start it. The record must precede the start because the connection's hooks look up their kind by
 * it, and a failed start takes the record and the service back.
 */
#include <memory>

#include "base/logfile.h"
#include "base/strutil.h"
#include "dmc/DmcApi.h"
#include "dmc/dmc_events.h"
#include "dmc/dmc_evtque.h"
#include "dmc/dmc_net.h"
#include "dmc/dmc_tcpclient.h"
#include "net/wsock_comm_manager.h"

namespace {

// The word of a kind in the log and console lines.
const char* kind_word(uint8_t kind)
{
    // Quote and cloud connections share a word, so these lines tell only history apart.
    return kind == dmc_conn_kind::history ? "HS" : "QS";
}

}  // namespace

// Only configures the client; nothing connects until the caller has added it to the manager and
// started it.
std::shared_ptr<dmc_tcpclient> dmc_net::new_client(const std::string& host, int port, bool auto_connect,
                                                   unsigned long idle_ms)
{
    auto client = std::make_shared<dmc_tcpclient>(m_manager.get(), *this);
    client->set_connect(host, port, auto_connect, idle_ms);
    return client;
}

void dmc_net::release_service(uint32_t svid)
{
    m_manager->stop_one(svid);
    m_manager->remove_service(svid);
}

void dmc_net::raise_conn_event(uint8_t kind, uint16_t level, uint8_t state, const qen::net::conninfo_t& conn,
                               int32_t reconnects, int32_t error)
{
    auto evt = std::make_shared<dm_evt_tcp_client>();
    evt->conn_kind = kind;
    evt->level = level;
    evt->state = state;
    evt->reconnects = reconnects;
    evt->error = error;
    // The address is looked up through the manager, so the service must still be held there; after
    // its removal the event would carry an empty host and port 0.
    evt->host = service_host(conn);
    evt->port = service_port(conn);
    dmc_evtque::get_mutable_instance().push(evt);
}

bool dmc_net::connect_nm(const std::string& host, int port)
{
    // The old connection goes before the new address is checked, so after a refused address there
    // is none at all.
    disconnect_nm();
    if (host.empty() || port == 0) {
        DmcApi::Log().Error("NM connect address error");
        return false;
    }
    std::shared_ptr<qen::net::comm_service> service = new_client(host, port, true, server_idle_ms);
    if (!m_manager->add_service(service)) {
        DmcApi::Log().Event("add NM service error");
        return false;
    }
    const qen::net::conninfo_t conn{service->svid(), 0};
    // Known as the NM connection before it can come up, so that it logs in as one.
    m_nm_svid = conn.svid;
    raise_conn_event(dmc_conn_kind::nm, 0, dmc_conn_state::connecting, conn, 0, 0);
    DmcApi::Log().Event("connect NM server on %s:%d", host.c_str(), port);
    if (!m_manager->start_one(conn.svid)) {
        qen_printf("net manager start NM failed\n");
        // The id is cleared before the service is removed, so no request picks a connection that
        // is going away.
        m_nm_svid = 0;
        m_manager->remove_service(conn.svid);
        return false;
    }
    return true;
}

void dmc_net::disconnect_nm()
{
    // The exchange hands the id to one caller only, so two threads cannot release the same service
    // twice.
    const uint32_t svid = m_nm_svid.exchange(0);
    if (svid != 0)
        release_service(svid);
}

bool dmc_net::connect_servers()
{
    // Level 1 would only ever stand in for level 2, which is always in use.
    for (const uint16_t level : {uint16_t{2}, uint16_t{3}, uint16_t{4}}) {
        // Connections already made are kept: if level 3 fails, those of level 2 stay and level 4
        // is not tried. Failures of the cloud and history connections are passed over.
        if (!connect_qs(level))
            return false;
        connect_cv(level);
        connect_hs(level);
    }
    return true;
}

bool dmc_net::connect_qs(uint16_t level)
{
    return connect_server(dmc_conn_kind::quote, level);
}

bool dmc_net::connect_cv(uint16_t level)
{
    return connect_server(dmc_conn_kind::cloud, level);
}

bool dmc_net::connect_hs(uint16_t level)
{
    return connect_server(dmc_conn_kind::history, level);
}

bool dmc_net::connect_server(uint8_t kind, uint16_t level)
{
    dmc_conn_group& group = group_of(kind);
    // A second call for a served level succeeds without making a duplicate.
    if (group.serving(level))
        return true;
    svr_info_t server;
    if (!list_of(kind).choose(level, server))
        return false;
    std::shared_ptr<qen::net::comm_service> service =
        new_client(server.host, static_cast<int>(server.port), true, server_idle_ms);
    if (!m_manager->add_service(service)) {
        DmcApi::Log().Event("add %s service error", kind_word(kind));
        return false;
    }
    auto conn = std::make_shared<dmc_conn_t>();
    conn->conn = {service->svid(), 0};
    // The whole server record is kept because conn_levels later reads the levels from it.
    conn->server = server;
    // In its group before it can come up, so that its connection steps know its kind.
    group.add(conn);
    // Queued before the start, so it precedes the events the connection's own steps raise. History
    // events carry level 0 whatever level was asked for.
    raise_conn_event(kind, kind == dmc_conn_kind::history ? 0 : level, dmc_conn_state::connecting, conn->conn, 0, 0);
    DmcApi::Log().Event("connect %s server on %s:%u", kind_word(kind), server.host.c_str(), server.port);
    if (!m_manager->start_one(conn->conn.svid)) {
        qen_printf("net manager start %s failed\n", kind_word(kind));
        group.remove(conn->conn);
        m_manager->remove_service(conn->conn.svid);
        return false;
    }
    return true;
}
