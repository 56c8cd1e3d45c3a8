/*
 * Keeps one symbol's analysis history of one type in a record-set file and serves reads, range
 * exchanges and saves from it. Records are located by binary search on the date field, so the file
 * has to stay in date order. In an exchange the client runs fill_request, the server
 * fill_response, and the client then merges the answer in recv_recovery; downloads take the same
 * path through their own three methods. The cached file range and day index describe the file and
 * are rebuilt by refresh() after a merge or save, while the server and received ranges remember
 * the last exchange so that needless requests can be skipped. These caches are shared under
 * m_lock.
 */
#include "quote/series/q_tahisfile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/clock.h"
#include "base/logfile.h"
#include "base/rsfile.h"
#include "base/strutil.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_history.h"
#include "quote/series/q_layout.h"
#include "quote/series/q_memory.h"
#include "quote/series/q_price.h"
#include "quote/series/q_tahistory.h"
#include "quote/series/q_tamemory.h"
#include "quote/series/q_tatmkfile.h"

namespace {

constexpr uint16_t date_item = 102;
constexpr uint16_t time_item = 101;
constexpr int64_t request_hold_ms = 2000;

using qen::rs::recordset;

// The caller makes sure that the date field exists and that i is below the record count; neither
// is checked here.
qen::xdate date_at(const recordset& rs, uint32_t i)
{
    qen::xdate date;
    rs.get_field(static_cast<int>(i), rs.get_fieldinfo_pos(date_item)).get(date);
    return date;
}

qen::xdatetime datetime_at(const recordset& rs, uint32_t i)
{
    qen::xtime time;
    rs.get_field(static_cast<int>(i), rs.get_fieldinfo_pos(time_item)).get(time);
    return qen::xdatetime(date_at(rs, i), time);
}

// First record dated on or after the date.
uint32_t lower_bound_date(const recordset& rs, const qen::xdate& date)
{
    // With dates 3, 5, 5, 8 and a search for 5, mid goes 2, 1, 0 and the result is 1. When every
    // date is earlier the result is the record count, so callers compare it with the count before
    // reading that record.
    uint32_t lo = 0, hi = rs.get_reccount();
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (date_at(rs, mid) < date)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// First record dated after the date.
uint32_t upper_bound_date(const recordset& rs, const qen::xdate& date)
{
    // With dates 3, 5, 5, 8 and a search for 5, mid goes 2, 3 and the result is 3. Paired with
    // lower_bound_date this gives the half-open span 1 to 3 that holds both records of that date.
    uint32_t lo = 0, hi = rs.get_reccount();
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (date < date_at(rs, mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Both positions are inclusive and last must not be below first: 70 and 99 give a count of 30.
date_range_t range_of(const recordset& rs, uint32_t first, uint32_t last)
{
    return date_range_t{date_at(rs, first), date_at(rs, last), static_cast<int32_t>(last - first + 1)};
}

bool has_records(const recordset& rs)
{
    return rs.is_valid() && rs.get_reccount() > 0;
}

// Needs at least one record, since the last position is the count minus one. Only the two end
// dates are tested, which are the ones merge() uses to place a part in the file.
bool dates_sound(const recordset& rs)
{
    if (rs.get_fieldinfo_pos(date_item) < 0)
        return false;
    const qen::xdate first = date_at(rs, 0);
    const qen::xdate last = date_at(rs, rs.get_reccount() - 1);
    return !first.isempty() && first.isvalid() && !last.isempty() && last.isvalid();
}

bool server_mode(const q_symbol& symbol)
{
    return symbol.get_market()->get_module()->SVR_MODE();
}

}  // namespace

q_tahisfile::q_tahisfile(uint16_t ta_type, q_tahistory& owner)
    : m_owner(owner), m_symbol(owner.get_symbol()), m_type(ta_type)
{
    // The type's folder name is also the files' extension; a type without a folder has no file.
    const std::string folder = m_symbol.get_market()->get_ta_his_type_path(ta_type);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is taken. A
    // folder "a/b" and code "X" give the path "a/b/X.b". An empty m_path stands for "no file" in
    // read_file, drop_file and check_format.
    const std::string name = folder.substr(folder.rfind('/') + 1);
    if (!name.empty())
        m_path = folder + "/" + m_symbol.get_code() + "." + name;
    // Runs before any read, so that later copies work on a file that has the symbol's current
    // record layout.
    check_format();
}

// Only these types hold several records per day, so only they get a day index and have their
// ranges widened to whole days.
bool q_tahisfile::is_minute_type() const
{
    return m_type >= 2 && m_type <= 5;
}

// Without a layout for the symbol the result is a default record set, so merge() tests is_valid()
// before filling it.
recordset q_tahisfile::new_records(uint32_t capacity) const
{
    const auto info = m_symbol.get_ta_his_rec_info();
    return info ? q_new_recordset(*info, capacity) : recordset();
}

// For type 102 one record stands for a whole week and may carry any day of it, so a search has to
// start from the week's first date. For other types the period is the date itself.
qen::xdate q_tahisfile::period_first(const qen::xdate& date) const
{
    return m_type == 102 ? q_history::get_first_date_by_type(102, date) : date;
}

qen::xdate q_tahisfile::period_last(const qen::xdate& date) const
{
    return m_type == 102 ? q_history::get_last_date_by_type(102, date) : date;
}

void q_tahisfile::check_format()
{
    const auto info = m_symbol.get_ta_his_rec_info();
    qen::rs::rsfile file(true);
    if (m_path.empty() || !info || !file.open(m_path.c_str()))
        return;
    // Only the field count and the record size are compared; a layout that differs in other ways
    // but matches in both is left as it is.
    if (file.get_fieldcount() == info->fieldinfo_count() && file.get_recsize() == info->record_size())
        return;
    qen_printf("%s %d history file format error\n", m_symbol.get_code().c_str(), m_type);
    const uint32_t n = file.get_reccount();
    recordset converted = q_new_recordset(*info, n);
    const bool copied = converted.set_reccount(n);
    // Each record is blanked before the copy, so that a field the copy does not fill holds a blank
    // rather than whatever was in the buffer.
    for (uint32_t i = 0; copied && i < n; ++i)
        converted.set_record_blank(static_cast<int>(i));
    const bool ok = copied && (n == 0 || dm_copy_recordset(converted, 0, file, 0, n));
    // The source is closed before the rename in replace_with puts the converted file in its place.
    // If the copy failed, the old file stays untouched.
    file.close();
    if (ok)
        replace_with(converted);
}

bool q_tahisfile::read_file(recordset& records) const
{
    return !m_path.empty() && records.load(m_path.c_str());
}

bool q_tahisfile::read_or_drop(recordset& records)
{
    if (read_file(records))
        return true;
    drop_file();  // fetched again by the next request
    return false;
}

// The ranges and the day index go with the file, because they would otherwise describe records
// that no longer exist. The received range has to go too, or fill_request would report records as
// held and the server would leave them out.
void q_tahisfile::drop_file()
{
    m_file_range = date_range_t{};
    m_received_range = date_range_t{};
    m_day_index.clear();
    if (!m_path.empty())
        std::remove(m_path.c_str());
}

// The records are written to a temporary file beside the target and renamed over it, so a failed
// save leaves the old file whole. The temporary file is removed on failure.
bool q_tahisfile::replace_with(const recordset& records) const
{
    const std::string tmp = m_path + ".tmp";
    if (!records.save(tmp.c_str()) || std::rename(tmp.c_str(), m_path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// Rereads the file and rebuilds the file range and day index from it. A file that cannot be read,
// or that has no date field, is deleted and leaves both empty.
dmresult_t q_tahisfile::refresh()
{
    m_file_range = date_range_t{};
    m_day_index.clear();
    recordset records;
    if (!read_file(records) || records.get_fieldinfo_pos(date_item) < 0) {
        if (!m_path.empty())
            std::remove(m_path.c_str());
        return q_result::failed;
    }
    uint32_t n = records.get_reccount();
    if (is_minute_type()) {
        qen::xdate latest;
        for (uint32_t i = 0; i < n; ++i) {
            const qen::xdate date = date_at(records, i);
            // The first record always opens an entry, whatever its date. Dates 3, 3, 4, 2 give the
            // entries (3, 0) and (4, 2); the fourth record goes backwards, so the file is cut to
            // three records, which keeps the binary searches valid.
            if (date > latest || i == 0) {
                m_day_index.emplace_back(date, i);
                latest = date;
            } else if (date < latest) {
                // Dates going backwards: the file is cut before the first such record.
                qen::rs::rsfile file;
                if (file.open(m_path.c_str()))
                    file.truncate(i);
                n = i;
                break;
            }
        }
    }
    if (n > 0)
        m_file_range = range_of(records, 0, n - 1);
    return q_result::done;
}

// An empty range doubles as "not loaded yet", so a missing or empty file is looked at again on
// each call, while a loaded one is not reread here.
void q_tahisfile::refresh_when_empty()
{
    if (m_file_range.isempty())
        refresh();
}

// Entries are in ascending position, so the last one not beyond pos is the day's start: with days
// starting at 0 and 48, position 50 gives 48. With an empty index pos comes back unchanged.
uint32_t q_tahisfile::first_of_day(uint32_t pos) const
{
    uint32_t first = pos;
    for (const auto& [date, at] : m_day_index) {
        if (at > pos)
            break;
        first = at;
    }
    return first;
}

dmresult_t q_tahisfile::get_count(int32_t& count)
{
    qen::lock::scoped_lock guard(m_lock);
    refresh_when_empty();
    count = m_file_range.count;
    return q_result::done;
}

dmresult_t q_tahisfile::get_by_pos(recordset& out, int32_t pos, int32_t count)
{
    qen::lock::scoped_lock guard(m_lock);
    out.clear();
    refresh_when_empty();
    const int32_t held = m_file_range.count;
    // With 100 records held, a negative position and a count of 30 start at 70; a count of 150
    // starts at 0 and is cut to 100 below.
    if (pos < 0)
        pos = count < held ? held - count : 0;
    if (pos >= held)
        return q_result::bad_recordset;
    // A negative count becomes 0, and the request cannot run past the last record held.
    count = std::min(std::max(count, 0), held - pos);
    recordset records;
    if (!read_or_drop(records))
        return q_result::open_failed;
    recordset result = new_records(static_cast<uint32_t>(count));
    if (result.set_reccount(static_cast<uint32_t>(count)) &&
        (count == 0 || dm_copy_recordset(result, 0, records, static_cast<uint32_t>(pos), static_cast<uint32_t>(count))))
        out = result;
    return q_result::done;
}

dmresult_t q_tahisfile::get_by_date(recordset& out, const qen::xdate& from, const qen::xdate& to)
{
    qen::lock::scoped_lock guard(m_lock);
    out.clear();
    refresh_when_empty();
    recordset records;
    if (!read_or_drop(records))
        return q_result::open_failed;
    const uint32_t n = records.get_reccount();
    if (n == 0)
        return q_result::done;
    if (records.get_fieldinfo_pos(date_item) < 0)
        return q_result::bad_value;
    // An empty or invalid date opens its end of the range instead of failing. The end is one past
    // the last record, so from 5 to 5 over dates 3, 5, 5, 8 copies positions 1 and 2.
    const uint32_t start = (!from.isempty() && from.isvalid()) ? lower_bound_date(records, from) : 0;
    const uint32_t end = (!to.isempty() && to.isvalid()) ? upper_bound_date(records, to) : n;  // one past
    if (end > start) {
        recordset result = new_records(end - start);
        if (result.set_reccount(end - start) && dm_copy_recordset(result, 0, records, start, end - start))
            out = result;
    }
    return q_result::done;
}

// Decides whether a request is needed at all; local_suffices tells the caller that it is not.
// Otherwise the request names the range received earlier and, when the file holds something
// different, the matching part of the file as the local range.
dmresult_t q_tahisfile::fill_request(ta_history_request_pkt2& req, bool restart)
{
    qen::lock::scoped_lock guard(m_lock);
    // A restart forgets the server range and the last request as well as the file, so none of the
    // shortcuts below can hold back the new request.
    if (restart) {
        m_server_range = date_range_t{};
        m_last = last_request{};
        drop_file();
        refresh();
    } else {
        refresh_when_empty();
    }
    req.recovered = m_received_range;
    const int32_t n = req.count;
    const int64_t now = qen::clock::mono_ms();
    // On a client, a repeat within 2000 ms is held back if it asks for no more than the last one.
    // After a request for 100 records, one for 50 in the same mode is skipped, but one for 200
    // goes on.
    const bool recent = !server_mode(m_symbol) && m_last.clock > 0 && now - m_last.clock <= request_hold_ms;
    const bool file_differs = !m_file_range.isempty() && !(m_file_range == m_received_range);
    const int32_t file_count = m_file_range.count;
    if (req.mode == 0 || req.mode == 1) {
        if (!m_server_range.isempty()) {
            const date_range_t& got = m_received_range;
            // Everything the server reported has been received. Failing that, the two tests below
            // accept enough records at the wanted end, provided that end agrees with the server's.
            if (got == m_server_range)
                return q_result::local_suffices;
            if (req.mode == 1 && n > 0 && got.end == m_server_range.end && got.count >= n)
                return q_result::local_suffices;
            if (req.mode == 0 && n > 0 && got.begin == m_server_range.begin && got.count >= n)
                return q_result::local_suffices;
        }
        if (recent && m_last.mode == req.mode && m_last.count >= n)
            return q_result::local_suffices;
        if (file_differs) {
            // Mode 0 takes the first n records and mode 1 the last n: with 100 held and n of 30
            // the spans are 0 to 29 and 70 to 99. With n of 0 the end is -1, so no local range is
            // named.
            int32_t t = 0, o = n - 1;
            if (req.mode == 1 && n > 0) {
                t = std::max(file_count - n, 0);
                o = file_count - 1;
            }
            o = std::min(o, file_count - 1);
            recordset records;
            // The positions come from the cached range, so they are checked against the file as
            // just read. A failed read only leaves the local range out of the request.
            if (o >= t && read_file(records) && records.get_reccount() > static_cast<uint32_t>(o)) {
                // fill_response widens its start to a whole day in the same way for mode 1;
                // without this the two ranges could not compare equal.
                if (is_minute_type())
                    t = static_cast<int32_t>(first_of_day(static_cast<uint32_t>(t)));
                req.local = range_of(records, static_cast<uint32_t>(t), static_cast<uint32_t>(o));
            }
        }
    } else if (req.mode == 2) {
        // Mode 2 runs from a date to the end, so a date at or after the beginning of the received
        // range is already covered.
        if (!m_server_range.isempty()) {
            if (m_server_range == m_received_range || req.date >= m_received_range.begin)
                return q_result::local_suffices;
        }
        if (recent && m_last.mode == 2 && m_last.date <= req.date)
            return q_result::local_suffices;
        recordset records;
        if (file_differs && read_file(records) && records.get_reccount() > 0) {
            const uint32_t count = records.get_reccount();
            const uint32_t t = req.date.isempty() ? 0 : lower_bound_date(records, period_first(req.date));
            if (t < count)
                req.local = range_of(records, t, count - 1);
        }
    }
    // Recorded only when a request goes out. Skipped calls do not renew the time, so the hold ends
    // 2000 ms after the last real request.
    m_last = last_request{req.mode, n, req.date, now};
    return q_result::done;
}

dmresult_t q_tahisfile::fill_response(const ta_history_request_pkt2& req, ta_history_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    resp.sym = req.sym;
    resp.type = req.type;
    refresh_when_empty();
    // The client stores this range as its received range, so echoing its own value leaves it
    // unchanged when the server has no records to offer.
    resp.recovered = req.recovered;
    resp.server = m_file_range;
    if (m_file_range.isempty())
        return q_result::done;
    recordset records;
    if (!read_or_drop(records))
        return q_result::open_failed;
    const int64_t n = records.get_reccount();
    const int64_t want = req.count;
    int64_t s = 0, e = -1;
    switch (req.mode) {
    case 0:
        e = std::min(want, n) - 1;
        break;
    case 1:
        e = n - 1;
        // With 100 records and 30 wanted, s is 70, moved back to the start of its day for minute
        // types. Wanting more than the file holds makes s negative, which is raised to 0.
        s = n - want;
        if (is_minute_type() && s >= 0 && s < n)
            s = first_of_day(static_cast<uint32_t>(s));
        s = std::max<int64_t>(s, 0);
        break;
    case 2:
        if (records.get_fieldinfo_pos(date_item) < 0)
            return q_result::failed;
        // The count asks for extra records before the date: if the date is found at 60 and 10 are
        // wanted, records from 50 to the end are chosen.
        s = std::max<int64_t>(int64_t{lower_bound_date(records, period_first(req.date))} - want, 0);
        e = n - 1;
        break;
    default:
        return q_result::failed;
    }
    if (e < s)
        return q_result::failed;
    const date_range_t sent = range_of(records, static_cast<uint32_t>(s), static_cast<uint32_t>(e));
    resp.recovered = sent;
    // The client's file already matches this range, so no records are sent; the client still takes
    // over the recovered range.
    if (sent == req.local)
        return q_result::done;
    auto part = [&](int64_t from, int64_t to, recordset& into) {
        if (to < from)
            return;
        const uint32_t count = static_cast<uint32_t>(to - from + 1);
        recordset chunk = q_new_recordset_like(records, count);
        if (chunk.set_reccount(count) && dm_copy_recordset(chunk, 0, records, static_cast<uint32_t>(from), count))
            into = chunk;
    };
    if (req.recovered.isempty()) {
        part(s, e, resp.before);
    } else {
        // Only what surrounds the client's range is sent. If 50 to 99 are chosen and the client
        // holds 70 to 89, l is 70 and m is 90, so before gets 50 to 69 and after gets 90 to 99.
        const int64_t l = lower_bound_date(records, req.recovered.begin);
        const int64_t m = upper_bound_date(records, req.recovered.end);
        part(s, std::min(l - 1, e), resp.before);
        part(std::max(m, s), e, resp.after);
    }
    return q_result::done;
}

// The event carries the received range, so recv_recovery has to update that range before calling
// this.
void q_tahisfile::raise_recovery() const
{
    auto event = std::make_shared<dm_evt_ta_history_recovery>();
    event->symbol = m_symbol.get_symbol_info();
    event->type = m_type;
    event->range = m_received_range;
    m_symbol.get_market()->get_module()->push_event(event);
}

// Builds a new record set from the file with the periods covered by head and tail replaced, then
// swaps it in for the file. Returns local_suffices when there is nothing to merge, and the file is
// then left alone.
dmresult_t q_tahisfile::merge(const recordset& head, const recordset& tail)
{
    const bool has_head = has_records(head);
    const bool has_tail = has_records(tail);
    if (!has_head && !has_tail)
        return q_result::local_suffices;
    recordset file;
    const bool have_file = read_file(file);
    const uint32_t file_count = have_file ? file.get_reccount() : 0;
    const uint32_t head_count = has_head ? head.get_reccount() : 0;
    const uint32_t tail_count = has_tail ? tail.get_reccount() : 0;
    // The sum is an upper limit, as file records replaced by head or tail are not copied.
    recordset merged = new_records(file_count + head_count + tail_count);
    if (!merged.is_valid())
        return q_result::write_failed;
    uint32_t at = 0;
    // Appends positions first up to, but not including, end. An empty or reversed span counts as
    // success and adds nothing, which lets the calls below pass spans that may be empty.
    auto put = [&](const recordset& from, uint32_t first, uint32_t end) {
        if (end <= first)
            return true;
        const uint32_t count = end - first;
        if (!merged.set_reccount(at + count))
            return false;
        for (uint32_t i = at; i < at + count; ++i)
            merged.set_record_blank(static_cast<int>(i));
        if (!dm_copy_recordset(merged, at, from, first, count))
            return false;
        at += count;
        return true;
    };
    bool ok = true;
    if (!have_file) {
        ok = put(head, 0, head_count) && put(tail, 0, tail_count);
    } else {
        if (file.get_fieldinfo_pos(date_item) < 0 || (has_head && !dates_sound(head)) || (has_tail && !dates_sound(tail)))
            return q_result::bad_value;
        // Finds the file records a part replaces, as a half-open span widened to whole periods. A
        // weekly record dated Wednesday therefore replaces one dated Friday of the same week
        // instead of standing beside it. A part whose dates run backwards can give b below a and
        // is refused.
        auto span = [&](const recordset& part, uint32_t& a, uint32_t& b) {
            a = lower_bound_date(file, period_first(date_at(part, 0)));
            b = upper_bound_date(file, period_last(date_at(part, part.get_reccount() - 1)));
            return b >= a;
        };
        uint32_t a = 0, b = 0, ta = file_count, tb = file_count;
        if (has_head && !span(head, a, b))
            return q_result::missing_items;
        if (has_tail && !span(tail, ta, tb))
            return q_result::missing_items;
        // The order keeps the result sorted: file before head, head, file between, tail, rest of
        // file. With 100 records, a head span of 0 to 10 and a tail span of 90 to 100, the file
        // gives only positions 10 to 89.
        ok = put(file, 0, has_head ? a : 0) && put(head, 0, head_count);
        if (has_tail)
            ok = ok && put(file, has_head ? b : 0, ta) && put(tail, 0, tail_count) && put(file, tb, file_count);
        else
            ok = ok && put(file, b, file_count);
    }
    if (!ok || !merged.set_reccount(at))
        return q_result::write_failed;
    return replace_with(merged) ? q_result::done : q_result::write_failed;
}

dmresult_t q_tahisfile::recv_recovery(const ta_history_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    m_server_range = resp.server;
    const dmresult_t r = merge(resp.before, resp.after);
    if (q_result::succeeded(r)) {
        // Set only after the merge succeeded, so that the range never claims records that failed
        // to reach the file.
        m_received_range = resp.recovered;
        // Nothing was written in that case, so the cached file range and day index still hold.
        if (r != q_result::local_suffices)
            refresh();
        raise_recovery();
    }
    return r;
}

dmresult_t q_tahisfile::fill_download_request(ta_download_history_request_pkt2& req, bool restart)
{
    qen::lock::scoped_lock guard(m_lock);
    if (restart) {
        drop_file();
        refresh();
    }
    recordset records;
    if (read_file(records) && records.get_fieldinfo_pos(date_item) >= 0) {
        const uint32_t count = records.get_reccount();
        // An empty date names the whole file as held; a date after the last record leaves the
        // local range unset.
        const uint32_t t = req.date.isempty() ? 0 : lower_bound_date(records, period_first(req.date));
        if (t < count)
            req.local = date_range_t{date_at(records, t), date_at(records, count - 1), req.count};
    }
    return q_result::done;
}

dmresult_t q_tahisfile::fill_download_response(const ta_download_history_request_pkt2& req,
                                               ta_download_history_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    resp.sym = req.sym;
    resp.type = req.type;
    refresh_when_empty();
    if (m_file_range.isempty())
        return q_result::done;
    recordset records;
    if (!read_or_drop(records))
        return q_result::open_failed;
    if (records.get_fieldinfo_pos(date_item) < 0)
        return q_result::failed;
    const int64_t n = records.get_reccount();
    int64_t d = (!req.date.isempty() && req.date.isvalid()) ? lower_bound_date(records, period_first(req.date)) : 0;
    // From here e is a number of records, not a position; a count of 0 or less asks for everything
    // from d on.
    int64_t e = req.count > 0 ? req.count : n - d;
    if (is_minute_type() && d < n) {
        const int64_t last = std::min(d + e, n) - 1;
        d = first_of_day(static_cast<uint32_t>(d));
        // Whole days only: extend to the end of the day of the last record sent.
        int64_t day_end = n;
        // The first day that starts after the last wanted record marks the end. With days starting
        // at 0, 48 and 96, d of 48 and a count of 10, last is 57 and day_end is 96, so the whole
        // day of 48 records is sent.
        for (const auto& [date, at] : m_day_index)
            if (at > static_cast<uint32_t>(std::max<int64_t>(last, 0))) {
                day_end = at;
                break;
            }
        e = day_end - d;
    }
    e = std::min(e, n - d);
    if (e <= 0)
        return q_result::failed;
    const date_range_t sent = range_of(records, static_cast<uint32_t>(d), static_cast<uint32_t>(d + e - 1));
    resp.range = sent;
    if (!(sent == req.local)) {
        recordset chunk = q_new_recordset_like(records, static_cast<uint32_t>(e));
        if (chunk.set_reccount(static_cast<uint32_t>(e)) &&
            dm_copy_recordset(chunk, 0, records, static_cast<uint32_t>(d), static_cast<uint32_t>(e)))
            resp.rs = chunk;
    }
    // Names what is still left after this answer: with 120 records and 48 to 95 sent, the rest is
    // 96 to 119.
    if (d + e < n)
        resp.rest = range_of(records, static_cast<uint32_t>(d + e), static_cast<uint32_t>(n - 1));
    return q_result::done;
}

dmresult_t q_tahisfile::recv_download_recovery(const ta_download_history_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    // The whole download goes in as the head, so it replaces the periods it spans and keeps the
    // file's records on both sides.
    const dmresult_t r = merge(resp.rs, recordset());
    if (q_result::succeeded(r) && r != q_result::local_suffices) {
        refresh();
        raise_recovery();
    }
    return r;
}

namespace {

// The day's opening price tells whether the day traded: 2 when there is nothing to save.
dmresult_t traded_today(q_symbol& symbol)
{
    const auto memory = symbol.get_memory(true);
    if (!memory)
        return 111;
    float open = 0;
    // A missing or invalid opening price counts as a day without trade, and the save methods then
    // leave their files as they are.
    if (!q_result::succeeded(memory->get_float_item(104, open)) || !price_is_valid(symbol.get_price_digit(), open))
        return q_result::local_suffices;
    if (symbol.get_trade_date().isempty())
        return q_result::failed;
    return q_result::done;
}

}  // namespace

// Writes the day's bars into the minute file. Running it again for the same bars overwrites them
// rather than adding them twice.
dmresult_t q_tahisfile::write_min_base()
{
    if (!is_minute_type())
        return q_result::local_suffices;
    if (const dmresult_t r = traded_today(m_symbol); r != q_result::done)
        return r;
    std::shared_ptr<q_tatmkfile> bars_store;
    // The bar store is fetched before m_lock is taken, so the store's creation lock is not waited
    // for while the spin lock is held.
    if (!m_owner.get_tatmkfile(m_type, bars_store))
        return 111;
    qen::lock::scoped_lock guard(m_lock);
    q_logfile().Debug("write min base ta history file %02X %s", m_symbol.get_market()->get_id(),
                      m_symbol.get_code().c_str());
    const int32_t bar_count = bars_store->get_count();
    if (bar_count == 0)
        return q_result::done;
    recordset bars;
    if (!q_result::succeeded(bars_store->get_by_pos(0, bar_count, bars)) || !has_records(bars))
        return q_result::done;
    if (bars.get_fieldinfo_pos(date_item) < 0 || bars.get_fieldinfo_pos(time_item) < 0)
        return q_result::bad_value;
    const auto info = m_symbol.get_ta_his_rec_info();
    qen::rs::rsfile file;
    if (!file.open(m_path.c_str()) &&
        (!info || !file.create(m_path.c_str(), info->fieldinfo_count(), info->get_fieldinfo())))
        return q_result::open_failed;
    if (file.get_fieldinfo_pos(date_item) < 0 || file.get_fieldinfo_pos(time_item) < 0)
        return q_result::bad_value;
    const recordset existing = file.to_recordset();
    const qen::xdatetime first_bar = datetime_at(bars, 0);
    // The date search finds the day and the loop then steps over its earlier times. If the first
    // bar's time already stands at position 480, i is 480 and 48 bars overwrite 480 to 527;
    // without a match i is where the new bars follow on.
    uint32_t i = lower_bound_date(existing, first_bar.get_date());
    while (i < existing.get_reccount() && datetime_at(existing, i) < first_bar)
        ++i;
    const uint32_t n = bars.get_reccount();
    if (!dm_copy_recordset(file, i, bars, 0, n))
        return q_result::failed;
    // Whatever stood after the last bar written is cut off, so the day's bars become the end of
    // the file.
    if (file.get_reccount() > i + n)
        file.truncate(i + n);
    file.close();
    // Rebuilds the range and the day index, which the write has made out of date.
    refresh();
    return q_result::done;
}

// Puts the snapshot's first record into the file as the record of the current day or week. Fails
// when there is no trade date, as the record could not be placed.
dmresult_t q_tahisfile::write_daily()
{
    if (m_type != 101 && m_type != 102)
        return q_result::local_suffices;
    const qen::xdate today = m_symbol.get_trade_date();
    if (today.isempty())
        return q_result::failed;
    if (const dmresult_t r = traded_today(m_symbol); r != q_result::done)
        return r;
    const auto tamemory = m_symbol.get_tamemory(true);
    if (!tamemory)
        return 111;
    recordset snapshot;
    if (const dmresult_t r = tamemory->get_type_recordset(m_type, snapshot); !q_result::succeeded(r))
        return r;
    if (!has_records(snapshot))
        return q_result::missing_items;
    qen::lock::scoped_lock guard(m_lock);
    q_logfile().Debug("write daily ta history file %02X %s", m_symbol.get_market()->get_id(),
                      m_symbol.get_code().c_str());
    const auto info = m_symbol.get_ta_his_rec_info();
    qen::rs::rsfile file;
    if (!file.open(m_path.c_str()) &&
        (!info || !file.create(m_path.c_str(), info->fieldinfo_count(), info->get_fieldinfo())))
        return q_result::open_failed;
    if (file.get_fieldinfo_pos(date_item) < 0)
        return q_result::bad_value;
    // The period's record is overwritten (a week's record carries its latest day).
    const uint32_t f = lower_bound_date(file.to_recordset(), period_first(today));
    // Position f is the first record in or after the current period, or the end of the file if
    // there is none, so a second save in the same week lands on the same record.
    if (!dm_copy_recordset(file, f, snapshot, 0, 1) || !file.moveto(f))
        return q_result::failed;
    file.begin_edit();
    // The trade date is set explicitly, so later date searches find the record by it whatever date
    // the snapshot carried.
    file.get_field(file.get_fieldinfo_pos(date_item)).set(today);
    if (!file.flush())
        return q_result::failed;
    // The record just written has to be the last one, so any records after the current period are
    // removed.
    if (file.get_reccount() > f + 1)
        file.truncate(f + 1);
    file.close();
    refresh();
    return q_result::done;
}
