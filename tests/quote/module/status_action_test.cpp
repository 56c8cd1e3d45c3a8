// Market status, section status and market actions: what each stores, the events raised in
// order, and the status file that carries the record across restarts.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_section.h"
#include "quote_test_support.h"

namespace {

// The market number goes into the name as two upper-case hex digits, so market 1 has the file
// "/MktStatus_01.ms" in its system folder. Tests read, replace and block the file by this path, so
// the format has to match the name the module itself writes.
std::string status_file(const quote_tree& tree, uint8_t market)
{
    char name[32];
    std::snprintf(name, sizeof name, "/MktStatus_%02X.ms", market);
    return tree.market_sys(market) + name;
}

// Binary mode keeps the bytes of the record as they are on platforms where text mode translates
// line ends. A file that cannot be opened gives an empty string.
std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Times are one number in the order hour, minute, second, so 91500 is 09:15:00.
market_status_broadcast_pkt2 status_push(uint32_t date, uint32_t time, uint8_t status)
{
    market_status_broadcast_pkt2 pkt;
    pkt.market = 1;
    pkt.date = qen::xdate(date);
    pkt.time = qen::xtime(time);
    pkt.status = status;
    return pkt;
}

// A secid of 0 addresses the whole market, another value one section of it.
market_action_broadcast_pkt2 action(uint8_t market, uint16_t secid, uint32_t date, uint32_t time, uint8_t code)
{
    market_action_broadcast_pkt2 pkt;
    pkt.market = market;
    pkt.secid = secid;
    pkt.date = qen::xdate(date);
    pkt.time = qen::xtime(time);
    pkt.action = code;
    return pkt;
}

class market_status : public ::testing::Test {
protected:
    void SetUp() override
    {
        load_installation(module, tree, quote_fixture::three_markets());
        // Drops whatever loading raised, so that the tests count only the events they cause.
        module.take_events();
    }
    // Members are destroyed in reverse order, so the module goes before the tree whose folder it
    // uses.
    quote_tree tree;
    recording_module module;
};

TEST_F(market_status, status_pushes_raise_their_events_in_order)
{
    // The stored status starts at 0, so 2 and then 3 are changes and give two events each; the
    // last push repeats 3 and gives one, which makes five.
    ASSERT_EQ(module.recv_new_market_status(status_push(20240105, 91500, 2)), 0);
    ASSERT_EQ(module.recv_new_market_status(status_push(20240105, 93000, 3)), 0);
    ASSERT_EQ(module.recv_new_market_status(status_push(20240105, 93100, 3)), 0);
    const auto events = module.take_events();
    std::vector<uint32_t> kinds;
    for (const auto& e : events)
        kinds.push_back(e->kind());
    // A status equal to the stored one moves the clock and raises only 1101.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{1101, 1102, 1101, 1102, 1101}));
    // Entries 0 and 1 belong to the first push, so 2 and 3 are the pair of the second.
    const auto& pushed = event_as<dm_evt_market_status>(events[2]);
    EXPECT_EQ(pushed.market, 1);
    EXPECT_EQ(pushed.trade_date.get_date(), 20240105u);
    EXPECT_EQ(pushed.time.get_time(), 93000u);
    EXPECT_EQ(pushed.status, 3);
    EXPECT_EQ(pushed.source, 0);
    const auto& changed = event_as<dm_evt_update_market_status>(events[3]);
    EXPECT_EQ(changed.secid, 0);
    EXPECT_EQ(changed.status, 3);
    EXPECT_EQ(module.market(1)->get_trade_time().get_time(), 93100u);

    // The file holds the record, 17 bytes, little-endian.
    const std::string bytes = read_bytes(status_file(tree, 1));
    // Stops the test on a short file, before the copy below reads bytes 1 to 4.
    ASSERT_EQ(bytes.size(), 17u);
    EXPECT_EQ(bytes[0], 3);
    uint32_t date = 0;
    // The date starts at offset 1, right after the status byte, so it is copied out rather than
    // read through a pointer that would be misaligned. Comparing it directly needs a little-endian
    // host.
    std::memcpy(&date, bytes.data() + 1, 4);
    EXPECT_EQ(date, 20240105u);
}

TEST_F(market_status, unusable_status_is_announced_but_not_stored)
{
    market_status_response_pkt2 resp;
    resp.market = 1;
    resp.status = 4;
    resp.time = qen::xtime(93000);
    EXPECT_EQ(module.recv_market_status_recovery(resp), 103);  // empty date
    // The date is made good before the time is spoiled, so each call has one reason to fail.
    resp.date = qen::xdate(20240105);
    resp.time = qen::xtime(250000);
    EXPECT_EQ(module.recv_market_status_recovery(resp), 103);  // not a time of day
    const auto events = module.take_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(event_as<dm_evt_market_status>(events[0]).source, 1);
    EXPECT_EQ(module.market(1)->get_status(), 0);
    EXPECT_FALSE(std::filesystem::exists(status_file(tree, 1)));
}

TEST_F(market_status, server_answers_status_requests)
{
    module.recv_new_market_status(status_push(20240105, 100000, 2));
    market_status_request_pkt2 req;
    req.market = 1;
    market_status_response_pkt2 resp;
    ASSERT_EQ(module.recv_market_status_request(req, resp), 0);
    EXPECT_EQ(resp.date.get_date(), 20240105u);
    EXPECT_EQ(resp.status, 2);
    req.market = 7;
    EXPECT_EQ(module.recv_market_status_request(req, resp), 104);
}

TEST_F(market_status, section_status_goes_to_the_section_of_the_id)
{
    section_status_broadcast_pkt2 pkt;
    // The high byte of a section id is its market: 0x0101 lies in market 1, so the packet needs no
    // market of its own.
    pkt.secid = 0x0101;
    pkt.date = qen::xdate(20240105);
    pkt.time = qen::xtime(93000);
    pkt.status = 5;
    EXPECT_EQ(module.recv_new_section_status(pkt), 0);
    std::shared_ptr<q_section> section;
    ASSERT_TRUE(module.market(1)->get_section(0x0101, section));
    EXPECT_EQ(section->get_status(), 5);
    EXPECT_EQ(module.market(1)->get_status(), 0);  // the market is untouched
    EXPECT_TRUE(module.take_events().empty());

    section_status_request_pkt2 req;
    req.secid = 0x0101;
    section_status_response_pkt2 resp;
    ASSERT_EQ(module.recv_section_status_request(req, resp), 0);
    EXPECT_EQ(resp.status, 5);
    EXPECT_EQ(resp.time.get_time(), 93000u);

    // Market 1 exists but has no such section, which gives the same 104 as an unknown market.
    pkt.secid = 0x0177;
    EXPECT_EQ(module.recv_new_section_status(pkt), 104);
    pkt.secid = 0x0101;
    pkt.date = qen::xdate();
    EXPECT_EQ(module.recv_new_section_status(pkt), 103);
    // The date is still empty from the step before, so getting 104 and not 103 shows that the id
    // is looked up before the date is checked.
    pkt.secid = 0x0901;  // market 9 is not added
    EXPECT_EQ(module.recv_new_section_status(pkt), 104);
}

TEST_F(market_status, market_actions)
{
    // The rows share one module and depend on their order: a row that moves no date expects the
    // date left by the rows before it. The last one carries 20240301 and still expects 20240109.
    const struct {
        const char* name;
        market_action_broadcast_pkt2 pkt;
        dmresult_t result;
        bool raises;
        uint32_t trade_date_after;
    } cases[] = {
        {"new trading day", action(1, 0, 20240108, 91000, 2), 0, true, 20240108},
        {"new day of one section", action(1, 0x0101, 20240109, 91000, 2), 0, true, 20240109},
        {"new day without a date is refused", action(1, 0, 0, 91000, 2), 103, false, 20240109},
        {"new day with an impossible date is refused", action(1, 0, 20241301, 91000, 2), 103, false, 20240109},
        {"close without a date", action(1, 0, 0, 150000, 1), 103, false, 20240109},
        {"close", action(1, 0, 20240109, 150100, 1), 0, true, 20240109},
        {"any other code only raises the event", action(1, 0, 20240301, 100000, 7), 0, true, 20240109},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(module.recv_new_market_action(c.pkt), c.result);
        const auto events = module.take_events();
        ASSERT_EQ(events.size(), c.raises ? 1u : 0u);
        if (c.raises) {
            const auto& e = event_as<dm_evt_market_action>(events[0]);
            EXPECT_EQ(e.secid, c.pkt.secid);
            EXPECT_EQ(e.action, c.pkt.action);
            EXPECT_EQ(e.date, c.pkt.date);
        }
        EXPECT_EQ(module.market(1)->get_trade_date().get_date(), c.trade_date_after);
        EXPECT_TRUE(module.market(1)->get_rt_check_flag());
    }
}

TEST_F(market_status, status_file_comes_back_at_load_even_when_short)
{
    module.recv_new_market_status(status_push(20240105, 100000, 2));
    module.stop();
    {
        recording_module again;
        // The path has to be set first, because add_market is what reads the status file; nothing
        // else is called to load it.
        again.set_main_path(tree.root());
        again.add_market(1);
        const auto status = again.market(1)->get_market_status();
        EXPECT_EQ(status.trade_date.get_date(), 20240105u);
        EXPECT_EQ(status.time.get_time(), 100000u);
        EXPECT_EQ(status.status, 2);
    }
    // Five bytes: the status and the trade date; the clock keeps its initial time.
    std::string bytes(5, '\0');
    bytes[0] = 4;
    const uint32_t date = 20240110;
    std::memcpy(&bytes[1], &date, 4);
    quote_fixture::write_text(status_file(tree, 1), bytes);
    recording_module short_file;
    short_file.set_main_path(tree.root());
    short_file.add_market(1);
    const auto market = short_file.market(1);
    EXPECT_EQ(market->get_status(), 4);
    EXPECT_EQ(market->get_trade_date().get_date(), 20240110u);
    EXPECT_FALSE(market->get_trade_time().isvalid());
    // An explicit load reports the short file with 109, although the fields it does hold were
    // taken over.
    EXPECT_EQ(market->load_status(), 109);
}

TEST_F(market_status, a_failed_status_write_keeps_the_previous_file)
{
    module.recv_new_market_status(status_push(20240105, 100000, 2));
    const std::string before = read_bytes(status_file(tree, 1));
    // A folder in the way of the temporary file makes the write fail.
    std::filesystem::create_directory(status_file(tree, 1) + ".tmp");
    // The update answers 0 even so; the failed write shows in the 110 of save_status.
    EXPECT_EQ(module.market(1)->update_market_status(1, qen::xdate(20240105), qen::xtime(100100), 3), 0);
    EXPECT_EQ(module.market(1)->save_status(), 110);
    EXPECT_EQ(read_bytes(status_file(tree, 1)), before);
}

}  // namespace
