/*
 * Keeps the ticks of one symbol for one day, sorted by a seconds key that puts the hours after
 * midnight behind the evening. Live trades are appended by add_from_memory, while apply_response
 * merges a server's answer into the held ticks. fill_request and fill_response are the two ends of
 * that exchange: one states the span already confirmed, the other sends what lies around it or a
 * full replacement. Reads and exchanges share m_ticks under m_lock, and the helpers that take no
 * lock expect it to be held. In server mode m_saved_count tells how many leading ticks the day's
 * file already has, and check() decides when to write the rest.
 */
#include "quote/series/q_tick.h"

#include <algorithm>

#include "base/clock.h"
#include "base/logfile.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_memory.h"
#include "quote/series/q_price.h"
#include "quote/series/q_push_moment.h"
#include "quote/series/q_series_util.h"

namespace {

// Larger than the 86400 seconds of a day, so a shifted key sorts behind every unshifted one.
constexpr uint32_t after_midnight = 216000;
// check() saves once more than this many ticks are unsaved, or once save_period wall-clock seconds
// have passed since the last save.
constexpr uint32_t unsaved_limit = 100;
constexpr int64_t save_period = 300;

}  // namespace

bsearch_recordset_seconds::bsearch_recordset_seconds(const qen::rs::recordset& ticks, const qen::xtime& pre_open,
                                                     const qen::xtime& close_market)
    : bsearch_objs(static_cast<int>(ticks.get_reccount()), ticks.get_fieldinfo_pos(101)),
      m_ticks(&ticks),
      m_pre_open(pre_open),
      m_close_market(close_market)
{
}

// With a pre-open of 20:55 and a close of 15:00, 21:00 gives 75600, 01:30 gives 5400 + 216000 =
// 221400 and 09:00 gives 248400, so the evening comes first. Keys searched for come from key_of,
// which must number a time in the same way or the binary search goes astray.
bool bsearch_recordset_seconds::get_key(int index, unsigned int& key)
{
    qen::xtime time;
    if (!in_range(index) || !m_ticks->get_field(index, m_key_field).get(time))
        return false;
    key = time.seconds();
    // Without a session across midnight pre-open lies before the close, and the plain seconds
    // already sort correctly.
    if (m_pre_open > m_close_market && time <= m_close_market)
        key += after_midnight;
    return true;
}

q_tick::q_tick(q_symbol* owner)
    : m_owner(owner),
      m_day(q_intraday_day(*owner)),
      m_ticks(q_new_recordset(owner->get_tick_rec_info(), 10)),
      m_last_save(qen::clock::wall_seconds())
{
    // Needs m_day and m_ticks set up; no lock is taken, as nobody else can hold the object yet.
    load();
}

q_tick::~q_tick()
{
    qen::lock::scoped_lock guard(m_lock);
    save_locked();
}

std::string q_tick::path_of(const qen::xdate& date) const
{
    return q_day_file_path(m_owner->get_market()->get_tick_path(), date.get_date(), m_owner->get_code(), "tck");
}

void q_tick::load()
{
    m_ticks.set_reccount(0);
    m_saved_count = 0;
    if (!q_server_mode(*m_owner) || m_day.isempty() || !m_ticks.is_valid())
        return;
    // Ticks read from the file count as saved, so an unchanged store is not written again.
    if (q_load_day_records(path_of(m_day), m_ticks, UINT32_MAX) == q_day_file_state::ok)
        m_saved_count = m_ticks.get_reccount();
}

bool q_tick::save()
{
    qen::lock::scoped_lock guard(m_lock);
    return save_locked();
}

// True also means that there was nothing to write, as outside server mode. A failed write leaves
// m_saved_count as it was, so a later call tries again with the whole set.
bool q_tick::save_locked()
{
    if (!q_server_mode(*m_owner))
        return true;
    q_logfile().Debug("save tick file %02X %s", m_owner->get_market()->get_id(), m_owner->get_code().c_str());
    if (m_day.isempty())
        return false;
    if (m_saved_count >= m_ticks.get_reccount())
        return true;
    if (!q_write_day_file(path_of(m_day), m_ticks))
        return false;
    m_saved_count = m_ticks.get_reccount();
    m_last_save = qen::clock::wall_seconds();
    return true;
}

void q_tick::renew_locked(const qen::xdate& day)
{
    // Must come before the changes below: the path is built from m_day, and the ticks are dropped
    // next.
    save_locked();
    // The confirmed span describes ticks that are about to go; kept, it would make the next
    // request claim ticks the store no longer holds.
    m_known_first.clear();
    m_known_last.clear();
    m_known_count = 0;
    m_ticks.set_reccount(0);
    m_saved_count = 0;
    m_day = day;
}

// A store made before its market knew the day (at a start before the first market status, or
// on the day before) would ask for, and refuse, the ticks of the day it was made on: it takes
// the market's day before it asks for, takes in or hands out the day's ticks.
void q_tick::follow_day_locked()
{
    // An empty day means the market does not know its day yet, and must not wipe what is held.
    if (const qen::xdate day = q_intraday_day(*m_owner); !day.isempty() && day != m_day)
        renew_locked(day);
}

uint32_t q_tick::key_of(const qen::xtime& time) const { return m_owner->get_trade_seconds(time); }

qen::xtime q_tick::time_at(const qen::rs::recordset& ticks, int index) const
{
    qen::xtime time;
    ticks.get_field(index, ticks.get_fieldinfo_pos(101)).get(time);
    return time;
}

int q_tick::bound(const qen::rs::recordset& ticks, uint32_t key, bool lower) const
{
    const market_time_t times = m_owner->get_market_time();
    bsearch_recordset_seconds search(ticks, times.pre_open, times.close_market);
    return search.search(key, lower);
}

int q_tick::get_count()
{
    qen::lock::scoped_lock guard(m_lock);
    follow_day_locked();
    return static_cast<int>(m_ticks.get_reccount());
}

dmresult_t q_tick::get_by_pos(qen::rs::recordset& out, int pos, int count, bool from_end)
{
    qen::lock::scoped_lock guard(m_lock);
    follow_day_locked();
    const int n = static_cast<int>(m_ticks.get_reccount());
    if (n == 0)
        return q_result::done;
    // From the end the given position is ignored: with 100 ticks, a count of 30 starts at 70,
    // while 150 gives -50, which is raised to 0 and the count then cut to 100.
    if (from_end)
        pos = n - count;
    pos = std::max(pos, 0);
    if (pos >= n) {
        pos = n;
        count = 0;
    }
    count = std::clamp(count, 0, n - pos);
    out = qen::rs::recordset();
    q_copy_out(out, m_owner->get_tick_rec_info(), m_ticks, static_cast<uint32_t>(pos), static_cast<uint32_t>(count));
    return q_result::done;
}

dmresult_t q_tick::get_by_time(qen::rs::recordset& out, const qen::xtime& from, const qen::xtime& to)
{
    qen::lock::scoped_lock guard(m_lock);
    follow_day_locked();
    // Set before the checks, so the caller gets an empty set with the tick fields even when
    // nothing matches.
    out = q_new_recordset(m_owner->get_tick_rec_info(), 0);
    if (q_field_pos(m_ticks, 101) < 0)
        return q_result::bad_value;
    const int n = static_cast<int>(m_ticks.get_reccount());
    if (n == 0)
        return q_result::done;
    // Both ends are inclusive and an invalid time leaves its end open. For keys 10, 20, 20, 30 and
    // a range of 20 to 20, the lower bound is 1 and the upper bound 3, less one, is 2: two ticks.
    const int start = from.isvalid() ? bound(m_ticks, key_of(from), true) : 0;
    const int end = to.isvalid() ? bound(m_ticks, key_of(to), false) - 1 : n - 1;
    const int count = std::max(end - start + 1, 0);
    if (start >= 0 && count > 0)
        q_copy_out(out, m_owner->get_tick_rec_info(), m_ticks, static_cast<uint32_t>(start),
                   static_cast<uint32_t>(count));
    return q_result::done;
}

dmresult_t q_tick::get_by_date(qen::rs::recordset& out, const qen::xdate& date)
{
    {
        // The lock covers just the copy from memory; it is released before the file of another day
        // is read.
        qen::lock::scoped_lock guard(m_lock);
        if (date == m_day) {
            out = qen::rs::recordset();
            q_copy_out(out, m_owner->get_tick_rec_info(), m_ticks, 0, m_ticks.get_reccount());
            return q_result::done;
        }
    }
    qen::rs::recordset image;
    const std::string path = path_of(date);
    const q_day_file_state state = q_read_day_file(path, image);
    // A malformed file is removed, so that later requests for the day do not stumble over it
    // again; the caller gets the same result as for a missing file.
    if (state == q_day_file_state::malformed)
        q_remove_bad_day_file(path, "malformed");
    if (state != q_day_file_state::ok)
        return q_result::open_failed;
    if (image.get_reccount() == 0)
        return q_result::bad_recordset;
    out = image;
    return q_result::done;
}

dmresult_t q_tick::add_from_memory(const q_push_moment& moment)
{
    if (moment.day != m_day) {
        qen::lock::scoped_lock guard(m_lock);
        renew_locked(moment.day);
        // Makes the elapsed time in check() exceed save_period at once, so the first ticks of the
        // new day are written at the next check.
        m_last_save = 0;
    }
    q_memory* const memory = moment.memory;
    if (!memory || !moment.received)
        return q_memory_result::not_received;

    qen::lock::scoped_lock guard(m_lock);
    const q_memory_reading snapshot(*memory);
    const qen::xtime& time = moment.time;
    if (moment.time_result >= 100 || !time.isvalid())
        return q_result::failed;
    q_memory::float_read reads[] = {{.item = 103}, {.item = 213}};  // the price and the volume added
    snapshot.get_float_items(reads);
    if (reads[0].result >= 100 || !price_is_valid(m_owner->get_price_digit(), reads[0].value))
        return q_result::failed;
    // A snapshot that adds no volume carries no trade and makes no tick.
    if (reads[1].result >= 100 || reads[1].value == 0)
        return q_result::failed;
    const int n = static_cast<int>(m_ticks.get_reccount());
    if (n > 0 && key_of(time) < key_of(time_at(m_ticks, n - 1)))
        return q_result::done;  // a late snapshot: ticks stay in trade order
    // The record is added first and filled in place; if filling fails, the count goes back to n so
    // that no half-filled tick stays at the end.
    if (!q_resize_records(m_ticks, static_cast<uint32_t>(n) + 1))
        return q_result::failed;
    if (const dmresult_t r = snapshot.fill_record(m_ticks, n); r >= 100) {
        m_ticks.set_reccount(static_cast<uint32_t>(n));
        return r;
    }
    bool fresh = false;
    dm_evt_new_tick& event = m_event.next(fresh);
    // A reused event still carries the symbol from when it was fresh.
    if (fresh)
        event.symbol = m_owner->get_symbol_info();
    q_push_event(*m_owner, m_event.handed());
    return q_result::done;
}

dmresult_t q_tick::check()
{
    qen::lock::scoped_lock guard(m_lock);
    const uint32_t n = m_ticks.get_reccount();
    if (n > m_saved_count &&
        (n - m_saved_count > unsaved_limit || qen::clock::wall_seconds() - m_last_save >= save_period))
        save_locked();
    // Secures the old day's ticks but stays on that day; moving on is left to follow_day_locked or
    // the next push.
    if (q_intraday_day(*m_owner) != m_day)
        save_locked();
    return q_result::done;
}

void q_tick::clear()
{
    qen::lock::scoped_lock guard(m_lock);
    // Renews even when the day is unchanged; in server mode unsaved ticks still go to the file
    // first.
    renew_locked(q_intraday_day(*m_owner));
    q_logfile().Event("symbol %02X %s tick clear %d", m_owner->get_market()->get_id(), m_owner->get_code().c_str(),
                      static_cast<int>(m_day.get_date()));
}

// Sends the span confirmed by the last applied response, so that the server can leave it out of
// its answer. A reset forgets the span and so asks for everything wanted anew. The count is
// widened on the way: 100 becomes 120, while 5, or a value too near the integer limit, becomes 40.
dmresult_t q_tick::fill_request(tick_request_pkt2& req, bool reset)
{
    qen::lock::scoped_lock guard(m_lock);
    follow_day_locked();
    req.date = m_day;
    if (reset) {
        m_known_first.clear();
        m_known_last.clear();
        m_known_count = 0;
    }
    // Twenty more than asked, so that the ticks of the second at the edge come whole.
    req.count = req.count < 20 || req.count > INT32_MAX - 20 ? 40 : req.count + 20;
    req.first_time = m_known_first;
    req.last_time = m_known_last;
    req.held_count = m_known_count;
    return q_result::done;
}

dmresult_t q_tick::fill_response(const tick_request_pkt2& req, tick_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    // Echoes the request first, so that an early return still hands back the asker's own day and
    // span.
    resp.date = req.date;
    resp.first_time = req.first_time;
    resp.last_time = req.last_time;
    resp.count = req.held_count;
    if (req.date != m_day)
        return q_memory_result::not_received;
    if (q_field_pos(m_ticks, 101) < 0)
        return q_result::bad_value;

    const int n = static_cast<int>(m_ticks.get_reccount());
    const int wanted = req.count;
    int start = req.mode == 1 ? std::max(n - wanted, 0) : 0;
    // Moves back to the first tick of that second, since merge() replaces whole seconds and a
    // partial one would lose ticks.
    if (start > 0)
        start = bound(m_ticks, key_of(time_at(m_ticks, start)), true);  // never split a second
    int m = wanted < 0 ? n : wanted;
    m = std::min(m, n - start);
    if (m > 0) {
        // Stretches the end in the same way: with start 0 and m 40, if ticks 39 to 42 share a
        // second, e is 43 and m becomes 43.
        const int e = bound(m_ticks, key_of(time_at(m_ticks, start + m - 1)), false);
        if (e >= 1 && e <= n)
            m = e - start;
    }
    const auto list = m_owner->get_tick_rec_info();
    auto copy = [&](qen::rs::recordset& out, int from, int count) {
        out = qen::rs::recordset();
        q_copy_out(out, list, m_ticks, static_cast<uint32_t>(from), static_cast<uint32_t>(std::max(count, 0)));
    };
    resp.date = m_day;

    // The asker's span is trusted to match only if its count and both edge times agree with the
    // ticks here; otherwise the full replacement below is sent.
    if (!req.first_time.isempty() && !req.last_time.isempty() && req.held_count != 0) {
        const int e = bound(m_ticks, key_of(req.first_time), true);
        const int c = bound(m_ticks, key_of(req.last_time), false);
        const int d = c - 1;
        if (d >= e && static_cast<uint32_t>(c - e) == req.held_count && time_at(m_ticks, e) == req.first_time &&
            time_at(m_ticks, d) == req.last_time) {
            const int last = start + m - 1;
            // If ticks 0 to 59 are wanted and the asker holds 10 to 49, e is 10 and d is 49: the
            // head is 0 to 9, the tail 50 to 59 and the new count 60. The tail begins right behind
            // the held span even when start lies later, so no gap opens.
            const int head = start < e ? e - start : 0;
            const int tail = d < last ? last - d : 0;
            copy(resp.head, start, head);
            copy(resp.tail, d + 1, tail);
            resp.first_time = head > 0 ? time_at(m_ticks, start) : req.first_time;
            resp.last_time = tail > 0 ? time_at(m_ticks, last) : req.last_time;
            resp.count = req.held_count + static_cast<uint32_t>(head + tail);
            return q_result::done;
        }
    }
    // Mode 2 tells apply_response to empty its store before merging.
    resp.mode = 2;
    copy(resp.head, start, std::max(m, 0));
    resp.tail = qen::rs::recordset();
    if (m > 0) {
        resp.first_time = time_at(m_ticks, start);
        resp.last_time = time_at(m_ticks, start + m - 1);
        resp.count = static_cast<uint32_t>(m);
    } else {
        // With a count of zero the next request skips the span comparison and gets a full answer
        // again.
        resp.first_time.clear();
        resp.last_time.clear();
        resp.count = 0;
    }
    return q_result::done;
}

dmresult_t q_tick::apply_response(tick_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    follow_day_locked();
    if (resp.mode >= 128)
        return q_result::failed;
    if (resp.date != m_day)
        return q_tick_result::other_day;
    // The span goes together with the ticks, so if the merge then fails the next request does not
    // claim ticks that were dropped.
    if (resp.mode == 2) {
        m_known_first.clear();
        m_known_last.clear();
        m_known_count = 0;
        m_ticks.set_reccount(0);
        m_saved_count = 0;
    }
    if (const dmresult_t r = merge(resp.head, resp.tail); r != q_result::done)
        return r;
    m_known_first = resp.first_time;
    m_known_last = resp.last_time;
    m_known_count = resp.count;
    auto event = std::make_shared<dm_evt_tick_recovery>();
    event->symbol = m_owner->get_symbol_info();
    q_push_event(*m_owner, event);
    return q_result::done;
}

// Builds the result in a separate set and swaps it in at the end, so a failure on the way leaves
// the held ticks untouched. Order is head, then held ticks behind the head's last second, then
// tail.
dmresult_t q_tick::merge(const qen::rs::recordset& head, const qen::rs::recordset& tail)
{
    const int h = head.is_valid() ? static_cast<int>(head.get_reccount()) : 0;
    const int t = tail.is_valid() ? static_cast<int>(tail.get_reccount()) : 0;
    if (h == 0 && t == 0)
        return q_result::local_suffices;
    const int n = static_cast<int>(m_ticks.get_reccount());
    qen::rs::recordset merged = q_new_recordset(m_owner->get_tick_rec_info(), static_cast<uint32_t>(t + n + h + 20));
    if (q_field_pos(merged, 101) < 0 || (h > 0 && q_field_pos(head, 101) < 0) ||
        (t > 0 && q_field_pos(tail, 101) < 0))
        return q_result::bad_value;
    int kept_from = 0;
    // First position whose tick may differ from the file: 0 with a head, otherwise n until the
    // tail lowers it.
    int first_changed = h > 0 ? 0 : n;
    if (h > 0) {
        if (!q_resize_records(merged, static_cast<uint32_t>(h)) ||
            !dm_copy_recordset(merged, 0, head, 0, static_cast<uint32_t>(h)))
            return q_result::failed;
        // The head replaces every held tick up to and including its last second.
        kept_from = bound(m_ticks, key_of(time_at(head, h - 1)), false);
    }
    if (n > kept_from) {
        const uint32_t at = merged.get_reccount();
        if (!q_resize_records(merged, at + static_cast<uint32_t>(n - kept_from)) ||
            !dm_copy_recordset(merged, at, m_ticks, static_cast<uint32_t>(kept_from),
                               static_cast<uint32_t>(n - kept_from)))
            return q_result::failed;
    }
    if (t > 0) {
        // The tail replaces everything from its first second on.
        const int c = bound(merged, key_of(time_at(tail, 0)), true);
        first_changed = std::min(first_changed, c);
        merged.set_reccount(static_cast<uint32_t>(c));
        if (!q_resize_records(merged, static_cast<uint32_t>(c + t)) ||
            !dm_copy_recordset(merged, static_cast<uint32_t>(c), tail, 0, static_cast<uint32_t>(t)))
            return q_result::failed;
    }
    m_ticks = merged;
    // With 100 saved ticks and a tail that starts at position 95, the saved count drops to 95;
    // otherwise save_locked would take the changed ticks as written.
    m_saved_count = std::min(m_saved_count, static_cast<uint32_t>(first_changed));
    return q_result::done;
}
