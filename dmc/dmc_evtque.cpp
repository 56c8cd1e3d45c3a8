#include "dmc/dmc_evtque.h"

#include "base/evtbase.h"

dmc_evtque& dmc_evtque::get_mutable_instance()
{
    static dmc_evtque instance;
    return instance;
}

dmc_evtque::dmc_evtque() = default;

dmc_evtque::~dmc_evtque() = default;

bool dmc_evtque::push(const event_ptr& evt)
{
    // A consumer would have to test every event it takes: nothing raises a null one.
    if (!evt)
        return false;
    event_ptr dropped;
    {
        qen::lock::scoped_lock guard(m_lock);
        if (m_events.size() > capacity) {
            dropped = std::move(m_events.front());
            m_events.pop_front();
        }
        m_events.push_back(evt);
    }
    notify_arrival();
    return true;
}

void dmc_evtque::set_arrival_handler(std::function<void()> handler)
{
    std::lock_guard guard(m_handler_mutex);
    m_on_arrival = std::move(handler);
    m_has_handler = static_cast<bool>(m_on_arrival);
}

void dmc_evtque::notify_arrival()
{
    // A push that misses a handler being set only delays its reader until the reader's next
    // look at the queue.
    if (!m_has_handler.load(std::memory_order_acquire))
        return;
    std::lock_guard guard(m_handler_mutex);
    if (m_on_arrival)
        m_on_arrival();
}

bool dmc_evtque::pop(event_ptr& evt)
{
    qen::lock::scoped_lock guard(m_lock);
    if (m_events.empty())
        return false;
    evt = std::move(m_events.front());
    m_events.pop_front();
    return true;
}

bool dmc_evtque::pop(std::vector<event_ptr>& events, int n)
{
    events.clear();
    if (n <= 0)
        return false;
    qen::lock::scoped_lock guard(m_lock);
    while (!m_events.empty() && events.size() < static_cast<size_t>(n)) {
        events.push_back(std::move(m_events.front()));
        m_events.pop_front();
    }
    return !events.empty();
}
