#include "tools/quote-server/open_interest.h"

#include <algorithm>
#include <cmath>

namespace quote_server {

namespace {

// A trade deals a few lots: a swing this long in lots turns between one trade and the next.
constexpr double short_swing = 2.5;

// The swings' share of what the drift leaves of the volume: below 1, so that rounding to
// whole lots keeps each change within its trade's volume.
constexpr double swing_share = 0.9;

}  // namespace

double interest_course::after(double volume) const
{
    const double lots = volume / lot;
    const double room = swing_share * (1 - std::min(std::abs(share), 1.0)) / 2;
    // Each swing moves at most `room` lots a lot traded (its slope is room * cos), and starts at 0.
    const auto swing = [&](double length, double start) {
        return room * length * (std::sin(lots / length + start) - std::sin(start));
    };
    const double moved = share * lots + swing(std::max(long_swing, short_swing), phase) + swing(short_swing, 2 * phase);
    return std::max(0.0, before + lot * std::round(moved));
}

}  // namespace quote_server
