// The prices of the loopback market, day by day and through today. A stock moves with its
// market and on its own, within its daily limit and on whole ticks; an index is the
// share-weighted value of its members, at a level of the order of the real index it stands
// for. The same seed gives the same prices on every machine.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/futures/futures_prices.h"
#include "tools/quote-server/listing_days.h"
#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/stock_news.h"
#include "tools/quote-server/turnover.h"
#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

struct security_universe;

// A member of an index and its weight, its tradable shares.
struct index_member {
    symbol_info symbol;
    double shares = 0;
};

// How many of an index's members closed a day above and below their reference closes (items
// 230 and 231 of its day bars); those that closed at it, or traded their first day, count in
// neither.
struct members_moved {
    uint32_t up = 0, down = 0;
};

// Today's course of a symbol before the pushes add their ticks: the open, and the value at the
// end of each trading minute (not rounded to ticks, so that slow minutes still move).
struct day_course {
    double open = 0;
    std::vector<double> minutes;
    // The value inside minute `position` (negative: before the first) once `fraction` (0 to 1)
    // of it has gone: on the way from the end of the minute before to the end of this one.
    double at(int position, double fraction) const;
};

// A symbol's day bars, oldest first. A long history is made again for each caller rather than
// kept: the full market's thousands of stocks over decades would not fit in memory at once.
class bar_series {
public:
    bar_series() : m_bars(std::make_shared<const std::vector<bar_values>>()) {}
    explicit bar_series(std::shared_ptr<const std::vector<bar_values>> bars) : m_bars(std::move(bars)) {}
    operator const std::vector<bar_values>&() const { return *m_bars; }
    size_t size() const { return m_bars->size(); }
    bool empty() const { return m_bars->empty(); }
    const bar_values& operator[](size_t i) const { return (*m_bars)[i]; }
    const bar_values& front() const { return m_bars->front(); }
    const bar_values& back() const { return m_bars->back(); }
    auto begin() const { return m_bars->begin(); }
    auto end() const { return m_bars->end(); }

private:
    std::shared_ptr<const std::vector<bar_values>> m_bars;
};

class market_model {
public:
    // `history_days` trading days of history end the trading day before `today` (at least one
    // is made). With a universe, its indexes and block indexes take their members, weights and
    // levels from it and its securities their daily limits; with `from_listing` too, a listed
    // security's history begins on its listing day instead (an index's on its base day), and
    // `history_days` is the length of the others' (futures).
    market_model(uint64_t seed, const quote_fixture::installation& installation, int history_days,
                 const qen::xdate& today, const security_universe* universe = nullptr, bool from_listing = false);
    market_model(const market_model&) = delete;
    market_model& operator=(const market_model&) = delete;

    bool holds(const symbol_info& symbol) const { return m_symbols.count(symbol) != 0; }
    // The symbol's day bars, oldest first; empty for a symbol the installation does not hold.
    bar_series day_bars(const symbol_info& symbol) const;
    // The trading days of the symbol's bars, oldest first.
    std::vector<qen::xdate> history_days(const symbol_info& symbol) const;
    // The place of `day` among the symbol's bars; none when it is not one of them.
    std::optional<size_t> position_of(const symbol_info& symbol, const qen::xdate& day) const;
    // The symbol's newest bar (zeros for a symbol the model does not hold): what today counts
    // from. The first call walks every history once, unless load_last_bars found them.
    bar_values last_bar(const symbol_info& symbol) const;
    // An index's members up and down on each day of its bars, oldest first (as day_bars); empty
    // for a symbol without members.
    std::vector<members_moved> members_moved_by_day(const symbol_info& symbol) const;
    // Every trading day of any symbol's history, oldest first.
    const std::vector<qen::xdate>& calendar() const { return m_calendar; }
    // The day the model was made for, the trading day after its histories.
    const qen::xdate& today() const { return m_today; }
    // A symbol of a market whose sessions cross the night (a futures contract) trades the next
    // trading day from the evening on, when the model's day has just closed: for that next day,
    // the model's day, which it counts from in place of its last bar. None for any other
    // symbol or day.
    std::optional<qen::xdate> closed_day_before(const symbol_info& symbol, const qen::xdate& day) const;
    // The newest bar of every symbol, in a file beside the histories, so that a later start
    // over the same tree need not walk every history again. False when it cannot be written
    // or read (a file of another market or of another layout is not read).
    bool save_last_bars(const std::string& path) const;
    bool load_last_bars(const std::string& path);
    // Every bar of a day keeps within this share of the day before's close (an index: none);
    // today's limit (a new listing's first days have one of their own, listing_days.h).
    double limit(const symbol_info& symbol) const;
    double tick(const symbol_info& symbol) const;
    // The ex-rights events of a stock within its history, oldest first: its raw bars drop on
    // each ex-day.
    const std::vector<ex_rights_event>& ex_rights(const symbol_info& symbol) const;
    // The price that day `day`'s moves and limit count from: the close of the day before,
    // brought to the level after an ex-rights event of the day; the day's open for the first.
    double reference_close(const symbol_info& symbol, size_t day) const;
    // The members of an index; empty for a plain symbol, and for an index without members,
    // which walks on its own.
    const std::vector<index_member>& members(const symbol_info& symbol) const;
    // The symbol whose prices and trading this one shows: a continuous contract's main
    // contract; the symbol itself for any other.
    symbol_info followed(const symbol_info& symbol) const;
    // Today's course through the symbol's `minutes` trading minutes; a suspended stock's stays
    // at its last close.
    std::shared_ptr<const day_course> course(const symbol_info& symbol, const qen::xdate& today, int minutes) const;
    // What the symbol trades over today's course of `minutes` trading minutes: a stock its usual
    // turnover of the shares it has in trade today, with today's move and its market's mood
    // (turnover.h), nothing when suspended; any other symbol as much as the day before.
    double today_volume(const symbol_info& symbol, const qen::xdate& today, int minutes) const;

    // The tradable shares of a stock, which the share structure file holds too.
    static double tradable_shares(uint64_t seed, const std::string& code);

private:
    struct symbol_traits {
        std::string name;
        bool index = false;
        double tick = 0.01;
        double limit = 0.10;
        double floor = 0;  // a price the day walk does not fall through (an A share's); 0: none
        double level = 0;  // an index's last level; 0: drawn from the seed
        std::vector<index_member> members;
        // A futures symbol's product and place; a continuous contract follows the main one,
        // a product's index is the weighted mean of its contracts.
        std::optional<futures_role> futures;
        symbol_info follows;
        bool mean_of_members = false;
        std::vector<ex_rights_event> ex_rights;
        std::vector<size_t> ex_days;  // the bar of each event
        size_t first = 0;             // the calendar's day of the first bar
        const listed_security* listing = nullptr;  // a history from the listing day: its listing
        const listed_security* listed = nullptr;   // the universe's record of it, however long its history
        turnover_terms turnover;                   // a stock's (level 0: any other symbol)
        bool news = false;                         // an A share: its own news moves it (stock_news.h)
        first_days_rule first_days;                // an A share: the limit of its first days
    };
    // What a plain symbol draws once: where it starts, how it follows its market, how much
    // it moves on its own, how much it trades.
    struct plain_traits {
        double start = 0, beta = 1, noise = 0.02, volume = 0;
    };
    plain_traits plain_of(const symbol_info& symbol, const symbol_traits& traits) const;
    // The shares a stock has in trade from a day of its history on (the day counted from its
    // first bar): one step for a security whose float stays, up to four for an A share whose
    // lock-ups end as it ages; `today` after the history is the one after its last bar.
    struct float_step {
        size_t from = 0;
        double shares = 0;
    };
    std::vector<float_step> float_steps(const symbol_info& symbol, const symbol_traits& traits) const;
    double shares_today(const symbol_info& symbol, const symbol_traits& traits, const qen::xdate& today) const;
    // The calendar day of the stock's listing, negative for one listed before the calendar
    // begins (so long ago that its first days are past on every day of it).
    int64_t listing_day(const symbol_traits& traits) const;
    // A plain symbol's bars one day after the other (plain_walk.h), so that every symbol can
    // be walked through the same stretch of days side by side.
    class plain_walk;
    // A symbol without members, made from the seed alone.
    std::vector<bar_values> own_bars(const symbol_info& symbol, const symbol_traits& traits) const;
    std::vector<bar_values> plain_bars(const symbol_info& symbol, const symbol_traits& traits) const;
    // Walks every symbol without members once: their last bars, and the indexes' bars from
    // their members' (made then, as no index is a member of another; index_walk.cpp).
    void walk_all() const;
    day_course plain_course(const symbol_info& symbol, const symbol_traits& traits, const qen::xdate& today,
                            int minutes) const;
    day_course index_course(const symbol_traits& traits, const bar_values& last, const qen::xdate& today,
                            int minutes) const;
    const symbol_traits& traits_of(const symbol_info& symbol) const;
    // Whether today (the trading day after the calendar) is among the stock's first days.
    bool in_first_days_today(const symbol_traits& traits) const;
    void take_ex_rights(const listed_security& listing, symbol_traits& traits) const;

    // The close a day's course starts from: the model's day's course's for the day after it
    // (closed_day_before), the last bar's for any other.
    double course_start(const symbol_info& symbol, const qen::xdate& today, int minutes) const;

    const uint64_t m_seed;
    const size_t m_days;
    const qen::xdate m_today;
    std::vector<qen::xdate> m_calendar;
    // Each market's common move of every calendar day, drawn once.
    std::map<uint8_t, std::vector<double>> m_common;
    // Each market's odds of a stock's news on every calendar day, from its common move.
    std::map<uint8_t, std::vector<news_odds>> m_news;
    // Each market's mood of every calendar day and of today after them (turnover.h).
    std::map<uint8_t, std::vector<double>> m_moods;
    std::map<symbol_info, symbol_traits> m_symbols;
    mutable std::recursive_mutex m_mutex;  // an index's bars and course are made of its members'
    // Bars kept for the next caller while they fit (the small market's all do); an index's
    // always, made by walk_all.
    mutable std::map<symbol_info, std::shared_ptr<const std::vector<bar_values>>> m_bars;
    mutable size_t m_kept_bars = 0;
    mutable bool m_walked = false;
    mutable std::map<symbol_info, bar_values> m_last;
    mutable std::map<symbol_info, std::vector<members_moved>> m_moved;  // each index's, made by walk_all
    struct dated_course {
        qen::xdate day;
        int minutes = 0;
        std::shared_ptr<const day_course> course;
    };
    mutable std::map<symbol_info, dated_course> m_courses;
};

}  // namespace quote_server
