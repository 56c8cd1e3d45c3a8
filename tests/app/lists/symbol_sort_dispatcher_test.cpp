// The sort engine as the program holds it: the symbol manager starts it on loading, the event
// dispatcher hands it the data events, and the sorts it raises reach the quote lists' receivers.
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "dmc/DmcApi.h"
#include "quote/module/q_events.h"
#include "tests/app/lists/symbol_sort_records.h"
#include "tests/app/shell/quote_world.h"

#include <boost/serialization/singleton.hpp>

#include <chrono>
#include <thread>

namespace {

using event_ptr = std::shared_ptr<qen::evt::evtbase>;

class SortEngineInTheProgram : public QuoteWorld {
protected:
    void SetUp() override {
        QuoteWorld::SetUp();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::vector<event_ptr> old;
        while (DmcApi::PopEvent(old, 1000)) old.clear();
        sorts.Subscribe(app_evt_itemno_sort::KIND);
        ASSERT_TRUE(Dispatcher().AddReceiver(&sorts));
        ASSERT_TRUE(Dispatcher().Start());
    }
    void TearDown() override {
        manager.StopSort();
        Dispatcher().Stop();
        XPath::SetProgramFileSource(nullptr);
        QuoteWorld::TearDown();
    }
    static CEventMan& Dispatcher() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }

    // Waits up to a minute for the next sort event; its item, or 0.
    std::uint16_t NextSort() {
        event_ptr e;
        for (int i = 0; i < 6000; ++i) {
            if (sorts.PopEvent(e)) return std::static_pointer_cast<app_evt_itemno_sort>(e)->item;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    CEventReceiver sorts{nullptr};
    CSymbolManager manager;
};

TEST_F(SortEngineInTheProgram, DataEventsReachTheEngineAndItsSortsReachTheLists) {
    ASSERT_TRUE(manager.Load()) << "loading starts the engine";
    ASSERT_TRUE(manager.RequestSortItem(202));
    EXPECT_EQ(NextSort(), 202) << "the local values are sorted";

    const symbol_info a{1, "000001"}, b{1, "000002"}, c{5, "CU2401"};
    auto values = std::make_shared<dm_evt_item_memory_recovery>();
    values->symbols = {a, b, c};
    values->records = sort_test::item_records(202, {"3.5", "-2", "0.5"});
    ASSERT_TRUE(DmcApi::PushEvent(values));
    EXPECT_EQ(NextSort(), 202) << "the values the dispatcher handed on are sorted";

    std::vector<symbol_info> list{a, c, b};
    EXPECT_TRUE(manager.SortList(202, list));
    EXPECT_EQ(list, (std::vector<symbol_info>{b, c, a}));
}

}  // namespace
