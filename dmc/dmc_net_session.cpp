/*
 * Carries a session over the client's connections: logs in when one opens, acts on login,
 * server-list, logout, file and block messages, and turns the results into queued events. The
 * net-manager login comes first, because the key in its answer is what a data-server login sends.
 * A successful quote login then registers the held symbols again on that connection and requests
 * their snapshots. A download has to be recorded before its answer is accepted, and an accepted
 * answer uses the record up.
 */
#include <memory>

#include "base/clock.h"
#include "base/logfile.h"
#include "dmc/DmcApi.h"
#include "dmc/dmc_QM.h"
#include "dmc/dmc_basemodule.h"
#include "dmc/dmc_events.h"
#include "dmc/dmc_evtque.h"
#include "dmc/dmc_file_name.h"
#include "dmc/dmc_net.h"
#include "net/wsock_client.h"
#include "net/wsock_comm_manager.h"
#include "platform/codec/pkt/packets.h"

namespace {

void raise(const std::shared_ptr<qen::evt::evtbase>& evt)
{
    dmc_evtque::get_mutable_instance().push(evt);
}

// Files whose content the application stores itself; every other market file (kinds 256 to
// 511) the quote module stores.
bool application_file(uint16_t kind)
{
    return kind == 259 || kind == 260 || kind == 261 || kind == 262 || kind == 266;
}

}  // namespace

void dmc_net::on_conn_connected(const qen::net::conninfo_t& conn)
{
    if (!client_of(conn))
        return;
    // A speed-test connection ends here: it sends its request and neither raises a connection
    // event nor logs in.
    if (start_speed_exchange(conn))
        return;
    raise_conn_event(conn_kind(conn), 0, dmc_conn_state::connected, conn, 0, 0);
    if (conn.svid == m_nm_svid.load()) {
        login_nm();
    } else if (m_session.key() == 0) {
        // A data server takes only the key of a net-manager login.
        DmcApi::Log().Warn("no session key: no server login on %s:%d", service_host(conn).c_str(), service_port(conn));
    } else {
        login_server(conn);
    }
}

void dmc_net::on_conn_closed(const qen::net::conninfo_t& conn)
{
    const auto client = client_of(conn);
    if (client)
        raise_conn_event(conn_kind(conn), 0, dmc_conn_state::closed, conn,
                         static_cast<int32_t>(client->get_auto_connect_nb()), 0);
}

void dmc_net::on_conn_error(const qen::net::conninfo_t& conn, unsigned long code)
{
    // The test is checked first: a failed test is reported by its own speed event, so no
    // connection error event is raised for it as well.
    if (end_speed_test(conn))
        return;
    if (client_of(conn))
        raise_conn_event(conn_kind(conn), 0, dmc_conn_state::error, conn, 0, static_cast<int32_t>(code));
}

bool dmc_net::login_nm()
{
    login_NM_request_pkt1 pkt;
    pkt.form = 1;
    pkt.user = m_session.user();
    pkt.password = m_session.password();
    return send_on(pkt, nm_conn());
}

bool dmc_net::login_server(const qen::net::conninfo_t& conn)
{
    login_svr_request_pkt1 pkt;
    pkt.conn_kind = conn_kind(conn);
    pkt.user = m_session.user();
    pkt.password = m_session.password();
    pkt.session_key = m_session.key();
    return send_on(pkt, conn);
}

bool dmc_net::logout(const qen::net::conninfo_t& conn)
{
    logout_request_pkt1 pkt;
    pkt.user = m_session.user();
    pkt.session_key = m_session.key();
    pkt.reason = 1;
    qen::binbuffer body;
    if (!stamp(pkt, body))
        return false;
    m_manager->send_packet(conn, pkt.info, body, true);
    return true;
}

void dmc_net::on_login_nm_response(const login_NM_response_pkt1& resp)
{
    // Stored before the event is pushed, so whoever handles the event finds the key in place. A
    // refused login leaves the earlier key alone and still raises the event.
    if (resp.result == 0)
        m_session.set_key(resp.session_key);
    auto evt = std::make_shared<dm_evt_login_NM_recovery>();
    evt->result = resp.result;
    evt->message = resp.message;
    raise(evt);
}

void dmc_net::on_login_svr_response(const qen::net::conninfo_t& conn, const login_svr_response_pkt1& resp)
{
    const uint8_t kind = conn_kind(conn);
    // A refused login is a failed one: nothing is registered on that connection.
    if (resp.result == 0 && kind == dmc_conn_kind::quote)
        reregister_on(conn);
    auto evt = std::make_shared<dm_evt_login_svr_recovery>();
    evt->conn_kind = kind;
    evt->flag = resp.result;
    evt->message = resp.message;
    conn_levels(conn, evt->levels);
    raise(evt);
}

// The symbols come from the registration table, not from the connection, so they outlive a
// reconnect. With level 1 routed to svid 5 and level 2 to svid 6, a login on svid 5 sends the
// level 1 symbols only; level 2 is left to the login on svid 6.
void dmc_net::reregister_on(const qen::net::conninfo_t& conn)
{
    dmc_QM& qm = dmc_QM::get_mutable_instance();
    for (const auto& [level, symbols] : group_by_level(qm.symbol_registrations().keys())) {
        // Each level's symbols go to the connection that carries the level's requests.
        const dmc_conn_ptr route = m_qs_group.serving(level);
        if (!route || route->conn.svid != conn.svid)
            continue;
        register_symbol_request_pkt2 pkt;
        pkt.syms = symbols;
        send_on(pkt, conn);
        request_snapshots(symbols);
    }
}

void dmc_net::request_snapshots(const std::vector<symbol_info>& symbols)
{
    dmc_QM& qm = dmc_QM::get_mutable_instance();
    for (const symbol_info& symbol : symbols) {
        // Marked before the requests leave, so that no answer to them can come in ahead of the
        // mark.
        qm.set_memory_state(symbol, 1);
        request_act_memory(symbol, dmc_conn_kind::quote);
        request_ta_memory(symbol);
    }
}

void dmc_net::on_svr_list_response(const svr_list_response_pkt1& resp)
{
    std::vector<svr_info_t> quote, cloud, history;
    for (const svr_info_t& server : resp.servers) {
        // An entry without a host or port cannot be connected to, so it stays out of the lists;
        // the event below still carries the full answer.
        if (server.host.empty() || server.port == 0)
            continue;
        if (server.kind == dmc_conn_kind::quote)
            quote.push_back(server);
        else if (server.kind == dmc_conn_kind::history)
            history.push_back(server);
        else if (server.kind == dmc_conn_kind::cloud)
            cloud.push_back(server);
    }
    // Each list is replaced even when the answer has no server of its kind: that list is then
    // empty, and its current pick is gone too.
    m_qs_list.fill(std::move(quote));
    m_cv_list.fill(std::move(cloud));
    m_hs_list.fill(std::move(history));
    auto evt = std::make_shared<dm_evt_svr_info_list_recovery>();
    evt->servers = resp.servers;
    raise(evt);
}

void dmc_net::on_logout_request(const logout_request_pkt1& req)
{
    const int64_t now = qen::clock::wall_seconds();
    const int64_t last = m_last_logout_request.load();
    // 0 stands for no request yet. The gap counts from the last request that raised an event,
    // since a dropped one does not move the time: after one at 1000, repeats are dropped until
    // 1000 plus the gap.
    if (last != 0 && now - last < logout_request_gap_seconds)
        return;
    m_last_logout_request = now;
    auto evt = std::make_shared<dm_evt_logout_request>();
    evt->reason = req.reason;
    raise(evt);
}

void dmc_net::on_upload_file_response(const upload_file_response_pkt1& resp)
{
    if (!is_user_file(resp.kind))
        return;
    auto evt = std::make_shared<dm_evt_upload_file_recovery>();
    evt->file_kind = resp.kind;
    evt->file_name = resp.name;
    evt->result = resp.result;
    raise(evt);
}

void dmc_net::on_download_file_response(const download_file_response_pkt1& resp)
{
    // Kinds from 512 up are dropped: 511 >> 8 is 1 and passes, 512 >> 8 is 2.
    if ((resp.kind >> 8) >= 2)
        return;
    std::string target;
    if (is_user_file(resp.kind)) {
        // A user file: only under a plain name that was asked for.
        if (!dmc_plain_file_name(resp.name) || !take_download(resp.kind, resp.market, resp.name, target)) {
            DmcApi::Log().Warn("download file response not asked for: kind %u", resp.kind);
            return;
        }
    } else if (!take_download(resp.kind, resp.market, std::string(), target)) {
        DmcApi::Log().Warn("download file response not asked for: kind %u market %u", resp.kind, resp.market);
        return;
    }
    // The record is already used up here, even if the result reports a failure, so another try
    // needs a new expect_download.
    if (is_user_file(resp.kind) || application_file(resp.kind)) {
        auto evt = std::make_shared<dm_evt_download_file_recovery>();
        evt->file_kind = resp.kind;
        evt->market = resp.market;
        evt->file_name = target;
        evt->result = resp.result;
        evt->content = resp.content;
        raise(evt);
        return;
    }
    dmc_QM::get_mutable_instance().recv_download_file_recovery(resp);
}

// Must run before the request is sent, or a fast answer is refused as not asked for. For a file
// that is not a user file, user_file must be empty, because the answer is looked up with an empty
// name.
void dmc_net::expect_download(uint16_t file_kind, uint8_t market, const std::string& user_file,
                              const std::string& target)
{
    qen::lock::scoped_lock hold(m_download_lock);
    m_downloads.emplace(std::make_tuple(file_kind, market, user_file), target);
}

// Finding and erasing under one lock lets one record admit one answer; a repeated answer would
// need a record of its own.
bool dmc_net::take_download(uint16_t file_kind, uint8_t market, const std::string& user_file, std::string& target)
{
    qen::lock::scoped_lock hold(m_download_lock);
    const auto at = m_downloads.find(std::make_tuple(file_kind, market, user_file));
    if (at == m_downloads.end())
        return false;
    target = at->second;
    m_downloads.erase(at);
    return true;
}

void dmc_net::forget_download(uint16_t file_kind, uint8_t market, const std::string& user_file)
{
    std::string target;
    take_download(file_kind, market, user_file, target);
}

void dmc_net::on_block_push(const block_broadcast_pkt2& push)
{
    const std::string text(reinterpret_cast<const char*>(push.content.data()), push.content.size());
    std::vector<block_info> before, after;
    // A text that does not load leaves the private blocks as they were and raises nothing.
    if (!dmc_PrivBM::get_mutable_instance().reload_text(text, before, after))
        return;
    auto evt = std::make_shared<dm_evt_new_block>();
    evt->value = push.flag;
    evt->before = std::move(before);
    evt->after = std::move(after);
    raise(evt);
}
