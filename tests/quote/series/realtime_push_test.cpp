// Pushed snapshots on their way through a symbol's stores: the events a receiver gets and the
// values the stores keep are the same whether the receiver holds on to the events or lets them
// go at once (a store refills its last event only when no one holds it), a merge lists what its
// own layout changed when layouts alternate, fills follow the store into several layouts, and
// each trade of a layout works its trade side out from the prices it carries.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/codec/pkt/packets.h"
#include "realtime_support.h"

namespace {

using realtime::values_t;
using items_t = std::vector<uint16_t>;

// What a receiver saw of one event when it arrived.
struct seen_event {
    uint32_t kind = 0;
    symbol_info symbol;
    items_t items;  // the snapshot event's changed items
    bool operator==(const seen_event&) const = default;
};

seen_event seen(const std::shared_ptr<qen::evt::evtbase>& e)
{
    seen_event s{e->kind(), {}, {}};
    if (const auto* memory = dynamic_cast<const dm_evt_new_memory*>(e.get())) {
        s.symbol = memory->symbol;
        s.items = memory->items;
    } else if (const auto* tick = dynamic_cast<const dm_evt_new_tick*>(e.get())) {
        s.symbol = tick->symbol;
    } else if (const auto* minute = dynamic_cast<const dm_evt_new_min*>(e.get())) {
        s.symbol = minute->symbol;
    } else if (const auto* auction = dynamic_cast<const dm_evt_new_auc*>(e.get())) {
        s.symbol = auction->symbol;
    } else if (const auto* bar = dynamic_cast<const dm_evt_new_tmk*>(e.get())) {
        s.symbol = bar->symbol;
    }
    return s;
}

// A trading session of pushes into one stock with every store on; `holding` keeps every event
// as a queue would, else each is let go once looked at.
struct session_result {
    std::vector<std::vector<seen_event>> per_push;  // as each push's events arrived
    std::vector<std::vector<seen_event>> at_end;    // the held events read again after the last push
    std::vector<double> stored;                     // ticks, minutes and bars kept, and their last values
};

session_result run_session(bool holding)
{
    qen::manual_clock clock;
    clock.set_local(2024, 3, 15, 9, 31, 0);
    qen::scoped_clock installed(clock);
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, realtime::installation());
    realtime::set_market(module, 1, 20240315, 93100, 2);
    const symbol_info sym{1, "000001"};
    module.set_memory_state(sym, DM_STATE_REQUESTED);
    act_memory_response_pkt2 resp;
    resp.sym = sym;
    resp.rs = realtime::snapshot({{101, 93100}, {103, 10}, {104, 10}, {106, 10}, {211, 1000}, {214, 1e4}});
    EXPECT_EQ(module.recv_active_memory_recovery(resp), 0);
    module.take_events();

    session_result result;
    std::vector<std::vector<std::shared_ptr<qen::evt::evtbase>>> held;
    const uint32_t times[] = {93110, 93120, 93130, 93210, 93220, 93230};  // into the next minute halfway
    for (int i = 0; i < 6; ++i) {
        // Pushes alternate between a trade (price, volume, amount) and a change of the book alone.
        values_t values = {{101, times[i]}};
        if (i % 2 == 0)
            values.insert(values.end(), {{103, 10.1 + 0.01 * i}, {211, 1000.0 + 100 * (i + 1)}, {214, 1e4 + 1e3 * (i + 1)}});
        else
            values.insert(values.end(), {{131, 20.0 + i}, {132, 500.0 + i}});
        memory_broadcast_pkt2 pkt;
        pkt.sym = sym;
        pkt.rs = realtime::snapshot(values);
        EXPECT_EQ(module.recv_new_active_memory(pkt), 0);
        auto events = module.take_events();
        std::vector<seen_event> now;
        for (const auto& e : events)
            now.push_back(seen(e));
        result.per_push.push_back(now);
        if (holding)
            held.push_back(std::move(events));
    }
    for (const auto& events : held) {
        std::vector<seen_event> again;
        for (const auto& e : events)
            again.push_back(seen(e));
        result.at_end.push_back(again);
    }

    int ticks = 0, minutes = 0, bars = 0;
    module.get_tick_count(sym, ticks);
    module.get_min_count(sym, minutes, qen::xdate(20240315));
    module.get_tmk_count(sym, bars, 1);
    result.stored = {double(ticks), double(minutes), double(bars)};
    qen::rs::recordset out;
    if (module.get_tick_by_pos(sym, out, 0, 1, true) == 0 && out.get_reccount() == 1)
        result.stored.insert(result.stored.end(), {realtime::number(out, 0, 103), realtime::number(out, 0, 211)});
    qen::rs::recordset bar;
    if (bars > 0 && module.get_tmk_by_pos(sym, bar, 1, bars - 1, 1) == 0 && bar.get_reccount() == 1)
        result.stored.insert(result.stored.end(), {realtime::number(bar, 0, 105), realtime::number(bar, 0, 107),
                                                   realtime::number(bar, 0, 211)});
    return result;
}

TEST(pushes, receivers_see_the_same_events_and_stores_the_same_values_whether_events_are_held_or_let_go)
{
    const session_result holding = run_session(true);
    const session_result letting_go = run_session(false);

    ASSERT_EQ(holding.per_push.size(), 6u);
    for (size_t i = 0; i < holding.per_push.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<seen_event>& events = holding.per_push[i];
        // Every store's event once, in the order the push flows through them; a push without a
        // trade adds no tick, and the minute line follows prices and volumes only.
        std::vector<uint32_t> kinds;
        for (const seen_event& e : events)
            kinds.push_back(e.kind);
        const std::vector<uint32_t> expected = i % 2 == 0 ? std::vector<uint32_t>{1106, 1110, 1118, 1112, 1114}
                                                          : std::vector<uint32_t>{1106, 1118, 1114};
        EXPECT_EQ(kinds, expected);
        for (const seen_event& e : events)
            EXPECT_EQ(e.symbol, (symbol_info{1, "000001"})) << e.kind;
        const items_t& items = events.at(0).items;
        const bool traded = std::find(items.begin(), items.end(), uint16_t{213}) != items.end();
        const bool book = std::find(items.begin(), items.end(), uint16_t{250}) != items.end();
        EXPECT_EQ(traded, i % 2 == 0) << "a trade lists the volume added, a book change does not";
        EXPECT_EQ(book, i % 2 == 1) << "a book change lists the book's ratio, a trade does not";
        // A held event is never refilled by a later push.
        EXPECT_EQ(holding.at_end.at(i), events);
        EXPECT_EQ(letting_go.per_push.at(i), events);
    }
    EXPECT_EQ(letting_go.stored, holding.stored);
    ASSERT_EQ(holding.stored.size(), 8u) << "a tick and a bar to read back";
    EXPECT_EQ(holding.stored[0], 3) << "one tick a trade";
    EXPECT_FLOAT_EQ(static_cast<float>(holding.stored[3]), 10.14f) << "the last tick's price";
    EXPECT_FLOAT_EQ(static_cast<float>(holding.stored[5]), 10.14f) << "the last bar's close";
}

class push_layouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        load_installation(module, tree, realtime::installation());
        realtime::set_market(module, 1, 20240315, 93000, 2);
        store = std::make_unique<q_memory>(module.symbol(1, "000001").get());
        store->set_state(DM_STATE_REQUESTED);
        const qen::rs::recordset record =
            realtime::snapshot({{101, 93000}, {103, 10}, {106, 9.8}, {211, 1000}, {214, 1e4}, {221, 500}});
        ASSERT_EQ(store->recv_recovery(record, 0), 0);
        store->set_static_record(record, 0);
        module.take_events();
    }
    items_t merged(const values_t& pushed)
    {
        uint8_t traded = 0;
        EXPECT_EQ(store->merge_broadcast(realtime::snapshot(pushed), traded), 0);
        const auto events = module.take_events();
        return events.size() == 1 ? event_as<dm_evt_new_memory>(events[0]).items : items_t{};
    }

    quote_tree tree;
    recording_module module;
    std::unique_ptr<q_memory> store;
};

TEST_F(push_layouts, each_merge_lists_what_its_own_layout_changed_when_layouts_alternate)
{
    auto has = [](const items_t& items, uint16_t item) {
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    const struct {
        const char* name;
        values_t pushed;
        items_t listed;
        items_t not_listed;
    } cases[] = {
        {"the book", {{101, 93001}, {131, 10.1}}, {131, 250, 252}, {103, 200, 213}},
        {"a price", {{101, 93002}, {103, 10.2}}, {103, 199, 200, 201}, {131, 250, 252, 213}},
        {"the book again", {{101, 93003}, {131, 10.2}}, {131, 250, 252}, {103, 200}},
        {"a trade", {{101, 93004}, {103, 10.3}, {211, 1100}, {214, 1.1e4}}, {103, 211, 213, 214, 227}, {131, 250}},
        {"a price again", {{101, 93005}, {103, 10.4}}, {103, 200}, {211, 213, 227, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const items_t items = merged(c.pushed);
        for (uint16_t item : c.listed)
            EXPECT_TRUE(has(items, item)) << item;
        for (uint16_t item : c.not_listed)
            EXPECT_FALSE(has(items, item)) << item;
    }
}

TEST_F(push_layouts, fills_follow_the_store_into_each_layout_they_are_asked_for)
{
    // A layout of stored, static and computed items, and one of other items.
    qen::rs::recordset wide = realtime::snapshot({{101, 0}, {103, 0}, {221, 0}, {225, 0}});
    qen::rs::recordset narrow = realtime::snapshot({{211, 0}, {103, 0}});
    auto fill_both = [&] {
        EXPECT_EQ(store->fill_record(wide, 0), 0);
        EXPECT_EQ(store->fill_record(narrow, 0), 0);
    };
    fill_both();
    EXPECT_EQ(realtime::packed_time(wide, 0), 93000u);
    EXPECT_FLOAT_EQ(static_cast<float>(realtime::number(wide, 0, 103)), 10.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(realtime::number(wide, 0, 221)), 500.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(realtime::number(wide, 0, 225)), 10.0f) << "amount over volume";
    EXPECT_FLOAT_EQ(static_cast<float>(realtime::number(narrow, 0, 211)), 1000.0f);

    merged({{101, 93100}, {103, 10.5}, {211, 2000}, {214, 3e4}});
    fill_both();
    EXPECT_EQ(realtime::packed_time(wide, 0), 93100u);
    EXPECT_FLOAT_EQ(static_cast<float>(realtime::number(wide, 0, 103)), 10.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(realtime::number(wide, 0, 225)), 15.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(realtime::number(narrow, 0, 211)), 2000.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(realtime::number(narrow, 0, 103)), 10.5f);
}

// A store that keeps the trade side but not the auction prices: every trade works the side out
// from the prices the push itself carries.
TEST(pushes, each_trade_of_a_layout_takes_its_trade_side_from_the_prices_it_carries)
{
    quote_fixture::installation inst = realtime::installation();
    for (auto& [name, items] : inst.markets[0].item_lists)
        if (name == "ACTIVE_MEMORY")
            items = "101,102,103,104,106,107,108,198,200,211,213,214,227";
    quote_tree tree;
    recording_module module;
    load_installation(module, tree, inst);
    realtime::set_market(module, 1, 20240315, 93000, 2);
    q_memory store(module.symbol(1, "000001").get());
    store.set_state(DM_STATE_REQUESTED);
    ASSERT_EQ(store.recv_recovery(realtime::snapshot({{101, 93000}, {103, 10}, {106, 9.8}, {211, 1000}}), 0), 0);

    // One layout, its prices away from the front and the second auction price before the first.
    const struct {
        double price;
        double side;
    } trades[] = {{9.9, 1}, {10.2, 2}, {10.05, 0}, {10.0, 1}, {10.1, 2}};
    double volume = 1000;
    uint32_t time = 93001;
    for (const auto& t : trades) {
        SCOPED_TRACE(t.price);
        volume += 100;
        uint8_t traded = 0;
        ASSERT_EQ(store.merge_broadcast(realtime::snapshot({{101, time++}, {211, volume}, {112, 10.1}, {111, 10.0},
                                                            {103, t.price}}),
                                        traded),
                  0);
        qen::rs::recordset read = realtime::snapshot({{198, 0}});
        ASSERT_EQ(store.fill_record(read, 0), 0);
        EXPECT_EQ(realtime::number(read, 0, 198), t.side);
    }
}

}  // namespace
