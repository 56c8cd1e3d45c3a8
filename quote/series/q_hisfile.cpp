/*
 * Serves one symbol's history file of one type: it brings the file into the current layout on
 * construction, keeps a summary of its first date, last date and count, and may hold its last
 * records in a cache. A read loads records from the cache or the file, copies the wanted range,
 * applies the dividend mode and then builds bars of the requested type. The public reads take
 * m_lock, and the helpers below them run under it without locking again.
 */
#include "quote/series/q_hisfile.h"

#include <unistd.h>

#include <algorithm>

#include "base/bsearch.h"
#include "base/rsfile.h"
#include "base/strutil.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_his_records.h"
#include "quote/series/q_history.h"

using qen::rs::recordset;


// m_owner is set first because symbol() goes through it; the layout and path must be known before
// the two file steps at the end. A folder ending in "/D" and the code 600000 give "/D/600000.D".
q_hisfile::q_hisfile(uint16_t type, bool long_ago, q_history* owner)
    : m_owner(owner), m_type(type), m_long_ago(long_ago)
{
    q_symbol& sym = symbol();
    m_layout = sym.get_history_rec_info(type);
    const q_market& market = *sym.get_market();
    // The type's folder is named after the files' extension ("D" holds "<code>.D").
    const std::string folder = long_ago ? market.get_long_ago_his_type_path(type) : market.get_his_type_path(type);
    m_path = folder + "/" + sym.get_code() + "." + folder.substr(folder.rfind('/') + 1);
    merge_side_file();
    convert_old_layout();
}

q_hisfile::~q_hisfile() = default;

q_symbol& q_hisfile::symbol() const
{
    return *m_owner->get_symbol();
}

q_module& q_hisfile::module() const
{
    return *symbol().get_market()->get_module();
}

bool q_hisfile::svr_mode() const
{
    return module().SVR_MODE();
}

// Without a layout the set is invalid. Item 1000, wanted for n-day bars, is appended to a local
// copy, so the layout the file itself is compared with does not gain a field.
recordset q_hisfile::empty_set(bool with_day_count) const
{
    if (!m_layout)
        return recordset();
    if (!with_day_count || m_layout->get_fieldinfo_by_item(1000))
        return recordset(m_layout->fieldinfo_count(), m_layout->get_fieldinfo(), 0);
    dm_rec_info layout = *m_layout;
    layout.append(1000);
    return recordset(layout.fieldinfo_count(), layout.get_fieldinfo(), 0);
}

// ---- file ----

q_day_file_state q_hisfile::load_whole(recordset& records) const
{
    return q_read_day_file(m_path, records);
}

void q_hisfile::remove_if_malformed(q_day_file_state state) const
{
    if (state == q_day_file_state::malformed)
        q_remove_bad_day_file(m_path, "malformed history file");
}

bool q_hisfile::save_file(const std::string& path, const recordset& records) const
{
    return q_write_day_file(path, records);
}

// The side file is the main path with "L" appended; one that does not load or has no records is
// left where it is.
void q_hisfile::merge_side_file()
{
    const std::string side = m_path + "L";
    recordset records;
    if (!records.load(side.c_str()) || !records.is_valid() || records.get_reccount() == 0)
        return;
    merge_and_save(records, recordset());
    ::unlink(side.c_str());
}

void q_hisfile::convert_old_layout()
{
    if (!m_layout)
        return;
    qen::rs::rsfile file(true);
    if (!file.open(m_path.c_str()))
        return;
    // The layout is recognised by field count and record size alone; when both agree the file is
    // taken as current and not rewritten.
    if (file.get_fieldcount() == m_layout->fieldinfo_count() && file.get_recsize() == m_layout->record_size())
        return;
    qen_printf("%s %d history file format error\n", symbol().get_code().c_str(), m_type);
    const uint32_t count = file.get_reccount();
    recordset converted = empty_set();
    const bool copied = converted.set_reccount(count) && dm_copy_recordset(converted, 0, file, 0, count);
    // Closed before save_file puts the new file in its place. A failed copy leaves the old file.
    file.close();
    if (copied && count > 0)
        save_file(m_path, converted);
}

// ---- summary and ranges ----

void q_hisfile::clear_ranges()
{
    m_summary = {};
    m_quarter_range = {};
    m_year_range = {};
    m_half_year_range = {};
}

// Reads just the head and the first and last records, so it stays cheap for long files; only month
// files are read whole.
dmresult_t q_hisfile::load_summary()
{
    clear_ranges();
    qen::rs::rsfile file(true);
    if (!file.open(m_path.c_str())) {
        recordset ignored;
        // Failing to open does not say why. The whole read tells a malformed file, which is
        // removed, from a missing or unreadable one, which is not touched.
        remove_if_malformed(load_whole(ignored));
        return q_his_result::no_data;
    }
    const int date_pos = file.get_fieldinfo_pos(102);
    // Without item 102 no search or range can work, so the file is removed for rebuilding.
    if (date_pos < 0) {
        file.close();
        q_remove_bad_day_file(m_path, "history file without dates");
        return q_his_result::no_data;
    }
    const uint32_t count = file.get_reccount();
    if (count > 0) {
        qen::xdate first, last;
        if (file.first())
            file.get_field(date_pos).get(first);
        if (file.last())
            file.get_field(date_pos).get(last);
        m_summary = {first, last, static_cast<int32_t>(count)};
    }
    file.close();
    // Quarters, half-years and years are derived from months, so only type 103 has these ranges;
    // for other types they stay empty.
    if (m_type == 103 && count > 0) {
        recordset months;
        if (load_whole(months) == q_day_file_state::ok) {
            m_quarter_range = period_range(months, 104);
            m_year_range = period_range(months, 105);
            m_half_year_range = period_range(months, 106);
        }
    }
    return m_summary.isempty() ? q_his_result::no_data : q_result::done;
}

// An empty summary also stands for a missing or empty file, so such a file is looked at again on
// each call and picked up once it exists.
void q_hisfile::ensure_summary()
{
    if (m_summary.isempty())
        load_summary();
}

// Used after a failed load: forgets what was derived from the file, then reads it once more to
// remove it if it is malformed. The server's range is kept, unlike in restart_from_scratch.
void q_hisfile::reset()
{
    clear_ranges();
    m_recovered_range = {};
    drop_cache();
    recordset ignored;
    remove_if_malformed(load_whole(ignored));
}

void q_hisfile::restart_from_scratch()
{
    clear_ranges();
    m_recovered_range = {};
    m_server_range = {};
    m_last_mode = 0;
    m_last_count = 0;
    m_last_date.clear();
    m_last_time = 0;
    drop_cache();
    ::unlink(m_path.c_str());
    // Comes after the unlink, so that the summary describes the missing file and not the deleted
    // records.
    load_summary();
}

// ---- tail cache and loads ----

void q_hisfile::drop_cache()
{
    m_cache = recordset();
    m_cache_range = {};
}

// Takes the lock itself, so code that already holds it calls drop_cache instead.
void q_hisfile::clear_cache()
{
    qen::lock::scoped_lock guard(m_lock);
    drop_cache();
    load_summary();
}

void q_hisfile::load_cache()
{
    if (m_cache.get_reccount() > 0)
        return;
    const int64_t n = symbol().get_market()->get_history_cache_count();
    // A count of zero or less turns the cache off.
    if (n <= 0)
        return;
    ensure_summary();
    const int64_t k = std::min<int64_t>(m_summary.count, n);
    recordset all;
    if (load_whole(all) != q_day_file_state::ok || all.get_reccount() == 0) {
        reset();
        return;
    }
    // With 1000 records and a cache count of 300 the cache starts at 700. In an intraday file the
    // start then moves back to the first bar of its day, so the cache can hold more than the
    // count.
    int start = static_cast<int>(std::max<int64_t>(0, static_cast<int64_t>(all.get_reccount()) - k));
    if (is_intraday_file())
        start = day_start(all, start);
    const int date_pos = all.get_fieldinfo_pos(102);
    recordset cache = empty_set();
    if (date_pos < 0 || !copy_range(cache, all, start, static_cast<int>(all.get_reccount()) - 1)) {
        drop_cache();
        return;
    }
    // Records and range are set together, because the loaders test the range before they use the
    // records.
    m_cache = cache;
    m_cache_range = {record_date(cache, 0), record_date(cache, static_cast<int>(cache.get_reccount()) - 1),
                     static_cast<int32_t>(cache.get_reccount())};
}

// On entry pos is a position in the file, on return one in the returned set. Both are measured
// from the end: with 1000 records and pos 950, n is 50, which is position 250 in a cache of 300
// and 0 in a tail read. An invalid set means nothing could be loaded.
recordset q_hisfile::load_from_pos(int& pos)
{
    if (m_summary.isempty())
        return recordset();
    const int64_t n = static_cast<int64_t>(m_summary.count) - pos;
    if (n < 1)
        return recordset();
    if (!m_cache_range.isempty() && m_cache.get_reccount() >= n) {
        pos = static_cast<int>(m_cache.get_reccount() - n);
        return m_cache;
    }
    // Only the records from `pos` on are read, but for an intraday file, whose read starts at
    // the first record of the day `pos` falls in, which may lie before it.
    recordset all;
    const q_day_file_state state =
        is_intraday_file() ? load_whole(all) : q_read_day_file_tail(m_path, static_cast<uint32_t>(n), all);
    if (state != q_day_file_state::ok) {
        reset();
        return recordset();
    }
    pos = static_cast<int>(static_cast<int64_t>(all.get_reccount()) - n);
    return all;
}

recordset q_hisfile::load_from_date(const qen::xdate& date)
{
    // The cache runs to the end of the file, so it serves any date from its first one on; an
    // earlier date needs the whole file.
    if (!m_cache_range.isempty() && !(date < m_cache_range.begin))
        return m_cache;
    if (m_summary.isempty())
        return recordset();
    recordset all;
    if (load_whole(all) != q_day_file_state::ok) {
        reset();
        return recordset();
    }
    return all;
}

// Appends the records first to last, both included, so 3 to 7 adds five. An empty range succeeds
// and changes nothing; false means that growing or copying failed.
bool q_hisfile::copy_range(recordset& out, const recordset& from, int first, int last) const
{
    if (first > last)
        return true;
    const uint32_t at = out.get_reccount();
    const uint32_t n = static_cast<uint32_t>(last - first + 1);
    return out.set_reccount(at + n) && dm_copy_recordset(out, at, from, static_cast<uint32_t>(first), n);
}

// ---- reads ----

// n bars of this file as whole days of bars of an intraday type: h x floor(n / g) with g and
// h the bars per day of the file's type and of the type; n when either is unknown.
int q_hisfile::scale_by_days(int n, uint16_t type) const
{
    const bool seconds = q_history::is_5s_type(type);
    const int g = seconds ? q_history::get_5s_bars_per_day(symbol(), m_type)
                          : q_history::get_minute_bars_per_day(symbol(), m_type);
    const int h = seconds ? q_history::get_5s_bars_per_day(symbol(), type)
                          : q_history::get_minute_bars_per_day(symbol(), type);
    // Only whole days count: with g = 48, h = 16 and n = 100 there are 2 full days, which gives
    // 32.
    return g > 0 && h > 0 ? h * (n / g) : n;
}

dmresult_t q_hisfile::get_count(int& count, uint16_t type, int multiplier)
{
    qen::lock::scoped_lock guard(m_lock);
    ensure_summary();
    const int n = m_summary.count;
    count = n;
    if (type == m_type)
        return q_result::done;
    // The period counts come from the ranges of the month file. N-day bars round up, as the last
    // group may be incomplete: 11 bars with multiplier 5 make 3.
    if (type == 104)
        count = m_quarter_range.count;
    else if (type == 105)
        count = m_year_range.count;
    else if (type == 106)
        count = m_half_year_range.count;
    else if (q_history::is_nday_type(type) && multiplier != 0)
        count = (n + multiplier - 1) / multiplier;
    else if (q_history::is_minute_type(type) || q_history::is_5s_type(type))
        count = scale_by_days(n, type);
    return q_result::done;
}

void q_hisfile::apply_dividen_mode(recordset& bars, const DividenMode& mode)
{
    // The backward mode takes only the events between the file's first date and the reference
    // date, the forward mode all of them. Any other mode just brings types 102 and 103 back to
    // traded prices; other files stay as stored.
    if (mode.mode == 1 || mode.mode == 2) {
        ensure_summary();
        if (m_summary.isempty())
            return;
        xdr_list events;
        if (mode.mode == 1) {
            symbol().get_dividen_info(events, m_summary.begin, mode.date);
            div_backward(bars, events);
        } else {
            symbol().get_dividen_info(events);
            div_forward(bars, events);
        }
    } else if (m_type == 102 || m_type == 103) {
        xdr_list events;
        symbol().get_dividen_info(events);
        undiv_from_multi_day(bars, events);
    }
}

// Prices are adjusted before bars are merged, so that highs and lows on both sides of an event
// compare at one level. With c = 0.5 and k = 1, a high of 16 before it and 11 after it would merge
// to 16; adjusted backward the first is 10 and the result 11.
void q_hisfile::finish_read(recordset& out, uint16_t type, int multiplier, const DividenMode& mode)
{
    apply_dividen_mode(out, mode);
    q_history::build_derived_bars(out, type, multiplier, m_type, symbol().get_market_time());
}

dmresult_t q_hisfile::get_by_pos(recordset& out, uint16_t type, int multiplier, int pos, int count,
                                 const DividenMode& mode)
{
    qen::lock::scoped_lock guard(m_lock);
    if (count < 0)
        return q_result::failed;
    out = empty_set(q_history::is_nday_type(type));
    ensure_summary();
    const int64_t e = m_summary.count;
    // Held in 64 bits, since multiplying by the multiplier can exceed an int.
    int64_t start = pos;
    int64_t n = count;
    // Periods are built from the whole file, whatever pos and count say. Other derived types have
    // both converted into bars of this file.
    if (q_history::is_period_type(type)) {
        start = 0;
        n = e;
    } else if (type != m_type && (q_history::is_nday_type(type) || q_history::is_minute_type(type) ||
                                  q_history::is_5s_type(type))) {
        start *= multiplier;
        n *= multiplier;
    }
    // A negative position asks for the last n bars: 10 five-day bars are 50 days, so 1000 records
    // start at 950. Otherwise the copy runs from the position to the end and count plays no part.
    if (start < 0)
        start = n < e ? e - n : 0;
    if (start >= e)
        return q_his_result::past_end;
    if (svr_mode())
        load_cache();
    int at = static_cast<int>(start);
    const recordset loaded = load_from_pos(at);
    if (!loaded.is_valid())
        return q_his_result::no_data;
    // Moved back to the first bar of the day, so that derived intraday bars are built from whole
    // days.
    if (is_intraday_file())
        at = day_start(loaded, at);
    if (!copy_range(out, loaded, at, static_cast<int>(loaded.get_reccount()) - 1))
        return q_his_result::no_data;
    finish_read(out, type, multiplier, mode);
    return q_result::done;
}

dmresult_t q_hisfile::get_by_date(recordset& out, uint16_t type, int multiplier, const qen::xdate& begin,
                                  const qen::xdate& end, const DividenMode& mode)
{
    qen::lock::scoped_lock guard(m_lock);
    const bool nday = q_history::is_nday_type(type);
    out = empty_set(nday);
    ensure_summary();
    const recordset loaded = load_from_date(begin);
    if (loaded.get_reccount() == 0)
        return q_result::done;
    const int date_pos = loaded.get_fieldinfo_pos(102);
    if (date_pos < 0)
        return q_his_result::no_date_item;
    qen::xdate from = begin, to = end;
    // Widened to whole periods, so that the first and last ones are not built from some of their
    // months.
    if (q_history::is_period_type(type)) {
        from = q_history::get_first_date_by_type(type, from);
        to = q_history::get_last_date_by_type(type, to);
    }
    const int last_pos = static_cast<int>(loaded.get_reccount()) - 1;
    // An unusable begin or end leaves that side open. The upper bound is the position after the
    // last match, hence the 1 taken off.
    const int first = usable(from) ? date_bound(loaded, from, true) : 0;
    int last = usable(to) ? date_bound(loaded, to, false) - 1 : last_pos;
    last = std::min(last, last_pos);
    if (last < first)
        return q_result::done;
    int lo = first, hi = last;
    if (nday) {
        if (multiplier < 2)
            return q_result::failed;
        // Widened to whole groups, counted in the loaded records: with multiplier 5, positions 7
        // to 12 become 5 to 14, cut at the last record.
        lo = multiplier * (first / multiplier);
        hi = std::min(multiplier * (last / multiplier + 1) - 1, last_pos);
        if (hi < lo)
            return q_result::done;
    }
    if (!copy_range(out, loaded, lo, hi))
        return q_his_result::no_data;
    finish_read(out, type, multiplier, mode);
    return q_result::done;
}

int q_hisfile::get_pos_by_date(uint16_t type, int multiplier, const qen::xdate& date)
{
    qen::lock::scoped_lock guard(m_lock);
    ensure_summary();
    const recordset loaded = load_from_date(date);
    const int count = static_cast<int>(loaded.get_reccount());
    if (count == 0 || loaded.get_fieldinfo_pos(102) < 0)
        return -1;
    // For a period type the search starts from the period's first date, so it finds the first
    // month in it and not the one of the date.
    const qen::xdate key = q_history::is_period_type(type) ? q_history::get_first_date_by_type(type, date) : date;
    int r = date_bound(loaded, key, true);
    // No record lies on or after the key.
    if (r < 0 || r > count - 1)
        return -1;
    if ((type >= 102 && type <= 106) || q_history::is_nday_type(type)) {
        if (multiplier != 0)
            r = (multiplier + r - 1) / multiplier;
    } else if (type != m_type && (q_history::is_minute_type(type) || q_history::is_5s_type(type))) {
        r = scale_by_days(r, type);
    }
    return r;
}

// ---- state of the exchange ----

bool q_hisfile::is_recovered()
{
    qen::lock::scoped_lock guard(m_lock);
    return m_recovered;
}

date_range_t q_hisfile::get_recovered_range()
{
    qen::lock::scoped_lock guard(m_lock);
    return m_recovered_range;
}

bool q_hisfile::is_finished()
{
    qen::lock::scoped_lock guard(m_lock);
    // Two empty ranges are equal too, so without a server range the exchange does not count as
    // finished.
    return !m_server_range.isempty() && m_server_range == m_recovered_range;
}
