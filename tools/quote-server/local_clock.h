// The server's trading clock, read from the injectable clock: the trading day it serves and the
// time on it, as the packets carry them. On a trading day from its new-day hour (09:00) on, it
// serves that day at the clock's time. Before that hour, on a weekend and on a holiday it
// serves the last trading day before, closed: its clock stands after that day's last session
// (15:30), so that the day's minutes, ticks and rankings are all there.
#pragma once

#include <chrono>

#include "base/clock.h"
#include "base/xdate.h"

namespace quote_server {

struct trading_clock_reading {
    qen::xdate day;
    qen::xtime time;
    bool live = false;  // the day served is the clock's own day: its sessions run by the clock
};

trading_clock_reading trading_clock();
// The trading clock at a local date and time.
trading_clock_reading trading_clock_at(const qen::xdate& date, const qen::xtime& time);

// The trading clock of a market whose day opens in the evening before (a futures exchange's
// night session, opening at `evening_open`): from that hour on a trading day's evening, through
// the night and up to the day session, it serves the next trading day, live. On the weekend
// after a Friday night it stands between that night and the day session. A day that follows a
// holiday has no night session: its evening is the plain clock's.
trading_clock_reading trading_clock_at(const qen::xdate& date, const qen::xtime& time, const qen::xtime& evening_open);
trading_clock_reading trading_clock(const qen::xtime& evening_open);
qen::xdate local_date();
qen::xtime local_time();

// The wall-clock point of `time` on the last trading day on or before the local date of `now`.
qen::clock::wall_point on_last_trading_day(qen::clock::wall_point now, const qen::xtime& time);

// A clock that runs with the system's from another starting point: the server's clock set
// into a session for demonstrations, running on from there, `rate` times as fast as the wall's
// (a long soak lives a trading day in minutes). The monotonic clock stays the system's, so the
// pushes keep their pace and every timeout its length.
class shifted_clock final : public qen::clock {
public:
    explicit shifted_clock(wall_point start, unsigned rate = 1)
        : m_start(start), m_origin(std::chrono::system_clock::now()), m_rate(rate)
    {
    }
    wall_point wall() const override
    {
        const auto passed = std::chrono::system_clock::now() - m_origin;
        return m_start + std::chrono::duration_cast<std::chrono::system_clock::duration>(passed * m_rate);
    }
    mono_point mono() const override { return std::chrono::steady_clock::now(); }

private:
    wall_point m_start;
    std::chrono::system_clock::time_point m_origin;
    unsigned m_rate;
};

}  // namespace quote_server
