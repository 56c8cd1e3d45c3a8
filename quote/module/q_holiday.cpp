/*
 * Replaces the region's dates as a whole and answers day checks from them. Both sides take the
 * spin lock, but the weekend calculation runs after its release.
 */
#include "quote/module/q_holiday.h"

void q_holiday::set_holidays(const std::vector<holiday_t>& holidays)
{
    qen::lock::scoped_lock guard(m_lock);
    m_dates.clear();
    for (const holiday_t& h : holidays) {
        if (h.region == m_region)
            m_dates.insert(qen::xdate(h.date));
    }
}

bool q_holiday::is_holiday(const qen::xdate& date, bool check_weekend) const
{
    {
        qen::lock::scoped_lock guard(m_lock);
        if (m_dates.count(date))
            return true;
    }
    if (!check_weekend)
        return false;
    int32_t day = 0;
    // A date that cannot be converted counts as no weekend.
    if (!qen::xdate::Jul_fromDate(day, date))
        return false;
    const uint8_t weekday = qen::xdate::Jul_getWeekDay(day);
    return weekday == 0 || weekday == 6;
}
