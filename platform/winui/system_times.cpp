// Processor times from the kernel's counters in /proc/stat. Its first line sums all processors:
// "cpu user nice system idle iowait irq softirq steal ...", in clock ticks.
#include "platform/winui/system.h"

#include "platform/winui/test_hooks.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadProcStat()
{
    if (const auto& hook = qen::winui::test_hooks().proc_stat) return hook();
    std::ifstream in("/proc/stat");
    std::string line;
    std::getline(in, line);
    return line;
}

void Store(LPFILETIME out, uint64_t hundred_ns)
{
    if (!out) return;
    out->dwLowDateTime = static_cast<DWORD>(hundred_ns & 0xFFFFFFFFu);
    out->dwHighDateTime = static_cast<DWORD>(hundred_ns >> 32);
}

}  // namespace

BOOL GetSystemTimes(LPFILETIME idle, LPFILETIME kernel, LPFILETIME user)
{
    std::istringstream stat(ReadProcStat());
    std::string label;
    // Counters missing on older kernels stay 0; the first four are always there.
    uint64_t ticks[7] = {};
    stat >> label;
    if (label != "cpu") return FALSE;
    int read = 0;
    while (read < 7 && stat >> ticks[read]) ++read;
    if (read < 4) return FALSE;
    const uint64_t user_ticks = ticks[0], nice = ticks[1], system = ticks[2], idle_ticks = ticks[3],
                   iowait = ticks[4], irq = ticks[5], softirq = ticks[6];

    const long hz = ::sysconf(_SC_CLK_TCK);
    const uint64_t per_tick = 10'000'000u / static_cast<uint64_t>(hz > 0 ? hz : 100);
    const uint64_t idle_all = idle_ticks + iowait;
    Store(idle, idle_all * per_tick);
    // As on the desktop platform the kernel time includes the idle time.
    Store(kernel, (system + irq + softirq + idle_all) * per_tick);
    Store(user, (user_ticks + nice) * per_tick);
    return TRUE;
}
