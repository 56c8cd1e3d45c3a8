// A receiver that only counts: added to the dispatcher after a view's own receiver, it is offered
// every event after the view's receiver was (the dispatcher offers each event to its receivers in
// the order they were added, one event at a time). Once it holds an event, the view's receiver
// holds that event and every earlier one, and their wake-up messages are posted: one pump hands
// them all to the view. A wait on a view's flag alone ends at the first of several events.
#pragma once

#include "app/shell/event_man.h"
#include "base/evtbase.h"
#include "dmc/DmcApi.h"
#include "platform/winui/testing.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace page_test {

class EventWitness : public CEventReceiver {
public:
    // A kind no window subscribes: pushed behind a test's events, it marks their end.
    static constexpr int kMarker = 0x7E57;

    explicit EventWitness(CEventMan& dispatcher, std::initializer_list<int> kinds = {})
        : CEventReceiver(nullptr), m_dispatcher(dispatcher)
    {
        Subscribe(kMarker);
        for (const int kind : kinds) Subscribe(kind);
        m_dispatcher.AddReceiver(this);
    }
    ~EventWitness() override { m_dispatcher.RemoveReceiver(this); }

    // Waits until `count` events of the witnessed kinds have been offered, then hands the view
    // what its receiver queued meanwhile.
    bool AwaitOffered(int count, int timeout_ms = 30000)
    {
        const bool reached = qen::winui::testing::PumpUntil([&] { return GetCount() >= count; }, timeout_ms);
        qen::winui::testing::Pump();
        return reached;
    }
    // Waits until everything pushed into the client's event queue before this call has reached
    // the receivers, and hands it to the views.
    bool AwaitAllOffered(int timeout_ms = 30000)
    {
        ClearQueue();
        DmcApi::PushEvent(std::make_shared<qen::evt::evtbase>(static_cast<uint32_t>(kMarker)));
        return AwaitOffered(1, timeout_ms);
    }

private:
    CEventMan& m_dispatcher;
};

}  // namespace page_test
