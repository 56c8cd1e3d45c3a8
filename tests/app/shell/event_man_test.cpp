/*
 * Follows events from the DmcApi queue through CEventMan to the CEventReceiver objects subscribed
 * to their kind. A test pushes events, then either starts the worker or calls ProcessEvents to run
 * one pass on its own thread, and reads what the receivers queued. Receivers built on a window are
 * also checked for the messages posted to it. The DmcApi queue does not belong to a manager, so
 * both fixtures drain it before and after each test. Throttle tests install a manual clock before
 * they build the manager, so a second passes only when the test advances it.
 */
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "base/clock.h"
#include "dmc/DmcApi.h"
#include "quote/module/q_events.h"
#include "tests/platform/winui/gui_fixture.h"

#include <chrono>
#include <map>

namespace {

using event_ptr = std::shared_ptr<qen::evt::evtbase>;
using qen::winui::testing::Pump;
using qen::winui::testing::PumpUntil;

// Pops batches until the queue reports nothing more. An event left here by one test would
// otherwise be taken by the next test's manager and upset its counts.
void DrainClientQueue() {
    std::vector<event_ptr> batch;
    while (DmcApi::PopEvent(batch, 256)) {}
}

// Each call makes a new object, and event_ptr compares by address. Two snapshots of one symbol are
// therefore different events to the tests, which is how they tell which of them arrived.
event_ptr Snapshot(std::uint8_t market, const std::string& code) {
    auto e = std::make_shared<dm_evt_new_memory>();
    e->symbol = {market, code};
    return e;
}
event_ptr MinuteBar(std::uint8_t market, const std::string& code) {
    auto e = std::make_shared<dm_evt_new_min>();
    e->symbol = {market, code};
    return e;
}
event_ptr Plain(std::uint32_t kind) { return std::make_shared<qen::evt::evtbase>(kind); }

// Takes events out in queue order and leaves the receiver empty, so a later GetCount starts again
// from 0.
std::vector<event_ptr> Drain(CEventReceiver& r) {
    std::vector<event_ptr> out;
    event_ptr e;
    while (r.PopEvent(e)) out.push_back(e);
    return out;
}

class EventManTest : public GuiTest {
protected:
    void SetUp() override { DrainClientQueue(); }
    void TearDown() override {
        DrainClientQueue();
        GuiTest::TearDown();
    }
};

TEST_F(EventManTest, EveryTakenEventReachesEachSubscribedReceiverInOrder) {
    CEventMan man;
    RecordingWnd wa, wb, wc;
    ASSERT_TRUE(CreateTop(wa, 0, 0, 20, 20));
    ASSERT_TRUE(CreateTop(wb, 0, 0, 20, 20));
    ASSERT_TRUE(CreateTop(wc, 0, 0, 20, 20));
    CEventReceiver a(&wa), b(&wb), none(&wc);
    a.Subscribe(1106);
    a.Subscribe(20004);
    b.Subscribe(20004);
    // Subscribed and withdrawn again: of the kinds pushed below, only 20004 may reach b.
    b.Subscribe(1112);
    b.Unsubscribe(1112);
    for (CEventReceiver* r : {&a, &b, &none}) ASSERT_TRUE(man.AddReceiver(r));

    // More than one pass's worth, of mixed kinds.
    std::vector<event_ptr> pushed;
    // Of the 40 events, i = 0, 3, ... 39 give 14 plain ones, and there are 13 snapshots and 13
    // minute bars. Receiver a should get 14 + 13 = 27 and b 14. A pass takes at most 32, so the
    // worker needs at least two.
    for (int i = 0; i < 40; ++i) {
        pushed.push_back(i % 3 == 0 ? Plain(20004) : i % 3 == 1 ? Snapshot(1, "600000") : MinuteBar(1, "600000"));
        ASSERT_TRUE(DmcApi::PushEvent(pushed.back()));
    }
    ASSERT_TRUE(man.Start());
    // Starting a manager that already runs succeeds too.
    EXPECT_TRUE(man.Start());
    // Picks the pushed events of the given kinds and keeps the push order, so the result can be
    // compared directly with a drained receiver. A kind listed twice would enter its events twice.
    auto want = [&](std::initializer_list<std::uint32_t> kinds) {
        std::vector<event_ptr> out;
        for (const auto& e : pushed)
            for (auto k : kinds)
                if (e->kind() == k) out.push_back(e);
        return out;
    };
    const auto for_a = want({1106, 20004});
    const auto for_b = want({20004});
    ASSERT_TRUE(PumpUntil([&] {
        return wa.Count(QEN_XWM_RECEIVE_EVENT) == static_cast<int>(for_a.size()) &&
               wb.Count(QEN_XWM_RECEIVE_EVENT) == static_cast<int>(for_b.size());
    }, 20000));
    // Stop also empties the receiver list, as the HasReceiver check shows. The Pump after it lets
    // messages still under way reach the windows before their logs are read.
    man.Stop();
    Pump();
    EXPECT_FALSE(man.HasReceiver(&a));

    // One message per queued event, its kind in wParam, and the events in queue order.
    std::vector<WPARAM> kinds_a;
    for (const Received& m : wa.log)
        if (m.message == QEN_XWM_RECEIVE_EVENT) kinds_a.push_back(m.wp);
    const auto got_a = Drain(a);
    ASSERT_EQ(got_a, for_a);
    // The index is within kinds_a because the wait above ended only when wa had logged
    // for_a.size() messages, and got_a was just found equal to for_a.
    for (std::size_t i = 0; i < got_a.size(); ++i) EXPECT_EQ(kinds_a[i], got_a[i]->kind());
    EXPECT_EQ(Drain(b), for_b);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(wc.Count(QEN_XWM_RECEIVE_EVENT), 0);
    for (CWnd* w : {&wa, &wb, &wc}) w->DestroyWindow();
}

TEST_F(EventManTest, ReceiverListKeepsEachReceiverOnce) {
    CEventMan man;
    CEventReceiver a(nullptr), b(nullptr);
    a.Subscribe(20004);
    EXPECT_TRUE(man.AddReceiver(&a));
    // A repeated add reports success but makes no second entry; the count after the pass proves
    // it.
    EXPECT_TRUE(man.AddReceiver(&a));
    man.RemoveReceiver(&b);  // never added: nothing happens
    EXPECT_TRUE(man.HasReceiver(&a));
    EXPECT_FALSE(man.HasReceiver(&b));
    DmcApi::PushEvent(Plain(20004));
    // With no worker started, the pass runs on this thread and is complete on return, so the count
    // can be checked without waiting.
    man.ProcessEvents();
    EXPECT_EQ(a.GetCount(), 1);  // offered once, not twice
    man.RemoveReceiver(&a);
    EXPECT_FALSE(man.HasReceiver(&a));
    // With a removed, the event finds no receiver, and the count stays at the 1 from the first
    // pass.
    DmcApi::PushEvent(Plain(20004));
    man.ProcessEvents();
    EXPECT_EQ(a.GetCount(), 1);
}

TEST_F(EventManTest, AReceiverWhoseWindowIsGoneQueuesButPostsNothing) {
    CEventMan man;
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    CEventReceiver r(&w);
    r.Subscribe(20005);
    man.AddReceiver(&r);
    // Only the window goes; the RecordingWnd object lives on, so the receiver's pointer to it
    // stays valid and its log can still be counted.
    w.DestroyWindow();
    const int before = w.Count(QEN_XWM_RECEIVE_EVENT);
    DmcApi::PushEvent(Plain(20005));
    man.ProcessEvents();
    Pump();
    EXPECT_EQ(r.GetCount(), 1);
    EXPECT_EQ(w.Count(QEN_XWM_RECEIVE_EVENT), before);
}

TEST_F(EventManTest, NoOnEventRunsOnceRemoveReceiverHasReturned) {
    // A receiver that notes calls made after its removal; the worker runs meanwhile.
    struct Watching : CEventReceiver {
        // The worker calls OnEvent while the test thread sets the flag and reads the counts, hence
        // the atomics.
        std::atomic<bool> removed{false};
        std::atomic<int> late{0};
        std::atomic<int> calls{0};
        Watching() : CEventReceiver(nullptr) { Subscribe(20006); }
        void OnEvent(const event_ptr& e) override {
            if (removed) ++late;
            ++calls;
            CEventReceiver::OnEvent(e);
        }
    };
    CEventMan man;
    ASSERT_TRUE(man.Start());
    for (int round = 0; round < 20; ++round) {
        auto r = std::make_unique<Watching>();
        man.AddReceiver(r.get());
        // 64 events are two full passes, so the removal below is likely to meet a worker that is
        // still delivering. What a round leaves in the queue goes on to the next round's receiver.
        for (int i = 0; i < 64; ++i) DmcApi::PushEvent(Plain(20006));
        PumpUntil([&] { return r->calls > 0; }, 10000);
        man.RemoveReceiver(r.get());
        // Set only after RemoveReceiver has returned: a call that overlaps the removal is allowed,
        // one that starts later counts as late.
        r->removed = true;
        // The condition never holds, so this just waits out its limit and gives the worker time
        // for a late call while the receiver still exists.
        PumpUntil([] { return false; }, 5);
        EXPECT_EQ(r->late.load(), 0);
    }
    man.Stop();
}

TEST_F(EventManTest, APassTakesAtMost32Events) {
    CEventMan man;
    CEventReceiver r(nullptr);
    r.Subscribe(20008);
    man.AddReceiver(&r);
    // 40 events against the limit of 32: the first pass takes 32, the second the remaining 8, and
    // the third finds the queue empty.
    for (int i = 0; i < 40; ++i) DmcApi::PushEvent(Plain(20008));
    EXPECT_EQ(man.ProcessEvents(), 32);
    EXPECT_EQ(r.GetCount(), 32);
    EXPECT_EQ(man.ProcessEvents(), 8);
    EXPECT_EQ(man.ProcessEvents(), 0);
    EXPECT_EQ(r.GetCount(), 40);
    man.RemoveReceiver(&r);
}

// A worker that never times out runs only when events arrive: what is pushed after Start is
// delivered, a backlog of many passes drains, held events of the throttle go out at the first
// arrival after their key's second (on the manual clock), and after Stop nothing wakes it.
TEST_F(EventManTest, ArrivingEventsWakeTheWorker) {
    qen::manual_clock clock;
    // Declared before the manager and so destroyed after it: the worker does not outlive the clock
    // it reads.
    qen::scoped_clock installed(clock);
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    CEventMan man(qen::thread::infinite);
    man.EnableThrottle();
    CEventReceiver r(&w);
    for (int kind : {1106, 20004}) r.Subscribe(kind);
    man.AddReceiver(&r);
    ASSERT_TRUE(DmcApi::PushEvent(Plain(20004)));  // queued before the start
    ASSERT_TRUE(man.Start());
    // Waits on the receiver's queue length, which counts from the last Drain: the 1 event from
    // before the start plus 200 make the 201 awaited below.
    const auto delivered = [&](int n) { return PumpUntil([&] { return r.GetCount() >= n; }, 20000); };
    ASSERT_TRUE(delivered(1));

    // 200 events need at least seven passes of 32. The worker has no timeout, so it must go on by
    // itself while events remain; otherwise the rest would wait for another arrival.
    for (int i = 0; i < 200; ++i) DmcApi::PushEvent(Plain(20004));
    ASSERT_TRUE(delivered(201)) << "a backlog of several passes drains";
    Drain(r);

    const auto first = Snapshot(1, "600000"), second = Snapshot(1, "600000");
    DmcApi::PushEvent(first);
    ASSERT_TRUE(delivered(1));  // passed at 0 ms
    clock.advance(std::chrono::milliseconds(300));
    DmcApi::PushEvent(second);
    // The marker is of a kind the throttle leaves alone and is queued behind the second snapshot.
    // Once it has arrived, the worker has already dealt with that snapshot, so its absence means
    // it was held and not merely late.
    const auto marker = Plain(20004);
    DmcApi::PushEvent(marker);
    ASSERT_TRUE(delivered(2));
    EXPECT_EQ(Drain(r), (std::vector<event_ptr>{first, marker})) << "the second snapshot is held";
    // 300 + 700 = 1000 ms, so the key's second is over. Moving the clock wakes nobody; the next
    // push does, and the held snapshot follows the event that caused the pass.
    clock.advance(std::chrono::milliseconds(700));
    const auto later = Plain(20004);
    DmcApi::PushEvent(later);
    ASSERT_TRUE(delivered(2));
    EXPECT_EQ(Drain(r), (std::vector<event_ptr>{later, second})) << "passed on at the next look after its second";

    man.Stop();
    DmcApi::PushEvent(Plain(20004));
    Pump();
    EXPECT_EQ(r.GetCount(), 0);
    w.DestroyWindow();
}

TEST(EventReceiverTest, TheQueueHoldsOneMoreThanItsCapacityThenDropsTheOldest) {
    CEventReceiver r(nullptr);
    r.Subscribe(20007);
    std::vector<event_ptr> events;
    // Two more than the capacity of 100000. Event 100000 still fits, making 100001; event 100001
    // pushes out events[0], so the count stays and events[1] is at the front.
    for (std::size_t i = 0; i < CEventReceiver::kQueueCapacity + 2; ++i) events.push_back(Plain(20007));
    for (std::size_t i = 0; i < CEventReceiver::kQueueCapacity; ++i) r.OnEvent(events[i]);
    ASSERT_EQ(r.GetCount(), 100000);
    r.OnEvent(events[100000]);
    EXPECT_EQ(r.GetCount(), 100001);
    r.OnEvent(events[100001]);
    EXPECT_EQ(r.GetCount(), 100001);
    event_ptr first;
    ASSERT_TRUE(r.PopEvent(first));
    EXPECT_EQ(first, events[1]);
    r.ClearQueue();
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_FALSE(r.PopEvent(first));
}

// Timelines of the throttle on a manual clock. Each step pushes events at a time (ms from the
// start) and then runs one pass; the result is when each event reached the receiver.
struct Push {
    std::int64_t at_ms;
    std::string name;  // names the event in the expected deliveries
    // Called only when the event's time has come, so each run gets fresh objects.
    std::function<event_ptr()> make;
};
struct Delivery {
    std::string name;
    std::int64_t at_ms;
    friend bool operator==(const Delivery&, const Delivery&) = default;
};
std::ostream& operator<<(std::ostream& os, const Delivery& d) { return os << d.name << "@" << d.at_ms; }

// The pushes must be sorted by time, since the loop stops at the first one not yet due. A delivery
// carries the time of its pass, a multiple of 100 ms, and pushes later than end_ms are never made.
std::vector<Delivery> RunTimeline(bool throttle, const std::vector<Push>& pushes, std::int64_t end_ms) {
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    CEventMan man;
    if (throttle) man.EnableThrottle();
    CEventReceiver r(nullptr);
    for (int kind : {1106, 1112, 1114}) r.Subscribe(kind);
    man.AddReceiver(&r);
    std::map<const qen::evt::evtbase*, std::string> names;
    std::vector<Delivery> out;
    std::size_t next = 0;
    // Passes every 100 ms, as the worker runs them.
    for (std::int64_t t = 0; t <= end_ms; t += 100) {
        for (; next < pushes.size() && pushes[next].at_ms <= t; ++next) {
            auto e = pushes[next].make();
            // The address is enough as a key: if an event dropped by the throttle is freed and its
            // address used again, this assignment replaces the old name.
            names[e.get()] = pushes[next].name;
            DmcApi::PushEvent(e);
        }
        man.ProcessEvents();
        for (const auto& e : Drain(r)) out.push_back({names[e.get()], t});
        clock.advance(std::chrono::milliseconds(100));
    }
    man.RemoveReceiver(&r);
    return out;
}

class EventThrottleTest : public ::testing::Test {
protected:
    void SetUp() override { DrainClientQueue(); }
    void TearDown() override { DrainClientQueue(); }
};

TEST_F(EventThrottleTest, AtMostOnePerKeyAndSecondAndTheNewestIsNeverLost) {
    auto a = [] { return Snapshot(1, "600000"); };
    auto b = [] { return Snapshot(2, "000001"); };
    auto a_min = [] { return MinuteBar(1, "600000"); };
    auto a_tmk = [] {
        auto e = std::make_shared<dm_evt_new_tmk>();
        e->symbol = {1, "600000"};
        return event_ptr(e);
    };
    struct Case {
        const char* what;
        bool throttle;
        std::vector<Push> pushes;
        std::int64_t end_ms;
        std::vector<Delivery> expected;
    };
    // Pushes at 0, 400, ... 2800 ms. e0 passes at once; e400 is held and gives way to e800,
    // delivered at 1000. e1200 and e1600 are held in turn, but e2000 arrives just as the second
    // ends and goes out instead. e2400 gives way to e2800, delivered at 3000.
    std::vector<Push> every_400;
    for (int i = 0; i <= 7; ++i) every_400.push_back({i * 400, "e" + std::to_string(i * 400), a});
    const Case cases[] = {
        {"off: every event at once", false,
         {{0, "a0", a}, {300, "a300", a}, {300, "a300b", a}}, 400,
         {{"a0", 0}, {"a300", 300}, {"a300b", 300}}},
        {"an event 300 ms after a pass is held and delivered when the second ends", true,
         {{0, "a0", a}, {300, "a300", a}}, 1500,
         {{"a0", 0}, {"a300", 1000}}},
        {"a held event gives way to a newer one of its key", true,
         {{0, "a0", a}, {300, "a300", a}, {600, "a600", a}}, 1500,
         {{"a0", 0}, {"a600", 1000}}},
        {"one exactly 1000 ms after the last delivered one passes at once", true,
         {{0, "a0", a}, {1000, "a1000", a}}, 1100,
         {{"a0", 0}, {"a1000", 1000}}},
        {"a stream every 400 ms: one a second, always the newest", true, every_400, 3000,
         {{"e0", 0}, {"e800", 1000}, {"e2000", 2000}, {"e2800", 3000}}},
        {"different symbols and kinds never throttle each other", true,
         {{0, "a", a}, {0, "b", b}, {0, "a_min", a_min}, {0, "a_tmk", a_tmk}, {0, "a again", a}}, 1000,
         {{"a", 0}, {"b", 0}, {"a_min", 0}, {"a_tmk", 0}, {"a again", 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunTimeline(c.throttle, c.pushes, c.end_ms), c.expected);
    }
}

TEST_F(EventThrottleTest, OtherKindsPassEveryTime) {
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    CEventMan man;
    man.EnableThrottle();
    CEventReceiver r(nullptr);
    r.Subscribe(q_event_kind::new_tick);
    man.AddReceiver(&r);
    // Three ticks of one symbol, taken in one pass with the clock standing still: a throttled kind
    // would let just one through.
    for (int i = 0; i < 3; ++i) {
        auto e = std::make_shared<dm_evt_new_tick>();
        e->symbol = {1, "600000"};
        DmcApi::PushEvent(e);
    }
    man.ProcessEvents();
    EXPECT_EQ(r.GetCount(), 3);
    man.RemoveReceiver(&r);
}

}  // namespace
