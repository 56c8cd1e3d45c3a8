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

qen::xdate day_before(const qen::xdate& day)
{
    int32_t julian = 0;
    qen::xdate before = day;
    if (qen::xdate::Jul_fromDate(julian, day))
        qen::xdate::Jul_toDate(julian - 1, before);
    return before;
}

}  // namespace

trading_clock_reading trading_clock_at(const qen::xdate& date, const qen::xtime& time)
{
    if (is_trading_day(date) && time >= new_day_begins)
        return {date, time, true};
    return {trading_day_on_or_before(day_before(date)), day_served_closed, false};
}

trading_clock_reading trading_clock()
{
    const std::tm now = qen::clock::local_now();
    return trading_clock_at(date_of(now), time_of(now));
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
