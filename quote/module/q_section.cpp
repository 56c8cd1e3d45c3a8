/*
 * Checks a date and time before they advance the section's own trade clock, and copies the
 * descriptive fields, without sessions or status, into a plain section_t.
 */
#include "quote/module/q_section.h"

bool q_section::set_trade_datetime(const qen::xdate& date, const qen::xtime& time)
{
    if (date.isempty() || !date.isvalid() || !time.isvalid())
        return false;
    m_clock.advance(date, time);
    return true;
}

section_t q_section::get_info() const
{
    section_t info;
    info.id = m_id;
    info.name = name;
    info.abbreviation = abbreviation;
    info.price_digit = price_digit;
    info.vol_unit = vol_unit;
    info.auction = auction;
    info.main_code = main_code;
    return info;
}
