// The column sort engine against the loopback market-data server: a new column asks the server
// for its values (one request per market level), each answer is sorted once; asked again within
// ten seconds of a sort it asks nothing, later it asks again.
#include "app/lists/symbol_sort.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "tests/dmc/server_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

using event_ptr = std::shared_ptr<qen::evt::evtbase>;

// The engine reads the client's queue itself, as the dispatcher would hand it the events, and
// keeps the sort events it meets for the test.
class ClientQueueLink final : public CSortEventLink {
public:
    bool Connect(const std::vector<int>&) override { return true; }
    void Disconnect() override {}
    bool PopEvent(event_ptr& evt) override {
        while (DmcApi::PopEvent(evt)) {
            if (evt->kind() == dm_evt_item_memory_recovery::KIND) {
                ++answers;
                const auto& e = static_cast<const dm_evt_item_memory_recovery&>(*evt);
                std::vector<std::uint16_t> items;
                for (const std::uint16_t item : {202, 250, 196})
                    if (e.records.get_fieldinfo_pos(item) >= 0) items.push_back(item);
                answered_items.push_back(items);
            }
            if (evt->kind() == app_evt_itemno_sort::KIND) {
                sorts.push_back(std::static_pointer_cast<app_evt_itemno_sort>(evt)->item);
                continue;
            }
            return true;
        }
        return false;
    }
    std::vector<std::uint16_t> sorts;
    std::size_t answers = 0;
    // Of each answer, which of the items 202, 250 and 196 it carries.
    std::vector<std::vector<std::uint16_t>> answered_items;
};

class SortEngineAtServer : public dmc_test::server_world {
protected:
    // Ticks by hand until the condition holds, for up to a minute.
    template <class F>
    bool TickUntil(F done) {
        for (int i = 0; i < 6000; ++i) {
            engine.Run();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    std::uint64_t ItemRequests() const { return server->requests_seen(act_item_memory_request_pkt2::ID); }

    CSymbolSort engine;
    ClientQueueLink* link = nullptr;
};

TEST_F(SortEngineAtServer, ANewColumnIsAskedForSortedOnceAndNotAskedAgainWithinTenSeconds) {
    log_in();
    forget_events();
    auto owned = std::make_unique<ClientQueueLink>();
    link = owned.get();
    engine.SetEventLink(std::move(owned));

    engine.Run();  // the first idle tick refreshes at once: no sorter yet, so it asks nothing
    const std::uint64_t before = ItemRequests();
    ASSERT_TRUE(engine.AddSortItem(202));
    // Every request answered, every answer sorted.
    const auto settled = [&](std::size_t answers) {
        return link->answers == answers && link->sorts.size() == answers && ItemRequests() - before == answers;
    };
    ASSERT_TRUE(TickUntil([&] { return link->answers > 0 && settled(link->answers); }));
    const std::size_t asked = link->answers;
    for (int i = 0; i < 5; ++i) engine.Run();
    EXPECT_EQ(link->sorts, std::vector<std::uint16_t>(asked, 202)) << "one sort and one event per answer";

    clock.advance(std::chrono::seconds(9));
    ASSERT_TRUE(engine.AddSortItem(202));
    // Ten seconds after the sort it asks again; those answers are sorted too, and by then the
    // server has seen whatever the first call could have sent.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(engine.AddSortItem(202));
    EXPECT_TRUE(TickUntil([&] { return settled(2 * asked); }))
        << "the call within ten seconds asked nothing: " << ItemRequests() - before << " requests, "
        << link->answers << " answers, " << link->sorts.size() << " sorts for " << asked << " a call";
}

// The first sort of the change column orders the whole market by each stock's present change,
// also for the stocks no page has shown yet: the order holds against each stock's own snapshot
// asked for afterwards, so that every page continues the one before.
TEST_F(SortEngineAtServer, TheFirstSortOrdersStocksNeverShownByTheirPresentChange) {
    // The market traded on while nobody looked. Before the login: a connection left silent over
    // such a jump of the clock may be closed as idle by the server.
    clock.advance(std::chrono::minutes(20));
    log_in();
    forget_events();
    auto owned = std::make_unique<ClientQueueLink>();
    link = owned.get();
    engine.SetEventLink(std::move(owned));
    engine.Run();
    ASSERT_TRUE(engine.AddSortItem(202));
    ASSERT_TRUE(TickUntil([&] { return link->answers > 0 && link->sorts.size() == link->answers; }));

    std::vector<symbol_info> sorted;
    QuoApi::GetMarketSymbolInfoVector(sorted, 1, 15);
    std::erase_if(sorted, [](const symbol_info& s) { return s.code.rfind("39", 0) == 0; });  // the indexes
    ASSERT_GT(sorted.size(), 5u);
    ASSERT_TRUE(engine.SortList(202, sorted));
    const std::size_t before = seen<dm_evt_memory_recovery>().size();
    for (const symbol_info& symbol : sorted) ASSERT_TRUE(NetApi::ReqeustActMemory(symbol));
    ASSERT_TRUE(eventually([&] { return seen<dm_evt_memory_recovery>().size() >= before + sorted.size(); }));
    std::vector<float> changes;
    for (const symbol_info& symbol : sorted) {
        qen::rs::recordset rs;
        ASSERT_LT(QuoApi::GetMemoryRecordsetByItemno(rs, symbol, {202}), 100u) << symbol.code;
        float change = 0;
        rs.get_field(0, 0).get(change);
        changes.push_back(change);
    }
    std::string shown;
    for (std::size_t i = 0; i < sorted.size(); ++i) shown += sorted[i].code + " " + std::to_string(changes[i]) + "; ";
    EXPECT_TRUE(std::is_sorted(changes.begin(), changes.end())) << shown;
}

// Whether a column must be asked from the servers is told by a stock's snapshot layout; a market
// need not list the code 000001 (a young or a generated one), and the column is asked all the same.
class SortEngineWithout000001 : public SortEngineAtServer {
protected:
    quote_fixture::installation installation() const override {
        quote_fixture::installation shaped = SortEngineAtServer::installation();
        for (auto& market : shaped.markets)
            if (market.id == 1) std::erase_if(market.symbols, [](const auto& s) { return s.code == "000001"; });
        return shaped;
    }
};

TEST_F(SortEngineWithout000001, ANewColumnIsAskedForAndSorted) {
    std::vector<symbol_info> listed;
    QuoApi::GetMarketSymbolInfoVector(listed, 1, 15);
    ASSERT_EQ(std::count(listed.begin(), listed.end(), symbol_info{1, "000001"}), 0);
    log_in();
    forget_events();
    auto owned = std::make_unique<ClientQueueLink>();
    link = owned.get();
    engine.SetEventLink(std::move(owned));
    engine.Run();
    const std::uint64_t before = ItemRequests();
    ASSERT_TRUE(engine.AddSortItem(202));
    EXPECT_TRUE(TickUntil([&] { return link->answers > 0 && !link->sorts.empty(); }))
        << "asked " << ItemRequests() - before << " times, " << link->answers << " answers";
}

// The columns a login asks for together cost the server one request for the whole universe, not
// one each and a refresh on top: every answer carries all of them, and each column is sorted.
TEST_F(SortEngineAtServer, ColumnsAskedTogetherAreOneRequestAndNoRefreshFollowsAtOnce) {
    log_in();
    forget_events();
    auto owned = std::make_unique<ClientQueueLink>();
    link = owned.get();
    engine.SetEventLink(std::move(owned));
    const std::uint64_t before = ItemRequests();
    for (const std::uint16_t item : {202, 250, 196}) ASSERT_TRUE(engine.AddSortItem(item));
    const auto sorted = [&](std::uint16_t item) { return std::count(link->sorts.begin(), link->sorts.end(), item) > 0; };
    ASSERT_TRUE(TickUntil([&] { return sorted(202) && sorted(250) && sorted(196); }));
    // The universe goes in one packet per server level, and each packet's answer comes in its own
    // time: the first may be sorted before the next arrives.
    TickUntil([&] { return link->answers >= ItemRequests() - before; });
    for (int i = 0; i < 5; ++i) engine.Run();
    const std::vector<std::uint16_t> all{202, 250, 196};
    for (const auto& items : link->answered_items) EXPECT_EQ(items, all);
    EXPECT_EQ(ItemRequests() - before, link->answers) << "no request beyond those answered";
}

// Held first values wait for their release, or for the hold's time on the clock; the sorter is
// there meanwhile.
TEST_F(SortEngineAtServer, HeldFirstValuesWaitForTheReleaseOrTheHoldsEnd) {
    log_in();
    forget_events();
    auto owned = std::make_unique<ClientQueueLink>();
    link = owned.get();
    engine.SetEventLink(std::move(owned));
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "held to its end");
        const std::uint16_t item = released ? 202 : 250;
        const std::uint64_t before = ItemRequests();
        engine.HoldFirstValues(3);
        ASSERT_TRUE(engine.AddSortItem(item));
        for (int i = 0; i < 5; ++i) engine.Run();
        EXPECT_EQ(ItemRequests(), before) << "nothing asked while held";
        if (released) engine.ReleaseFirstValues();
        else clock.advance(std::chrono::seconds(3));
        EXPECT_TRUE(TickUntil([&] { return std::count(link->sorts.begin(), link->sorts.end(), item) > 0; }));
        EXPECT_GT(ItemRequests(), before);
    }
}

}  // namespace
