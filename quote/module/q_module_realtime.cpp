// Requests, answers, pushes and reads of the real-time data: each finds its symbol and hands
// the packet to the hub, which routes it to the store.
#include <vector>

#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_series_util.h"

dmresult_t q_module::recv_new_active_memory(const memory_broadcast_pkt2& pkt)
{
    // The packet names its symbol; only the recordset goes on, and the symbol's result comes back
    // unchanged.
    return forward_to_symbol(pkt.sym, [&](q_symbol& s) { return s.recv_new_active_memory(pkt.rs); });
}

dmresult_t q_module::recv_active_memory_request(const act_memory_request_pkt2& req, act_memory_response_pkt2& resp)
{
    // Set before the lookup, so that the answer names its symbol even when that symbol is not
    // found. The other request handlers below do the same.
    resp.sym = req.sym;
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        // A recordset that the caller already put into the answer is used again; a new one with
        // the symbol's memory layout is made only when there is none.
        if (!resp.rs.is_valid())
            resp.rs = q_new_recordset(s.get_active_memory_rec_info(), 1);
        // The second validity test catches a failed creation. Setting the count also brings a
        // reused recordset to exactly one record, whatever it held before.
        if (!resp.rs.is_valid() || !resp.rs.set_reccount(1))
            return q_result::bad_recordset;
        // Blanked before the symbol fills it, so that values left from an earlier use do not go
        // out in the answer.
        resp.rs.set_record_blank(0);
        return s.recv_active_memory_request(resp.rs);
    });
}

dmresult_t q_module::recv_active_memory_recovery(const act_memory_response_pkt2& resp)
{
    const dmresult_t r = forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_active_memory_recovery(resp.rs); });
    // Codes below 100 count as accepted and push the event; a 104 for a missing symbol or any
    // other code from 100 up pushes none. The symbol takes the data first, so listeners are not
    // told before it has been handled.
    if (r < 100) {
        auto event = std::make_shared<dm_evt_memory_recovery>();
        event->symbol = resp.sym;
        event->records = resp.rs;
        push_event(event);
    }
    return r;
}

dmresult_t q_module::set_memory_state(const symbol_info& symbol, int32_t state)
{
    // The setter gives no code of its own to pass on, so done means only that the symbol was found
    // and the call made.
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        s.set_memory_state(state);
        return q_result::done;
    });
}

int32_t q_module::get_memory_state(const symbol_info& symbol) const
{
    // Stays 0 when the symbol is missing, since the lookup result is dropped. A caller cannot tell
    // this from a symbol whose state is 0.
    int32_t state = 0;
    forward_to_symbol(symbol, [&](q_symbol& s) {
        state = s.get_memory_state();
        return q_result::done;
    });
    return state;
}

// ---- ticks ----

dmresult_t q_module::request_tick(tick_request_pkt2& req, bool restart)
{
    // The request is passed by non-const reference, so the symbol can change it, and the caller
    // should send it on only after this returns. The restart flag goes through as given.
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.request_tick(req, restart); });
}

dmresult_t q_module::recv_tick_request(const tick_request_pkt2& req, tick_response_pkt2& resp)
{
    resp.sym = req.sym;
    // Answers another side's request: req is only read and resp is filled by the symbol. An answer
    // of this type is what recv_tick_recovery takes in.
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_tick_request(req, resp); });
}

dmresult_t q_module::recv_tick_recovery(tick_response_pkt2& resp)
{
    // Not const, unlike the memory recovery: the symbol may alter the packet, so do not count on
    // its content after the call. No event is pushed at this level either.
    return forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_tick_recovery(resp); });
}

dmresult_t q_module::get_tick_count(const symbol_info& symbol, int& count)
{
    // The count is set by the symbol alone; a caller that ignores the result must give it a
    // starting value.
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_tick_count(count); });
}

dmresult_t q_module::get_tick_by_pos(const symbol_info& symbol, qen::rs::recordset& out, int pos, int count,
                                     bool from_end)
{
    // Position, count and direction are not checked here; the symbol gets them as they come and
    // decides about values out of range.
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_tick_by_pos(out, pos, count, from_end); });
}

dmresult_t q_module::get_tick_by_time(const symbol_info& symbol, qen::rs::recordset& out, const qen::xtime& from,
                                      const qen::xtime& to)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_tick_by_time(out, from, to); });
}

dmresult_t q_module::get_tick_by_date(const symbol_info& symbol, qen::rs::recordset& out, const qen::xdate& date)
{
    // Takes a date where get_tick_by_time takes two times; these two and get_tick_by_pos are
    // separate reads in the symbol, not built on one another.
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_tick_by_date(out, date); });
}

// ---- one-minute line ----

dmresult_t q_module::request_min(min_request_pkt2& req, bool restart)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.request_min(req, restart); });
}

dmresult_t q_module::recv_min_request(const min_request_pkt2& req, min_response_pkt2& resp)
{
    resp.sym = req.sym;
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_min_request(req, resp); });
}

dmresult_t q_module::recv_min_recovery(min_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_min_recovery(resp); });
}

dmresult_t q_module::get_min_count(const symbol_info& symbol, int& count, const qen::xdate& date)
{
    // The minute reads name a day, which get_tick_count does not, so the caller chooses the date;
    // get_symbol_min_trade_date gives the one for the current data.
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_min_count(count, date); });
}

dmresult_t q_module::get_min_by_pos(const symbol_info& symbol, qen::rs::recordset& out, const qen::xdate& date,
                                    int pos, int count, bool per_minute)
{
    // The parameter order changes on the way: this method has the date before the position, and
    // per_minute must reach both this read and get_min_by_time alike for their rows to compare.
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_min_by_pos(out, date, pos, count, per_minute); });
}

dmresult_t q_module::get_min_by_time(const symbol_info& symbol, qen::rs::recordset& out, const qen::xdate& date,
                                     const qen::xtime& from, const qen::xtime& to, bool per_minute)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_min_by_time(out, date, from, to, per_minute); });
}

// ---- auction ----

dmresult_t q_module::request_auc(auc_request_pkt2& req, bool restart)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.request_auc(req, restart); });
}

dmresult_t q_module::recv_auc_request(const auc_request_pkt2& req, auc_response_pkt2& resp)
{
    resp.sym = req.sym;
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_auc_request(req, resp); });
}

dmresult_t q_module::recv_auc_recovery(auc_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_auc_recovery(resp); });
}

dmresult_t q_module::get_auc_count(const symbol_info& symbol, int& count, const qen::xdate& date)
{
    // Like the minute line, the auction is read by day; get_auc has no position or range and asks
    // for the day's data in one call.
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_auc_count(count, date); });
}

dmresult_t q_module::get_auc(const symbol_info& symbol, qen::rs::recordset& out, const qen::xdate& date)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_auc(out, date); });
}

// ---- bars ----

dmresult_t q_module::request_tmk(tmk_request_pkt2& req, bool restart)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.request_tmk(req, restart); });
}

dmresult_t q_module::recv_tmk_request(const tmk_request_pkt2& req, tmk_response_pkt2& resp)
{
    resp.sym = req.sym;
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_tmk_request(req, resp); });
}

dmresult_t q_module::recv_tmk_recovery(tmk_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_tmk_recovery(resp); });
}

dmresult_t q_module::get_tmk_count(const symbol_info& symbol, int& count, uint16_t bar_type)
{
    // The bar type is handed on without a check, so which types exist is decided by the symbol.
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_tmk_count(count, bar_type); });
}

dmresult_t q_module::get_tmk_by_pos(const symbol_info& symbol, qen::rs::recordset& out, uint16_t bar_type, int pos,
                                    int count)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_tmk_by_pos(out, bar_type, pos, count); });
}

dmresult_t q_module::request_tmk5s(tmk5s_request_pkt2& req, bool restart)
{
    // The tmk5s calls run beside the tmk ones with packets and symbol methods of their own. Both
    // take a uint16_t bar type, so the compiler does not notice a call to the wrong family.
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.request_tmk5s(req, restart); });
}

dmresult_t q_module::recv_tmk5s_request(const tmk5s_request_pkt2& req, tmk5s_response_pkt2& resp)
{
    resp.sym = req.sym;
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_tmk5s_request(req, resp); });
}

dmresult_t q_module::recv_tmk5s_recovery(tmk5s_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_tmk5s_recovery(resp); });
}

dmresult_t q_module::get_tmk5s_count(const symbol_info& symbol, int& count, uint16_t bar_type)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_tmk5s_count(count, bar_type); });
}

dmresult_t q_module::get_tmk5s_by_pos(const symbol_info& symbol, qen::rs::recordset& out, uint16_t bar_type, int pos,
                                      int count)
{
    return forward_to_symbol(symbol, [&](q_symbol& s) { return s.get_tmk5s_by_pos(out, bar_type, pos, count); });
}

// ---- minute files from history ----

void q_module::convert_min_from_history(uint8_t market, const qen::xdate& from)
{
    // Market 0 stands for all markets; any other value gives a list with that one id, so a single
    // loop serves both cases.
    std::vector<uint8_t> markets;
    if (market == 0)
        get_all_markets(markets);
    else
        markets.push_back(market);
    for (uint8_t id : markets) {
        std::shared_ptr<q_market> found;
        // An id without a market is skipped and the rest still run, be it a wrong argument or a
        // market removed since the list was made.
        if (!get_market(id, found))
            continue;
        std::vector<std::string> codes;
        // The codes are copied out first and each symbol is looked up again by code, so one that
        // has gone in the meantime is passed over.
        found->get_symbol_codes(codes);
        for (const std::string& code : codes) {
            std::shared_ptr<q_symbol> symbol;
            // The lookup must stand first, as it sets the pointer that the section tests use.
            // Symbols of sections 0x101 and 0x201, one each in markets 1 and 2, are left out.
            if (found->get_symbol(code, symbol) && symbol->get_secid() != 0x101 && symbol->get_secid() != 0x201)
                symbol->convert_min_from_history(from);
        }
    }
}
