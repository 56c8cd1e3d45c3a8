// One pushed snapshot through the module into a symbol: the trade clock moves and the events
// raised are those that the processing flags, the symbol and its market allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "platform/codec/pkt/packets.h"
#include "realtime_support.h"

namespace {

using realtime::values_t;

// One scenario: three processing flags, the trade time the market stands at, and the items pushed
// ten seconds later. The expected kinds are compared with a sorted list that keeps duplicates, so
// an event raised twice has to be listed twice.
struct routing_case {
    const char* name;
    uint8_t market;
    const char* code;
    bool tick, min, history;
    uint32_t time;
    values_t pushed;
    std::vector<uint32_t> kinds;  // sorted
};

// Names the case in test listings (the default prints the object's bytes, pointers included).
void PrintTo(const routing_case& c, std::ostream* out) { *out << c.name; }

class routing : public ::testing::TestWithParam<routing_case> {};

TEST_P(routing, a_push_raises_the_events_its_flags_and_stores_allow)
{
    const routing_case& c = GetParam();
    // Declared before the module, the clock objects are destroyed after it, so the manual clock
    // stays installed for the module's whole life.
    qen::manual_clock clock;
    clock.set_local(2024, 3, 15, 9, 31, 0);
    qen::scoped_clock installed(clock);
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, realtime::installation());
    realtime::set_market(module, c.market, 20240315, c.time, 2);
    module.set_proc_tick_flag(c.tick);
    module.set_proc_min_flag(c.min);
    module.set_proc_history_flag(c.history);
    const symbol_info sym{c.market, c.code};
    module.set_memory_state(sym, DM_STATE_REQUESTED);
    act_memory_response_pkt2 resp;
    resp.sym = sym;
    // Item 103 is the price in the stock layout and 229 in the index layout; carrying both lets
    // one snapshot serve all the cases.
    resp.rs = realtime::snapshot({{101, c.time}, {103, 10}, {229, 10}, {104, 10}, {106, 10}, {320, 10}});
    ASSERT_EQ(module.recv_active_memory_recovery(resp), 0);
    module.take_events();

    values_t values = c.pushed;
    // The ten is added to the packed time, 93100 becoming 93110, so a case's time must have
    // seconds below 50 to stay valid.
    values.insert(values.begin(), {101, c.time + 10});
    memory_broadcast_pkt2 pkt;
    pkt.sym = sym;
    pkt.rs = realtime::snapshot(values);
    ASSERT_EQ(module.recv_new_active_memory(pkt), 0);
    std::vector<uint32_t> kinds = module.take_kinds();
    // Only the set of events and their number matter here, not the order of arrival.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, c.kinds);
    // The trade clock moves in each case, even with the three flags off.
    EXPECT_EQ(module.market(c.market)->get_trade_time(), qen::xtime(c.time + 10));
}

const values_t trade = {{103, 10.5}, {211, 100}, {214, 1050}};
const values_t index_trade = {{229, 3000}, {211, 100}, {214, 1050}};

// Read against each other, the cases tie 1110 to the tick flag, 1112 and 1118 to the minute flag
// and 1114 to the history flag, while 1106 comes regardless. A push of the book alone loses 1110
// and 1112, and the futures case gets 1114 twice, for its minute and its 5-second bars.
INSTANTIATE_TEST_SUITE_P(
    flags_and_markets, routing,
    ::testing::Values(
        routing_case{"all_flags_stock", 1, "000001", true, true, true, 93100, trade, {1106, 1110, 1112, 1114, 1118}},
        routing_case{"no_flags", 1, "000001", false, false, false, 93100, trade, {1106}},
        routing_case{"ticks_and_bars", 1, "000001", true, false, true, 93100, trade, {1106, 1110, 1114}},
        routing_case{"no_trade_no_tick", 1, "000001", true, true, true, 93100, {{131, 10}}, {1106, 1114, 1118}},
        routing_case{"index_without_auction", 1, "399001", true, true, true, 93100, index_trade, {1106, 1110, 1112, 1114}},
        routing_case{"futures_with_5s_bars", 5, "CU2401", true, true, true, 210100, trade, {1106, 1110, 1112, 1114, 1114}}),
    [](const ::testing::TestParamInfo<routing_case>& info) { return std::string(info.param.name); });

// Hour 25 is refused with 100 before anything is touched: no event, no clock move, and the price
// stays at 10 instead of the pushed 11.
TEST(routing_time, an_invalid_time_changes_nothing)
{
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, realtime::installation());
    realtime::set_market(module, 1, 20240315, 93100, 2);
    const symbol_info sym{1, "000001"};
    module.set_memory_state(sym, DM_STATE_REQUESTED);
    act_memory_response_pkt2 resp;
    resp.sym = sym;
    resp.rs = realtime::snapshot({{101, 93100}, {103, 10}});
    module.recv_active_memory_recovery(resp);
    module.take_events();

    memory_broadcast_pkt2 pkt;
    pkt.sym = sym;
    pkt.rs = realtime::snapshot({{101, 250000}, {103, 11}});
    EXPECT_EQ(module.recv_new_active_memory(pkt), 100);
    EXPECT_TRUE(module.take_events().empty());
    EXPECT_EQ(module.market(1)->get_trade_time(), qen::xtime(93100));
    act_memory_request_pkt2 req;
    req.sym = sym;
    act_memory_response_pkt2 now;
    ASSERT_EQ(module.recv_active_memory_request(req, now), 0);
    EXPECT_FLOAT_EQ(realtime::number(now.rs, 0, 103), 10);
    EXPECT_EQ(module.market(1)->get_symbol_count() > 0, true);
    std::shared_ptr<q_symbol> hub = module.symbol(1, "000001");
    EXPECT_FALSE(hub->get_tick(false));  // nothing was routed
}

}  // namespace
