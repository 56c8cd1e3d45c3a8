// The dispatch of received packets by id: which module takes each and which events the client
// raises, requests told from downloads by the connection, undecodable bodies and unknown ids.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/logfile.h"
#include "dmc/BlockApi.h"
#include "dmc/NotifyApi.h"
#include "dmc/dmc_QM.h"
#include "dmc/dmc_net.h"
#include "modules/notify/notify_events.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "tests/dmc/client_world.h"
#include "tests/support/one_record.h"

namespace dmc_test {
namespace {

using namespace std::chrono_literals;

// Feeds hand-built packets straight into dmc_net's dispatch and checks the events that come out of
// the client's queue, so no server takes part. SetUp registers one quote and one history
// connection; a test picks one of them in deliver(), which encodes the packet and hands over the
// bytes, and then reads the event kinds with raised() or whole events with seen(). Nothing waits
// between deliver() and raised(), so the checks rely on the events being queued by the time the
// dispatch returns. The module singletons are shared by the whole process and are emptied by the
// base set-up before each test.
class Dispatch : public client_world {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it resets dmc_net, and connections added earlier
        // could go with that reset.
        client_world::SetUp();
        // Connections known to the client without a network behind them.
        net().quote_group().add(std::make_shared<dmc_conn_t>(dmc_conn_t{quote_conn, {0x85, "q", 1, 1, {1, 2, 3, 4}}}));
        // Both entries carry the same conninfo values that the tests pass to deliver(), which lets
        // the client find the group a packet came from.
        net().history_group().add(
            std::make_shared<dmc_conn_t>(dmc_conn_t{history_conn, {0x86, "h", 1, 1, {1, 2, 3, 4}}}));
    }

    static dmc_net& net() { return dmc_net::get_mutable_instance(); }

    // Encodes the packet and dispatches it as received on the connection.
    bool deliver(qen::net::pkt::npktbase& packet, const qen::net::conninfo_t& conn)
    {
        qen::binbuffer body;
        // A packet that does not encode fails the test here, but the dispatch still runs with
        // whatever the body holds.
        EXPECT_TRUE(packet.combine(body));
        // The header takes its id from the packet itself, so the dispatch picks the decoder as it
        // would for received bytes. The result is passed on: false stands for a body that did not
        // decode or an id without a handler.
        return net().dispatch_packet({conn, {packet.info.id, 7, 0}, body});
    }

    // The kinds of the events the dispatch raised, in order.
    std::vector<uint32_t> raised()
    {
        std::vector<uint32_t> kinds = kinds_seen();
        // The queue and the events seen are emptied after the kinds are copied, so each call
        // reports just what came since the one before.
        forget_events();
        return kinds;
    }

    const qen::net::conninfo_t quote_conn{901, 0};
    const qen::net::conninfo_t history_conn{902, 0};
    const symbol_info stock_symbol{stock, "000001"};
};

using qen::test::one_record;

// Sends each kind of answer twice, first on the quote connection and then on the history
// connection. The download event must be missing the first time and raised exactly once the second
// time.
TEST_F(Dispatch, DownloadEventsDependOnTheConnectionTheAnswerCameOn)
{
    struct row {
        const char* name;
        // A factory and not a packet, because each row is delivered twice and deliver() takes a
        // packet it may change; each delivery gets a fresh one.
        std::function<std::unique_ptr<qen::net::pkt::npktbase>()> make;
        uint32_t download_event;
    };
    const qen::xdate day(20240314u);
    const row rows[] = {
        {"snapshot",
         [&] {
             auto p = std::make_unique<act_memory_response_pkt2>();
             p->sym = stock_symbol;
             return p;
         },
         1119},
        {"minutes",
         [&] {
             auto p = std::make_unique<min_response_pkt2>();
             p->sym = stock_symbol;
             p->date = day;
             return p;
         },
         1120},
        {"bars",
         [&] {
             auto p = std::make_unique<tmk_response_pkt2>();
             p->sym = stock_symbol;
             p->date = day;
             return p;
         },
         1121},
        {"history",
         [&] {
             auto p = std::make_unique<history_response_pkt2>();
             p->sym = stock_symbol;
             p->type = 101;
             return p;
         },
         1122},
    };
    for (const row& r : rows) {
        forget_events();
        EXPECT_TRUE(deliver(*r.make(), quote_conn)) << r.name;
        const auto on_quote = raised();
        // Counts the download event alone, since an answer on the quote connection may raise other
        // events, such as that of the store.
        EXPECT_EQ(std::count(on_quote.begin(), on_quote.end(), r.download_event), 0) << r.name;
        EXPECT_TRUE(deliver(*r.make(), history_conn)) << r.name;
        const auto on_history = raised();
        EXPECT_EQ(std::count(on_history.begin(), on_history.end(), r.download_event), 1) << r.name;
    }
    // Their fields.
    auto minutes = std::make_unique<min_response_pkt2>();
    // The last raised() left no events behind, so the download event found below can come from
    // this packet alone.
    minutes->sym = stock_symbol;
    minutes->date = day;
    deliver(*minutes, history_conn);
    const auto min_download = wait_for<dm_evt_min_download>();
    ASSERT_TRUE(min_download);
    EXPECT_EQ(min_download->symbol, stock_symbol);
    EXPECT_EQ(min_download->date, day);
}

// Two packets carry history, and each puts its download event (1122) on another side of the
// store's event (1116): an answer to a request raises it after the store's, a download chunk
// before it.
TEST_F(Dispatch, HistoryEventsCarryTheirRangesOnTheirSideOfTheStore)
{
    // The two ranges differ in first day and count (40 and 1000), so a swap of what the packet
    // carries and what the server holds would show in the event.
    const date_range_t carried{qen::xdate(20240102u), qen::xdate(20240301u), 40};
    const date_range_t held{qen::xdate(20200102u), qen::xdate(20240301u), 1000};
    // One bar dated 20240301 (item 102), the last day of both ranges.
    const std::vector<std::pair<uint16_t, double>> bar{{102, 20240301}, {104, 10}, {105, 11}, {106, 10.5},
                                                       {107, 11.2}, {108, 9.8}, {211, 1000}, {214, 10500}};

    history_response_pkt2 answer;
    answer.sym = stock_symbol;
    answer.type = 101;
    answer.recovered = carried;
    answer.server = held;
    answer.after = one_record(bar);
    ASSERT_TRUE(deliver(answer, history_conn));
    const auto after_store = raised();
    const auto download = std::find(after_store.begin(), after_store.end(), 1122u);
    ASSERT_NE(download, after_store.end());
    // The search starts at the download event: a 1116 behind it fails the test, one ahead of it is
    // passed over.
    EXPECT_EQ(std::find(download, after_store.end(), 1116u), after_store.end()) << "raised after the store's event";

    download_history_response_pkt2 chunk;
    chunk.sym = stock_symbol;
    chunk.type = 101;
    chunk.range = carried;
    chunk.rest = held;
    chunk.rs = one_record(bar);
    // The same quote connection on which a plain history answer raises no download event in the
    // test above.
    ASSERT_TRUE(deliver(chunk, quote_conn)) << "always a download, whatever the connection";
    // Uses kinds_seen() where the first half used raised(), because the event itself is still
    // needed below and raised() would have dropped it.
    const auto before_store = kinds_seen();
    const auto first_download = std::find(before_store.begin(), before_store.end(), 1122u);
    ASSERT_NE(first_download, before_store.end());
    // Searches just the part ahead of the download event; getting the end of that part back means
    // no 1116 came earlier.
    EXPECT_EQ(std::find(before_store.begin(), first_download, 1116u), first_download) << "raised before the store's";
    // The first download event belongs to the chunk, since raised() dropped that of the earlier
    // answer.
    const auto event = seen<dm_evt_history_download>().at(0);
    EXPECT_EQ(event->symbol, stock_symbol);
    EXPECT_EQ(event->type, 101);
    EXPECT_EQ(event->carried, carried);
    EXPECT_EQ(event->held, held);
}

// Sends one packet of each kind and checks the first event it raises, or that it raises none. The
// rows run in order on the same modules, so the notification list arrives when the store already
// holds the pushed notification.
TEST_F(Dispatch, PushesAndAnswersReachTheirModulesAndEvents)
{
    struct row {
        const char* name;
        std::function<void()> send;
        uint32_t first;  // the first event raised; 0 for none
    };
    const row rows[] = {
        {"snapshot push",
         [&] {
             // A push merges into the snapshot that the registration asked for.
             dmc_QM::get_mutable_instance().set_memory_state(stock_symbol, 1);
             act_memory_response_pkt2 held;
             held.sym = stock_symbol;
             held.rs = one_record({{101, 95000}, {103, 10}, {104, 10}, {106, 10}});
             deliver(held, quote_conn);
             // Drops the events of the held snapshot; otherwise one of them would be the first
             // event of the row and not that of the push.
             forget_events();
             memory_broadcast_pkt2 p;
             p.sym = stock_symbol;
             p.rs = one_record({{101, 100000}, {102, 20240315}, {103, 10.5}, {211, 1000}});
             deliver(p, quote_conn);
         },
         1106},
        {"selection",
         [&] {
             ta_select_response_pkt2 p;
             p.syms = {stock_symbol};
             deliver(p, quote_conn);
         },
         1135},
        {"plan selection",
         [&] {
             ta_plan_select_response_pkt2 p;
             p.group = 2;
             p.plan = "plan";
             p.option = 5;
             deliver(p, quote_conn);
         },
         1135},
        {"notification push",
         [&] {
             notify_broadcast_pkt3 p;
             p.text = R"({"date":"20240315","time":"093000","notify":{"title":"T"}})";
             deliver(p, quote_conn);
         },
         dm_evt_new_notify::KIND},
        {"notification list",
         [&] {
             notify_list_response_pkt3 p;
             p.texts = {R"({"date":"20240314","time":"093000","notify":{"title":"A"}})"};
             deliver(p, quote_conn);
         },
         dm_evt_notify_recovery::KIND},
        {"version check",
         [&] {
             version_check_response_pkt1 p;
             deliver(p, quote_conn);
         },
         102},
        {"logout acknowledgement",
         [&] {
             logout_response_pkt1 p;
             deliver(p, quote_conn);
         },
         107},
        {"user file upload",
         [&] {
             // The file kind decides here: an upload of kind 3 raises 108, one of kind 259 in the
             // next row raises nothing.
             upload_file_response_pkt1 p;
             p.kind = 3;
             p.name = "notes.txt";
             deliver(p, history_conn);
         },
         108},
        {"market file upload", [&] {
             upload_file_response_pkt1 p;
             p.kind = 259;
             deliver(p, history_conn);
         },
         0},
        {"registration answer",
         [&] {
             register_symbol_response_pkt2 p;
             p.syms = {stock_symbol};
             deliver(p, quote_conn);
         },
         0},
        {"download answer not asked for",
         [&] {
             // No download was started, so the answer matches no request and its four bytes are
             // dropped without an event.
             download_file_response_pkt1 p;
             p.kind = 259;
             p.content = qen::binbuffer(4);
             deliver(p, quote_conn);
         },
         0},
    };
    // The stock market is trading this morning.
    market_status_broadcast_pkt2 status;
    // Date and time agree with the manual clock, 10:00 on 15 March 2024. The event this raises is
    // forgotten at the start of the first row.
    status.market = stock;
    status.date = qen::xdate(20240315u);
    status.time = qen::xtime(100000u);
    status.status = 2;
    ASSERT_TRUE(deliver(status, quote_conn));
    for (const row& r : rows) {
        forget_events();
        r.send();
        const auto kinds = raised();
        // Zero demands an empty queue, while any other number demands just the first event and
        // lets others follow.
        if (r.first == 0)
            EXPECT_TRUE(kinds.empty()) << r.name;
        else
            EXPECT_TRUE(!kinds.empty() && kinds.front() == r.first) << r.name;
    }
    EXPECT_EQ(NotifyApi::GetNotifyCount(), 1) << "the list replaced the store";

    forget_events();
    // Both kinds of selection answer raise the same event, so the fields must tell them apart: a
    // plan's answer carries its group, plan and option, a plain one leaves them 0, empty and 0.
    ta_plan_select_response_pkt2 plan;
    plan.group = 2;
    plan.plan = "plan";
    plan.option = 5;
    plan.syms = {{futures, "CU2401"}};
    deliver(plan, quote_conn);
    ta_select_response_pkt2 plain;
    plain.syms = {stock_symbol};
    deliver(plain, quote_conn);
    const auto selections = seen<dm_evt_ta_select_recovery>();
    // Fatal, because both elements are read below; their order is that of the queue and so that of
    // the deliveries.
    ASSERT_EQ(selections.size(), 2u);
    EXPECT_EQ(selections[0]->group, 2);
    EXPECT_EQ(selections[0]->plan, "plan");
    EXPECT_EQ(selections[0]->option, 5);
    EXPECT_EQ(selections[0]->symbols, (std::vector<symbol_info>{{futures, "CU2401"}}));
    EXPECT_EQ(selections[1]->group, 0);
    EXPECT_EQ(selections[1]->plan, "");
    EXPECT_EQ(selections[1]->option, 0);
    EXPECT_EQ(selections[1]->symbols, (std::vector<symbol_info>{stock_symbol}));
}

// Loads one private block, pushes a good file and then two texts that do not load. The event must
// list the blocks before and after, and the bad texts must change nothing and raise nothing.
TEST_F(Dispatch, APushedPrivateBlockFileReplacesThePrivateBlocksOnlyWhenItLoads)
{
    const std::string head = R"(<?xml version="1.0" encoding="utf-8"?><Config_V1><CATEGORY N="P">)";
    const std::string tail = "</CATEGORY></Config_V1>";
    const std::string first = head + R"(<BLK N="one"><M S="1" C="000001"/></BLK>)" + tail;
    const std::string second = head + R"(<BLK N="two"/><BLK N="three"/>)" + tail;
    // The value goes out as the packet's flag and comes back as the event's value, so each push
    // can be recognised by its number.
    auto push = [&](uint8_t value, const std::string& text) {
        block_broadcast_pkt2 p;
        p.flag = value;
        p.content = qen::binbuffer(static_cast<uint32_t>(text.size()));
        std::copy(text.begin(), text.end(), p.content.data());
        return deliver(p, quote_conn);
    };
    ASSERT_TRUE(BlockApi::LoadPriv(first));
    ASSERT_TRUE(push(4, second));
    const auto changed = wait_for<dm_evt_new_block>();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->value, 4);
    EXPECT_EQ(changed->before, (std::vector<block_info>{{"P", "one"}}));
    EXPECT_EQ(changed->after, (std::vector<block_info>{{"P", "two"}, {"P", "three"}}));

    // Drops the event of the good push, so the check for no new block event covers the two bad
    // pushes alone.
    forget_events();
    // True means that the packet was decoded; whether its text loaded as a block file shows only
    // in the events and the block list.
    EXPECT_TRUE(push(5, "")) << "decoded, whatever the text";
    EXPECT_TRUE(push(6, "<not a block file"));
    EXPECT_TRUE(seen<dm_evt_new_block>().empty());
    std::vector<block_info> kept;
    ASSERT_EQ(BlockApi::GetPrivBlockList(kept), 0);
    EXPECT_EQ(kept, (std::vector<block_info>{{"P", "two"}, {"P", "three"}})) << "a bad text wipes nothing";
}

// The library log's lines so far.
std::string library_log()
{
    const std::string path = DmcApi::Log().current_path();
    // A log file that cannot be opened reads as empty text, which a polling caller takes as a line
    // that has not come yet.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A known id with a bad body and an unknown id are both refused with false, but the first alone
// leaves a line in the log.
TEST_F(Dispatch, AnUndecodableBodyIsLoggedOnceAnUnknownIdIsIgnored)
{
    const std::string garbage = "\x01\x02\x03";
    qen::binbuffer body(3);
    std::copy(garbage.begin(), garbage.end(), body.data());
    // The log is shared by all tests of the process, so two marker lines fence off the part that
    // belongs to this one.
    DmcApi::Log().Event("before the garbage");
    EXPECT_FALSE(net().dispatch_packet({quote_conn, {0x80020203, 1, 0}, body}));
    EXPECT_FALSE(net().dispatch_packet({quote_conn, {0x80029999, 1, 0}, body}));
    DmcApi::Log().Event("after the garbage");
    // The lines may reach the file later than the call that logged them, hence the wait for the
    // closing marker before the log is judged.
    ASSERT_TRUE(eventually([] { return library_log().find("after the garbage") != std::string::npos; }));
    const std::string log = library_log();
    // Searching from the end finds the marker written last, past anything logged earlier.
    const std::string tail = log.substr(log.rfind("before the garbage"));
    // First and last position being equal rules out a second line, but both are npos when there is
    // none, so the next check is needed too.
    EXPECT_EQ(tail.find("parse tick response package error"), tail.rfind("parse tick response package error"));
    EXPECT_NE(tail.find("parse tick response package error"), std::string::npos);
    // Three line ends: the opening marker, the parse error and the closing marker. A line for the
    // unknown id would make it four.
    EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 3) << tail;
    EXPECT_TRUE(kinds_seen().empty());
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int ticks = -1;
    EXPECT_EQ(QuoApi::GetTickCount(ticks, stock_symbol), 0);
    EXPECT_EQ(ticks, 0) << "the quote module was not reached";
}

}  // namespace
}  // namespace dmc_test
