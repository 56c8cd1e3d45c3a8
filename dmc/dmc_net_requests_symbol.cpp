// Builders of the requests about symbols: registration, snapshots, intraday data, history,
// share structure, company pages, rankings and notifications.
#include "dmc/dmc_NM.h"
#include "dmc/dmc_QM.h"
#include "dmc/dmc_levels.h"
#include "dmc/dmc_net.h"
#include "dmc/dmc_net_build.h"
#include "platform/codec/pkt/packets.h"

using dmc_build::dated_request;
using dmc_build::goes_out;
using dmc_build::history_request;
using dmc_build::send_per_level;
using dmc_build::send_prepared;

namespace {

// Only local data that already answer the request keep the share structure from being asked.
constexpr dmresult_t local_data_suffice = 2;
// Rankings and notifications come from the servers of level 1.
constexpr uint16_t level_one = 1;

dmc_QM& qm()
{
    return dmc_QM::get_mutable_instance();
}

}  // namespace

bool dmc_net::register_symbols(const std::vector<symbol_info>& symbols)
{
    // The list may mix markets whose servers are of different levels, so it goes through
    // send_per_level instead of a single send_built with one level. The callback is empty because
    // the packet needs nothing besides its symbols.
    return send_per_level<register_symbol_request_pkt2>(*this, symbols, dmc_conn_kind::quote, [](auto&) {});
}

bool dmc_net::unregister_symbols(const std::vector<symbol_info>& symbols)
{
    return send_per_level<unregister_symbol_request_pkt2>(*this, symbols, dmc_conn_kind::quote, [](auto&) {});
}

// The quote module is not consulted, so each call sends a request. The caller chooses the kind of
// connection, and that matters later: dispatch_packet raises the download event when the answer
// comes over the history group.
bool dmc_net::request_act_memory(const symbol_info& symbol, uint8_t kind)
{
    act_memory_request_pkt2 pkt;
    pkt.sym = symbol;
    return send_built(pkt, kind, server_level_of_market(symbol.market));
}

bool dmc_net::request_act_item_memory(const std::vector<symbol_info>& symbols, const std::vector<uint16_t>& items,
                                      uint8_t kind)
{
    // The callback gives the same item list to each packet that is built, whichever symbols it
    // carries.
    return send_per_level<act_item_memory_request_pkt2>(*this, symbols, kind,
                                                         [&](auto& pkt) { pkt.items = items; });
}

bool dmc_net::request_tick(const symbol_info& symbol, const qen::xdate& date, int32_t count, bool first, bool reset)
{
    tick_request_pkt2 pkt;
    pkt.sym = symbol;
    pkt.date = date;
    // The modes as the builders here use them: 1 for a first request, 0 for a following one; the
    // history requests add 2 for a request by date.
    pkt.mode = first ? 1 : 0;
    pkt.count = count;
    // The module's call is an argument, so it has run, with all fields set, before send_prepared
    // starts; its answer is what send_prepared gets to judge the request by.
    return send_prepared(*this, pkt, qm().request_tick(pkt, reset), dmc_conn_kind::quote);
}

// A request sent with the history kind is a download: its answer makes dispatch_packet raise
// dm_evt_min_download besides storing the data.
bool dmc_net::request_min(const symbol_info& symbol, const qen::xdate& date, bool reset, uint8_t kind)
{
    auto pkt = dated_request<min_request_pkt2>(symbol, date);
    return send_prepared(*this, pkt, qm().request_min(pkt, reset), kind);
}

// There is no choice of connection here, and dispatch_packet has no download event for auction
// data.
bool dmc_net::request_auction(const symbol_info& symbol, const qen::xdate& date, bool reset)
{
    auto pkt = dated_request<auc_request_pkt2>(symbol, date);
    return send_prepared(*this, pkt, qm().request_auc(pkt, reset), dmc_conn_kind::quote);
}

bool dmc_net::request_tmk(const symbol_info& symbol, const qen::xdate& date, bool reset, uint8_t kind)
{
    auto pkt = dated_request<tmk_request_pkt2>(symbol, date);
    return send_prepared(*this, pkt, qm().request_tmk(pkt, reset), kind);
}

bool dmc_net::request_tmk5s(const symbol_info& symbol, const qen::xdate& date, bool reset)
{
    auto pkt = dated_request<tmk5s_request_pkt2>(symbol, date);
    return send_prepared(*this, pkt, qm().request_tmk5s(pkt, reset), dmc_conn_kind::quote);
}

bool dmc_net::request_history(const symbol_info& symbol, uint16_t type, int32_t count, bool first, bool reset,
                              uint8_t kind)
{
    // Asking for the first 300 bars gives mode 1 and count 300; the next 300 give mode 0 with the
    // same count. No end date is passed in either case.
    auto pkt = history_request<history_request_pkt2>(symbol, type, first ? 1 : 0, count);
    return send_prepared(*this, pkt, qm().request_hisotry(pkt, reset), kind);
}

bool dmc_net::request_history_by_date(const symbol_info& symbol, uint16_t type, const qen::xdate& end,
                                      int32_t count, bool reset)
{
    // Mode 2 goes with the end date, from which count is to be understood; the two must be set
    // together.
    auto pkt = history_request<history_request_pkt2>(symbol, type, 2, count, end);
    return send_prepared(*this, pkt, qm().request_hisotry(pkt, reset), dmc_conn_kind::quote);
}

bool dmc_net::download_history(const symbol_info& symbol, uint16_t type, const qen::xdate& end, int32_t count,
                               bool option)
{
    // A packet class of its own, not history_request_pkt2 with another connection: its answer
    // raises the download event without any look at the connection.
    download_history_request_pkt2 pkt;
    pkt.sym = symbol;
    pkt.type = type;
    pkt.date = end;
    pkt.count = count;
    return send_prepared(*this, pkt, qm().download_hisotry(pkt, option), dmc_conn_kind::history);
}

bool dmc_net::request_shr_stru(const symbol_info& symbol, uint8_t kind)
{
    shr_stru_request_pkt2 pkt;
    pkt.sym = symbol;
    const dmresult_t answer = qm().request_shr_stru(pkt);
    // The data are already there, so the caller gets true although nothing is sent. No answer
    // packet will follow in this case, so a caller must not wait for one.
    if (answer == local_data_suffice)
        return true;
    return send_prepared(*this, pkt, answer, kind);
}

bool dmc_net::request_f10(const symbol_info& symbol, uint8_t page)
{
    // Refused only when both parts are missing: market 0 with a code is a valid symbol, and a
    // market other than 0 with an empty code passes too.
    if (symbol.market == 0 && symbol.code.empty())
        return false;
    F10_request_pkt2 pkt;
    pkt.sym = symbol;
    pkt.page = page;
    // Called before sending so that the module sees the packet first; its result does not hold the
    // request back.
    qm().request_F10file(pkt);
    return send_built(pkt, dmc_conn_kind::history, server_level_of_market(symbol.market));
}

bool dmc_net::request_block_ranking_top(const std::string& category, uint16_t item, const qen::xdate& date,
                                        uint32_t count, bool option)
{
    get_block_ranking_top_request_pkt2 pkt;
    pkt.category = category;
    pkt.item = item;
    pkt.date = date;
    pkt.count = count;
    pkt.order = option ? 1 : 0;
    // The && fixes the order: the module is asked first, and when it declines nothing is sent and
    // the result is false. The level is fixed because a category has no market to derive one from.
    return goes_out(qm().request_get_block_ranking_top(pkt)) &&
           send_built(pkt, dmc_conn_kind::quote, level_one);
}

// Goes out on each call, without asking the quote module first as the top ranking does.
bool dmc_net::request_symbol_block_ranking(const symbol_info& symbol, const std::vector<std::string>& categories,
                                           uint16_t item, const qen::xdate& date)
{
    get_symbol_block_ranking_request_pkt2 pkt;
    pkt.sym = symbol;
    pkt.categories = categories;
    pkt.item = item;
    pkt.date = date;
    return send_built(pkt, dmc_conn_kind::quote, level_one);
}

bool dmc_net::request_notify_list()
{
    notify_list_request_pkt3 pkt;
    // The notification module decides here in place of the quote module, and it also receives the
    // answer in dispatch_packet.
    return goes_out(dmc_NM::get_mutable_instance().request_notify_list(pkt)) &&
           send_built(pkt, dmc_conn_kind::quote, level_one);
}
