// The process-wide queue through which every event reaches the application: the client's own
// events, the modules' data events and the application's events. Bounded: past 100000 queued
// events a push drops the oldest first.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/lock.h"

namespace qen::evt {
class evtbase;
}

class dmc_evtque {
public:
    using event_ptr = std::shared_ptr<qen::evt::evtbase>;
    static constexpr size_t capacity = 100000;

    static dmc_evtque& get_mutable_instance();

    dmc_evtque();
    ~dmc_evtque();
    dmc_evtque(const dmc_evtque&) = delete;
    dmc_evtque& operator=(const dmc_evtque&) = delete;

    // Appends the event; a null event is refused (false), nothing else is.
    bool push(const event_ptr& evt);
    // The oldest event; false when the queue is empty.
    bool pop(event_ptr& evt);
    // Empties the caller's vector, then moves up to n of the oldest events into it in order.
    bool pop(std::vector<event_ptr>& events, int n);
    // Called on the pushing thread after each push, outside the queue's lock, so that a reader
    // can wake when events arrive instead of polling; empty: none. Once a call that replaces it
    // returns, the old handler is not running and will not run again. The handler must not push.
    void set_arrival_handler(std::function<void()> handler);

private:
    void notify_arrival();

    qen::lock::spin_lock m_lock;
    std::deque<event_ptr> m_events;
    std::atomic<bool> m_has_handler{false};  // lets pushes skip the handler's lock when none is set
    std::mutex m_handler_mutex;
    std::function<void()> m_on_arrival;
};
