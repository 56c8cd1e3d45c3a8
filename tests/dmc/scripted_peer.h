// A stand-in for the servers on 127.0.0.1: a listener that records every packet it receives,
// with the connection kind its sender logged in as, and answers the session messages (net-manager
// login, server list, server login, version check, heartbeat, speed test, logout) as the session
// rules say. Tests set what it answers and push packets to its connections.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "net/wsock_comm_manager.h"
#include "net/wsock_listener.h"
#include "platform/codec/pkt/packets.h"
#include "tests/base/eventually.h"

namespace dmc_test {

struct peer_packet {
    uint32_t cnid = 0;
    uint8_t kind = 0;  // what the connection logged in as; 0 before its login
    qen::net::packetinfo_t info;
    std::string body;
};

class scripted_peer : public qen::net::wsock_listener {
public:
    // Listens on port 0: the system chooses the port as the peer binds, and `port` says it.
    explicit scripted_peer(qen::net::wsock_comm_manager* manager) : wsock_listener(manager)
    {
        set_address("127.0.0.1", 0);
    }
    ~scripted_peer() override { stop(); }

    // Once started.
    uint16_t port() const { return static_cast<uint16_t>(get_port()); }

    // What the peer answers.
    std::atomic<uint8_t> nm_result{0};
    std::atomic<uint64_t> session_key{0x5151};
    std::atomic<uint8_t> login_flag{0};
    std::atomic<bool> answer_speed{true};
    std::vector<svr_info_t> server_list;  // set before the client asks
    // Further answers: called after the packet was recorded.
    std::function<void(scripted_peer&, const peer_packet&)> on_request;

    std::vector<peer_packet> received(uint32_t id) const
    {
        std::lock_guard guard(m_mutex);
        std::vector<peer_packet> out;
        for (const auto& p : m_received)
            if (p.info.id == id)
                out.push_back(p);
        return out;
    }
    std::size_t count(uint32_t id) const { return received(id).size(); }
    bool wait_count(uint32_t id, std::size_t n) const
    {
        return eventually([&] { return count(id) >= n; });
    }
    void forget_received()
    {
        std::lock_guard guard(m_mutex);
        m_received.clear();
    }

    template <class Packet>
    static std::optional<Packet> decode(const peer_packet& p)
    {
        Packet packet(p.info);
        if (!packet.parse(p.body.data(), static_cast<uint32_t>(p.body.size())))
            return std::nullopt;
        return packet;
    }

    // The connection that logged in as the kind, 0 when none did.
    uint32_t connection_of(uint8_t kind) const
    {
        std::lock_guard guard(m_mutex);
        for (const auto& [cnid, k] : m_kinds)
            if (k == kind)
                return cnid;
        return 0;
    }

    bool push(uint32_t cnid, qen::net::pkt::npktbase& packet, uint32_t seq = 0)
    {
        qen::binbuffer body;
        if (!packet.combine(body))
            return false;
        return send_packet(cnid, {packet.info.id, seq, 0}, body, true);
    }

    bool push_raw(uint32_t cnid, uint32_t id, const std::string& bytes)
    {
        qen::binbuffer body(static_cast<uint32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), body.data());
        return send_packet(cnid, {id, 0, 0}, body, true);
    }

    void process_request(uint32_t cnid, const qen::net::packetinfo_t& info, const qen::binbuffer& payload) override
    {
        peer_packet p{cnid, 0, info, std::string(reinterpret_cast<const char*>(payload.data()), payload.size())};
        if (info.id == login_NM_request_pkt1::ID)
            set_kind(cnid, 0x81);
        if (info.id == login_svr_request_pkt1::ID) {
            if (const auto login = decode<login_svr_request_pkt1>(p))
                set_kind(cnid, login->conn_kind);
        }
        p.kind = kind_of(cnid);
        {
            std::lock_guard guard(m_mutex);
            m_received.push_back(p);
        }
        answer_session(p);
        if (on_request)
            on_request(*this, p);
    }

    void on_conn_close(uint32_t cnid) override
    {
        std::lock_guard guard(m_mutex);
        m_kinds.erase(cnid);
    }

private:
    void set_kind(uint32_t cnid, uint8_t kind)
    {
        std::lock_guard guard(m_mutex);
        m_kinds[cnid] = kind;
    }
    uint8_t kind_of(uint32_t cnid) const
    {
        std::lock_guard guard(m_mutex);
        const auto at = m_kinds.find(cnid);
        return at == m_kinds.end() ? 0 : at->second;
    }

    void answer_session(const peer_packet& p)
    {
        const uint32_t seq = p.info.seq;
        switch (p.info.id) {
        case 0x00000001: {
            qen::net::pkt::npktbase answer{qen::net::packetinfo_t{0x80000001, seq, 0}};
            push(p.cnid, answer, seq);
            break;
        }
        case 0x00000002:
            if (answer_speed) {
                qen::net::pkt::test_network_speed_response answer;
                push(p.cnid, answer, seq);
            }
            break;
        case login_NM_request_pkt1::ID: {
            login_NM_response_pkt1 answer;
            answer.result = nm_result;
            answer.session_key = nm_result == 0 ? session_key.load() : 0;
            answer.message = nm_result == 0 ? "welcome" : "refused";
            push(p.cnid, answer, seq);
            break;
        }
        case login_svr_request_pkt1::ID: {
            login_svr_response_pkt1 answer;
            answer.result = login_flag;
            answer.message = login_flag == 0 ? "accepted" : "key refused";
            push(p.cnid, answer, seq);
            break;
        }
        case svr_list_request_pkt1::ID: {
            svr_list_response_pkt1 answer;
            answer.servers = server_list;
            push(p.cnid, answer, seq);
            break;
        }
        case version_check_request_pkt1::ID: {
            version_check_response_pkt1 answer;
            answer.message = "current";
            push(p.cnid, answer, seq);
            break;
        }
        case logout_request_pkt1::ID: {
            logout_response_pkt1 answer;
            push(p.cnid, answer, seq);
            break;
        }
        default:
            break;
        }
    }

    mutable std::mutex m_mutex;
    std::vector<peer_packet> m_received;
    std::map<uint32_t, uint8_t> m_kinds;
};

}  // namespace dmc_test
