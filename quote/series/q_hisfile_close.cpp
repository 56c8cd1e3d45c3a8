// The closing writes: the day bar from the snapshot, week and month bars rebuilt from the day
// file, and the day's 1-minute, 5-minute and 5-second bars appended, trimmed to whole days.
// A write that cannot be completed keeps the file as it was, reports it and raises no event.
#include "base/logfile.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_events.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_his_records.h"
#include "quote/series/q_hisfile.h"
#include "quote/series/q_history.h"
#include "quote/series/q_memory.h"
#include "quote/series/q_price.h"
#include "quote/series/q_tmkfile.h"

using qen::rs::recordset;

namespace {

bool has_item(const recordset& records, uint16_t item)
{
    return records.get_fieldinfo_pos(item) >= 0;
}

// A field that is absent reads as 0, so a bar layout without 1001 or 1002 simply adds nothing when
// the traded extremes are summed. Callers that must tell a missing field from a zero value ask
// has_item first.
float float_item(const recordset& records, int row, uint16_t item)
{
    float v = 0;
    const int pos = records.get_fieldinfo_pos(item);
    if (pos >= 0)
        records.get_field(row, pos).get(v);
    return v;
}

// Writing to a field the layout does not have is silently skipped, so optional items can be set
// without a check at the call.
void set_float_item(recordset& records, int row, uint16_t item, float v)
{
    const int pos = records.get_fieldinfo_pos(item);
    if (pos >= 0)
        records.get_field(row, pos).set(v);
}

// Adds the day's quantity to the bar's in the bar field's own type.
void add_quantity(qen::rs::field bar, const qen::rs::field& day)
{
    // The sum is made in the field's own type, so large integer quantities are added as 64-bit
    // integers and do not lose digits in a float. If either value cannot be read, the bar keeps
    // what it had.
    if (bar.get_type() == qen::rs::RS_DOUBLE) {
        double a = 0, b = 0;
        if (bar.get(a) && day.get(b))
            bar.set(a + b);
    } else if (bar.get_type() == qen::rs::RS_FLOAT || bar.get_type() == qen::rs::RS_FLOAT2) {
        float a = 0, b = 0;
        if (bar.get(a) && day.get(b))
            bar.set(a + b);
    } else {
        int64_t a = 0, b = 0;
        if (bar.get(a) && day.get(b))
            bar.set(a + b);
    }
}

}  // namespace

// The file as the base of a closing write: a file that is missing starts empty; one that
// cannot be read ends the write (108) rather than be replaced by the day's records alone.
dmresult_t q_hisfile::load_for_close(recordset& records, bool need_time) const
{
    const q_day_file_state state = load_whole(records);
    if (state == q_day_file_state::unreadable)
        return q_result::open_failed;
    // Any state other than ok or unreadable starts from an empty set, whose layout comes from this
    // file's type.
    if (state != q_day_file_state::ok)
        records = empty_set();
    if (!records.is_valid())
        return q_result::open_failed;
    // Dates in 102 place the new rows. Intraday writes also need 101, because several bars share
    // one date and only the time orders them.
    if (!has_item(records, 102) || (need_time && !has_item(records, 101)))
        return q_his_result::no_date_item;
    return q_result::done;
}

// Called with m_lock held and only after save_file has succeeded. The cleared summary keeps the
// old begin, end and count from being taken for those of the rewritten file.
void q_hisfile::finish_close()
{
    m_summary = {};
    auto event = std::make_shared<dm_evt_close_history>();
    event->symbol = symbol().get_symbol_info();
    event->type = m_type;
    module().push_event(event);
}

// Replaces or appends the trade date's bar in the day file. All work is done on a loaded copy, so
// each early return leaves the file on disk as it was. The week and month rebuild reads that file,
// so the day has to be saved here first to be counted there.
dmresult_t q_hisfile::save_day_from_memory()
{
    qen::lock::scoped_lock guard(m_lock);
    drop_cache();
    if (m_type != 101)
        return q_result::local_suffices;
    q_symbol& sym = symbol();
    const qen::xdate trade_date = sym.get_trade_date();
    if (trade_date.isempty())
        return q_result::failed;
    const auto memory = sym.get_memory(true);
    if (!memory)
        return q_his_result::missing_store;
    const uint8_t digits = sym.get_price_digit();
    float last = 0;
    // All four prices must be valid before a bar is written; a symbol without them today gets no
    // day bar, which is not treated as an error. Item 103 is kept as the fallback for 105 below.
    for (uint16_t item : {104, 107, 108, 103}) {
        float v = 0;
        if (!q_result::succeeded(memory->get_float_item(item, v)) || !price_is_valid(digits, v))
            return q_result::local_suffices;
        if (item == 103)
            last = v;
    }
    recordset days;
    if (const dmresult_t r = load_for_close(days, false); r != q_result::done)
        return r;
    const int count = static_cast<int>(days.get_reccount());
    // The row of the trade date is reused if it exists. With 10 days stored and the tenth being
    // the trade date, d is 9 and that row is filled again; with a newer trade date d becomes 10
    // and a row is added. A repeated close therefore does not duplicate the day.
    int d = date_bound(days, trade_date, true);
    if (d < 0 || d >= count)
        d = count;
    // Setting the count to d + 1 also drops rows dated after the trade date. Blanking matters when
    // the row is reused, as fields that the store does not fill would otherwise keep values from
    // the earlier write.
    if (!days.set_reccount(static_cast<uint32_t>(d + 1)) || !days.set_record_blank(d))
        return q_his_result::no_data;
    if (const dmresult_t r = memory->fill_record(days, d); !q_result::succeeded(r))
        return r;
    if (!days.get_record(d).is_valid())
        return q_his_result::no_data;
    // When the store gave no valid 105, the last price from 103, already checked above, takes its
    // place.
    if (!price_is_valid(digits, float_item(days, d, 105)))
        set_float_item(days, d, 105, last);
    if (!save_file(m_path, days))
        return q_result::write_failed;
    finish_close();
    return q_result::done;
}

// Opens a period bar from its first day. Items 102 and 1003 both get that day's date, but only 102
// moves on as days are added, so the finished bar carries its last day in 102 and its first in
// 1003. Items 1001 and 1002 start at zero because no ex-rights adjustment has yet separated the
// stored extremes from the traded ones.
void q_hisfile::start_period_bar(recordset& bars, int bar, const recordset& days, int day) const
{
    bars.set_record_blank(bar);
    const qen::xdate date = record_date(days, day);
    if (!usable(date))
        return;
    qen::rs::record to = bars.get_record(bar);
    const qen::rs::record from = days.get_record(day);
    for (int i = 0; i < to.get_fieldcount(); ++i) {
        const uint16_t item = to.get_fieldinfo(i)->itemno;
        qen::rs::field f = to.get_field(i);
        if (item == 102 || item == 1003)
            f.set(date);
        else if (item == 1001 || item == 1002)
            f.set(0.0f);
        else if (qen::rs::field src; from.get_field_by_item(item, src))
            f.copy(src);
    }
}

// Folds one more day into the bar, keeping two views of the extremes: 107 and 108 at the latest
// price level, and 1001 and 1002 as the differences that lead back to the prices really traded.
// Days must arrive in date order, since each ex-rights step is applied to everything gathered
// before it.
void q_hisfile::add_day_to_period_bar(recordset& bars, int bar, const recordset& days, int day) const
{
    const qen::xdate date = record_date(days, day);
    if (!usable(date))
        return;
    // Without all four price items the bar is left entirely alone, including its date and
    // quantities.
    for (uint16_t item : {104, 105, 107, 108})
        if (!has_item(bars, item))
            return;
    const uint8_t digits = symbol().get_price_digit();
    const float day_high = float_item(days, day, 107);
    const float day_low = float_item(days, day, 108);
    const bool day_has_high = has_item(days, 107), day_has_low = has_item(days, 108);
    // The traded extremes of the bar so far.
    float high_traded = float_item(bars, bar, 107) + float_item(bars, bar, 1001);
    // These sums must be taken before the ex-rights step below changes 107 and 108. Say the bar's
    // high is 10 with 1001 at 0, and the step turns 10 into 5 on a day whose high is 5.5: the
    // traded high stays 10, 107 becomes 5.5 and 1001 ends as 4.5, so 107 plus 1001 gives 10 again.
    float low_traded = float_item(bars, bar, 108) + float_item(bars, bar, 1002);
    if (day_has_high && price_compare(digits, day_high, high_traded) > 0)
        high_traded = day_high;
    if (day_has_low && price_compare(digits, day_low, low_traded) < 0)
        low_traded = day_low;
    // An ex-rights day inside the bar brings its earlier part to the new price level.
    if (XdrRecord event; symbol().get_dividen_info(event, date))
        for (uint16_t item : {104, 105, 107, 108})
            set_float_item(bars, bar, item, div_backward_step(event, float_item(bars, bar, item)));

    qen::rs::record to = bars.get_record(bar);
    const qen::rs::record from = days.get_record(day);
    for (int i = 0; i < to.get_fieldcount(); ++i) {
        const uint16_t item = to.get_fieldinfo(i)->itemno;
        qen::rs::field f = to.get_field(i);
        qen::rs::field src;
        const bool day_has = from.get_field_by_item(item, src);
        switch (item) {
        case 102: f.set(date); break;
        // The opening price stays that of the first day, apart from the ex-rights step already
        // applied; 1001 and 1002 are set after the loop, when the final 107 and 108 are known.
        case 104: case 1001: case 1002: case 1003: break;
        case 107:
            // The comparison is with the bar's high after the ex-rights step, so both prices are
            // on the same level.
            if (day_has_high && price_compare(digits, day_high, float_item(bars, bar, 107)) > 0)
                f.set(day_high);
            break;
        case 108:
            if (day_has_low && price_compare(digits, day_low, float_item(bars, bar, 108)) < 0)
                f.set(day_low);
            break;
        // These four accumulate over the period. Every item without a case of its own, 105 among
        // them, takes the value of the latest day that has it.
        case 211: case 212: case 214: case 216:
            if (day_has)
                add_quantity(f, src);
            break;
        default:
            if (day_has)
                f.copy(src);
            break;
        }
    }
    if (has_item(bars, 1001))
        set_float_item(bars, bar, 1001, high_traded - float_item(bars, bar, 107));
    if (has_item(bars, 1002))
        set_float_item(bars, bar, 1002, low_traded - float_item(bars, bar, 108));
}

// Rebuilds the last stored period and adds the ones after it from the day file of the same tree;
// earlier bars are kept unchanged. The last bar is made anew rather than extended, because its
// days may already be counted in it and adding them again would double the quantities.
dmresult_t q_hisfile::rebuild_from_days()
{
    qen::lock::scoped_lock guard(m_lock);
    drop_cache();
    if (!(m_type >= 102 && m_type <= 106) && !q_history::is_nday_type(m_type))
        return q_result::local_suffices;
    recordset bars;
    if (const dmresult_t r = load_for_close(bars, false); r != q_result::done)
        return r;
    std::shared_ptr<q_hisfile> day_file;
    const bool found = m_long_ago ? m_owner->get_long_ago_hisfile(101, day_file) : m_owner->get_hisfile(101, day_file);
    recordset days;
    if (!found || day_file->load_whole(days) != q_day_file_state::ok)
        return q_result::open_failed;
    if (!has_item(days, 102))
        return q_his_result::no_date_item;
    const int bar_count = static_cast<int>(bars.get_reccount());
    const int day_count = static_cast<int>(days.get_reccount());
    qen::xdate from;
    // Steps back to the first date of the last bar's period. For a weekly bar dated Wednesday, the
    // days are read again from the start of that week.
    if (bar_count > 0)
        from = q_history::get_first_date_by_type(m_type, record_date(bars, bar_count - 1));
    const int e = from.isempty() ? 0 : date_bound(days, from, true);
    // The day file ends before the period to rebuild, so there is nothing to replace the last bar
    // with and the file is kept.
    if (e >= day_count)
        return q_result::failed;
    int out = bar_count > 0 ? bar_count - 1 : 0;  // the current period is rebuilt
    // Room is made for the worst case of one bar per day. With 50 bars, 1000 days and e at 997,
    // out is 49 and the capacity 52; setting the count to 49 then removes the bar that is being
    // rebuilt.
    if (!bars.set_capacity(static_cast<uint32_t>(out + day_count - e)) || !bars.set_reccount(static_cast<uint32_t>(out)))
        return q_result::failed;
    qen::xdate prev;
    bool building = false;
    for (int i = e; i < day_count; ++i) {
        const qen::xdate date = record_date(days, i);
        if (!usable(date))
            return q_result::failed;
        // The building flag forces the first day to open a bar. Without it, that day could be
        // added to row out - 1, which is the last of the kept, finished bars.
        if (building && q_history::is_same_date_group(m_type, prev, date)) {
            add_day_to_period_bar(bars, out - 1, days, i);
        } else {
            bars.set_reccount(static_cast<uint32_t>(++out));
            start_period_bar(bars, out - 1, days, i);
            building = true;
        }
        prev = date;
    }
    if (bars.get_reccount() > 0 && !save_file(m_path, bars))
        return q_result::write_failed;
    finish_close();
    return q_result::done;
}

// Removes the oldest rows but only in whole days, so slightly more than keep can remain; a keep of
// 0 sets no limit. With 240 bars a day, 1200 rows and keep at 900, row 300 falls in the second
// day, the cut moves back to row 240, and 960 rows stay.
void q_hisfile::trim_front(recordset& records, uint32_t keep) const
{
    const uint32_t count = records.get_reccount();
    if (keep == 0 || count <= keep)
        return;
    const int cut = day_start(records, static_cast<int>(count - keep));
    if (cut > 0)
        records.remove(0, static_cast<uint32_t>(cut));
}

dmresult_t q_hisfile::save_minute_bars()
{
    return write_intraday_bars(false);
}

dmresult_t q_hisfile::save_5s_bars()
{
    return write_intraday_bars(true);
}

// Shared by the minute and 5-second writes. It checks the day's bars in the real-time store first
// and loads the file only when they are acceptable, then replaces the file's tail from the first
// new bar on.
dmresult_t q_hisfile::write_intraday_bars(bool five_seconds)
{
    qen::lock::scoped_lock guard(m_lock);
    drop_cache();
    if (five_seconds ? m_type != 201 : (m_type != 1 && m_type != 2))
        return q_result::local_suffices;
    q_symbol& sym = symbol();
    const uint8_t market = sym.get_market()->get_id();
    if (five_seconds)
        q_logfile().Debug("write second base history file %02X %s", market, sym.get_code().c_str());
    if (sym.get_trade_date().isempty())
        return q_result::failed;
    const auto memory = sym.get_memory(true);
    const std::shared_ptr<q_tmkfile> bars_store =
        five_seconds ? std::static_pointer_cast<q_tmkfile>(sym.get_tmkfile5s(true)) : sym.get_tmkfile(true);
    if (!memory || !bars_store)
        return q_his_result::missing_store;
    float open = 0;
    if (!q_result::succeeded(memory->get_float_item(104, open)) || !price_is_valid(sym.get_price_digit(), open))
        return q_result::local_suffices;
    int n = 0;
    if (const dmresult_t r = bars_store->get_count(n, m_type); !q_result::succeeded(r))
        return r;
    // A day with no bars counts as a success and leaves the file untouched, without an event.
    if (n == 0)
        return q_result::done;
    recordset day_bars;
    if (const dmresult_t r = bars_store->get_by_pos(day_bars, m_type, 0, n); !q_result::succeeded(r))
        return r;
    if (!has_item(day_bars, 102) || !has_item(day_bars, 101) || static_cast<int>(day_bars.get_reccount()) < n)
        return q_his_result::no_date_item;
    const qen::xdate first_date = record_date(day_bars, 0);
    qen::xtime first_time;
    day_bars.get_field(0, day_bars.get_fieldinfo_pos(101)).get(first_time);

    const int k = five_seconds ? q_history::get_5s_bars_per_day(sym, m_type)
                               : q_history::get_minute_bars_per_day(sym, m_type);
    if (k == 0)
        return q_his_result::incomplete_day;
    // On these markets the day must hold exactly the expected number of bars: with k at 240, 239
    // bars are refused as incomplete. Other markets may save a day of any length.
    const bool strict_market = market == 1 || market == 2 || market == 3 || market == 4 || market == 10;
    if (strict_market && k != n)
        return q_his_result::incomplete_day;

    recordset file;
    if (const dmresult_t r = load_for_close(file, true); r != q_result::done)
        return r;
    const int count = static_cast<int>(file.get_reccount());
    const int time_pos = file.get_fieldinfo_pos(101);
    // Finds the first row not earlier than the first new bar, by date and then by time. Rows of
    // the same date but an earlier time are kept, so a store that starts in the evening does not
    // wipe that date's daytime bars. A second close on the same day replaces its own rows instead
    // of repeating them.
    int i = date_bound(file, first_date, true);
    for (; i < count; ++i) {
        qen::xtime t;
        file.get_field(i, time_pos).get(t);
        if (!(qen::xdatetime(record_date(file, i), t) < qen::xdatetime(first_date, first_time)))
            break;
    }
    if (!file.set_reccount(static_cast<uint32_t>(i)) || !copy_range(file, day_bars, 0, n - 1))
        return q_result::failed;
    // Trimming comes after the append so that the new day counts towards the market's limit.
    trim_front(file, sym.get_market()->get_history_save_count(m_type));
    if (!save_file(m_path, file))
        return q_result::write_failed;
    finish_close();
    return q_result::done;
}
