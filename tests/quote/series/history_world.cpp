/*
 * Builds record sets of history bars with predictable prices and reads single values back from
 * them. Both bar builders size the set first, then blank each row before writing its dates and
 * prices, and price_bar derives all the numbers of a row from one base value. The setters skip
 * items that the field list lacks, so one builder serves many lists, while the readers expect the
 * item to be there.
 */
#include "history_world.h"

#include <fstream>
#include <sstream>

#include "platform/codec/dm_rec_info.h"

namespace history_world {

// Walks day numbers and drops weekday 0 and 6, Sunday and Saturday. Public holidays are not
// skipped: seven days from Monday 20240101 include that day and end on Tuesday 20240109.
std::vector<qen::xdate> trading_days(const qen::xdate& first, int count)
{
    std::vector<qen::xdate> days;
    int32_t day = 0;
    qen::xdate::Jul_fromDate(day, first);
    for (; static_cast<int>(days.size()) < count; ++day) {
        const uint8_t weekday = qen::xdate::Jul_getWeekDay(day);
        if (weekday == 0 || weekday == 6)
            continue;
        qen::xdate d;
        qen::xdate::Jul_toDate(day, d);
        days.push_back(d);
    }
    return days;
}

qen::rs::recordset empty_over(const dm_rec_info& list, uint32_t capacity)
{
    return qen::rs::recordset(list.fieldinfo_count(), list.get_fieldinfo(), capacity);
}

void set_number(qen::rs::recordset& rs, int row, uint16_t item, double v)
{
    // A negative position means the list has no such item, and the write is skipped.
    const int pos = rs.get_fieldinfo_pos(item);
    if (pos >= 0)
        rs.get_field(row, pos).set(v);
}

void set_date(qen::rs::recordset& rs, int row, uint16_t item, const qen::xdate& d)
{
    const int pos = rs.get_fieldinfo_pos(item);
    if (pos >= 0)
        rs.get_field(row, pos).set(d);
}

namespace {

// Steps of 0.5 and 1 are exact in a float and keep low < open < close < high, so each price item
// of a row has its own value.
void price_bar(qen::rs::recordset& rs, int row, double base)
{
    set_number(rs, row, 104, base);
    set_number(rs, row, 105, base + 0.5);
    set_number(rs, row, 107, base + 1);
    set_number(rs, row, 108, base - 0.5);
    set_number(rs, row, 211, 100 + base);
    set_number(rs, row, 212, 100 + base);
    set_number(rs, row, 214, 1000 + base);
    set_number(rs, row, 216, 1000 + base);
}

}  // namespace

qen::rs::recordset day_bars(const dm_rec_info& list, const std::vector<qen::xdate>& dates)
{
    qen::rs::recordset rs = empty_over(list, static_cast<uint32_t>(dates.size()));
    rs.set_reccount(static_cast<uint32_t>(dates.size()));
    for (int k = 0; k < static_cast<int>(dates.size()); ++k) {
        rs.set_record_blank(k);
        set_date(rs, k, 102, dates[k]);
        set_date(rs, k, 1003, dates[k]);
        price_bar(rs, k, 10 + k);
    }
    return rs;
}

// The list must contain item 101, as its position is used unchecked. The row number runs on across
// days, so with 48 times the second day starts at 148.
qen::rs::recordset intraday_bars(const dm_rec_info& list, const std::vector<qen::xdate>& days,
                                 const std::vector<qen::xtime>& times)
{
    const uint32_t n = static_cast<uint32_t>(days.size() * times.size());
    qen::rs::recordset rs = empty_over(list, n);
    rs.set_reccount(n);
    int i = 0;
    const int time_pos = rs.get_fieldinfo_pos(101);
    for (const qen::xdate& day : days) {
        for (const qen::xtime& t : times) {
            rs.set_record_blank(i);
            set_date(rs, i, 102, day);
            rs.get_field(i, time_pos).set(t);
            price_bar(rs, i, 100 + i);
            ++i;
        }
    }
    return rs;
}

std::vector<qen::xtime> minute_times(const q_symbol& symbol, int minutes)
{
    std::vector<qen::xtime> times;
    const int total = symbol.get_total_min_count();
    // Starts on the last minute of the first group. A short tail gets no time: 240 minutes in
    // sevens give 34 times. `minutes` must be at least 1, or the loop would not advance.
    for (int p = minutes - 1; p < total; p += minutes)
        times.push_back(symbol.get_tmk_time_by_pos(p));
    return times;
}

void write_file(const world& w, uint16_t type, const qen::rs::recordset& records, const std::string& c)
{
    records.save(w.file(type, c)->get_path().c_str());
}

float price(const qen::rs::recordset& rs, int row, uint16_t item)
{
    float v = 0;
    rs.get_field(row, rs.get_fieldinfo_pos(item)).get(v);
    return v;
}

// Reads as a double, for quantities that a float would round.
double number(const qen::rs::recordset& rs, int row, uint16_t item)
{
    double v = 0;
    rs.get_field(row, rs.get_fieldinfo_pos(item)).get(v);
    return v;
}

qen::xdate date_of(const qen::rs::recordset& rs, int row)
{
    qen::xdate d;
    rs.get_field(row, rs.get_fieldinfo_pos(102)).get(d);
    return d;
}

qen::xtime time_of(const qen::rs::recordset& rs, int row)
{
    qen::xtime t;
    rs.get_field(row, rs.get_fieldinfo_pos(101)).get(t);
    return t;
}

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, just
// like an empty file.
std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace history_world
