// The dispatcher against the loopback market-data server: a snapshot that the server pushes to
// the logged-in client reaches each subscribed window, in queue order with the application's own
// events.
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "dmc/SymbolRegister.h"
#include "quote/module/q_events.h"
#include "tests/dmc/server_world.h"
#include "tests/platform/winui/gui_fixture.h"

namespace {

using event_ptr = std::shared_ptr<qen::evt::evtbase>;
using qen::winui::testing::Pump;
using qen::winui::testing::PumpUntil;

// Pops until PopEvent reports an empty queue, so the receiver is left with nothing and the vector
// keeps the order in which the events were queued.
std::vector<event_ptr> Drain(CEventReceiver& r) {
    std::vector<event_ptr> out;
    event_ptr e;
    while (r.PopEvent(e)) out.push_back(e);
    return out;
}

// The wParam of a receive message is the kind of the event it announces. The log keeps arrival
// order, so the result can be compared element by element with KindsOf a drained queue.
std::vector<WPARAM> ReceiveEventKinds(const RecordingWnd& w) {
    std::vector<WPARAM> kinds;
    for (const Received& m : w.log)
        if (m.message == QEN_XWM_RECEIVE_EVENT) kinds.push_back(m.wp);
    return kinds;
}

std::vector<WPARAM> KindsOf(const std::vector<event_ptr>& events) {
    std::vector<WPARAM> kinds;
    for (const auto& e : events) kinds.push_back(e->kind());
    return kinds;
}

class LiveEvents : public dmc_test::server_world {
protected:
    static void SetUpTestSuite() { qen::winui::testing::EnsureApplication(); }
    // A failed ASSERT leaves the test before its own Stop, so the dispatcher is stopped here too.
    // It goes before the base teardown because it reads the client's queue, and Pump delivers what
    // it had already posted.
    void TearDown() override {
        man.Stop();
        Pump();
        dmc_test::server_world::TearDown();
    }

    CEventMan man;
};

TEST_F(LiveEvents, APushedSnapshotReachesEachSubscribedWindowInOrder) {
    log_in();
    const symbol_info symbol{stock, "000001"};
    SymbolRegister view;
    ASSERT_TRUE(view.RequestRegisterSymbol({symbol}));
    ASSERT_TRUE(eventually([&] { return registered_on_server(symbol); }));
    ASSERT_TRUE(wait_for<dm_evt_memory_recovery>([&](const auto& e) { return e.symbol == symbol; }));
    // The snapshots counted below have to be the ones pushed after this point; leftovers from
    // login and registration would upset the expected first event.
    forget_events();

    // From here on only the dispatcher reads the client's queue.
    RecordingWnd quotes, mixed, other;
    for (RecordingWnd* w : {&quotes, &mixed, &other}) ASSERT_TRUE(CreateTop(*w, 0, 0, 20, 20));
    CEventReceiver for_quotes(&quotes), for_mixed(&mixed), for_other(&other);
    // One receiver takes snapshots alone, one takes snapshots and both application kinds, and one
    // takes 20006, a kind this test never pushes, to show that unsubscribed events are not
    // delivered.
    for_quotes.Subscribe(dm_evt_new_memory::KIND);
    for_mixed.Subscribe(dm_evt_new_memory::KIND);
    for_mixed.Subscribe(20004);
    for_mixed.Subscribe(20005);
    for_other.Subscribe(20006);
    for (CEventReceiver* r : {&for_quotes, &for_mixed, &for_other}) ASSERT_TRUE(man.AddReceiver(r));
    ASSERT_TRUE(man.Start());

    ASSERT_TRUE(DmcApi::PushEvent(std::make_shared<qen::evt::evtbase>(20004)));
    server->push_now();
    // 20005 may be pushed only after a snapshot has arrived. Otherwise it could overtake the
    // snapshot, and the check that 20005 comes last would depend on timing.
    ASSERT_TRUE(PumpUntil([&] { return quotes.Count(QEN_XWM_RECEIVE_EVENT) >= 1; }, 20000))
        << "the pushed snapshot reaches the window";
    ASSERT_TRUE(DmcApi::PushEvent(std::make_shared<qen::evt::evtbase>(20005)));
    // Waits for the kind of the last message and not for a count, because the server may push more
    // than one snapshot.
    ASSERT_TRUE(PumpUntil([&] {
        const auto kinds = ReceiveEventKinds(mixed);
        return !kinds.empty() && kinds.back() == 20005;
    }, 20000));
    // Stopped first, so that no event is added while the queues are drained; then pumped, so that
    // the logs also hold the messages still waiting.
    man.Stop();
    Pump();

    const auto got_quotes = Drain(for_quotes);
    ASSERT_FALSE(got_quotes.empty());
    for (const auto& e : got_quotes) {
        ASSERT_EQ(e->kind(), dm_evt_new_memory::KIND);
        // The static cast is valid only because the kind was asserted just before.
        EXPECT_EQ(std::static_pointer_cast<dm_evt_new_memory>(e)->symbol, symbol);
    }
    EXPECT_EQ(ReceiveEventKinds(quotes), KindsOf(got_quotes)) << "one message per queued event";

    // The application's events and the snapshots in the order they entered the client's queue;
    // the same snapshot objects as the other window's.
    const auto got_mixed = Drain(for_mixed);
    EXPECT_EQ(ReceiveEventKinds(mixed), KindsOf(got_mixed));
    ASSERT_EQ(got_mixed.size(), got_quotes.size() + 2);
    EXPECT_EQ(got_mixed.front()->kind(), 20004u);
    EXPECT_EQ(got_mixed.back()->kind(), 20005u);
    // Comparing shared pointers compares addresses, so equality means both receivers got the same
    // objects. With one snapshot s, the mixed queue is [20004, s, 20005] and its middle [s] equals
    // the other queue.
    EXPECT_EQ(std::vector<event_ptr>(got_mixed.begin() + 1, got_mixed.end() - 1), got_quotes);

    EXPECT_EQ(for_other.GetCount(), 0);
    EXPECT_EQ(other.Count(QEN_XWM_RECEIVE_EVENT), 0);
    for (CWnd* w : {&quotes, &mixed, &other}) w->DestroyWindow();
}

}  // namespace
