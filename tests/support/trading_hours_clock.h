// The wall clock of the program tests that run against the loopback market-data server. It runs
// with the system's, but from 10:30 local time of the latest weekday: the server makes its day
// from the local date and time, and before the open or on a weekend no stock has a price yet,
// so a suite run in the night would find empty lists. The monotonic clock is the system's, so
// timers and waits are untouched, until a test lets time pass: then both clocks move on alike,
// as a minute passing moves every clock of the process.
#pragma once

#include "base/clock.h"

#include <atomic>
#include <chrono>

class trading_hours_clock final : public qen::clock {
public:
    trading_hours_clock()
    {
        const auto now = std::chrono::system_clock::now();
        const std::tm today = qen::to_local(now);
        const int days_back = today.tm_wday == 0 ? 2 : today.tm_wday == 6 ? 1 : 0;
        const wall_point start = qen::from_local(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, 10, 30) -
                                 std::chrono::hours(24 * days_back);
        m_offset = start - now;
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
