#include "tools/quote-server/market_sessions.h"

#include <algorithm>

#include "quote/module/q_market.h"

namespace quote_server {

namespace {

constexpr uint32_t day_length = 24 * 3600;

bool real_session(const std::pair<qen::xtime, qen::xtime>& s) { return !(s.first.isempty() && s.second.isempty()); }

// A session of a night crosses midnight; one that closes when it opens runs round the clock: its close is earlier than its open.
bool inside_session(const std::pair<qen::xtime, qen::xtime>& s, const qen::xtime& time)
{
    if (s.first == s.second)
        return true;  // round the clock
    if (s.first < s.second)
        return s.first <= time && time < s.second;
    return time >= s.first || time < s.second;
}

bool inside_window(const qen::xtime& begin, const qen::xtime& end, const qen::xtime& time)
{
    return !begin.isempty() && !end.isempty() && begin <= time && time <= end;
}

}  // namespace

market_hours hours_of(const q_market& market)
{
    market_hours hours;
    hours.sessions = market.get_sessions();
    hours.auction = market.get_auction_time();
    hours.day_start = market.get_market_time().pre_open;
    // A session round the clock (it closes where it opens, the overseas market's) holds its
    // pre-open in the day before's last minutes: its day starts at its open, or those minutes'
    // trades would come first.
    const bool round_the_clock =
        !hours.sessions.empty() && hours.sessions.front().first == hours.sessions.back().second;
    if ((hours.day_start.isempty() || round_the_clock) && !hours.sessions.empty())
        hours.day_start = hours.sessions.front().first;
    return hours;
}

market_hours hours_of(const q_market& market, uint16_t section)
{
    market_hours hours = hours_of(market);
    section_time_t own;
    if (market.get_section_time(section, own) && !own.empty() && real_session(own.front()))
        hours.sessions = own;
    return hours;
}

trading_clock_reading trading_clock_of(const market_hours& hours) { return trading_clock(hours.day_start); }

trading_clock_reading trading_clock_of(const q_market& market) { return trading_clock_of(hours_of(market)); }

uint32_t day_seconds(const market_hours& hours, const qen::xtime& time)
{
    return (time.seconds() + day_length - hours.day_start.seconds()) % day_length;
}

market_phase phase_at(const market_hours& hours, const qen::xtime& time)
{
    if (inside_window(hours.auction.preopen_begin, hours.auction.preopen_end, time) ||
        inside_window(hours.auction.preclose_begin, hours.auction.preclose_end, time))
        return market_phase::auction;
    uint32_t last_close = 0;
    for (const auto& s : hours.sessions) {
        if (!real_session(s))
            break;
        if (inside_session(s, time))
            return market_phase::trading;
        last_close = std::max(last_close, day_seconds(hours, s.second));
    }
    return day_seconds(hours, time) < last_close ? market_phase::pause : market_phase::closed;
}

}  // namespace quote_server
