// The server's moving market: each symbol follows today's course of the market model from its
// last generated close, each push a few ticks around it, within the daily limit, with volume
// and amount only rising through the day, and calls an auction in its market's auction windows;
// signals follow the walk; the analysis snapshots change with the day. The packets are built here; the server feeds
// them to its module and sends them. A symbol met for the first time brings the module's
// intraday stores up to the clock with the snapshots of its session so far.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/seeded_random.h"

class q_symbol;

namespace quote_server {

class server_module;

class market_pushes {
public:
    market_pushes(server_module& module, const market_model& model, uint64_t seed);

    // False for a symbol the module does not know.
    bool next_snapshot(const symbol_info& symbol, memory_broadcast_pkt2& out);
    // The analysis snapshots of the symbol's periods whose states changed (a new day) since
    // they were last stored in the server's module, or last pushed: the states of a period
    // are fixed by the seed, the symbol, the period and the day (analysis_states.h).
    enum class ta_memory_mark { stored, pushed };
    std::vector<ta_memory_broadcast_pkt2> ta_memory_of(const symbol_info& symbol, ta_memory_mark mark);
    bool next_signal(const symbol_info& symbol, ta_signal_broadcast_pkt2& out);
    // Every market trading, at the clock's date and time.
    std::vector<market_status_broadcast_pkt2> market_statuses() const;
    std::vector<market_action_broadcast_pkt2> market_actions() const;
    // Starts the symbol's walk when it has none yet, catching its session up (see above).
    void catch_up(const symbol_info& symbol);
    // The symbol's move today, its walk started as by catch_up; no move for a symbol the
    // module does not know.
    day_move today_move(const symbol_info& symbol);

private:
    struct walk {
        double prev_close = 0, prev_settlement = 0, open = 0, price = 0, high = 0, low = 0, volume = 0, amount = 0;
        double auction_volume = 0;
        uint32_t steps = 0;
        double tick = 0.01;
        price_band band;
        double minute_volume = 0;  // what a minute trades on the day before's volume
        std::shared_ptr<const day_course> course;
    };
    walk& walk_of(const symbol_info& symbol, q_symbol& found);
    // The snapshots of the session from the pre-open auction to the clock, fed to the module
    // (not sent), unless its stores already hold today's intraday data (a restart that day).
    void replay_session(const symbol_info& symbol, q_symbol& found, walk& w);
    // One step of the walk at a time of day: an auction step inside the symbol's auction
    // windows, else a trade of `minutes` minutes' volume; the snapshot carries the items the
    // step changed.
    void step(const symbol_info& symbol, const q_symbol& found, walk& w, const qen::xtime& time, double minutes,
              seeded_random& random, memory_broadcast_pkt2& out);

    server_module& m_module;
    const market_model& m_model;
    const uint64_t m_seed;
    std::mutex m_mutex;
    seeded_random m_random;
    std::map<symbol_info, walk> m_walks;
    std::map<std::pair<symbol_info, uint16_t>, qen::xdate> m_ta_stored, m_ta_pushed;
};

}  // namespace quote_server
