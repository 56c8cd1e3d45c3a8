// The exchange calendar: which weekdays close (the holidays' rules, festivals moved off weekends)
// and the trading days the histories walk.
#include <gtest/gtest.h>

#include "tools/quote-server/exchange_calendar.h"

namespace {

using quote_server::is_trading_day;

// Dates as yyyymmdd numbers, so expected lists can be written as literals and a failed comparison
// prints readable days.
std::vector<uint32_t> packed(const std::vector<qen::xdate>& days)
{
    std::vector<uint32_t> out;
    for (const auto& d : days)
        out.push_back(d.get_date());
    return out;
}

// Many rows stand in pairs on either side of a rule's edge, such as 20240215 closed and 20240216
// open, so a holiday that is a day too long or too short fails. Keep both halves when a rule
// changes.
TEST(exchange_calendar, known_closed_and_open_days)
{
    const struct {
        uint32_t day;
        bool open;
        const char* why;
    } cases[] = {
        {20240315, true, "an ordinary Friday"},
        {20240316, false, "Saturday"},
        {20240101, false, "New Year's day"},
        {20230102, false, "New Year's day on a Sunday, kept on Monday"},
        {20220103, false, "New Year's day on a Saturday, kept on Monday"},
        {20211231, true, "the last day of the year"},
        {20240209, false, "the Spring Festival's eve"},
        {20240215, false, "the last day of the Spring Festival week"},
        {20240216, true, "the day after the Spring Festival week"},
        {19960216, true, "the weekday before the 1996 eve"},
        {19960219, false, "the 1996 Spring Festival"},
        {20050506, false, "Labour Day week before 2008"},
        {20050509, true, "after Labour Day week"},
        {19990430, true, "before Labour Day in the early years"},
        {20190503, false, "the third Labour Day"},
        {20190506, true, "after the three Labour Days"},
        {20200505, false, "the fifth Labour Day from 2020"},
        {20200506, true, "after the five Labour Days"},
        {20241007, false, "the last National Day"},
        {20241008, true, "after National Day"},
        {19951002, false, "National Day week in the early years"},
        {20070404, true, "Qingming before 2008"},
        {20240404, false, "Qingming"},
        {20210405, false, "Qingming on a Sunday, kept on Monday"},
        {20240610, false, "Dragon Boat"},
        {20250602, false, "Dragon Boat on a Saturday, kept on Monday"},
        {20240917, false, "Mid-Autumn"},
        {20180924, false, "Mid-Autumn on a Monday"},
        {20240918, true, "after Mid-Autumn"},
        {20300204, false, "the last year's Spring Festival week"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(is_trading_day(qen::xdate(k.day)), k.open) << k.day << " " << k.why;
}

TEST(exchange_calendar, the_holidays_are_ordered_weekdays_of_the_calendar_years)
{
    // The list holds weekdays only: a festival that falls on a weekend appears as the Monday it is
    // kept on, if at all.
    const auto& holidays = quote_server::exchange_holidays();
    ASSERT_FALSE(holidays.empty());
    // The first and last entries must lie in the calendar's first and last years, so neither end
    // year may be left without holidays.
    EXPECT_EQ(holidays.front().get_year(), quote_server::kCalendarFirstYear);
    EXPECT_EQ(holidays.back().get_year(), quote_server::kCalendarLastYear);
    for (size_t i = 0; i < holidays.size(); ++i) {
        int32_t n = 0;
        // The weekday is computed from the day number, independently of is_trading_day; 1 to 5 are
        // Monday to Friday.
        qen::xdate::Jul_fromDate(n, holidays[i]);
        const uint8_t weekday = qen::xdate::Jul_getWeekDay(n);
        EXPECT_TRUE(weekday >= 1 && weekday <= 5) << holidays[i].get_date();
        EXPECT_FALSE(is_trading_day(holidays[i])) << holidays[i].get_date();
        // Strictly ascending, so a day on which two holidays meet, such as 1 October 2020 with
        // National Day and Mid-Autumn, may stand in the list only once.
        if (i > 0)
            EXPECT_LT(holidays[i - 1], holidays[i]);
    }
}

// The three lookups treat their ends differently: days before today leave today out, a range
// includes both its ends, and the search backward may return the day it starts from. So the nine
// days before Saturday 20240106 equal the range from 20231225 to 20240105: five in December and
// four in January.
TEST(exchange_calendar, the_trading_days_skip_weekends_and_holidays)
{
    // Each row asks for two days and expects them oldest first. From 20240102 the walk passes the
    // closed 1 January and the weekend of 30 and 31 December, then takes 29 and 28 December.
    const struct {
        uint32_t today;
        std::vector<uint32_t> days;
    } weeks[] = {
        {20240318, {20240314, 20240315}},  // Monday: Thursday and Friday
        {20240316, {20240314, 20240315}},  // Saturday
        {20240313, {20240311, 20240312}},
        {20240102, {20231228, 20231229}},  // across the year and its first day
    };
    for (const auto& k : weeks)
        EXPECT_EQ(packed(quote_server::trading_days_before(qen::xdate(k.today), 2)), k.days) << k.today;
    // Before a Monday after the Spring Festival week: its Friday, then the Thursday before the eve.
    EXPECT_EQ(packed(quote_server::trading_days_before(qen::xdate(20240219), 3)),
              (std::vector<uint32_t>{20240207, 20240208, 20240216}));
    // Today itself is never among the days before it.
    EXPECT_EQ(packed(quote_server::trading_days_before(qen::xdate(20240318), 1)), std::vector<uint32_t>{20240315});
    // A count of 0 gives an empty list, not the nearest day.
    EXPECT_TRUE(quote_server::trading_days_before(qen::xdate(20240318), 0).empty());

    // Both ends are open days and both are returned; the weekend of 28 September and 1 to 7
    // October drop out between them.
    EXPECT_EQ(packed(quote_server::trading_days_between(qen::xdate(20240927), qen::xdate(20241009))),
              (std::vector<uint32_t>{20240927, 20240930, 20241008, 20241009}));
    EXPECT_EQ(packed(quote_server::trading_days_between(qen::xdate(20241001), qen::xdate(20241001))),
              std::vector<uint32_t>{});
    // A range whose end lies before its start is empty; the ends are not swapped.
    EXPECT_TRUE(quote_server::trading_days_between(qen::xdate(20241009), qen::xdate(20241008)).empty());
    // A range across a year's end agrees with the days before its end.
    EXPECT_EQ(quote_server::trading_days_between(qen::xdate(20231225), qen::xdate(20240105)),
              quote_server::trading_days_before(qen::xdate(20240106), 9));

    // An open day is returned unchanged, a closed one steps back until an open day is found: from
    // Sunday 20241006 past 1 October to Monday 20240930.
    const struct {
        uint32_t day, expected;
    } on_or_before[] = {
        {20241008, 20241008},  // a trading day itself
        {20241006, 20240930},  // inside National Day week
        {20240217, 20240216},  // a Saturday
        {20240101, 20231229},  // New Year's day, back across the year
    };
    for (const auto& k : on_or_before)
        EXPECT_EQ(quote_server::trading_day_on_or_before(qen::xdate(k.day)).get_date(), k.expected) << k.day;
}

}  // namespace
