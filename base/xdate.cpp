/*
 * Turns packed dates and times into text, day numbers, weekdays and time_t values, and back. Text
 * goes through parse_packed and separate fields through pack; neither checks the calendar, so a
 * caller that needs a real date or time asks isvalid afterwards. Day numbers are pure integer
 * arithmetic, while get_time_t and the set_datetime that takes seconds depend on the process's
 * time zone. The current date and time are whatever clock::local_now reports.
 */
#include "base/xdate.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/clock.h"

namespace qen {
namespace {

// Reads text the way a 32-bit strtoul(base 10) does: leading white space and a sign
// are accepted; characters left after the number make the whole text invalid.
bool parse_packed(const std::string& text, uint32_t& out)
{
    // Empty text succeeds as the zero value; text of white space alone gets past here and fails at
    // the digit check.
    if (text.empty()) {
        out = 0;
        return true;
    }
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        out = 0;
        return false;
    }
    // The cap of 2^32 stays above UINT32_MAX, so further digits hold it there and 64 bits cannot
    // overflow, however long the number is.
    uint64_t magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
        if (magnitude > UINT32_MAX)
            magnitude = UINT64_C(0x100000000);  // saturates like the 32-bit reader
    }
    if (*p != '\0') {
        out = 0;
        return false;
    }
    // The overflow test comes before the sign: "-1" wraps to 4294967295, and a magnitude that is
    // too large gives that same value with either sign.
    if (magnitude > UINT32_MAX)
        out = UINT32_MAX;
    else
        out = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude)) : static_cast<uint32_t>(magnitude);
    return true;
}

// Fields are not range-checked: 2024, 3, 15 give 20240315, but a mid or low of 100 or more carries
// into the field above it.
uint32_t pack(uint32_t high, uint32_t mid, uint32_t low)
{
    return high * 10000u + mid * 100u + low;
}

std::tm local_tm(int64_t seconds)
{
    std::tm tm{};
    const time_t t = static_cast<time_t>(seconds);
    localtime_r(&t, &tm);
    return tm;
}

// std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 2 mean March 2024.
xdate date_of(const std::tm& tm)
{
    return xdate(pack(static_cast<uint32_t>(tm.tm_year + 1900), static_cast<uint32_t>(tm.tm_mon + 1),
                      static_cast<uint32_t>(tm.tm_mday)));
}

xtime time_of(const std::tm& tm)
{
    return xtime(pack(static_cast<uint32_t>(tm.tm_hour), static_cast<uint32_t>(tm.tm_min),
                      static_cast<uint32_t>(tm.tm_sec)));
}

// C++ division truncates toward zero; this rounds down for a negative quotient, so -1 / 7 gives -1
// and not 0.
int64_t floor_div(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

// ---- xdate ----

void xdate::get_date(uint16_t& year, uint8_t& month, uint8_t& day) const
{
    year = get_year();
    month = get_month();
    day = get_day();
}

void xdate::set_date(uint16_t year, uint8_t month, uint8_t day)
{
    m_value = pack(year, month, day);
}

// Text that does not parse still overwrites the date, with 0, so the old value is lost when this
// returns false.
bool xdate::set_date(const std::string& text)
{
    return parse_packed(text, m_value);
}

bool xdate::isvalid() const
{
    // The year is taken at full width, since get_year keeps 16 bits and would turn 67536 into
    // 2000. Testing its range first also makes the cast below lossless.
    const uint32_t year = m_value / 10000;
    const uint8_t month = get_month();
    const uint8_t day = get_day();
    return year >= 1000 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= maxdayofmonth(static_cast<uint16_t>(year), month);
}

std::string xdate::tostr() const
{
    char text[16];
    std::snprintf(text, sizeof text, "%08d", static_cast<int>(m_value));
    return text;
}

xdate xdate::get_currdate()
{
    return date_of(clock::local_now());
}

bool xdate::isleapyear(uint16_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// A month outside 1 to 12 gets 31 days, so isvalid has to test the month itself.
uint8_t xdate::maxdayofmonth(uint16_t year, uint8_t month)
{
    switch (month) {
    case 2:
        return isleapyear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

// Counts in years that begin in March, which puts the leap day at the end of the year; January and
// February become months 10 and 11 of the year before. For 19700101, m is 10 and y is 1969: 306 +
// 693960 + 25202 + 1 - 719469 = 0.
bool xdate::Jul_fromDate(int32_t& daynum, const xdate& date)
{
    int64_t y = date.get_year();
    // Only years before 1970 are checked, which also turns away an empty date; daynum is then left
    // as it was. Later dates are counted as they stand, so 20240230 gives the number of 20240301.
    if (y < 1970 && !date.isvalid())
        return false;
    int64_t m = date.get_month();
    if (m <= 2) {
        m += 9;
        y -= 1;
    } else {
        m -= 3;
    }
    daynum = static_cast<int32_t>((153 * m + 2) / 5 + (146097 * (y / 100)) / 4 + (1461 * (y % 100)) / 4 +
                                  date.get_day() - 719469);
    return true;
}

// Undoes Jul_fromDate by peeling off centuries, years and then months of the March-based year. Day
// 0 gives c 19, yy 69, m 10 and day 1; m of 10 or more belongs to the next calendar year, so the
// result is 19700101.
void xdate::Jul_toDate(int32_t daynum, xdate& date)
{
    const int64_t j = 4 * (static_cast<int64_t>(daynum) + 719469) - 1;
    const int64_t c = j / 146097;
    int64_t d = (j - 146097 * c) / 4;
    const int64_t k = 4 * d + 3;
    const int64_t yy = k / 1461;
    d = (k - 1461 * yy + 4) / 4;
    const int64_t t = 5 * d - 3;
    const int64_t m = t / 153;
    const int64_t day = (t - 153 * m + 5) / 5;
    int64_t year = 100 * c + yy;
    int64_t month;
    if (m < 10) {
        month = m + 3;
    } else {
        month = m - 9;
        year += 1;
    }
    date.set_date(static_cast<uint32_t>(year * 10000 + month * 100 + day));
}

// Floor arithmetic keeps weekdays and weeks right before 1969-12-28 too.
uint8_t xdate::Jul_getWeekDay(int32_t daynum)
{
    // Day 0 was a Thursday, hence the 4. Day -5 shifts to -1, whose floored remainder is 6, a
    // Saturday.
    const int64_t shifted = static_cast<int64_t>(daynum) + 4;
    return static_cast<uint8_t>(shifted - 7 * floor_div(shifted, 7));
}

// Week 0 begins on Sunday 1969-12-28, so days 0 to 2 fall in week 0 and day 3 opens week 1.
int32_t xdate::Jul_getWeek(int32_t daynum)
{
    return static_cast<int32_t>(floor_div(static_cast<int64_t>(daynum) + 4, 7));
}

// ---- xtime ----

void xtime::get_time(uint8_t& hour, uint8_t& minute, uint8_t& second) const
{
    hour = get_hour();
    minute = get_minute();
    second = get_second();
}

void xtime::set_time(uint8_t hour, uint8_t minute, uint8_t second)
{
    m_value = pack(hour, minute, second);
}

bool xtime::set_time(const std::string& text)
{
    return parse_packed(text, m_value);
}

bool xtime::isvalid() const
{
    // The hour is tested before narrowing, because get_hour would turn 256 into 0.
    return m_value / 10000 <= 23 && get_minute() <= 59 && get_second() <= 59;
}

std::string xtime::tostr() const
{
    char text[16];
    std::snprintf(text, sizeof text, "%06d", static_cast<int>(m_value));
    return text;
}

xtime xtime::get_currtime()
{
    return time_of(clock::local_now());
}

// ---- xdatetime ----

void xdatetime::set_datetime(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                             uint8_t second)
{
    m_date.set_date(year, month, day);
    m_time.set_time(hour, minute, second);
}

void xdatetime::set_datetime(int64_t seconds)
{
    // 32535244798 is the last second of the year 3000 the calendar conversion accepts.
    if (seconds < 0 || seconds > INT64_C(32535244798)) {
        clear();
        return;
    }
    const std::tm tm = local_tm(seconds);
    m_date = date_of(tm);
    m_time = time_of(tm);
}

int64_t xdatetime::get_time_t() const
{
    std::tm tm{};
    tm.tm_sec = get_second();
    tm.tm_min = get_minute();
    tm.tm_hour = get_hour();
    tm.tm_mday = get_day();
    tm.tm_mon = get_month() - 1;
    tm.tm_year = get_year() - 1900;
    // Fixes the fields as standard time, so mktime does not decide by itself whether daylight
    // saving applies. A time it cannot represent comes back as -1.
    tm.tm_isdst = 0;
    return static_cast<int64_t>(std::mktime(&tm));
}

std::string xdatetime::tostr() const
{
    return m_date.tostr() + ' ' + m_time.tostr();
}

xdatetime xdatetime::get_curdatetime()
{
    // One clock reading serves both halves; separate get_currdate and get_currtime calls could
    // fall on either side of midnight.
    const std::tm tm = clock::local_now();
    return xdatetime(date_of(tm), time_of(tm));
}

}  // namespace qen
