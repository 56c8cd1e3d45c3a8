#include "tools/quote-server/local_clock.h"

#include "tools/quote-server/exchange_calendar.h"

namespace quote_server {

namespace {

// Before this hour a trading day has not begun: the day before is still served.
const qen::xtime new_day_begins(9, 0, 0);
// Where the clock of a day served after its end stands: after the last session of its markets.
const qen::xtime day_served_closed(15, 30, 0);

qen::xdate date_of(const std::tm& t)
{
    return qen::xdate(static_cast<uint16_t>(t.tm_year + 1900), static_cast<uint8_t>(t.tm_mon + 1),
                      static_cast<uint8_t>(t.tm_mday));
}

qen::xtime time_of(const std::tm& t)
{
    return qen::xtime(static_cast<uint8_t>(t.tm_hour), static_cast<uint8_t>(t.tm_min), static_cast<uint8_t>(t.tm_sec));
}

qen::xdate days_after(const qen::xdate& day, int32_t count)
{
    int32_t julian = 0;
    qen::xdate moved = day;
    if (qen::xdate::Jul_fromDate(julian, day))
        qen::xdate::Jul_toDate(julian + count, moved);
    return moved;
}

qen::xdate day_before(const qen::xdate& day) { return days_after(day, -1); }

// The exchanges hold no night session on the evening before the first day after a holiday.
bool night_held(const qen::xdate& day) { return !is_holiday(day_before(day)); }

// Where a night-session clock stands on the weekend days after the night: past the night's
// last session, before the day session's.
const qen::xtime between_night_and_day(8, 0, 0);

}  // namespace

trading_clock_reading trading_clock_at(const qen::xdate& date, const qen::xtime& time)
{
    if (is_trading_day(date) && time >= new_day_begins)
        return {date, time, true};
    return {trading_day_on_or_before(day_before(date)), day_served_closed, false};
}

trading_clock_reading trading_clock_at(const qen::xdate& date, const qen::xtime& time, const qen::xtime& evening_open)
{
    if (evening_open.seconds() < 12 * 3600)
        return trading_clock_at(date, time);
    if (time >= evening_open && is_trading_day(date)) {
        const qen::xdate next = trading_day_after(date);
        if (night_held(next))
            return {next, time, true};
        return {date, time, false};  // the evening before a holiday: the day is over
    }
    if (is_trading_day(date) && time >= new_day_begins)
        return trading_clock_at(date, time);
    // After midnight, or on the weekend after a Friday night: the day whose night has run.
    const qen::xdate day = is_trading_day(date) ? date : trading_day_after(date);
    if (!night_held(day))
        return trading_clock_at(date, time);
    // The night's own morning, and the morning of its day, run by the clock.
    const qen::xdate night_began = trading_day_on_or_before(day_before(day));
    if ((date == day || date == days_after(night_began, 1)) && time < new_day_begins)
        return {day, time, true};
    return {day, between_night_and_day, true};
}

trading_clock_reading trading_clock()
{
    const std::tm now = qen::clock::local_now();
    return trading_clock_at(date_of(now), time_of(now));
}

trading_clock_reading trading_clock(const qen::xtime& evening_open)
{
    const std::tm now = qen::clock::local_now();
    return trading_clock_at(date_of(now), time_of(now), evening_open);
}

qen::xdate local_date() { return trading_clock().day; }

qen::xtime local_time() { return trading_clock().time; }

qen::clock::wall_point on_last_trading_day(qen::clock::wall_point now, const qen::xtime& time)
{
    const qen::xdate day = trading_day_on_or_before(date_of(qen::to_local(now)));
    uint16_t year = 0;
    uint8_t month = 0, mday = 0;
    day.get_date(year, month, mday);
    return qen::from_local(year, month, mday, time.get_hour(), time.get_minute(), time.get_second());
}

}  // namespace quote_server
