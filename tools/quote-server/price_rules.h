// The rules prices keep on the loopback market: a day's move stays within the symbol's daily
// limit, and prices are whole ticks.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace quote_server {

// The daily limit as a share of the previous close: 20 % on the growth boards (codes starting
// 300, 301, 688 or 689), else 5 % for names under special treatment (starting "ST" or "*ST"),
// else 10 %.
double daily_limit(const std::string& code, const std::string& name);

// The price step of prices shown with `digits` decimals (0.01 for 2).
double price_tick(int digits);

// The rules below are inline: every day of every generated history applies them.

// The price rounded to the nearest whole tick.
inline double on_tick(double price, double tick) { return std::round(price / tick) * tick; }

// A limit price on a whole tick, rounded half up as the exchanges round it: a close times a
// limit that ends on half a tick (1.15 * 1.1 = 1.265) lies a hair below it in binary, and
// plain rounding took it down to 1.26.
inline double limit_price(double price, double tick)
{
    const double ticks = price / tick;
    return std::floor(ticks + 0.5 + std::abs(ticks) * 1e-9) * tick;
}

// The prices a day may reach: from the previous close down and up by the limit, each rounded
// to the tick as an exchange rounds its limit prices; the lower end is at least one tick.
struct price_band {
    double low = 0, high = 0;
    double clamp(double price) const { return std::clamp(price, low, high); }
    friend bool operator==(const price_band&, const price_band&) = default;
};
inline price_band day_band(double previous_close, double limit, double tick)
{
    const double high = limit_price(previous_close * (1 + limit), tick);
    return {std::min(high, std::max(tick, limit_price(previous_close * (1 - limit), tick))), high};
}

// A volume in whole lots (of a hundred shares, unless the symbol trades in other lots: a futures
// contract in single contracts), at least one lot.
inline double whole_lots(double volume, double lot = 100) { return std::max(lot, std::floor(volume / lot) * lot); }

// A symbol's move on a day: its change from the day before's close in percent, and whether it
// stands at its limit-up price.
struct day_move {
    double change_percent = 0;
    bool limit_up = false;
};
day_move move_of(double previous_close, double price, const price_band& band);

}  // namespace quote_server
