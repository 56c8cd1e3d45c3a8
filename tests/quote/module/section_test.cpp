// A section's own trade clock: refusals, no move backwards, and readers that always see the
// date and time of one update together.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "quote/module/q_section.h"

namespace {

TEST(section, a_new_section_has_the_defaults)
{
    q_section s(0x0102, nullptr);
    EXPECT_EQ(s.price_digit, 2);
    EXPECT_EQ(s.vol_unit, 100);
    EXPECT_EQ(s.get_status(), 0);
    EXPECT_TRUE(s.get_trade_date().isempty());
    EXPECT_FALSE(s.get_trade_time().isvalid());
    EXPECT_FALSE(s.open_time.isvalid());
}

TEST(section, trade_clock_takes_only_valid_and_newer_updates)
{
    q_section s(0x0101, nullptr);
    ASSERT_TRUE(s.set_trade_datetime(qen::xdate(20240104), qen::xtime(150000)));
    const struct {
        uint32_t date;
        uint32_t time;
        bool accepted;
        uint32_t held_date;
        uint32_t held_time;
    } steps[] = {
        {20240105, 93100, true, 20240105, 93100},   // a new day replaces both
        {20240104, 100000, true, 20240105, 93100},  // an older day is ignored, yet answered true
        {20240105, 93000, true, 20240105, 93000},   // the same day follows the time either way
        {0, 100000, false, 20240105, 93000},        // empty date
        {20240230, 100000, false, 20240105, 93000}, // not a date
        {20240106, 240000, false, 20240105, 93000}, // 24:00:00 is not a time of day
    };
    for (const auto& step : steps) {
        EXPECT_EQ(s.set_trade_datetime(qen::xdate(step.date), qen::xtime(step.time)), step.accepted) << step.date;
        const auto [date, time] = s.get_trade_datetime();
        EXPECT_EQ(date.get_date(), step.held_date);
        EXPECT_EQ(time.get_time(), step.held_time);
    }
}

TEST(section, readers_never_pair_the_date_of_one_update_with_the_time_of_another)
{
    // Each update's time encodes its date, so a torn read shows as a mismatch.
    q_section s(0x0101, nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<uint32_t> last_date{0};
    std::thread reader([&] {
        while (!done.load()) {
            const auto [date, time] = s.get_trade_datetime();
            if (!date.isempty() && date.get_date() % 100 != time.get_second())
                ++torn;
            if (date.get_date() < last_date.load())
                ++torn;  // the clock went backwards
            last_date.store(date.get_date());
        }
    });
    for (uint32_t day = 1; day <= 28; ++day) {
        for (int i = 0; i < 200; ++i) {
            s.set_trade_datetime(qen::xdate(20240200 + day), qen::xtime(static_cast<uint8_t>(9 + i % 6), 30, static_cast<uint8_t>(day)));
            // An older date arriving late must not pull the clock back.
            if (day > 1)
                s.set_trade_datetime(qen::xdate(20240200 + day - 1), qen::xtime(10, 0, static_cast<uint8_t>(day - 1)));
        }
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(s.get_trade_date().get_date(), 20240228u);
}

}  // namespace
