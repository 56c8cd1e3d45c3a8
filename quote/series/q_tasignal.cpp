/*
 * Collects one market group's signals for a day from two directions: recv_new appends pushed
 * records, and recv_recovery puts older pages in front. Both test new records against m_keys, the
 * raw bytes of the held ones, so whatever changes m_signals must keep m_keys in step. fill_request
 * and recv_recovery walk backwards through the pages by m_page_pos, while fill_response serves
 * such pages from the list. In server mode the list is also written to a file and read back.
 */
#include "quote/series/q_tasignal.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/clock.h"
#include "base/logfile.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_log.h"
#include "quote/module/q_module.h"
#include "quote/series/q_layout.h"

namespace {

constexpr uint16_t signal_items[] = {1, 2, 101, 23, 24, 103, 25};
constexpr uint32_t initial_room = 100;
constexpr int32_t unsaved_limit = 100;
constexpr int64_t save_interval = 300;

bool holds_type_and_code(const qen::rs::recordset& rs)
{
    return rs.get_fieldinfo_pos(24) >= 0 && rs.get_fieldinfo_pos(25) >= 0;
}

}  // namespace

q_tasignal::q_tasignal(uint8_t group, q_module* module) : m_module(module), m_group(group)
{
    for (uint16_t item : signal_items)
        m_rec_info.append(item);
    reset_records();
    m_last_save = qen::clock::wall_seconds();
}

template <class E>
void q_tasignal::raise(const std::shared_ptr<E>& event) const
{
    m_module->push_event(event);
}

// Leaves m_saved_count alone, so a caller that drops records has to reset it too, as recv_new and
// load_locked do.
void q_tasignal::reset_records()
{
    m_signals = q_new_recordset(m_rec_info, initial_room);
    m_keys.clear();
}

// The size is passed explicitly because record bytes may contain zeros, which would end a plain C
// string early.
std::string q_tasignal::key_of(int index) const
{
    const unsigned char* bytes = m_signals.get_record_buffer(index);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), m_signals.get_recsize()) : std::string();
}

void q_tasignal::rebuild_keys()
{
    m_keys.clear();
    for (uint32_t i = 0; i < m_signals.get_reccount(); ++i)
        m_keys.insert(key_of(static_cast<int>(i)));
}

std::string q_tasignal::file_path() const
{
    char name[32];
    std::snprintf(name, sizeof name, "/sig_%02X_%08u.rs", m_group, m_date.get_date());
    return m_module->get_ta_signal_path() + name;
}

dmresult_t q_tasignal::get_count(int32_t& count)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!m_signals.is_valid())
        return q_result::missing_items;
    count = static_cast<int32_t>(m_signals.get_reccount());
    return q_result::done;
}

// A start outside the list or a count of zero or less gives done with out unchanged. With 250
// signals held, first = 200 and count = 100 return the last 50.
dmresult_t q_tasignal::get_recordset(qen::rs::recordset& out, int32_t first, int32_t count)
{
    qen::lock::scoped_lock guard(m_lock);
    if (!m_signals.is_valid())
        return q_result::missing_items;
    const int64_t held = m_signals.get_reccount();
    if (first < 0 || first >= held || count <= 0)
        return q_result::done;
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(count, held - first));
    qen::rs::recordset page = q_new_recordset(m_rec_info, n);
    if (page.set_reccount(n) && dm_copy_recordset(page, 0, m_signals, static_cast<uint32_t>(first), n))
        out = page;
    return q_result::done;
}

// Saves when more than 100 records lie past m_saved_count, otherwise only once 300 seconds have
// passed since the last save, so that single signals do not each cause a write.
dmresult_t q_tasignal::check_rt_data()
{
    qen::lock::scoped_lock guard(m_lock);
    const int32_t held = static_cast<int32_t>(m_signals.get_reccount());
    if (m_saved_count < held &&
        (held - m_saved_count > unsaved_limit || qen::clock::wall_seconds() - m_last_save >= save_interval))
        save_locked();
    return q_result::done;
}

dmresult_t q_tasignal::recv_new(const ta_signal_broadcast_pkt2& pkt)
{
    qen::lock::scoped_lock guard(m_lock);
    if (pkt.date.isempty() || !pkt.time.isvalid())
        return q_result::bad_recordset;
    if (pkt.date != m_date) {
        // The old list must be saved before m_date changes, because file_path builds the name from
        // it. m_last_save = 0 below makes the new day's first signals due at the next check.
        save_locked();
        reset_records();
        m_saved_count = 0;
        m_page_pos = -1;
        m_last_save = 0;
        m_date = pkt.date;
    }
    // The file may already hold signals of this date; loading it first lets the keys reject those
    // that are pushed again.
    if (!m_signals.is_valid() || m_signals.get_reccount() == 0)
        load_locked();
    if (!pkt.rs.is_valid())
        return q_result::missing_items;
    const uint32_t n = pkt.rs.get_reccount();
    if (n == 0)
        return q_result::done;
    const uint16_t code_item = m_signals.get_fieldinfo_pos(2) >= 0 ? 2 : 14;
    if (m_signals.get_fieldinfo_pos(101) < 0 || m_signals.get_fieldinfo_pos(code_item) < 0 ||
        !holds_type_and_code(pkt.rs))
        return q_result::missing_items;

    qen::rs::recordset fresh = q_new_recordset_like(pkt.rs, n);
    uint32_t appended = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = m_signals.get_reccount();
        // Completes the record before testing its key, since market, code and time come from the
        // packet header and belong to the compared bytes. Blanking gives fields the packet lacks a
        // fixed content, so equal signals have equal bytes. set_reccount(at) takes a failed or
        // repeated record off again.
        if (!m_signals.append(1) || !m_signals.set_record_blank(static_cast<int>(at)) ||
            !dm_copy_recordset(m_signals, at, pkt.rs, i, 1)) {
            m_signals.set_reccount(at);
            continue;
        }
        const int row = static_cast<int>(at);
        m_signals.get_field(row, m_signals.get_fieldinfo_pos(1)).set(pkt.sym.market);
        m_signals.get_field(row, m_signals.get_fieldinfo_pos(code_item)).set(pkt.sym.code);
        m_signals.get_field(row, m_signals.get_fieldinfo_pos(101)).set(pkt.time);
        if (!m_keys.insert(key_of(row)).second) {
            m_signals.set_reccount(at);  // already held from a page
            continue;
        }
        fresh.append(1);
        fresh.set_record_buffer(static_cast<int>(appended++), pkt.rs.get_record_buffer(static_cast<int>(i)));
    }
    if (appended > 0) {
        auto event = std::make_shared<dm_evt_new_ta_signal>();
        event->symbol = pkt.sym;
        event->time = pkt.time;
        event->signals = fresh;
        raise(event);
    }
    return q_result::done;
}

// Asks for pages from newest to oldest. m_page_pos starts at -1, which fill_response takes as the
// newest page; after an answer at position 51 the next page ends at 50. State 1 holds back further
// requests, and at position 0 an event reports that nothing is left.
dmresult_t q_tasignal::fill_request(ta_signal_request_pkt2& req)
{
    qen::lock::scoped_lock guard(m_lock);
    if (m_request_state == 1)
        return q_result::local_suffices;
    if (m_page_pos == 0) {
        req.pos = 0;
        auto event = std::make_shared<dm_evt_ta_signal_recovery>();
        event->group = req.group;
        event->position = 0;
        raise(event);
        return q_result::local_suffices;
    }
    // The page that ends just before the oldest signal held: no signal comes twice. A page
    // ending at position 0 cannot be asked for (the server answers 0 with nothing), so the
    // last one ends at 1 and holds two signals, the one at 1 again.
    if (m_page_pos > 1) {
        req.pos = m_page_pos - 1;
    } else {
        req.pos = m_page_pos;
        if (m_page_pos == 1)
            req.count = std::max(req.count, 2);
    }
    m_request_state = 1;
    return q_result::done;
}

dmresult_t q_tasignal::fill_response(const ta_signal_request_pkt2& req, ta_signal_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    resp.group = req.group;
    resp.pos = req.pos;
    if (req.pos == 0)
        return q_result::done;
    if (!m_signals.is_valid() || m_signals.get_reccount() == 0) {
        // Without a push so far there is no date, and load_locked needs one for the file name.
        if (m_date.isempty())
            m_module->get_market_trade_date(m_date, 2);
        load_locked();
    }
    const int64_t n = m_signals.get_reccount();
    // The page runs from b to a inclusive, cut at the start of the list. With 100 signals, pos =
    // -1 and count = 30 give a = 99 and b = 70, and the asker goes on from resp.pos = 70.
    const int64_t a = req.pos < 0 ? n - 1 : std::min<int64_t>(req.pos, n - 1);
    const int64_t b = std::max<int64_t>(a - req.count + 1, 0);
    if (n > 0 && a >= b) {
        const uint32_t count = static_cast<uint32_t>(a - b + 1);
        qen::rs::recordset page = q_new_recordset(m_rec_info, count);
        if (page.set_reccount(count) && dm_copy_recordset(page, 0, m_signals, static_cast<uint32_t>(b), count)) {
            resp.rs = page;
            resp.pos = static_cast<int32_t>(b);
        }
    }
    return q_result::done;
}

dmresult_t q_tasignal::recv_recovery(const ta_signal_response_pkt2& resp)
{
    qen::lock::scoped_lock guard(m_lock);
    // Taken over before the checks, so that even an unusable answer closes the open request and
    // fill_request can ask again.
    m_page_pos = resp.pos;
    m_request_state = 2;
    if (!resp.rs.is_valid())
        return q_result::missing_items;
    const uint32_t n = resp.rs.get_reccount();
    if (n == 0)
        return q_result::bad_recordset;
    if (!holds_type_and_code(resp.rs))
        return q_result::bad_value;
    const uint32_t held = m_signals.get_reccount();
    qen::rs::recordset merged = q_new_recordset(m_rec_info, n + held);
    if (!merged.set_reccount(n))
        return q_result::missing_items;
    // The next free row; a duplicate does not advance it and is overwritten by the record after
    // it. A page of 20 with 2 duplicates and 5 held signals gives 18 + 5 = 23 rows.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < n; ++i) {
        merged.set_record_blank(static_cast<int>(kept));
        if (!dm_copy_recordset(merged, kept, resp.rs, i, 1))
            continue;
        const unsigned char* bytes = merged.get_record_buffer(static_cast<int>(kept));
        if (m_keys.count(std::string(reinterpret_cast<const char*>(bytes), merged.get_recsize())))
            continue;  // a pushed signal the page repeats
        ++kept;
    }
    if (!merged.set_reccount(kept + held) || (held && !dm_copy_recordset(merged, kept, m_signals, 0, held)))
        return q_result::missing_items;
    m_signals = merged;
    rebuild_keys();
    // Rows put in front move the held signals to new indexes, so the file has to be written again
    // from the start.
    m_saved_count = 0;
    auto event = std::make_shared<dm_evt_ta_signal_recovery>();
    event->group = resp.group;
    event->position = m_page_pos;
    raise(event);
    return q_result::done;
}

bool q_tasignal::save()
{
    qen::lock::scoped_lock guard(m_lock);
    return save_locked();
}

// True also means that there was nothing to do: no server mode, or no rows past m_saved_count.
// Without a date there is no file name, hence false.
bool q_tasignal::save_locked()
{
    if (!m_module->SVR_MODE())
        return true;
    q_logfile().Debug("save ta signal file %02X", m_group);
    if (m_date.isempty())
        return false;
    const int32_t held = static_cast<int32_t>(m_signals.get_reccount());
    if (m_saved_count >= held)
        return true;
    if (!q_save_records_from(file_path(), m_signals, m_saved_count))
        return false;
    m_last_save = qen::clock::wall_seconds();
    return true;
}

void q_tasignal::load()
{
    qen::lock::scoped_lock guard(m_lock);
    load_locked();
}

// Replaces the list with the file of m_date, which must be set before. Outside server mode it
// returns before the reset, so signals in memory stay.
void q_tasignal::load_locked()
{
    if (!m_module->SVR_MODE())
        return;
    reset_records();
    m_saved_count = 0;
    const int64_t n = q_load_records(file_path(), m_signals, UINT32_MAX);
    if (n > 0) {
        m_saved_count = static_cast<int32_t>(n);
        rebuild_keys();
    }
}
