/*
 * Merges neighbouring bars of a recordset in place. combine_bars walks the bars once, copying each
 * group's first bar down to the next output slot and handing the others to join_bars, which folds
 * them in field by field according to the item number. The output slot never runs ahead of the bar
 * being read, so no bar is overwritten before it is used.
 */
#include "quote/series/q_bar_join.h"

#include "base/recordset.h"

namespace {

// Adds src to dst in dst's own type, so that double quantities never pass through a float.
void add_in_own_type(qen::rs::field& dst, const qen::rs::field& src)
{
    switch (dst.get_type()) {
    case qen::rs::RS_FLOAT:
    case qen::rs::RS_FLOAT2: {
        float a = 0, b = 0;
        if (dst.get(a) && src.get(b))
            dst.set(a + b);
        break;
    }
    case qen::rs::RS_DOUBLE: {
        double a = 0, b = 0;
        if (dst.get(a) && src.get(b))
            dst.set(a + b);
        break;
    }
    default: {
        int64_t a = 0, b = 0;
        if (dst.get(a) && src.get(b))
            dst.set(a + b);
        break;
    }
    }
}

bool is_quantity(uint16_t item)
{
    return item == 211 || item == 212 || item == 214 || item == 216;
}

}  // namespace

void join_bars(qen::rs::recordset& bars, int a, int b)
{
    // Folding a bar into itself would double its quantities.
    if (a == b)
        return;
    const qen::rs::record to = bars.get_record(a);
    const qen::rs::record from = bars.get_record(b);
    if (!to.is_valid() || !from.is_valid())
        return;
    for (int i = 0; i < to.get_fieldcount(); ++i) {
        const uint16_t item = to.get_fieldinfo(i)->itemno;
        qen::rs::field dst = to.get_field(i);
        const qen::rs::field src = from.get_field(i);
        if (item == 104 || item == 1003)
            continue;
        if (item == 107 || item == 108) {
            float mine = 0, other = 0;
            // For highs 10.5 and 10.8 item 107 ends at 10.8; for lows 10.1 and 9.9 item 108 ends
            // at 9.9.
            if (dst.get(mine) && src.get(other) && (item == 107 ? other > mine : other < mine))
                dst.set(other);
        } else if (is_quantity(item)) {
            add_in_own_type(dst, src);
        } else {
            dst.copy(src);
        }
    }
}

void combine_bars(qen::rs::recordset& bars, int group, const market_time_t& times)
{
    const int count = static_cast<int>(bars.get_reccount());
    if (group < 2 || count == 0)
        return;
    const int date_pos = bars.get_fieldinfo_pos(102);
    const int time_pos = bars.get_fieldinfo_pos(101);
    const bool night = times.close < times.open;

    int out = -1;
    int in_day = 0;
    qen::xdate prev_date;
    qen::xtime prev_time;
    for (int i = 0; i < count; ++i) {
        if (date_pos >= 0 && i > 0) {
            qen::xdate date;
            bars.get_field(i, date_pos).get(date);
            // A night session changes date at midnight in mid-session, so the previous bar's close
            // time marks the boundary instead.
            const bool new_day = night ? (time_pos >= 0 && prev_time == times.close) : !(date == prev_date);
            if (new_day)
                in_day = 0;
        }
        if (date_pos >= 0)
            bars.get_field(i, date_pos).get(prev_date);
        if (time_pos >= 0)
            bars.get_field(i, time_pos).get(prev_time);
        // With group 5, a day of 12 bars gives joined bars of 5, 5 and 2; the short last one is
        // closed by in_day going back to 0 at the next day.
        if (in_day % group == 0) {
            ++out;
            if (out != i)
                bars.set_record_buffer(out, bars.get_record_buffer(i));
        } else {
            join_bars(bars, out, i);
        }
        ++in_day;
    }
    bars.set_reccount(static_cast<uint32_t>(out + 1));
}
