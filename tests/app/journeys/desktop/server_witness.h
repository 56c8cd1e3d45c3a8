// The loopback server asked on a connection of the journey's own, as any client asks it: what it
// serves of some symbols at the moment its clock stands at. The journeys compare what the program
// shows with these answers, so that a value is checked against the server's own data rather
// than against another reading of the program. A connection the server dropped (or a server
// restarted) is made again at the next question.
#pragma once

#include "platform/codec/pkt/packets.h"
#include "tests/app/journeys/desktop/desktop_session.h"
#include "tests/tools/quote-server/server_harness.h"
#include "tools/quote-server/record_builder.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace desktop {

class server_witness {
public:
    explicit server_witness(uint16_t port) : m_port(port) {}
    ~server_witness()
    {
        m_connections.clear();
        if (m_started) m_manager.stop_all();
    }

    // The items of each symbol the server knows among those asked; empty when no answer came.
    std::map<symbol_info, std::vector<double>> items(const std::vector<symbol_info>& symbols,
                                                      const std::vector<uint16_t>& items)
    {
        act_item_memory_request_pkt2 request;
        request.syms = symbols;
        request.items = items;
        std::map<symbol_info, std::vector<double>> out;
        const auto answer = ask<act_item_memory_response_pkt2>(request);
        if (!answer || answer->rs.get_reccount() != answer->syms.size()) return out;
        for (size_t row = 0; row < answer->syms.size(); ++row)
            for (const uint16_t item : items)
                out[answer->syms[row]].push_back(quote_server::number_at(answer->rs, static_cast<int>(row), item));
        return out;
    }

    // One trade as the tick lists show it: time (hhmmss), price, volume.
    using trade = std::tuple<uint32_t, double, double>;
    // The day's trades of the symbol so far, oldest first; none when no answer came.
    std::optional<std::vector<trade>> trades(const symbol_info& symbol, const qen::xdate& day)
    {
        tick_request_pkt2 request;
        request.sym = symbol;
        request.date = day;
        request.count = -1;
        const auto answer = ask<tick_response_pkt2>(request);
        if (!answer) return std::nullopt;
        std::vector<trade> out;
        const qen::rs::recordset& rs = answer->head;
        for (uint32_t i = 0; i < rs.get_reccount(); ++i) {
            const int row = static_cast<int>(i);
            out.emplace_back(server_test::field_of<qen::xtime>(rs, row, 101).get_time(), quote_server::number_at(rs, row, 103),
                             quote_server::number_at(rs, row, 213));
        }
        return out;
    }

    // One minute as the intraday chart draws it: price, and the day's volume at the minute's end.
    using minute = std::pair<double, double>;
    // The day's minutes of the symbol so far; none when no answer came.
    std::optional<std::vector<minute>> minutes(const symbol_info& symbol, const qen::xdate& day)
    {
        min_request_pkt2 request;
        request.sym = symbol;
        request.date = day;
        const auto answer = ask<min_response_pkt2>(request);
        if (!answer) return std::nullopt;
        std::vector<minute> out;
        for (uint32_t i = 0; i < answer->rs.get_reccount(); ++i)
            out.emplace_back(quote_server::number_at(answer->rs, static_cast<int>(i), 103),
                             quote_server::number_at(answer->rs, static_cast<int>(i), 211));
        return out;
    }

    // One day bar as the server keeps it: its day (yyyymmdd) and prices, unadjusted.
    struct day_bar {
        uint32_t day = 0;
        double open = 0, high = 0, low = 0, close = 0;
    };
    // The symbol's whole day history as the server downloads it, oldest first; none when no
    // answer came.
    std::optional<std::vector<day_bar>> day_bars(const symbol_info& symbol)
    {
        download_history_request_pkt2 request;
        request.sym = symbol;
        request.type = 101;
        request.date = qen::xdate(19900101);
        request.count = 0;
        const auto answer = ask<download_history_response_pkt2>(request);
        if (!answer) return std::nullopt;
        std::vector<day_bar> out;
        const qen::rs::recordset& rs = answer->rs;
        for (uint32_t i = 0; i < rs.get_reccount(); ++i) {
            const int row = static_cast<int>(i);
            out.push_back({server_test::field_of<qen::xdate>(rs, row, 102).get_date(), quote_server::number_at(rs, row, 104),
                           quote_server::number_at(rs, row, 107), quote_server::number_at(rs, row, 108),
                           quote_server::number_at(rs, row, 105)});
        }
        return out;
    }

private:
    // Waits generously for the answer to a request: a whole market's answer under the sanitizers
    // on a loaded machine takes seconds.
    template <class Response, class Request>
    std::optional<Response> ask(Request& request)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!logged_in()) continue;
            const size_t before = m_quote->all(Response::ID).size();
            m_quote->send(request);
            if (!wait_until([&] { return m_quote->all(Response::ID).size() > before || !m_quote->connected(); },
                            std::chrono::seconds(120)) ||
                m_quote->all(Response::ID).size() <= before) {
                m_quote.reset();
                continue;
            }
            const server_test::received r = m_quote->all(Response::ID)[before];
            Response packet(r.info);
            if (packet.parse(r.body.data(), static_cast<uint32_t>(r.body.size()))) return packet;
        }
        return std::nullopt;
    }

    template <class Response, class Request>
    std::optional<Response> ask_once(server_test::raw_client& client, Request& request)
    {
        const size_t before = client.all(Response::ID).size();
        client.send(request);
        if (!wait_until([&] { return client.all(Response::ID).size() > before; }, std::chrono::seconds(60))) return std::nullopt;
        const server_test::received r = client.all(Response::ID)[before];
        Response packet(r.info);
        if (!packet.parse(r.body.data(), static_cast<uint32_t>(r.body.size()))) return std::nullopt;
        return packet;
    }

    std::shared_ptr<server_test::raw_client> connect()
    {
        if (!m_started) m_started = m_manager.start_all();
        auto client = std::make_shared<server_test::raw_client>(&m_manager);
        client->set_connect("127.0.0.1", m_port, false, 0);
        std::shared_ptr<qen::net::comm_service> service = client;
        if (!m_manager.add_service(service) || !m_manager.start_one(client->svid())) return nullptr;
        if (!wait_until([&] { return client->connected(); }, std::chrono::seconds(30))) return nullptr;
        m_connections.push_back(client);
        return client;
    }

    // A quote connection logged in as the program logs in: the net manager's session key first.
    bool logged_in()
    {
        if (m_quote && m_quote->connected()) return true;
        m_quote.reset();
        const auto manager = connect();
        if (!manager) return false;
        login_NM_request_pkt1 nm;
        nm.form = 1;
        nm.user = "witness";
        const auto key = ask_once<login_NM_response_pkt1>(*manager, nm);
        if (!key) return false;
        const auto quote = connect();
        if (!quote) return false;
        login_svr_request_pkt1 login;
        login.conn_kind = 0x85;
        login.user = "witness";
        login.session_key = key->session_key;
        const auto accepted = ask_once<login_svr_response_pkt1>(*quote, login);
        if (!accepted || accepted->result != 0) return false;
        m_quote = quote;
        return true;
    }

    uint16_t m_port;
    qen::net::wsock_comm_manager m_manager;
    bool m_started = false;
    std::vector<std::shared_ptr<server_test::raw_client>> m_connections;
    std::shared_ptr<server_test::raw_client> m_quote;
};

}  // namespace desktop
