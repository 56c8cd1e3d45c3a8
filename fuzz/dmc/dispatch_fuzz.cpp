// Packets as a server could send them, through the client's receive step and its dispatch by
// packet id into the quote, notification and block modules. The first byte picks a packet id of
// the dispatch table (or, past the table, takes the id from the next four bytes), the second the
// connection it came on (a quote or a history connection, or one the client does not know); the
// rest is the body.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/evtbase.h"
#include "dmc/DmcApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_net.h"
#include "platform/codec/pkt/packets.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/market_data_generator.h"

namespace {

constexpr uint32_t packet_ids[] = {
    0x80000001, 0x80000002, 0x00000001,
    logout_request_pkt1::ID, memory_broadcast_pkt2::ID, market_status_broadcast_pkt2::ID,
    market_action_broadcast_pkt2::ID, section_status_broadcast_pkt2::ID, ta_memory_broadcast_pkt2::ID,
    ta_signal_broadcast_pkt2::ID, block_broadcast_pkt2::ID, notify_broadcast_pkt3::ID,
    login_NM_response_pkt1::ID, logout_response_pkt1::ID, login_svr_response_pkt1::ID,
    version_check_response_pkt1::ID, svr_list_response_pkt1::ID, upload_file_response_pkt1::ID,
    download_file_response_pkt1::ID, market_status_response_pkt2::ID, section_table_response_pkt2::ID,
    symbol_table_response_pkt2::ID, sta_memory_response_pkt2::ID, lately_days_response_pkt2::ID,
    section_status_response_pkt2::ID, act_memory_response_pkt2::ID, act_item_memory_response_pkt2::ID,
    tick_response_pkt2::ID, min_response_pkt2::ID, tmk_response_pkt2::ID,
    history_response_pkt2::ID, register_symbol_response_pkt2::ID, unregister_symbol_response_pkt2::ID,
    auc_response_pkt2::ID, download_history_response_pkt2::ID, tmk5s_response_pkt2::ID,
    shr_stru_response_pkt2::ID, ta_memory_response_pkt2::ID, ta_tmk_response_pkt2::ID,
    ta_history_response_pkt2::ID, ta_signal_response_pkt2::ID, ta_select_response_pkt2::ID,
    ta_item_memory_response_pkt2::ID, ta_plan_select_response_pkt2::ID, F10_response_pkt2::ID,
    get_block_ranking_top_response_pkt2::ID, get_symbol_block_ranking_response_pkt2::ID,
    notify_list_response_pkt3::ID, get_new_cvalue_response_pkt3::ID, get_new_cvalue_minbase_response_pkt3::ID,
    get_cvalue_history_response_pkt3::ID, get_new_cindexcount_response_pkt3::ID,
    get_new_cindexcount_minbase_response_pkt3::ID, get_cindexcount_history_response_pkt3::ID,
};
constexpr size_t id_count = sizeof packet_ids / sizeof packet_ids[0];

constexpr uint32_t quote_svid = 5;
constexpr uint32_t history_svid = 7;
constexpr uint32_t unknown_svid = 9;

svr_info_t every_level(uint16_t kind)
{
    return svr_info_t{kind, "127.0.0.1", 1, 1.0f, {1, 2, 3, 4}};
}

// The client once for the process: its quote module over the loopback server's markets, and a
// quote and a history connection in its groups (never connected) to tell requests from downloads.
struct client {
    client()
    {
        clock.set_local(2024, 3, 15, 10, 0, 0);
        DmcApi::SetLogPath(logs.path() + "/");
        quote_server::data_options data;
        data.seed = 3;
        data.stock_symbols = 6;
        data.futures_symbols = 2;
        data.day_history_days = 5;
        data.minute_history_days = 1;
        quote_fixture::write_installation(tree.path(), quote_server::server_installation(data));
        QuoApi::Initialize(tree.path());
        for (const uint8_t market : {1, 5, 16})
            QuoApi::AddMarket(market);
        dmc_net& net = dmc_net::get_mutable_instance();
        auto quote = std::make_shared<dmc_conn_t>();
        quote->conn = {quote_svid, 0};
        quote->server = every_level(dmc_conn_kind::quote);
        net.quote_group().add(quote);
        auto history = std::make_shared<dmc_conn_t>();
        history->conn = {history_svid, 0};
        history->server = every_level(dmc_conn_kind::history);
        net.history_group().add(history);
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder logs, tree;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static client world;
    if (size < 2)
        return 0;
    size_t at = 0;
    uint32_t id = 0;
    if (const uint8_t pick = data[at++]; pick < id_count) {
        id = packet_ids[pick];
    } else {
        if (size < at + 4)
            return 0;
        id = uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
             uint32_t{data[at + 3]} << 24;
        at += 4;
    }
    if (at >= size)
        return 0;
    const uint32_t svids[] = {quote_svid, history_svid, unknown_svid};
    const qen::net::conninfo_t conn{svids[data[at++] % 3], 0};
    qen::binbuffer body = qen::binbuffer::uninitialized(static_cast<uint32_t>(size - at));
    if (size > at)
        std::memcpy(body.data(), data + at, size - at);

    dmc_net& net = dmc_net::get_mutable_instance();
    net.on_packet(conn, qen::net::packetinfo_t{id, 1, 0}, body);
    while (net.received_count() != 0)
        net.process_step();

    std::vector<std::shared_ptr<qen::evt::evtbase>> events;
    while (DmcApi::PopEvent(events, 1024)) {
    }
    return 0;
}
