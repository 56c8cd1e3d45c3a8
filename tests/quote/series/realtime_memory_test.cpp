// The snapshot store: the price helpers, merges of pushed snapshots with the items they derive
// and the event they raise, the computed items per market kind, and the request state.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "quote/series/q_price.h"
#include "realtime_support.h"

namespace {

using items_t = std::vector<uint16_t>;
using realtime::values_t;

// The module and its tree are made once for the suite, while each test builds its own store. The
// symbols and market states are therefore shared, and a test that changed them would affect those
// after it.
class memory_store : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree = new quote_tree;
        module = new recording_module;
        load_installation(*module, *tree, realtime::installation());
        for (uint8_t market : {1, 3, 5, 0x10})
            realtime::set_market(*module, market, 20240315, 93000, 2);
    }
    static void TearDownTestSuite()
    {
        // The module goes first, so the tree it was loaded with is still there while it is
        // destroyed.
        delete module;
        delete tree;
    }
    // A fresh store that has received its snapshot.
    static std::unique_ptr<q_memory> received(uint8_t market, const char* code,
                                              values_t stored)
    {
        auto store = std::make_unique<q_memory>(module->symbol(market, code).get());
        // The store goes through the same states as in use: requested first, then received with
        // the answer. A merge before the answer takes another path and returns 111.
        store->set_state(DM_STATE_REQUESTED);
        const qen::rs::recordset record = realtime::snapshot(stored);
        EXPECT_EQ(store->recv_recovery(record, 0), 0);
        // The same record is also given as the static record, so a case can name snapshot and
        // static items in one list.
        store->set_static_record(record, 0);
        // Drops events raised while the store was prepared, so the merge under test accounts for
        // those that follow.
        module->take_events();
        return store;
    }
    static float item(const q_memory& store, uint16_t number)
    {
        // The result code is not looked at. A failed read that leaves the value alone gives 0, so
        // use this only for items expected to be readable.
        float value = 0;
        store.get_float_item(number, value);
        return value;
    }

    static quote_tree* tree;
    static recording_module* module;
};
quote_tree* memory_store::tree = nullptr;
recording_module* memory_store::module = nullptr;

TEST(price_helpers, integers_and_comparison_at_the_digits)
{
    // 2.675 at two digits is 267.5 and goes to 268, and the negative price to -268, so halves
    // round away from zero. 1e10 at two digits does not fit 32 bits and gives 0. Twelve digits are
    // treated as eight, which turns 1.0 into 100000000.
    struct {
        uint8_t digits;
        float price;
        int32_t expected;
    } const cases[] = {
        {2, 2.675f, 268}, {2, -2.675f, -268}, {2, 1e10f, 0}, {12, 1.0f, 100000000}, {0, 0.4f, 0}, {3, 10.004f, 10004},
    };
    for (const auto& c : cases)
        EXPECT_EQ(price_to_int(c.digits, c.price), c.expected) << c.price << " at " << int(c.digits);
    // At two digits both prices are 1000 and compare equal. At three they are 10004 and 10000, so
    // the first is greater.
    EXPECT_EQ(price_compare(2, 10.004f, 10.0f), 0);
    EXPECT_EQ(price_compare(3, 10.004f, 10.0f), 1);
    EXPECT_EQ(price_compare(2, 9.99f, 10.0f), -1);
}

// One merge: what the store holds, what is pushed onto it, and what must come out. The list of
// items is a lower bound, so an event may name more without failing the case.
struct merge_case {
    const char* name;
    values_t stored;
    values_t pushed;
    // The value the merge must write to its output argument.
    uint8_t traded;
    items_t listed;                                       // at least these items
    std::vector<std::pair<uint16_t, double>> afterwards;  // stored values after the merge
};

TEST(changed_items, read_out_ascending_once_each_and_empty_afterwards)
{
    // 63 and 64, like 127 and 128, lie on the two sides of a 64-bit word boundary. 2047 and 2048
    // do the same for the end of the usual range, where larger numbers must still come out sorted
    // after the smaller ones.
    const struct {
        const char* name;
        items_t marked;
        items_t listed;
    } cases[] = {
        {"none", {}, {}},
        {"repeats and any order", {213, 101, 213, 200, 101, 0}, {0, 101, 200, 213}},
        {"the ends of every word", {63, 64, 127, 128, 2047, 1}, {1, 63, 64, 127, 128, 2047}},
        {"numbers past the usual ones come last, in order", {65535, 2048, 5, 3201, 2048, 2047}, {5, 2047, 2048, 3201, 65535}},
    };
    // One set serves all the cases, so anything left behind by one would appear in the next.
    q_item_set set;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint16_t item : c.marked)
            set.insert(item);
        // The output starts with two entries that are in no expected list, so they would show if
        // the set appended to the vector instead of replacing its content.
        items_t out{7, 7};
        set.take(out);
        EXPECT_EQ(out, c.listed);
        set.take(out);
        EXPECT_TRUE(out.empty()) << "taking empties the set";
    }
    // One number from the usual range and one past 2047, since clearing has to empty both kinds.
    set.insert(9);
    set.insert(4000);
    set.clear();
    items_t out;
    set.take(out);
    EXPECT_TRUE(out.empty());
}

TEST_F(memory_store, merges_derive_items_and_list_every_change)
{
    // In the first case 10.004 and 10.00 are equal at two digits, yet 103 takes the new price and
    // 200 the previous one. Volume from 1000 to 1500 gives 500 in item 213, but a fall to 900
    // gives 0 and not -100. A first price of 10.2 also fills 104, 107 and 108. Amount from 1e6 to
    // 1.5e6 gives 5e5 in item 227 without counting as traded.
    const merge_case cases[] = {
        {"price equal at the digits", {{101, 93000}, {103, 10.004}, {106, 9.8}, {104, 9.9}, {107, 10.1}, {108, 9.9}},
         {{101, 93100}, {103, 10.00}}, 0, {101, 103, 199, 200, 201, 202, 341}, {{200, 10.004}, {103, 10.0}}},
        {"volume up", {{101, 93000}, {103, 10}, {211, 1000}, {111, 9.9}, {112, 10.1}},
         {{101, 93100}, {211, 1500}}, 1, {198, 203, 211, 212, 213, 226, 251}, {{213, 500}}},
        {"volume down", {{101, 93000}, {103, 10}, {211, 1000}}, {{101, 93100}, {211, 900}}, 1, {211, 213},
         {{213, 0}}},
        {"first price of the day", {{101, 91500}, {106, 9.8}}, {{101, 93000}, {103, 10.2}}, 1,
         {103, 104, 107, 108}, {{104, 10.2}, {107, 10.2}, {108, 10.2}}},
        {"amount up", {{101, 93000}, {103, 10}, {214, 1e6}}, {{101, 93100}, {214, 1.5e6}}, 0,
         {214, 216, 224, 225, 227}, {{227, 5e5}}},
        {"level of the order book", {{101, 93000}, {103, 10}}, {{101, 93100}, {131, 50}}, 0, {131, 250, 252}, {}},
    };
    for (const merge_case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = received(1, "000001", c.stored);
        // 7 is expected by no case, so the merge must have written the flag itself.
        uint8_t traded = 7;
        ASSERT_EQ(store->merge_broadcast(realtime::snapshot(c.pushed), traded), 0);
        EXPECT_EQ(traded, c.traded);
        const auto events = module->take_events();
        // However many items change, a merge raises one event that lists them together.
        ASSERT_EQ(events.size(), 1u);
        const auto& event = event_as<dm_evt_new_memory>(events[0]);
        EXPECT_EQ(event.symbol, (symbol_info{1, "000001"}));
        EXPECT_TRUE(std::is_sorted(event.items.begin(), event.items.end()));
        // Only neighbours are compared, so this proves the absence of repeats together with the
        // sort check before it.
        EXPECT_EQ(std::adjacent_find(event.items.begin(), event.items.end()), event.items.end()) << "no item twice";
        for (uint16_t listed : c.listed)
            EXPECT_NE(std::find(event.items.begin(), event.items.end(), listed), event.items.end()) << listed;
        for (const auto& [number, value] : c.afterwards)
            EXPECT_FLOAT_EQ(item(*store, number), static_cast<float>(value)) << number;
    }
}

TEST_F(memory_store, volume_down_does_not_recompute_the_trade_side)
{
    // Items 111 and 112 are present as in the volume-up case, where 198 is listed. Its absence
    // here therefore follows from the falling volume and not from a lack of input.
    auto store = received(1, "000001", {{101, 93000}, {103, 10}, {211, 1000}, {111, 9.9}, {112, 10.1}});
    uint8_t traded = 0;
    ASSERT_EQ(store->merge_broadcast(realtime::snapshot({{101, 93100}, {211, 900}}), traded), 0);
    const auto events = module->take_events();
    // A missing event makes at() throw, which ends the test with a failure instead of reading past
    // the end.
    const auto& event = event_as<dm_evt_new_memory>(events.at(0));
    EXPECT_EQ(std::count(event.items.begin(), event.items.end(), uint16_t{198}), 0);
}

TEST_F(memory_store, high_and_low_times_follow_the_changes_and_clear_with_a_new_close)
{
    auto store = received(1, "000001", {{101, 93000}, {103, 10}, {107, 10.1}, {108, 9.9}});
    uint8_t traded = 0;
    store->merge_broadcast(realtime::snapshot({{101, 93500}, {103, 10.3}, {107, 10.3}}), traded);
    // The time of the high is the time carried by the push that raised item 107, here from 10.1 to
    // 10.3.
    EXPECT_EQ(store->get_high_time(), qen::xtime(93500));
    store->merge_broadcast(realtime::snapshot({{101, 93600}, {108, 9.7}}), traded);
    EXPECT_EQ(store->get_low_time(), qen::xtime(93600));
    // This push brings a new high and a new low together with a new item 106. The change of 106
    // wins: both times end up empty instead of taking 93700.
    store->merge_broadcast(realtime::snapshot({{101, 93700}, {106, 9.9}, {107, 10.4}, {108, 9.6}}), traded);
    EXPECT_TRUE(store->get_high_time().isempty());
    EXPECT_TRUE(store->get_low_time().isempty());
}

TEST_F(memory_store, a_push_before_the_snapshot_only_overwrites_what_it_carries)
{
    // This store is built by hand because the helper would already give it the snapshot.
    auto store = std::make_unique<q_memory>(module->symbol(1, "000001").get());
    store->set_state(DM_STATE_REQUESTED);
    module->take_events();
    uint8_t traded = 7;
    // The result 111 tells the caller that no snapshot is there yet. The flag keeps its 7, so it
    // must not be read after this result.
    EXPECT_EQ(store->merge_broadcast(realtime::snapshot({{101, 93000}, {103, 10.5}}), traded), 111);
    EXPECT_EQ(traded, 7);
    EXPECT_TRUE(module->take_events().empty());
    EXPECT_FLOAT_EQ(item(*store, 103), 10.5f);
    EXPECT_FLOAT_EQ(item(*store, 104), 0.0f);  // nothing derived
}

// One item read from a store of a given market and symbol. The symbol matters as well as the
// market, since an index symbol follows other rules than a stock in the same market.
struct computed_case {
    uint8_t market;
    const char* code;
    uint16_t item;
    values_t stored;
    dmresult_t result;
    double value;  // when the result is 0
};

TEST_F(memory_store, computed_items_per_market_kind)
{
    // Item 196 is (11 - 9.5) / 10 = 15 percent, 203 is 500 / 10000 = 5 percent, and 250 is (30 -
    // 10) / (30 + 10) = 50 percent. Item 238 adds five levels in market 1, giving 15, but takes
    // only the first in market 5, giving 7. For 251, 93400 lies in the fifth minute, so 500 / 5 *
    // 240 = 24000. A result of 106 means the item does not exist for that market or symbol.
    const computed_case cases[] = {
        {1, "000001", 196, {{106, 10}, {107, 11}, {108, 9.5}}, 0, 15},
        {1, "000001", 201, {{103, 10.5}, {106, 10}}, 0, 0.5},
        {5, "CU2401", 201, {{103, 70100}, {106, 1}, {320, 70000}}, 0, 100},  // against the settlement
        {1, "000001", 202, {{103, 11}, {106, 10}}, 0, 10},
        {1, "000001", 203, {{211, 500}, {257, 10000}}, 0, 5},
        {5, "CU2401", 203, {{211, 500}}, 106, 0},
        {1, "000001", 238, {{131, 1}, {133, 2}, {135, 3}, {137, 4}, {139, 5}}, 0, 15},
        {5, "CU2401", 238, {{131, 7}, {133, 2}}, 0, 7},
        {3, "000001", 238, {{131, 1}}, 106, 0},
        {1, "000001", 250, {{131, 30}, {132, 10}}, 0, 50},
        {1, "000001", 251, {{101, 93400}, {211, 500}, {221, 1}}, 0, 500.0f / 5 * 240},
        {1, "000001", 349, {{103, 10}, {259, 100}}, 0, 0},  // 259 is in no list: read as 0
        {1, "399001", 349, {{229, 10}}, 106, 0},               // index symbol
        {0x10, "AZQL", 349, {{103, 10}}, 106, 0},             // outside market set C
        {1, "000001", 105, {{103, 10.25}}, 0, 10.25},
        {1, "399001", 105, {{229, 3000}}, 0, 3000},
        {1, "000001", 216, {{214, 1234}}, 0, 1234},
        {1, "000001", 225, {{211, 100}, {214, 1050}}, 0, 10.5},
        {1, "000001", 350, {{101, 93000}}, 0, 0},
        {1, "000001", 1130, {{257, 500}, {319, 1000}}, 0, 0.5},
    };
    for (const computed_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.market) << " " << c.code << " item " << c.item);
        auto store = received(c.market, c.code, c.stored);
        float read = 0;
        const dmresult_t r = store->get_float_item(c.item, read);
        EXPECT_EQ(r, c.result);
        // The value is compared only on success; after a 106 what was read has no meaning.
        if (c.result == 0) {
            // The tolerance is a thousandth of the expected value but not below 0.001, so 24000
            // may be off by 24 and 0.5 by 0.001.
            EXPECT_NEAR(read, c.value, 1e-3 * std::max(1.0, std::abs(c.value)));
        }
    }
}

TEST_F(memory_store, request_state_times_out_after_ten_seconds)
{
    qen::manual_clock clock;
    // Installed before the state is set, so the start of the request is taken from the manual
    // clock.
    qen::scoped_clock installed(clock);
    q_memory store(module->symbol(1, "000001").get());
    store.set_state(DM_STATE_REQUESTED);
    clock.advance(std::chrono::seconds(10));
    // Exactly ten seconds is still within the limit; the request has timed out only at eleven.
    EXPECT_FALSE(store.maybe_timeout());
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(store.maybe_timeout());
    // An answer that comes after the timeout is still taken. It moves the store to received, and
    // from then on there is no request left to time out.
    store.recv_recovery(realtime::snapshot({{101, 93000}}), 0);
    EXPECT_EQ(store.get_state(), DM_STATE_RECEIVED);
    EXPECT_FALSE(store.maybe_timeout());
}

}  // namespace
