// A loopback server over a small generated tree under a manual clock set to a trading
// morning, and raw protocol clients over the transport's TCP client that record what
// arrives and decode it into the packet classes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "net/wsock_client.h"
#include "net/wsock_comm_manager.h"
#include "platform/codec/pkt/packets.h"
#include "tests/base/eventually.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/quote_server.h"

namespace server_test {

struct received {
    qen::net::packetinfo_t info;
    std::string body;
};

class raw_client : public qen::net::wsock_client {
public:
    using wsock_client::wsock_client;
    ~raw_client() override { stop(); }

    void on_connected() override { m_connected = true; }
    void on_close() override
    {
        std::lock_guard guard(m_mutex);
        ++m_closes;
    }
    void process_request(const qen::net::packetinfo_t& info, const qen::binbuffer& payload) override
    {
        std::lock_guard guard(m_mutex);
        m_received.push_back({info, std::string(reinterpret_cast<const char*>(payload.data()), payload.size())});
    }

    bool connected() { return m_connected && is_connected(0); }
    int closes()
    {
        std::lock_guard guard(m_mutex);
        return m_closes;
    }

    // Sends a packet with the next sequence number; returns that number.
    uint32_t send(qen::net::pkt::npktbase& packet)
    {
        qen::binbuffer body;
        EXPECT_TRUE(packet.combine(body));
        const uint32_t seq = ++m_seq;
        EXPECT_TRUE(send_packet(0, {packet.info.id, seq, 0}, body, true));
        return seq;
    }

    // Every message with the id received so far.
    std::vector<received> all(uint32_t id)
    {
        std::lock_guard guard(m_mutex);
        std::vector<received> out;
        for (const auto& r : m_received)
            if (r.info.id == id)
                out.push_back(r);
        return out;
    }

    // Waits (bounded) for the n-th message with the packet's id and decodes it.
    template <class Packet>
    std::optional<Packet> wait(size_t n = 1)
    {
        if (!eventually([&] { return all(Packet::ID).size() >= n; }))
            return std::nullopt;
        const received r = all(Packet::ID)[n - 1];
        Packet packet(r.info);
        if (!packet.parse(r.body.data(), static_cast<uint32_t>(r.body.size())))
            return std::nullopt;
        return packet;
    }

    // Sends the request and waits for its answer.
    template <class Response, class Request>
    std::optional<Response> ask(Request& request)
    {
        const size_t before = all(Response::ID).size();
        send(request);
        return wait<Response>(before + 1);
    }

private:
    std::mutex m_mutex;
    std::vector<received> m_received;
    std::atomic<bool> m_connected{false};
    int m_closes = 0;
    uint32_t m_seq = 0;
};

// The data of every test: a few symbols, a year and a half of days, two days of minutes.
inline quote_server::data_options small_data()
{
    quote_server::data_options d;
    d.seed = 7;
    d.stock_symbols = 6;
    d.futures_symbols = 2;
    d.day_history_days = 60;
    d.minute_history_days = 2;
    return d;
}

class server_test : public ::testing::Test {
protected:
    server_test() { clock.set_local(2024, 3, 15, 10, 0, 0); }

    void SetUp() override
    {
        options.data_folder = data.path();
        options.log_folder = data / "Log";
        options.push_interval_ms = 0;
        options.data = small_data();
    }
    void TearDown() override
    {
        clients.clear();
        manager.stop_all();
        if (server)
            server->stop();
    }

    void start_server()
    {
        server = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(server->start());
        ASSERT_TRUE(manager.start_all());
    }

    std::shared_ptr<raw_client> connect()
    {
        auto client = std::make_shared<raw_client>(&manager);
        client->set_connect("127.0.0.1", server->port(), false, 0);
        std::shared_ptr<qen::net::comm_service> service = client;
        EXPECT_TRUE(manager.add_service(service));
        EXPECT_TRUE(manager.start_one(client->svid()));
        EXPECT_TRUE(eventually([&] { return client->connected(); }));
        clients.push_back(client);
        return client;
    }

    // A net-manager login; the session key handed out (0 when refused).
    uint64_t log_in_nm(raw_client& client, const std::string& user = "demo", const std::string& password = "pw")
    {
        login_NM_request_pkt1 req;
        req.form = 1;
        req.user = user;
        req.password = password;
        const auto resp = client.ask<login_NM_response_pkt1>(req);
        return resp ? resp->session_key : 0;
    }

    // A connection logged in to the quote server with a fresh session key.
    std::shared_ptr<raw_client> quote_connection(uint8_t kind = 0x85)
    {
        auto nm = connect();
        const uint64_t key = log_in_nm(*nm);
        auto c = connect();
        login_svr_request_pkt1 req;
        req.conn_kind = kind;
        req.user = "demo";
        req.session_key = key;
        const auto resp = c->ask<login_svr_response_pkt1>(req);
        EXPECT_TRUE(resp && resp->result == 0);
        return c;
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder data;
    quote_server::server_options options;
    std::unique_ptr<quote_server::quote_server> server;
    qen::net::wsock_comm_manager manager;
    std::vector<std::shared_ptr<raw_client>> clients;
};

// A field of a record read back.
template <class T>
T field_of(const qen::rs::recordset& rs, int row, uint16_t item)
{
    T value{};
    rs.get_field(row, rs.get_fieldinfo_pos(item)).get(value);
    return value;
}

// True when no message with the id arrives within a short real-time wait.
inline bool stays_silent(raw_client& client, uint32_t id, size_t already = 0)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return client.all(id).size() == already;
}

}  // namespace server_test
