// The day of every symbol the server trades, made once per symbol and day: its terms (the day
// before's close and volume, its band, its course), its trades (day_trades.h) and, for an
// index, its members' trades. From them the state of the day at the trading clock costs a
// look-up and one minute's trades, whatever the hour: the rankings and the answers about many
// symbols read the whole market's present at once. The pushes walk the same day trade by
// trade (market_pushes.h).
#pragma once

#include <cstdint>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "tools/quote-server/day_trades.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/market_sessions.h"
#include "tools/quote-server/open_interest.h"
#include "tools/quote-server/present_state.h"

class q_symbol;

namespace quote_server {

class server_module;

// The symbol's trading minutes: where each starts, and whether it trades continuously.
std::vector<trading_minute> trading_minutes(const q_symbol& symbol);

// A step of an index: trade `slot` of each member's minute `minute`, or the closing match (slot
// 0 of the day's last minute when it is an auction's).
struct index_step {
    qen::xtime time;
    int minute = 0, slot = 0;
};
std::vector<index_step> index_steps(const std::vector<trading_minute>& minutes);

// What a symbol's day is made of.
struct symbol_day {
    symbol_info symbol;
    qen::xdate date;
    double prev_close = 0, prev_settlement = 0, open = 0, tick = 0.01;
    double prev_volume = 0;  // the day before's, which the volume ratio compares with
    int minute_count = 0;
    price_band band;
    std::shared_ptr<const day_course> course;
    std::vector<trading_minute> minutes;
    std::vector<uint32_t> minute_orders;  // each minute's start in the day's order (market_sessions.h)
    market_hours hours;
    // The steps of its call auctions, one a minute of their windows; the closing match takes
    // the place of the last.
    std::vector<qen::xtime> auction_times;
    std::shared_ptr<const day_trades> trades;                // a plain symbol's
    std::vector<std::shared_ptr<const day_trades>> members;  // an index's, in the model's order
    bool index = false;
    // A futures contract's open interest through the day.
    bool futures = false;
    interest_course interest;
    std::vector<index_step> steps;  // an index's
};

// A contract's settlement and open interest after the day's trading so far (nothing for
// another symbol).
void settle(const symbol_day& day, present_state& state);

// A call auction's step: its indicative price stays a few ticks from the open, the matched
// volume grows by `added`, and one side keeps an unmatched rest.
struct auction_step {
    double price = 0, rest = 0, added = 0;
    bool bids_left = false;
};
auction_step auction_at(uint64_t seed, const symbol_day& day, const qen::xtime& time);

// What the rise speed counts from at a step of the day (minute `minute`, slot `slot` of an
// index's steps, second `seconds` of a trade): the price five trading minutes before, the
// open while the day is younger. Against the trade just before, a cheap stock's one-tick
// bounce led the market's fastest risers and fell back at the next trade.
double reference_price(const symbol_day& day, int minute, int slot, uint32_t seconds);

// What an index's members traded up to second `seconds` of minute `minute`: their volume and
// amount, summed in order, and how many of them then stand above, below and at the day
// before's close (a member yet to trade stands at it).
struct members_so_far {
    double volume = 0, amount = 0;
    double up = 0, down = 0, flat = 0;
};
members_so_far members_through(const symbol_day& day, int minute, uint32_t seconds);
// An index's state takes its members' counts.
void set_breadth(present_state& state, const members_so_far& members);

class day_states {
public:
    day_states(server_module& module, const market_model& model, uint64_t seed);
    ~day_states();
    day_states(const day_states&) = delete;
    day_states& operator=(const day_states&) = delete;

    // Makes the symbols' days and brings them to the clock in the background, so that the first
    // ranking after a start finds the market made rather than making it while a client waits.
    // It steps aside while any request is answered and for a moment after (answer_under_way):
    // the cores are then the clients', a ranking makes the days it needs itself, and a
    // download's stream of requests is not slowed by days nobody asked for yet. Stops when
    // the states go.
    void prepare(std::vector<symbol_info> symbols);

    // Held while a client's request is answered.
    class answer_under_way {
    public:
        explicit answer_under_way(day_states& states);
        ~answer_under_way();
        answer_under_way(const answer_under_way&) = delete;
        answer_under_way& operator=(const answer_under_way&) = delete;

    private:
        day_states& m_states;
    };

    // The symbol's day, made on its first use.
    std::shared_ptr<const symbol_day> day_of(const symbol_info& symbol, q_symbol& found);
    // The symbol's state at the trading clock: the whole day on a day served closed.
    present_state at_clock(const symbol_info& symbol, q_symbol& found);

    // What a symbol's day counts from: the day before's bar, settlement and open interest.
    struct day_before {
        bar_values bar;
        double settlement = 0, open_interest = 0;
    };
    // The day before the clock's day of the symbol: the model's last bar, or the model's own
    // day as it closed when the clock has gone on to the next (a night session's).
    day_before before_of(const symbol_info& symbol, q_symbol& found);

private:
    present_state state_at_clock(const symbol_info& symbol, q_symbol& found);
    // The state of the day at the trading clock, or with `whole_day` at its end.
    present_state state_of(const symbol_day& day, bool whole_day) const;
    // The symbol's day on `date` counting from `before`; with `kept` its trades are the ones
    // kept for the clock's day (trades_of), else made for the model's own day alone.
    std::shared_ptr<symbol_day> make_day(const symbol_info& symbol, q_symbol& found, const qen::xdate& date,
                                         const day_before& before, bool kept);
    std::shared_ptr<const day_trades> make_trades(const symbol_info& symbol, q_symbol& found, const qen::xdate& date,
                                                  const bar_values& before);
    // The trades of the symbol's day (a continuous contract's are its main contract's): with
    // `kept` the clock's day's, kept in m_trades; else the model's own day's, from its last bar.
    std::shared_ptr<const day_trades> trades_for(const symbol_info& symbol, q_symbol& found, const qen::xdate& date,
                                                 bool kept);
    // The symbol's trades of the day, made on first use and shared by every index it is in.
    std::shared_ptr<const day_trades> trades_of(const symbol_info& symbol, q_symbol& found, const qen::xdate& today);
    // The trading minutes of the symbol's section, read once a section: each read of a minute's
    // time takes the market's section lock, which thousands of symbols made side by side share.
    std::vector<trading_minute> minutes_of(const q_symbol& found);

    server_module& m_module;
    const market_model& m_model;
    const uint64_t m_seed;
    std::mutex m_mutex;  // of the maps; a day is made outside it
    std::map<uint8_t, qen::xdate> m_day;  // the day the maps hold, by market
    std::map<symbol_info, std::shared_ptr<const day_trades>> m_trades;
    std::map<symbol_info, std::shared_ptr<const symbol_day>> m_days;
    std::map<symbol_info, day_before> m_before;  // the closed days the clock's days count from
    std::map<std::tuple<uint8_t, uint16_t, bool>, std::vector<trading_minute>> m_section_minutes;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_answering{0};  // answers under way (answer_under_way, at_clock)
    std::atomic<int64_t> m_answered_at{0};  // when the latest one ended, steady nanoseconds
    std::thread m_preparing;
};

}  // namespace quote_server
