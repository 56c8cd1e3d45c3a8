// The data side from end to end against the loopback server: login, registration and pushed
// snapshots read back through the facades, history asked for and read back, a connection lost
// (dropped, or the server restarted) that comes back logged in, registered and pushed to, speed
// tests, and the block, notification and cloud
// facades over the server's data.
#include <algorithm>
#include <fstream>
#include <functional>

#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/CloudApi.h"
#include "dmc/NotifyApi.h"
#include "dmc/SymbolRegister.h"
#include "modules/notify/notify_events.h"
#include "tests/dmc/server_world.h"
#include "tests/tools/quote-server/server_harness.h"
#include "tools/quote-server/reference_data.h"

namespace dmc_test {
namespace {

using namespace std::chrono_literals;

using EndToEnd = server_world;

// Runs the client's facades against a quote server in the same process, over a loopback
// connection. A test logs in, sends a request through NetApi, waits for the event that answers it
// and then reads the kept data back through QuoApi, BlockApi, NotifyApi or CloudApi. A request
// returning true says nothing yet about its answer, so the wait must come before the read. Pushes
// come when a test calls push_now(), and time moves on the manual clock when a test advances it.
constexpr uint8_t blocks_market = quote_server::block_index_market;

// Reads an item of the first record as a double. The column is looked up by item number, so two
// record sets with their fields in a different order can be compared item by item.
double number(const qen::rs::recordset& rs, uint16_t item)
{
    double value = 0;
    rs.get_field(0, rs.get_fieldinfo_pos(item)).get(value);
    return value;
}

// Checks a pushed snapshot against an independent copy: a second connection registers the same
// symbol, one push goes to both, and the client's merged snapshot must agree with what that
// connection received.
TEST_F(EndToEnd, ARegisteredSymbolsPushedSnapshotArrivesAsAnEventAndReadsBack)
{
    log_in();
    const symbol_info symbol{stock, "000001"};
    SymbolRegister view;
    ASSERT_TRUE(view.RequestRegisterSymbol({symbol}));
    // Polls the server's own list, because the request returns before the server has handled it
    // and a push made too early would miss the symbol.
    ASSERT_TRUE(eventually([&] {
        for (const uint32_t c : server->connections(quote_server::role::quote))
            if (server->registered_symbols(c) == std::vector<symbol_info>{symbol})
                return true;
        return false;
    }));
    ASSERT_TRUE(wait_for<dm_evt_memory_recovery>([&](const auto& e) { return e.symbol == symbol; }))
        << "the registration asks for the snapshot";

    // A second connection of our own registers the symbol too and keeps what is pushed.
    qen::net::wsock_comm_manager manager;
    ASSERT_TRUE(manager.start_all());
    auto witness = std::make_shared<server_test::raw_client>(&manager);
    witness->set_connect("127.0.0.1", server->port(), false, 0);
    std::shared_ptr<qen::net::comm_service> service = witness;
    ASSERT_TRUE(manager.add_service(service));
    ASSERT_TRUE(manager.start_one(witness->svid()));
    ASSERT_TRUE(eventually([&] { return witness->connected(); }));
    // Login takes two steps: the first answer hands out a session key, and the second login shows
    // that key and names the connection kind, 0x85 for quotes.
    login_NM_request_pkt1 nm_login;
    nm_login.form = 1;
    nm_login.user = "witness";
    const auto key = witness->ask<login_NM_response_pkt1>(nm_login);
    // Fatal, because the key is read from this answer a few lines below.
    ASSERT_TRUE(key);
    login_svr_request_pkt1 svr_login;
    svr_login.conn_kind = 0x85;
    svr_login.user = "witness";
    svr_login.session_key = key->session_key;
    ASSERT_TRUE(witness->ask<login_svr_response_pkt1>(svr_login));
    register_symbol_request_pkt2 reg;
    reg.syms = {symbol};
    ASSERT_TRUE(witness->ask<register_symbol_response_pkt2>(reg));

    // Snapshot events from the registration are dropped, so the one awaited below must come from
    // the push.
    forget_events();
    // A single push feeds both sides; with separate pushes the values could differ.
    server->push_now();
    const auto pushed = witness->wait<memory_broadcast_pkt2>();
    ASSERT_TRUE(pushed);
    ASSERT_TRUE(wait_for<dm_evt_new_memory>([&](const auto& e) { return e.symbol == symbol; }));
    // The record set names the items wanted and has room for one record, which the call below
    // fills.
    qen::rs::recordset held = QuoApi::CreateRecordset({103, 107, 108, 211, 214}, 1);
    ASSERT_EQ(QuoApi::GetMemoryRecordset(held, symbol), 0);
    for (const uint16_t item : {103, 107, 108, 211, 214})
        EXPECT_DOUBLE_EQ(number(held, item), number(pushed->rs, item)) << item;
    manager.stop_all();
}

// Starts without local bars, asks for 20 daily ones and reads the newest five back by position.
TEST_F(EndToEnd, HistoryWithoutLocalBarsIsAskedForArrivesAndReadsBack)
{
    log_in();
    const symbol_info symbol{stock, "000002"};
    int count = -1;
    // Having no bars is not an error: the call returns 0, its success value, and sets the count to
    // 0 in place of the -1.
    EXPECT_EQ(QuoApi::GetHistoryCount(count, symbol, 101), 0);
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(NetApi::RequestHistory(symbol, 101, 20, true, false));
    // The event must match both symbol and type, so the answer to another history request would
    // not end the wait.
    const auto recovered =
        wait_for<dm_evt_history_recovery>([&](const auto& e) { return e.symbol == symbol && e.type == 101; });
    ASSERT_TRUE(recovered);
    ASSERT_EQ(QuoApi::GetHistoryCount(count, symbol, 101), 0);
    // A lower bound, since the server may send more bars than were asked for.
    EXPECT_GE(count, 20);
    qen::rs::recordset bars;
    // Positions run from oldest to newest, so this takes the last five: with a count of 20 it
    // starts at 15 and covers 15 to 19.
    ASSERT_EQ(QuoApi::GetHistoryByPos(bars, symbol, 101, count - 5, 5, DividenMode{}), 0);
    ASSERT_EQ(bars.get_reccount(), 5);
    qen::xdate last;
    // Row 4 is the last of the five and so the newest bar.
    bars.get_field(4, bars.get_fieldinfo_pos(102)).get(last);
    EXPECT_LT(last, qen::xdate(20240315u)) << "the history ends before today";
    for (int i = 0; i < 5; ++i) {
        double close = 0;
        bars.get_field(i, bars.get_fieldinfo_pos(105)).get(close);
        EXPECT_GT(close, 0) << i;
    }
}

// Loses the quote connection in two ways and runs the same recovery checks after each: login,
// registration, snapshot, then a push. The order matters, as each step builds on the one before.
TEST_F(EndToEnd, ALostConnectionComesBackLoggedInRegisteredAndPushedTo)
{
    log_in();
    const symbol_info symbol{futures, "CU2401"};
    SymbolRegister view;
    ASSERT_TRUE(view.RequestRegisterSymbol({symbol}));
    // Accepts any quote connection with any registration, because the connection that comes back
    // need not have the number of the lost one.
    auto registered_somewhere = [&] {
        for (const uint32_t c : server->connections(quote_server::role::quote))
            if (!server->registered_symbols(c).empty())
                return true;
        return false;
    };
    ASSERT_TRUE(eventually(registered_somewhere));
    // As the login window does once the servers are known: only the data connections stay.
    NetApi::DisconnectNM();

    // The server drops the connections, or goes and comes back on its port and folder.
    struct loss {
        const char* name;
        std::function<void()> lose, come_back;
    } losses[] = {
        {"dropped", [&] { server->drop_connections(quote_server::role::quote); }, [] {}},
        {"server restarted", [&] { server->stop(); },
         [&] {
             // Starts from the settings of the first server, which keeps its folder, and adds the
             // port it was really given. The port is read before the old object is replaced, and
             // that server has already stopped, so the port is free to be taken again.
             quote_server::server_options again = server_setup;
             again.port = server->port();
             server = std::make_unique<quote_server::quote_server>(again);
             ASSERT_TRUE(server->start());
         }},
    };
    for (const loss& k : losses) {
        SCOPED_TRACE(k.name);
        // Without this, the login and snapshot events of the start or of the previous loss would
        // satisfy the waits below at once.
        forget_events();
        k.lose();
        // Waits until the client itself has noticed the loss of its quote connection; the checks
        // that follow describe its state from then on.
        ASSERT_TRUE(wait_for<dm_evt_tcp_client>([](const auto& e) { return e.conn_kind == 0x85 && e.state == 3; }));
        // An error state need not occur in each kind of loss, so the loop checks the ones that did
        // and passes when there are none.
        for (const auto& e : seen<dm_evt_tcp_client>()) {
            if (e->conn_kind == 0x85 && e->state == 4) {
                EXPECT_NE(e->error, 0) << "an error state carries the transport's code";
            }
        }
        EXPECT_FALSE(NetApi::IsConnected());
        // A fatal assertion inside the lambda leaves the lambda alone; this wrapper makes it end
        // the test as well.
        ASSERT_NO_FATAL_FAILURE(k.come_back());

        // Reconnecting waits on the manual clock, which has stood still so far, so the
        // disconnected state above could be checked without a race. Moving it 3.1 s makes the
        // attempt due.
        clock.advance(3100ms);
        const auto login = wait_for<dm_evt_login_svr_recovery>([](const auto& e) { return e.conn_kind == 0x85; });
        ASSERT_TRUE(login);
        // The connection that hands out keys was closed before the loop, so the client can log in
        // only with the key it kept, and a restarted server has to accept it too.
        EXPECT_EQ(login->flag, 0) << "the stored key is taken again: " << login->message;
        ASSERT_TRUE(eventually(registered_somewhere)) << "registered again after the new login";
        EXPECT_TRUE(eventually([] { return NetApi::IsConnected(); }));
        ASSERT_TRUE(wait_for<dm_evt_memory_recovery>([&](const auto& e) { return e.symbol == symbol; }))
            << "the snapshot asked for again";
        // Pushed only after the registration was seen on the server again; an earlier push would
        // not include the symbol.
        server->push_now();
        EXPECT_TRUE(wait_for<dm_evt_new_memory>([&](const auto& e) { return e.symbol == symbol; }))
            << "the pushes reach the client again";
    }
    EXPECT_GE(NetApi::GetQSClientAutoConnectCount(), 1);
}

// Measures a running server and then the same port once nothing listens there. The client is
// started but not logged in, since the test needs no session.
TEST_F(EndToEnd, SpeedTestsMeasureTheServerAndFailOnAClosedPort)
{
    ASSERT_TRUE(NetApi::Start());
    ASSERT_TRUE(NetApi::TestWebWorkSpeed("127.0.0.1", server->port()));
    const auto answered = wait_for<dm_evt_test_webwork_speed>();
    ASSERT_TRUE(answered);
    // Zero is allowed, because a loopback answer can take less than a millisecond.
    EXPECT_GE(answered->elapsed_ms, 0);
    // Both results arrive as the same kind of event, so the first has to go before the second is
    // awaited.
    forget_events();
    const int port = server->port();
    server->stop();
    ASSERT_TRUE(NetApi::TestWebWorkSpeed("127.0.0.1", port));
    const auto failed = wait_for<dm_evt_test_webwork_speed>();
    ASSERT_TRUE(failed);
    // A failed test still raises its event, with -1 where a measured time would be 0 or more.
    EXPECT_EQ(failed->elapsed_ms, -1);
}

std::string text_of(const qen::binbuffer& content)
{
    // Takes the length from the buffer, which has no closing zero to rely on.
    return std::string(reinterpret_cast<const char*>(content.data()), content.size());
}

// Takes the server's block files, notifications and cloud values through the client one after the
// other, each downloaded or requested first and then read back through its facade.
TEST_F(EndToEnd, BlockNotificationAndCloudFacadesOverTheServersData)
{
    log_in();
    const std::string path = client_tree / "SysBlock.xml";
    ASSERT_TRUE(NetApi::RequestDownloadBlockFile(path));
    // Block files and private block files answer with the same event; the file kind, 259 here and
    // 266 below, tells them apart.
    const auto blocks = wait_for<dm_evt_download_file_recovery>([](const auto& e) { return e.file_kind == 259; });
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->result, 0);
    EXPECT_EQ(blocks->file_name, path);
    // The content arrives inside the event, so the test writes it to the path itself before the
    // facade loads that file.
    write_file(path, text_of(blocks->content));
    ASSERT_TRUE(BlockApi::Load(path));

    const symbol_info bank{stock, "000001"};
    EXPECT_EQ(BlockApi::GetSymbolQenHyIndex(bank), (symbol_info{blocks_market, "880001"}));
    EXPECT_EQ(BlockApi::GetSymbolSWHyIndex1th(bank), (symbol_info{blocks_market, "880101"}));
    EXPECT_EQ(BlockApi::GetSymbolSWHyIndex2th(bank), (symbol_info{blocks_market, "880111"}));
    std::vector<symbol_info> indices;
    BlockApi::GetBlockIndexListOfSymbol(bank, indices);
    // The list is compared in order. It holds the first two indices found above but not the
    // second-level one, 880111, and adds two of other categories.
    EXPECT_EQ(indices, (std::vector<symbol_info>{{blocks_market, "880001"}, {blocks_market, "880101"},
                                                 {blocks_market, "880201"}, {blocks_market, "880301"}}));

    ASSERT_TRUE(NetApi::RequestDownloadPrivBlockFile());
    const auto priv = wait_for<dm_evt_download_file_recovery>([](const auto& e) { return e.file_kind == 266; });
    ASSERT_TRUE(priv);
    // Private blocks are loaded from the text itself, so no file is written for them.
    ASSERT_TRUE(BlockApi::LoadPriv(text_of(priv->content)));
    std::vector<block_info> private_blocks;
    ASSERT_EQ(BlockApi::GetPrivBlockList(private_blocks), 0);
    // Fatal, because the first block is taken from the list below.
    ASSERT_FALSE(private_blocks.empty());
    EXPECT_TRUE(BlockApi::IsSelfSymbol(private_blocks.front()));
    std::vector<symbol_info> watched;
    ASSERT_EQ(BlockApi::GetPrivBlockMemberList(private_blocks.front(), watched), 0);
    EXPECT_FALSE(watched.empty());

    ASSERT_TRUE(NetApi::RequestNotifyList());
    ASSERT_TRUE(wait_for<dm_evt_notify_recovery>());
    EXPECT_GT(NotifyApi::GetNotifyCount(), 0);
    notify_list notifies;
    ASSERT_EQ(NotifyApi::GetNotifyList(notifies), 0);
    ASSERT_EQ(static_cast<int>(notifies.size()), NotifyApi::GetNotifyCount());
    EXPECT_FALSE(notifies[0]->title.empty());

    // Cloud values are kept for the symbol's trade day, which the market's status gives.
    ASSERT_TRUE(NetApi::RequestMarketStatus(stock));
    ASSERT_TRUE(wait_for<dm_evt_market_status>([](const auto& e) { return e.market == stock; }));
    // Three parallel lists: symbol, value name and number at the same place form one request, here
    // the stock, "CV" and 1, the same three used to read it back.
    ASSERT_TRUE(NetApi::RequestNewCValue({bank}, {"CV"}, {1}));
    ASSERT_TRUE(wait_for<dm_evt_new_clouditem>());
    dmvalue_t latest;
    ASSERT_EQ(CloudApi::GetLatestValue(bank, "CV", 1, &latest), 0);
    // Matches the trade day of the manual clock, 15 March 2024.
    EXPECT_EQ(latest.date, 20240315u);
    EXPECT_GE(latest.value, 0.0f);
    EXPECT_LE(latest.value, 100.0f);
}

using server_test::field_of;

// Every kind of request answered by the server comes back through the dispatch to the module
// or event of its answer: a request that went to the wrong connection, or an answer handed to the
// wrong module, raises no event of the row. The kinds whose answer the client keeps read it back:
// today's intraday data hold the session since its start, not only what was pushed since 10:00.
TEST_F(EndToEnd, EachKindOfRequestIsAnsweredWithItsOwnEvent)
{
    log_in();
    const symbol_info sym{stock, "000002"};
    // Only the symbols of the market's analysis-history list keep an analysis history.
    const symbol_info analysed{stock, "000001"};
    const qen::xdate today(20240315u);
    const qen::xdate yesterday(20240314u);
    // The place of 10:00 in the trading day, about 30 for a session that opens at 9:30. Six pushes
    // alone could not reach it, so a larger count proves that the earlier part of the session
    // arrived too.
    const int minutes_before_pushes = QuoApi::GetMinPosByTradeTime(sym, qen::xtime(100000u));
    // Block rankings go out once the client knows the block index market's trade date.
    ASSERT_TRUE(QuoApi::AddMarket(blocks_market));
    ASSERT_TRUE(NetApi::RequestMarketStatus(stock));
    ASSERT_TRUE(wait_for<dm_evt_market_status>([](const auto& e) { return e.market == stock; }));
    // Pushes give the server the symbol's analysis snapshot and a signal to answer with; only
    // those of a symbol the server holds registered. The clock moves while the connections are
    // open, so it stays well inside the client's 60 s idle limit: a longer jump could close them
    // before the heartbeat that the processing thread owes at 30 s goes out.
    SymbolRegister view;
    ASSERT_TRUE(view.RequestRegisterSymbol({sym}));
    // The pushes below must find the symbol registered, so the test waits for the server to hold
    // it.
    ASSERT_TRUE(eventually([&] { return registered_on_server(sym); }));
    // Six rounds of 5 s take the clock from 10:00:00 to 10:00:30, half of the idle limit.
    for (int round = 0; round < 6; ++round) {
        server->push_now();
        clock.advance(std::chrono::seconds(5));
    }

    // Each row has a request, the kind of event that must answer it and, where the client keeps
    // the answer, a check that reads it back. Rows that leave the last part out get an empty
    // function, which the loop skips.
    const struct {
        const char* name;
        std::function<bool()> ask;
        uint32_t event;
        std::function<void()> reads_back = nullptr;
    } rows[] = {
        {"snapshot", [&] { return NetApi::ReqeustActMemory(sym); }, dm_evt_memory_recovery::KIND},
        {"snapshot items", [&] { return NetApi::ReqeustActMemory({sym}, {103, 107}); },
         dm_evt_item_memory_recovery::KIND},
        {"bars", [&] { return NetApi::RequestTmk(sym, today, true); }, dm_evt_tmk_recovery::KIND},
        {"share structure", [&] { return NetApi::RequestShrStru(sym); }, dm_evt_shr_stru_recovery::KIND},
        {"company page", [&] { return NetApi::RequestF10(sym, 1); }, dm_evt_F10_recovery::KIND},
        {"analysis snapshot", [&] { return NetApi::RequestTAMemory(sym); }, dm_evt_ta_memory_recovery::KIND},
        {"signals", [&] { return NetApi::RequestTASignal(1, 10); }, dm_evt_ta_signal_recovery::KIND},
        {"plan selection", [&] { return NetApi::RequestTAPlanSelect(1, "plan", 1); },
         dm_evt_ta_select_recovery::KIND},
        {"cloud minute values", [&] { return NetApi::RequestNewCValueMinbase(sym, "CV", 1); },
         dm_evt_new_clouditem_minbase::KIND},
        {"index counts", [&] { return NetApi::RequestNewCIndexCount({sym}, {"IC"}, {1}); },
         dm_evt_new_clouditem::KIND},
        {"ticks", [&] { return NetApi::RequestTick(sym, today, 20, true, false); }, dm_evt_tick_recovery::KIND,
         [&] {
             int count = 0;
             ASSERT_EQ(QuoApi::GetTickCount(count, sym), 0);
             // Fatal, so the loop below cannot pass merely by having nothing to look at.
             ASSERT_GT(count, minutes_before_pushes);
             qen::rs::recordset ticks;
             ASSERT_EQ(QuoApi::GetTickByPos(ticks, sym, 0, count, false), 0);
             ASSERT_EQ(static_cast<int>(ticks.get_reccount()), count);
             // The first tick must fall between the opening at 9:30 and 10:00, which no push made
             // by this test could supply.
             EXPECT_GE(field_of<qen::xtime>(ticks, 0, 101), qen::xtime(93000u));
             EXPECT_LT(field_of<qen::xtime>(ticks, 0, 101), qen::xtime(100000u));
             for (int i = 0; i < count; ++i)
                 EXPECT_GT(field_of<float>(ticks, i, 103), 0.0f) << i;
         }},
        {"minutes", [&] { return NetApi::RequestMin(sym, today, false); }, dm_evt_min_recovery::KIND,
         [&] {
             int count = 0;
             ASSERT_EQ(QuoApi::GetMinCount(count, sym, today), 0);
             ASSERT_GT(count, minutes_before_pushes);
             qen::rs::recordset minutes;
             ASSERT_EQ(QuoApi::GetMinByPos(minutes, sym, today, 0, count, false), 0);
             ASSERT_EQ(static_cast<int>(minutes.get_reccount()), count);
             // Traded minutes, not ones carried forward from the previous close: the day's
             // volume is there from the first minute on and never falls.
             float volume = 0;
             for (int i = 0; i < count; ++i) {
                 // Item 10 numbers the minutes from 0, so equality with the row shows that none is
                 // missing or doubled.
                 EXPECT_EQ(field_of<uint32_t>(minutes, i, 10), static_cast<uint32_t>(i));
                 EXPECT_GT(field_of<float>(minutes, i, 103), 0.0f) << i;
                 // Item 211 is the day's running volume. The first minute must reach at least 1
                 // and each later one the value before it: 500, 800, 800 passes, while 500, 0
                 // fails because 0 is below 500.
                 EXPECT_GE(field_of<float>(minutes, i, 211), std::max(volume, 1.0f)) << i;
                 volume = field_of<float>(minutes, i, 211);
             }
         }},
        {"auction", [&] { return NetApi::RequestAuction(sym, today, false); }, dm_evt_auc_recovery::KIND,
         [&] {
             int count = 0;
             ASSERT_EQ(QuoApi::GetAuctionCount(count, sym, today), 0);
             ASSERT_GT(count, 0);
             qen::rs::recordset auction;
             ASSERT_EQ(QuoApi::GetAuction(auction, sym, today), 0);
             ASSERT_EQ(static_cast<int>(auction.get_reccount()), count);
             for (int i = 0; i < count; ++i) {
                 const qen::xtime at = field_of<qen::xtime>(auction, i, 101);
                 // Both ends count, so a record at exactly 9:15:00 or 9:25:00 is accepted.
                 EXPECT_TRUE(at >= qen::xtime(91500u) && at <= qen::xtime(92500u)) << at.get_time();
                 EXPECT_GT(field_of<float>(auction, i, 103), 0.0f) << i;
             }
         }},
        {"analysis history", [&] { return NetApi::RequestTAHistory(analysed, 101, 20, true, false); },
         dm_evt_ta_history_recovery::KIND,
         [&] {
             int32_t count = 0;
             ASSERT_EQ(QuoApi::GetTAHistoryCount(count, analysed, 101), 0);
             ASSERT_GE(count, 20);
             qen::rs::recordset days;
             // Reads just the newest record, at position count - 1; it must be yesterday's, as the
             // day in progress is not part of the history.
             ASSERT_EQ(QuoApi::GetTAHistoryByPos(days, analysed, 101, count - 1, 1), 0);
             ASSERT_EQ(days.get_reccount(), 1u);
             EXPECT_EQ(field_of<qen::xdate>(days, 0, 102), yesterday);
         }},
        {"cloud history", [&] { return NetApi::RequestCValueHistory(sym, "CV.HIS", 101, 10, false); },
         dm_evt_clouditem_history_recovery::KIND,
         [&] {
             qen::block<dmvalue_t> values;
             ASSERT_EQ(CloudApi::GetValueHistory(sym, "CV.HIS", 101, values, 10), 0);
             // Fatal, because with an empty block the index size() - 1 below would wrap round to a
             // huge number.
             ASSERT_EQ(values.size(), 10u);
             EXPECT_EQ(values[values.size() - 1].date, yesterday.get_date());
         }},
        {"block ranking", [&] { return NetApi::RequestBlockRankingTop("BI.QENHY", 202, today, 10, true); },
         dm_evt_block_ranking_top_recovery::KIND,
         [&] {
             qen::rs::recordset top;
             // The read repeats the category, item, date, count and direction of the request, so
             // it finds the ranking that the request stored.
             ASSERT_EQ(QuoApi::GetBlockRankingTopRecordset(top, "BI.QENHY", 202, today, 10, true), 0);
             ASSERT_EQ(top.get_reccount(), 3u) << "the three industry blocks";
             for (int i = 0; i < 3; ++i) {
                 const symbol_info index{field_of<uint8_t>(top, i, 1), field_of<std::string>(top, i, 2)};
                 EXPECT_FALSE(QuoApi::GetSymbolName(index).empty()) << index.code;
                 // Ranks in item 29 start at 1, so row 0 must carry rank 1.
                 EXPECT_EQ(field_of<uint32_t>(top, i, 29), static_cast<uint32_t>(i + 1));
                 // The first row has no row above it to compare with. Equal neighbours pass, as
                 // the order need only never rise.
                 if (i > 0) {
                     EXPECT_GE(field_of<float>(top, i - 1, 27), field_of<float>(top, i, 27)) << "strongest first";
                 }
             }
         }},
        {"symbol block ranking",
         [&] { return NetApi::RequestGetSymbolBlockRanking(sym, {"BI.QENHY", "BI.SWHYL1"}, 202, yesterday); },
         dm_evt_symbol_block_ranking_recovery::KIND,
         [&] {
             // One request covered both categories, and each is read back with its own number of
             // blocks: 3 for the first, 2 for the second. The rank must lie between 1 and that
             // number.
             for (const auto& [category, blocks] : {std::pair{"BI.QENHY", 3u}, {"BI.SWHYL1", 2u}}) {
                 uint32_t rank = 0, total = 0;
                 ASSERT_EQ(QuoApi::GetSymbolBlockRanking(sym, category, 202, yesterday, rank, total), 0) << category;
                 EXPECT_EQ(total, blocks) << category;
                 EXPECT_GE(rank, 1u) << category;
                 EXPECT_LE(rank, total) << category;
             }
         }},
        {"downloaded snapshot", [&] { return NetApi::DownloadActMemory(sym); }, dm_evt_memory_download::KIND},
        {"downloaded minutes", [&] { return NetApi::DownloadMin(sym, today, true); }, dm_evt_min_download::KIND},
        {"downloaded bars", [&] { return NetApi::DownloadTmk(sym, today, true); }, dm_evt_tmk_download::KIND},
        {"downloaded history", [&] { return NetApi::DownloadHistory(sym, 101, qen::xdate(20240201u), 10, true); },
         dm_evt_history_download::KIND},
    };
    for (const auto& row : rows) {
        // Drops what earlier rows and the pushes raised, so an event found below came after this
        // row began.
        forget_events();
        EXPECT_TRUE(row.ask()) << row.name;
        // Each look adds to the events seen and drops none, so the awaited kind is found even when
        // others arrive around it.
        const bool answered = eventually([&] {
            const auto kinds = kinds_seen();
            return std::find(kinds.begin(), kinds.end(), row.event) != kinds.end();
        });
        EXPECT_TRUE(answered) << row.name;
        // Without an answer there is nothing to read back. A fatal failure inside a check leaves
        // that check alone, so the remaining rows still run.
        if (answered && row.reads_back) {
            SCOPED_TRACE(row.name);
            row.reads_back();
        }
    }
}

}  // namespace
}  // namespace dmc_test
