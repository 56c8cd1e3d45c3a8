// The column sort engine against the loopback market-data server: a new column asks the server
// for its values, whose answer is sorted once; asked again within ten seconds of that sort it
// asks nothing, later it asks again.
#include "app/lists/symbol_sort.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "tests/dmc/server_world.h"

#include <gtest/gtest.h>

#include <chrono>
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
            if (evt->kind() == app_evt_itemno_sort::KIND) {
                sorts.push_back(std::static_pointer_cast<app_evt_itemno_sort>(evt)->item);
                continue;
            }
            return true;
        }
        return false;
    }
    std::vector<std::uint16_t> sorts;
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
    ASSERT_TRUE(TickUntil([&] { return !link->sorts.empty(); })) << "the answer is sorted";
    const std::uint64_t asked = ItemRequests() - before;
    EXPECT_GE(asked, 1u);
    for (int i = 0; i < 5; ++i) engine.Run();
    EXPECT_EQ(link->sorts, (std::vector<std::uint16_t>{202})) << "one sort, one event";

    clock.advance(std::chrono::seconds(9));
    ASSERT_TRUE(engine.AddSortItem(202));
    // Ten seconds after the sort it asks again; that answer is sorted too, and by then the
    // server has seen whatever the first call could have sent.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(engine.AddSortItem(202));
    ASSERT_TRUE(TickUntil([&] { return link->sorts.size() == 2; }));
    EXPECT_EQ(ItemRequests() - before, 2 * asked) << "the call within ten seconds asked nothing";
}

}  // namespace
