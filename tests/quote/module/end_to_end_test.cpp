// A client module and a server-mode module over fixture trees of their own run every kind of
// exchange the module has: each request is filled by the client, answered by the server and
// stored by the client, whose events arrive in order and whose reads then give the data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/block.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/series/c_exdatabase.h"
#include "quote/series/q_F10file.h"
#include "quote/series/q_dividen.h"
#include "quote/series/q_exdata.h"
#include "quote/series/q_market_data.h"
#include "tests/quote/series/analysis_world.h"
#include "tests/quote/series/realtime_support.h"

namespace {

const symbol_info sym{1, "000001"};
// Dates and times here are decimal digits, not counts: 20240105 is 5 January 2024 and 100130 is
// 10:01:30. Ordinary arithmetic on them does not carry into the next month or hour.
constexpr uint32_t today = 20240105;

// The real-time stores' field lists with the analysis lists of market 0x01.
quote_fixture::installation end_to_end_installation()
{
    auto inst = analysis_installation();
    // Only lists whose name occurs in both sets are replaced, and only in the first market. rfind
    // with position 0 can match nowhere but at the start, so it is a prefix test: lists named TA_
    // keep their analysis version.
    for (auto& [name, items] : inst.markets[0].item_lists)
        for (const auto& [realtime_name, realtime_items] : realtime::item_lists())
            if (name == realtime_name && name.rfind("TA_", 0) != 0)
                items = realtime_items;
    return inst;
}

// The figures that differ from one pushed snapshot to the next; snapshot_push derives its other
// fields from them or fills in constants.
struct snapshot {
    uint32_t time;
    float price;
    double volume;
};

// Builds a broadcast of one record in the layout of the given module's own symbol. The module must
// therefore already hold 000001 in market 1, and a packet is built with the description of the
// module that is to receive it.
memory_broadcast_pkt2 snapshot_push(recording_module& module, const snapshot& s)
{
    memory_broadcast_pkt2 pkt;
    pkt.sym = sym;
    pkt.rs = q_new_recordset(*module.symbol(1, "000001")->get_active_memory_rec_info(), 1);
    pkt.rs.set_reccount(1);
    // Finds the field by its item number in the record's layout, so the order of the fields does
    // not matter here, and writes to record 0, the only one.
    auto set = [&](uint16_t item, auto value) { pkt.rs.get_field(0, pkt.rs.get_fieldinfo_pos(item)).set(value); };
    set(101, qen::xtime(s.time));
    set(102, qen::xdate(today));
    // These items all take the same price, so item 103 reads 10.6 after the last push of the
    // setup. Item 214 below is volume times price, 1000 * 10.5 = 10500 for the second snapshot,
    // and is 0 together with 211 and 213 when the volume is 0, as in the auction snapshot.
    for (uint16_t item : {103, 104, 107, 108, 111})
        set(item, s.price);
    set(106, 10.0f);
    set(112, 1000.0);
    set(211, s.volume);
    set(213, s.volume > 0 ? 500.0 : 0.0);
    set(214, s.volume * s.price);
    return pkt;
}

// One exchange: the client fills the request (0: send it), the server answers, the client
// stores the answer; the result of the storing step.
template <class Request, class Response, class Fill, class Answer, class Store>
dmresult_t exchange(Request req, Fill fill, Answer answer, Store store)
{
    // The server writes its answer into this object and the client stores from the same one.
    // Nothing is encoded in between, so these tests cover the handling of packets and not their
    // wire format.
    Response resp;
    // Any result but 0 stops before the server is asked. The offset tells the stage of a failure:
    // a fill result of 5 comes back as 1005, which also fails the callers' check for a value below
    // 100.
    if (const dmresult_t r = fill(req); r != 0)
        return 1000 + r;
    // Here only results from 100 up are failures: an answer of 3 goes on to the storing step,
    // while 120 comes back as 2120. The result of storing is returned without an offset.
    if (const dmresult_t r = answer(req, resp); r >= 100)
        return 2000 + r;
    return store(resp);
}

// Copies the records as they lie in memory, so T must be trivially copyable and the result is
// records.size() * sizeof(T) bytes long. Two records of 12 bytes, for instance, give 24 bytes
// without any header.
template <class T>
qen::binbuffer bytes_of(const std::vector<T>& records)
{
    qen::binbuffer out(static_cast<uint32_t>(records.size() * sizeof(T)));
    std::memcpy(out.data(), records.data(), out.size());
    return out;
}

// Keeps two modules over equal installations, the server built with true and the client with
// false. What differs between them later comes from the calls and files that each of them is
// given, which is what lets the reads on the client prove that an exchange worked.
class end_to_end : public ::testing::Test {
protected:
    end_to_end() : server(true, end_to_end_installation()), client(false, end_to_end_installation()) {}

    void SetUp() override
    {
        // Both clocks stand at the time of the first snapshot before anything is pushed, and move
        // on to 100210, the time of the last one, when the server has its data.
        for (auto* world : {&server, &client})
            world->set_clock(91800);
        // The server's day so far: an auction snapshot, two trading minutes, analysis values.
        for (const snapshot& s : {snapshot{91800, 10.2f, 0}, snapshot{100130, 10.5f, 1000}, snapshot{100210, 10.6f, 1500}})
            ASSERT_EQ(server.module.recv_new_active_memory(snapshot_push(server.module, s)), 0);
        // The pairs are item and value. The value 2 of item 6010 is looked for again in the
        // client's type 2 data at the end of the test; type 101 gets a push of its own because the
        // analysis history step asks for that type.
        ASSERT_EQ(server.module.recv_new_ta_memory(server.ta_push(2, 100210, {{7000, 5}, {6010, 2}})), 0);
        server.module.recv_new_ta_memory(server.ta_push(101, 100210, {{7000, 6}}));
        server.set_clock(100210);
        client.set_clock(100210);
        // Drops what the setup raised. The client's list has to start empty because each step
        // judges the first kind it finds there.
        server.module.take_events();
        client.module.take_events();
    }

    // The kinds the client raised since the last call.
    std::vector<uint32_t> client_kinds() { return client.module.take_kinds(); }

    analysis_world server;
    analysis_world client;
    recording_module& srv() { return server.module; }
    recording_module& cli() { return client.module; }
};

// Takes the client through the exchanges one after another, then reads back what it stored. The
// blocks between the steps give the server its data just before the step that fetches it, so a
// block and its step have to keep their order. The closing reads go to the client alone.
TEST_F(end_to_end, every_exchange_kind_reaches_the_client_in_order)
{
    std::vector<uint32_t> firsts;  // the first kind of each step, in order
    // The exchange passed as result has already run when the body starts, so client_kinds returns
    // what it raised and leaves an empty list for the next step. Only the front kind is compared;
    // others may follow it. The ASSERT leaves just this lambda: a step without events is reported,
    // the test goes on, and the missing entry in firsts makes the comparison of the whole order
    // fail too.
    auto step = [&](const char* name, dmresult_t result, uint32_t kind) {
        EXPECT_LT(result, 100) << name;
        const auto kinds = client_kinds();
        ASSERT_FALSE(kinds.empty()) << name;
        EXPECT_EQ(kinds.front(), kind) << name;
        firsts.push_back(kinds.front());
    };

    // The lambdas of an exchange come in the order of its stages: the first is called on the spot
    // to build the request, the next three are the client's fill, the server's answer and the
    // client's store.
    step("section table",
         exchange<section_table_request_pkt2, section_table_response_pkt2>(
             [] { section_table_request_pkt2 r; r.market = 1; return r; }(),
             [&](auto& r) { return cli().request_section_table(r); },
             [&](auto& r, auto& a) { return srv().recv_section_table_request(r, a); },
             [&](auto& a) { return cli().recv_section_table_recovery(a); }),
         1103);
    step("symbol table",
         exchange<symbol_table_request_pkt2, symbol_table_response_pkt2>(
             [] { symbol_table_request_pkt2 r; r.market = 1; return r; }(),
             [&](auto& r) { return cli().request_symbol_table(r); },
             [&](auto& r, auto& a) { return srv().recv_symbol_table_request(r, a); },
             [&](auto& a) { return cli().recv_symbol_table_recovery(a); }),
         1104);
    {
        // The server's static snapshot file of the market: market and code of two symbols.
        auto statics = q_new_recordset(*srv().market(1)->get_static_memory_rec_info(), 2);
        statics.set_reccount(2);
        // Record 0 gets code 000001 and record 1 gets 000002, as i counts as true only for the
        // second.
        for (int i = 0; i < 2; ++i) {
            statics.get_field(i, statics.get_fieldinfo_pos(1)).set(static_cast<unsigned char>(1));
            statics.get_field(i, statics.get_fieldinfo_pos(2)).set(std::string(i ? "000002" : "000001"));
        }
        // The file has to be written before the next step asks the server for it. As in exchange,
        // a result below 100 counts as success.
        ASSERT_LT(srv().market(1)->data_files().save_static_memory(statics), 100);
    }
    step("static snapshots",
         exchange<sta_memory_request_pkt2, sta_memory_response_pkt2>(
             [] { sta_memory_request_pkt2 r; r.market = 1; return r; }(),
             [&](auto& r) { return cli().request_static_memory(r); },
             [&](auto& r, auto& a) { return srv().recv_static_memory_request(r, a); },
             [&](auto& a) { return cli().recv_sta_memory_recovery(a); }),
         1105);
    {
        // The server's ex-rights file: one cash dividend of 0.5 for 000001.
        const uint32_t words[7] = {1, 20240102, 5000, 0, 0, 0, 0};
        // The dividend word 5000 stands for 0.5, so the unit is a ten-thousandth, and the client
        // must read 0.5 at the end. The words are written in the machine's own byte order. The
        // explicit length is needed because they contain zero bytes, at which a string made from
        // the pointer alone would end.
        quote_fixture::write_text(srv().get_market_sys_path(1) + "/stock.xdr",
                                  std::string(reinterpret_cast<const char*>(words), sizeof words));
    }
    // Recent trade days and whole files raise no event of their own.
    EXPECT_LT((exchange<lately_days_request_pkt2, lately_days_response_pkt2>(
                  [] { lately_days_request_pkt2 r; r.market = 1; return r; }(),
                  [&](auto& r) { return cli().request_lately_days(r); },
                  [&](auto& r, auto& a) { return srv().recv_lately_days_request(r, a); },
                  [&](auto& a) { return cli().recv_lately_days_recovery(a); })),
              100);
    EXPECT_LT((exchange<download_file_request_pkt1, download_file_response_pkt1>(
                  [] { download_file_request_pkt1 r; r.market = 1; r.kind = 257; return r; }(),
                  [&](auto& r) { return cli().request_download_file(r); },
                  [&](auto& r, auto& a) {
                      // This exchange alone prepares the response before calling the server:
                      // exchange hands over a newly made one, and copying kind, market and name
                      // from the request makes it say which file it belongs to.
                      a.kind = r.kind;
                      a.market = r.market;
                      a.name = r.name;
                      return srv().recv_download_file_request(r, a);
                  },
                  [&](auto& a) { return cli().recv_download_file_recovery(a); })),
              100);
    // Clears whatever the two exchanges above may have left behind; the snapshot step would
    // otherwise find it at the front and compare it with 1107.
    client_kinds();
    // The request goes out as it was built. The fill lambda leaves the client out and just returns
    // 0, the one value that lets exchange go on.
    step("snapshot",
         exchange<act_memory_request_pkt2, act_memory_response_pkt2>(
             [] { act_memory_request_pkt2 r; r.sym = sym; return r; }(), [](auto&) { return 0; },
             [&](auto& r, auto& a) { return srv().recv_active_memory_request(r, a); },
             [&](auto& a) { return cli().recv_active_memory_recovery(a); }),
         1107);
    // The request names a second symbol, 777777, for which this test gives the server no data. The
    // exchange must still succeed and raise its event for the answer as a whole.
    step("snapshot items",
         exchange<act_item_memory_request_pkt2, act_item_memory_response_pkt2>(
             [] { act_item_memory_request_pkt2 r; r.syms = {sym, {1, "777777"}}; r.items = {103, 211}; return r; }(),
             [](auto&) { return 0; },
             [&](auto& r, auto& a) { return srv().recv_active_item_memory_request(r, a); },
             [&](auto& a) { return cli().recv_active_item_memory_recovery(a); }),
         1108);
    // The test stores no minutes directly: what it gave the server for today are the snapshots
    // pushed in SetUp, at 10:01:30 and 10:02:10 within trading time.
    step("minutes",
         exchange<min_request_pkt2, min_response_pkt2>(
             [] { min_request_pkt2 r; r.sym = sym; r.date = qen::xdate(today); return r; }(),
             [&](auto& r) { return cli().request_min(r, false); },
             [&](auto& r, auto& a) { return srv().recv_min_request(r, a); },
             [&](auto& a) { return cli().recv_min_recovery(a); }),
         1111);
    // A count of 100 is far above the three snapshots pushed, so it does not cut the answer short.
    step("ticks",
         exchange<tick_request_pkt2, tick_response_pkt2>(
             [] { tick_request_pkt2 r; r.sym = sym; r.date = qen::xdate(today); r.mode = 1; r.count = 100; return r; }(),
             [&](auto& r) { return cli().request_tick(r, false); },
             [&](auto& r, auto& a) { return srv().recv_tick_request(r, a); },
             [&](auto& a) { return cli().recv_tick_recovery(a); }),
         1109);
    step("minute bars",
         exchange<tmk_request_pkt2, tmk_response_pkt2>(
             [] { tmk_request_pkt2 r; r.sym = sym; r.date = qen::xdate(today); return r; }(),
             [&](auto& r) { return cli().request_tmk(r, false); },
             [&](auto& r, auto& a) { return srv().recv_tmk_request(r, a); },
             [&](auto& a) { return cli().recv_tmk_recovery(a); }),
         1113);
    // The snapshot of 9:18 with volume 0 is the auction part of the server's day; the client must
    // count at least one auction record at the end.
    step("auction",
         exchange<auc_request_pkt2, auc_response_pkt2>(
             [] { auc_request_pkt2 r; r.sym = sym; r.date = qen::xdate(today); return r; }(),
             [&](auto& r) { return cli().request_auc(r, false); },
             [&](auto& r, auto& a) { return srv().recv_auc_request(r, a); },
             [&](auto& a) { return cli().recv_auc_recovery(a); }),
         1117);

    // History: the server holds five days.
    {
        // Type 101 selects the record layout. The same number goes to import_history, to the
        // requests and to the closing count, and these have to agree for the days to be found.
        auto info = srv().symbol(1, "000001")->get_history_rec_info(101);
        qen::rs::recordset days = q_new_recordset(*info, 5);
        days.set_reccount(5);
        for (int i = 0; i < 5; ++i) {
            // Gives 25 to 29 December 2023, a Monday to a Friday. Adding to a decimal date works
            // only because i stops at 4; a longer run would pass the end of the month and yield
            // dates that do not exist. Item 105 rises along with it from 10 to 14.
            days.get_field(i, days.get_fieldinfo_pos(102)).set(qen::xdate(20231225 + static_cast<uint32_t>(i)));
            days.get_field(i, days.get_fieldinfo_pos(105)).set(10.0f + static_cast<float>(i));
        }
        ASSERT_LT(srv().import_history(sym, days, 101), 100);
    }
    step("history",
         exchange<history_request_pkt2, history_response_pkt2>(
             [] { history_request_pkt2 r; r.sym = sym; r.type = 101; r.mode = 1; r.count = 5; return r; }(),
             [&](auto& r) { return cli().request_hisotry(r, false); },
             [&](auto& r, auto& a) { return srv().recv_history_request(r, a); },
             [&](auto& a) { return cli().recv_history_recovery(a); }),
         1116);
    // Expects the same kind as the history step, so 1116 stands twice in the final list. The
    // server still holds the same five days; the closing count of 5 means that days the client
    // already has are not stored a second time.
    step("history download",
         exchange<download_history_request_pkt2, download_history_response_pkt2>(
             [] { download_history_request_pkt2 r; r.sym = sym; r.type = 101; return r; }(),
             [&](auto& r) { return cli().download_hisotry(r, true); },
             [&](auto& r, auto& a) { return srv().recv_download_history_request(r, a); },
             [&](auto& a) { return cli().recv_download_history_recovery(a); }),
         1116);

    // The server's share structure and first company-information page of the symbol.
    {
        // The holder is the server's own object for the symbol, so records set through it are in
        // place when the two steps below ask for them.
        const auto holder = srv().symbol(1, "000001");
        auto shares = q_new_recordset(*holder->get_shr_stru_rec_info(), 1);
        shares.set_reccount(1);
        shares.get_field(0, shares.get_fieldinfo_pos(102)).set(qen::xdate(20231231));
        ASSERT_EQ(holder->get_exdata()->set_records(shares), 0);
        const std::string page = holder->get_F10file(1)->get_path();
        // The directory of the page need not exist yet; create_directories makes every level that
        // is absent and does nothing when all are there.
        std::filesystem::create_directories(std::filesystem::path(page).parent_path());
        quote_fixture::write_text(page, "page one");
    }
    step("share structure",
         exchange<shr_stru_request_pkt2, shr_stru_response_pkt2>(
             [] { shr_stru_request_pkt2 r; r.sym = sym; return r; }(),
             [&](auto& r) { return cli().request_shr_stru(r); },
             [&](auto& r, auto& a) { return srv().recv_shr_stru_request(r, a); },
             [&](auto& a) { return cli().recv_shr_stru_recovery(a); }),
         1125);
    // Page 1 is the one just written, and its text must reach the client unchanged.
    step("company page",
         exchange<F10_request_pkt2, F10_response_pkt2>(
             [] { F10_request_pkt2 r; r.sym = sym; r.page = 1; return r; }(),
             [&](auto& r) { return cli().request_F10file(r); },
             [&](auto& r, auto& a) { return srv().recv_F10file_request(r, a); },
             [&](auto& a) { return cli().recv_F10file_recovery(a); }),
         1136);

    step("analysis snapshot",
         exchange<ta_memory_request_pkt2, ta_memory_response_pkt2>(
             [] { ta_memory_request_pkt2 r; r.sym = sym; return r; }(),
             [&](auto& r) { return cli().request_ta_memory(r); },
             [&](auto& r, auto& a) { return srv().recv_ta_memory_request(r, a); },
             [&](auto& a) { return cli().recv_ta_memory_recovery(a); }),
         1127);
    step("analysis bars",
         exchange<ta_tmk_request_pkt2, ta_tmk_response_pkt2>(
             [] { ta_tmk_request_pkt2 r; r.sym = sym; r.type = 2; r.date = qen::xdate(today); return r; }(),
             [&](auto& r) { return cli().request_ta_tmk(r, false); },
             [&](auto& r, auto& a) { return srv().recv_ta_tmk_request(r, a); },
             [&](auto& a) { return cli().recv_ta_tmk_recovery(a); }),
         1129);
    // Has to come before the analysis history step: until now the server was only pushed analysis
    // values of the running day. The closing check counts one record of type 101 at the client.
    ASSERT_EQ(srv().symbol(1, "000001")->save_ta_history(), 0);
    step("analysis history",
         exchange<ta_history_request_pkt2, ta_history_response_pkt2>(
             [] { ta_history_request_pkt2 r; r.sym = sym; r.type = 101; r.mode = 1; r.count = 10; return r; }(),
             [&](auto& r) { return cli().request_ta_hisotry(r, false); },
             [&](auto& r, auto& a) { return srv().recv_ta_history_request(r, a); },
             [&](auto& a) { return cli().recv_ta_history_recovery(a); }),
         1130);

    // Signals: pushed to both, then the client pages in the earlier ones.
    {
        dm_rec_info info;
        info.append(std::vector<unsigned short>{24, 25});
        ta_signal_broadcast_pkt2 push;
        push.sym = sym;
        push.date = qen::xdate(today);
        push.rs = q_new_recordset(info, 1);
        push.rs.set_reccount(1);
        // One packet serves for all three signals, with its time and first field rewritten before
        // each push. The codes t / 100 are 931, 945 and 1001, so the signals differ in both.
        for (uint32_t t : {93100u, 94500u, 100100u}) {
            push.time = qen::xtime(t);
            push.rs.get_field(0, 0).set(static_cast<unsigned short>(t / 100));
            srv().recv_new_ta_signal(push);
        }
        // After the loop the packet still holds the signal of 100100, so the client receives only
        // the last of the three. The other two can reach it only through the signal page below.
        ASSERT_EQ(cli().recv_new_ta_signal(push), 0);
        // No exchange takes place here. The push was asserted in the line above, so 0 is passed as
        // its result and step only has to check the event.
        step("pushed signal", 0, 1132);
    }
    // The page has room for 100 signals and so for all three of the server's, among them the one
    // the client already holds. The closing count of 3, not 4, requires that one to be kept once.
    step("signal page",
         exchange<ta_signal_request_pkt2, ta_signal_response_pkt2>(
             [] { ta_signal_request_pkt2 r; r.group = 1; r.count = 100; return r; }(),
             [&](auto& r) { return cli().request_ta_signal(r); },
             [&](auto& r, auto& a) { return srv().recv_ta_signal_request(r, a); },
             [&](auto& a) { return cli().recv_ta_signal_recovery(a); }),
         1133);

    // Cloud values and rankings come from other servers: their answers are stored as they come.
    {
        // Symbol, name, type and value get one entry each, which together describe a single value:
        // 3.5 for today at 10:02.
        get_new_cvalue_response_pkt3 latest;
        latest.syms = {sym};
        latest.names = {"FLOW.HIS"};
        latest.types = {101};
        latest.values = bytes_of(std::vector<dmvalue_t>{{today, 100200, 3.5f}});
        step("cloud latest", cli().recv_new_value_recovery(latest), 3201);
        // Uses the symbol, name and type of the latest value above, but two earlier days. The
        // client must join both answers into one series: 2 values of history and 1 of today make
        // the 3 read at the end.
        get_cvalue_history_response_pkt3 history;
        history.sym = sym;
        history.name = "FLOW.HIS";
        history.type = 101;
        history.head = bytes_of(std::vector<dmvalue_t>{{20240103, 0, 1.5f}, {20240104, 0, 2.5f}});
        step("cloud history", cli().recv_value_history_recovery(history), 3203);
        // Category, item and date identify the list; the last read of the test has to pass the
        // same three to find it.
        get_block_ranking_top_response_pkt2 top;
        top.category = "industry";
        top.item = 199;
        top.date = qen::xdate(20240104);
        top.count = 1;
        top.rs = q_module::create_recordset({29, 30}, 1);
        top.rs.set_reccount(1);
        step("ranking top list", cli().recv_get_block_ranking_top_recovery(top), 1138);
    }

    // The order of the steps is the order of the client's events.
    EXPECT_EQ(firsts, (std::vector<uint32_t>{1103, 1104, 1105, 1107, 1108, 1111, 1109, 1113, 1117, 1116, 1116, 1125,
                                             1136, 1127, 1129, 1130, 1132, 1133, 3201, 3203, 1138}));

    // What arrived is readable through the client's reads.
    auto price = q_module::create_recordset({103, 211}, 1);
    ASSERT_EQ(cli().get_memory_recordset(price, sym), 0);
    float last = 0;
    // Field 0 is item 103, the first of the two requested, and 10.6 is the price of the last
    // snapshot the server received.
    price.get_field(0, 0).get(last);
    EXPECT_FLOAT_EQ(last, 10.6f);
    int count = 0;
    // The snapshots fix only that there must be something to count, so minutes, ticks and auction
    // records are checked for being above zero.
    EXPECT_EQ(cli().get_min_count(sym, count, qen::xdate(today)), 0);
    EXPECT_GT(count, 0);
    EXPECT_EQ(cli().get_tick_count(sym, count), 0);
    EXPECT_GT(count, 0);
    EXPECT_EQ(cli().get_auc_count(sym, count, qen::xdate(today)), 0);
    EXPECT_GT(count, 0);
    EXPECT_EQ(cli().get_history_count(count, sym, 101), 0);
    EXPECT_EQ(count, 5);
    qen::rs::recordset shares;
    ASSERT_EQ(cli().get_symbol_shr_stru_data(sym, shares), 0);
    EXPECT_EQ(shares.get_reccount(), 1u);
    qen::binbuffer page;
    ASSERT_EQ(cli().get_F10_content(sym, 1, page), 0);
    EXPECT_EQ(page.to_string(), "page one");
    qen::rs::recordset ta;
    ASSERT_EQ(cli().get_ta_memory_recordset_stored(sym, ta, 2), 0);
    int v = 0;
    ta.get_field(0, ta.get_fieldinfo_pos(6010)).get(v);
    EXPECT_EQ(v, 2);
    int32_t n = 0;
    EXPECT_EQ(cli().get_ta_tmk_data_count(sym, 2, n), 0);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(cli().get_ta_history_count(n, sym, 101), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(cli().get_ta_signal_count(1, n), 0);
    EXPECT_EQ(n, 3);
    qen::block<dmvalue_t> values;
    EXPECT_EQ(cli().get_value_history(sym, "FLOW.HIS", 101, values, 10), 0);
    // The limit of 10 passed to the read is above the three values, so the size shows all that is
    // stored.
    EXPECT_EQ(values.size(), 3u);
    std::vector<XdrRecord> dividends;
    cli().get_symbol_dividen_info(sym, dividends);
    ASSERT_EQ(dividends.size(), 1u);
    EXPECT_FLOAT_EQ(dividends[0].cash, 0.5f);
    qen::rs::recordset list;
    EXPECT_EQ(cli().get_block_ranking_top_recordset(list, "industry", 199, qen::xdate(20240104), 10, 0), 0);
}

}  // namespace
