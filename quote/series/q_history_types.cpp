// The vocabulary of history types: base types and multipliers, bar lengths, bars per day,
// periods of a date, and the building of derived bars.
#include "base/recordset.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_bar_join.h"
#include "quote/series/q_history.h"

namespace {

// Rounds up, for a non-negative a and a positive b: 240 by 7 is 246 / 7 = 35, where the last part
// is a short one.
int ceil_div(int a, int b)
{
    return (a + b - 1) / b;
}

// Answers false for an empty or invalid date, before the conversion is tried; day is only to be
// used after true.
bool day_number(const qen::xdate& date, int32_t& day)
{
    return !date.isempty() && date.isvalid() && qen::xdate::Jul_fromDate(day, date);
}

// The first month of the period of a date: quarters (3), half-years (6), years (12).
qen::xdate first_of_months(const qen::xdate& date, int months)
{
    // The integer division drops the months already passed in the period. For August and quarters,
    // 7 / 3 * 3 + 1 is 7, so the period starts on 1 July.
    const int first_month = (date.get_month() - 1) / months * months + 1;
    return qen::xdate(date.get_year(), static_cast<uint8_t>(first_month), 1);
}

// Uses the same division as first_of_months but ends the block: for August and quarters, 7 / 3 * 3
// + 3 is 9, giving 30 September. The day is looked up by year, as February varies.
qen::xdate last_of_months(const qen::xdate& date, int months)
{
    const int last_month = (date.get_month() - 1) / months * months + months;
    return qen::xdate(date.get_year(), static_cast<uint8_t>(last_month),
                      qen::xdate::maxdayofmonth(date.get_year(), static_cast<uint8_t>(last_month)));
}

// Months in one period of the type. 0 marks a type that is not made of whole months, and callers
// must test for it before dividing by the result.
int months_of_period(uint16_t type)
{
    switch (type) {
    case 103: return 1;
    case 104: return 3;
    case 105: return 12;
    case 106: return 6;
    default: return 0;
    }
}

}  // namespace

// Both outputs are set even when the answer is false, so only the return value tells whether the
// type is known.
bool q_history::get_real_type(uint16_t type, int& multiplier, uint16_t& base_type)
{
    base_type = type;
    multiplier = 1;
    switch (type) {
    case 1: case 2: case 101: case 102: case 103: case 201:
        return true;
    case 3: base_type = 2; multiplier = 3; return true;
    case 4: base_type = 2; multiplier = 6; return true;
    case 5: base_type = 2; multiplier = 12; return true;
    case 6: base_type = 2; multiplier = 24; return true;
    case 104: base_type = 103; multiplier = 3; return true;
    case 105: base_type = 103; multiplier = 12; return true;
    case 106: base_type = 103; multiplier = 6; return true;
    case 202: base_type = 201; multiplier = 2; return true;
    case 203: base_type = 201; multiplier = 3; return true;
    case 204: base_type = 201; multiplier = 6; return true;
    default: break;
    }
    // These would mean bars of zero minutes or zero days; the ranges below therefore start one
    // higher.
    if (type == 1000 || type == 2000) {
        multiplier = 0;
        return false;
    }
    if (type > 1000 && type < 2000) {
        const int n = type - 1000;
        // Whole multiples of five minutes are built from the five-minute file, which takes fewer
        // bars: 1015 becomes type 2 with multiplier 3. Others need the one-minute file: 1007
        // becomes type 1 with multiplier 7.
        base_type = n % 5 == 0 ? 2 : 1;
        multiplier = n % 5 == 0 ? n / 5 : n;
        return true;
    }
    if (type > 2000 && type < 3000) {
        base_type = 101;
        multiplier = type - 2000;
        return true;
    }
    return false;
}

int q_history::get_minbase_of_type(uint16_t type)
{
    static constexpr int minutes[] = {1, 5, 15, 30, 60, 120};
    if (type >= 1 && type <= 6)
        return minutes[type - 1];
    // Type 1000 gives 0 here, not -1, so callers that divide by the result must test for more than
    // zero, as minute_bars_per_day does.
    if (type >= 1000 && type <= 1999)
        return type - 1000;
    return -1;
}

bool q_history::is_stored_type(uint16_t type)
{
    return type == 1 || type == 2 || type == 101 || type == 102 || type == 103 || type == 201;
}

int q_history::minute_bars_per_day(int total_minutes, uint16_t type)
{
    if (!is_minute_type(type))
        return 0;
    const int m = get_minbase_of_type(type);
    // A day that does not divide evenly ends in a shorter bar, which still counts: 240 minutes
    // give 2 bars for type 6 and 35 for type 1007.
    return m > 0 ? ceil_div(total_minutes, m) : 0;
}

int q_history::five_second_bars_per_day(int total_minutes, uint16_t type)
{
    // Twelve five-second slots make a minute, so 240 minutes give 2880 bars for type 201 and 480
    // for type 204.
    const int slots = 12 * total_minutes;
    switch (type) {
    case 201: return slots;
    case 202: return ceil_div(slots, 2);
    case 203: return ceil_div(slots, 3);
    case 204: return ceil_div(slots, 6);
    default: return 0;
    }
}

int q_history::get_minute_bars_per_day(const q_symbol& symbol, uint16_t type)
{
    return minute_bars_per_day(symbol.get_total_min_count(), type);
}

int q_history::get_5s_bars_per_day(const q_symbol& symbol, uint16_t type)
{
    return five_second_bars_per_day(symbol.get_total_min_count(), type);
}

// An empty or invalid date comes back unchanged, so callers that need a real period start must
// check the date first, as merge_records does. For a week the weekday is subtracted from the day
// number, which crosses month and year ends without special cases.
qen::xdate q_history::get_first_date_by_type(uint16_t type, const qen::xdate& date)
{
    if (type == 102) {
        int32_t day = 0;
        if (!day_number(date, day))
            return date;
        qen::xdate first;
        qen::xdate::Jul_toDate(day - qen::xdate::Jul_getWeekDay(day), first);
        return first;
    }
    const int months = months_of_period(type);
    if (months == 0 || date.isempty() || !date.isvalid())
        return date;
    return first_of_months(date, months);
}

qen::xdate q_history::get_last_date_by_type(uint16_t type, const qen::xdate& date)
{
    if (type == 102) {
        int32_t day = 0;
        if (!day_number(date, day))
            return date;
        qen::xdate last;
        qen::xdate::Jul_toDate(day + 6 - qen::xdate::Jul_getWeekDay(day), last);
        return last;
    }
    const int months = months_of_period(type);
    if (months == 0 || date.isempty() || !date.isvalid())
        return date;
    return last_of_months(date, months);
}

// Types without a period here, such as the minute types, answer false even for equal dates. The
// year is compared along with the block of months, so December and the following January never
// share a group.
bool q_history::is_same_date_group(uint16_t type, const qen::xdate& a, const qen::xdate& b)
{
    if (type == 101)
        return a == b;
    if (type == 102) {
        int32_t da = 0, db = 0;
        return day_number(a, da) && day_number(b, db) && qen::xdate::Jul_getWeek(da) == qen::xdate::Jul_getWeek(db);
    }
    const int months = months_of_period(type);
    if (months == 0)
        return false;
    return a.get_year() == b.get_year() && (a.get_month() - 1) / months == (b.get_month() - 1) / months;
}

// The leading colons are needed: inside the class the plain name finds this member, which would
// call itself without end.
void q_history::join_bars(qen::rs::recordset& bars, int a, int b)
{
    ::join_bars(bars, a, b);
}

// Bars are compacted in place: out is the bar being built and never passes i, so no unread record
// is overwritten. For type 104, records of January, February, March and April leave the first
// three joined in record 0 and April moved to record 1, and the count is cut to 2.
void q_history::build_derived_bars(qen::rs::recordset& bars, uint16_t type, int multiplier, uint16_t file_type,
                                   const market_time_t& times)
{
    const int count = static_cast<int>(bars.get_reccount());
    if (type == file_type || count == 0)
        return;
    if (is_period_type(type)) {
        const int date_pos = bars.get_fieldinfo_pos(102);
        if (date_pos < 0)
            return;
        int out = -1;
        qen::xdate prev;
        for (int i = 0; i < count; ++i) {
            qen::xdate date;
            bars.get_field(i, date_pos).get(date);
            // Each record is compared with the one just before it, so the records must be in date
            // order for a period to end up in one bar. The test of out keeps the first record from
            // being joined to nothing.
            if (out >= 0 && is_same_date_group(type, prev, date)) {
                ::join_bars(bars, out, i);
            } else if (++out != i) {
                bars.set_record_buffer(out, bars.get_record_buffer(i));
            }
            prev = date;
        }
        bars.set_reccount(static_cast<uint32_t>(out + 1));
    } else if (is_nday_type(type)) {
        if (multiplier < 2)
            return;
        const int days_pos = bars.get_fieldinfo_pos(1000);
        int out = -1;
        int32_t days = 0;
        for (int i = 0; i < count; ++i) {
            // Groups are counted from the first record passed in, not from a calendar date, so the
            // bars depend on where the caller's range starts. Five days of type 2002 give bars of
            // 2, 2 and 1 days.
            if (i % multiplier == 0) {
                if (++out != i)
                    bars.set_record_buffer(out, bars.get_record_buffer(i));
                days = 1;
            } else {
                ::join_bars(bars, out, i);
                ++days;
            }
            // Written after every record, so that a last bar with fewer days than the multiplier
            // holds its true number.
            if (days_pos >= 0)
                bars.get_field(out, days_pos).set(days);
        }
        // Drops the records left over behind the last bar built.
        bars.set_reccount(static_cast<uint32_t>(out + 1));
    } else if ((is_minute_type(type) || is_5s_type(type)) && multiplier >= 2) {
        // With multiplier 1, as for type 1005 read from the five-minute file, the bars already
        // have the right length and stay as they are.
        combine_bars(bars, multiplier, times);
    }
}
