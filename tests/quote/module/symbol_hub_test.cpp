// The symbol hub's stores: which exist under the module's flags, the symbol's auction mark and
// its market; what asking without creating leaves behind; the snapshot request state; and the
// new-day action reaching only the symbols of its section.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/codec/pkt/packets.h"
#include "quote/series/q_aucfile.h"
#include "quote/series/q_exdata.h"
#include "quote/series/q_minfile.h"
#include "quote/series/q_tick.h"
#include "quote/series/q_tmkfile.h"
#include "tests/quote/series/realtime_support.h"

namespace {

// Empty braces in a case leave the three flags on; given values are taken in the order tick, min,
// history, so {false, true, true} turns off tick alone.
struct flags_t {
    bool tick = true, min = true, history = true;
};

struct hub_case {
    const char* name;
    uint8_t market;
    const char* code;
    flags_t flags;
    // The minute flag governs the auction store as well as the minutes, and the history flag both
    // kinds of bars.
    bool tick, minutes, auction, bars, bars5s;  // the stores that can be had
};

TEST(symbol_hub, stores_exist_only_where_flags_symbol_and_market_allow)
{
    const hub_case cases[] = {
        {"stock with a call auction", 1, "000001", {}, true, true, true, true, false},
        {"index without a call auction", 1, "399001", {}, true, true, false, true, false},
        {"futures keep 5-second bars", 5, "CU2401", {}, true, true, false, true, true},
        {"futures section with a call auction", 5, "IF2401", {}, true, true, true, true, true},
        {"overseas keeps no 5-second bars", 0x10, "AZQL", {}, true, true, false, true, false},
        {"tick flag off", 1, "000001", {false, true, true}, false, true, true, true, false},
        {"minute flag off", 1, "000001", {true, false, true}, true, false, false, true, false},
        {"history flag off", 5, "CU2401", {true, true, false}, true, true, false, false, false},
    };
    for (const hub_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own tree and module, since a store that was made once is kept by its
        // symbol.
        quote_tree tree;
        recording_module module;
        load_installation(module, tree, realtime::installation());
        // Setting the flags after the load is still in time, because the stores are made only when
        // they are first asked for.
        module.set_proc_tick_flag(c.flags.tick);
        module.set_proc_min_flag(c.flags.min);
        module.set_proc_history_flag(c.flags.history);
        const auto symbol = module.symbol(c.market, c.code);
        ASSERT_TRUE(symbol);

        // Asking without creating makes nothing.
        EXPECT_FALSE(symbol->get_tick(false));
        EXPECT_FALSE(symbol->get_minfile(false));
        EXPECT_FALSE(symbol->get_aucfile(false));
        EXPECT_FALSE(symbol->get_tmkfile(false));
        EXPECT_FALSE(symbol->get_tmkfile5s(false));

        EXPECT_EQ(bool(symbol->get_tick(true)), c.tick);
        EXPECT_EQ(bool(symbol->get_minfile(true)), c.minutes);
        EXPECT_EQ(bool(symbol->get_aucfile(true)), c.auction);
        EXPECT_EQ(bool(symbol->get_tmkfile(true)), c.bars);
        EXPECT_EQ(bool(symbol->get_tmkfile5s(true)), c.bars5s);

        // A store refused once stays refused however often it is asked for, and a made one
        // is handed out again.
        EXPECT_EQ(bool(symbol->get_tick(true)), c.tick);
        if (c.tick) {
            // Compares which object is handed out, not only that there is one.
            EXPECT_EQ(symbol->get_tick(false), symbol->get_tick(true));
        }
        // Without its store a read answers 104 and leaves its output alone.
        int count = 77;
        // 77 is a value no empty store would give, so the check below can tell an untouched output
        // from one set to 0.
        EXPECT_EQ(module.get_tick_count(symbol->get_symbol_info(), count), c.tick ? 0 : 104);
        if (!c.tick) {
            EXPECT_EQ(count, 77);
        }
    }
}

TEST(symbol_hub, snapshot_state_is_read_without_making_a_store)
{
    qen::manual_clock clock;
    // The clock is installed before the modules are built and outlives both rounds, so time moves
    // only by advance.
    qen::scoped_clock installed(clock);
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "server" : "client");
        quote_tree tree;
        recording_module module(server);
        load_installation(module, tree, realtime::installation());
        const auto symbol = module.symbol(1, "000001");
        EXPECT_EQ(symbol->get_memory_state(), DM_STATE_NONE);
        EXPECT_FALSE(symbol->active_memory_maybe_timeout());
        // Asked after the two queries above, to show that reading the state made no store.
        EXPECT_FALSE(symbol->get_memory(false));

        // Setting a state does make the store, which get_memory(false) then finds.
        symbol->set_memory_state(DM_STATE_REQUESTED);
        ASSERT_TRUE(symbol->get_memory(false));
        // A server always holds its snapshots; a client waits for the answer.
        EXPECT_EQ(symbol->get_memory_state(), server ? DM_STATE_RECEIVED : DM_STATE_REQUESTED);
        clock.advance(std::chrono::seconds(11));
        // Eleven seconds are past the limit of a request, and this holds for the server round too,
        // though its state already reads as received.
        EXPECT_TRUE(symbol->active_memory_maybe_timeout());
    }
}

TEST(symbol_hub, a_clear_without_stores_makes_none)
{
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, realtime::installation());
    const auto symbol = module.symbol(5, "CU2401");
    // None of the stores has been asked for yet, so clear has nothing to empty.
    symbol->clear();
    EXPECT_FALSE(symbol->get_memory(false));
    EXPECT_FALSE(symbol->get_tick(false));
    EXPECT_FALSE(symbol->get_minfile(false));
    EXPECT_FALSE(symbol->get_tmkfile(false));
    EXPECT_FALSE(symbol->get_tmkfile5s(false));
    EXPECT_FALSE(symbol->get_history(false));
}

// The latest price a symbol's snapshot store holds, 0 once the store is cleared.
float latest_price(recording_module& module, const char* code)
{
    // The symbol must have received a snapshot before, since get_memory(false) makes no store and
    // the handle is used at once.
    const auto memory = module.symbol(1, code)->get_memory(false);
    float price = 0;
    memory->get_float_item(module.symbol(1, code)->get_price_itemno(), price);
    return price;
}

TEST(market_action, a_new_day_clears_the_symbols_of_its_section_only)
{
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, realtime::installation());
    realtime::set_market(module, 1, 20240315, 150000, 2);
    const char* const codes[] = {"399001", "000001"};  // sections 0x0101 and 0x0102
    for (const char* code : codes) {
        act_memory_response_pkt2 resp;
        resp.sym = symbol_info{1, code};
        // Both symbols get the same 10.5, so a difference later can come only from the clear.
        resp.rs = realtime::snapshot({{101, 150000}, {103, 10.5}, {229, 10.5}});
        ASSERT_EQ(module.recv_active_memory_recovery(resp), 0);
    }

    market_action_broadcast_pkt2 action;
    action.market = 1;
    action.secid = 0x0101;
    action.date = qen::xdate(20240318);
    action.time = qen::xtime(91000);
    action.action = 2;
    ASSERT_EQ(module.recv_new_market_action(action), 0);
    EXPECT_FLOAT_EQ(latest_price(module, "399001"), 0.0f);
    EXPECT_FLOAT_EQ(latest_price(module, "000001"), 10.5f);
    // The trade date of the whole market moves although the action named one section.
    EXPECT_EQ(module.market(1)->get_trade_date(), qen::xdate(20240318));

    // Section 0 stands for the whole market, so the price that the first action spared is cleared
    // now.
    action.secid = 0;
    action.date = qen::xdate(20240319);
    ASSERT_EQ(module.recv_new_market_action(action), 0);
    EXPECT_FLOAT_EQ(latest_price(module, "000001"), 0.0f);
}

TEST(module_markets, signal_list_groups_of_the_markets)
{
    // Groups do not follow ranges of the market number: 0x0A is in 1 while 5 and 9 are in 2. A
    // market without a group gives 0.
    const struct {
        uint8_t market;
        uint8_t group;
    } cases[] = {
        {1, 1}, {2, 1}, {3, 1}, {4, 1}, {0x0A, 1}, {5, 2}, {9, 2}, {0x0B, 2}, {0x10, 3}, {0x0C, 0}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q_market_group(c.market), c.group) << int(c.market);

    // Markets 1 and 3 share one list; no market of the installation falls into group 0.
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, realtime::installation());
    int32_t count = -1;
    for (const uint8_t group : {1, 2, 3})
        EXPECT_EQ(module.get_ta_signal_count(group, count), 0) << int(group);
    // Groups 1 to 3 have a list that is still empty, so they answer 0 above; group 0 has no list
    // and answers 104.
    EXPECT_EQ(module.get_ta_signal_count(0, count), 104);
}

TEST(module_markets, main_index_share_structure_and_history_type_folders)
{
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, realtime::installation());
    // The extra parentheses are needed: braces do not shield the comma from the macro, which would
    // otherwise see three arguments.
    EXPECT_EQ(module.get_market_main_index(1), (symbol_info{1, "399001"}));
    EXPECT_EQ(module.get_market_main_index(3), (symbol_info{3, "399001"}));
    // Market 5 has no main index, which is answered with an empty symbol.
    EXPECT_EQ(module.get_market_main_index(5), symbol_info{});
    std::shared_ptr<q_exdata> exdata;
    ASSERT_TRUE(module.market(1)->get_exdata("000001", exdata));
    // Market and symbol hand out the same object, not two equal ones.
    EXPECT_EQ(exdata, module.symbol(1, "000001")->get_exdata());
    EXPECT_FALSE(module.market(1)->get_exdata("600000", exdata));

    const std::string folder = module.market(1)->get_his_path();
    // Types without a folder of their own, here 104 and 3, get "/" and not an empty text. The
    // long-ago tree uses the same subfolders under its own root.
    const struct {
        uint16_t type;
        const char* sub;
    } types[] = {{1, "/1"}, {2, "/5"}, {101, "/D"}, {102, "/W"}, {103, "/M"}, {201, "/5S"}, {104, "/"}, {3, "/"}};
    for (const auto& t : types) {
        EXPECT_EQ(module.market(1)->get_his_type_path(t.type), folder + t.sub) << t.type;
        EXPECT_EQ(module.market(1)->get_long_ago_his_type_path(t.type),
                  module.market(1)->get_long_ago_his_path() + t.sub)
            << t.type;
    }
}

}  // namespace
