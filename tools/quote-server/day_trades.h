// The trades of one symbol on one day: one every three seconds of each minute of continuous
// trading (a thin symbol's at fewer of them), each at the bid (a sell) or at the ask (a buy)
// on either side of the day's course, and the match of the closing call auction at the close
// when the day ends with one.
// They are fixed by the seed, the symbol and the day alone, so that the day a restart or a
// reconnect serves is the day served before, and the day's volume and amount are the sums of
// its trades, minute by minute.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/price_rules.h"

namespace quote_server {

struct trade {
    qen::xtime time;
    double price = 0, volume = 0;
    bool buy = true;  // met the ask; false: met the bid
};

// What the day traded up to the end of a minute.
struct traded_so_far {
    double volume = 0, amount = 0;
    double last = 0;  // the price of the latest trade, 0 before the first
    double high = 0, low = 0;  // of the trades so far, 0 before the first
    void add(const trade& t);
};

// The latest trade up to a moment, with what a snapshot of that moment shows of the trades
// around it.
struct latest_trade {
    bool traded = false;  // false before the day's first trade: nothing else is set
    trade last;
    int minute = -1;      // the place of the latest trade's minute
    traded_so_far total;  // through the latest trade
    std::optional<trade> next;  // none after the day's last
};

// A trading minute: the second of the day it starts at, and whether it trades continuously
// (a minute of the closing call auction does not).
struct trading_minute {
    uint32_t start = 0;
    bool continuous = true;
};

struct trade_terms {
    std::shared_ptr<const day_course> course;
    price_band band;
    double tick = 0.01;
    double minute_volume = 0;  // what a minute trades on average
    double lot = 100;          // the least a trade deals, and its step: the symbol's volume unit
    double prev_close = 0;     // the day before's close, which the day's rise or fall counts from
    uint64_t book_seed = 0;    // the symbol's own: which side of its book leans, and when (order_book.cpp)
};

// The lots a trade on the terms deals on average: a slot's share of the minute's volume, and
// for a thin symbol more, at fewer of the slots. The book waiting at the quotes holds lots of
// that size (order_book.h).
double lots_per_trade(const trade_terms& terms);

class day_trades {
public:
    static constexpr int per_minute = 20;
    static constexpr uint32_t spacing_seconds = 3;

    day_trades(uint64_t seed, const symbol_info& symbol, const qen::xdate& day, trade_terms terms,
               std::vector<trading_minute> minutes);

    int minute_count() const { return static_cast<int>(m_minutes.size()); }
    const trade_terms& terms() const { return m_terms; }
    const std::vector<trading_minute>& minutes() const { return m_minutes; }
    // The trades of minute `position`, in time order; in a minute without continuous trading
    // none, but the closing match in the day's last.
    std::vector<trade> of_minute(int position) const;
    // The day's trading up to the end of minute `position` (negative: before the first).
    traded_so_far through_minute(int position) const;
    // The day's trading up to and including second `seconds` of minute `position`.
    traded_so_far through(int position, uint32_t seconds) const;
    // The latest trade up to second `seconds` of minute `position` (an earlier minute's when
    // that minute has not traded yet).
    latest_trade latest(int position, uint32_t seconds) const;
    // The price of the latest trade `back` trading minutes before second `seconds` of minute
    // `position` (over a break, the same second of the minute as many trading minutes
    // earlier); 0 when nothing had traded by then.
    double price_minutes_before(int position, uint32_t seconds, int back) const;

private:
    // The minute's trades into `out` (emptied first): the totals reuse one vector for every minute.
    void draw_minute(int position, double last, std::vector<trade>& out) const;
    // Under m_lock. The totals are drawn minute by minute as far as a caller asks, so that a
    // morning's snapshot does not draw the afternoon; the minutes asked for lately are kept,
    // as every snapshot of a minute and every index summing its members asks for the same.
    const traded_so_far& total_locked(int position) const;
    const std::vector<trade>& minute_locked(int position) const;

    uint64_t m_seed;
    uint64_t m_minute_name_hash;  // of "trades <market><code><day> ", which a minute's number ends
    mutable std::vector<trade> m_scratch;  // under m_lock: the minute being added to the totals
    trade_terms m_terms;
    std::vector<trading_minute> m_minutes;
    std::shared_ptr<const std::vector<double>> m_weights;  // each minute's volume against the mean (intraday_profile.h)
    mutable std::mutex m_lock;
    mutable std::vector<traded_so_far> m_totals;  // one per minute, at its end, as far as drawn
    struct drawn_minute {
        int position = -1;
        std::vector<trade> trades;
    };
    mutable drawn_minute m_drawn[2];
    mutable size_t m_older = 0;  // the entry of m_drawn the next draw replaces
};

}  // namespace quote_server
