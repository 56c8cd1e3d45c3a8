// Requests, answers and pushes of the analysis snapshot, analysis bars, analysis history and
// signal lists: each finds its symbol or signal list and hands the packet to the store.
#include <vector>

#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_layout.h"
#include "quote/series/q_tahisfile.h"
#include "quote/series/q_tamemory.h"
#include "quote/series/q_tasignal.h"
#include "quote/series/q_tatmkfile.h"

// Copies the shared pointer while m_markets_lock is held, so the caller can go on using the list
// after the lock is released. A group whose entry is null counts as absent, and out then keeps its
// old value.
bool q_module::get_tasignal(uint8_t group, std::shared_ptr<q_tasignal>& out) const
{
    qen::lock::scoped_lock guard(m_markets_lock);
    const auto it = m_signals.find(group);
    if (it == m_signals.end() || !it->second)
        return false;
    out = it->second;
    return true;
}

// Leaves req as it came: the call only makes sure the symbol has its snapshot store, created here
// on demand, and answers not_found when get_tamemory hands out none.
dmresult_t q_module::request_ta_memory(ta_memory_request_pkt2& req)
{
    return forward_to_symbol(req.sym, [](q_symbol& s) {
        return s.get_tamemory(true) ? q_result::done : q_result::not_found;
    });
}

dmresult_t q_module::recv_ta_memory_request(const ta_memory_request_pkt2& req, ta_memory_response_pkt2& resp)
{
    // Set before the lookup, so the answer names its symbol even when the symbol or its store is
    // not found.
    resp.sym = req.sym;
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        return q_with_store(s.get_tamemory(true), [&](q_tamemory& m) { return m.fill_response(resp); });
    });
}

// The store is asked for with create set, so a recovery can be the first thing that brings a
// symbol's snapshot store into being.
dmresult_t q_module::recv_ta_memory_recovery(const ta_memory_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) {
        return q_with_store(s.get_tamemory(true), [&](q_tamemory& m) { return m.recv_recovery(resp); });
    });
}

// Goes to the symbol instead of straight to the store, because a push also has to write the
// current analysis bar after the snapshot.
dmresult_t q_module::recv_new_ta_memory(const ta_memory_broadcast_pkt2& pkt)
{
    return forward_to_symbol(pkt.sym, [&](q_symbol& s) { return s.recv_new_ta_memory(pkt); });
}

dmresult_t q_module::recv_ta_item_memory_request(const ta_item_memory_request_pkt2& req,
                                                 ta_item_memory_response_pkt2& resp)
{
    resp.type = req.type;
    dm_rec_info info;
    // The field list holds just the requested item, so the answer has one column. An item the list
    // refuses ends the call before any row is made, with only resp.type filled.
    if (!info.append(req.item))
        return q_result::bad_value;
    qen::rs::recordset rows = q_new_recordset(info, static_cast<uint32_t>(req.syms.size()));
    rows_of_known_symbols(req.syms, rows, resp.syms, [&](q_symbol& s, int row) {
        // A symbol without a snapshot store is passed over here, so its field is not written by
        // this callback.
        if (const auto memory = s.get_tamemory(true)) {
            qen::rs::field value = rows.get_field(row, 0);
            memory->get_item(value, req.type, req.item);
        }
    });
    resp.rs = rows;
    return q_result::done;
}

dmresult_t q_module::recv_ta_item_memory_recovery(const ta_item_memory_response_pkt2& resp)
{
    // Validity comes first because the later tests read the recordset. An invalid one answers
    // missing_items, an empty one bad_recordset.
    if (!resp.rs.is_valid())
        return q_result::missing_items;
    if (resp.rs.get_reccount() == 0)
        return q_result::bad_recordset;
    // Row i belongs to resp.syms[i], so the counts must match: three symbols with two rows are
    // refused before any store is touched. The field count test also protects the read of field 0
    // below.
    if (resp.rs.get_reccount() != resp.syms.size() || resp.rs.get_fieldcount() == 0)
        return q_result::missing_items;
    const uint16_t item = resp.rs.get_fieldinfo(0)->itemno;
    for (size_t i = 0; i < resp.syms.size(); ++i) {
        std::shared_ptr<q_symbol> found;
        // An unknown symbol is skipped without an error, and since i still advances, the later
        // rows stay paired with their own symbols.
        if (!get_symbol(resp.syms[i], found))
            continue;
        if (const auto memory = found->get_tamemory(true))
            memory->set_item(resp.rs.get_field(static_cast<int>(i), 0), resp.type, item);
    }
    // Pushed after the loop, when the stores already hold the new values. It carries the whole
    // packet, including symbols that were skipped above.
    auto event = std::make_shared<dm_evt_ta_item_memory_recovery>();
    event->symbols = resp.syms;
    event->type = resp.type;
    event->records = resp.rs;
    push_event(event);
    return q_result::done;
}

namespace {

// Finds the analysis bars of one type, creating them if needed, and runs call on them;
// q_with_store deals with a missing store.
template <class F>
dmresult_t with_bars(q_symbol& s, uint16_t type, F call)
{
    return q_with_store(s.get_tatmkfile(true, type), call);
}

// The counterpart for history files. get_tahisfile takes no create flag, so the symbol alone
// decides whether there is a file to work on.
template <class F>
dmresult_t with_history_file(q_symbol& s, uint16_t type, F call)
{
    return q_with_store(s.get_tahisfile(type), call);
}

}  // namespace

// The store completes req in place, so sym and type must be set beforehand: they choose the symbol
// and the bar file.
dmresult_t q_module::request_ta_tmk(ta_tmk_request_pkt2& req, bool restart)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        return with_bars(s, req.type, [&](q_tatmkfile& f) { return f.fill_request(req, restart); });
    });
}

dmresult_t q_module::recv_ta_tmk_request(const ta_tmk_request_pkt2& req, ta_tmk_response_pkt2& resp)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        return with_bars(s, req.type, [&](q_tatmkfile& f) { return f.fill_response(req, resp); });
    });
}

// Routed by the symbol and type in the response itself, so no record of the earlier request is
// needed here.
dmresult_t q_module::recv_ta_tmk_recovery(const ta_tmk_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) {
        return with_bars(s, resp.type, [&](q_tatmkfile& f) { return f.recv_recovery(resp); });
    });
}

// Works like request_ta_tmk, but on the history file of req.type; restart is passed on unchanged.
dmresult_t q_module::request_ta_hisotry(ta_history_request_pkt2& req, bool restart)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        return with_history_file(s, req.type, [&](q_tahisfile& f) { return f.fill_request(req, restart); });
    });
}

dmresult_t q_module::recv_ta_history_request(const ta_history_request_pkt2& req, ta_history_response_pkt2& resp)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        return with_history_file(s, req.type, [&](q_tahisfile& f) { return f.fill_response(req, resp); });
    });
}

dmresult_t q_module::recv_ta_history_recovery(const ta_history_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) {
        return with_history_file(s, resp.type, [&](q_tahisfile& f) { return f.recv_recovery(resp); });
    });
}

// Uses the same history file as request_ta_hisotry but its separate download calls, so the two
// kinds of packet must not be mixed.
dmresult_t q_module::download_ta_hisotry(ta_download_history_request_pkt2& req, bool restart)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        return with_history_file(s, req.type, [&](q_tahisfile& f) { return f.fill_download_request(req, restart); });
    });
}

dmresult_t q_module::recv_download_ta_history_request(const ta_download_history_request_pkt2& req,
                                                      ta_download_history_response_pkt2& resp)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        return with_history_file(s, req.type, [&](q_tahisfile& f) { return f.fill_download_response(req, resp); });
    });
}

dmresult_t q_module::recv_download_ta_history_recovery(const ta_download_history_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) {
        return with_history_file(s, resp.type, [&](q_tahisfile& f) { return f.recv_download_recovery(resp); });
    });
}

// Signal lists are kept per group, so no symbol lookup takes place. The store call runs after
// get_tasignal has released the markets lock.
dmresult_t q_module::request_ta_signal(ta_signal_request_pkt2& req)
{
    std::shared_ptr<q_tasignal> signals;
    return get_tasignal(req.group, signals) ? signals->fill_request(req) : q_result::not_found;
}

dmresult_t q_module::recv_ta_signal_request(const ta_signal_request_pkt2& req, ta_signal_response_pkt2& resp)
{
    std::shared_ptr<q_tasignal> signals;
    return get_tasignal(req.group, signals) ? signals->fill_response(req, resp) : q_result::not_found;
}

dmresult_t q_module::recv_ta_signal_recovery(const ta_signal_response_pkt2& resp)
{
    std::shared_ptr<q_tasignal> signals;
    return get_tasignal(resp.group, signals) ? signals->recv_recovery(resp) : q_result::not_found;
}

// The group is derived from the symbol's market, whereas the request and recovery packets carry it
// themselves.
dmresult_t q_module::recv_new_ta_signal(const ta_signal_broadcast_pkt2& pkt)
{
    std::shared_ptr<q_tasignal> signals;
    return get_tasignal(q_market_group(pkt.sym.market), signals) ? signals->recv_new(pkt) : q_result::not_found;
}
