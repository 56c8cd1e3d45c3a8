/*
 * Gives out wall and monotonic time through one replaceable clock pointer and converts wall-clock
 * points to and from local calendar fields. The static helpers go through current(), so an
 * installed manual_clock drives them too. That clock keeps two nanosecond counters, which advance
 * moves together.
 */
#include "base/clock.h"

namespace qen {

namespace {

system_clock g_system_clock;
std::atomic<clock*> g_installed{nullptr};

std::int64_t to_ns(clock::wall_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

}  // namespace

clock& clock::current() {
    clock* c = g_installed.load(std::memory_order_acquire);
    return c ? *c : g_system_clock;
}

// Returns the stored pointer, null when the system clock was in force, so handing the result back
// to install restores the earlier state. Nested installations must be undone in reverse order.
clock* clock::install(clock* c) {
    return g_installed.exchange(c, std::memory_order_acq_rel);
}

std::int64_t clock::wall_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(wall_now().time_since_epoch()).count();
}

std::int64_t clock::mono_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(mono_now().time_since_epoch()).count();
}

std::tm clock::local_now() { return to_local(wall_now()); }

std::tm to_local(clock::wall_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return tm;
}

clock::wall_point from_local(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime work out whether daylight saving time applies on that date; 0 would shift
    // summer times by the saving in zones that have it.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

manual_clock::manual_clock() : manual_clock(from_local(2024, 1, 2, 9, 30, 0)) {}

manual_clock::manual_clock(wall_point start) : m_wall_ns(to_ns(start)) {}

clock::wall_point manual_clock::wall() const {
    return wall_point(std::chrono::duration_cast<wall_point::duration>(
        std::chrono::nanoseconds(m_wall_ns.load())));
}

clock::mono_point manual_clock::mono() const {
    return mono_point(std::chrono::duration_cast<mono_point::duration>(
        std::chrono::nanoseconds(m_mono_ns.load())));
}

// The monotonic counter stays put, so a jump of the date does not count as elapsed time.
void manual_clock::set_wall(wall_point t) { m_wall_ns.store(to_ns(t)); }

void manual_clock::set_local(int year, int month, int day, int hour, int minute, int second) {
    set_wall(from_local(year, month, day, hour, minute, second));
}

void manual_clock::advance(std::chrono::nanoseconds d) {
    m_wall_ns.fetch_add(d.count());
    m_mono_ns.fetch_add(d.count());
}

}  // namespace qen
