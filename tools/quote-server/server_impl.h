// The inside of quote_server, shared by its source files: quote_server.cpp (life, faults,
// the listener), session_answers.cpp (logins, server list, heartbeat, registration, files),
// data_answers.cpp (requests answered by the quote module), cloud_answers.cpp (cloud values,
// notifications, selections), ranking_answers.cpp (block rankings) and push_round.cpp.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/binbuffer.h"
#include "base/dmresult.h"
#include "base/logfile.h"
#include "platform/codec/pkt/npktbase.h"
#include "platform/codec/pkt/packets.h"
#include "tools/quote-server/client_sessions.h"
#include "tools/quote-server/fault_plan.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/market_pushes.h"
#include "tools/quote-server/quote_server.h"
#include "tools/quote-server/segment_ranking.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/server_module.h"
#include "tools/quote-server/session_keys.h"

namespace qen::net {
class wsock_comm_manager;
}
class q_market_data;
namespace quote_server {
class present_snapshot;
}

namespace quote_server {

class server_listener;
class server_timer;

struct quote_server::impl {
    using handler = std::function<void(uint32_t connection, const qen::net::packetinfo_t& info,
                                       const qen::binbuffer& body)>;

    explicit impl(server_options o);
    ~impl();

    // Transport hooks.
    void on_open(uint32_t connection);
    void on_close(uint32_t connection);
    void on_packet(uint32_t connection, const qen::net::packetinfo_t& info, const qen::binbuffer& body);
    // The timer thread's step: due delayed answers, then a push round when one is due.
    void on_tick();

    // Answers one request (faults already applied).
    void answer(uint32_t connection, const qen::net::packetinfo_t& info, const qen::binbuffer& body);
    // Encodes and sends a packet with the given sequence number.
    bool send(uint32_t connection, qen::net::pkt::npktbase& packet, uint32_t seq);
    // `ahead`: a round driven by hand brings each symbol's next trade when the clock has reached
    // none (market_pushes::due_snapshots).
    void push_round(bool ahead = false);
    bool push_market_action(uint8_t market, uint8_t action);
    // Brings the module's analysis snapshots of the symbol to the clock's day.
    void store_ta_memory(const symbol_info& symbol);
    // Fills row i with the snapshot of symbols[i] at the trading clock (market_pushes::present).
    void fill_present_rows(const std::vector<symbol_info>& symbols, qen::rs::recordset& rows);
    // Writes the file of the symbol's history that a request of the type needs (every file for
    // a type none stores; the analysis history for `analysis`) when they are made on demand and
    // it is not written yet.
    void ensure_histories(const symbol_info& symbol, uint16_t type, bool analysis = false);
    // ...and, for a request of a past day's minutes, its minutes and its past days' minute files.
    void ensure_past_minutes(const symbol_info& symbol);
    // A contract in its night session: the day just closed ends its day file (day_states::before_of).
    void add_closed_day(const symbol_info& symbol);

    // Decodes the request as Req; on success runs `fill(req)`. A failed decode is logged.
    template <class Req, class F>
    void decoded(const qen::net::packetinfo_t& info, const qen::binbuffer& body, F fill);

    void add_session_handlers();
    void add_data_handlers();
    void add_cloud_handlers();
    void add_ranking_handlers();
    // Every symbol of the installation served, with its section; listed once, on first use.
    const std::vector<listed_symbol>& served_symbols();
    bool accepts(const std::string& user, const std::string& password) const;
    std::string user_folder(const std::string& user) const;

    template <class... Args>
    void log_event(const char* format, Args... args)
    {
        if (log)
            log->Event(format, args...);
    }
    template <class... Args>
    void log_error(const char* format, Args... args)
    {
        if (log)
            log->Error(format, args...);
    }

    server_options options;
    std::unique_ptr<qen::log::logfile> log;
    server_module module;
    std::unique_ptr<market_model> model;
    qen::xdate generated_day;  // the day the tree was made for: its histories end the day before
    // One lock per symbol for the first writing of its histories on demand (striped: a symbol
    // always takes the same one).
    std::array<std::mutex, 64> history_locks;
    std::mutex minutes_made_mutex;
    std::once_flag served_listed;
    std::vector<listed_symbol> served;
    std::set<symbol_info> minutes_made;  // the symbols whose past days' minute files are made
    // The snapshots the latest rankings read, with the state each shows: the ranking board asks
    // for nine rankings of a market at once, and a symbol whose state has not moved since is
    // not made into a snapshot again (ranking_answers.cpp).
    // Striped by symbol, as every core of a ranking looks its symbols up at once.
    struct ranked_stripe {
        std::mutex mutex;
        std::map<symbol_info, std::pair<present_state, std::shared_ptr<const present_snapshot>>> snapshots;
    };
    std::array<ranked_stripe, 64> ranked_snapshots;

    // The symbols whose day files hold the last day (a new day's tree keeps the old ones; under
    // minutes_made_mutex).
    std::set<symbol_info> days_brought_up;
    std::unique_ptr<market_pushes> pushes;
    std::unique_ptr<qen::net::wsock_comm_manager> manager;
    std::shared_ptr<server_listener> listener;
    std::unique_ptr<server_timer> timer;
    client_sessions sessions;
    fault_plan faults;
    std::atomic<bool> signal_remaining_stuck{false};
    std::map<uint32_t, handler> handlers;
    std::vector<std::string> notifications;
    // The market files the quote module answers from (download files, static snapshots,
    // recent trade days), one set per market, used under their lock.
    std::mutex market_files_mutex;
    std::map<uint8_t, std::unique_ptr<q_market_data>> market_files;
    // `call(q_market_data&)` for the market under the lock; 104 for an unknown market.
    template <class F>
    dmresult_t with_market_files(uint8_t market, F call)
    {
        std::lock_guard guard(market_files_mutex);
        const auto it = market_files.find(market);
        return it == market_files.end() ? 104 : call(*it->second);
    }
    mutable std::mutex seen_mutex;
    std::map<uint32_t, uint64_t> seen_requests;  // packet id -> requests arrived
    std::atomic<bool> started{false};
    std::atomic<uint16_t> bound_port{0};
    std::atomic<int64_t> last_push_ms{0};
    std::atomic<uint64_t> rounds{0};
    // One push round or one answer at a time, so that what goes out on a connection is in the
    // order of the data it carries: an answer read from the module before a push round is sent
    // before the round, never after it with data older than the round's.
    std::mutex order_mutex;
    session_keys keys;
};

// A market status as the server's own module takes it in: trading, so that its stores take
// every trade the server makes; the clients are told the market's real phase.
market_status_broadcast_pkt2 for_own_stores(market_status_broadcast_pkt2 status);

template <class Req, class F>
void quote_server::impl::decoded(const qen::net::packetinfo_t& info, const qen::binbuffer& body, F fill)
{
    Req req(info);
    if (!req.parse(body.data(), body.size())) {
        log_error("cannot decode request %08x", info.id);
        return;
    }
    fill(req);
}

// A handler that decodes Req, lets `fill(req, resp)` build the answer and sends it when
// fill returns true.
template <class Req, class Resp, class Fill>
quote_server::impl::handler answer_with(quote_server::impl& d, Fill fill)
{
    return [&d, fill](uint32_t c, const qen::net::packetinfo_t& info, const qen::binbuffer& body) {
        d.decoded<Req>(info, body, [&](Req& req) {
            Resp resp;
            if (fill(req, resp))
                d.send(c, resp, info.seq);
        });
    };
}

}  // namespace quote_server
