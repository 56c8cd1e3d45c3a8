/*
 * Installs a manual clock for a scope and reads time through the global clock functions. Advancing
 * must move wall and monotonic time together, setting must move only the wall time, and leaving
 * the scope must bring back the former clock.
 */
#include "base/clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(Clock, ManualClockDrivesWallAndMonotonicTimeWhileInstalled) {
    qen::manual_clock manual;
    manual.set_local(2024, 3, 15, 23, 59, 58);
    {
        qen::scoped_clock use(manual);
        // Monotonic time has no agreed starting value, so only differences from this reading are
        // compared.
        const std::int64_t start_ms = qen::clock::mono_ms();
        std::tm tm = qen::clock::local_now();
        EXPECT_EQ(tm.tm_year + 1900, 2024);
        EXPECT_EQ(tm.tm_mon + 1, 3);
        EXPECT_EQ(tm.tm_mday, 15);
        EXPECT_EQ(tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec, 235958);

        manual.advance(3s);
        tm = qen::clock::local_now();
        EXPECT_EQ(tm.tm_mday, 16) << "advancing past midnight changes the day";
        EXPECT_EQ(tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec, 1);
        EXPECT_EQ(qen::clock::mono_ms() - start_ms, 3000);

        manual.set_local(2024, 1, 1);
        EXPECT_EQ(qen::clock::mono_ms() - start_ms, 3000) << "setting the wall clock does not move monotonic time";
    }
    EXPECT_NE(&qen::clock::current(), &manual) << "the scope puts the system clock back";
    EXPECT_GT(qen::clock::local_now().tm_year + 1900, 2020);
}
