// The periods of window timers, read back from the event dispatcher that runs them.
#include "platform/winui/testing_timers.h"

#include "platform/winui/window_impl.h"

#include <QAbstractEventDispatcher>
#include <QThread>

namespace qen::winui::testing {

UINT TimerPeriod(CWnd* wnd, UINT_PTR id) {
    WndImpl* impl = impl_of(wnd);
    if (!impl || !impl->widget) return 0;
    const auto it = impl->timers.find(id);
    if (it == impl->timers.end()) return 0;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(impl->widget->thread());
    if (!dispatcher) return 0;
    for (const auto& timer : dispatcher->registeredTimers(impl->widget))
        if (timer.timerId == it->second) return static_cast<UINT>(timer.interval);
    return 0;
}

}  // namespace qen::winui::testing
