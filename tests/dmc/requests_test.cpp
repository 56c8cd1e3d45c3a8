// The request operations of NetApi as the servers see them: packet id, connection kind, server
// level and fields; the per-level split of many-symbol requests; the gate that sends nothing
// (and reports false) while the client is not connected; the quote module's refusals.
#include <cstring>
#include <functional>

#include "base/crc.h"
#include "quote/series/q_tamemory.h"
#include "tests/dmc/peer_world.h"

namespace dmc_test {
namespace {

using namespace std::chrono_literals;

// Calls the request operations of NetApi against three sites that share out the server levels, and
// checks where each request arrives and what it carries. The fixture logs in to all the servers,
// fetches the current trade date and clears what the peers recorded. Table-driven tests then call
// an operation, wait for its packet id in arrived() and compare site, connection kind and
// contents, with forget_arrived() before each row to keep the rows apart. The remaining tests
// cover requests that are held back, refused or stopped by the connection gate, where the false
// return and the absence of packets count.
constexpr uint8_t quote = 0x85, history = 0x86, cloud = 0x87;

// Three sites each serving every kind: levels 1 and 2, level 3, level 4.
class Requests : public peer_world {
protected:
    // Only the low site plays the net manager, so its list must name the servers of all three
    // sites and must be complete before log_in() fetches it. add_peer() comes first because the
    // entries need the ports.
    void SetUp() override
    {
        peer_world::SetUp();
        low = &add_peer();
        mid = &add_peer();
        high = &add_peer();
        low->server_list = every_kind_at(low->port(), {1, 2});
        for (const auto& s : every_kind_at(mid->port(), {3}))
            low->server_list.push_back(s);
        for (const auto& s : every_kind_at(high->port(), {4}))
            low->server_list.push_back(s);
        // Three sites with an entry for each of three kinds make nine server logins to wait for,
        // not the default three.
        log_in(*low, 9);
        // Zero means success. The date is the trade day the quote module reports for the stock
        // symbol, so it need not match the machine's calendar.
        ASSERT_EQ(QuoApi::GetSymbolTradeDate(stock_symbol, today), 0);
        for (auto* p : {low, mid, high})
            p->forget_received();
    }

    // The requests with the id that reached each site since the last look, as (site, packet).
    std::vector<std::pair<int, peer_packet>> arrived(uint32_t id)
    {
        // Packets come grouped by site in the order low, mid, high, not by time across sites;
        // within a site they keep the order of received(). Reading clears nothing, so repeated
        // calls return the same packets until forget_arrived().
        std::vector<std::pair<int, peer_packet>> out;
        scripted_peer* sites[] = {low, mid, high};
        for (int level = 0; level < 3; ++level)
            for (const auto& p : sites[level]->received(id))
                out.push_back({level, p});
        return out;
    }
    void forget_arrived()
    {
        for (auto* p : {low, mid, high})
            p->forget_received();
    }

    scripted_peer* low = nullptr;   // levels 1 and 2
    scripted_peer* mid = nullptr;   // level 3
    scripted_peer* high = nullptr;  // level 4
    // One symbol for each site: requests for the stock symbol go to low, for the futures symbol to
    // mid and for the overseas symbol to high, with exceptions such as the block ranking.
    const symbol_info stock_symbol{stock, "000001"};
    const symbol_info futures_symbol{futures, "CU2401"};
    const symbol_info overseas_symbol{overseas, "AZQL"};
    qen::xdate today;
};

// The values must match the positions in the sites array of arrived(), since the first member of
// its pairs is compared with them.
enum site { at_low = 0, at_mid = 1, at_high = 2 };

TEST_F(Requests, EachOperationSendsItsPacketOnItsConnectionKindAtItsLevel)
{
    struct row {
        const char* name;
        std::function<bool()> call;
        uint32_t id;
        uint8_t kind;
        site where;
        std::function<void(const peer_packet&)> fields;
    };
    temp_folder files;
    write_file(files / "config.xml", "<market id=\"5\"/>");
    // Must equal the text written to the file, because the expected size and checksum are computed
    // from it while the client reads the file.
    const std::string config_text = "<market id=\"5\"/>";
    const uint64_t config_crc = qen::crc64(0, config_text.data(), config_text.size());
    const taselect_t condition{103, 2, 1, 1500};

    // Rows are listed as name, call, packet id, connection kind, site and field check. A Download
    // call uses the history connection where its Request counterpart uses the quote one, with the
    // same packet id, except for the history download by date, which has an id of its own.
    const row rows[] = {
        {"snapshot", [&] { return NetApi::ReqeustActMemory(stock_symbol); }, 0x00020201, quote, at_low,
         [&](const peer_packet& p) {
             EXPECT_EQ(scripted_peer::decode<act_memory_request_pkt2>(p)->sym, stock_symbol);
         }},
        {"snapshot download", [&] { return NetApi::DownloadActMemory(futures_symbol); }, 0x00020201, history,
         at_mid, nullptr},
        {"ticks", [&] { return NetApi::RequestTick(stock_symbol, today, 25, true, false); }, 0x00020203, quote,
         at_low,
         [&](const peer_packet& p) {
             const auto r = scripted_peer::decode<tick_request_pkt2>(p);
             EXPECT_EQ(r->sym, stock_symbol);
             EXPECT_EQ(r->mode, 1);
             EXPECT_EQ(r->count, 45) << "the quote module asks for 20 more";
             EXPECT_EQ(r->date, today);
         }},
        {"minutes", [&] { return NetApi::RequestMin(stock_symbol, today, false); }, 0x00020204, quote, at_low,
         [&](const peer_packet& p) { EXPECT_EQ(scripted_peer::decode<min_request_pkt2>(p)->date, today); }},
        {"minutes download", [&] { return NetApi::DownloadMin(stock_symbol, today, true); }, 0x00020204, history,
         at_low, nullptr},
        {"auction", [&] { return NetApi::RequestAuction(stock_symbol, today, true); }, 0x00020209, quote, at_low,
         [&](const peer_packet& p) { EXPECT_EQ(scripted_peer::decode<auc_request_pkt2>(p)->from, 0); }},
        {"bars", [&] { return NetApi::RequestTmk(stock_symbol, today, false); }, 0x00020205, quote, at_low,
         nullptr},
        {"bars download", [&] { return NetApi::DownloadTmk(stock_symbol, today, true); }, 0x00020205, history,
         at_low, nullptr},
        {"5-second bars", [&] { return NetApi::RequestTmk5s(futures_symbol, today, false); }, 0x0002020B, quote,
         at_mid, nullptr},
        {"history by count", [&] { return NetApi::RequestHistory(futures_symbol, 101, 120, true, false); },
         0x00020206, quote, at_mid,
         [&](const peer_packet& p) {
             const auto r = scripted_peer::decode<history_request_pkt2>(p);
             EXPECT_EQ(r->type, 101);
             // Mode 1 goes with a request by count; the row below, which gives a date, sends mode
             // 2 together with the date and a count.
             EXPECT_EQ(r->mode, 1);
             EXPECT_EQ(r->count, 120);
         }},
        {"history by date", [&] { return NetApi::RequestHistory(stock_symbol, 101, qen::xdate(20240301u), 50, true); },
         0x00020206, quote, at_low,
         [&](const peer_packet& p) {
             const auto r = scripted_peer::decode<history_request_pkt2>(p);
             EXPECT_EQ(r->mode, 2);
             EXPECT_EQ(r->date, qen::xdate(20240301u));
             EXPECT_EQ(r->count, 50);
         }},
        {"history download", [&] { return NetApi::DownloadHistory(stock_symbol, 101, 30, false, true); },
         0x00020206, history, at_low, nullptr},
        {"history download by date",
         [&] { return NetApi::DownloadHistory(overseas_symbol, 101, qen::xdate(20240102u), 0, false); }, 0x0002020A,
         history, at_high,
         [&](const peer_packet& p) {
             const auto r = scripted_peer::decode<download_history_request_pkt2>(p);
             EXPECT_EQ(r->sym, overseas_symbol);
             EXPECT_EQ(r->date, qen::xdate(20240102u));
         }},
        {"share structure", [&] { return NetApi::RequestShrStru(stock_symbol); }, 0x0002020C, quote, at_low,
         nullptr},
        {"share structure download", [&] { return NetApi::DownloadShrStru(stock_symbol); }, 0x0002020C, history,
         at_low, nullptr},
        {"company page", [&] { return NetApi::RequestF10(futures_symbol, 4); }, 0x00020216, history, at_mid,
         [&](const peer_packet& p) { EXPECT_EQ(scripted_peer::decode<F10_request_pkt2>(p)->page, 4); }},
        {"symbol block ranking",
         [&] { return NetApi::RequestGetSymbolBlockRanking(futures_symbol, {"A", "B"}, 9, today); }, 0x0002021A,
         quote, at_low,
         [&](const peer_packet& p) {
             // The symbol is a futures one, yet the request goes to the low site and not to mid,
             // so this operation is not routed by the symbol's market.
             EXPECT_EQ(scripted_peer::decode<get_symbol_block_ranking_request_pkt2>(p)->categories,
                       (std::vector<std::string>{"A", "B"}));
         }},
        {"notifications", [] { return NetApi::RequestNotifyList(); }, 0x00030101, quote, at_low,
         [&](const peer_packet& p) {
             const auto r = scripted_peer::decode<notify_list_request_pkt3>(p);
             EXPECT_EQ(r->first, 0u);
             EXPECT_EQ(r->count, 10000u);
         }},
        {"analysis snapshot", [&] { return NetApi::RequestTAMemory(overseas_symbol); }, 0x0002020E, quote, at_high,
         nullptr},
        {"selection", [&] { return NetApi::RequestTASelect(2, {condition}, 3); }, 0x00020213, quote, at_mid,
         [&](const peer_packet& p) {
             // No symbol is given here, so the group decides the site: group 2 goes to mid, and
             // group 3 in the plan row to high.
             const auto r = scripted_peer::decode<ta_select_request_pkt2>(p);
             EXPECT_EQ(r->group, 2);
             EXPECT_EQ(r->option, 3);
             // The conditions travel as raw bytes, twelve for one condition. A wrong size ends the
             // lambda here, before memcpy could read past a shorter buffer.
             ASSERT_EQ(r->conditions.size(), 12u);
             taselect_t back;
             std::memcpy(&back, r->conditions.data(), sizeof back);
             EXPECT_EQ(back.item, 103);
             EXPECT_EQ(back.type, 2);
             EXPECT_EQ(back.code, 1);
             EXPECT_EQ(back.value, 1500);
         }},
        {"plan selection", [] { return NetApi::RequestTAPlanSelect(3, "plan", 2); }, 0x00020215, quote, at_high,
         nullptr},
        {"analysis bars", [&] { return NetApi::RequestTATmk(stock_symbol, 2, today, true); }, 0x0002020F, quote,
         at_low, nullptr},
        {"analysis history", [&] { return NetApi::RequestTAHistory(stock_symbol, 101, 30, true, true); }, 0x00020210,
         quote, at_low, nullptr},
        {"analysis history by date",
         [&] { return NetApi::RequestTAHistory(stock_symbol, 101, qen::xdate(20240301u), 30, true); }, 0x00020210,
         quote, at_low,
         [&](const peer_packet& p) {
             const auto r = scripted_peer::decode<ta_history_request_pkt2>(p);
             EXPECT_EQ(r->mode, 2);
             EXPECT_EQ(r->date, qen::xdate(20240301u));
         }},
        {"signals", [] { return NetApi::RequestTASignal(2, 40); }, 0x00020212, quote, at_mid, nullptr},
        {"cloud minutes", [&] { return NetApi::RequestNewCValueMinbase(stock_symbol, "CV", 1); }, 0x00031002, cloud,
         at_low, nullptr},
        {"cloud history", [&] { return NetApi::RequestCValueHistory(stock_symbol, "CV", 1, 10u, true); },
         0x00031004, cloud, at_low, nullptr},
        {"cloud history by date",
         [&] { return NetApi::RequestCValueHistory(stock_symbol, "CV", 1, qen::xdate(20240301u), true); },
         0x00031004, cloud, at_low, nullptr},
        {"index-count history", [&] { return NetApi::RequestCIndexCountHistory(stock_symbol, "IC", 2, 10u, true); },
         0x00031014, cloud, at_low, nullptr},
        {"ex-rights file", [&] { return NetApi::RequestXdrFile(stock); }, 0x00010008, quote, at_low, nullptr},
        {"share-structure file", [&] { return NetApi::RequestShrStruFile(futures); }, 0x00010008, quote, at_mid,
         nullptr},
        {"holiday file", [&] { return NetApi::RequestDownloadHolidayFile(files / "holidays.xml"); }, 0x00010008,
         quote, at_low, nullptr},
        {"analysis symbols file", [&] { return NetApi::RequestTAHisSymbolFile(files / "ta.xml", overseas); },
         0x00010008, quote, at_high, nullptr},
        {"section table", [&] { return NetApi::RequestSectionTable(stock); }, 0x00020102, quote, at_low,
         [&](const peer_packet& p) {
             const auto r = scripted_peer::decode<section_table_request_pkt2>(p);
             EXPECT_EQ(r->market, stock);
             EXPECT_EQ(r->count, 3u) << "the client's copy described by the quote module";
             EXPECT_NE(r->crc, 0u);
         }},
        {"symbol table", [&] { return NetApi::RequestSymbolTable(futures); }, 0x00020103, quote, at_mid, nullptr},
        {"static snapshots", [&] { return NetApi::RequestStaMemory(futures); }, 0x00020104, quote, at_mid, nullptr},
        {"recent trade days", [&] { return NetApi::RequestLatelyDays(overseas); }, 0x00020105, quote, at_high,
         nullptr},
        {"market status", [&] { return NetApi::RequestMarketStatus(overseas); }, 0x00020101, quote, at_high,
         nullptr},
        {"market configuration", [&] { return NetApi::RequestMarketConfigFile(files / "config.xml", futures); },
         0x00010008, quote, at_mid,
         [&](const peer_packet& p) {
             const auto r = scripted_peer::decode<download_file_request_pkt1>(p);
             EXPECT_EQ(r->kind, 261);
             EXPECT_EQ(r->market, futures);
             // Size and checksum describe the copy the client already has, here the file written
             // above, and the name stays empty although the call was given a path.
             EXPECT_EQ(r->mode, 3);
             EXPECT_EQ(r->size, config_text.size());
             EXPECT_EQ(r->crc, config_crc);
             EXPECT_TRUE(r->name.empty());
         }},
        {"block file without a copy", [&] { return NetApi::RequestDownloadBlockFile(files / "missing.xml"); },
         0x00010008, quote, at_low,
         [&](const peer_packet& p) {
             const auto r = scripted_peer::decode<download_file_request_pkt1>(p);
             EXPECT_EQ(r->kind, 259);
             // The mode stays 3 without a local copy; only the zero size and checksum show that
             // there is nothing to compare with.
             EXPECT_EQ(r->mode, 3);
             EXPECT_EQ(r->size, 0u);
             EXPECT_EQ(r->crc, 0u);
         }},
        {"private blocks", [] { return NetApi::RequestDownloadPrivBlockFile(); }, 0x00010008, quote, at_low,
         [&](const peer_packet& p) { EXPECT_EQ(scripted_peer::decode<download_file_request_pkt1>(p)->kind, 266); }},
        {"user file without a checksum", [] { return NetApi::RequestDownloadUserFile("notes.txt", 10, 0); },
         0x00010008, history, at_low,
         [&](const peer_packet& p) {
             const auto r = scripted_peer::decode<download_file_request_pkt1>(p);
             EXPECT_EQ(r->kind, 3);
             EXPECT_EQ(r->name, "notes.txt");
             // A checksum of 0 gives mode 0, while the size is still sent; the next row passes 99
             // and gets mode 3.
             EXPECT_EQ(r->mode, 0);
             EXPECT_EQ(r->size, 10u);
         }},
        {"user file with a checksum", [] { return NetApi::RequestDownloadUserFile("notes.txt", 10, 99); },
         0x00010008, history, at_low,
         [&](const peer_packet& p) { EXPECT_EQ(scripted_peer::decode<download_file_request_pkt1>(p)->mode, 3); }},
        {"user file upload", [] { return NetApi::RequestUploadUserFile("notes.txt", qen::binbuffer(5)); },
         0x00010007, history, at_low,
         [&](const peer_packet& p) {
             EXPECT_EQ(scripted_peer::decode<upload_file_request_pkt1>(p)->content.size(), 5u);
         }},
    };
    for (const row& r : rows) {
        // Several rows share an id, such as 0x00010008 for the files, so a packet left from an
        // earlier row would be taken for this one's.
        forget_arrived();
        // A row that sends nothing is reported and skipped, since waiting for its packet would
        // only time out; the later rows still run.
        if (!r.call()) {
            ADD_FAILURE() << r.name << " sent nothing";
            continue;
        }
        ASSERT_TRUE(eventually([&] { return !arrived(r.id).empty(); })) << r.name;
        // The wait above ends with the first packet; this pause lets a duplicate arrive before the
        // count of exactly one is checked.
        std::this_thread::sleep_for(20ms);
        const auto got = arrived(r.id);
        ASSERT_EQ(got.size(), 1u) << r.name;
        EXPECT_EQ(got[0].first, r.where) << r.name;
        EXPECT_EQ(got[0].second.kind, r.kind) << r.name;
        if (r.fields) {
            SCOPED_TRACE(r.name);
            r.fields(got[0].second);
        }
    }
}

TEST_F(Requests, ManySymbolRequestsGoOncePerLevelWithThatLevelsSymbols)
{
    // The list mixes the levels and holds one symbol of market 12, which no site carries. That
    // symbol is left out of the packets without making the call fail.
    const std::vector<symbol_info> symbols{stock_symbol, futures_symbol, {12, "X12"}, {stock, "000002"},
                                           overseas_symbol};
    struct row {
        const char* name;
        std::function<bool()> call;
        uint32_t id;
        uint8_t kind;
    };
    const row rows[] = {
        {"snapshot items", [&] { return NetApi::ReqeustActMemory(symbols, {103, 211}); }, 0x00020202, quote},
        {"snapshot items download", [&] { return NetApi::DownloadActMemory(symbols, {103}); }, 0x00020202, history},
        {"analysis items", [&] { return NetApi::RequestTAMemory(symbols, 2, 7); }, 0x00020214, quote},
        {"cloud values", [&] { return NetApi::RequestNewCValue(symbols, {"CV"}, {1}); }, 0x00031001, cloud},
        {"index counts", [&] { return NetApi::RequestNewCIndexCount(symbols, {"IC"}, {2}); }, 0x00031011, cloud},
    };
    // Indexed by site. The two stock symbols stand first and fourth in the request and must reach
    // low in one packet, in that same order.
    const std::vector<symbol_info> per_site[] = {
        {stock_symbol, {stock, "000002"}}, {futures_symbol}, {overseas_symbol}};
    for (const row& r : rows) {
        forget_arrived();
        ASSERT_TRUE(r.call()) << r.name;
        ASSERT_TRUE(eventually([&] { return arrived(r.id).size() == 3; })) << r.name;
        for (const auto& [where, p] : arrived(r.id)) {
            EXPECT_EQ(p.kind, r.kind) << r.name;
            // Each packet is tried as three types, and the first that decodes supplies the
            // symbols. If none fits, the list is empty and the comparison fails, so a row whose
            // packet none of these can read needs its own decode here.
            const auto request = scripted_peer::decode<act_item_memory_request_pkt2>(p);
            const auto ta = scripted_peer::decode<ta_item_memory_request_pkt2>(p);
            const auto values = scripted_peer::decode<get_new_cvalue_request_pkt3>(p);
            const std::vector<symbol_info> carried =
                request ? request->syms : (ta ? ta->syms : (values ? values->syms : std::vector<symbol_info>{}));
            EXPECT_EQ(carried, per_site[where]) << r.name << " at site " << where;
        }
    }
}

TEST_F(Requests, ARequestThatLocalDataAnswerSendsNothing)
{
    ASSERT_TRUE(NetApi::RequestTmk(futures_symbol, today, false));
    ASSERT_TRUE(mid->wait_count(0x00020205, 1));
    // The bars were asked for a moment ago: the quote module holds the request back.
    EXPECT_FALSE(NetApi::RequestTmk(futures_symbol, today, false));
    // Moves the test clock, not real time. The hold on a repeated request for the same bars must
    // be over after 2.1 seconds.
    clock.advance(2100ms);
    EXPECT_TRUE(NetApi::RequestTmk(futures_symbol, today, false));
    ASSERT_TRUE(mid->wait_count(0x00020205, 2));
    std::this_thread::sleep_for(50ms);
    // Three calls after the first are not needed to see it: of the three made in all, two gave
    // packets, so the refused one was dropped and not queued for later.
    EXPECT_EQ(mid->count(0x00020205), 2u);
}

TEST_F(Requests, FuturesSectionStatusGoesOncePerSectionOtherMarketsSendNothing)
{
    ASSERT_TRUE(NetApi::RequestMarketSectionStatus(futures));
    // One call, two packets: the client knows the futures sections and asks for each by its own
    // id.
    ASSERT_TRUE(eventually([&] { return arrived(0x00020106).size() == 2; }));
    std::vector<uint16_t> sections;
    for (const auto& [where, p] : arrived(0x00020106)) {
        EXPECT_EQ(where, at_mid);
        sections.push_back(scripted_peer::decode<section_status_request_pkt2>(p)->secid);
    }
    EXPECT_EQ(sections, (std::vector<uint16_t>{0x0501, 0x0502}));
    EXPECT_FALSE(NetApi::RequestMarketSectionStatus(stock));
}

TEST_F(Requests, RequestsThatCannotBeMadeSendNothingAndReportFalse)
{
    struct row {
        const char* name;
        std::function<bool()> call;
    };
    // The client is logged in to every server here, so a false result comes from the arguments or
    // from data the client lacks, not from the connection gate.
    const row rows[] = {
        {"no selection conditions", [] { return NetApi::RequestTASelect(1, {}, 0); }},
        {"plan without a name", [] { return NetApi::RequestTAPlanSelect(1, "", 2); }},
        {"plan with option 0", [] { return NetApi::RequestTAPlanSelect(1, "plan", 0); }},
        {"cloud values without names", [&] { return NetApi::RequestNewCValue({stock_symbol}, {}, {1}); }},
        {"company page of no symbol", [] { return NetApi::RequestF10(symbol_info{}, 1); }},
        {"history of an unknown symbol",
         [] {
             // Market stock has a server and type 101 is accepted for known symbols, so the code
             // 999999 alone causes the refusal.
             return NetApi::RequestHistory({stock, "999999"}, 101, 10, true, false);
         }},
        {"history of an unknown type", [&] { return NetApi::RequestHistory(stock_symbol, 77, 10, true, false); }},
        {"table of an unknown market", [] { return NetApi::RequestSymbolTable(3); }},
        {"ranking before the trade day of market 2 is known",
         [&] { return NetApi::RequestBlockRankingTop("cat", 10, today, 5, true); }},
        {"signals of a group without a list", [] { return NetApi::RequestTASignal(7, 40); }},
    };
    for (const row& r : rows)
        EXPECT_FALSE(r.call()) << r.name;
    std::this_thread::sleep_for(100ms);
    for (auto* p : {low, mid, high}) {
        // Eight ids cover the ten rows, because the two plan rows share one and so do the two
        // history rows. Each id is checked on every site, since a request sent by mistake could
        // also take the wrong route.
        for (const uint32_t id :
             {0x00020213u, 0x00020215u, 0x00031001u, 0x00020216u, 0x00020206u, 0x00020103u, 0x00020219u, 0x00020212u})
            EXPECT_EQ(p->count(id), 0u) << std::hex << id;
    }
}

TEST_F(Requests, NothingGoesOutWhileAQuoteConnectionIsDown)
{
    // Closes just the quote connection of mid; the low site, which serves the stock symbol used
    // below, stays connected.
    mid->close_connection(mid->connection_of(quote));
    // The client notices the closed connection with a delay, and a call made before that could
    // still pass the gate.
    ASSERT_TRUE(eventually([] { return !NetApi::IsConnected(); }));
    forget_arrived();
    EXPECT_FALSE(NetApi::RequestHistory(stock_symbol, 101, 10, true, false)) << "its level is up, the gate is not";
    EXPECT_FALSE(NetApi::ReqeustActMemory(stock_symbol));
    EXPECT_FALSE(NetApi::RequestNotifyList());
    EXPECT_TRUE(NetApi::RequestServerList()) << "the net manager's requests need the client started only";
    std::this_thread::sleep_for(100ms);
    // Low is the site that would have received both stock requests, so its counts show that false
    // really meant nothing was sent.
    EXPECT_EQ(low->count(0x00020206), 0u);
    EXPECT_EQ(low->count(0x00020201), 0u);

    // After Stop() the net manager's requests are refused too, which separates being started from
    // being connected.
    NetApi::Stop();
    EXPECT_FALSE(NetApi::RequestServerList());
    EXPECT_FALSE(NetApi::RequestVersionCheck());
}

}  // namespace
}  // namespace dmc_test
