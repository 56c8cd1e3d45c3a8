// Window timers: WM_TIMER with the caller's id, or the timer procedure when one is given.
#include "platform/winui/window_impl.h"

#include <QElapsedTimer>

namespace qen::winui {

void kill_all_timers(WndImpl* impl) {
    if (impl->widget)
        for (auto& [id, qt_id] : impl->timers) impl->widget->killTimer(qt_id);
    impl->timers.clear();
    impl->timer_procs.clear();
}

void deliver_timer(WndImpl* impl, int qt_timer_id) {
    for (auto& [id, qt_id] : impl->timers) {
        if (qt_id != qt_timer_id) continue;
        const UINT_PTR timer = id;
        auto proc = impl->timer_procs.find(timer);
        if (proc != impl->timer_procs.end() && proc->second)
            proc->second(impl->hwnd, WM_TIMER, timer, GetMessageTime());
        else if (!has_posted(impl->hwnd, WM_TIMER, timer))
            PostMessage(impl->hwnd, WM_TIMER, timer, 0);  // ticks do not pile up behind a slow handler
        return;
    }
}

}  // namespace qen::winui

using namespace qen::winui;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !impl->widget) return 0;
    // The platform keeps periods between 10 ms and about 24.8 days.
    const int ms = static_cast<int>(std::clamp<UINT>(elapse_ms, 10, 0x7FFFFFFF));
    if (auto it = impl->timers.find(id); it != impl->timers.end()) impl->widget->killTimer(it->second);
    const int qt_id = impl->widget->startTimer(ms, ms < 2000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    if (qt_id == 0) return 0;
    impl->timers[id] = qt_id;
    impl->timer_procs[id] = proc;
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    auto it = impl->timers.find(id);
    if (it == impl->timers.end()) return FALSE;
    if (impl->widget) impl->widget->killTimer(it->second);
    impl->timers.erase(it);
    impl->timer_procs.erase(id);
    // A tick already queued for this timer is not delivered any more.
    remove_posted(hwnd, WM_TIMER, id);
    return TRUE;
}
