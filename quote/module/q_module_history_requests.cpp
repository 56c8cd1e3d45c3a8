// Requests, answers and pushes of history, share structure and company information, and the
// snapshot items of many symbols: each finds its symbol and hands the packet to the hub.
#include <vector>

#include "base/logfile.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_log.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_layout.h"

// Routes packets about one symbol to its hub by the sym they carry, with not_found for an unknown
// symbol. For each kind of data a request method works on an outgoing packet, a recv request
// method has the hub fill the response, and a recovery method takes an answer in. The active item
// pair is different: one packet covers many symbols, unknown ones are skipped, and the recovery
// ends by pushing an event with the same symbols and rows.
dmresult_t q_module::request_hisotry(history_request_pkt2& req, bool restart)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.request_hisotry(req, restart); });
}

// Unlike the other recv request methods here, this one takes req as writable, so a caller should
// not count on it being unchanged afterwards.
dmresult_t q_module::recv_history_request(history_request_pkt2& req, history_response_pkt2& resp)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_history_request(req, resp); });
}

dmresult_t q_module::recv_history_recovery(const history_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_history_recovery(resp); });
}

dmresult_t q_module::download_hisotry(download_history_request_pkt2& req, bool restart)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.download_hisotry(req, restart); });
}

dmresult_t q_module::recv_download_history_request(const download_history_request_pkt2& req,
                                                   download_history_response_pkt2& resp)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_download_history_request(req, resp); });
}

dmresult_t q_module::recv_download_history_recovery(const download_history_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_download_history_recovery(resp); });
}

dmresult_t q_module::recv_history_update_broadcast(const history_update_broadcast_pkt2& pkt)
{
    return forward_to_symbol(pkt.sym, [&](q_symbol& s) { return s.recv_history_update_broadcast(pkt); });
}

dmresult_t q_module::request_shr_stru(shr_stru_request_pkt2& req)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.request_shr_stru(req); });
}

dmresult_t q_module::recv_shr_stru_request(const shr_stru_request_pkt2& req, shr_stru_response_pkt2& resp)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_shr_stru_request(req, resp); });
}

dmresult_t q_module::recv_shr_stru_recovery(const shr_stru_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_shr_stru_recovery(resp); });
}

dmresult_t q_module::request_F10file(F10_request_pkt2& req)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.request_F10file(req); });
}

dmresult_t q_module::recv_F10file_request(const F10_request_pkt2& req, F10_response_pkt2& resp)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_F10file_request(req, resp); });
}

dmresult_t q_module::recv_F10file_recovery(const F10_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_F10file_recovery(resp); });
}

dmresult_t q_module::request_F10_qua_fin(F10_qua_fin_request_pkt2& req)
{
    // Only req.sym is used; the packet itself is not handed to the hub and stays as the caller
    // built it.
    return forward_to_symbol(req.sym, [](q_symbol& s) { return s.request_F10_qua_fin(); });
}

dmresult_t q_module::recv_F10_qua_fin_request(const F10_qua_fin_request_pkt2& req, F10_qua_fin_response_pkt2& resp)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_F10_qua_fin_request(req, resp); });
}

dmresult_t q_module::recv_F10_qua_fin_recovery(const F10_qua_fin_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) {
        // An invalid record set counts as 0 rows, so its row count is never asked for. The hub is
        // called all the same, with that 0.
        const uint32_t count = resp.rs.is_valid() ? resp.rs.get_reccount() : 0;
        return s.set_qua_fin(resp.rs, 0, count);
    });
}

dmresult_t q_module::request_F10_shareholder(F10_shareholder_request_pkt2& req)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) {
        // Kinds other than 1 and 2 request nothing and count as done. The lookup comes first, so
        // kind 3 gives done for a known symbol but not_found for an unknown one.
        return req.kind == 1 || req.kind == 2 ? s.request_F10_shareholder(req.kind) : q_result::done;
    });
}

dmresult_t q_module::recv_F10_shareholder_request(const F10_shareholder_request_pkt2& req,
                                                  F10_shareholder_response_pkt2& resp)
{
    return forward_to_symbol(req.sym, [&](q_symbol& s) { return s.recv_F10_shareholder_request(req, resp); });
}

dmresult_t q_module::recv_F10_shareholder_recovery(const F10_shareholder_response_pkt2& resp)
{
    return forward_to_symbol(resp.sym, [&](q_symbol& s) { return s.recv_F10_shareholder_recovery(resp); });
}

dmresult_t q_module::recv_active_item_memory_request(const act_item_memory_request_pkt2& req,
                                                     act_item_memory_response_pkt2& resp)
{
    q_logfile().Debug("recv active item memory request %d", static_cast<int>(req.syms.size()));
    dm_rec_info info;
    // The requested items become the fields of the answer, so an empty list, or one the layout
    // refuses, ends here before resp is touched.
    if (req.items.empty() || !info.append(req.items))
        return q_result::bad_value;
    qen::rs::recordset rows = q_new_recordset(info, static_cast<uint32_t>(req.syms.size()));
    // The helper clears resp.syms and refills it in step with the rows: five symbols asked with
    // two unknown give three rows and three entries. A fill's result is not looked at, so a symbol
    // whose fill fails keeps its row.
    rows_of_known_symbols(req.syms, rows, resp.syms, [&](q_symbol& s, int row) { s.fill_memory_row(rows, row); });
    // Assigned after the rows are filled, so it does not matter whether the assignment shares or
    // copies them.
    resp.rs = rows;
    return q_result::done;
}

dmresult_t q_module::recv_active_item_memory_recovery(const act_item_memory_response_pkt2& resp)
{
    // An answer without symbols is accepted before its record set is looked at, and no event is
    // pushed for it.
    if (resp.syms.empty())
        return q_result::done;
    // The loop uses i both as symbol index and as row number, so the two counts must agree; three
    // symbols with two rows are refused as a whole, before any snapshot changes.
    if (!resp.rs.is_valid() || resp.rs.get_reccount() != resp.syms.size())
        return q_result::failed;
    for (size_t i = 0; i < resp.syms.size(); ++i) {
        std::shared_ptr<q_symbol> found;
        // Symbols unknown here are passed over, yet the event below still lists them, because it
        // takes the answer's full list.
        if (get_symbol(resp.syms[i], found))
            found->set_active_memory(resp.rs, static_cast<int>(i));
    }
    auto event = std::make_shared<dm_evt_item_memory_recovery>();
    event->symbols = resp.syms;
    event->records = resp.rs;
    // Pushed last, so a listener that reads a snapshot back finds the new values already stored.
    push_event(event);
    return q_result::done;
}
