// How much a stock trades on a day, as a share of the shares it has in trade (its turnover): a
// level drawn once per stock from its board and size (a large main-board company a fraction of
// a per cent, a growth-board or small one several), much of its float on a new listing's first
// days, and each day more on a bigger move and in a busier market. The market's mood is a slow
// swing of the whole market's activity, the same for every stock of the market on a day. What a
// day trades is then the shares in trade times all of these, so that its turnover reads as a
// real market's whatever the size of the company.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/symbol_info.h"
#include "tools/quote-server/universe/listed_security.h"

namespace quote_server {

struct turnover_terms {
    double level = 0;      // the share of its shares in trade a usual day trades; 0: not a stock
    double first_day = 0;  // what its listing day trades; the days after fall back to `level`
};

// The terms of a security of the stock markets: from its listing on the full market; on the
// small market (no listing) from its total shares and its daily limit. No terms (level 0) for an
// index.
turnover_terms turnover_of(uint64_t seed, const symbol_info& symbol, const listed_security* listing,
                           double total_shares, double limit);

// Whether the symbol trades a share of its tradable shares: a security of the Shenzhen, Shanghai
// or Beijing market (the markets whose snapshots carry tradable shares).
bool trades_its_float(uint8_t market);

// The usual turnover of the stock's `days_listed`-th trading day since its listing (0: the listing
// day itself): the first day's, halved each day after, until it reaches the stock's level.
inline double usual_turnover(const turnover_terms& terms, size_t days_listed)
{
    constexpr size_t first_days = 8;
    if (days_listed >= first_days)
        return terms.level;
    return std::max(terms.level, std::ldexp(terms.first_day, -static_cast<int>(days_listed)));
}

// Bigger moves, more volume: the factor of a day's move (a share of the day before's close).
inline double move_factor(double move) { return 1 + 8 * std::abs(move); }

// The shares a day trades of `shares` in trade at `turnover`: never quite all of them, however
// busy a new listing's first day.
inline double traded_shares(double shares, double turnover) { return shares * std::min(turnover, 0.9); }

// The market's mood of each of `days` calendar days, oldest first, drawn in calendar order around 1:
// a day's is mostly the day before's, so that busy and quiet weeks come in runs.
std::vector<double> market_moods(uint64_t seed, uint8_t market, size_t days);

}  // namespace quote_server
