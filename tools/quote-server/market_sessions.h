// What a market or one of its sections is doing at a time of its trading day, from its
// sessions and its call-auction windows, and the order of the times of one trading day (a
// futures day starts with its night session the evening before).
#pragma once

#include <cstdint>

#include "base/xdate.h"
#include "tools/quote-server/local_clock.h"
#include "quote/module/q_types.h"

class q_market;

namespace quote_server {

// The status byte the server reports. The terminal tests 1 (the auction price is the latest)
// and 2 (minutes are built from the snapshots); the others tell a pause from the close.
enum class market_phase : uint8_t {
    auction = 1,  // the opening or the closing call auction
    trading = 2,  // continuous trading
    pause = 3,    // between the sessions of the day: the lunch break, the wait for the open
    closed = 4,   // before the day's first auction, after its last session, a day without trading
};

struct market_hours {
    qen::xtime day_start;  // the day's first moment: its pre-open, or its first open
    section_time_t sessions;
    auction_time_t auction;
};

market_hours hours_of(const q_market& market);
// A section's own sessions, the market's auction windows; the market's hours for a section
// without sessions of its own.
market_hours hours_of(const q_market& market, uint16_t section);

// The market's trading clock: a day that opens in the evening is the next trading day's from
// that evening on.
trading_clock_reading trading_clock_of(const market_hours& hours);
trading_clock_reading trading_clock_of(const q_market& market);

// The phase at a time of a trading day.
market_phase phase_at(const market_hours& hours, const qen::xtime& time);
// The seconds from the day's start to the time: the times of one trading day in their order.
uint32_t day_seconds(const market_hours& hours, const qen::xtime& time);

}  // namespace quote_server
