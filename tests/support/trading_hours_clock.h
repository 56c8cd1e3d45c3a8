// The wall clock of the program tests that run against the loopback market-data server. It runs
// with the system's, but from 10:30 local time of the latest trading day: the server makes its
// day from the local date and time, and in the night, on a weekend or on a holiday it serves the
// last day closed, so a suite run then would find no market moving. The monotonic clock is the system's, so
// timers and waits are untouched, until a test lets time pass: then both clocks move on alike,
// as a minute passing moves every clock of the process.
#pragma once

#include "base/clock.h"
#include "tools/quote-server/local_clock.h"

#include <atomic>
#include <chrono>

class trading_hours_clock final : public qen::clock {
public:
    trading_hours_clock()
    {
        const auto now = std::chrono::system_clock::now();
        m_offset = quote_server::on_last_trading_day(now, qen::xtime(10, 30, 0)) - now;
    }

    wall_point wall() const override { return std::chrono::system_clock::now() + m_offset + passed(); }
    mono_point mono() const override { return std::chrono::steady_clock::now() + passed(); }

    // Moves both clocks on by `d` at once.
    void pass(std::chrono::nanoseconds d) { m_passed_ns += d.count(); }

private:
    std::chrono::nanoseconds passed() const { return std::chrono::nanoseconds(m_passed_ns.load()); }

    std::chrono::system_clock::duration m_offset{};
    std::atomic<std::int64_t> m_passed_ns{0};
};
