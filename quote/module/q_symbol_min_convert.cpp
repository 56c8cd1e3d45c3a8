// Rebuilding a symbol's one-minute day files from its one-minute history, for days whose
// files are missing (after a history download, say). A day is taken up only from its first
// minute; quiet minutes repeat the minute before; volume and amount run as day totals.
#include <cstdio>

#include "base/recordset.h"
#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_dividen.h"
#include "quote/series/q_history.h"
#include "quote/series/q_series_util.h"
#include "quote/series/q_tmkfile.h"

dmresult_t q_symbol::convert_min_from_history(const qen::xdate& from)
{
    const std::shared_ptr<q_history> history = get_history(true);
    const std::shared_ptr<q_tmkfile> bars = get_tmkfile(true);
    if (!history || !bars)
        return q_result::not_found;
    qen::rs::recordset source;
    if (const dmresult_t r = history->get_by_date(source, 1, from, qen::xdate(), DividenMode{}); r >= 100)
        return r;
    if (!source.is_valid())
        return q_result::missing_items;
    const int minutes = get_total_min_count();
    if (minutes <= 0)
        return 107;
    qen::rs::recordset day = q_new_recordset(get_min_rec_info(), static_cast<uint32_t>(minutes));
    if (!day.is_valid())
        return q_result::missing_items;
    if (source.get_reccount() == 0)
        return q_result::local_suffices;
    const int date_at = source.get_fieldinfo_pos(102);
    const int time_at = source.get_fieldinfo_pos(101);
    const int position_at = day.get_fieldinfo_pos(10);
    if (date_at < 0 || time_at < 0 || position_at < 0)
        return q_result::bad_value;

    qen::xdate current;
    double volume = 0;
    double amount = 0;
    auto write_day = [&] {
        if (current.isempty() || day.get_reccount() == 0)
            return;
        std::printf("convert %s %08d min from history\n", m_code.c_str(), static_cast<int>(current.get_date()));
        q_write_day_file(q_day_file_path(m_market->get_min_path(), current.get_date(), m_code, "min"), day);
    };

    for (int i = 0; i < static_cast<int>(source.get_reccount()); ++i) {
        qen::xdate date;
        qen::xtime time;
        source.get_field(i, date_at).get(date);
        source.get_field(i, time_at).get(time);
        const int p = get_tmk_pos_by_time(time);
        // A bar outside the sessions is held to the nearest position; its stamp then differs.
        if (p < 0 || p >= minutes || get_tmk_time_by_pos(p) != time)
            continue;
        // The evening of a day that crosses midnight carries another date than its day.
        date = q_minute_trading_day(*this, date, time);
        if (date != current) {
            if (p > 0)
                continue;  // a day whose first minute is missing is skipped whole
            write_day();
            day.set_reccount(0);
            volume = 0;
            amount = 0;
            current = date;
        }
        for (int g = static_cast<int>(day.get_reccount()); g < p; ++g) {
            q_resize_records(day, static_cast<uint32_t>(g) + 1);
            day.set_record_buffer(g, day.get_record_buffer(g - 1));
            day.get_field(g, position_at).set(static_cast<unsigned int>(g));
        }
        day.set_reccount(static_cast<uint32_t>(p) + 1);
        day.set_record_blank(p);
        const qen::rs::record from = source.get_record(i);
        qen::rs::field value;
        for (int f = 0; f < day.get_fieldcount(); ++f) {
            qen::rs::field to = day.get_field(p, f);
            switch (day.get_fieldinfo(f)->itemno) {
            case 10:
                to.set(static_cast<unsigned int>(p));
                break;
            case 103:
            case 229:
                if (from.get_field_by_item(105, value))
                    to.copy(value);
                break;
            case 211:
            case 214: {
                double& total = day.get_fieldinfo(f)->itemno == 211 ? volume : amount;
                double added = 0;
                if (from.get_field_by_item(day.get_fieldinfo(f)->itemno, value))
                    value.get(added);
                total += added;
                to.set(total);
                break;
            }
            default:
                if (from.get_field_by_item(day.get_fieldinfo(f)->itemno, value))
                    to.copy(value);
            }
        }
    }
    write_day();
    return q_result::done;
}
