/*
 * Collects auction records for one trading day in m_records, from pushes through add_from_memory
 * and from a server through apply_response. m_saved counts the records already in the day file and
 * m_known those confirmed by a server response; a pushed record raises neither, so it is still due
 * for saving and the next request starts at or before it. A response cuts the records back to its
 * start and appends its own, replacing pushed ones. Public methods take m_lock and the _locked
 * helpers expect it held. The day file is read and written in server mode only.
 */
#include "quote/series/q_aucfile.h"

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

constexpr uint32_t initial_room = 48;
constexpr float auction_volume_floor = 0.001f;

}  // namespace

q_aucfile::q_aucfile(q_symbol* owner)
    : m_owner(owner),
      m_day(owner->get_trade_date()),
      m_records(q_new_recordset(owner->get_auc_rec_info(), initial_room)),
      m_last_save_check(qen::clock::wall_seconds())
{
    load();
}

q_aucfile::~q_aucfile()
{
    qen::lock::scoped_lock guard(m_lock);
    save_locked();
}

std::string q_aucfile::path() const
{
    return q_day_file_path(m_owner->get_market()->get_min_path(), m_day.get_date(), m_owner->get_code(), "auc");
}

void q_aucfile::load()
{
    m_records.set_reccount(0);
    m_saved = 0;
    if (!q_server_mode(*m_owner) || m_day.isempty() || !m_records.is_valid())
        return;
    // Counting the loaded records as saved keeps the next save from rewriting the same file.
    if (q_load_day_records(path(), m_records, UINT32_MAX) == q_day_file_state::ok)
        m_saved = static_cast<int32_t>(m_records.get_reccount());
}

bool q_aucfile::save()
{
    qen::lock::scoped_lock guard(m_lock);
    return save_locked();
}

bool q_aucfile::save_locked()
{
    const int32_t count = static_cast<int32_t>(m_records.get_reccount());
    // True here means nothing needed writing. The counts are tested for inequality, so a set that
    // a response made shorter is written as well.
    if (!q_server_mode(*m_owner) || m_day.isempty() || !m_records.is_valid() || m_saved == count)
        return true;
    q_logfile().Debug("save auc file %02X %s", m_owner->get_market()->get_id(), m_owner->get_code().c_str());
    if (!q_write_day_file(path(), m_records))
        return false;
    m_saved = count;
    return true;
}

// A store made before its market knew the day (at a start before the first market status, or
// on the day before) takes the day before it asks for, takes in or hands out its records, as a
// push does; else it would ask for the day it was made on.
void q_aucfile::follow_day_locked()
{
    const qen::xdate day = m_owner->get_trade_date();
    if (day.isempty() || day == m_day)
        return;
    // Must come before m_day changes, because path() names the file by m_day; later the old day's
    // records would land in the new day's folder.
    save_locked();
    m_records.set_reccount(0);
    m_saved = 0;
    m_known = 0;
    m_day = day;
}

dmresult_t q_aucfile::get_count(int& count, const qen::xdate& date)
{
    qen::lock::scoped_lock guard(m_lock);
    follow_day_locked();
    if (date > m_day) {
        count = 0;
        return q_result::failed;
    }
    count = static_cast<int>(m_records.get_reccount());
    return q_result::done;
}

dmresult_t q_aucfile::get_records(qen::rs::recordset& out, const qen::xdate& date)
{
    qen::lock::scoped_lock guard(m_lock);
    follow_day_locked();
    if (date > m_day)
        return q_result::failed;
    return q_copy_out(out, m_owner->get_auc_rec_info(), m_records, 0, m_records.get_reccount())
               ? q_result::done
               : q_result::bad_recordset;
}

bool q_aucfile::in_window(const qen::xtime& time) const
{
    const auction_time_t& windows = m_owner->get_market()->get_auction_time();
    return (windows.preopen_begin <= time && time <= windows.preopen_end) ||
           (windows.preclose_begin <= time && time <= windows.preclose_end);
}

bool q_aucfile::append_from_snapshot(const qen::xtime& time, q_memory& memory)
{
    const int at = static_cast<int>(m_records.get_reccount());
    if (!q_resize_records(m_records, static_cast<uint32_t>(at) + 1))
        return false;
    // The row is filled from the snapshot first, then put() overwrites the auction items; a set
    // without one of those items simply skips it.
    memory.fill_record(m_records, at);
    auto item = [&](uint16_t number) {
        float value = 0;
        memory.get_float_item(number, value);
        return value;
    };
    auto put = [&](uint16_t number, const auto& value) {
        if (const int pos = q_field_pos(m_records, number); pos >= 0)
            m_records.get_field(at, pos).set(value);
    };
    const uint8_t digits = m_owner->get_price_digit();
    const float first_price = item(111);
    // Item 112 is the fallback when 111 is no valid price; if neither is valid the row is dropped
    // below.
    const float price = price_is_valid(digits, first_price) ? first_price : item(112);
    const float bid_volume = item(133);
    put(101, time);
    put(103, price);
    // With 133 at 0 and 134 at 500, 211 takes item 132, 289 becomes 500 and 198 becomes 1; with
    // 133 at 300 they are item 131, 300 and 2. Both at 0 give 198 the value 0.
    put(211, bid_volume > auction_volume_floor ? item(131) : item(132));
    put(289, bid_volume < auction_volume_floor ? item(134) : bid_volume);
    put(198, static_cast<unsigned char>(bid_volume > auction_volume_floor ? 2 : (item(134) > auction_volume_floor ? 1 : 0)));
    if (q_field_pos(m_records, 103) < 0 || !price_is_valid(digits, price)) {
        // Cuts off the row added above, so a rejected snapshot leaves the count as it was.
        m_records.set_reccount(static_cast<uint32_t>(at));
        return false;
    }
    return true;
}

dmresult_t q_aucfile::add_from_memory(const qen::rs::recordset& pushed, const q_push_moment& moment)
{
    // One take of the lock for the whole push: the snapshot store is read under it, as the
    // append does.
    qen::lock::scoped_lock guard(m_lock);
    follow_day_locked();
    const auction_time_t& windows = m_owner->get_market()->get_auction_time();
    if (windows.preopen_begin.isempty() && windows.preclose_begin.isempty())
        return q_result::local_suffices;
    q_memory* const memory = moment.memory;
    if (!memory || !moment.received)
        return q_memory_result::not_received;
    const qen::xtime& time = moment.time;
    if (moment.time_result >= 100 || !time.isvalid())
        return q_result::failed;
    if (in_window(time)) {
        // The push only decides whether a record is due: one of these items must be among its
        // fields. The values themselves come from the snapshot store.
        bool carries = false;
        for (uint16_t item : {111, 112, 131, 132})
            carries = carries || q_field_pos(pushed, item) >= 0;
        if (!carries)
            return q_result::local_suffices;
        if (!append_from_snapshot(time, *memory))
            return q_result::failed;
    }
    bool fresh = false;
    dm_evt_new_auc& event = m_event.next(fresh);
    if (fresh)
        event.symbol = m_owner->get_symbol_info();
    q_push_event(*m_owner, m_event.handed());
    return q_result::done;
}

dmresult_t q_aucfile::check()
{
    qen::lock::scoped_lock guard(m_lock);
    const int64_t now = qen::clock::wall_seconds();
    if (now - m_last_save_check >= 300) {
        if (m_saved < static_cast<int32_t>(m_records.get_reccount()))
            save_locked();
        // The time moves on even when the write failed, so the next attempt waits another 300
        // seconds.
        m_last_save_check = now;
    }
    return q_result::done;
}

void q_aucfile::clear()
{
    qen::lock::scoped_lock guard(m_lock);
    // Written before the day and the count are reset, since both decide what is saved and where.
    save_locked();
    m_day = m_owner->get_trade_date();
    m_records.set_reccount(0);
    m_saved = 0;
    m_known = 0;
}

dmresult_t q_aucfile::fill_request(auc_request_pkt2& req, bool restart)
{
    qen::lock::scoped_lock guard(m_lock);
    follow_day_locked();
    // A request for the market's trade date is turned to the symbol's own, which is the day m_day
    // follows and may differ.
    if (req.date == m_owner->get_market()->get_trade_date())
        req.date = m_owner->get_trade_date();
    req.from = 0;
    if (req.date != m_day)
        return q_result::failed;
    req.from = restart ? 0 : m_known;
    return q_result::done;
}

dmresult_t q_aucfile::fill_response(const auc_request_pkt2& req, auc_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    resp.date = req.date;
    resp.from = req.from;
    if (req.date != m_day)
        return q_result::failed;
    const int32_t count = static_cast<int32_t>(m_records.get_reccount());
    // With 40 records held, a request from 40 gets no records, one from 25 gets the last 15, and
    // one from 60 or below 0 gets all 40 with from set to 0.
    if (req.from == count)
        return q_result::done;
    const int32_t from = req.from > count || req.from < 0 ? 0 : req.from;
    q_copy_out(resp.rs, m_owner->get_auc_rec_info(), m_records, static_cast<uint32_t>(from),
               static_cast<uint32_t>(count - from));
    resp.from = from;
    return q_result::done;
}

dmresult_t q_aucfile::apply_response(auc_response_pkt2& resp)
{
    if (!resp.rs.is_valid())
        return q_result::missing_items;
    const uint32_t n = resp.rs.get_reccount();
    if (n == 0)
        return q_result::local_suffices;
    {
        qen::lock::scoped_lock guard(m_lock);
        follow_day_locked();
        // Only a response for this day that continues what is held may be taken.
        const int32_t count = static_cast<int32_t>(m_records.get_reccount());
        if (resp.date != m_day || resp.from < 0 || resp.from > count)
            return q_result::failed;
        const uint32_t from = static_cast<uint32_t>(resp.from);
        // With 40 held, a response of 20 records from 25 cuts the set to 25 and grows it to 45.
        m_records.set_reccount(from);
        if (!q_resize_records(m_records, from + n) || !dm_copy_recordset(m_records, from, resp.rs, 0, n)) {
            m_records.set_reccount(from);
            return q_result::failed;
        }
        // Records from here on may differ from the file's even when the count comes out equal, so
        // they count as unsaved: 40 saved becomes 25.
        m_saved = std::min(m_saved, resp.from);
        m_known = static_cast<int32_t>(m_records.get_reccount());
    }
    auto event = std::make_shared<dm_evt_auc_recovery>();
    event->symbol = m_owner->get_symbol_info();
    event->date = resp.date;
    q_push_event(*m_owner, event);
    return q_result::done;
}
