// The server's moving market: each symbol trades on today's course of the market model from
// its last generated close, one trade every three seconds of continuous trading, within the
// daily limit, at the bid or at the ask (day_trades.h), and calls an auction in its market's
// auction windows. The trades lie at fixed times of the day, so that the clock alone says how
// far the day has gone: a push sends the trades the clock has reached since the last one, and
// the day's volume and amount are the sums of its trades, however often the server restarts. An
// index trades its members' volume and amount and moves with their course. Signals follow the
// walk; the analysis snapshots change with the day. The packets are built here; the server
// feeds them to its module and sends them. A symbol met for the first time brings the module's
// intraday stores up to the clock with the trades of its day so far.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets.h"
#include "tools/quote-server/day_states.h"
#include "tools/quote-server/day_trades.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/market_sessions.h"
#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/seeded_random.h"

class q_symbol;

namespace quote_server {

class server_module;

class market_pushes {
public:
    market_pushes(server_module& module, const market_model& model, uint64_t seed);

    // The snapshots of the trades and auction steps the clock reached since the symbol's last
    // push, in order; none for a symbol the module does not know. `ahead`: when the clock has
    // reached none, the day's next one (a push driven by hand, without a running clock).
    std::vector<memory_broadcast_pkt2> due_snapshots(const symbol_info& symbol, bool ahead);
    // The analysis snapshots of the symbol's periods whose states changed (a new day) since
    // they were last stored in the server's module, or last pushed: the states of a period
    // are fixed by the seed, the symbol, the period and the day (analysis_states.h).
    enum class ta_memory_mark { stored, pushed };
    std::vector<ta_memory_broadcast_pkt2> ta_memory_of(const symbol_info& symbol, ta_memory_mark mark);
    bool next_signal(const symbol_info& symbol, ta_signal_broadcast_pkt2& out);
    // Each market's phase at the trading clock (market_sessions.h): its status, with the day
    // served and the clock's time.
    std::vector<market_status_broadcast_pkt2> market_statuses() const;
    // The same for each section of a market that keeps sessions of its own.
    std::vector<section_status_broadcast_pkt2> section_statuses() const;
    std::vector<market_action_broadcast_pkt2> market_actions() const;
    // Starts the symbol's walk when it has none yet, catching its session up (see above).
    void catch_up(const symbol_info& symbol);
    // The symbol's move today at the trading clock; no move for a symbol the module does not
    // know.
    day_move today_move(const symbol_info& symbol);
    // The symbol's state at the trading clock (day_states.h), for a symbol whose walk does not
    // feed the module's stores. None when it does: the stores are then brought up as catch_up
    // brings them, and hold what an answer of the symbol's own shows. None for a symbol the
    // module does not know.
    std::optional<present_state> present(const symbol_info& symbol);
    // The symbols the push rounds send, told at each round: their walks move with the rounds
    // alone (walk_of).
    void follow(std::set<symbol_info> symbols);
    // Makes the symbols' days in the background (day_states::prepare).
    void prepare(std::vector<symbol_info> symbols) { m_days.prepare(std::move(symbols)); }
    // The days of the market: a client's answer holds their background making back
    // (day_states::answer_under_way).
    day_states& days() { return m_days; }

private:
    // A step of the day: an auction step (slot -1) or the trade `slot` of trading minute `minute`.
    struct beat {
        qen::xtime time;
        uint32_t order = 0;  // the seconds since the day's start (market_sessions.h)
        int minute = -1, slot = -1;
    };
    struct walk {
        double prev_close = 0, prev_settlement = 0, open = 0, price = 0, high = 0, low = 0, volume = 0, amount = 0;
        double auction_volume = 0;
        uint32_t steps = 0;
        double tick = 0.01;
        price_band band;
        std::shared_ptr<const day_course> course;
        std::shared_ptr<const symbol_day> day;
        std::shared_ptr<const day_trades> trades;  // a plain symbol's
        bool index = false;
        members_so_far breadth;  // an index's, as of the latest snapshot
        market_hours hours;
        std::vector<beat> beats;
        size_t next = 0;  // the first beat not taken yet
        int cached_minute = -2;
        std::vector<trade> minute_trades, next_minute_trades;
        bool stores_fed = false;  // the module's stores hold the day up to the walk
    };
    // What a walk is asked for: its state (a move, a signal), the module's stores of the day
    // up to the clock (an intraday request), or the steps a push sends.
    enum class need { state, stores, push };
    walk make_walk(const symbol_info& symbol, q_symbol& found);
    // The symbol's walk brought to the clock as `wanted` needs. The module's stores, once fed,
    // are kept in step with the walk; a walk that went on without them starts again from the
    // open when they are wanted. A push leaves the latest step the clock reached to itself.
    walk& walk_of(const symbol_info& symbol, q_symbol& found, need wanted);
    // The beats of the trading clock's day up to its time (every beat of a day served closed).
    size_t beats_due(const walk& w) const;
    // The walk's steps up to beat `due`, fed to the module (not sent) when `feed`. Each trade's
    // merge would cost the module a tick, a minute and a bar update: the stores take the first,
    // the highest, the lowest and the last trade of each minute (an index: the last), and then
    // the day's ticks whole. Stores are not fed when they already hold today's intraday data
    // (a restart that day) or the market's day crosses midnight.
    void replay_session(const symbol_info& symbol, q_symbol& found, walk& w, bool feed, size_t due);
    // The step of one beat; the snapshot, when asked for, carries the items the step changed.
    void step(const symbol_info& symbol, const q_symbol& found, walk& w, const beat& b, memory_broadcast_pkt2* snapshot);
    const std::vector<trade>& trades_in_minute(walk& w, int minute);
    // The trade after trade `slot` of minute `minute`; none at the day's end.
    std::optional<trade> trade_after(walk& w, int minute, int slot);

    server_module& m_module;
    const market_model& m_model;
    const uint64_t m_seed;
    std::mutex m_mutex;
    std::map<symbol_info, walk> m_walks;
    std::set<symbol_info> m_followed;
    day_states m_days;
    std::map<std::pair<symbol_info, uint16_t>, qen::xdate> m_ta_stored, m_ta_pushed;
};

}  // namespace quote_server
