// The process's one source of time. Everything that reads the wall clock (local dates and
// times, file names, day changes) or measures intervals (time-outs, repeat filters) asks
// qen::clock::current(), so that tests can install a manual clock and drive time by hand.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace qen {

class clock {
public:
    using wall_point = std::chrono::system_clock::time_point;
    using mono_point = std::chrono::steady_clock::time_point;

    virtual ~clock() = default;
    virtual wall_point wall() const = 0;
    virtual mono_point mono() const = 0;

    // The clock in force: the system clock unless another one was installed.
    static clock& current();
    // Installs a clock (null: back to the system clock) and returns the one it replaces.
    // The installed clock must outlive its installation.
    static clock* install(clock* c);

    static wall_point wall_now() { return current().wall(); }
    static mono_point mono_now() { return current().mono(); }
    // Seconds of the wall clock since 1970-01-01 00:00:00 UTC.
    static std::int64_t wall_seconds();
    // Milliseconds of the monotonic clock from an arbitrary origin.
    static std::int64_t mono_ms();
    // The local calendar date and time of the wall clock.
    static std::tm local_now();
};

// Broken-down local time of a wall-clock point, and back.
std::tm to_local(clock::wall_point t);
clock::wall_point from_local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

class system_clock final : public clock {
public:
    wall_point wall() const override { return std::chrono::system_clock::now(); }
    mono_point mono() const override { return std::chrono::steady_clock::now(); }
};

// A clock that moves only when told to; advancing it moves wall and monotonic time alike.
class manual_clock final : public clock {
public:
    manual_clock();
    explicit manual_clock(wall_point start);

    wall_point wall() const override;
    mono_point mono() const override;

    void set_wall(wall_point t);
    void set_local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    void advance(std::chrono::nanoseconds d);

private:
    std::atomic<std::int64_t> m_wall_ns;
    // Starts well away from 0, which callers often read as "never".
    std::atomic<std::int64_t> m_mono_ns{1000'000'000'000};
};

// Installs a clock for the length of a scope and puts the previous one back.
class scoped_clock {
public:
    explicit scoped_clock(clock& c) : m_previous(clock::install(&c)) {}
    ~scoped_clock() { clock::install(m_previous); }
    scoped_clock(const scoped_clock&) = delete;
    scoped_clock& operator=(const scoped_clock&) = delete;

private:
    clock* m_previous;
};

}  // namespace qen
