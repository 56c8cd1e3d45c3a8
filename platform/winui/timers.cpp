// Window timers: WM_TIMER with the caller's id, or the timer procedure when one is given.
// A timer is due by the process clock (qen::clock): the desktop's timer wakes it, and a tick
// comes only when the clock has reached the timer's time. Under a test's manual clock the
// ticks follow the clock as the test moves it (fire_due_timers), not the time that passes.
#include "platform/winui/window_impl.h"

#include "base/clock.h"

#include <map>
#include <utility>
#include <vector>

namespace qen::winui {
namespace {
struct Schedule {
    long long period_ms;
    long long due_ms;  // on the process clock's monotonic scale
};
std::map<std::pair<HWND, UINT_PTR>, Schedule> schedules;

long long now_ms() { return qen::clock::mono_ms(); }

// The desktop's timer may wake a little early; a clock far behind the timer's time was
// replaced by another one (a test's clock came or went), and the timer starts over from it.
bool due(const Schedule& s, long long now) {
    return now >= s.due_ms - s.period_ms / 4 || now < s.due_ms - 2 * s.period_ms;
}

void tick(WndImpl* impl, UINT_PTR timer) {
    auto proc = impl->timer_procs.find(timer);
    if (proc != impl->timer_procs.end() && proc->second)
        proc->second(impl->hwnd, WM_TIMER, timer, GetMessageTime());
    else if (!has_posted(impl->hwnd, WM_TIMER, timer))
        PostMessage(impl->hwnd, WM_TIMER, timer, 0);  // ticks do not pile up behind a slow handler
}
}  // namespace

void kill_all_timers(WndImpl* impl) {
    if (impl->widget)
        for (auto& [id, qt_id] : impl->timers) impl->widget->killTimer(qt_id);
    for (auto& [id, qt_id] : impl->timers) schedules.erase({impl->hwnd, id});
    impl->timers.clear();
    impl->timer_procs.clear();
}

void deliver_timer(WndImpl* impl, int qt_timer_id) {
    for (auto& [id, qt_id] : impl->timers) {
        if (qt_id != qt_timer_id) continue;
        const UINT_PTR timer = id;
        auto s = schedules.find({impl->hwnd, timer});
        const long long now = now_ms();
        if (s != schedules.end()) {
            if (!due(s->second, now)) return;
            s->second.due_ms = now + s->second.period_ms;
        }
        tick(impl, timer);
        return;
    }
}

void fire_due_timers() {
    const long long now = now_ms();
    std::vector<std::pair<HWND, UINT_PTR>> ready;
    for (auto& [key, s] : schedules)
        if (now >= s.due_ms) ready.push_back(key);
    for (const auto& key : ready) {
        // An earlier tick's procedure may have killed this timer or its window.
        auto s = schedules.find(key);
        WndImpl* impl = impl_of(key.first);
        if (s == schedules.end() || !impl) continue;
        s->second.due_ms = now + s->second.period_ms;
        tick(impl, key.second);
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
    schedules[{hwnd, id}] = Schedule{ms, now_ms() + ms};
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
    schedules.erase({hwnd, id});
    // A tick already queued for this timer is not delivered any more.
    remove_posted(hwnd, WM_TIMER, id);
    return TRUE;
}
