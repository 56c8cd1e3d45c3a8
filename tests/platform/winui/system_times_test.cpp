/*
 * Feeds GetSystemTimes canned counter text and checks how it sums the counters into 100 ns
 * FILETIME values. Expected values are written in clock ticks and scaled by PerTick. One test
 * swaps in malformed text and expects failure with the output untouched. The last reads the
 * machine's own counters, so it can only compare readings with each other.
 */
#include "gui_fixture.h"

#include "platform/winui/system.h"

#include <unistd.h>

using namespace qen::winui::testing;

namespace {

uint64_t Value(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

class SystemTimesTest : public GuiTest {
protected:
    void TearDown() override {
        ResetHooks();
        GuiTest::TearDown();
    }
    // 100 ns units in one clock tick: at 100 ticks a second, 10'000'000 / 100 = 100'000.
    static uint64_t PerTick() { return 10'000'000u / static_cast<uint64_t>(::sysconf(_SC_CLK_TCK)); }
};

TEST_F(SystemTimesTest, KernelIncludesIdleAndEveryCounterIsSummed) {
    struct Case {
        const char* stat;
        uint64_t idle, kernel, user;  // in clock ticks
    };
    // In the first row idle is 400 + 50 and user 100 + 20; kernel adds system, irq and softirq to
    // idle, giving 493, and steal's 8 counts nowhere.
    const Case cases[] = {
        // user nice system idle iowait irq softirq steal guest guest_nice
        {"cpu  100 20 30 400 50 6 7 8 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\n", 450, 30 + 6 + 7 + 450, 120},
        // An old kernel's four counters.
        {"cpu 10 0 5 1000", 1000, 1005, 10},
        // Counters past 32 bits of 100 ns.
        {"cpu 4000000000 0 0 5000000000 0 0 0", 5000000000u, 5000000000u, 4000000000u},
    };
    for (const Case& c : cases) {
        ReplaceProcStat([&] { return std::string(c.stat); });
        FILETIME idle{}, kernel{}, user{};
        ASSERT_TRUE(GetSystemTimes(&idle, &kernel, &user)) << c.stat;
        EXPECT_EQ(Value(idle), c.idle * PerTick()) << c.stat;
        EXPECT_EQ(Value(kernel), c.kernel * PerTick()) << c.stat;
        EXPECT_EQ(Value(user), c.user * PerTick()) << c.stat;
    }
}

TEST_F(SystemTimesTest, UnreadableCountersFailAndLeaveTheOutputs) {
    for (const char* stat : {"", "intr 1 2 3", "cpu 1 2"}) {
        ReplaceProcStat([&] { return std::string(stat); });
        // Starts nonzero so that a stray write of zero would show.
        FILETIME idle{7, 7};
        EXPECT_FALSE(GetSystemTimes(&idle, nullptr, nullptr)) << stat;
        EXPECT_EQ(idle.dwLowDateTime, 7u);
    }
}

TEST_F(SystemTimesTest, RealCountersGrowAndAcceptNullOutputs) {
    FILETIME idle1{}, kernel1{}, user1{};
    ASSERT_TRUE(GetSystemTimes(&idle1, &kernel1, &user1));
    EXPECT_GE(Value(kernel1), Value(idle1));
    EXPECT_TRUE(GetSystemTimes(nullptr, nullptr, nullptr));
    FILETIME kernel2{}, user2{};
    ASSERT_TRUE(GetSystemTimes(nullptr, &kernel2, &user2));
    EXPECT_GE(Value(kernel2) + Value(user2), Value(kernel1) + Value(user1));
}

}  // namespace
