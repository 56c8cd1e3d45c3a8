// The dispatch of received packets by packet id: each handler decodes the body into the class
// of its id and hands it to the module that owns the data, or raises the client's own event.
#include <memory>

#include "base/logfile.h"
#include "dmc/DmcApi.h"
#include "dmc/dmc_NM.h"
#include "dmc/dmc_QM.h"
#include "dmc/dmc_events.h"
#include "dmc/dmc_evtque.h"
#include "dmc/dmc_net.h"
#include "platform/codec/pkt/packets.h"

namespace {

// Decodes the body into Pkt and gives it to use; a body that does not decode is logged with its
// message and has no other effect.
template <class Pkt, class Use>
bool decoded(const dmc_packet_t& packet, const char* failure, Use&& use)
{
    // The packet object starts from the header info and parse then fills it from the body, so a
    // class used here needs both a constructor taking that info and a parse(data, size) that
    // reports failure.
    Pkt pkt(packet.info);
    // A failed parse returns before use is called, so no handler ever works on a partly filled
    // packet. The caller gets the same false as for an unknown id; only the log line tells the two
    // apart.
    if (!pkt.parse(packet.body.data(), packet.body.size())) {
        DmcApi::Log().Error("%s", failure);
        return false;
    }
    // pkt lives on this stack frame and use runs before the return, so a handler that wants data
    // beyond the call has to copy them. The result of use is not looked at: true means that the
    // body decoded, not that the receiving module accepted it.
    use(pkt);
    return true;
}

// Puts events straight into dmc_evtque. The history download and selection events below take
// another way, through push_event of the quote module, so a new event has to choose one of the
// two.
void raise(const std::shared_ptr<qen::evt::evtbase>& evt)
{
    dmc_evtque::get_mutable_instance().push(evt);
}

// Event comes first in the template list because it cannot be deduced: callers write
// raise_dated<dm_evt_min_download>(pkt) and leave Pkt to the compiler. It works for any event with
// symbol and date members and any packet with sym and date.
template <class Event, class Pkt>
void raise_dated(const Pkt& pkt)
{
    auto evt = std::make_shared<Event>();
    evt->symbol = pkt.sym;
    evt->date = pkt.date;
    raise(evt);
}

// The two ranges are parameters because the packet classes name them differently:
// history_response_pkt2 supplies recovered and server, download_history_response_pkt2 supplies
// range and rest. The caller does that mapping, so one event type covers both answers; swapping
// the arguments would compile without a word, since both are date_range_t.
template <class Pkt>
void raise_history_download(const Pkt& pkt, const date_range_t& carried, const date_range_t& held)
{
    auto evt = std::make_shared<dm_evt_history_download>();
    evt->symbol = pkt.sym;
    evt->type = pkt.type;
    evt->carried = carried;
    evt->held = held;
    dmc_QM::get_mutable_instance().push_event(evt);
}

// Both kinds of selection answer end in this one event. The plain selection passes 0, an empty
// plan and 0 for the first three arguments, while a plan selection passes the values of its
// packet, so group, plan and option have meaning for the plan selection alone.
void raise_selection(uint8_t group, const std::string& plan, uint16_t option, const std::vector<symbol_info>& symbols)
{
    auto evt = std::make_shared<dm_evt_ta_select_recovery>();
    evt->group = group;
    evt->plan = plan;
    evt->option = option;
    evt->symbols = symbols;
    dmc_QM::get_mutable_instance().push_event(evt);
}

}  // namespace

// Called by process_step for each packet it pops, one after another, so a slow handler delays the
// packets behind it as well as the next heartbeat check. The result is true only when the id is
// known and the body decodes; process_step does not use it. To add a packet, add a case whose ID,
// decoded type and failure message belong together.
bool dmc_net::dispatch_packet(const dmc_packet_t& p)
{
    // The lambdas below capture qm, p and download by reference. That holds because decoded runs
    // them before it returns; a handler that stored its lambda for later would be left with
    // dangling references.
    dmc_QM& qm = dmc_QM::get_mutable_instance();
    // The same answers come to requests and to downloads: the connection tells them apart.
    const bool download = m_hs_group.holds(p.conn);
    // Each ID has to be a compile-time constant and unique among the cases: two packet classes
    // with the same ID would stop the build here rather than shadow each other at run time.
    switch (p.info.id) {
    // Session and files.
    case logout_request_pkt1::ID:
        // A logout request arrives from the server side and is acted on by on_logout_request,
        // whereas the logout response further down merely raises an event for the client.
        return decoded<logout_request_pkt1>(p, "parse logout request package error",
                                            [&](auto& pkt) { on_logout_request(pkt); });
    case login_NM_response_pkt1::ID:
        return decoded<login_NM_response_pkt1>(p, "parse login NM response package error",
                                               [&](auto& pkt) { on_login_nm_response(pkt); });
    case logout_response_pkt1::ID:
        // No field of the answer is used, yet the body is still parsed first: an answer that does
        // not decode raises no logout event.
        return decoded<logout_response_pkt1>(p, "parse logout response package error",
                                             [&](auto&) { raise(std::make_shared<dm_evt_logout_recovery>()); });
    case login_svr_response_pkt1::ID:
        // The connection is passed along with the packet because the server groups hold several
        // connections and the handler has to know which of them was answered. The NM login above
        // needs no such argument, as nm_conn() is a single connection.
        return decoded<login_svr_response_pkt1>(p, "parse login svr response package error",
                                                [&](auto& pkt) { on_login_svr_response(p.conn, pkt); });
    case version_check_response_pkt1::ID:
        return decoded<version_check_response_pkt1>(p, "parse version check response package error", [&](auto& pkt) {
            auto evt = std::make_shared<dm_evt_version_check_recovery>();
            evt->result = pkt.result;
            evt->message = pkt.message;
            raise(evt);
        });
    case svr_list_response_pkt1::ID:
        return decoded<svr_list_response_pkt1>(p, "parse svr list response package error",
                                               [&](auto& pkt) { on_svr_list_response(pkt); });
    case upload_file_response_pkt1::ID:
        return decoded<upload_file_response_pkt1>(p, "parse upload file response package error",
                                                  [&](auto& pkt) { on_upload_file_response(pkt); });
    case download_file_response_pkt1::ID:
        // Requests built by send_download_request are answered here. It notes the file kind,
        // market, name and target before sending, so the expectation is already in place when this
        // answer is processed.
        return decoded<download_file_response_pkt1>(p, "parse download file response package error",
                                                    [&](auto& pkt) { on_download_file_response(pkt); });

    // Pushes.
    case memory_broadcast_pkt2::ID:
        // The quote module has separate entry points for pushed and for requested data: this push
        // goes to recv_new_active_memory, the answer act_memory_response_pkt2 to
        // recv_active_memory_recovery. Keep that split when adding a packet.
        return decoded<memory_broadcast_pkt2>(p, "parse memory broadcast package error",
                                              [&](auto& pkt) { qm.recv_new_active_memory(pkt); });
    case market_status_broadcast_pkt2::ID:
        return decoded<market_status_broadcast_pkt2>(p, "parse market status broadcast package error",
                                                     [&](auto& pkt) { qm.recv_new_market_status(pkt); });
    case market_action_broadcast_pkt2::ID:
        return decoded<market_action_broadcast_pkt2>(p, "parse market action broadcast package error",
                                                     [&](auto& pkt) { qm.recv_new_market_action(pkt); });
    case section_status_broadcast_pkt2::ID:
        return decoded<section_status_broadcast_pkt2>(p, "parse section status broadcast package error",
                                                      [&](auto& pkt) { qm.recv_new_section_status(pkt); });
    case ta_memory_broadcast_pkt2::ID:
        return decoded<ta_memory_broadcast_pkt2>(p, "parse ta broadcast package error",
                                                 [&](auto& pkt) { qm.recv_new_ta_memory(pkt); });
    case ta_signal_broadcast_pkt2::ID:
        return decoded<ta_signal_broadcast_pkt2>(p, "parse ta signal broadcast package error",
                                                 [&](auto& pkt) { qm.recv_new_ta_signal(pkt); });
    case block_broadcast_pkt2::ID:
        // Block pushes are taken by this class itself instead of going directly to the quote
        // module like the pushes above.
        return decoded<block_broadcast_pkt2>(p, "parse block broadcast package error",
                                             [&](auto& pkt) { on_block_push(pkt); });
    case notify_broadcast_pkt3::ID:
        // Notifications belong to dmc_NM, both when pushed one by one here and when they come as
        // the answer to a list request.
        return decoded<notify_broadcast_pkt3>(p, "parse notify broadcast package error",
                                              [&](auto& pkt) { dmc_NM::get_mutable_instance().recv_new_notify(pkt); });

    // Markets.
    case market_status_response_pkt2::ID:
        return decoded<market_status_response_pkt2>(p, "parse market status response package error",
                                                    [&](auto& pkt) { qm.recv_market_status_recovery(pkt); });
    case section_table_response_pkt2::ID:
        return decoded<section_table_response_pkt2>(p, "parse section table response package error",
                                                    [&](auto& pkt) { qm.recv_section_table_recovery(pkt); });
    case symbol_table_response_pkt2::ID:
        return decoded<symbol_table_response_pkt2>(p, "parse symbol table response package error",
                                                   [&](auto& pkt) { qm.recv_symbol_table_recovery(pkt); });
    case sta_memory_response_pkt2::ID:
        return decoded<sta_memory_response_pkt2>(p, "parse sta memory response package error",
                                                 [&](auto& pkt) { qm.recv_sta_memory_recovery(pkt); });
    case lately_days_response_pkt2::ID:
        return decoded<lately_days_response_pkt2>(p, "parse lately days response package error",
                                                  [&](auto& pkt) { qm.recv_lately_days_recovery(pkt); });
    case section_status_response_pkt2::ID:
        return decoded<section_status_response_pkt2>(p, "parse section status response package error",
                                                     [&](auto& pkt) { qm.recv_section_status_recovery(pkt); });

    // Symbol data.
    case act_memory_response_pkt2::ID:
        // The download event is an addition, not an alternative: the quote module gets the data on
        // either path. The event names the symbol alone, since a snapshot request has no date to
        // tell apart.
        return decoded<act_memory_response_pkt2>(p, "parse act memory response package error", [&](auto& pkt) {
            if (download) {
                auto evt = std::make_shared<dm_evt_memory_download>();
                evt->symbol = pkt.sym;
                raise(evt);
            }
            DmcApi::Log().Event("act memory response %d %s", pkt.sym.market, pkt.sym.code.c_str());
            qm.recv_active_memory_recovery(pkt);
        });
    case act_item_memory_response_pkt2::ID:
        return decoded<act_item_memory_response_pkt2>(p, "parse act item memory response package error",
                                                      [&](auto& pkt) { qm.recv_active_item_memory_recovery(pkt); });
    case tick_response_pkt2::ID:
        return decoded<tick_response_pkt2>(p, "parse tick response package error",
                                           [&](auto& pkt) { qm.recv_tick_recovery(pkt); });
    case min_response_pkt2::ID:
        // Minute data are asked for by symbol and date, so the download event carries the date
        // too; with the symbol alone, the answers for two days of the same symbol could not be
        // told apart. Answers on other connections raise no event here and just reach the quote
        // module.
        return decoded<min_response_pkt2>(p, "parse min response package error", [&](auto& pkt) {
            if (download)
                raise_dated<dm_evt_min_download>(pkt);
            qm.recv_min_recovery(pkt);
        });
    case tmk_response_pkt2::ID:
        // Same course as the minute data, with an event type of its own so that a listener can
        // tell which of the two series has come for that symbol and date.
        return decoded<tmk_response_pkt2>(p, "parse tmk response package error", [&](auto& pkt) {
            if (download)
                raise_dated<dm_evt_tmk_download>(pkt);
            qm.recv_tmk_recovery(pkt);
        });
    case history_response_pkt2::ID:
        return decoded<history_response_pkt2>(p, "parse history response package error", [&](auto& pkt) {
            // The quote module takes the data first, so its call has returned by the time the
            // event is queued. This case asks conn_kind for the history kind instead of using the
            // download flag.
            qm.recv_history_recovery(pkt);
            if (conn_kind(p.conn) == dmc_conn_kind::history)
                raise_history_download(pkt, pkt.recovered, pkt.server);
        });
    case register_symbol_response_pkt2::ID:
        // Nothing depends on the content of a registration answer, so the handler is empty. The
        // case is still needed: it logs a body that does not decode and keeps the id from falling
        // through to the default, which would return false.
        return decoded<register_symbol_response_pkt2>(p, "parse register symbol response package error",
                                                      [](auto&) {});
    case unregister_symbol_response_pkt2::ID:
        return decoded<unregister_symbol_response_pkt2>(p, "parse unregister symbol response package error",
                                                        [](auto&) {});
    case auc_response_pkt2::ID:
        return decoded<auc_response_pkt2>(p, "parse auc response package error",
                                          [&](auto& pkt) { qm.recv_auc_recovery(pkt); });
    case download_history_response_pkt2::ID:
        return decoded<download_history_response_pkt2>(p, "parse download history response package error",
                                                       [&](auto& pkt) {
                                                           // There is no test of the connection here, unlike in
                                                           // the history case: the packet class already says
                                                           // that this is a download, and download_history
                                                           // sends its request over the history kind only. Here
                                                           // the event is queued before the quote module is
                                                           // called.
                                                           raise_history_download(pkt, pkt.range, pkt.rest);
                                                           qm.recv_download_history_recovery(pkt);
                                                       });
    case tmk5s_response_pkt2::ID:
        return decoded<tmk5s_response_pkt2>(p, "parse tmk 5s response package error",
                                            [&](auto& pkt) { qm.recv_tmk5s_recovery(pkt); });
    case shr_stru_response_pkt2::ID:
        return decoded<shr_stru_response_pkt2>(p, "parse shr stru response package error",
                                               [&](auto& pkt) { qm.recv_shr_stru_recovery(pkt); });
    case F10_response_pkt2::ID:
        return decoded<F10_response_pkt2>(p, "parse F10 response package error",
                                          [&](auto& pkt) { qm.recv_F10file_recovery(pkt); });
    case get_block_ranking_top_response_pkt2::ID:
        return decoded<get_block_ranking_top_response_pkt2>(
            p, "parse get block ranking top response package error",
            [&](auto& pkt) { qm.recv_get_block_ranking_top_recovery(pkt); });
    case get_symbol_block_ranking_response_pkt2::ID:
        return decoded<get_symbol_block_ranking_response_pkt2>(
            p, "parse get symbol block ranking response package error",
            [&](auto& pkt) { qm.recv_get_symbol_block_ranking_recovery(pkt); });

    // Analysis data and selections.
    case ta_memory_response_pkt2::ID:
        return decoded<ta_memory_response_pkt2>(p, "parse ta memory response package error",
                                                [&](auto& pkt) { qm.recv_ta_memory_recovery(pkt); });
    case ta_tmk_response_pkt2::ID:
        return decoded<ta_tmk_response_pkt2>(p, "parse ta tmk response package error",
                                             [&](auto& pkt) { qm.recv_ta_tmk_recovery(pkt); });
    case ta_history_response_pkt2::ID:
        return decoded<ta_history_response_pkt2>(p, "parse ta history response package error",
                                                 [&](auto& pkt) { qm.recv_ta_history_recovery(pkt); });
    case ta_signal_response_pkt2::ID:
        return decoded<ta_signal_response_pkt2>(p, "parse ta signal response package error",
                                                [&](auto& pkt) { qm.recv_ta_signal_recovery(pkt); });
    case ta_select_response_pkt2::ID:
        // The answer contributes its symbols and nothing else. The event therefore shows group 0
        // even when request_ta_select asked for, say, group 2; a client that needs the group has
        // to remember what it asked.
        return decoded<ta_select_response_pkt2>(p, "parse ta select response package error",
                                                [&](auto& pkt) { raise_selection(0, std::string(), 0, pkt.syms); });
    case ta_item_memory_response_pkt2::ID:
        return decoded<ta_item_memory_response_pkt2>(p, "parse ta item memory response package error",
                                                     [&](auto& pkt) { qm.recv_ta_item_memory_recovery(pkt); });
    case ta_plan_select_response_pkt2::ID:
        // Group, plan and option are taken from the answer, so several plan selections under way
        // at once can be told apart by their events.
        return decoded<ta_plan_select_response_pkt2>(
            p, "parse ta plan select response package error",
            [&](auto& pkt) { raise_selection(pkt.group, pkt.plan, pkt.option, pkt.syms); });

    // Notifications and cloud values.
    case notify_list_response_pkt3::ID:
        return decoded<notify_list_response_pkt3>(
            p, "parse notify list response package error",
            [&](auto& pkt) { dmc_NM::get_mutable_instance().recv_notify_list_recovery(pkt); });
    case get_new_cvalue_response_pkt3::ID:
        // These answers also come without a direct request: heartbeat_pass asks for the newest
        // values of the registered cloud items whenever their request lists are complete, so this
        // handler runs again and again while items are registered.
        return decoded<get_new_cvalue_response_pkt3>(p, "parse new cvalue response package error",
                                                     [&](auto& pkt) { qm.recv_new_value_recovery(pkt); });
    case get_new_cvalue_minbase_response_pkt3::ID:
        return decoded<get_new_cvalue_minbase_response_pkt3>(
            p, "parse new cvalue minbase response package error",
            [&](auto& pkt) { qm.recv_new_value_minbase_recovery(pkt); });
    case get_cvalue_history_response_pkt3::ID:
        // Requests by count and by start date use the same packet class, so this one case serves
        // both.
        return decoded<get_cvalue_history_response_pkt3>(p, "parse cvalue history response package error",
                                                         [&](auto& pkt) { qm.recv_value_history_recovery(pkt); });
    case get_new_cindexcount_response_pkt3::ID:
        // Like the newest values, the newest index counts are also requested by the heartbeat
        // pass.
        return decoded<get_new_cindexcount_response_pkt3>(p, "parse new cindexcount response package error",
                                                          [&](auto& pkt) { qm.recv_new_indexcount_recovery(pkt); });
    case get_new_cindexcount_minbase_response_pkt3::ID:
        return decoded<get_new_cindexcount_minbase_response_pkt3>(
            p, "parse new cindexcount minbase response package error",
            [&](auto& pkt) { qm.recv_new_indexcount_minbase_recovery(pkt); });
    case get_cindexcount_history_response_pkt3::ID:
        return decoded<get_cindexcount_history_response_pkt3>(
            p, "parse cindexcount history response package error",
            [&](auto& pkt) { qm.recv_indexcount_history_recovery(pkt); });
    default:
        // An unknown id is dropped without a log line and its body is not touched. Heartbeat and
        // speed answers do not get this far, because on_packet deals with them before it queues
        // anything.
        return false;
    }
}
