// The event dispatcher: the only reader of the data-manager client's event queue on the
// program's side. Its worker takes the events in batches and offers each to every registered
// receiver; a receiver queues the kinds its window subscribed and wakes the window with one
// QEN_XWM_RECEIVE_EVENT per queued event, so window code runs only on the UI thread.
#pragma once

#include "app/shell/event_throttle.h"
#include "base/evtbase.h"
#include "base/lock.h"
#include "base/threadbase.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <set>
#include <vector>

class CWnd;

class CEventReceiver {
public:
    // Past this many queued events the oldest is dropped (the queue holds one more at most).
    static constexpr std::size_t kQueueCapacity = 100000;

    // The owner is not owned; it must remove the receiver from CEventMan before it goes.
    explicit CEventReceiver(CWnd* owner);
    virtual ~CEventReceiver();
    CEventReceiver(const CEventReceiver&) = delete;
    CEventReceiver& operator=(const CEventReceiver&) = delete;

    virtual bool Subscribe(int kind);
    virtual void Unsubscribe(int kind);
    virtual void ClearSubscriptions();
    virtual int GetCount();
    // Called by the dispatcher thread for every event.
    virtual void OnEvent(const std::shared_ptr<qen::evt::evtbase>& evt);
    // The oldest queued event; false when none is queued.
    virtual bool PopEvent(std::shared_ptr<qen::evt::evtbase>& evt);
    virtual void ClearQueue();

private:
    bool IsSubscribed(int kind);

    CWnd* m_owner;
    qen::lock::spin_lock m_subscription_lock;
    std::set<int> m_kinds;
    qen::lock::spin_lock m_queue_lock;
    std::deque<std::shared_ptr<qen::evt::evtbase>> m_queue;
};

class CEventMan {
public:
    static constexpr int kEventsPerPass = 32;
    static constexpr std::uint32_t kPeriodMs = 100;

    // The worker's period: how long it waits when no event arrives (held events of the
    // throttle are passed on at these looks too). Tests give qen::thread::infinite to see only
    // the wakes of arriving events.
    explicit CEventMan(std::uint32_t period_ms = kPeriodMs);
    ~CEventMan();
    CEventMan(const CEventMan&) = delete;
    CEventMan& operator=(const CEventMan&) = delete;

    // Thins the high-rate quote events per symbol; set once at start-up.
    void EnableThrottle() { m_throttle_on = true; }
    // True at once when the worker runs already. From then on every event pushed into the
    // client's queue wakes the worker.
    bool Start();
    // Forgets every receiver, no longer wakes on arriving events, then stops the worker.
    void Stop();
    bool AddReceiver(CEventReceiver* receiver);
    // Once this returns no OnEvent of the receiver is running, and none will.
    void RemoveReceiver(CEventReceiver* receiver);
    bool HasReceiver(CEventReceiver* receiver);

    // One pass of the worker: takes up to 32 events from the client's queue and offers them,
    // then the held events whose interval has ended; the number taken from the queue. Only
    // the worker calls it while it runs.
    int ProcessEvents();

private:
    class _ProcThread final : public qen::thread::threadbase {
    public:
        _ProcThread(CEventMan& owner, std::uint32_t period_ms) : threadbase(period_ms), m_owner(owner) {}
        ~_ProcThread() override { stop(); }

    private:
        void on_event(bool&) override { Pass(); }
        void on_timeout(bool&) override { Pass(); }
        // A full batch may have left more behind: the next pass runs at once, still 32 at a
        // time, so a backlog drains without waiting for arrivals or the period.
        void Pass() {
            if (m_owner.ProcessEvents() == kEventsPerPass) wake();
        }
        CEventMan& m_owner;
    };

    void Offer(const std::shared_ptr<qen::evt::evtbase>& evt, bool throttled);

    std::atomic<bool> m_throttle_on{false};
    EventThrottle m_throttle;
    qen::lock::spin_lock m_lock;  // guards the receiver list
    std::vector<CEventReceiver*> m_receivers;
    bool m_waking = false;  // this dispatcher's worker is woken by arriving events
    _ProcThread m_worker;
};
