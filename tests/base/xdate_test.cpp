/*
 * Pins down dates packed as yyyymmdd, times packed as hhmmss, and the pair of both. Tables of
 * boundary values go through validity, day numbers and text parsing, and each row carries its
 * expected result. Later tests check ordering, the conversion to and from seconds in local time,
 * and reads of the current time through a manual clock. The tests share no state, so they can run
 * in any order.
 */
#include "base/xdate.h"

#include <gtest/gtest.h>

#include "base/clock.h"

using qen::xdate;
using qen::xdatetime;
using qen::xtime;

TEST(XDate, FieldsValidityAndDaysOfMonth)
{
    const xdate d(2024, 3, 15);
    EXPECT_EQ(d.get_date(), 20240315u);
    EXPECT_EQ(d.get_year(), 2024);
    EXPECT_EQ(d.get_month(), 3);
    EXPECT_EQ(d.get_day(), 15);

    // Year limits show in the digit count: 9991231 is year 999 and 100000101 is year 10000, both
    // refused. 1900 fails February 29 because a century year is a leap year only when 400 divides
    // it.
    struct Case {
        uint32_t packed;
        bool valid;
    } cases[] = {
        {20240315, true},  {20230229, false}, {20240229, true},  {20000229, true}, {19000229, false},
        {10000101, true},  {9991231, false},  {99991231, true},  {100000101, false}, {20241301, false},
        {20240001, false}, {20240100, false}, {20240431, false}, {0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xdate(c.packed).isvalid(), c.valid) << c.packed;

    EXPECT_EQ(xdate::maxdayofmonth(1900, 2), 28);
    EXPECT_EQ(xdate::maxdayofmonth(2000, 2), 29);
    // A month outside 1 to 12 still answers 31, so a plausible day count does not prove that the
    // month is valid.
    EXPECT_EQ(xdate::maxdayofmonth(2024, 13), 31);
    EXPECT_EQ(xdate::maxdayofmonth(2024, 0), 31);
    EXPECT_EQ(xdate::maxdayofmonth(2024, 11), 30);
}

TEST(XDate, DayNumbersWeekdaysAndWeeks)
{
    // Weekdays count from Sunday as 0, and day 0 is a Thursday, so the weekday is (day number + 4)
    // modulo 7, wrapped to stay non-negative: 19797 + 4 = 19801 gives 5.
    struct Case {
        uint32_t date;
        int32_t daynum;
        uint8_t weekday;
    } cases[] = {
        {19700101, 0, 4},     {19700102, 1, 5},     {19691231, -1, 3},   {20240315, 19797, 5},
        {20000229, 11016, 2}, {20000301, 11017, 3}, {19691228, -4, 0},   {99991231, 2932896, 5},
        {10000101, -354285, 3},
    };
    for (const Case& c : cases) {
        int32_t daynum = 12345;
        ASSERT_TRUE(xdate::Jul_fromDate(daynum, xdate(c.date))) << c.date;
        EXPECT_EQ(daynum, c.daynum) << c.date;
        xdate back;
        xdate::Jul_toDate(c.daynum, back);
        EXPECT_EQ(back.get_date(), c.date);
        EXPECT_EQ(xdate::Jul_getWeekDay(c.daynum), c.weekday) << c.date;
    }

    // A date of 1970 or later converts unchecked: 2023-02-29 lands on 2023-03-01.
    int32_t feb29 = 0, mar1 = 0;
    ASSERT_TRUE(xdate::Jul_fromDate(feb29, xdate(2023, 2, 29)));
    ASSERT_TRUE(xdate::Jul_fromDate(mar1, xdate(20230301)));
    EXPECT_EQ(feb29, mar1);
    // Before 1970 an invalid date is refused and the output left alone.
    int32_t untouched = 77;
    EXPECT_FALSE(xdate::Jul_fromDate(untouched, xdate(19690231)));
    EXPECT_EQ(untouched, 77);

    // Weeks run Sunday to Saturday.
    EXPECT_EQ(xdate::Jul_getWeek(-4), 0);  // Sunday 1969-12-28
    EXPECT_EQ(xdate::Jul_getWeek(2), 0);   // Saturday 1970-01-03
    EXPECT_EQ(xdate::Jul_getWeek(3), 1);   // Sunday 1970-01-04
    // Weeks before 1970 round down, not towards zero: (-5 + 4) / 7 must give -1, where plain
    // integer division would give 0.
    EXPECT_EQ(xdate::Jul_getWeek(-5), -1);
    EXPECT_EQ(xdate::Jul_getWeekDay(-5), 6);
}

TEST(XDate, ParsingText)
{
    // Parsing takes a number, not a calendar date: 20241301 is accepted, and -1 wraps to the
    // largest unsigned value. Leading blanks pass, a trailing one does not.
    struct Case {
        const char* text;
        uint32_t value;
        bool ok;
    } cases[] = {
        {"20240315", 20240315, true}, {"", 0, true},          {"  20240315", 20240315, true},
        {"+93000", 93000, true},      {"2024-03-15", 0, false}, {"20241301", 20241301, true},
        {"20240315 ", 0, false},      {"abc", 0, false},        {"-1", 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases) {
        // Starting from 77 shows that failed parsing stores 0 and does not keep the old value.
        xdate d(77);
        EXPECT_EQ(d.set_date(c.text), c.ok) << c.text;
        EXPECT_EQ(d.get_date(), c.value) << c.text;
        xtime t(77);
        EXPECT_EQ(t.set_time(c.text), c.ok) << c.text;
        EXPECT_EQ(t.get_time(), c.value) << c.text;
        EXPECT_EQ(xdate(std::string(c.text)).get_date(), c.value) << c.text;
    }
}

TEST(XTime, FieldsValidityAndText)
{
    const xtime t(9, 30, 5);
    EXPECT_EQ(t.get_time(), 93005u);
    // Seconds since midnight, 34205 here, differ from the packed 93005, so subtracting packed
    // times does not give a duration.
    EXPECT_EQ(t.seconds(), 9u * 3600 + 30 * 60 + 5);
    EXPECT_EQ(t.tostr(), "093005");
    EXPECT_TRUE(xtime(0, 0, 0).isempty()) << "midnight and no time are one value";

    struct Case {
        uint32_t packed;
        bool valid;
    } cases[] = {{0, true}, {235959, true}, {240000, false}, {236000, false}, {235960, false}};
    for (const Case& c : cases)
        EXPECT_EQ(xtime(c.packed).isvalid(), c.valid) << c.packed;

    EXPECT_EQ(xdate().tostr(), "00000000");
    EXPECT_EQ(xtime().tostr(), "000000");
    EXPECT_EQ(xdatetime().tostr(), "00000000 000000");
    EXPECT_EQ(xdatetime(20240315, 93000).tostr(), "20240315 093000");
}

TEST(XDateTime, OrderIsDateThenTime)
{
    EXPECT_LT(xdate(20231231), xdate(20240101));
    EXPECT_LT(xtime(95959), xtime(100000));
    EXPECT_LT(xdatetime(20240101, 235959), xdatetime(20240102, 0));
    EXPECT_GT(xdatetime(20240102, 0), xdatetime(20240101, 235959));
    EXPECT_LT(xdatetime(20240101, 1), xdatetime(20240101, 2));
    EXPECT_EQ(xdatetime(xdate(20240101)), xdatetime(20240101, 0));
    EXPECT_NE(xdatetime(20240101, 1), xdatetime(20240101, 0));
    EXPECT_TRUE(xdatetime().isempty());
    EXPECT_FALSE(xdatetime(20240230, 0).isvalid());
}

TEST(XDateTime, SecondsRoundTripInLocalTime)
{
    const xdatetime when(2024, 3, 15, 9, 30, 0);
    const int64_t t = when.get_time_t();
    xdatetime back;
    back.set_datetime(t);
    EXPECT_EQ(back, when);
    // One day and 61 seconds later reads 09:31:01 on the next date, provided the local zone keeps
    // its offset between the two days.
    back.set_datetime(t + 86400 + 61);
    EXPECT_EQ(back, xdatetime(20240316, 93101));

    for (int64_t out_of_range : {INT64_C(-1), INT64_C(32535244799)}) {
        // The value starts non-empty, so the check proves that an out-of-range count clears it.
        xdatetime cleared(20240315, 93000);
        cleared.set_datetime(out_of_range);
        EXPECT_TRUE(cleared.isempty()) << out_of_range;
    }
}

TEST(XDateTime, ClockReadsFollowTheInstalledClock)
{
    qen::manual_clock manual;
    manual.set_local(2024, 3, 15, 23, 59, 59);
    // Declared after the manual clock, so it is destroyed before the clock it refers to.
    qen::scoped_clock use(manual);
    EXPECT_EQ(xdate::get_currdate(), xdate(20240315));
    EXPECT_EQ(xtime::get_currtime(), xtime(235959));
    manual.advance(std::chrono::seconds(1));
    EXPECT_EQ(xdatetime::get_curdatetime(), xdatetime(20240316, 0));
}
