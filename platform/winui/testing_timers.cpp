#include "platform/winui/testing_timers.h"

#include "platform/winui/window_impl.h"

#include <QAbstractEventDispatcher>

namespace qen::winui::testing {

int TimerPeriod(CWnd* wnd, UINT_PTR id) {
    WndImpl* impl = impl_of(wnd);
    if (!impl || !impl->widget) return 0;
    const auto it = impl->timers.find(id);
    if (it == impl->timers.end()) return 0;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(impl->widget->thread());
    if (!dispatcher) return 0;
    for (const QAbstractEventDispatcher::TimerInfo& info : dispatcher->registeredTimers(impl->widget))
        if (info.timerId == it->second) return info.interval;
    return 0;
}

}  // namespace qen::winui::testing
