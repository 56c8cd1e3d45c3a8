/*
 * Builds the day's bars of one bar type from the symbol's analysis snapshot. A bar's position is
 * its index in the trading day, and its record carries the time of its last minute, so each can be
 * found from the other. write_ta_memory and check_rt_data feed write_bar, while recv_recovery
 * stores bars that fill_request asked for and fill_response serves. change_day empties the store
 * when the trade date moves, and in server mode the bars are also kept in a file.
 */
#include "quote/series/q_tatmkfile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/clock.h"
#include "base/logfile.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_layout.h"
#include "quote/series/q_memory.h"
#include "quote/series/q_price.h"
#include "quote/series/q_tahistory.h"
#include "quote/series/q_tamemory.h"

namespace {

constexpr uint16_t time_item = 101;
constexpr uint16_t date_item = 102;
constexpr int64_t save_interval = 300;
constexpr int64_t request_hold_ms = 2000;

bool server_mode(const q_symbol& symbol)
{
    return symbol.get_market()->get_module()->SVR_MODE();
}

void set_time(qen::rs::recordset& rs, int row, const qen::xtime& time)
{
    rs.get_field(row, rs.get_fieldinfo_pos(time_item)).set(time);
}

}  // namespace

int q_tatmkfile::minutes_of_type(uint16_t bar_type)
{
    switch (bar_type) {
    case 2: return 5;
    case 3: return 15;
    case 4: return 30;
    case 5: return 60;
    default: return 0;
    }
}

const char* q_tatmkfile::extension_of_type(uint16_t bar_type)
{
    switch (bar_type) {
    case 2: return "tmk5";
    case 3: return "tmk15";
    case 4: return "tmk30";
    case 5: return "tmk60";
    default: return "";
    }
}

q_tatmkfile::q_tatmkfile(uint16_t bar_type, q_tahistory& owner)
    : m_owner(owner), m_symbol(owner.get_symbol()), m_type(bar_type)
{
    // Date, bar length and capacity must be set before load, which needs them for the path and the
    // record limit.
    m_date = m_symbol.get_trade_date();
    m_minutes = minutes_of_type(bar_type);
    const int total = m_symbol.get_total_min_count();
    // Rounds up so that a short last bar gets a place: 331 minutes in bars of 60 give (331 + 59) /
    // 60 = 6.
    m_capacity = m_minutes <= 1 ? total : (total + m_minutes - 1) / m_minutes;
    if (const auto info = m_symbol.get_ta_tmk_rec_info())
        m_bars = q_new_recordset(*info, static_cast<uint32_t>(std::max(m_capacity, 1)));
    m_bars.set_reccount(0);
    m_last_save = qen::clock::wall_seconds();
    load();
}

q_tatmkfile::~q_tatmkfile()
{
    qen::lock::scoped_lock guard(m_lock);
    save_locked();
}

std::string q_tatmkfile::file_path() const
{
    char tail[64];
    std::snprintf(tail, sizeof tail, "/%08u/", m_date.get_date());
    return m_symbol.get_market()->get_ta_tmk_path() + tail + m_symbol.get_code() + "." + extension_of_type(m_type);
}

// Returns the time of the bar's last minute: with 5-minute bars, position 2 covers minutes 10 to
// 14 and gives minute 14. bar_pos_of_bar_time turns that back with 14 / 5 = 2.
qen::xtime q_tatmkfile::bar_time(int32_t pos) const
{
    return m_symbol.get_tmk_time_by_pos((pos + 1) * m_minutes - 1);
}

int32_t q_tatmkfile::bar_pos_of_bar_time(const qen::xtime& time) const
{
    const int minute = m_symbol.get_tmk_pos_by_time(time);
    return minute < 0 || m_minutes <= 0 ? -1 : minute / m_minutes;
}

int32_t q_tatmkfile::bar_pos_of_live_time(const qen::xtime& time) const
{
    const int minute = m_symbol.get_min_pos_by_trade_time(time);
    return minute < 0 || m_minutes <= 0 ? -1 : minute / m_minutes;
}

int32_t q_tatmkfile::get_count()
{
    qen::lock::scoped_lock guard(m_lock);
    return static_cast<int32_t>(m_bars.get_reccount());
}

void q_tatmkfile::clear_bars()
{
    m_bars.set_reccount(0);
    m_saved_count = 0;
}

// Saves before m_date changes, because file_path uses it; otherwise the old bars would land under
// the new date. The request position returns to 0 so that the new day is fetched from its first
// bar.
void q_tatmkfile::change_day()
{
    const qen::xdate today = m_symbol.get_trade_date();
    if (today == m_date)
        return;
    save_locked();
    clear_bars();
    m_last_save = 0;
    m_last_complete = 0;
    m_next_request = 0;
    m_date = today;
}

// Puts the current snapshot into bar p and fills missing bars before it. Position, price and
// snapshot are checked before m_bars is touched, so those failures change nothing. It takes
// q_tamemory's lock while m_lock is held; code holding that lock must not call into this store.
dmresult_t q_tatmkfile::write_bar(int32_t p)
{
    if (p < 0 || p >= m_capacity)
        return q_result::failed;
    const qen::xtime t = bar_time(p);
    if (!t.isvalid())
        return q_result::failed;
    const auto memory = m_symbol.get_memory(false);
    if (!memory)
        return 111;
    float price = 0;
    if (!q_result::succeeded(memory->get_float_item(m_symbol.get_price_itemno(), price)) ||
        !price_is_valid(m_symbol.get_price_digit(), price))
        return q_result::failed;  // without a price nothing is written
    const auto tamemory = m_symbol.get_tamemory(false);
    if (!tamemory)
        return 111;
    qen::rs::recordset snapshot;
    if (const dmresult_t r = tamemory->get_type_recordset(m_type, snapshot); !q_result::succeeded(r))
        return r;
    // A record that was only prepared has no time yet, and without this test its blank values
    // would become a bar.
    qen::xtime snapshot_time;
    const int time_index = snapshot.get_fieldinfo_pos(time_item);
    if (time_index < 0 || !snapshot.get_field(0, time_index).get(snapshot_time) || snapshot_time.isempty() ||
        !snapshot_time.isvalid())
        return 111;

    int32_t c = static_cast<int32_t>(m_bars.get_reccount());
    // If nothing was waiting to be saved, the save interval starts with this change and not with
    // the last save.
    if (c == m_saved_count)
        m_last_save = qen::clock::wall_seconds();
    // Bars from p on are about to change, so saving must begin there again: with 10 saved and p =
    // 9 the count drops to 9.
    if (p < m_saved_count)
        m_saved_count = p;
    // Bars without a snapshot of their own repeat the bar before them.
    while (c < p) {
        // With 3 bars held and p = 5, positions 3 and 4 become copies of bar 2 with their own
        // times, and bar 5 then takes the snapshot.
        m_last_complete = c - 1;
        if (!m_bars.set_reccount(static_cast<uint32_t>(c + 1)))
            return q_result::failed;
        m_bars.set_record_blank(c);
        if (c > 0)
            m_bars.set_record_buffer(c, m_bars.get_record_buffer(c - 1));
        // A first bar without values still carries its time, so that an answer starting
        // with it can be placed by the receiver.
        const qen::xtime gap_time = bar_time(c);
        if (!gap_time.isvalid())
            return q_result::failed;
        set_time(m_bars, c, gap_time);
        ++c;
    }
    const int32_t old_count = static_cast<int32_t>(m_bars.get_reccount());
    if (!m_bars.set_reccount(static_cast<uint32_t>(p + 1)))
        return q_result::failed;
    if (p >= old_count) {
        m_last_complete = p - 1;
        m_bars.set_record_blank(p);
    }
    if (!dm_copy_recordset(m_bars, static_cast<uint32_t>(p), snapshot, 0, 1))
        return q_result::failed;
    // The copy brought the snapshot's live time along; the bar needs its closing time, by which
    // recv_recovery finds the position.
    set_time(m_bars, p, t);
    return q_result::done;
}

// Writes the bar in which the snapshot's own time falls and announces it. The lock is taken in two
// steps: the day change must happen even if the market status ends the call, and get_time and the
// event run without m_lock.
dmresult_t q_tatmkfile::write_ta_memory()
{
    std::shared_ptr<q_tamemory> tamemory;
    {
        qen::lock::scoped_lock guard(m_lock);
        change_day();
    }
    if (m_symbol.get_market_status() != 2 || !(tamemory = m_symbol.get_tamemory(false)))
        return 111;
    qen::xtime live;
    if (const dmresult_t r = tamemory->get_time(m_type, live); !q_result::succeeded(r))
        return r;
    {
        qen::lock::scoped_lock guard(m_lock);
        const int32_t p = bar_pos_of_live_time(live);
        q_logfile().Debug("write ta memory to tmk %s %06u %d", m_symbol.get_code().c_str(), live.get_time(), p);
        if (p < 0)
            return q_result::failed;
        if (const dmresult_t r = write_bar(p); !q_result::succeeded(r))
            return r;
    }
    auto event = std::make_shared<dm_evt_new_ta_tmk>();
    event->symbol = m_symbol.get_symbol_info();
    event->type = m_type;
    m_symbol.get_market()->get_module()->push_event(event);
    return q_result::done;
}

// Opens the bar of the current trade time when no snapshot has done so yet. With 4 bars held, a
// trade time in position 4 writes a new bar from the present snapshot, and one in position 3
// returns 112. Unlike write_ta_memory it pushes no event.
dmresult_t q_tatmkfile::check_rt_data()
{
    qen::lock::scoped_lock guard(m_lock);
    if (m_saved_count < static_cast<int32_t>(m_bars.get_reccount()) &&
        qen::clock::wall_seconds() - m_last_save >= save_interval)
        save_locked();
    change_day();
    const auto memory = m_symbol.get_memory(false);
    if (m_symbol.get_market_status() != 2 || !memory || memory->get_state() == 0)
        return 111;
    const int32_t p = bar_pos_of_live_time(m_symbol.get_trade_time());
    if (p < 0)
        return q_result::failed;
    const int32_t count = static_cast<int32_t>(m_bars.get_reccount());
    if (count == 0 || p < count)
        return 112;  // the current bar exists (an empty store waits for the next snapshot)
    return write_bar(p);
}

// Gives each row its calendar date. If pre_open is 20:55 and close is 15:00, the session starts
// the evening before: a bar at 21:30 gets the previous trading day, and one at 01:30 gets m_date.
void q_tatmkfile::date_records(qen::rs::recordset& out) const
{
    const int date_index = out.get_fieldinfo_pos(date_item);
    const int time_index = out.get_fieldinfo_pos(time_item);
    const market_time_t times = m_symbol.get_market_time();
    const bool crosses_midnight = times.pre_open > times.close;
    qen::xdate evening;  // the trading day before, for bars of the evening session
    if (crosses_midnight) {
        int32_t day = 0;
        if (qen::xdate::Jul_fromDate(day, m_date)) {
            const q_market& market = *m_symbol.get_market();
            // Steps back over holidays day by day; the limit of 31 ends the search if the calendar
            // shows no open day.
            for (int guard = 0; guard < 31; ++guard) {
                qen::xdate::Jul_toDate(--day, evening);
                if (!market.is_holiday(evening, true))
                    break;
            }
        }
    }
    for (uint32_t i = 0; i < out.get_reccount(); ++i) {
        const int row = static_cast<int>(i);
        qen::xdate date = m_date;
        qen::xtime time;
        if (crosses_midnight && out.get_field(row, time_index).get(time) && time > times.pre_open &&
            time <= qen::xtime(235959))
            date = evening;
        if (!date.isempty() && date.isvalid())
            out.get_field(row, date_index).set(date);
    }
}

dmresult_t q_tatmkfile::get_by_pos(int32_t first, int32_t count, qen::rs::recordset& out)
{
    qen::lock::scoped_lock guard(m_lock);
    const int32_t held = static_cast<int32_t>(m_bars.get_reccount());
    if (first < 0 || count < 0)
        return q_result::failed;
    if (first >= held) {
        first = held;
        count = 0;
    }
    count = std::min(count, held - first);
    if (count == 0)
        return q_result::done;
    if (!m_bars.is_valid())
        return q_result::failed;
    const auto info = m_symbol.get_ta_his_rec_info();
    if (!info)
        return q_result::failed;
    qen::rs::recordset result = q_new_recordset(*info, static_cast<uint32_t>(held));
    // Callers count from the opening bar, not from the start of the store. With an opening minute
    // of 15 and 5-minute bars, first = 0 reads stored bar 3, so the count is cut again: of 10 held
    // bars, 7 remain.
    first += m_symbol.get_open_min_pos() / std::max(m_minutes, 1);
    count = first >= held ? 0 : std::min(count, held - first);
    if (!result.set_reccount(static_cast<uint32_t>(count)) ||
        (count > 0 && !dm_copy_recordset(result, 0, m_bars, static_cast<uint32_t>(first), static_cast<uint32_t>(count))))
        return q_result::failed;
    if (result.get_fieldinfo_pos(date_item) < 0 || result.get_fieldinfo_pos(time_item) < 0)
        return q_result::failed;
    date_records(result);
    out = result;
    return q_result::done;
}

dmresult_t q_tatmkfile::fill_request(ta_tmk_request_pkt2& req, bool restart)
{
    qen::lock::scoped_lock guard(m_lock);
    if (req.date == m_symbol.get_market()->get_trade_date())
        req.date = m_symbol.get_trade_date();  // a section may trade on another date
    // Restarting clears the hold as well as the position; otherwise a recent request would delay
    // the new one.
    if (restart) {
        m_next_request = 0;
        m_request_clock = 0;
    }
    if (m_next_request >= static_cast<uint32_t>(std::max(m_capacity, 0)))
        return q_result::local_suffices;
    const int64_t now = qen::clock::mono_ms();
    // Outside server mode a new request has to wait until 2000 ms have passed. The hold ends by
    // time alone, so a lost answer is asked for again.
    if (!server_mode(m_symbol) && m_request_clock > 0 && now - m_request_clock <= request_hold_ms)
        return q_result::local_suffices;  // a request is under way
    req.pos = m_next_request;
    m_request_clock = now;
    return q_result::done;
}

dmresult_t q_tatmkfile::fill_response(const ta_tmk_request_pkt2& req, ta_tmk_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    resp.sym = req.sym;
    resp.type = req.type;
    resp.date = req.date;
    if (req.date != m_date)
        return q_result::failed;
    const uint32_t held = m_bars.get_reccount();
    // Sends the bars from req.pos to the end. With 8 held and bar 7 in progress, m_last_complete
    // is 6 and next_pos becomes 7, so the next request fetches bar 7 in its newer state. A
    // position past the end gives done without records.
    if (req.pos < held) {
        const uint32_t n = held - req.pos;
        qen::rs::recordset bars = q_new_recordset_like(m_bars, n);
        if (bars.set_reccount(n) && dm_copy_recordset(bars, 0, m_bars, req.pos, n)) {
            resp.rs = bars;
            resp.next_pos = m_last_complete + 1;  // the bar being written is asked for again
        }
    }
    return q_result::done;
}

dmresult_t q_tatmkfile::recv_recovery(const ta_tmk_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    if (resp.date != m_date)
        return q_result::failed;
    const int32_t n = resp.rs.is_valid() ? static_cast<int32_t>(resp.rs.get_reccount()) : 0;
    if (n > 0) {
        const int time_index = resp.rs.get_fieldinfo_pos(time_item);
        if (time_index < 0)
            return q_result::bad_value;
        qen::xtime first_time;
        if (!resp.rs.get_field(0, time_index).get(first_time) || !first_time.isvalid())
            return q_result::failed;
        const int32_t a = bar_pos_of_bar_time(first_time);
        const int32_t held = static_cast<int32_t>(m_bars.get_reccount());
        // Refuses gaps: an answer may begin inside the held bars or right after them. With 8 held,
        // a = 7 and n = 2 replace bar 7 and add bar 8. The sum uses 64 bits so that it cannot
        // overflow.
        if (a < 0 || int64_t{a} + n > m_capacity || a > held)
            return q_result::failed;
        if (a < m_saved_count)
            m_saved_count = a;
        if (!m_bars.set_reccount(static_cast<uint32_t>(a + n)))
            return q_result::failed;
        // Blanked first, so that fields the answer lacks do not keep values of the replaced bars.
        for (int32_t i = a; i < a + n; ++i)
            m_bars.set_record_blank(i);
        if (!dm_copy_recordset(m_bars, static_cast<uint32_t>(a), resp.rs, 0, static_cast<uint32_t>(n)))
            return q_result::failed;
    }
    // Moves on only after the bars are stored; a refused answer leaves the position, and the same
    // bars are asked for again. An answer without bars gets here too.
    m_next_request = static_cast<uint32_t>(std::max(resp.next_pos, 0));
    auto event = std::make_shared<dm_evt_ta_tmk_recovery>();
    event->symbol = m_symbol.get_symbol_info();
    event->type = m_type;
    m_symbol.get_market()->get_module()->push_event(event);
    return q_result::done;
}

bool q_tatmkfile::save()
{
    qen::lock::scoped_lock guard(m_lock);
    return save_locked();
}

bool q_tatmkfile::save_locked()
{
    if (!server_mode(m_symbol))
        return true;
    q_logfile().Debug("save ta tmk file %02X %s", m_symbol.get_market()->get_id(), m_symbol.get_code().c_str());
    const uint32_t held = m_bars.get_reccount();
    if (m_saved_count >= static_cast<int32_t>(held))
        return true;
    const std::string path = file_path();
    std::error_code ec;
    // Creates just the date folder, so its parent must exist. The error code is not read because
    // the write below decides the result.
    std::filesystem::create_directory(std::filesystem::path(path).parent_path(), ec);
    return q_save_records_from(path, m_bars, m_saved_count);
}

void q_tatmkfile::load()
{
    qen::lock::scoped_lock guard(m_lock);
    load_locked();
}

// Outside server mode it returns before clearing, so bars in memory stay. In server mode the file
// of m_date replaces them, with the day's capacity as the record limit.
void q_tatmkfile::load_locked()
{
    if (!server_mode(m_symbol))
        return;
    clear_bars();
    m_last_complete = -1;
    const int64_t n = q_load_records(file_path(), m_bars, static_cast<uint32_t>(std::max(m_capacity, 0)));
    if (n > 0)
        m_saved_count = m_last_complete = static_cast<int32_t>(n);
}
