/*
 * Reads dates out of history records and derives day bounds and period ranges from them, relying
 * on records in ascending date order.
 */
#include "quote/series/q_his_records.h"

#include "base/bsearch.h"
#include "quote/series/q_history.h"

qen::xdate record_date(const qen::rs::recordset& records, int row)
{
    qen::xdate date;
    const int pos = records.get_fieldinfo_pos(102);
    if (pos < 0 || row < 0 || static_cast<uint32_t>(row) >= records.get_reccount() ||
        !records.get_field(row, pos).get(date))
        date.clear();
    return date;
}

// The caller makes sure that item 102 exists. For days 1, 3, 3, 5 and the date 3, lower gives 1
// and upper gives 3.
int date_bound(const qen::rs::recordset& records, const qen::xdate& date, bool lower)
{
    qen::bsearch_recordset<qen::xdate> search(records, records.get_fieldinfo_pos(102));
    return search.search(date, lower);
}

// For days A, A, B, B, B position 3 gives 2. A position at or past the end comes back unchanged.
int day_start(const qen::rs::recordset& records, int p)
{
    const int count = static_cast<int>(records.get_reccount());
    if (p <= 0)
        return 0;
    if (p >= count)
        return p;
    const qen::xdate date = record_date(records, p);
    while (p > 0 && record_date(records, p - 1) == date)
        --p;
    return p;
}

int day_end(const qen::rs::recordset& records, int p)
{
    const int count = static_cast<int>(records.get_reccount());
    if (p < 0)
        return 0;
    if (p >= count - 1)
        return p;
    const qen::xdate date = record_date(records, p);
    while (p + 1 < count && record_date(records, p + 1) == date)
        ++p;
    return p;
}

date_range_t period_range(const qen::rs::recordset& months, uint16_t period_type)
{
    date_range_t range;
    const int count = static_cast<int>(months.get_reccount());
    qen::xdate prev;
    for (int i = 0; i < count; ++i) {
        const qen::xdate date = record_date(months, i);
        if (i == 0 || !q_history::is_same_date_group(period_type, prev, date))
            ++range.count;
        // Overwritten until the second period starts, so it ends on the first period's last month:
        // February, March, April by quarters give count 2, begin March, end April.
        if (range.count == 1)
            range.begin = date;
        range.end = date;
        prev = date;
    }
    return range;
}
