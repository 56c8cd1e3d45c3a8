// The exchange of a history file with the history server: requests filled from what the file
// holds (nothing sent when the server has nothing more or the same request went out within a
// second), responses merged in, and the server's answers from the file.
#include "base/clock.h"
#include "base/logfile.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_his_records.h"
#include "quote/series/q_hisfile.h"
#include "quote/series/q_history.h"

using qen::rs::recordset;

namespace {

// Measured on the monotonic clock, so changes of the system time do not lengthen or shorten the
// window.
constexpr int64_t repeat_window_ms = 1000;

// The range of records first..last of a loaded set.
date_range_t range_of(const recordset& records, int first, int last, int32_t count)
{
    // The count is passed in rather than derived, because a caller may count whole days while
    // first and last name rows inside them. Both rows must exist in the set.
    return {record_date(records, first), record_date(records, last), count};
}

}  // namespace

// The event copies m_recovered_range at this moment, so a caller that has a new range must store
// it before raising.
void q_hisfile::raise_recovery()
{
    auto event = std::make_shared<dm_evt_history_recovery>();
    event->symbol = symbol().get_symbol_info();
    event->type = m_type;
    event->range = m_recovered_range;
    module().push_event(event);
}

// ---- client ----

dmresult_t q_hisfile::request_history(history_request_pkt2& req, bool restart)
{
    // Modes 0 and 1 ask for a number of bars from the oldest or the newest end, mode 2 for
    // everything from a date. A result of local_suffices means nothing need be sent; done means
    // req has been filled and should go out.
    qen::lock::scoped_lock guard(m_lock);
    if (restart)
        restart_from_scratch();
    else
        ensure_summary();
    req.recovered = m_recovered_range;
    // The recovered range already equals all the server reported. The check for empty keeps a file
    // that has not yet heard from the server from passing as complete.
    if (!m_server_range.isempty() && m_server_range == m_recovered_range)
        return q_result::local_suffices;
    const int64_t now = qen::clock::mono_ms();
    const bool repeated_soon = !svr_mode() && m_last_time > 0 && now - m_last_time <= repeat_window_ms;
    if (req.mode == 0 || req.mode == 1) {
        if (req.count < 1)
            return q_result::local_suffices;
        // Only the end the bars are counted from has to match. If 300 bars up to the server's last
        // date are recovered, a mode 1 request for 200 is answered locally, however much older
        // history is missing.
        const bool covered = req.mode == 1 ? m_recovered_range.end == m_server_range.end
                                           : m_recovered_range.begin == m_server_range.begin;
        if (covered && m_recovered_range.count >= req.count)
            return q_result::local_suffices;
        // Only a request no larger than the last one is held back: after one for 500 bars, 300 is
        // suppressed but 800 goes out.
        if (repeated_soon && m_last_mode == req.mode && m_last_count >= req.count)
            return q_result::local_suffices;
        if (!m_summary.isempty()) {
            const int64_t start = req.mode == 0 ? 0 : static_cast<int64_t>(m_summary.count) - req.count;
            int at = static_cast<int>(start);
            // The load may return only the tail of the file, so at is passed by reference and
            // comes back as an index into the loaded set.
            const recordset loaded = load_from_pos(at);
            const int count = static_cast<int>(loaded.get_reccount());
            if (at >= 0 && at < count) {
                const int end = static_cast<int>(std::min<int64_t>(int64_t{at} + req.count - 1, count - 1));
                const int first = day_start(loaded, at);
                // The count covers whole days, as the server's window does, so that equal holdings
                // compare as equal there. With 240 bars a day, 960 rows and a request for 300, at
                // is 660, its day starts at 480, and the count is 480 rather than 300.
                req.local = range_of(loaded, at, end, day_end(loaded, end) - first + 1);
            }
        }
    } else if (req.mode == 2) {
        // The earlier request ran from its date to the end, so one from the same or a later date
        // is already included in it.
        if (repeated_soon && m_last_mode == 2 && !(req.date < m_last_date))
            return q_result::local_suffices;
        if (!m_summary.isempty()) {
            const recordset loaded = load_from_date(req.date);
            const int count = static_cast<int>(loaded.get_reccount());
            if (loaded.get_fieldinfo_pos(102) >= 0) {
                // The date is moved back to the start of its period, because a week or month bar
                // carries a date inside the period and not always its first. An empty date means
                // from the first row.
                const int h = req.date.isempty()
                                  ? 0
                                  : date_bound(loaded, q_history::get_first_date_by_type(m_type, req.date), true);
                if (h < count)
                    req.local = range_of(loaded, h, count - 1, count - h);
            }
        }
    }
    // Reached only when the request is to be sent; the early returns leave the filter describing
    // the last one that was.
    m_last_time = now;
    m_last_mode = req.mode;
    m_last_count = req.count;
    m_last_date = req.date;
    return q_result::done;
}

// Takes the server's answer in two pieces, the records before and after what was already
// recovered. The server's range is stored even if the merge fails, but the recovered range
// advances only on success, so a failed merge is not mistaken for held data and can be requested
// again.
dmresult_t q_hisfile::recv_history_recovery(const history_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    if (svr_mode())
        drop_cache();
    m_recovered = true;
    m_server_range = resp.server;
    const dmresult_t r = merge_and_save(resp.before, resp.after);
    if (q_result::succeeded(r))
        m_recovered_range = resp.recovered;
    // A success code other than done still advances the range but neither reloads the summary nor
    // raises the event.
    if (r == q_result::done) {
        load_summary();
        raise_recovery();
    }
    return r;
}

dmresult_t q_hisfile::download_history(download_history_request_pkt2& req, bool restart)
{
    qen::lock::scoped_lock guard(m_lock);
    if (restart)
        restart_from_scratch();
    else
        ensure_summary();
    const qen::xdate from = req.date.isempty() ? req.date : q_history::get_first_date_by_type(m_type, req.date);
    // The next chunk of a download starts after the file's last bar: nothing of it is held,
    // and the file need not be read to know that.
    if (!m_summary.isempty() && usable(from) && m_summary.end < from)
        return q_result::done;
    const recordset loaded = load_from_date(req.date);
    if (loaded.get_fieldinfo_pos(102) < 0)
        return q_result::done;
    const int count = static_cast<int>(loaded.get_reccount());
    // What the file holds from the date on goes into req.local, which lets the server leave out
    // the records of a chunk that matches it exactly.
    const int c = req.date.isempty() ? 0 : date_bound(loaded, from, true);
    if (c < count)
        req.local = range_of(loaded, c, count - 1, count - c);
    return q_result::done;
}

dmresult_t q_hisfile::recv_download_history_recovery(const download_history_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    if (svr_mode())
        drop_cache();
    const int64_t started = qen::clock::mono_ms();
    const dmresult_t r = merge_and_save(resp.rs, recordset());
    q_logfile().Event("merge history %d task %dms", static_cast<int>(resp.rs.get_reccount()),
                      static_cast<int>(qen::clock::mono_ms() - started));
    // Unlike the history response, each success raises the event here, while the summary is read
    // again only for done. The recovered and server ranges are not touched by downloads.
    if (q_result::succeeded(r)) {
        if (r == q_result::done)
            load_summary();
        raise_recovery();
    }
    return r;
}

// ---- server ----

dmresult_t q_hisfile::recv_history_request(const history_request_pkt2& req, history_response_pkt2& resp)
{
    // Answers with the requested window, less what the client says it has recovered. The summary
    // must be ready before the rows are chosen, since modes 0 and 1 work from its count.
    qen::lock::scoped_lock guard(m_lock);
    resp.sym = req.sym;
    resp.type = m_type;
    resp.recovered = req.recovered;
    ensure_summary();
    load_cache();
    resp.server = m_summary;
    const int e = m_summary.count;
    if (e <= 0)
        return q_result::done;
    int first = 0, last = 0;
    recordset loaded;
    if (req.mode == 0) {
        last = std::min(req.count, e) - 1;
    } else if (req.mode == 1) {
        // With 1000 bars stored and 300 asked for, rows 700 to 999 are chosen; asking for more
        // than is stored starts at row 0.
        first = std::max(e - req.count, 0);
        last = e - 1;
    } else if (req.mode == 2) {
        loaded = load_from_date(req.date);
        if (loaded.get_fieldinfo_pos(102) < 0)
            return q_result::failed;
        first = std::max(date_bound(loaded, q_history::get_first_date_by_type(m_type, req.date), true), 0);
        last = static_cast<int>(loaded.get_reccount()) - 1;
    }
    if (last < first)
        return q_result::failed;
    if (req.mode != 2) {
        int at = first;
        loaded = load_from_pos(at);
        // Shifts last by the same distance as first. If the loaded set begins at file row 600,
        // first goes from 700 to 100 and last from 999 to 399.
        last += at - first;
        first = at;
        last = std::min(last, static_cast<int>(loaded.get_reccount()) - 1);
        if (loaded.get_fieldinfo_pos(102) < 0)
            return q_result::failed;
    }
    const int h = day_start(loaded, first);
    const int l = day_end(loaded, last);
    const date_range_t window = range_of(loaded, h, l, l - h + 1);
    resp.recovered = window;
    // The client's file already has this window, so the ranges alone are the answer and no records
    // are sent.
    if (window == req.local)
        return q_result::done;
    bool copied = true;
    if (req.recovered.isempty()) {
        resp.before = empty_set();
        copied = copy_range(resp.before, loaded, h, l);
    } else {
        // With a window of rows 500 to 999 and a recovered range of rows 700 to 899, o is 700 and
        // t is 900: rows 500 to 699 go into before and 900 to 999 into after. Neither o nor t is
        // limited to the window, so when the two lie apart the rows between them are sent as well
        // and no gap is left.
        const int o = date_bound(loaded, req.recovered.begin, true);
        const int t = date_bound(loaded, req.recovered.end, false);
        if (o - 1 >= h) {
            resp.before = empty_set();
            copied = copy_range(resp.before, loaded, h, o - 1);
        }
        if (copied && l >= t) {
            resp.after = empty_set();
            copied = copy_range(resp.after, loaded, t, l);
        }
    }
    return copied ? q_result::done : q_result::failed;
}

dmresult_t q_hisfile::recv_download_history_request(const download_history_request_pkt2& req,
                                                    download_history_response_pkt2& resp)
{
    // Serves one chunk of a download, starting at the period of the requested date, or at the
    // first row if the date is unusable. A count of zero or less asks for everything to the end.
    qen::lock::scoped_lock guard(m_lock);
    resp.sym = req.sym;
    resp.type = m_type;
    ensure_summary();
    load_cache();
    const recordset loaded = load_from_date(req.date);
    const int64_t count = loaded.get_reccount();
    if (count == 0 || loaded.get_fieldinfo_pos(102) < 0)
        return q_his_result::no_data;
    int64_t c = usable(req.date) ? date_bound(loaded, q_history::get_first_date_by_type(m_type, req.date), true) : 0;
    int64_t d = req.count > 0 ? req.count : count - c;
    // Intraday chunks are widened to day boundaries so that a day is not split between two of
    // them.
    if (is_intraday_file() && c < count) {
        c = day_start(loaded, static_cast<int>(c));
        d = day_end(loaded, static_cast<int>(std::min<int64_t>(c + d, count - 1))) - c + 1;
    }
    // With 1000 rows, a start at 800 and 500 asked for, the chunk is cut to 200. A start past the
    // last row leaves nothing and is reported as failed.
    if (c + d > count)
        d = count - c;
    if (d <= 0)
        return q_result::failed;
    const int first = static_cast<int>(c);
    const int last = static_cast<int>(c + d - 1);
    resp.range = range_of(loaded, first, last, static_cast<int32_t>(d));
    if (!(req.local == resp.range)) {
        resp.rs = empty_set();
        if (!copy_range(resp.rs, loaded, first, last))
            return q_result::failed;
    }
    // Describes the rows still to come after this chunk; it is left unset when the chunk reaches
    // the end of the file.
    if (c + d < count)
        resp.rest = range_of(loaded, last + 1, static_cast<int>(count) - 1, static_cast<int32_t>(count - c - d));
    return q_result::done;
}

dmresult_t q_hisfile::recv_history_update_broadcast(const history_update_broadcast_pkt2& pkt)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!svr_mode())
        return q_his_result::not_server;
    if (pkt.rs.get_fieldcount() == 0 || pkt.rs.get_reccount() == 0)
        return q_his_result::past_end;
    const int64_t started = qen::clock::mono_ms();
    // The stored records themselves: a read through get_by_pos would hand back week and
    // month bars restored to traded prices, and writing those back would change them.
    recordset file;
    const q_day_file_state state = load_whole(file);
    if (state == q_day_file_state::unreadable)
        return q_result::open_failed;  // kept: rewriting it from the broadcast alone would lose it
    if (state != q_day_file_state::ok)
        file = empty_set();
    // The merge works on the loaded copy, so a failure here leaves the file on disk untouched.
    const dmresult_t r = merge_records(pkt.rs, file, true);
    q_logfile().Event("merge history %d task %dms", static_cast<int>(pkt.rs.get_reccount()),
                      static_cast<int>(qen::clock::mono_ms() - started));
    if (q_result::succeeded(r)) {
        if (r == q_result::done) {
            reset();
            // If the write fails, the summary is read back from the file still on disk, since the
            // merged records in memory were never stored, and no event is raised.
            if (file.get_reccount() > 0 && !save_file(m_path, file)) {
                load_summary();
                return q_result::write_failed;
            }
            drop_cache();
            load_summary();
        }
        raise_recovery();
    }
    return r;
}
