// The mouse watcher shared by all pop-outs of the thread: one mouse hook while any is
// registered.
#include "controls/bars/auto_hide_float_wnd.h"

#include <algorithm>
#include <vector>

namespace {
struct Watcher {
    std::vector<HWND> windows;  // in registration order
    int count = 0;
    HHOOK hook = nullptr;
};

Watcher& watcher() {
    static Watcher w;
    return w;
}

LRESULT watch_mouse(int code, WPARAM message, LPARAM lp) {
    Watcher& w = watcher();
    // Moves over another window's frame count too: the pop-out must hear of every move.
    if (code == HC_ACTION && (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE)) {
        const auto* mh = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lp);
        const LPARAM at = MAKELPARAM(static_cast<WORD>(mh->pt.x), static_cast<WORD>(mh->pt.y));
        for (HWND hwnd : w.windows)
            if (IsWindowVisible(hwnd)) PostMessage(hwnd, WM_MOUSEMOVE, 1, at);
    }
    return CallNextHookEx(w.hook, code, message, lp);
}
}  // namespace

void CSAutoHideMouseWatcher::Register(CWnd* wnd) {
    Watcher& w = watcher();
    if (!w.hook) w.hook = SetWindowsHookEx(WH_MOUSE, watch_mouse, AfxGetInstanceHandle(), GetCurrentThreadId());
    w.windows.push_back(wnd->m_hWnd);
    ++w.count;
}

void CSAutoHideMouseWatcher::Unregister(CWnd* wnd) {
    Watcher& w = watcher();
    if (--w.count <= 0 && w.hook) {
        UnhookWindowsHookEx(w.hook);
        w.hook = nullptr;
        w.count = 0;
    }
    if (auto it = std::find(w.windows.begin(), w.windows.end(), wnd->m_hWnd); it != w.windows.end()) w.windows.erase(it);
}

HHOOK CSAutoHideMouseWatcher::GetHook() { return watcher().hook; }

int CSAutoHideMouseWatcher::GetCount() { return watcher().count; }
