// The symbol's real-time stores (snapshot, ticks, one-minute line, auction, minute and
// 5-second bars): made on first demand under the symbol's lock while the module's flags allow
// them, and handed the module's calls. A pushed snapshot moves the trade clock and flows into
// every store the flags allow.
#include <type_traits>

#include "base/recordset.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"
#include "quote/module/q_push_scope.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_aucfile.h"
#include "quote/series/q_memory.h"
#include "quote/series/q_minfile.h"
#include "quote/series/q_push_moment.h"
#include "quote/series/q_series_util.h"
#include "quote/series/q_tick.h"
#include "quote/series/q_tmkfile.h"

namespace {

// Markets without 5-second bars.
bool has_five_second_bars(uint8_t market) { return !((market >= 1 && market <= 4) || market == 10 || market == 0x10); }

// The common body of the store getters. Test, creation and the copy of the pointer happen under
// one hold of the symbol's lock, so first callers racing each other end up with the same store.
// With `create` false it only looks and may return null. The store's type follows from the member
// passed in.
template <class Store>
std::shared_ptr<Store> slot(qen::lock::spin_lock& lock, std::shared_ptr<Store>& held, bool create, q_symbol* owner)
{
    qen::lock::scoped_lock guard(lock);
    if (!held && create)
        held = std::make_shared<Store>(owner);
    return held;
}

}  // namespace

// ---- stores ----

std::shared_ptr<q_memory> q_symbol::get_memory(bool create)
{
    // During a push the snapshot store is already held by the push scope, so it is handed out
    // without taking the lock again. Outside a push the usual path applies. No module flag limits
    // this store, unlike the others.
    if (const std::shared_ptr<q_memory>* held = q_push_scope::memory_for(this))
        return *held;
    return slot(m_lock, m_memory, create, this);
}

// With the flag off the answer is null even for a store made earlier, so switching the flag off
// hides the ticks from every caller of this getter.
std::shared_ptr<q_tick> q_symbol::get_tick(bool create)
{
    if (!m_market->get_module()->get_proc_tick_flag())
        return nullptr;
    return slot(m_lock, m_tick, create, this);
}

std::shared_ptr<q_minfile> q_symbol::get_minfile(bool create)
{
    if (!m_market->get_module()->get_proc_min_flag())
        return nullptr;
    return slot(m_lock, m_minfile, create, this);
}

// The auction store shares the flag of the one-minute line; it has none of its own.
std::shared_ptr<q_aucfile> q_symbol::get_aucfile(bool create)
{
    if (!m_market->get_module()->get_proc_min_flag())
        return nullptr;
    // A symbol with m_auction at 0 never gets a store made here, but one that already exists is
    // still returned.
    return slot(m_lock, m_aucfile, create && m_auction != 0, this);
}

std::shared_ptr<q_tmkfile> q_symbol::get_tmkfile(bool create)
{
    if (!m_market->get_module()->get_proc_history_flag())
        return nullptr;
    return slot(m_lock, m_tmkfile, create, this);
}

// Two conditions apply: the history flag and the market. Markets 1 to 4, 10 and 16 get null even
// when `create` is true; market 5, for example, gets a store.
std::shared_ptr<q_tmkfile5s> q_symbol::get_tmkfile5s(bool create)
{
    if (!m_market->get_module()->get_proc_history_flag() || !has_five_second_bars(m_market->get_id()))
        return nullptr;
    return slot(m_lock, m_tmkfile5s, create, this);
}

// ---- snapshot ----

int32_t q_symbol::get_memory_state()
{
    // Asking for the state does not make a store; a symbol without one reports DM_STATE_NONE.
    const std::shared_ptr<q_memory> memory = get_memory(false);
    return memory ? memory->get_state() : DM_STATE_NONE;
}

// Setting the state, in contrast, makes the store, since there must be somewhere to keep it.
void q_symbol::set_memory_state(int32_t state)
{
    if (const std::shared_ptr<q_memory> memory = get_memory(true))
        memory->set_state(static_cast<DMState>(state));
}

// A symbol without a snapshot store has nothing that could time out, so the answer is false.
bool q_symbol::active_memory_maybe_timeout()
{
    const std::shared_ptr<q_memory> memory = get_memory(false);
    return memory && memory->maybe_timeout();
}

dmresult_t q_symbol::fill_memory_row(qen::rs::recordset& rs, int row)
{
    return q_with_store(get_memory(true), [&](q_memory& m) { return m.fill_record(rs, row); });
}

// A request for one symbol is answered in row 0; fill_memory_row() takes the row so that callers
// can place several symbols in one table.
dmresult_t q_symbol::recv_active_memory_request(qen::rs::recordset& rs) { return fill_memory_row(rs, 0); }

dmresult_t q_symbol::recv_active_memory_recovery(const qen::rs::recordset& rs) { return set_active_memory(rs, 0); }

// `row` picks this symbol's record out of a table that may hold many; the recovery of a single
// symbol passes 0.
dmresult_t q_symbol::set_active_memory(const qen::rs::recordset& rs, int row)
{
    const std::shared_ptr<q_memory> memory = get_memory(true);
    return memory ? memory->recv_recovery(rs, row) : q_result::no_memory_store;
}

dmresult_t q_symbol::set_static_memory(const qen::rs::recordset& rs, int row)
{
    const std::shared_ptr<q_memory> memory = get_memory(true);
    return memory ? memory->set_static_record(rs, row) : q_result::no_memory_store;
}

// Takes a push through fixed steps: check its time, move the trade clock, merge it into the
// snapshot, make the stores that are due, then feed them from the merged snapshot. The stores read
// the snapshot through `moment`, so the merge has to come before them.
dmresult_t q_symbol::recv_new_active_memory(const qen::rs::recordset& rs)
{
    // A push whose time is unreadable or invalid is refused before anything has changed. One
    // without field 101, or without rows, skips this test and goes on.
    if (const int at = rs.get_fieldinfo_pos(101); at >= 0 && rs.get_reccount() > 0) {
        qen::xtime time;
        if (!rs.get_field(0, at).get(time) || !time.isvalid())
            return q_result::failed;
    }
    q_push_scope scope(*this);
    // The clock moves before the merge and is not set back, so it stays moved even if one of the
    // returns below ends the push early.
    update_trade_clock(rs);
    const std::shared_ptr<q_memory> memory = get_memory(true);
    if (!memory)
        return q_result::no_memory_store;
    // From here on get_memory() calls for this symbol made within the push can return the held
    // store without locking.
    scope.hold_memory(memory);
    uint8_t traded = 0;
    // Results from 100 up are failures. Returning here means that a failed merge makes no further
    // stores and feeds none.
    if (const dmresult_t r = memory->merge_broadcast(rs, traded); r >= 100)
        return r;
    // The stores the push flows into, each made when missing, under one take of the lock. A
    // store once made stays with the symbol, which the caller holds for the push: plain
    // pointers do (no shared count taken and dropped a store a push).
    const q_module* module = m_market->get_module();
    // `traded` is filled by the merge. A push that leaves it at 0 makes and feeds no tick store,
    // though it can still reach the minute line and the bars.
    const bool ticks = traded && module->get_proc_tick_flag();
    const bool minutes = module->get_proc_min_flag();
    const bool history = module->get_proc_history_flag();
    q_tick* tick = nullptr;
    q_aucfile* auction = nullptr;
    q_minfile* minute_file = nullptr;
    q_tmkfile* bars = nullptr;
    q_tmkfile5s* bars5s = nullptr;
    {
        // Makes the store in the given member if it is empty, reading its type from the member
        // itself. It takes no lock, so it may only be called under the guard below.
        auto made = [this](auto& held) {
            if (!held)
                held = std::make_shared<typename std::remove_reference_t<decltype(held)>::element_type>(this);
            return held.get();
        };
        // The block ends the lock before any store is fed, so the add_from_memory() calls run
        // without it and other threads can fetch stores meanwhile.
        qen::lock::scoped_lock guard(m_lock);
        if (ticks)
            tick = made(m_tick);
        // The flag and m_auction conditions match get_aucfile(), which this block bypasses; a
        // change to one must be made to the other. The same goes for the other stores here and
        // their getters.
        if (minutes && m_auction)
            auction = made(m_aucfile);
        if (minutes)
            minute_file = made(m_minfile);
        if (history)
            bars = made(m_tmkfile);
        if (history && has_five_second_bars(m_market->get_id()))
            bars5s = made(m_tmkfile5s);
    }
    // What the stores start from, once for all of them: the snapshot's time as merged, and the
    // minute it falls in for the minute line and the minute bars.
    q_push_moment moment;
    // A plain pointer is enough because the local `memory` keeps the store alive until the
    // function returns.
    moment.memory = memory.get();
    moment.day = q_intraday_day(*this);
    moment.received = memory->get_state() == DM_STATE_RECEIVED;
    // The result is kept beside the time so that a store can tell whether the time was read at
    // all.
    moment.time_result = memory->get_snapshot_time(moment.time);
    // The status is looked up only when the minute line or a bar store is present; with only ticks
    // or auction to feed, the field keeps its initial value.
    if (minute_file || bars || bars5s)
        moment.status = get_market_status();
    // The minute is set only when the snapshot is received, the status is 2 and the time was read,
    // that is, its result is below 100. Otherwise it keeps its initial value. The 5-second bars
    // alone do not cause this lookup.
    if ((minute_file || bars) && moment.received && moment.status == 2 && moment.time_result < 100)
        moment.minute = get_min_pos_by_trade_time(moment.time);
    if (tick)
        tick->add_from_memory(moment);
    // The auction store gets the pushed records as well as the moment, while the tick and bar
    // stores work from the moment alone.
    if (auction)
        auction->add_from_memory(rs, moment);
    // The pushed records decide whether the minute line takes part. The store has been made by now
    // either way, so a push that is not a minute update can still leave a new store behind.
    if (minute_file && minute_file->is_minute_update(rs))
        minute_file->add_from_memory(moment);
    if (bars)
        bars->add_from_memory(moment);
    if (bars5s)
        bars5s->add_from_memory(moment);
    return q_result::done;
}

// ---- ticks ----

dmresult_t q_symbol::request_tick(tick_request_pkt2& req, bool restart)
{
    // Asking for creation does not guarantee a store: with the tick flag off get_tick() still
    // returns null, which is why each call here goes through q_with_store().
    return q_with_store(get_tick(true), [&](q_tick& s) { return s.fill_request(req, restart); });
}

dmresult_t q_symbol::recv_tick_request(const tick_request_pkt2& req, tick_response_pkt2& resp)
{
    return q_with_store(get_tick(true), [&](q_tick& s) { return s.fill_response(req, resp); });
}

dmresult_t q_symbol::recv_tick_recovery(tick_response_pkt2& resp)
{
    return q_with_store(get_tick(true), [&](q_tick& s) { return s.apply_response(resp); });
}

dmresult_t q_symbol::get_tick_count(int& count)
{
    return q_with_store(get_tick(true), [&](q_tick& s) {
        // get_count() returns the number itself and not a result code, so the lambda stores it and
        // reports `done`.
        count = s.get_count();
        return q_result::done;
    });
}

dmresult_t q_symbol::get_tick_by_pos(qen::rs::recordset& out, int pos, int count, bool from_end)
{
    return q_with_store(get_tick(true), [&](q_tick& s) { return s.get_by_pos(out, pos, count, from_end); });
}

dmresult_t q_symbol::get_tick_by_time(qen::rs::recordset& out, const qen::xtime& from, const qen::xtime& to)
{
    return q_with_store(get_tick(true), [&](q_tick& s) { return s.get_by_time(out, from, to); });
}

dmresult_t q_symbol::get_tick_by_date(qen::rs::recordset& out, const qen::xdate& date)
{
    return q_with_store(get_tick(true), [&](q_tick& s) { return s.get_by_date(out, date); });
}

// ---- one-minute line ----

dmresult_t q_symbol::request_min(min_request_pkt2& req, bool restart)
{
    return q_with_store(get_minfile(true), [&](q_minfile& s) { return s.fill_request(req, restart); });
}

dmresult_t q_symbol::recv_min_request(const min_request_pkt2& req, min_response_pkt2& resp)
{
    return q_with_store(get_minfile(true), [&](q_minfile& s) { return s.fill_response(req, resp); });
}

dmresult_t q_symbol::recv_min_recovery(min_response_pkt2& resp)
{
    return q_with_store(get_minfile(true), [&](q_minfile& s) { return s.apply_response(resp); });
}

dmresult_t q_symbol::get_min_count(int& count, const qen::xdate& date)
{
    // The one-minute calls name a date and leave it to the store to find that day; nothing is
    // checked here.
    return q_with_store(get_minfile(true), [&](q_minfile& s) { return s.get_count(count, date); });
}

dmresult_t q_symbol::get_min_by_pos(qen::rs::recordset& out, const qen::xdate& date, int pos, int count,
                                    bool per_minute)
{
    return q_with_store(get_minfile(true), [&](q_minfile& s) { return s.get_by_pos(out, date, pos, count, per_minute); });
}

dmresult_t q_symbol::get_min_by_time(qen::rs::recordset& out, const qen::xdate& date, const qen::xtime& from,
                                     const qen::xtime& to, bool per_minute)
{
    return q_with_store(get_minfile(true), [&](q_minfile& s) { return s.get_by_time(out, date, from, to, per_minute); });
}

// ---- auction ----

dmresult_t q_symbol::request_auc(auc_request_pkt2& req, bool restart)
{
    // Beyond the flag, a symbol with m_auction at 0 has no store to ask unless one was made
    // before, so these calls can find none even while minute data is switched on.
    return q_with_store(get_aucfile(true), [&](q_aucfile& s) { return s.fill_request(req, restart); });
}

dmresult_t q_symbol::recv_auc_request(const auc_request_pkt2& req, auc_response_pkt2& resp)
{
    return q_with_store(get_aucfile(true), [&](q_aucfile& s) { return s.fill_response(req, resp); });
}

dmresult_t q_symbol::recv_auc_recovery(auc_response_pkt2& resp)
{
    return q_with_store(get_aucfile(true), [&](q_aucfile& s) { return s.apply_response(resp); });
}

dmresult_t q_symbol::get_auc_count(int& count, const qen::xdate& date)
{
    return q_with_store(get_aucfile(true), [&](q_aucfile& s) { return s.get_count(count, date); });
}

dmresult_t q_symbol::get_auc(qen::rs::recordset& out, const qen::xdate& date)
{
    return q_with_store(get_aucfile(true), [&](q_aucfile& s) { return s.get_records(out, date); });
}

// ---- minute and 5-second bars ----

dmresult_t q_symbol::request_tmk(tmk_request_pkt2& req, bool restart)
{
    // The minute bars follow the history flag and not the minute flag, so they can be off while
    // the one-minute line is on, and the reverse.
    return q_with_store(get_tmkfile(true), [&](q_tmkfile& s) { return s.fill_request(req, restart); });
}

dmresult_t q_symbol::recv_tmk_request(const tmk_request_pkt2& req, tmk_response_pkt2& resp)
{
    return q_with_store(get_tmkfile(true), [&](q_tmkfile& s) { return s.fill_response(req, resp); });
}

dmresult_t q_symbol::recv_tmk_recovery(tmk_response_pkt2& resp)
{
    return q_with_store(get_tmkfile(true), [&](q_tmkfile& s) { return s.apply_response(resp); });
}

dmresult_t q_symbol::get_tmk_count(int& count, uint16_t bar_type)
{
    return q_with_store(get_tmkfile(true), [&](q_tmkfile& s) { return s.get_count(count, bar_type); });
}

dmresult_t q_symbol::get_tmk_by_pos(qen::rs::recordset& out, uint16_t bar_type, int pos, int count)
{
    return q_with_store(get_tmkfile(true), [&](q_tmkfile& s) { return s.get_by_pos(out, bar_type, pos, count); });
}

// Besides the history flag, the market can rule the store out, so the same request may work for
// one symbol and find no store for another.
dmresult_t q_symbol::request_tmk5s(tmk5s_request_pkt2& req, bool restart)
{
    return q_with_store(get_tmkfile5s(true), [&](q_tmkfile5s& s) { return s.fill_request(req, restart); });
}

dmresult_t q_symbol::recv_tmk5s_request(const tmk5s_request_pkt2& req, tmk5s_response_pkt2& resp)
{
    return q_with_store(get_tmkfile5s(true), [&](q_tmkfile5s& s) { return s.fill_response(req, resp); });
}

dmresult_t q_symbol::recv_tmk5s_recovery(tmk5s_response_pkt2& resp)
{
    return q_with_store(get_tmkfile5s(true), [&](q_tmkfile5s& s) { return s.apply_response(resp); });
}

dmresult_t q_symbol::get_tmk5s_count(int& count, uint16_t bar_type)
{
    return q_with_store(get_tmkfile5s(true), [&](q_tmkfile5s& s) { return s.get_count(count, bar_type); });
}

dmresult_t q_symbol::get_tmk5s_by_pos(qen::rs::recordset& out, uint16_t bar_type, int pos, int count)
{
    return q_with_store(get_tmkfile5s(true), [&](q_tmkfile5s& s) { return s.get_by_pos(out, bar_type, pos, count); });
}

// ---- day change and checks ----

void q_symbol::clear_rt_stores()
{
    // Each getter is called with false, so a day change makes no stores just to empty them. Stores
    // are cleared in place and stay with the symbol, so pointers held elsewhere remain valid. One
    // whose flag is off is not returned by its getter and is therefore left as it is.
    if (const auto memory = get_memory(false))
        memory->clear();
    if (const auto bars = get_tmkfile(false))
        bars->clear();
    if (const auto bars = get_tmkfile5s(false))
        bars->clear();
    if (const auto ticks = get_tick(false))
        ticks->clear();
    if (const auto minutes = get_minfile(false))
        minutes->clear();
    if (const auto auction = get_aucfile(false))
        auction->clear();
}

void q_symbol::check_rt_stores()
{
    if (const auto minutes = get_minfile(false))
        minutes->check();
    // In server mode the check makes the two bar stores when they are missing, so they are checked
    // even for a symbol that has had no push or request. Flags and market still apply. Outside
    // server mode, as for the other stores, only what exists is checked.
    const bool server = m_market->get_module()->SVR_MODE();
    if (const auto bars = get_tmkfile5s(server))
        bars->check();
    if (const auto bars = get_tmkfile(server))
        bars->check();
    if (const auto ticks = get_tick(false))
        ticks->check();
    if (const auto auction = get_aucfile(false))
        auction->check();
}
