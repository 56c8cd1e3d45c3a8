// A client of the loopback server for the server's benchmarks: it sends a request and waits
// (bounded) for the answer of its id, and records when pushed snapshots arrive.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/wsock_client.h"
#include "net/wsock_comm_manager.h"
#include "platform/codec/pkt/packets.h"
#include "tools/quote-server/quote_server.h"

namespace bench_client {

using steady = std::chrono::steady_clock;

class recording_client : public qen::net::wsock_client {
public:
    using wsock_client::wsock_client;
    ~recording_client() override { stop(); }

    void process_request(const qen::net::packetinfo_t& info, const qen::binbuffer& body) override
    {
        std::lock_guard guard(m_mutex);
        if (info.id == memory_broadcast_pkt2::ID)
            m_arrivals.push_back(steady::now());
        else
            m_answers[info.id] = std::string(reinterpret_cast<const char*>(body.data()), body.size());
    }
    std::vector<steady::time_point> take_arrivals()
    {
        std::lock_guard guard(m_mutex);
        return std::exchange(m_arrivals, {});
    }
    size_t arrived()
    {
        std::lock_guard guard(m_mutex);
        return m_arrivals.size();
    }
    // Sends the request and waits (bounded) for the answer's id.
    template <class Answer>
    std::optional<Answer> ask(qen::net::pkt::npktbase& request)
    {
        qen::binbuffer body;
        request.combine(body);
        send_packet(0, {request.info.id, ++m_seq, 0}, body, true);
        for (int i = 0; i < 10000; ++i) {
            {
                std::lock_guard guard(m_mutex);
                if (const auto it = m_answers.find(Answer::ID); it != m_answers.end()) {
                    Answer answer;
                    const std::string bytes = std::exchange(it->second, {});
                    m_answers.erase(it);
                    if (answer.parse(bytes.data(), static_cast<uint32_t>(bytes.size())))
                        return answer;
                    return std::nullopt;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

private:
    std::mutex m_mutex;
    std::vector<steady::time_point> m_arrivals;
    std::map<uint32_t, std::string> m_answers;
    uint32_t m_seq = 0;
};

template <class F>
bool wait_for(F done, int seconds)
{
    const auto end = steady::now() + std::chrono::seconds(seconds);
    while (!done() && steady::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return done();
}

// Connects the net-manager and quote clients to the server's port and logs the quote client in
// as the terminal does (a session key from the net manager, then the server login); true when
// the server accepted the login.
inline bool connect_and_log_in(qen::net::wsock_comm_manager& manager, uint16_t port,
                               const std::shared_ptr<recording_client>& nm,
                               const std::shared_ptr<recording_client>& quote)
{
    for (auto& c : {nm, quote}) {
        c->set_connect("127.0.0.1", port, false, 0);
        std::shared_ptr<qen::net::comm_service> service = c;
        manager.add_service(service);
        manager.start_one(c->svid());
    }
    wait_for([&] { return nm->is_connected(0) && quote->is_connected(0); }, 10);
    login_NM_request_pkt1 login;
    login.form = 1;
    login.user = "bench";
    const auto key = nm->ask<login_NM_response_pkt1>(login);
    login_svr_request_pkt1 server_login;
    server_login.conn_kind = 0x85;
    server_login.user = "bench";
    server_login.session_key = key ? key->session_key : 0;
    const auto logged_in = quote->ask<login_svr_response_pkt1>(server_login);
    return logged_in && logged_in->result == 0;
}

// The two clients of a benchmark, logged in to its server as the terminal logs in.
struct logged_in_clients {
    qen::net::wsock_comm_manager manager;
    std::shared_ptr<recording_client> nm = std::make_shared<recording_client>(&manager);
    std::shared_ptr<recording_client> quote = std::make_shared<recording_client>(&manager);

    // Starts the server and the clients and logs in: null when all went, else what did not.
    const char* start(quote_server::quote_server& server)
    {
        if (!server.start() || !manager.start_all()) return "server or clients did not start";
        if (!connect_and_log_in(manager, server.port(), nm, quote)) return "login failed";
        return nullptr;
    }
};

}  // namespace bench_client
