// The section and symbol table exchange between a client module and a server-mode module,
// with the events that tell views the answer arrived.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codec/dm_crc.h"
#include "platform/codec/pkt/packets.h"
#include "base/logfile.h"
#include "quote/module/q_events.h"
#include "quote/module/q_log.h"
#include "quote/module/q_task.h"
#include "quote_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

using quote_fixture::installation;

// Two modules in one process, each with a tree of its own. The tests carry the packets between
// them by hand, so each half of an exchange can be looked at or replaced by a made-up answer.
class table_exchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server holds the full tables; the client starts with an older, smaller market.
        installation served;
        // The 3 adds three symbols: the server has 8 where the client starts with 5.
        served.markets = {quote_fixture::stock_market(3)};
        load_installation(server, server_tree, served);
        installation local;
        local.markets = {quote_fixture::stock_market()};
        load_installation(client, client_tree, local);
        client.take_events();
        server.take_events();
    }

    // One round trip of the symbol table: request, answer, recovery.
    dmresult_t exchange_symbols(symbol_table_response_pkt2& resp)
    {
        // The first two steps use EXPECT, as ASSERT works only in functions that return void; the
        // recovery result goes back to the caller to be asserted there. The answer stays in resp,
        // so its flag and rows can be checked afterwards.
        symbol_table_request_pkt2 req;
        req.market = 1;
        EXPECT_EQ(client.request_symbol_table(req), 0);
        EXPECT_EQ(server.recv_symbol_table_request(req, resp), 0);
        return client.recv_symbol_table_recovery(resp);
    }

    quote_tree server_tree;
    quote_tree client_tree;
    // The true selects server mode. The trees are declared above the modules and so outlive them.
    recording_module server{true};
    recording_module client;
};

TEST_F(table_exchange, a_changed_table_is_sent_saved_and_applied)
{
    symbol_table_response_pkt2 resp;
    ASSERT_EQ(exchange_symbols(resp), 0);
    EXPECT_EQ(resp.flag, 0);
    EXPECT_EQ(client.market(1)->get_symbol_count(), 8u);
    EXPECT_TRUE(client.symbol(1, "100002"));
    // The client's file is now the server's, byte for byte.
    qen::rs::recordset mine, theirs;
    ASSERT_EQ(client.market(1)->read_symbol_table(mine), 0);
    ASSERT_EQ(server.market(1)->read_symbol_table(theirs), 0);
    EXPECT_EQ(dm_recordset_crc64(mine), dm_recordset_crc64(theirs));
    // The new table is written under a temporary name first; nothing of it may be left once the
    // table is in place.
    EXPECT_FALSE(std::filesystem::exists(client_tree.market_sys(1) + "/SymTable.rs.tmp"));

    const auto events = client.take_events();
    ASSERT_EQ(events.size(), 2u);
    const auto& table = event_as<dm_evt_symbol_table>(events[0]);
    EXPECT_EQ(table.market, 1);
    EXPECT_EQ(table.applied, 1);
    EXPECT_EQ(table.count, resp.rs.get_reccount());
    // After the table event comes a market action with code 2 for section 0, the same event a new
    // trading day raises, so views that listen for that one are told too.
    const auto& action = event_as<dm_evt_market_action>(events[1]);
    EXPECT_EQ(action.secid, 0);
    EXPECT_EQ(action.action, 2);
}

TEST_F(table_exchange, a_current_copy_is_answered_with_flag_1_and_rebuilt_locally)
{
    symbol_table_response_pkt2 first;
    ASSERT_EQ(exchange_symbols(first), 0);
    client.take_events();

    symbol_table_response_pkt2 second;
    ASSERT_EQ(exchange_symbols(second), 0);
    EXPECT_EQ(second.flag, 1);
    // Flag 1 carries no rows, so the client has to build its symbols from the file it already has.
    EXPECT_FALSE(second.rs.is_valid());
    EXPECT_EQ(client.market(1)->get_symbol_count(), 8u);
    const auto events = client.take_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(event_as<dm_evt_symbol_table>(events[0]).applied, 1);
    // The count is that of the rows in the answer, so it is 0 here while the market holds 8
    // symbols.
    EXPECT_EQ(event_as<dm_evt_symbol_table>(events[0]).count, 0u);
}

TEST_F(table_exchange, section_tables_follow_the_same_exchange)
{
    section_table_request_pkt2 req;
    req.market = 1;
    // The sections stay loaded in memory, so the zeros below show that the request is described
    // from the file.
    std::filesystem::remove(client_tree.market_sys(1) + "/SecTable.rs");
    ASSERT_EQ(client.request_section_table(req), 0);
    EXPECT_EQ(req.count, 0u);  // nothing local: the whole table is asked for
    EXPECT_EQ(req.crc, 0u);
    section_table_response_pkt2 resp;
    ASSERT_EQ(server.recv_section_table_request(req, resp), 0);
    EXPECT_EQ(resp.flag, 0);
    ASSERT_EQ(client.recv_section_table_recovery(resp), 0);
    const auto events = client.take_events();
    // One event only: a section table is not followed by a market action.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(event_as<dm_evt_section_table>(events[0]).applied, 1);
    EXPECT_EQ(event_as<dm_evt_section_table>(events[0]).count, 4u);

    ASSERT_EQ(client.request_section_table(req), 0);
    // The recovery saved the table, so the same request now reports its 4 rows and the server
    // answers flag 1 in place of the table.
    EXPECT_EQ(req.count, 4u);
    ASSERT_EQ(server.recv_section_table_request(req, resp), 0);
    EXPECT_EQ(resp.flag, 1);
}

TEST_F(table_exchange, failed_answers_still_tell_the_views)
{
    const struct {
        const char* name;
        uint8_t flag;
        // An attached table with no rows is a different case from no table at all: it is refused
        // with 114 although flag 0 announces good data.
        bool attach_empty;
        dmresult_t result;
    } cases[] = {{"server could not answer", 128, false, 100}, {"empty table attached", 0, true, 114}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        symbol_table_response_pkt2 resp;
        resp.market = 1;
        resp.flag = c.flag;
        if (c.attach_empty)
            resp.rs = quote_fixture::symbol_table({}, {});
        EXPECT_EQ(client.recv_symbol_table_recovery(resp), c.result);
        EXPECT_EQ(client.market(1)->get_symbol_count(), 5u);  // unchanged
        const auto events = client.take_events();
        // Refused answers raise the same two events as good ones, with applied at 0 to tell them
        // apart.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(event_as<dm_evt_symbol_table>(events[0]).applied, 0);
        EXPECT_EQ(events[1]->kind(), dm_evt_market_action::KIND);
    }

    section_table_response_pkt2 sections;
    sections.market = 1;
    sections.flag = 0;
    sections.rs = quote_fixture::symbol_table({quote_fixture::plain_symbol("000001", "x", 0x0102)}, {});  // lacks items 5 and 6
    EXPECT_EQ(client.recv_section_table_recovery(sections), 115);
    const auto events = client.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(event_as<dm_evt_section_table>(events[0]).applied, 0);
}

TEST_F(table_exchange, every_symbol_table_answer_queues_one_cleanup)
{
    // The first answer brings the table and the second only flag 1; both ask for a cleanup of
    // market 1.
    symbol_table_response_pkt2 resp;
    exchange_symbols(resp);
    exchange_symbols(resp);
    // The second cleanup task has the key of the first, which still waits: refused.
    EXPECT_FALSE(client.push_task(std::make_shared<q_task_cleanup_market_files>(&client, 1)));
}

TEST_F(table_exchange, an_unreadable_table_file_is_kept)
{
    const std::string path = client_tree.market_sys(1) + "/SecTable.rs";
    quote_fixture::write_text(path, "not a record set");
    EXPECT_EQ(client.market(1)->load_sections(), 108);
    EXPECT_TRUE(std::filesystem::exists(path));
    // The sections built before stay.
    std::shared_ptr<q_section> section;
    EXPECT_TRUE(client.market(1)->get_section(0x0102, section));
}

// A fresh installation has downloaded no table yet: that is no error. A table that is there and
// cannot be read is one.
TEST_F(table_exchange, only_a_table_that_is_there_and_unreadable_logs_an_error)
{
    struct Case {
        const char* file;
        const char* contents;  // null: the file is absent
        bool error;
    };
    // An empty file counts as there and unreadable, so the last row expects an error just like the
    // damaged one.
    const Case cases[] = {
        {"SecTable.rs", nullptr, false},
        {"SymTable.rs", nullptr, false},
        {"SecTable.rs", "not a record set", true},
        {"SymTable.rs", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.contents ? " damaged" : " absent"));
        const std::string path = client_tree.market_sys(1) + "/" + c.file;
        std::filesystem::remove(path);
        if (c.contents) quote_fixture::write_text(path, c.contents);
        // The module's log lives in a day folder that the log does not make on its own.
        q_logfile().Event("before %s", path.c_str());
        // The path is asked for after a line was logged, and logging again once the folder exists
        // makes sure there is a file to measure.
        const std::string log_path = q_logfile().current_path();
        ASSERT_FALSE(log_path.empty());
        std::filesystem::create_directories(std::filesystem::path(log_path).parent_path());
        q_logfile().Event("before %s", path.c_str());
        // Later lines start at this offset, so the search below does not see errors of earlier
        // cases.
        const size_t before = ::read_file(log_path).size();
        // c.file is a plain pointer, so it is turned into a string to compare text rather than
        // addresses.
        const dmresult_t result = std::string(c.file) == "SecTable.rs" ? client.market(1)->load_sections()
                                                                          : client.market(1)->load_symbols();
        // An absent table still gives a result other than 0; only the log treats it as harmless.
        EXPECT_NE(result, 0);
        const std::string lines = ::read_file(log_path).substr(before);
        EXPECT_EQ(lines.find("ER> ") != std::string::npos, c.error) << lines;
        EXPECT_NE(lines.find(path), std::string::npos) << "the line names the file: " << lines;
    }
}

TEST_F(table_exchange, requests_for_unknown_markets_are_not_found)
{
    symbol_table_request_pkt2 req;
    req.market = 9;
    EXPECT_EQ(client.request_symbol_table(req), 104);
    symbol_table_response_pkt2 resp;
    resp.market = 9;
    EXPECT_EQ(client.recv_symbol_table_recovery(resp), 104);
    // Unlike a failed answer for a known market, this raises nothing.
    EXPECT_TRUE(client.take_events().empty());
}

}  // namespace
