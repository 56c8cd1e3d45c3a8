/*
 * Decides on each timer tick whether work goes on, by comparing the current system times with
 * those kept from an earlier tick.
 */
#include "app/chartviews/cpu_load_throttle.h"

#include "platform/winui/system.h"

namespace {

uint64_t ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

}  // namespace

CpuLoadThrottle::CpuLoadThrottle() : m_source(&CpuLoadThrottle::ReadSystemTimes) {}

bool CpuLoadThrottle::ReadSystemTimes(SystemTimes& out)
{
    FILETIME idle{}, kernel{}, user{};
    if (!::GetSystemTimes(&idle, &kernel, &user)) return false;
    out = SystemTimes{ticks(idle), ticks(kernel), ticks(user)};
    return true;
}

int CpuLoadThrottle::Divider(double load)
{
    if (load > 90) return 3;
    if (load > 70) return 2;
    return 1;
}

// Kernel time contains the idle time, so kernel plus user is the whole span and idle is taken off
// it: kernel +80, user +20 and idle +60 give 40 %.
double CpuLoadThrottle::Load(const SystemTimes& before, const SystemTimes& after)
{
    // Differences on the full 64-bit counters; a counter that went back counts as no time.
    const auto diff = [](uint64_t from, uint64_t to) { return to >= from ? to - from : 0; };
    const uint64_t elapsed = diff(before.kernel, after.kernel) + diff(before.user, after.user);
    if (elapsed == 0) return 0;  // no time passed: nothing to measure, and no division by zero
    const uint64_t idle = diff(before.idle, after.idle);
    const uint64_t busy = elapsed > idle ? elapsed - idle : 0;
    return static_cast<double>(busy) * 100.0 / static_cast<double>(elapsed);
}

bool CpuLoadThrottle::Tick()
{
    SystemTimes now;
    const bool read = m_source && m_source(now);
    bool goOn = true;
    // The first tick has no earlier reading to compare with and goes on regardless. Later, at 75 %
    // load, count 4 goes on and count 5 does not.
    if (m_nTimerTick > 0) {
        m_load = read ? Load(m_last, now) : 0;
        goOn = m_nTimerTick % Divider(m_load) == 0;
    }
    ++m_nTimerTick;
    if (read) m_last = now;
    return goOn;
}
