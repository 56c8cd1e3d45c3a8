// The throttle of background formula calculation: a timer tick goes on every tick, every second
// or every third tick as the machine's CPU load over the last tick is up to 70 %, above 70 % or
// above 90 %. The load comes from the system's idle, kernel (idle included) and user times.
#pragma once

#include <cstdint>
#include <functional>

struct SystemTimes {
    uint64_t idle = 0;
    uint64_t kernel = 0;  // includes the idle time
    uint64_t user = 0;
};

class CpuLoadThrottle {
public:
    // False when the times cannot be read (the load then counts as 0).
    using TimesSource = std::function<bool(SystemTimes&)>;

    // The system's times (GetSystemTimes) unless another source is set.
    CpuLoadThrottle();
    void SetSource(TimesSource source) { m_source = std::move(source); }
    static bool ReadSystemTimes(SystemTimes& out);
    // Reads the times and counts the tick; true when this tick goes on.
    bool Tick();
    int GetTickCount() const { return m_nTimerTick; }
    // The load (percent) measured by the last tick.
    double GetLoad() const { return m_load; }
    // Every how many ticks the work runs at a load.
    static int Divider(double load);
    // busy × 100 / elapsed over the differences of two readings; 0 when no time elapsed.
    static double Load(const SystemTimes& before, const SystemTimes& after);

private:
    TimesSource m_source;
    SystemTimes m_last;
    int m_nTimerTick = 0;
    double m_load = 0;
};
