#include <vector>

#include "base/clock.h"
#include "dmc/dmc_QM.h"
#include "dmc/dmc_net.h"
#include "dmc/dmc_proc_thread.h"
#include "net/wsock_comm_manager.h"
#include "platform/codec/pkt/packets.h"

namespace {

constexpr uint32_t heartbeat_answer_id = 0x80000001;
constexpr uint32_t speed_answer_id = 0x80000002;

}  // namespace

void dmc_net::on_packet(const qen::net::conninfo_t& conn, const qen::net::packetinfo_t& info,
                        const qen::binbuffer& body)
{
    if (info.id == heartbeat_answer_id)
        return;
    if (info.id == speed_answer_id) {
        on_speed_answer(conn, info, body);
        return;
    }
    // The processing thread is woken at once rather than on its next 8 ms time-out: a burst of
    // pushes at the market's open outruns 16 packets per 8 ms.
    if (m_received.push({conn, info, body}))
        m_thread->wake();
}

void dmc_net::process_step()
{
    release_retired();
    const int64_t now = qen::clock::wall_seconds();
    if (now - m_last_heartbeat.load() >= heartbeat_seconds)
        heartbeat_pass();
    std::vector<dmc_packet_t> packets;
    m_received.pop(packets, packets_per_step);
    for (const dmc_packet_t& packet : packets)
        dispatch_packet(packet);
    // Still 16 per step, so that the heartbeat and a stop are seen between steps; the next step
    // follows at once while packets wait.
    if (m_received.size() != 0)
        m_thread->wake();
}

void dmc_net::heartbeat_pass()
{
    qen::net::pkt::alive_request alive;
    qen::binbuffer body;
    if (alive.combine(body)) {
        auto send_alive = [&](const qen::net::conninfo_t& conn) {
            if (conn.svid == 0)
                return;
            qen::net::packetinfo_t info{qen::net::pkt::alive_request::ID, static_cast<uint32_t>(next_sequence()), 0};
            m_manager->send_packet(conn, info, body, true);
        };
        send_alive(nm_conn());
        for (const dmc_conn_group* group : {&m_qs_group, &m_cv_group, &m_hs_group}) {
            for (const dmc_conn_ptr& conn : group->copy())
                send_alive(conn->conn);
        }
    }
    refresh_cloud_values();
    refresh_cloud_index_counts();
    m_last_heartbeat = qen::clock::wall_seconds();
}

bool dmc_net::refresh_cloud_values()
{
    const cloud_request_lists lists = cloud_value_lists(dmc_QM::get_mutable_instance().cloud_registrations().keys());
    return lists.complete() && request_new_cvalues(lists.symbols, lists.names, lists.types);
}

bool dmc_net::refresh_cloud_index_counts()
{
    const cloud_request_lists lists = cloud_value_lists(dmc_QM::get_mutable_instance().cloud_registrations().keys());
    return lists.complete() && request_new_cindexcounts(lists.symbols, lists.names, lists.types);
}
