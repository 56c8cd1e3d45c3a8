/*
 * Carries events from the data client's queue to the windows that want them. On the worker thread
 * ProcessEvents pops a batch, lets the throttle hold back some events, and Offer hands the rest to
 * each receiver under the list lock. OnEvent filters by kind, queues the event and posts a
 * message; the window side then takes it with PopEvent. A receiver's subscriptions and queue have
 * separate locks, which are never held together.
 */
#include "app/shell/event_man.h"

#include "app/shell/shell_messages.h"
#include "base/clock.h"
#include "dmc/DmcApi.h"
#include "platform/winui/wnd.h"

#include <algorithm>

CEventReceiver::CEventReceiver(CWnd* owner) : m_owner(owner) {}

CEventReceiver::~CEventReceiver() {
    ClearQueue();
    ClearSubscriptions();
}

bool CEventReceiver::Subscribe(int kind) {
    qen::lock::scoped_lock hold(m_subscription_lock);
    m_kinds.insert(kind);
    return true;
}

// Events of the kind that are already queued stay there and are still popped.
void CEventReceiver::Unsubscribe(int kind) {
    qen::lock::scoped_lock hold(m_subscription_lock);
    m_kinds.erase(kind);
}

void CEventReceiver::ClearSubscriptions() {
    qen::lock::scoped_lock hold(m_subscription_lock);
    m_kinds.clear();
}

bool CEventReceiver::IsSubscribed(int kind) {
    qen::lock::scoped_lock hold(m_subscription_lock);
    return m_kinds.count(kind) != 0;
}

int CEventReceiver::GetCount() {
    qen::lock::scoped_lock hold(m_queue_lock);
    return static_cast<int>(m_queue.size());
}

void CEventReceiver::OnEvent(const std::shared_ptr<qen::evt::evtbase>& evt) {
    if (!evt) return;
    const int kind = static_cast<int>(evt->kind());
    if (!IsSubscribed(kind)) return;
    {
        // With 100000 queued the push makes 100001; from then on the oldest is dropped before each
        // push.
        qen::lock::scoped_lock hold(m_queue_lock);
        // The same capacity test as the client's own queue: up to the capacity plus one.
        if (m_queue.size() > kQueueCapacity) m_queue.pop_front();
        m_queue.push_back(evt);
    }
    // The message is posted after the push, so the event is already queued when the window wakes.
    // Without a window the event is queued silently.
    const HWND hwnd = m_owner ? m_owner->GetSafeHwnd() : nullptr;
    if (hwnd) ::PostMessage(hwnd, QEN_XWM_RECEIVE_EVENT, static_cast<WPARAM>(kind), 0);
}

// The caller must accept false after a message: a dropped or cleared event leaves its message
// posted. For the same reason the event popped may be of another kind than the message names.
bool CEventReceiver::PopEvent(std::shared_ptr<qen::evt::evtbase>& evt) {
    qen::lock::scoped_lock hold(m_queue_lock);
    if (m_queue.empty()) return false;
    evt = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void CEventReceiver::ClearQueue() {
    // Declared before the lock guard and so destroyed after it: the events are released once the
    // spin lock is free.
    std::deque<std::shared_ptr<qen::evt::evtbase>> gone;
    qen::lock::scoped_lock hold(m_queue_lock);
    gone.swap(m_queue);
}

CEventMan::CEventMan(std::uint32_t period_ms) : m_worker(*this, period_ms) {}

CEventMan::~CEventMan() { Stop(); }

bool CEventMan::Start() {
    if (!m_worker.start()) return false;
    // The handler captures this, so it is installed once and Stop has to remove it.
    if (!m_waking) {
        // Waiting out the period would cap the dispatcher at 32 events per period.
        DmcApi::SetEventArrivalHandler([this] { m_worker.wake(); });
        m_waking = true;
        m_worker.wake();  // for what was queued before
    }
    return true;
}

void CEventMan::Stop() {
    {
        // Waits for an Offer in progress; later ones find an empty list. The lock is released
        // before the worker is stopped, as a running pass may still need it. Receivers must be
        // added again after a restart.
        qen::lock::scoped_lock hold(m_lock);
        m_receivers.clear();
    }
    if (m_waking) {
        DmcApi::SetEventArrivalHandler(nullptr);
        m_waking = false;
    }
    m_worker.stop();
}

bool CEventMan::AddReceiver(CEventReceiver* receiver) {
    qen::lock::scoped_lock hold(m_lock);
    if (std::find(m_receivers.begin(), m_receivers.end(), receiver) == m_receivers.end())
        m_receivers.push_back(receiver);
    return true;
}

// Offer keeps this lock through its OnEvent calls, so removal waits for them to end.
void CEventMan::RemoveReceiver(CEventReceiver* receiver) {
    qen::lock::scoped_lock hold(m_lock);
    auto it = std::find(m_receivers.begin(), m_receivers.end(), receiver);
    if (it != m_receivers.end()) m_receivers.erase(it);
}

bool CEventMan::HasReceiver(CEventReceiver* receiver) {
    qen::lock::scoped_lock hold(m_lock);
    return std::find(m_receivers.begin(), m_receivers.end(), receiver) != m_receivers.end();
}

void CEventMan::Offer(const std::shared_ptr<qen::evt::evtbase>& evt, bool throttled) {
    qen::lock::scoped_lock hold(m_lock);
    for (CEventReceiver* r : m_receivers) r->OnEvent(evt);
    // Starts the key's next interval, for events passed directly and for held ones alike.
    if (throttled) m_throttle.Record(*evt, qen::clock::mono_ms());
}

int CEventMan::ProcessEvents() {
    std::vector<std::shared_ptr<qen::evt::evtbase>> batch;
    DmcApi::PopEvent(batch, kEventsPerPass);
    // Null and held events count too, since a full 32 tells the worker to run again.
    const int taken = static_cast<int>(batch.size());
    for (const auto& evt : batch) {
        if (!evt) continue;
        const bool throttled = m_throttle_on && EventThrottle::IsThrottledKind(evt->kind());
        if (throttled && !m_throttle.Admit(evt, qen::clock::mono_ms())) continue;
        Offer(evt, throttled);
    }
    if (!m_throttle_on) return taken;
    // Runs after the batch, so a newer event in it has already replaced or discarded the held one.
    for (const auto& evt : m_throttle.TakeDue(qen::clock::mono_ms())) Offer(evt, true);
    return taken;
}
