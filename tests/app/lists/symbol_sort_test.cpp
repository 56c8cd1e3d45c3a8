// The column sort engine driven tick by tick, its data events handed in as the dispatcher would:
// list ordering, what queues a sort and in which order, the events and items it refuses, and
// its worker started and stopped.
#include "app/lists/symbol_sort.h"
#include "quote/module/q_events.h"
#include "tests/app/lists/symbol_sort_records.h"
#include "tests/dmc/client_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using event_ptr = std::shared_ptr<qen::evt::evtbase>;

// What the dispatcher would have queued for the engine.
struct LinkState {
    std::mutex mutex;
    std::deque<event_ptr> queue;
    std::vector<int> kinds;
    int connects = 0;
    int disconnects = 0;
};

class TestLink final : public CSortEventLink {
public:
    explicit TestLink(std::shared_ptr<LinkState> state) : m_state(std::move(state)) {}
    bool Connect(const std::vector<int>& kinds) override {
        std::lock_guard hold(m_state->mutex);
        m_state->kinds = kinds;
        ++m_state->connects;
        return true;
    }
    void Disconnect() override {
        std::lock_guard hold(m_state->mutex);
        ++m_state->disconnects;
    }
    bool PopEvent(event_ptr& evt) override {
        std::lock_guard hold(m_state->mutex);
        if (m_state->queue.empty()) return false;
        evt = m_state->queue.front();
        m_state->queue.pop_front();
        return true;
    }

private:
    std::shared_ptr<LinkState> m_state;
};

std::shared_ptr<dm_evt_item_memory_recovery> ItemEvent(const std::vector<symbol_info>& symbols,
                                                       const std::vector<std::uint16_t>& items,
                                                       const std::vector<std::vector<std::string>>& rows) {
    auto e = std::make_shared<dm_evt_item_memory_recovery>();
    e->symbols = symbols;
    std::vector<sort_test::column> columns;
    for (std::uint16_t item : items) columns.push_back(sort_test::catalogue_column(item));
    e->records = sort_test::records(columns, rows);
    return e;
}

using Ticks = std::vector<std::vector<std::uint16_t>>;

class SortEngine : public dmc_test::client_world {
protected:
    void SetUp() override {
        client_world::SetUp();
        engine.SetEventLink(std::make_unique<TestLink>(link));
        QuoApi::GetMarketSymbolInfoVector(stocks, stock, 15);
        ASSERT_GE(stocks.size(), 4u);
        a = stocks[0], b = stocks[1], c = stocks[2], d = stocks[3];
    }

    void Deliver(const event_ptr& e) {
        std::lock_guard hold(link->mutex);
        link->queue.push_back(e);
    }
    std::size_t Undelivered() {
        std::lock_guard hold(link->mutex);
        return link->queue.size();
    }

    // The items of the sort events raised since the last look, in order.
    std::vector<std::uint16_t> Sorted() {
        std::vector<std::uint16_t> items;
        for (const auto& e : take_seen<app_evt_itemno_sort>()) items.push_back(e->item);
        return items;
    }

    // The items sorted on each of as many ticks as expected.
    Ticks RunTicks(std::size_t count) {
        Ticks out;
        for (std::size_t i = 0; i < count; ++i) {
            engine.Run();
            out.push_back(Sorted());
        }
        return out;
    }

    std::vector<symbol_info> Ordered(std::uint16_t item, std::vector<symbol_info> list) {
        engine.SortList(item, list);
        return list;
    }

    std::shared_ptr<LinkState> link = std::make_shared<LinkState>();
    CSymbolSort engine;
    std::vector<symbol_info> stocks;
    symbol_info a, b, c, d;
};

TEST_F(SortEngine, SortListPutsAListInTheItemsOrder) {
    ASSERT_TRUE(engine.AddSortItem(202));
    // C never gets a value: it sorts as 0, between the negative and the positive values.
    Deliver(ItemEvent({a, b, d}, {202}, {{"2.5"}, {"-1"}, {"0.5"}}));
    engine.Run();

    const symbol_info unknown_low{0, "ZZZ"}, unknown_high{1, "999999"};
    auto list = std::vector<symbol_info>{unknown_high, a, c, unknown_low, b, d, a};
    EXPECT_TRUE(engine.SortList(202, list));
    EXPECT_EQ(list, (std::vector<symbol_info>{b, c, d, a, a, unknown_low, unknown_high}));

    struct Refusal {
        const char* what;
        std::uint16_t item;
        std::vector<symbol_info> list;
    };
    const Refusal refusals[] = {
        {"an empty list", 202, {}},
        {"one symbol", 202, {a}},
        {"an item without a sorter", 203, {a, b, d}},
    };
    for (const Refusal& r : refusals) {
        auto same = r.list;
        EXPECT_FALSE(engine.SortList(r.item, same)) << r.what;
        EXPECT_EQ(same, r.list) << r.what;
    }
}

TEST_F(SortEngine, EachQueuedItemIsSortedOnATickOfItsOwn) {
    ASSERT_TRUE(engine.AddSortItem(202));
    ASSERT_TRUE(engine.AddSortItem(202)) << "the sorter exists: nothing more is queued";
    EXPECT_EQ(RunTicks(2), (Ticks{{202}, {}}));

    for (const char* v : {"1", "2", "3"}) Deliver(ItemEvent({a}, {202}, {{v}}));
    EXPECT_EQ(RunTicks(4), (Ticks{{202}, {202}, {202}, {}})) << "three events, three sorts, one a tick";
}

TEST_F(SortEngine, AnItemNeverSortedIsQueuedFirst) {
    ASSERT_TRUE(engine.AddSortItem(202));
    EXPECT_EQ(RunTicks(1), (Ticks{{202}}));
    ASSERT_TRUE(engine.AddSortItem(250));

    // 202, sorted before, goes to the back; 250, never sorted, to the front.
    Deliver(ItemEvent({a, b}, {202, 250}, {{"1", "1"}, {"2", "2"}}));
    EXPECT_EQ(RunTicks(4), (Ticks{{250}, {250}, {202}, {}}));
}

TEST_F(SortEngine, ItemsWhoseFirstValuesAreLocalAreSortedOnTheNextTick) {
    // Not connected: a snapshot item is read from the local snapshot too.
    for (std::uint16_t item : {std::uint16_t{202}, std::uint16_t{3}, item_range::industry_name}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(engine.AddSortItem(item));
        EXPECT_EQ(RunTicks(2), (Ticks{{item}, {}}));
    }
}

TEST_F(SortEngine, EventsThatDoNotFitChangeNothing) {
    ASSERT_TRUE(engine.AddSortItem(202));
    Deliver(ItemEvent({a, b}, {202}, {{"1"}, {"2"}}));
    RunTicks(3);
    ASSERT_EQ(Ordered(202, {b, a}), (std::vector<symbol_info>{a, b}));

    auto status = std::make_shared<dm_evt_update_market_status>();
    status->market = stock;
    auto formula = std::make_shared<dm_evt_ta_item_memory_recovery>();
    formula->symbols = {a, b};
    formula->type = 2;
    formula->records = sort_test::records({{6001, 9, 4}}, {{"9"}, {"-9"}});
    struct Case {
        const char* what;
        event_ptr event;
    };
    // Each would put B before A if it were taken.
    const Case cases[] = {
        {"more records than symbols", ItemEvent({a, b}, {202}, {{"9"}, {"-9"}, {"0"}})},
        {"no record", ItemEvent({}, {202}, {})},
        {"no field of a sorted item", ItemEvent({a, b}, {203}, {{"9"}, {"-9"}})},
        {"a market status update", status},
        {"a formula item without a sorter", formula},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deliver(c.event);
        EXPECT_EQ(RunTicks(2), (Ticks{{}, {}}));
        EXPECT_EQ(Undelivered(), 0u) << "taken from the queue";
        EXPECT_EQ(Ordered(202, {b, a}), (std::vector<symbol_info>{a, b}));
    }
}

TEST_F(SortEngine, ItemsThatCannotBeSortedGetNoSorter) {
    struct Case {
        const char* what;
        std::uint16_t item;
    };
    const Case cases[] = {
        {"item 0", 0},
        {"a 32-bit signed item (type code 5)", 2051},
        {"an item no registry knows", 29999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(engine.AddSortItem(c.item));
        EXPECT_EQ(RunTicks(1), (Ticks{{}}));
        auto list = std::vector<symbol_info>{b, a};
        EXPECT_FALSE(engine.SortList(c.item, list)) << "no sorter was left behind";
    }
}

TEST_F(SortEngine, ClearForgetsTheSortersAndSkipsTheirQueuedItems) {
    ASSERT_TRUE(engine.AddSortItem(202));
    engine.Clear();
    EXPECT_EQ(RunTicks(1), (Ticks{{}}));
    auto list = std::vector<symbol_info>{b, a};
    EXPECT_FALSE(engine.SortList(202, list));
    ASSERT_TRUE(engine.AddSortItem(202)) << "the universe is built again";
    EXPECT_EQ(RunTicks(1), (Ticks{{202}}));
}

// Polls for up to a minute: the worker ticks every 50 ms, on a busy machine much later.
template <class F>
bool Within(F done) {
    for (int i = 0; i < 6000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST_F(SortEngine, TheWorkerSortsWhileStartedAndResumesAfterAStop) {
    ASSERT_TRUE(engine.Start());
    {
        std::lock_guard hold(link->mutex);
        EXPECT_EQ(link->connects, 1);
        EXPECT_EQ(link->kinds, (std::vector<int>{1102, 1108, 1134}));
    }
    ASSERT_TRUE(engine.AddSortItem(202));
    std::vector<std::uint16_t> sorted;
    EXPECT_TRUE(Within([&] {
        for (std::uint16_t item : Sorted()) sorted.push_back(item);
        return !sorted.empty();
    }));
    EXPECT_EQ(sorted, (std::vector<std::uint16_t>{202}));

    engine.Stop();
    {
        std::lock_guard hold(link->mutex);
        EXPECT_EQ(link->disconnects, 1);
    }
    // Queued while stopped, sorted once started again.
    Deliver(ItemEvent({a}, {202}, {{"1"}}));
    ASSERT_TRUE(engine.Start());
    EXPECT_TRUE(Within([&] { return !Sorted().empty(); }));
    {
        std::lock_guard hold(link->mutex);
        EXPECT_EQ(link->connects, 2);
    }
    engine.Stop();
}

// An event source that holds the worker inside its tick until the test lets it go.
class HeldLink final : public CSortEventLink {
public:
    bool Connect(const std::vector<int>&) override { return true; }
    void Disconnect() override {}
    bool PopEvent(event_ptr&) override {
        std::unique_lock hold(mutex);
        entered = true;
        released.wait(hold, [&] { return go; });
        left = true;
        return false;
    }
    void Release() {
        {
            std::lock_guard hold(mutex);
            go = true;
        }
        released.notify_all();
    }
    bool Entered() {
        std::lock_guard hold(mutex);
        return entered;
    }
    bool Left() {
        std::lock_guard hold(mutex);
        return left;
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool go = false, entered = false, left = false;
};

// The stop waits a bounded time (ten seconds) for a tick under way, reports it and leaves the
// worker to end its tick by itself; the worker is never killed, and the engine waits for it
// before it goes.
TEST_F(SortEngine, AStopLeavesATickUnderWayToFinish) {
    auto owned = std::make_unique<HeldLink>();
    HeldLink* held = owned.get();
    {
        CSymbolSort held_engine;
        held_engine.SetEventLink(std::move(owned));
        ASSERT_TRUE(held_engine.Start());
        ASSERT_TRUE(Within([&] { return held->Entered(); }));
        held_engine.Stop();
        EXPECT_FALSE(held->Left()) << "the stop returned while the tick still runs";
        held->Release();
        EXPECT_TRUE(Within([&] { return held->Left(); })) << "the tick ends by itself";
    }
}

}  // namespace
