// The event a store raises on every push, kept by the store and filled again once every
// receiver has let it go: a push then costs no allocation for its event. While a queue or a
// receiver still holds the last one, a new event is made and the held one is left alone, so
// an event is never changed once handed on.
#pragma once

#include <atomic>
#include <memory>

#include "base/evtbase.h"

template <class Event>
class q_reused_event {
public:
    // An event no one else holds, to be filled and then handed on. `fresh` tells a new event
    // from the store's last one, which still holds what the store filled in: what never changes
    // for the store (its symbol, its bar type) is then filled only into a fresh one.
    Event& next(bool& fresh)
    {
        fresh = !(m_event && m_event.use_count() == 1);
        if (!fresh) {
            // The last receiver's release of it happens before this store writes it again.
            std::atomic_thread_fence(std::memory_order_acquire);
            return *m_typed;
        }
        auto made = std::make_shared<Event>();
        m_typed = made.get();
        m_event = std::move(made);
        return *m_typed;
    }
    // The event last given by next, as it is handed on (no count taken to convert it).
    const std::shared_ptr<qen::evt::evtbase>& handed() const { return m_event; }

private:
    std::shared_ptr<qen::evt::evtbase> m_event;
    Event* m_typed = nullptr;
};
