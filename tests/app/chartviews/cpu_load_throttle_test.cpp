/*
 * Tests a throttle that decides at each tick whether periodic work goes on. A tick reads the
 * running totals of system time from a source, takes the load from their growth since the last
 * reading, and skips more ticks as the load rises. The tests replace the source with made-up
 * machines, so the results do not depend on the real one.
 */
#include "app/chartviews/cpu_load_throttle.h"

#include "platform/winui/testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A machine whose kernel and user times grow by 100 per reading, `load` percent of it busy.
CpuLoadThrottle::TimesSource MachineAt(double load, uint64_t elapsed = 100)
{
    // The totals live behind a shared pointer, so they keep growing from call to call and copies
    // of the source share them.
    auto times = std::make_shared<SystemTimes>();
    return [times, load, elapsed](SystemTimes& out) {
        times->kernel += elapsed / 2;
        times->user += elapsed - elapsed / 2;
        times->idle += static_cast<uint64_t>(static_cast<double>(elapsed) * (100 - load) / 100);
        out = *times;
        return true;
    };
}

std::string TicksThatGoOn(CpuLoadThrottle& throttle, int ticks)
{
    std::string seen;
    for (int i = 0; i < ticks; ++i) seen += throttle.Tick() ? 'x' : '.';
    return seen;
}

TEST(CpuLoadThrottle, SpacesTheWorkByTheLoadOfTheLastTick)
{
    struct Case {
        double load;
        const char* expected;
    };
    // Above 90 percent one tick in three goes on, from 75 to 90 one in two, and at 70 or less each
    // one. The first tick goes on at any of these loads.
    for (const Case& c : {Case{95, "x..x..x"}, Case{91, "x..x..x"}, Case{90, "x.x.x.x"}, Case{75, "x.x.x.x"},
                          Case{70, "xxxxxxx"}, Case{0, "xxxxxxx"}}) {
        CpuLoadThrottle throttle;
        throttle.SetSource(MachineAt(c.load));
        EXPECT_EQ(TicksThatGoOn(throttle, 7), c.expected) << "load " << c.load;
    }
}

TEST(CpuLoadThrottle, NoElapsedTimeIsNoLoadRatherThanADivisionByZero)
{
    CpuLoadThrottle throttle;
    throttle.SetSource(MachineAt(95, 0));
    EXPECT_EQ(TicksThatGoOn(throttle, 4), "xxxx");
    EXPECT_EQ(throttle.GetLoad(), 0);
}

TEST(CpuLoadThrottle, UnreadableTimesLetEveryTickGoOn)
{
    CpuLoadThrottle throttle;
    throttle.SetSource([](SystemTimes&) { return false; });
    EXPECT_EQ(TicksThatGoOn(throttle, 4), "xxxx");
    CpuLoadThrottle none;
    none.SetSource({});
    EXPECT_EQ(TicksThatGoOn(none, 3), "xxx");
}

TEST(CpuLoadThrottle, ReadsTheSystemsTimesByDefault)
{
    // The idle column is 800 and the system column 50, so a kernel time that includes idle comes
    // to 850.
    qen::winui::testing::ReplaceProcStat([] { return std::string("cpu  100 0 50 800 0 0 0 0 0 0\n"); });
    SystemTimes read;
    ASSERT_TRUE(CpuLoadThrottle::ReadSystemTimes(read));
    EXPECT_GT(read.kernel, read.idle);  // kernel includes idle
    EXPECT_GT(read.user, 0u);
    qen::winui::testing::ReplaceProcStat({});
}

TEST(CpuLoadThrottle, TakesDifferencesOnTheFull64BitCounters)
{
    const uint64_t big = uint64_t{1} << 40;
    const SystemTimes before{big, big, big};
    const SystemTimes after{big + 10, big + 60, big + 40};  // 100 elapsed, 10 idle
    EXPECT_DOUBLE_EQ(CpuLoadThrottle::Load(before, after), 90.0);
}

}  // namespace
