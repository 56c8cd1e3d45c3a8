/*
 * Keeps a symbol's minute records of the running day in memory, saves them to a day file and
 * serves, checks and replaces the files of other days. A record's index is its minute position, so
 * gaps are filled before a later minute is added. Minutes come from pushes, from the periodic
 * check and from responses to requests. m_saved marks up to where the file agrees with memory, and
 * m_known up to where responses have confirmed the day. Entry points take m_lock and mostly move
 * to the current day first; the helpers expect the lock to be held.
 */
#include "quote/series/q_minfile.h"

#include "base/clock.h"
#include "base/logfile.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_crc.h"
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

using namespace q_minfile_result;

namespace {

constexpr uint8_t market_trading = 2;

// For these markets a minute is based on item 320 in place of item 106, which decides what
// update_minute reads and what an empty first minute is given.
bool settles_daily(uint8_t market) { return (market >= 5 && market <= 9) || market == 0x0B; }

}  // namespace

q_minfile::q_minfile(q_symbol* owner)
    : m_owner(owner),
      m_day(current_day()),
      m_capacity(owner->get_total_min_count()),
      m_minutes(q_new_recordset(owner->get_min_rec_info(), static_cast<uint32_t>(std::max(m_capacity, 1)))),
      m_last_save_check(qen::clock::wall_seconds())
{
    // The positions depend only on the record layout, so they are found once. A negative one means
    // that the layout lacks the item, and users have to test for it.
    m_at_position = q_field_pos(m_minutes, 10);
    m_at_prices[0] = q_field_pos(m_minutes, 103);
    m_at_prices[1] = q_field_pos(m_minutes, 229);
    load();
}

q_minfile::~q_minfile()
{
    // Minutes gathered since the last periodic save would be lost without this last one.
    qen::lock::scoped_lock guard(m_lock);
    save_locked();
}

qen::xdate q_minfile::current_day() const { return q_intraday_day(*m_owner); }

std::string q_minfile::path_of(const qen::xdate& date) const
{
    return q_day_file_path(m_owner->get_market()->get_min_path(), date.get_date(), m_owner->get_code(), "min");
}

void q_minfile::load()
{
    m_minutes.set_reccount(0);
    m_saved = 0;
    if (m_day.isempty() || !m_minutes.is_valid())
        return;
    // The records just read are those of the file, so they count as saved. If loading does not
    // succeed, m_saved stays 0 and the next minutes get written.
    if (q_load_day_records(path_of(m_day), m_minutes, static_cast<uint32_t>(m_capacity)) == q_day_file_state::ok)
        m_saved = static_cast<int32_t>(m_minutes.get_reccount());
}

bool q_minfile::save()
{
    qen::lock::scoped_lock guard(m_lock);
    return save_locked();
}

bool q_minfile::save_locked()
{
    q_logfile().Debug("save min file %02X %s", m_owner->get_market()->get_id(), m_owner->get_code().c_str());
    const int32_t count = static_cast<int32_t>(m_minutes.get_reccount());
    // Equal numbers mean that the file is up to date, because whoever rewrites a saved minute
    // lowers m_saved first. With 30 minutes saved and minute 29 updated again, m_saved is 29
    // against 30 and the file is written.
    if (m_day.isempty() || !m_minutes.is_valid() || m_saved == count)
        return true;
    // The day is written as a whole. On failure m_saved keeps its value, so the next save tries
    // again.
    if (!q_write_day_file(path_of(m_day), m_minutes))
        return false;
    m_saved = count;
    return true;
}

// Also before a request, a response or a read of the day: a store made before its market knew
// the day (at a start before the first market status, or on the day before) would otherwise ask
// for the day it was made on and take the day's minutes for another day's.
void q_minfile::change_day_locked() { change_day_locked(current_day()); }

void q_minfile::change_day_locked(const qen::xdate& day)
{
    if (day.isempty() || day == m_day)
        return;
    // Has to come before the reset and before m_day changes, since the path is made from m_day and
    // the old minutes belong in the old day's file.
    save_locked();
    m_minutes.set_reccount(0);
    m_saved = 0;
    m_known = 0;
    m_day = day;
}

int32_t q_minfile::get_item_kind(uint16_t item) const
{
    // Kind 1 covers the two price items and the volume and amount items. A push with one of these
    // and a time is what is_minute_update looks for.
    switch (item) {
    case 103: case 211: case 212: case 214: case 216: case 229:
        return 1;
    default:
        return 0;
    }
}

bool q_minfile::is_minute_update(const qen::rs::recordset& rs) const
{
    bool has_time = false;
    bool has_kind = false;
    const qen::rs::rs_fieldinfo_t* infos = rs.get_fieldinfo(0);  // the descriptors lie one after the other
    for (int i = 0; infos && i < rs.get_fieldcount(); ++i) {
        const uint16_t item = infos[i].itemno;
        has_time = has_time || item == 101;
        has_kind = has_kind || get_item_kind(item) == 1;
        if (has_time && has_kind)
            break;
    }
    return has_time && has_kind;
}

// Brings the day up to minute m and writes that minute from the snapshot. The caller holds the
// lock and has settled the day.
dmresult_t q_minfile::update_minute(int m, const q_memory_reading& snapshot)
{
    if (q_in_early_morning_pause(*m_owner))
        return q_result::local_suffices;
    if (m < 0 || m >= m_capacity)
        return q_result::failed;
    const uint16_t price_item = m_owner->get_price_itemno();
    const uint8_t digits = m_owner->get_price_digit();
    q_memory::float_read reads[] = {
        {.item = price_item}, {.item = uint16_t(settles_daily(m_owner->get_market()->get_id()) ? 320 : 106)}, {.item = 104}};
    snapshot.get_float_items(reads);
    const float price = reads[0].value, base = reads[1].value, open = reads[2].value;
    // All three prices must be valid before anything is touched, so that a snapshot from before
    // the open cannot put empty minutes into the day.
    if (!price_is_valid(digits, price) || !price_is_valid(digits, base) || !price_is_valid(digits, open))
        return q_result::failed;
    // Minute m is about to differ from the file, so it no longer counts as saved.
    if (m < m_saved)
        m_saved = m;
    if (q_field_pos(m_minutes, price_item) < 0 || m_at_position < 0)
        return q_result::bad_value;

    // Minutes without a snapshot repeat the one before; the first of the day starts at the base.
    for (int g = static_cast<int>(m_minutes.get_reccount()); g < m; ++g) {
        if (!q_resize_records(m_minutes, static_cast<uint32_t>(g) + 1))
            return q_result::failed;
        if (g > 0) {
            m_minutes.set_record_buffer(g, m_minutes.get_record_buffer(g - 1));
        } else {
            // The first minute has nothing before it to repeat. Price and item 225 start at the
            // base, and item 323 at the snapshot's item 322 if that is above zero.
            m_minutes.get_field(0, q_field_pos(m_minutes, price_item)).set(base);
            if (const int at = q_field_pos(m_minutes, 225); at >= 0)
                m_minutes.get_field(0, at).set(base);
            double interest = 0;
            snapshot.get_item_322(interest);
            if (const int at = q_field_pos(m_minutes, 323); at >= 0 && interest > 0)
                m_minutes.get_field(0, at).set(interest);
        }
        // The copied bytes carry the position of the minute before, so each record gets its own.
        m_minutes.get_field(g, q_field_pos(m_minutes, 10)).set(static_cast<unsigned int>(g));
    }
    // Makes m the last minute, whether it is new or the running one being written again.
    if (!m_minutes.set_reccount(static_cast<uint32_t>(m) + 1))
        return q_result::failed;
    // Clears what an earlier snapshot left in this minute, so that an item the new one lacks does
    // not keep an old value.
    m_minutes.set_record_blank(m);
    const qen::rs::record minute = m_minutes.get_record(m);
    snapshot.fill_record(minute);
    // Written after the snapshot's items so that these values stand: the position is that of the
    // minute, and both price fields take the price that was checked above.
    minute.get_field(m_at_position).set(static_cast<unsigned int>(m));
    for (const int at : m_at_prices)
        if (at >= 0)
            minute.get_field(at).set(price);
    return q_result::done;
}

dmresult_t q_minfile::add_from_memory(const q_push_moment& moment)
{
    qen::lock::scoped_lock guard(m_lock);
    // The day comes with the push and is not asked for again, so the minute lands on the day for
    // which its position was worked out.
    change_day_locked(moment.day);
    q_memory* const memory = moment.memory;
    if (moment.status != market_trading || !memory || !moment.received)
        return no_snapshot;
    const q_memory_reading snapshot(*memory);
    if (moment.time_result >= 100 || !moment.time.isvalid())
        return q_result::failed;
    const int m = moment.minute;
    if (m < 0)
        return q_result::failed;
    const dmresult_t r = update_minute(m, snapshot);
    // Listeners hear only of minutes that were really written.
    if (r >= 100)
        return r;
    bool fresh = false;
    dm_evt_new_min& event = m_event.next(fresh);
    if (fresh)
        event.symbol = m_owner->get_symbol_info();
    q_push_event(*m_owner, m_event.handed());
    return r;
}

// Meant to be called again and again: it saves at intervals, moves to a new day and fills in the
// running minute when the snapshot has fallen behind.
dmresult_t q_minfile::check()
{
    qen::lock::scoped_lock guard(m_lock);
    const int64_t now = qen::clock::wall_seconds();
    // At most one save in 300 seconds. The clock starts again even when there was nothing to save
    // or the save failed, so a failing disk is not tried on each call.
    if (now - m_last_save_check >= 300) {
        if (m_saved < static_cast<int32_t>(m_minutes.get_reccount()))
            save_locked();
        m_last_save_check = now;
    }
    change_day_locked();
    const q_snapshot_ref memory = q_snapshot_of(*m_owner);
    if (m_owner->get_market_status() != market_trading || !memory || memory->get_state() == DM_STATE_NONE)
        return no_snapshot;
    const qen::xtime trade_time = m_owner->get_trade_time();
    qen::xtime snapshot_time;
    if (!trade_time.isvalid() || memory->get_snapshot_time(snapshot_time) >= 100)
        return no_snapshot;
    const int d = m_owner->get_min_pos_by_trade_time(trade_time);
    const int e = m_owner->get_min_pos_by_trade_time(snapshot_time);
    // Steps in only when the snapshot is at least two minutes old by position: with the trade time
    // at 45, a snapshot at 43 is carried forward, while one at 44 may still be followed by a push.
    if (snapshot_time >= trade_time || d - e < 2)
        return q_result::local_suffices;
    if (d < 0)
        return q_result::failed;
    // The minute may already have come from a response, which must not be overwritten with an old
    // snapshot.
    if (static_cast<int>(m_minutes.get_reccount()) - 1 >= d)
        return minute_present;
    return update_minute(d, q_memory_reading(*memory));
}

void q_minfile::clear()
{
    qen::lock::scoped_lock guard(m_lock);
    // Saved under the old day before m_day changes. Afterwards the counts of other days are
    // dropped too, so they can be requested again.
    save_locked();
    m_day = current_day();
    m_minutes.set_reccount(0);
    m_saved = 0;
    m_known = 0;
    m_other_days.clear();
    q_logfile().Event("symbol %02X %s minfile clear %d", m_owner->get_market()->get_id(), m_owner->get_code().c_str(),
                      static_cast<int>(m_day.get_date()));
}

bool q_minfile::is_today(const qen::xdate& date) const
{
    if (date == m_day)
        return true;
    // On the overseas market the running day can go by two dates, the stored day and the trade
    // date, and both lead to the records in memory.
    return m_owner->get_market()->get_id() == q_overseas_market && date == m_owner->get_trade_date();
}

std::shared_ptr<q_minfile::context_t> q_minfile::context_of(const qen::xdate& date)
{
    // A date that names no day names no file either.
    if (date.isempty() || !date.isvalid())
        return nullptr;
    // Looking up a new date adds an empty entry, filled just below. Entries are shared, so one
    // handed out stays usable even after clear empties the map.
    std::shared_ptr<context_t>& entry = m_other_days[date];
    if (!entry) {
        entry = std::make_shared<context_t>();
        entry->date = date;
    }
    return entry;
}

// The caller chooses the code for a file that is missing or cannot be read, while a bad date and
// an overlong file have codes of their own. The caller must hold the lock.
dmresult_t q_minfile::read_other_day(const qen::xdate& date, qen::rs::recordset& image, dmresult_t unreadable)
{
    if (!context_of(date))
        return no_entry;
    const std::string path = path_of(date);
    const q_day_file_state state = q_read_day_file(path, image);
    // A malformed file is removed, so that from then on the day counts as missing and can be
    // stored anew.
    if (state == q_day_file_state::malformed)
        q_remove_bad_day_file(path, "malformed");
    if (state != q_day_file_state::ok)
        return unreadable;
    if (image.get_reccount() > static_cast<uint32_t>(m_capacity)) {
        q_remove_bad_day_file(path, "more records than the day holds");
        return too_long;
    }
    return q_result::done;
}

dmresult_t q_minfile::copy_range(qen::rs::recordset& out, const qen::rs::recordset& src, int s, int n,
                                 bool per_minute)
{
    const int count = static_cast<int>(src.get_reccount());
    // A start past the end gives an empty result, not an error. With 100 records, a start of 95
    // and a count of 10 yield the last 5.
    s = std::min(s, count);
    n = std::min(n, count - s);
    // A per-minute read needs the minute before the first one as its base.
    const int extra = per_minute && s > 0 ? 1 : 0;
    if (!q_copy_out(out, m_owner->get_min_rec_info(), src, static_cast<uint32_t>(s - extra),
                    static_cast<uint32_t>(n + extra)))
        return q_result::failed;
    if (per_minute) {
        for (uint16_t item : {uint16_t{211}, uint16_t{212}, uint16_t{214}, uint16_t{216}}) {
            const int at = q_field_pos(out, item);
            if (at < 0)
                continue;
            // Runs from the last record down, because each step needs the total before it still
            // unchanged. Totals of 100, 150 and 180 become 100, 50 and 30; going upwards, the
            // third would be 130.
            for (int i = n + extra - 1; i >= 1; --i) {
                float value = 0, previous = 0;
                out.get_field(i, at).get(value);
                out.get_field(i - 1, at).get(previous);
                out.get_field(i, at).set(value - previous);
            }
        }
    }
    // The base minute has done its work and was not asked for. When the range starts at minute 0
    // there is none, and that minute keeps its total as its own amount.
    if (extra)
        out.remove(0, 1);
    return q_result::done;
}

dmresult_t q_minfile::get_by_pos(qen::rs::recordset& out, const qen::xdate& date, int pos, int count,
                                 bool per_minute)
{
    qen::lock::scoped_lock guard(m_lock);
    change_day_locked();
    if (pos < 0 || pos >= m_capacity || count <= 0)
        return q_result::failed;
    // A recordset that is already valid keeps its own layout; an empty one gets the minute layout.
    if (!out.is_valid())
        out = q_new_recordset(m_owner->get_min_rec_info(), 0);
    if (is_today(date))
        return copy_range(out, m_minutes, pos, count, per_minute);
    qen::rs::recordset image;
    if (const dmresult_t r = read_other_day(date, image, no_entry); r != q_result::done)
        return r;
    return copy_range(out, image, pos, count, per_minute);
}

dmresult_t q_minfile::get_by_time(qen::rs::recordset& out, const qen::xdate& date, const qen::xtime& from,
                                  const qen::xtime& to, bool per_minute)
{
    int s = m_owner->get_min_pos_by_trade_time(from);
    // A start before the first minute is moved to it, while an end before the start is refused
    // below.
    if (s < 0)
        s = 0;
    const int last = m_owner->get_min_pos_by_trade_time(to);
    if (last < s || s >= m_capacity)
        return q_result::failed;
    // Both ends belong to the range, hence the added one: positions 10 to 14 are 5 minutes.
    return get_by_pos(out, date, s, last - s + 1, per_minute);
}

dmresult_t q_minfile::get_count(int& count, const qen::xdate& date)
{
    qen::lock::scoped_lock guard(m_lock);
    change_day_locked();
    // Tested first, as no file can exist for a day after the running one.
    if (date > m_day)
        return q_result::failed;
    if (is_today(date)) {
        count = static_cast<int>(m_minutes.get_reccount());
        return q_result::done;
    }
    qen::rs::recordset image;
    if (const dmresult_t r = read_other_day(date, image, open_failed); r != q_result::done)
        return r;
    count = static_cast<int>(image.get_reccount());
    return q_result::done;
}

dmresult_t q_minfile::fill_request(min_request_pkt2& req, bool restart)
{
    qen::lock::scoped_lock guard(m_lock);
    change_day_locked();
    // Zero tells the other side that there is no file here to compare with.
    req.checksum = 0;
    if (req.date == m_owner->get_market()->get_trade_date())
        req.date = current_day();
    if (req.date == m_day) {
        if (restart)
            m_known = 0;
        // With the market not trading and the whole day confirmed, there is nothing left to ask
        // for. While it trades the request goes out even at full count.
        if (m_known >= m_capacity && m_owner->get_market_status() != market_trading)
            return q_result::local_suffices;
        // The last confirmed minute is asked for once more, so that the response overlaps the
        // records held: 120 known minutes make the request start at 119.
        req.from = m_known > 0 ? m_known - 1 : 0;
        return q_result::done;
    }
    const std::shared_ptr<context_t> entry = context_of(req.date);
    if (!entry)
        return no_entry;
    if (entry->count >= m_capacity)
        return q_result::local_suffices;
    qen::rs::recordset image;
    if (q_read_day_file(path_of(req.date), image) == q_day_file_state::ok) {
        req.from = 0;
        // Lets fill_response answer without records when both sides hold the same day. The request
        // starts at 0, because a day that differs is replaced as a whole.
        req.checksum = dm_recordset_crc64(image);
    }
    return q_result::done;
}

dmresult_t q_minfile::fill_response(const min_request_pkt2& req, min_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    resp.date = req.date;
    if (is_today(req.date)) {
        const int count = static_cast<int>(m_minutes.get_reccount());
        // A start at or past the end leaves the response without records and is still answered as
        // done.
        if (req.from >= 0 && req.from < count)
            q_copy_out(resp.rs, m_owner->get_min_rec_info(), m_minutes, static_cast<uint32_t>(req.from),
                       static_cast<uint32_t>(count - req.from));
        return q_result::done;
    }
    qen::rs::recordset image;
    if (const dmresult_t r = read_other_day(req.date, image, open_failed); r != q_result::done)
        return r == too_long ? open_failed : r;
    // An equal checksum sends no records. The other side keeps its file, and the day costs no
    // transfer.
    if (req.checksum == 0 || req.checksum != dm_recordset_crc64(image))
        resp.rs = image;
    return q_result::done;
}

dmresult_t q_minfile::apply_response(min_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    change_day_locked();
    const qen::rs::recordset& received = resp.rs;
    if (!received.is_valid())
        return q_result::missing_items;
    int n = static_cast<int>(received.get_reccount());
    if (n == 0)
        return q_result::bad_recordset;
    const bool today = is_today(resp.date);
    if (today) {
        // Minutes past the running one are not real yet.
        n = std::min(n, m_owner->get_min_pos_by_trade_time(m_owner->get_trade_time()) + 1);
        if (n <= 0)
            return q_result::failed;
    }
    const int item10 = q_field_pos(received, 10);
    if (item10 < 0)
        return q_result::bad_value;
    unsigned short first = 0;
    // Only the first record's position is read. The others are taken to follow it minute by
    // minute, so a response has to be one unbroken run.
    received.get_field(0, item10).get(first);
    const int s = first;
    if (s + n > m_capacity)
        return q_result::failed;

    dmresult_t r = q_result::done;
    if (today) {
        // A response that would leave a gap before its first minute is refused whole.
        if (static_cast<int>(m_minutes.get_reccount()) < s)
            return q_result::failed;
        if (s < m_saved)
            m_saved = s;
        // Local minutes from s on give way to the response, even those past its end. With 120
        // records, s at 100 and n at 30, the first 100 stay and the day ends with 130.
        m_minutes.set_reccount(static_cast<uint32_t>(s));
        if (!q_resize_records(m_minutes, static_cast<uint32_t>(s + n)) ||
            !dm_copy_recordset(m_minutes, static_cast<uint32_t>(s), received, 0, static_cast<uint32_t>(n)))
            return q_result::failed;
        m_known = static_cast<int32_t>(m_minutes.get_reccount());
        if (m_owner->get_market_status() == market_trading &&
            m_known >= m_owner->get_min_pos_by_trade_time(m_owner->get_trade_time()) + 1)
            --m_known;  // the running minute is asked for again next time
        // A failed write is returned to the caller, but the event below still goes out because the
        // minutes in memory are already new.
        if (!save_locked())
            r = q_result::write_failed;
    } else {
        r = store_other_day(resp.date, received, s, n);
        if (r >= 100)
            return r;
    }
    auto event = std::make_shared<dm_evt_min_recovery>();
    event->symbol = m_owner->get_symbol_info();
    event->date = resp.date;
    q_push_event(*m_owner, event);
    return r;
}

// Lays the received minutes over the file of another day. The file is read, cut, extended and
// written back under the caller's lock, and nothing of it is kept in memory but the count.
dmresult_t q_minfile::store_other_day(const qen::xdate& date, const qen::rs::recordset& minutes, int s, int n)
{
    const std::shared_ptr<context_t> entry = context_of(date);
    if (!entry)
        return no_entry;
    const std::string path = path_of(date);
    qen::rs::recordset file;
    switch (q_read_day_file(path, file)) {
    case q_day_file_state::ok:
        break;
    case q_day_file_state::unreadable:
        return open_failed;  // kept as it is
    case q_day_file_state::malformed:
        q_remove_bad_day_file(path, "malformed");
        [[fallthrough]];
    case q_day_file_state::missing:
        // Starts an empty day. Only a response from minute 0 passes the gap check below in that
        // case.
        file = q_new_recordset(m_owner->get_min_rec_info(), static_cast<uint32_t>(s + n));
        if (!file.is_valid())
            return q_result::bad_value;
        break;
    }
    if (file.get_reccount() > static_cast<uint32_t>(m_capacity)) {
        q_remove_bad_day_file(path, "more records than the day holds");
        return q_result::failed;
    }
    // As for the running day, minutes that would leave a gap after the file's last one are refused
    // and the file stays untouched.
    if (file.get_reccount() < static_cast<uint32_t>(s))
        return q_result::failed;
    file.set_reccount(static_cast<uint32_t>(s));
    if (!q_resize_records(file, static_cast<uint32_t>(s + n)) ||
        !dm_copy_recordset(file, static_cast<uint32_t>(s), minutes, 0, static_cast<uint32_t>(n)))
        return q_result::failed;
    if (!q_write_day_file(path, file))
        return q_result::write_failed;
    // Set only after the write has succeeded. Once it reaches the full day, fill_request stops
    // asking for this date.
    entry->count = static_cast<int32_t>(file.get_reccount());
    return q_result::done;
}
