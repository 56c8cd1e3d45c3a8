#include "tools/quote-server/exchange_calendar.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace quote_server {
namespace {

// The holiday rules are the exchanges' own in outline; where a year's real arrangement differs
// (days swapped against weekend work days, the early years' shorter Labour and National Day
// holidays, Qingming on April 5 in some years) this calendar is synthetic: it keeps the outline
// and closes weekdays only, never opens a weekend.

// The first day of the Spring Festival, by lunar year.
constexpr uint32_t kSpringFestival[] = {
    19900127, 19910215, 19920204, 19930123, 19940210, 19950131, 19960219, 19970207, 19980128,
    19990216, 20000205, 20010124, 20020212, 20030201, 20040122, 20050209, 20060129, 20070218,
    20080207, 20090126, 20100214, 20110203, 20120123, 20130210, 20140131, 20150219, 20160208,
    20170128, 20180216, 20190205, 20200125, 20210212, 20220201, 20230122, 20240210, 20250129,
    20260217, 20270206, 20280126, 20290213, 20300203,
};

// The one-day festivals closed since 2008 (the dates known so far).
constexpr uint32_t kDragonBoat[] = {
    20080608, 20090528, 20100616, 20110606, 20120623, 20130612, 20140602, 20150620, 20160609, 20170530,
    20180618, 20190607, 20200625, 20210614, 20220603, 20230622, 20240610, 20250531, 20260619, 20270609,
};
constexpr uint32_t kMidAutumn[] = {
    20080914, 20091003, 20100922, 20110912, 20120930, 20130919, 20140908, 20150927, 20160915, 20171004,
    20180924, 20190913, 20201001, 20210921, 20220910, 20230929, 20240917, 20251006, 20260925, 20270915,
};

int32_t day_number(const qen::xdate& day)
{
    int32_t n = 0;
    qen::xdate::Jul_fromDate(n, day);
    return n;
}

qen::xdate from_day_number(int32_t n)
{
    qen::xdate d;
    qen::xdate::Jul_toDate(n, d);
    return d;
}

bool is_weekend(int32_t n)
{
    const uint8_t weekday = qen::xdate::Jul_getWeekDay(n);
    return weekday == 0 || weekday == 6;
}

// A one-day holiday that falls on a weekend is kept on the next weekday.
int32_t moved_off_weekend(int32_t n)
{
    while (is_weekend(n))
        ++n;
    return n;
}

void close_days(std::vector<int32_t>& closed, const qen::xdate& first, int days)
{
    const int32_t n = day_number(first);
    for (int i = 0; i < days; ++i)
        closed.push_back(n + i);
}

std::vector<qen::xdate> make_holidays()
{
    std::vector<int32_t> closed;
    for (int y = kCalendarFirstYear; y <= kCalendarLastYear; ++y) {
        const auto year = static_cast<uint16_t>(y);
        closed.push_back(moved_off_weekend(day_number(qen::xdate(year, 1, 1))));
        // Labour Day: one day in the early years, a week 2000-2007, three days, five from 2020.
        close_days(closed, qen::xdate(year, 5, 1), y < 2000 ? 1 : y < 2008 ? 7 : y < 2020 ? 3 : 5);
        close_days(closed, qen::xdate(year, 10, 1), 7);
        if (y >= 2008)
            closed.push_back(moved_off_weekend(day_number(qen::xdate(year, 4, 4))));
    }
    // The Spring Festival week runs from the eve, seven calendar days.
    for (uint32_t first_day : kSpringFestival)
        close_days(closed, from_day_number(day_number(qen::xdate(first_day)) - 1), 7);
    for (const auto* festivals : {&kDragonBoat, &kMidAutumn})
        for (uint32_t day : *festivals)
            closed.push_back(moved_off_weekend(day_number(qen::xdate(day))));

    std::sort(closed.begin(), closed.end());
    closed.erase(std::unique(closed.begin(), closed.end()), closed.end());
    std::vector<qen::xdate> holidays;
    for (int32_t n : closed)
        if (!is_weekend(n))
            holidays.push_back(from_day_number(n));
    return holidays;
}

// Whether each day of the calendar's years is a holiday, by day number from its first day: the
// histories of every symbol ask for thousands of days, so no search per day.
struct holiday_map {
    int32_t first = 0;
    std::vector<bool> closed;
};

const holiday_map& holiday_flags()
{
    static const holiday_map map = [] {
        holiday_map m;
        m.first = day_number(qen::xdate(kCalendarFirstYear, 1, 1));
        m.closed.assign(static_cast<size_t>(day_number(qen::xdate(kCalendarLastYear, 12, 31)) - m.first + 1), false);
        for (const qen::xdate& day : exchange_holidays())
            m.closed[static_cast<size_t>(day_number(day) - m.first)] = true;
        return m;
    }();
    return map;
}

bool trading_day_number(int32_t n)
{
    if (is_weekend(n))
        return false;
    const holiday_map& map = holiday_flags();
    const int64_t at = static_cast<int64_t>(n) - map.first;
    return at < 0 || at >= static_cast<int64_t>(map.closed.size()) || !map.closed[static_cast<size_t>(at)];
}

}  // namespace

const std::vector<qen::xdate>& exchange_holidays()
{
    static const std::vector<qen::xdate> holidays = make_holidays();
    return holidays;
}

bool is_trading_day(const qen::xdate& day)
{
    return trading_day_number(day_number(day));
}

std::vector<qen::xdate> trading_days_before(const qen::xdate& today, int count)
{
    std::vector<qen::xdate> days;
    if (count <= 0)
        return days;
    days.reserve(static_cast<size_t>(count));
    for (int32_t n = day_number(today) - 1; static_cast<int>(days.size()) < count; --n)
        if (trading_day_number(n))
            days.push_back(from_day_number(n));
    std::reverse(days.begin(), days.end());
    return days;
}

std::vector<qen::xdate> trading_days_between(const qen::xdate& first, const qen::xdate& last)
{
    std::vector<qen::xdate> days;
    for (int32_t n = day_number(first), end = day_number(last); n <= end; ++n)
        if (trading_day_number(n))
            days.push_back(from_day_number(n));
    return days;
}

qen::xdate trading_day_on_or_before(const qen::xdate& day)
{
    int32_t n = day_number(day);
    while (!trading_day_number(n))
        --n;
    return from_day_number(n);
}

qen::xdate trading_day_after(const qen::xdate& day)
{
    int32_t n = day_number(day) + 1;
    while (!trading_day_number(n))
        ++n;
    return from_day_number(n);
}

bool is_holiday(const qen::xdate& day)
{
    const int32_t n = day_number(day);
    return !is_weekend(n) && !trading_day_number(n);
}

}  // namespace quote_server
