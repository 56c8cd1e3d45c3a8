/*
 * Keeps one symbol's bars of a day, one per minute or one per five seconds, each stored at its
 * position in the trading day. A snapshot goes from add_from_memory to update_bar, which closes
 * any gap with flat bars through fill_gap and then writes the bar through write_bar; check() takes
 * the same path when pushes lag behind the clock. Server answers replace the bars from their first
 * position on and set where the next request starts. Volume and amount stay day totals in the
 * store and become per-bar values in get_by_pos. The state is shared under m_lock, and
 * m_saved_from marks the first bar that the day file lacks.
 */
#include "quote/series/q_tmkfile.h"

#include <algorithm>
#include <type_traits>

#include "base/clock.h"
#include "base/logfile.h"
#include "platform/codec/dm_copy.h"
#include "quote/module/q_events.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_bar_join.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_memory.h"
#include "quote/series/q_float_field.h"
#include "quote/series/q_price.h"
#include "quote/series/q_push_moment.h"
#include "quote/series/q_series_util.h"

using namespace q_tmkfile_result;

namespace {

constexpr uint8_t market_trading = 2;
// 60 seconds in slots of five.
constexpr int slots_per_minute = 12;
// In wall-clock seconds, counted from the first change after a complete save.
constexpr int64_t save_delay = 300;
// Shortest time between two minute-bar requests outside server mode.
constexpr int64_t request_hold_ms = 2000;

// Chooses the item update_bar uses as reference price: 320 for these markets, 106 for the others.
bool settles_daily(uint8_t market) { return (market >= 5 && market <= 9) || market == 11; }
// Markets whose minute bars take the day's high and low when they changed inside the minute.
bool uses_day_extremes(uint8_t market) { return (market >= 1 && market <= 4) || market == 10; }

// Wraps at midnight in both directions: 23:59:58 plus 5 gives 00:00:03, and 00:00:02 less 5 gives
// 23:59:57. The second modulo is needed because the remainder of a negative number is negative.
qen::xtime add_seconds(const qen::xtime& time, int delta)
{
    int s = static_cast<int>(time.seconds()) + delta;
    s = (s % 86400 + 86400) % 86400;
    return qen::xtime(static_cast<uint8_t>(s / 3600), static_cast<uint8_t>(s / 60 % 60), static_cast<uint8_t>(s % 60));
}

}  // namespace

q_tmkfile::q_tmkfile(q_symbol* owner) : q_tmkfile(owner, false) {}

// The capacity is the day's minutes, times 12 for five-second bars: 240 minutes make 2880 slots. A
// symbol without trading minutes still gets room for one record.
q_tmkfile::q_tmkfile(q_symbol* owner, bool five_seconds)
    : m_owner(owner),
      m_five_seconds(five_seconds),
      m_day(q_intraday_day(*owner)),
      m_capacity(owner->get_total_min_count() * (five_seconds ? slots_per_minute : 1)),
      m_bars(q_new_recordset(owner->get_tmk_rec_info(), static_cast<uint32_t>(std::max(m_capacity, 1)))),
      m_first_unsaved(qen::clock::wall_seconds())
{
    // Looked up once so that the writes at each snapshot need no search. The initialisation goes
    // by position, so the order must follow the members; a negative value marks a field the
    // records lack.
    m_at = {q_field_pos(m_bars, 101), q_field_pos(m_bars, 104), q_field_pos(m_bars, 105), q_field_pos(m_bars, 107),
            q_field_pos(m_bars, 108), q_field_pos(m_bars, 211), q_field_pos(m_bars, 323)};
    load();
}

q_tmkfile::~q_tmkfile()
{
    qen::lock::scoped_lock guard(m_lock);
    save_locked();
}

qen::xdate q_tmkfile::current_day() const { return q_intraday_day(*m_owner); }

std::string q_tmkfile::get_path() const
{
    return q_day_file_path(m_owner->get_market()->get_tmk_path(), m_day.get_date(), m_owner->get_code(),
                           m_five_seconds ? "tmk5s" : "tmk");
}

// Bars read from the file count as saved, hence m_saved_from moves to their number.
void q_tmkfile::load()
{
    m_bars.set_reccount(0);
    m_saved_from = 0;
    if (m_day.isempty() || !m_bars.is_valid())
        return;
    if (q_load_day_records(get_path(), m_bars, static_cast<uint32_t>(m_capacity)) == q_day_file_state::ok)
        m_saved_from = static_cast<int32_t>(m_bars.get_reccount());
}

bool q_tmkfile::save()
{
    qen::lock::scoped_lock guard(m_lock);
    return save_locked();
}

// True also stands for nothing to write. After a failed write m_saved_from stays, so check() tries
// again.
bool q_tmkfile::save_locked()
{
    const int32_t n = static_cast<int32_t>(m_bars.get_reccount());
    if (m_five_seconds)
        q_logfile().Debug("save tmk5s file %02X %s", m_owner->get_market()->get_id(), m_owner->get_code().c_str());
    else
        q_logfile().Debug("save tmk file %02X %s %d %d", m_owner->get_market()->get_id(), m_owner->get_code().c_str(),
                          m_saved_from, n);
    if (m_saved_from >= n || m_day.isempty() || !m_bars.is_valid())
        return true;
    if (!q_write_day_file(get_path(), m_bars))
        return false;
    m_saved_from = n;
    return true;
}

void q_tmkfile::renew_locked(const qen::xdate& day)
{
    // Must run while m_day and the bars are still the old ones, since the path is built from the
    // day.
    save_locked();
    m_bars.set_reccount(0);
    m_saved_from = 0;
    m_first_unsaved = 0;
    m_next_request = 0;
    m_day = day;
    // The cached slot and positions were worked out for the old day and must not outlive it.
    m_slot = {};
    for (known_position& known : m_known_positions)
        known = {};
}

// The time of the day's high or low often stays the same over many snapshots, so the position is
// worked out again only when the time differs.
int q_tmkfile::position_of_known(known_position& known, const qen::xtime& time)
{
    if (known.time.isempty() || !(known.time == time))
        known = {time, position_of(time)};
    return known.pos;
}

// The start time is left empty here and filled in by update_bar when an auction window has to be
// checked. The reference points at the single cached slot, so a call for another position
// overwrites it.
const q_tmkfile::slot_times& q_tmkfile::times_of_slot(int pos)
{
    if (m_slot.pos != pos)
        m_slot = {pos, bar_time(pos), qen::xtime()};
    return m_slot;
}

int q_tmkfile::position_of(const qen::xtime& time) const
{
    return m_five_seconds ? m_owner->get_tmk5s_pos_by_time(time) : m_owner->get_min_pos_by_trade_time(time);
}

// Bars carry the time of their end: the five-second slot that starts at 09:30:00 is stamped
// 09:30:05. Callers test the result with isvalid before using it.
qen::xtime q_tmkfile::bar_time(int pos) const
{
    if (!m_five_seconds)
        return m_owner->get_tmk_time_by_pos(pos);
    const qen::xtime start = m_owner->get_tmk5s_time_by_pos(pos);
    return pos < 0 ? qen::xtime(0xFFFFFFFFu) : add_seconds(start, 5);
}

int q_tmkfile::position_of_bar_time(const qen::xtime& time) const
{
    if (!m_five_seconds)
        return m_owner->get_tmk_pos_by_time(time);
    // Undoes the five seconds added by bar_time before looking up the slot.
    return m_owner->get_tmk5s_pos_by_time(add_seconds(time, -5));
}

// In bars, not minutes: an opening minute at position 15 is position 180 in a five-second store.
int q_tmkfile::opening_position() const
{
    return m_owner->get_open_min_pos() * (m_five_seconds ? slots_per_minute : 1);
}

bool q_tmkfile::has_volume_fields(const qen::rs::recordset& rs) const
{
    return m_owner->get_market_status() != 1 || q_field_pos(rs, 211) >= 0 || q_field_pos(rs, 212) >= 0;
}

// Writes the snapshot into position a, adding flat bars for the positions skipped since the last
// one. The checks on the slot and the prices come before the first change, so a bad reading leaves
// the bars as they were.
dmresult_t q_tmkfile::update_bar(int a, const q_memory_reading& snapshot)
{
    if (q_in_early_morning_pause(*m_owner))
        return q_result::local_suffices;
    if (a < 0 || a >= m_capacity)
        return q_result::failed;
    const qen::xtime stamp = times_of_slot(a).stamp;
    if (!stamp.isvalid())
        return q_result::failed;
    const uint8_t market = m_owner->get_market()->get_id();
    const uint8_t digits = m_owner->get_price_digit();
    // The day's high and low and the day volume are read with the prices, whether or not they
    // are used below.
    q_memory::float_read reads[] = {{.item = m_owner->get_price_itemno()},
                                    {.item = uint16_t(settles_daily(market) ? 320 : 106)},
                                    {.item = 104},
                                    {.item = 107},
                                    {.item = 108},
                                    {.item = 211}};
    qen::xtime high_time, low_time;
    snapshot.get_float_items(reads, high_time, low_time);
    const float price = reads[0].value, reference = reads[1].value, open = reads[2].value;
    if (!price_is_valid(digits, price) || !price_is_valid(digits, reference) || !price_is_valid(digits, open))
        return q_result::failed;

    // The last price alone misses an extreme reached between two snapshots. If the price is 10.02
    // and the day's high of 10.05 was set at a time inside this bar, the high becomes 10.05; an
    // extreme from another minute is ignored.
    float high = price, low = price;
    if (!m_five_seconds && uses_day_extremes(market)) {
        if (!high_time.isempty() && position_of_known(m_known_positions[0], high_time) == a)
            high = reads[3].value;
        if (!low_time.isempty() && position_of_known(m_known_positions[1], low_time) == a)
            low = reads[4].value;
    }
    const int n = static_cast<int>(m_bars.get_reccount());
    bool is_new = a >= n;
    // Equal values mean that nothing was unsaved until now, so the save delay starts here. The
    // test needs the old m_saved_from and must stay ahead of the next statement.
    if (m_saved_from == n)
        m_first_unsaved = qen::clock::wall_seconds();
    m_saved_from = std::min(m_saved_from, a);
    if (m_at.close < 0)
        return q_result::bad_value;

    // A minute bar is written only when the day volume moved; otherwise the bars up to the
    // snapshot's position are flat fillers.
    bool new_volume = true;
    if (!m_five_seconds && m_at.volume >= 0) {
        const float volume = reads[5].value;
        float last_volume = 0;
        if (n > 0)
            q_get_float(m_bars.get_record(n - 1).get_field(m_at.volume), last_volume);
        // Volumes are day totals, so a total equal to the last bar's means no trade since then.
        new_volume = !(volume == 0 || (n > 0 && last_volume == volume));
    }
    // Makes the filler loop include the position itself. With 10 bars held and a at 12, new volume
    // gives fillers at 10 and 11 and a real bar at 12; without it a becomes 13 and 10 to 12 are
    // all fillers.
    if (!new_volume && is_new)
        ++a;
    // All filler times are checked before the first one is added, so the gap is not left half
    // filled by a bad time.
    for (int p = n; p < a; ++p)
        if (!bar_time(p).isvalid())
            return q_result::failed;
    fill_gap(snapshot, n, a, reference);
    if (!new_volume)
        return q_result::done;

    // Works both ways: it makes room for a new bar, and for a held one it drops whatever stood
    // behind it.
    if (!m_bars.set_reccount(static_cast<uint32_t>(a) + 1))
        return q_result::failed;
    const qen::rs::record bar = m_bars.get_record(a);
    if (is_new) {
        m_bars.set_record_blank(a);
    } else if (!m_five_seconds) {
        float volume = 0;
        if (m_at.volume >= 0)
            q_get_float(bar.get_field(m_at.volume), volume);
        // A bar of a call auction's minutes starts again with every snapshot.
        const auction_time_t& w = m_owner->get_market()->get_auction_time();
        // Both ends of a window belong to it, and a window with an unset end matches nothing. The
        // slot's start is worked out on first use and then kept in m_slot.
        auto inside = [&](const qen::xtime& b, const qen::xtime& e) {
            if (b.isempty() || e.isempty())
                return false;
            if (m_slot.start.isempty())
                m_slot.start = m_owner->get_min_trade_time_by_pos(a);
            return b <= m_slot.start && m_slot.start <= e;
        };
        // A held bar whose volume is still zero is a filler from before the first trade; treating
        // it as new lets the first trade set its open, high and low.
        if (volume == 0 || inside(w.preopen_begin, w.preopen_end) || inside(w.preclose_begin, w.preclose_end))
            is_new = true;
    }
    write_bar(snapshot, bar, a, stamp, is_new, price, open, high, low);
    return q_result::done;
}

// Copies the previous record whole and then flattens its prices to the previous close. After a bar
// with close 10.02 and a day volume of 5000, the filler has 10.02 in its four prices and still
// 5000, which get_by_pos turns into a volume of 0. Position 0 has no predecessor and takes the
// reference price.
void q_tmkfile::fill_gap(const q_memory_reading& snapshot, int from, int to, float reference)
{
    const int close_at = m_at.close;
    const int interest_at = m_at.interest;
    for (int p = from; p < to; ++p) {
        if (!q_resize_records(m_bars, static_cast<uint32_t>(p) + 1))
            return;
        float fill = reference;
        double interest = 0;
        if (p > 0) {
            m_bars.set_record_buffer(p, m_bars.get_record_buffer(p - 1));
            m_bars.get_field(p - 1, close_at).get(fill);
            if (interest_at >= 0)
                m_bars.get_field(p - 1, interest_at).get(interest);
        } else {
            snapshot.get_item_322(interest);
        }
        auto put = [&](uint16_t item, const auto& value) {
            if (const int at = q_field_pos(m_bars, item); at >= 0)
                m_bars.get_field(p, at).set(value);
        };
        put(101, bar_time(p));
        for (uint16_t item : {104, 105, 107, 108})
            put(item, fill);
        put(323, interest);
    }
}

void q_tmkfile::write_bar(const q_memory_reading& snapshot, const qen::rs::record& bar, int a, const qen::xtime& stamp,
                          bool is_new, float price, float open, float high, float low)
{
    const uint8_t digits = m_owner->get_price_digit();
    auto stored = [&](int at) {
        float value = 0;
        if (at >= 0)
            q_get_float(bar.get_field(at), value);
        return value;
    };
    // Read before fill_record, which overwrites the bar with the snapshot's values.
    const float old_open = stored(m_at.open), old_high = stored(m_at.high), old_low = stored(m_at.low);
    snapshot.fill_record(bar);  // every other item as the snapshot has it now
    // The opening bar takes the day's open; another new bar opens at the current price, and a held
    // one keeps the open it has.
    const bool opening = a == opening_position();
    float new_open = old_open, new_high = high, new_low = low;
    if (opening)
        new_open = open;
    else if (is_new)
        new_open = price;
    if (is_new) {
        // The day's open may lie outside the prices seen so far: with an open of 10.00 and a first
        // price of 10.05, the low must be 10.00.
        if (opening) {
            new_high = price_compare(digits, open, high) > 0 ? open : high;
            new_low = price_compare(digits, open, low) < 0 ? open : low;
        }
    } else {
        // A held bar's range can only widen: an old high of 10.08 stays when the snapshot brings
        // 10.05.
        new_high = price_compare(digits, old_high, high) > 0 ? old_high : high;
        new_low = price_compare(digits, old_low, low) < 0 ? old_low : low;
    }
    auto put = [&](int at, const auto& value) {
        if (at < 0)
            return;
        qen::rs::field f = bar.get_field(at);
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>)
            q_set_float(f, value);
        else
            f.set(value);
    };
    // Written last, because fill_record has just put the snapshot's own values into these fields.
    put(m_at.time, stamp);
    put(m_at.open, new_open);
    put(m_at.close, price);
    put(m_at.high, new_high);
    put(m_at.low, new_low);
}

dmresult_t q_tmkfile::add_from_memory(const q_push_moment& moment)
{
    qen::lock::scoped_lock guard(m_lock);
    if (const qen::xdate& day = moment.day; day != m_day) {
        if (!m_five_seconds) {
            q_logfile().Debug("tmk file date is changed %s %08d -> %08d", m_owner->get_code().c_str(),
                              static_cast<int>(m_day.get_date()), static_cast<int>(day.get_date()));
            // For the overseas market a push does not turn the minute bars to the new day; check()
            // does so by current_day().
            if (m_owner->get_market()->get_id() != q_overseas_market)
                renew_locked(day);
        } else {
            renew_locked(day);
        }
    }
    q_memory* const memory = moment.memory;
    if (moment.status != market_trading || !memory || !moment.received)
        return not_trading;
    const q_memory_reading snapshot(*memory);
    if (moment.time_result >= 100)
        return moment.time_result;
    const qen::xtime& time = moment.time;
    // The minute bars' positions are the minute line's: the push has worked it out.
    const int a = m_five_seconds ? position_of(time) : moment.minute;
    if (a < 0)
        return q_result::failed;
    if (m_five_seconds)
        q_logfile().Debug("write %s memory to tmk 5S %06d %d", m_owner->get_code().c_str(),
                          static_cast<int>(time.get_time()), a);
    const dmresult_t r = update_bar(a, snapshot);
    // Results from 100 up are failures and push no event. The types match those of
    // bars_per_output, 201 for five-second and 1 for minute bars.
    if (r < 100) {
        bool fresh = false;
        dm_evt_new_tmk& event = m_event.next(fresh);
        if (fresh) {
            event.symbol = m_owner->get_symbol_info();
            event.type = m_five_seconds ? 201 : 1;
        }
        q_push_event(*m_owner, m_event.handed());
    }
    return r;
}

// Does the periodic work in order: saves bars that have waited long enough, moves to the market's
// day, then adds the bar of the current trade time if pushes have not brought it. A quiet symbol
// so keeps getting flat minute bars.
dmresult_t q_tmkfile::check()
{
    qen::lock::scoped_lock guard(m_lock);
    if (m_saved_from < static_cast<int32_t>(m_bars.get_reccount()) &&
        qen::clock::wall_seconds() - m_first_unsaved >= save_delay)
        save_locked();
    if (const qen::xdate day = current_day(); day != m_day)
        renew_locked(day);
    const q_snapshot_ref memory = q_snapshot_of(*m_owner);
    if (m_owner->get_market_status() != market_trading || !memory || memory->get_state() == DM_STATE_NONE)
        return not_trading;
    const qen::xtime trade_time = m_owner->get_trade_time();
    const int d = position_of(trade_time);
    if (!m_five_seconds) {
        qen::xtime snapshot_time;
        if (const dmresult_t r = memory->get_snapshot_time(snapshot_time); r >= 100)
            return r;
        // Leaves late pushes time to arrive: with the snapshot in minute 30, nothing is added
        // until the trade time reaches position 32.
        if (snapshot_time >= trade_time || d < position_of(snapshot_time) + 2)
            return q_result::local_suffices;
    }
    if (d < 0)
        return q_result::failed;
    if (d < static_cast<int>(m_bars.get_reccount()))
        return bar_present;
    if (m_five_seconds)
        q_logfile().Debug("check %s tmk 5S data %06d %d", m_owner->get_code().c_str(),
                          static_cast<int>(trade_time.get_time()), d);
    return update_bar(d, q_memory_reading(*memory));
}

// Renews even on the same day, and unsaved bars are written to the file before they are dropped.
void q_tmkfile::clear()
{
    qen::lock::scoped_lock guard(m_lock);
    renew_locked(current_day());
    q_logfile().Event(m_five_seconds ? "symbol %02X %s tmkfile 5s clear %d" : "symbol %02X %s tmkfile clear %d",
                      m_owner->get_market()->get_id(), m_owner->get_code().c_str(), static_cast<int>(m_day.get_date()));
}

// Hands out the position from which bars are still wanted. The date is replaced by the store's
// current day when the caller asks for the market's trade date. local_suffices means that no
// request is due: either the day is complete or the last request is too recent.
dmresult_t q_tmkfile::fill_request_fields(qen::xdate& date, int32_t& pos, bool reset)
{
    qen::lock::scoped_lock guard(m_lock);
    if (date == m_owner->get_market()->get_trade_date())
        date = current_day();
    if (reset) {
        m_next_request = 0;
        m_last_request = 0;
    }
    if (m_next_request >= m_capacity)
        return q_result::local_suffices;
    const int64_t now = qen::clock::mono_ms();
    // Zero stands for no request yet. The monotonic clock keeps the hold free of changes to the
    // wall clock.
    if (!m_five_seconds && !q_server_mode(*m_owner) && m_last_request != 0 && now - m_last_request <= request_hold_ms)
        return q_result::local_suffices;
    pos = m_next_request;
    if (!m_five_seconds)
        m_last_request = now;
    return q_result::done;
}

// Sends every bar from start to the end. A start at or past the end still succeeds and leaves the
// caller's record set untouched; the date is echoed even on failure.
dmresult_t q_tmkfile::fill_response_fields(const qen::xdate& req_date, int32_t start, qen::xdate& date,
                                           qen::rs::recordset& bars)
{
    qen::lock::scoped_lock guard(m_lock);
    date = req_date;
    if (req_date != m_day)
        return q_result::failed;
    const int n = static_cast<int>(m_bars.get_reccount());
    if (start >= 0 && start < n) {
        bars = qen::rs::recordset();
        q_copy_out(bars, m_owner->get_tmk_rec_info(), m_bars, static_cast<uint32_t>(start),
                   static_cast<uint32_t>(n - start));
    }
    return q_result::done;
}

dmresult_t q_tmkfile::apply_response_fields(const qen::xdate& date, const qen::rs::recordset& received)
{
    // The bars are held either way; a day file that could not be written is told to the caller.
    dmresult_t result = q_result::done;
    {
        qen::lock::scoped_lock guard(m_lock);
        if (date != m_day)
            return q_result::failed;
        const int count = received.is_valid() ? static_cast<int>(received.get_reccount()) : 0;
        if (count > 0) {
            if (q_field_pos(received, 101) < 0)
                return q_result::bad_value;
            qen::xtime first;
            received.get_field(0, q_field_pos(received, 101)).get(first);
            // Position of the first received bar, from its end time. With 50 bars held, 10 bars
            // starting at position 48 replace the last two and leave 58.
            const int a = first.isvalid() ? position_of_bar_time(first) : -1;
            const int n = static_cast<int>(m_bars.get_reccount());
            // The received bars must continue the held ones without a gap and fit the day.
            if (a < 0 || a + count > m_capacity || a > n)
                return q_result::failed;
            // Bars from a on are about to change, so the file's copy of them no longer counts.
            m_saved_from = std::min(m_saved_from, a);
            m_bars.set_reccount(static_cast<uint32_t>(a));
            if (!q_resize_records(m_bars, static_cast<uint32_t>(a + count)) ||
                !dm_copy_recordset(m_bars, static_cast<uint32_t>(a), received, 0, static_cast<uint32_t>(count)))
                return q_result::failed;
            m_next_request = static_cast<int32_t>(m_bars.get_reccount());
            if (m_owner->get_market_status() == market_trading && m_next_request != 0 &&
                m_next_request > position_of(m_owner->get_trade_time()))
                --m_next_request;  // the bar still forming is asked for again
            // Saved at once instead of waiting for save_delay.
            if (!save_locked())
                result = q_result::write_failed;
        }
    }
    // Pushed after the lock is released, and also when the response was empty or the file write
    // failed; the early returns above push nothing.
    auto event = std::make_shared<dm_evt_tmk_recovery>();
    event->symbol = m_owner->get_symbol_info();
    event->type = m_five_seconds ? 201 : 1;
    q_push_event(*m_owner, event);
    return result;
}

// Number of stored bars that make one output bar, 0 for a type this store cannot serve.
// Five-second stores know 201 to 204, for 5, 10, 15 and 30 seconds. Minute stores know 1 to 6 and
// the free lengths from 1000: 1007 gives 7 minutes, while 1000 gives 0 and so counts as unknown.
int q_tmkfile::bars_per_output(uint16_t type) const
{
    if (m_five_seconds) {
        switch (type) {
        case 201: return 1;
        case 202: return 2;
        case 203: return 3;
        case 204: return 6;
        default: return 0;
        }
    }
    static constexpr int minutes[] = {1, 5, 15, 30, 60, 120};
    if (type >= 1 && type <= 6)
        return minutes[type - 1];
    if (type >= 1000 && type <= 1999)
        return type - 1000;
    return 0;
}

dmresult_t q_tmkfile::get_count(int& out, uint16_t type)
{
    const int d = bars_per_output(type);
    if (d <= 0)
        return unknown_type;
    qen::lock::scoped_lock guard(m_lock);
    // Rounds up, so that a last group still forming counts: 241 minute bars in fives give 49.
    out = (static_cast<int>(m_bars.get_reccount()) + d - 1) / d;
    return q_result::done;
}

// Derives each date from the bar's time, so the times must already be in the set. A date that
// comes out empty or invalid is not written.
void q_tmkfile::write_dates(qen::rs::recordset& out, int count) const
{
    const int date_at = q_field_pos(out, 102);
    const int time_at = q_field_pos(out, 101);
    if (date_at < 0)
        return;
    for (int i = 0; i < count; ++i) {
        qen::xtime time;
        if (time_at >= 0)
            out.get_field(i, time_at).get(time);
        const qen::xdate date = q_minute_bar_date(*m_owner, m_day, time);
        if (!date.isempty() && date.isvalid())
            out.get_field(i, date_at).set(date);
    }
}

namespace {

// Goes through a running day number, so month and year ends need no care: 31 January plus 1 is 1
// February.
qen::xdate calendar_day_after(const qen::xdate& date, int32_t days)
{
    int32_t number = 0;
    qen::xdate::Jul_fromDate(number, date);
    qen::xdate day;
    qen::xdate::Jul_toDate(number + days, day);
    return day;
}

// The bar stands in the part of the day before midnight, which carries another date. An overseas
// day that runs round the clock closes at its open time: its last bar is the day's own, not the
// first of an evening, else it would carry a date before the day's first bar.
bool in_evening_part(const q_symbol& symbol, const qen::xtime& time)
{
    const market_time_t times = symbol.get_market_time();
    if (symbol.get_market()->get_id() == q_overseas_market) {
        const qen::xtime open = symbol.get_open_time();
        return time >= open && !(time == open && times.close == open);
    }
    // With a pre-open of 20:55 and a close of 15:00, 21:00 is evening, while 01:00 and 10:00 are
    // not. Without a night session pre-open is before the close and nothing is.
    return times.pre_open > times.close && time > times.pre_open;
}

// The nearest working day of the market one calendar day on in `direction` (+1 or -1).
qen::xdate working_day_beside(const q_market& market, qen::xdate date, int32_t direction)
{
    // Ends the search after 31 days even if no working day was found; the last date tried is then
    // returned.
    int guard = 0;
    do {
        date = calendar_day_after(date, direction);
    } while (++guard < 31 && (!date.isvalid() || market.is_holiday(date, true)));
    return date;
}

}  // namespace

qen::xdate q_minute_bar_date(const q_symbol& symbol, const qen::xdate& day, const qen::xtime& time)
{
    if (!in_evening_part(symbol, time))
        return day;
    // The overseas evening carries the calendar day before; a night session's evening belongs to
    // the trading day before.
    if (symbol.get_market()->get_id() == q_overseas_market)
        return calendar_day_after(day, -1);
    // The 21:00 bar of a Monday's trading day is dated the Friday before, if that was a working
    // day.
    return working_day_beside(*symbol.get_market(), day, -1);
}

// The reverse of q_minute_bar_date: from the date a bar carries to its trading day, so a Friday
// 21:00 bar leads to Monday when the weekend is closed.
qen::xdate q_minute_trading_day(const q_symbol& symbol, const qen::xdate& date, const qen::xtime& time)
{
    if (!in_evening_part(symbol, time))
        return date;
    if (symbol.get_market()->get_id() == q_overseas_market)
        return calendar_day_after(date, 1);
    return working_day_beside(*symbol.get_market(), date, 1);
}

// Position and count are in output bars, counted from the opening position. For type 2, position 2
// and count 3 become b = 10 and c = 15 minute bars before the opening offset is added. A range
// with nothing left in it fails and leaves the caller's set alone.
dmresult_t q_tmkfile::get_by_pos(qen::rs::recordset& out, uint16_t type, int pos, int count)
{
    const int d = bars_per_output(type);
    if (d <= 0)
        return unknown_type;
    qen::lock::scoped_lock guard(m_lock);
    const int n = static_cast<int>(m_bars.get_reccount());
    int b = pos * d;
    int c = count * d;
    if (b >= n) {
        b = n;
        c = 0;
    }
    c = std::min(c, n - b);
    if (c <= 0)
        return q_result::failed;
    b += opening_position();
    // Cut a second time because the offset moved the start: with 100 bars held and the opening at
    // 15, a request for 100 from 0 is left with 85.
    c = std::min(c, n - b);
    if (c <= 0)
        return q_result::failed;
    out = q_new_recordset(m_owner->get_history_rec_info(1), static_cast<uint32_t>(n));
    if (!out.is_valid() || !q_resize_records(out, static_cast<uint32_t>(c)) ||
        !dm_copy_recordset(out, 0, m_bars, static_cast<uint32_t>(b), static_cast<uint32_t>(c)))
        return q_result::failed;
    write_dates(out, c);
    // Volume and amount are day totals in the store, per bar in a read.
    for (uint16_t item : {uint16_t{211}, uint16_t{214}}) {
        const int out_at = q_field_pos(out, item);
        const int bar_at = q_field_pos(m_bars, item);
        if (out_at < 0 || bar_at < 0)
            continue;
        for (int i = 0; i < c; ++i) {
            if (b + i == 0)
                continue;
            // Subtracts the total of the bar before, read from the store, since the values in out
            // are being changed and its first row has no predecessor there. Totals of 500, 800 and
            // 800 read from the second bar on give 300 and 0; the bar at position 0 keeps its
            // total.
            double value = 0, previous = 0;
            m_bars.get_field(b + i, bar_at).get(value);
            m_bars.get_field(b + i - 1, bar_at).get(previous);
            out.get_field(i, out_at).set(value - previous);
        }
    }
    // Comes last, so the groups are built from per-bar volumes and amounts and not from day
    // totals.
    if (d > 1)
        combine_bars(out, d, m_owner->get_market_time());
    return q_result::done;
}
