// The network client of the process: it owns the transport's communication manager, keeps the
// connection to the net manager and the connections to the quote, cloud-value and history
// servers, chooses servers from the lists the net manager sends, stamps and sends every request,
// receives every packet and runs the processing thread that sends the heartbeat, refreshes
// cloud values and dispatches received packets by packet id.
// The work is split by family: dmc_net.cpp (life, sending, lookups), dmc_net_connect.cpp
// (connections), dmc_net_session.cpp (connection steps, login and session answers),
// dmc_net_speed.cpp (speed tests), dmc_net_process.cpp (processing thread, heartbeat, cloud
// refresh), dmc_net_dispatch.cpp (dispatch table) and dmc_net_requests*.cpp (request builders).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/binbuffer.h"
#include "base/lock.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "dmc/dmc_conn_group.h"
#include "dmc/dmc_packet_que.h"
#include "dmc/dmc_sequence.h"
#include "dmc/dmc_server_list.h"
#include "dmc/dmc_session.h"
#include "net/comm_service.h"
#include "platform/codec/pkt/packets_fwd.h"

namespace qen::net {
class wsock_client;
class wsock_comm_manager;
namespace pkt {
class npktbase;
}
}  // namespace qen::net
struct taselect_t;
class dmc_tcpclient;

namespace dmc_conn_kind {
constexpr uint8_t none = 0;
constexpr uint8_t nm = 0x81;
constexpr uint8_t quote = 0x85;
constexpr uint8_t history = 0x86;
constexpr uint8_t cloud = 0x87;
}  // namespace dmc_conn_kind

// One outgoing request: the connection kind and server level that choose its connection (level
// 0: the first connection of the kind), its identity and its encoded body.
struct dmc_request_t {
    uint8_t kind = 0;
    uint16_t level = 0;
    qen::net::packetinfo_t info;
    qen::binbuffer body;
};

// A speed test waiting for its answer.
struct speed_test_t {
    std::string host;
    int32_t port = 0;
    qen::net::conninfo_t conn;
    int64_t started_ms = 0;  // monotonic milliseconds of the injectable clock
};

class dmc_net {
public:
    static constexpr uint32_t heartbeat_seconds = 30;
    static constexpr unsigned long server_idle_ms = 60000;
    static constexpr int packets_per_step = 16;
    static constexpr uint32_t step_ms = 8;
    static constexpr int64_t logout_request_gap_seconds = 5;

    static dmc_net& get_mutable_instance();
    // False once the process-wide instance is gone (at unload), for threads that outlive it.
    static bool alive();

    dmc_net();
    ~dmc_net();
    dmc_net(const dmc_net&) = delete;
    dmc_net& operator=(const dmc_net&) = delete;

    // Settings.
    void set_app_info(const std::string& name, const std::string& version);
    std::string app_name() const;
    std::string app_version() const;
    dmc_session& session() { return m_session; }
    bool set_proxy(unsigned int type, const std::string& address, const std::string& user,
                   const std::string& password);

    // Life: the processing thread and the manager's services.
    bool start();
    // Logs out, disconnects every server, then the stop step.
    void stop();
    // Stops, then returns the client to the state of a new one: no application or user, no
    // session key, no proxy, no server lists, no download expected, no logout request seen, the
    // first heartbeat 30 s from now. For a process that starts its sessions over from the
    // beginning (a test program running many sessions in one process).
    void reset();
    bool is_started() const { return m_started.load(); }

    // Connections.
    bool connect_nm(const std::string& host, int port);
    void disconnect_nm();
    // The quote connections of levels 2, 3 and 4 (false at the first that cannot be made), each
    // followed by the cloud-value and history connections of its level.
    bool connect_servers();
    void disconnect_servers();
    bool connect_qs(uint16_t level);
    bool connect_cv(uint16_t level);
    bool connect_hs(uint16_t level);
    void disconnect_qs();
    void disconnect_cv();
    void disconnect_hs();
    // At least one quote connection, every one connected.
    bool all_qs_connected();
    bool is_connected() { return is_started() && all_qs_connected(); }
    int qs_auto_connect_count();
    // The connections the manager holds, speed tests included.
    int service_count();
    // The requests of the facade go out only while started and connected.
    bool request_gate() { return is_connected(); }

    // Speed tests.
    bool test_speed(const std::string& host, int port);
    void clear_speed_tests();

    // Lookups.
    uint8_t conn_kind(const qen::net::conninfo_t& conn) const;
    bool conn_levels(const qen::net::conninfo_t& conn, std::vector<uint16_t>& levels) const;
    static std::map<uint16_t, std::vector<symbol_info>> group_by_level(const std::vector<symbol_info>& symbols);
    dmc_server_list& quote_servers() { return m_qs_list; }
    dmc_server_list& cloud_servers() { return m_cv_list; }
    dmc_server_list& history_servers() { return m_hs_list; }
    dmc_conn_group& quote_group() { return m_qs_group; }
    dmc_conn_group& cloud_group() { return m_cv_group; }
    dmc_conn_group& history_group() { return m_hs_group; }
    qen::net::conninfo_t nm_conn() const { return {m_nm_svid.load(), 0}; }

    // Sending.
    int32_t next_sequence() { return m_sequence.next(); }
    // On the connection that the kind and level select; false when there is none or the
    // transport refuses the packet.
    bool send_request(const dmc_request_t& request);
    // Takes the next sequence number into the packet and encodes its body; false when the body
    // cannot be encoded.
    bool stamp(qen::net::pkt::npktbase& pkt, qen::binbuffer& body);
    // stamp, then send_request.
    bool send_built(qen::net::pkt::npktbase& pkt, uint8_t kind, uint16_t level);
    // stamp, then the transport's send on that connection itself.
    bool send_on(qen::net::pkt::npktbase& pkt, const qen::net::conninfo_t& conn);

    // Connection steps, called by the connections' hooks on the transport's threads.
    void on_conn_connected(const qen::net::conninfo_t& conn);
    void on_conn_closed(const qen::net::conninfo_t& conn);
    void on_conn_error(const qen::net::conninfo_t& conn, unsigned long code);
    void on_packet(const qen::net::conninfo_t& conn, const qen::net::packetinfo_t& info, const qen::binbuffer& body);

    // The processing step: the heartbeat pass when due, then up to 16 received packets.
    void process_step();
    void heartbeat_pass();
    bool refresh_cloud_values();
    bool refresh_cloud_index_counts();
    bool dispatch_packet(const dmc_packet_t& packet);
    std::size_t received_count() const { return m_received.size(); }

    // Builders of the session and its files.
    bool login_nm();
    bool login_server(const qen::net::conninfo_t& conn);
    bool logout(const qen::net::conninfo_t& conn);
    bool request_version_check();
    bool request_server_list();
    bool request_file(uint16_t file_kind, uint8_t market, const std::string& local_path, uint16_t level);
    bool request_xdr_file(uint8_t market);
    bool request_shr_stru_file(uint8_t market);
    bool upload_user_file(const std::string& name, const qen::binbuffer& content);
    bool download_user_file(const std::string& name, uint32_t size, uint64_t crc);

    // Builders of market requests.
    bool request_section_table(uint8_t market);
    bool request_symbol_table(uint8_t market);
    bool request_sta_memory(uint8_t market);
    bool request_lately_days(uint8_t market);
    bool request_market_status(uint8_t market);
    bool request_section_status(uint8_t market);

    // Builders of symbol data requests; kind 0x85 asks a quote server, 0x86 downloads from a
    // history server.
    bool register_symbols(const std::vector<symbol_info>& symbols);
    // Each symbol's snapshot state set to requested, its snapshot and analysis snapshot asked for.
    void request_snapshots(const std::vector<symbol_info>& symbols);
    bool unregister_symbols(const std::vector<symbol_info>& symbols);
    bool request_act_memory(const symbol_info& symbol, uint8_t kind);
    bool request_act_item_memory(const std::vector<symbol_info>& symbols, const std::vector<uint16_t>& items,
                                 uint8_t kind);
    bool request_tick(const symbol_info& symbol, const qen::xdate& date, int32_t count, bool first, bool reset);
    bool request_min(const symbol_info& symbol, const qen::xdate& date, bool reset, uint8_t kind);
    bool request_auction(const symbol_info& symbol, const qen::xdate& date, bool reset);
    bool request_tmk(const symbol_info& symbol, const qen::xdate& date, bool reset, uint8_t kind);
    bool request_tmk5s(const symbol_info& symbol, const qen::xdate& date, bool reset);
    bool request_history(const symbol_info& symbol, uint16_t type, int32_t count, bool first, bool reset,
                         uint8_t kind);
    bool request_history_by_date(const symbol_info& symbol, uint16_t type, const qen::xdate& end, int32_t count,
                                 bool reset);
    bool download_history(const symbol_info& symbol, uint16_t type, const qen::xdate& end, int32_t count,
                          bool option);
    bool request_shr_stru(const symbol_info& symbol, uint8_t kind);
    bool request_f10(const symbol_info& symbol, uint8_t page);
    bool request_block_ranking_top(const std::string& category, uint16_t item, const qen::xdate& date,
                                   uint32_t count, bool option);
    bool request_symbol_block_ranking(const symbol_info& symbol, const std::vector<std::string>& categories,
                                      uint16_t item, const qen::xdate& date);
    bool request_notify_list();

    // Builders of analysis requests.
    bool request_ta_memory(const symbol_info& symbol);
    bool request_ta_item_memory(const std::vector<symbol_info>& symbols, uint16_t first, uint16_t second);
    bool request_ta_tmk(const symbol_info& symbol, uint16_t type, const qen::xdate& date, bool option);
    bool request_ta_history(const symbol_info& symbol, uint16_t type, int32_t count, bool first, bool reset);
    bool request_ta_history_by_date(const symbol_info& symbol, uint16_t type, const qen::xdate& end,
                                    int32_t count, bool reset);
    bool request_ta_signal(uint8_t group, int32_t value);
    bool request_ta_select(uint8_t group, const std::vector<taselect_t>& conditions, uint8_t option);
    bool request_ta_plan_select(uint8_t group, const std::string& plan, uint16_t option);

    // Builders of cloud-value requests.
    bool request_new_cvalues(const std::vector<symbol_info>& symbols, const std::vector<std::string>& names,
                             const std::vector<uint16_t>& types);
    bool request_new_cvalue_minbase(const symbol_info& symbol, const std::string& name, uint16_t type);
    bool request_cvalue_history(const symbol_info& symbol, const std::string& name, uint16_t type, uint32_t count,
                                bool option);
    bool request_cvalue_history_by_date(const symbol_info& symbol, const std::string& name, uint16_t type,
                                        const qen::xdate& start, bool option);
    bool request_new_cindexcounts(const std::vector<symbol_info>& symbols, const std::vector<std::string>& names,
                                  const std::vector<uint16_t>& types);
    bool request_new_cindexcount_minbase(const symbol_info& symbol, const std::string& name, uint16_t type);
    bool request_cindexcount_history(const symbol_info& symbol, const std::string& name, uint16_t type,
                                     uint32_t count, bool option);
    bool request_cindexcount_history_by_date(const symbol_info& symbol, const std::string& name, uint16_t type,
                                             const qen::xdate& start, bool option);

private:
    class proc_thread;

    // Ends every connection and the processing thread; what the lists hold is kept.
    void shutdown();

    // Connection making, shared by the three kinds of data servers.
    bool connect_server(uint8_t kind, uint16_t level);
    void disconnect_group(uint8_t kind, bool log_out);
    std::shared_ptr<dmc_tcpclient> new_client(const std::string& host, int port, bool auto_connect,
                                                    unsigned long idle_ms);
    void release_service(uint32_t svid);
    void raise_conn_event(uint8_t kind, uint16_t level, uint8_t state, const qen::net::conninfo_t& conn,
                          int32_t reconnects, int32_t error);
    dmc_server_list& list_of(uint8_t kind);
    dmc_conn_group& group_of(uint8_t kind);

    // The transport client of a connection; empty when the manager does not know it.
    std::shared_ptr<qen::net::wsock_client> client_of(const qen::net::conninfo_t& conn);
    // The configured address of a connection (empty and 0 when the manager does not know it).
    std::string service_host(const qen::net::conninfo_t& conn);
    int service_port(const qen::net::conninfo_t& conn);

    // Speed tests.
    // The test of a connection, copied and, with take, removed from the list.
    bool find_speed_test(const qen::net::conninfo_t& conn, speed_test_t& test, bool take);
    // The speed request on a test's connection that came up; false when it is no test's.
    bool start_speed_exchange(const qen::net::conninfo_t& conn);
    // A test whose connection failed: its event with -1, its connection released; false when the
    // connection is no test's.
    bool end_speed_test(const qen::net::conninfo_t& conn);
    void on_speed_answer(const qen::net::conninfo_t& conn, const qen::net::packetinfo_t& info,
                         const qen::binbuffer& body);
    // Connections to stop and remove on the processing thread (never from their own hooks).
    void retire(uint32_t svid);
    void release_retired();

    // Session answers (dmc_net_session.cpp).
    void on_login_nm_response(const login_NM_response_pkt1& resp);
    void on_login_svr_response(const qen::net::conninfo_t& conn, const login_svr_response_pkt1& resp);
    void on_svr_list_response(const svr_list_response_pkt1& resp);
    void on_logout_request(const logout_request_pkt1& req);
    void on_upload_file_response(const upload_file_response_pkt1& resp);
    void on_download_file_response(const download_file_response_pkt1& resp);
    // Registration again, snapshots asked again, after a quote connection's login was accepted.
    void reregister_on(const qen::net::conninfo_t& conn);
    void on_block_push(const block_broadcast_pkt2& push);

    bool request_market_file(uint16_t file_kind, uint8_t market);
    // Sends a download request whose answer is then expected; the answer's event names target.
    bool send_download_request(download_file_request_pkt1& pkt, uint8_t kind, uint16_t level,
                               const std::string& target);

    // Downloads asked for and not answered yet: only their answers are taken.
    void expect_download(uint16_t file_kind, uint8_t market, const std::string& user_file, const std::string& target);
    bool take_download(uint16_t file_kind, uint8_t market, const std::string& user_file, std::string& target);
    void forget_download(uint16_t file_kind, uint8_t market, const std::string& user_file);

    std::atomic<bool> m_started{false};
    mutable qen::lock::spin_lock m_app_lock;
    std::string m_app_name;
    std::string m_app_version;
    dmc_session m_session;
    dmc_sequence m_sequence;

    std::unique_ptr<qen::net::wsock_comm_manager> m_manager;
    std::atomic<uint32_t> m_nm_svid{0};
    dmc_server_list m_qs_list, m_cv_list, m_hs_list;
    dmc_conn_group m_qs_group, m_cv_group, m_hs_group;

    std::atomic<int64_t> m_last_heartbeat{0};
    dmc_packet_que m_received;
    std::unique_ptr<proc_thread> m_thread;

    qen::lock::spin_lock m_speed_lock;
    std::vector<speed_test_t> m_speed_tests;
    qen::lock::spin_lock m_retired_lock;
    std::vector<uint32_t> m_retired;

    std::atomic<int64_t> m_last_logout_request{0};
    qen::lock::spin_lock m_download_lock;
    std::multimap<std::tuple<uint16_t, uint8_t, std::string>, std::string> m_downloads;
};
