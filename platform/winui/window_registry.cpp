// Window handles, window classes and registered message ids.
#include "platform/winui/window_impl.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <mutex>
#include <unordered_map>

namespace qen::winui {
void drop_posted_messages(HWND hwnd);  // message_queue.cpp

namespace {
// Guards live_windows, z_order and next_handle together. It is not recursive, so a function here
// that locks it must not call another that does.
std::mutex& registry_mutex() {
    static std::mutex m;
    return m;
}
// Holds top-level windows and children alike, without owning them.
std::unordered_map<HWND, WndImpl*>& live_windows() {
    static std::unordered_map<HWND, WndImpl*> m;
    return m;
}
// Top-level windows, front first.
std::vector<WndImpl*>& z_order() {
    static std::vector<WndImpl*> v;
    return v;
}
// Counted up before use, so the first handle is 1 << 4 = 0x10 and null is not handed out.
std::uintptr_t next_handle = 0;

std::mutex& class_mutex() {
    static std::mutex m;
    return m;
}
// Entries are added but never replaced or erased, so a name pointer taken from one stays good
// while the table exists.
std::unordered_map<std::wstring, std::shared_ptr<const WindowClass>>& window_classes() {
    static std::unordered_map<std::wstring, std::shared_ptr<const WindowClass>> m;
    return m;
}
}  // namespace

// Lets a caller hold the registry still over several steps. While holding it, use
// is_live_handle_locked; IsWindow and impl_of would lock the same mutex again.
std::mutex& window_registry_mutex() { return registry_mutex(); }

bool is_live_handle_locked(HWND hwnd) { return live_windows().count(hwnd) != 0; }

HWND register_window(WndImpl* impl) {
    std::lock_guard lock(registry_mutex());
    // Handles are never reused, so a stale handle can never reach a newer window.
    HWND hwnd = reinterpret_cast<HWND>((++next_handle) << 4);
    live_windows()[hwnd] = impl;
    // Whether the window is a child must be settled before this call, since it decides here if the
    // window enters the z-order.
    if (!impl->is_child()) z_order().insert(z_order().begin(), impl);
    return hwnd;
}

// An unknown or already removed handle returns early, so a second call does nothing.
void unregister_window(HWND hwnd) {
    {
        std::lock_guard lock(registry_mutex());
        auto it = live_windows().find(hwnd);
        if (it == live_windows().end()) return;
        auto& z = z_order();
        z.erase(std::remove(z.begin(), z.end(), it->second), z.end());
        live_windows().erase(it);
    }
    // Runs after the lock is released and the handle is gone from the map, so the queue code may
    // take the registry lock itself.
    drop_posted_messages(hwnd);
}

// The lock covers only the lookup; it does not keep the window alive once the pointer is returned.
WndImpl* impl_of(HWND hwnd) {
    if (!hwnd) return nullptr;
    std::lock_guard lock(registry_mutex());
    auto it = live_windows().find(hwnd);
    return it == live_windows().end() ? nullptr : it->second;
}

// Returns a sorted copy, so callers can walk it while windows come and go in the registry, and
// z_order itself keeps its order.
std::vector<WndImpl*> top_level_windows() {
    std::lock_guard lock(registry_mutex());
    std::vector<WndImpl*> out = z_order();
    // Top-most windows stay in front of the others.
    std::stable_partition(out.begin(), out.end(), [](WndImpl* w) { return (w->ex_style & WS_EX_TOPMOST) != 0; });
    return out;
}

namespace {
// Follows the whole parent chain, so a dialog opened by a dialog also counts as owned by the
// frame. A window does not own itself.
bool owned_by(const WndImpl* w, const WndImpl* owner) {
    for (const WndImpl* o = w->parent; o; o = o->parent)
        if (o == owner) return true;
    return false;
}
}  // namespace

// With order A, D, F and D owned by F, raising F first removes it (A, D), then moves D forward (D,
// A), then inserts F after the owned ones: D, F, A. Children are not in the z-order and are left
// alone.
void bring_to_front(WndImpl* impl) {
    std::lock_guard lock(registry_mutex());
    auto& z = z_order();
    auto it = std::find(z.begin(), z.end(), impl);
    if (it == z.end()) return;
    z.erase(it);
    // Windows it owns (a modal dialog over the frame) stay in front of it, in their own order.
    auto owned_end = std::stable_partition(z.begin(), z.end(), [impl](WndImpl* w) { return owned_by(w, impl); });
    z.insert(owned_end, impl);
}

std::vector<WndImpl*> owned_windows(WndImpl* owner) {
    std::lock_guard lock(registry_mutex());
    std::vector<WndImpl*> out;
    for (WndImpl* w : z_order())
        if (owned_by(w, owner)) out.push_back(w);
    return out;
}

// Works on a copy from owned_windows, so the registry lock is not held while the widgets are
// raised.
void raise_owned_widgets(WndImpl* impl) {
    const std::vector<WndImpl*> owned = owned_windows(impl);
    // Back to front, so that the front one ends on top.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if ((*it)->widget && (*it)->widget->isVisible()) (*it)->widget->raise();
}

// The standard classes are registered on the first lookup. The flag is set before that call, so a
// lookup made during registration does not start it again, and class_mutex is still free for it.
std::shared_ptr<const WindowClass> find_class(const std::wstring& name) {
    static bool standard_registered = false;
    if (!standard_registered) {
        standard_registered = true;
        register_standard_classes();
    }
    std::lock_guard lock(class_mutex());
    auto it = window_classes().find(name);
    // An exact match wins; the slower scan of all classes runs only when there is none.
    if (it != window_classes().end()) return it->second;
    // Class names are not case-sensitive ("BUTTON" is "Button").
    for (const auto& [key, cls] : window_classes())
        if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(),
                                                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); }))
            return cls;
    return nullptr;
}

// A null or empty name is refused. If exactly this name is already present, emplace keeps the
// first class and the result is FALSE.
BOOL register_layer_class(const WNDCLASS& wc, CWnd* (*make_object)()) {
    if (!wc.lpszClassName || !*wc.lpszClassName) return FALSE;
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    cls->proc = wc.lpfnWndProc;
    cls->make_object = make_object;
    std::lock_guard lock(class_mutex());
    return window_classes().emplace(cls->name, cls).second ? TRUE : FALSE;
}

// A missing class or one without a factory, such as those from RegisterClass, gets a plain CWnd.
std::unique_ptr<CWnd> layer_object(const std::shared_ptr<const WindowClass>& cls) {
    return std::unique_ptr<CWnd>(cls && cls->make_object ? cls->make_object() : new CWnd);
}

}  // namespace qen::winui

using namespace qen::winui;

BOOL IsWindow(HWND hwnd) {
    std::lock_guard lock(registry_mutex());
    return hwnd && live_windows().count(hwnd) ? TRUE : FALSE;
}

BOOL RegisterClass(const WNDCLASS* wc) { return wc ? register_layer_class(*wc, nullptr) : FALSE; }

// A null wc just asks whether the class exists. The returned lpszClassName points into the stored
// class, not at the caller's string.
BOOL GetClassInfo(HINSTANCE, LPCTSTR class_name, WNDCLASS* wc) {
    auto cls = class_name ? find_class(class_name) : nullptr;
    if (!cls) return FALSE;
    if (wc) {
        *wc = WNDCLASS{};
        wc->style = cls->style;
        wc->hCursor = cls->cursor;
        wc->hbrBackground = cls->background;
        wc->lpfnWndProc = cls->proc;
        wc->lpszClassName = cls->name.c_str();
    }
    return TRUE;
}

// A name that is already known counts as success, even if its other settings differ from those in
// wc.
BOOL AfxRegisterClass(WNDCLASS* wc) {
    WNDCLASS existing;
    if (wc && wc->lpszClassName && GetClassInfo(nullptr, wc->lpszClassName, &existing)) return TRUE;
    return RegisterClass(wc);
}

// The name is built from the arguments, so equal arguments share one class: style 3 with null
// handles gives "Afx:3:0:0:0".
LPCTSTR AfxRegisterWndClass(UINT class_style, HCURSOR cursor, HBRUSH background, HICON icon) {
    wchar_t buf[96];
    swprintf(buf, 96, L"Afx:%x:%llx:%llx:%llx", class_style, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(cursor)),
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(background)),
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(icon)));
    if (auto cls = find_class(buf)) return cls->name.c_str();
    WNDCLASS wc{};
    wc.style = class_style;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = buf;
    RegisterClass(&wc);
    // Returns the name stored in the class table, because buf ends with this call.
    return find_class(buf)->name.c_str();
}

HINSTANCE AfxGetInstanceHandle() { return reinterpret_cast<HINSTANCE>(0x400000); }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

// The same name yields the same id for the life of the process. The new entry is already counted
// in size(), hence the - 1: the first name gets 0xC000, the second 0xC001.
UINT RegisterWindowMessage(LPCTSTR name) {
    static std::mutex m;
    static std::unordered_map<std::wstring, UINT> ids;
    if (!name || !*name) return 0;
    std::lock_guard lock(m);
    auto [it, added] = ids.emplace(name, 0);
    if (added) it->second = 0xC000 + static_cast<UINT>(ids.size() - 1);
    return it->second;
}
