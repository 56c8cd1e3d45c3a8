// The prices of the loopback market, day by day and through today. A stock moves with its
// market and on its own, within its daily limit and on whole ticks; an index is the
// share-weighted value of its members, at a level of the order of the real index it stands
// for. The same seed gives the same prices on every machine.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/futures/futures_prices.h"
#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

struct security_universe;

// A member of an index and its weight, its tradable shares.
struct index_member {
    symbol_info symbol;
    double shares = 0;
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

class market_model {
public:
    // `history_days` trading days of history end the trading day before `today` (at least one
    // is made). With a universe, its indexes and block indexes take their members, weights and
    // levels from it and its securities their daily limits.
    market_model(uint64_t seed, const quote_fixture::installation& installation, int history_days,
                 const qen::xdate& today, const security_universe* universe = nullptr);
    market_model(const market_model&) = delete;
    market_model& operator=(const market_model&) = delete;

    bool holds(const symbol_info& symbol) const { return m_symbols.count(symbol) != 0; }
    // The symbol's day bars, oldest first; empty for a symbol the installation does not hold.
    const std::vector<bar_values>& day_bars(const symbol_info& symbol) const;
    // Every bar of a day keeps within this share of the day before's close (an index: none).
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
    // Today's course through the symbol's `minutes` trading minutes.
    std::shared_ptr<const day_course> course(const symbol_info& symbol, const qen::xdate& today, int minutes) const;

    // The tradable shares of a stock, which the share structure file holds too.
    static double tradable_shares(uint64_t seed, const std::string& code);

private:
    struct symbol_traits {
        std::string name;
        bool index = false;
        double tick = 0.01;
        double limit = 0.10;
        double level = 0;  // an index's last level; 0: drawn from the seed
        std::vector<index_member> members;
        // A futures symbol's product and place; a continuous contract follows the main one,
        // a product's index is the weighted mean of its contracts.
        std::optional<futures_role> futures;
        symbol_info follows;
        bool mean_of_members = false;
        std::vector<ex_rights_event> ex_rights;
        std::vector<size_t> ex_days;  // the bar of each event
    };
    // What a plain symbol draws once: where it starts, how it follows its market, how much
    // it moves on its own, how much it trades.
    struct plain_traits {
        double start = 0, beta = 1, noise = 0.02, volume = 0;
    };
    plain_traits plain_of(const symbol_info& symbol, const symbol_traits& traits) const;
    std::vector<bar_values> plain_bars(const symbol_info& symbol, const symbol_traits& traits) const;
    std::vector<bar_values> index_bars(const symbol_info& symbol, const symbol_traits& traits) const;
    day_course plain_course(const symbol_info& symbol, const symbol_traits& traits, const qen::xdate& today,
                            int minutes) const;
    day_course index_course(const symbol_traits& traits, const bar_values& last, const qen::xdate& today,
                            int minutes) const;
    const symbol_traits& traits_of(const symbol_info& symbol) const;
    void take_ex_rights(const listed_security& listing, symbol_traits& traits) const;

    const uint64_t m_seed;
    const size_t m_days;
    const std::vector<qen::xdate> m_dates;
    std::map<symbol_info, symbol_traits> m_symbols;
    mutable std::recursive_mutex m_mutex;  // an index's bars and course are made of its members'
    mutable std::map<symbol_info, std::vector<bar_values>> m_bars;
    struct dated_course {
        qen::xdate day;
        int minutes = 0;
        std::shared_ptr<const day_course> course;
    };
    mutable std::map<symbol_info, dated_course> m_courses;
};

}  // namespace quote_server
