// Mouse and keyboard input as window messages: hit testing, capture, focus and activation,
// key state, mouse-leave tracking, the thread mouse hook, pre-translation and hot keys.
#include "platform/winui/window_impl.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <array>
#include <vector>

namespace qen::winui {
namespace {
HWND capture = nullptr;
HWND focus = nullptr;
HWND active = nullptr;
HWND hover = nullptr;  // window under the mouse, for mouse-leave tracking
QPoint cursor_pos;
bool cursor_clipped = false;
QRect cursor_clip;
std::array<BYTE, 256> key_state{};  // bit 7 down, bit 0 toggled

struct Hook {
    int id;
    HOOKPROC proc;
};
std::vector<Hook*> mouse_hooks;  // most recent first

struct HotKey {
    HWND hwnd;
    int id;
    UINT modifiers;
    UINT vk;
};
std::vector<HotKey> hot_keys;

// The key message being delivered with the characters it brings, until they are routed.
struct KeyInTransit {
    MSG key;
    const std::wstring* text;
    UINT char_message;
    bool translated = false;
};
KeyInTransit* key_in_transit = nullptr;

void set_key(int vk, bool down) {
    BYTE& k = key_state[static_cast<size_t>(vk & 0xFF)];
    if (down && !(k & 0x80)) k ^= 0x01;
    k = down ? (k | 0x80) : (k & ~0x80);
}

void sync_modifiers(bool shift, bool control, bool alt) {
    set_key(VK_SHIFT, shift);
    set_key(VK_CONTROL, control);
    set_key(VK_MENU, alt);
}

WPARAM mouse_keys() {
    WPARAM w = 0;
    if (key_state[VK_LBUTTON] & 0x80) w |= MK_LBUTTON;
    if (key_state[VK_RBUTTON] & 0x80) w |= MK_RBUTTON;
    if (key_state[VK_MBUTTON] & 0x80) w |= MK_MBUTTON;
    if (key_state[VK_SHIFT] & 0x80) w |= MK_SHIFT;
    if (key_state[VK_CONTROL] & 0x80) w |= MK_CONTROL;
    return w;
}

UINT button_message(Button b, MouseKind k, bool client) {
    int base = 0;
    switch (b) {
        case Button::Left: base = 0; break;
        case Button::Right: base = 3; break;
        case Button::Middle: base = 6; break;
        default: return 0;
    }
    const int offset = k == MouseKind::Press ? 1 : k == MouseKind::Release ? 2 : 3;
    return (client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE) + static_cast<UINT>(base + offset);
}

bool run_mouse_hooks(MSG& m, int hit) {
    if (mouse_hooks.empty()) return false;
    MOUSEHOOKSTRUCT mh{m.pt, m.hwnd, static_cast<UINT>(hit), 0};
    return CallNextHookEx(nullptr, HC_ACTION, m.message, reinterpret_cast<LPARAM>(&mh)) != 0;
}

// Input goes through the mouse hooks and the pre-translation walk before its window sees it;
// false when it was swallowed on the way.
bool deliver(MSG& m, bool mouse, int hit) {
    if (mouse && run_mouse_hooks(m, hit)) return false;
    if (!impl_of(m.hwnd)) return false;
    if (walk_pre_translate(&m)) return false;
    send_local(impl_of(m.hwnd), m.message, m.wParam, m.lParam);
    return true;
}

WndImpl* top_of(WndImpl* w) {
    while (w && w->is_child() && w->parent) w = w->parent;
    return w;
}

void update_hover(WndImpl* target, int hit) {
    const HWND now = target && hit == HTCLIENT ? target->hwnd : nullptr;
    if (now == hover) return;
    if (WndImpl* old = impl_of(hover); old && old->track_leave) {
        old->track_leave = false;
        PostMessage(old->hwnd, WM_MOUSELEAVE, 0, 0);
    }
    hover = now;
}
}  // namespace

void route_mouse(const MouseInput& in) {
    QPoint pt = in.screen;
    if (cursor_clipped) pt = QPoint(std::clamp(pt.x(), cursor_clip.left(), cursor_clip.right()),
                                    std::clamp(pt.y(), cursor_clip.top(), cursor_clip.bottom()));
    cursor_pos = pt;
    sync_modifiers(in.shift, in.control, in.alt);
    const int vk = in.button == Button::Left ? VK_LBUTTON : in.button == Button::Right ? VK_RBUTTON
                 : in.button == Button::Middle ? VK_MBUTTON : 0;
    if (vk && (in.kind == MouseKind::Press || in.kind == MouseKind::DoubleClick)) set_key(vk, true);
    if (vk && in.kind == MouseKind::Release) set_key(vk, false);
    if (in.held) {
        // The desktop says which buttons are down: a release that went elsewhere (to a pop-up
        // menu opened by the press) must not leave its button down here, or the next click's
        // release would keep the capture of the window it went to.
        set_key(VK_LBUTTON, (*in.held & 1) != 0);
        set_key(VK_RBUTTON, (*in.held & 2) != 0);
        set_key(VK_MBUTTON, (*in.held & 4) != 0);
    }
    if (window_scroll_bar_input(in.kind, pt)) return;

    WndImpl* target = capture ? impl_of(capture) : window_from_point(pt);
    if (!target) {
        update_hover(nullptr, HTNOWHERE);
        return;
    }
    int hit = HTCLIENT;
    if (!capture) {
        // A window that answers "transparent" (a label, a group box) lets its parent have the mouse.
        for (;;) {
            const HWND asked = target->hwnd;
            hit = static_cast<int>(send_local(target, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x()), static_cast<WORD>(pt.y()))));
            if (!impl_of(asked)) return;
            if (hit != HTTRANSPARENT || !target->is_child() || !target->parent) break;
            target = target->parent;
        }
    }
    update_hover(target, hit);
    // The wheel turns what is under the pointer, as the desktops do; a disabled control there
    // leaves it to its parent.
    if (in.kind == MouseKind::Wheel)
        while ((target->style & WS_DISABLED) && target->is_child() && target->parent) target = target->parent;
    const HWND h = target->hwnd;
    if (target->style & WS_DISABLED) return;
    const bool client = capture != nullptr || hit == HTCLIENT;
    const QPoint cp = screen_to_client(target, pt);
    MSG m{h, 0, 0, 0, GetMessageTime(), {pt.x(), pt.y()}};
    if (client) {
        m.wParam = mouse_keys();
        m.lParam = MAKELPARAM(static_cast<WORD>(cp.x()), static_cast<WORD>(cp.y()));
    } else {
        m.wParam = static_cast<WPARAM>(hit);
        m.lParam = MAKELPARAM(static_cast<WORD>(pt.x()), static_cast<WORD>(pt.y()));
    }
    MouseKind kind = in.kind;
    if (kind == MouseKind::DoubleClick && client && !(target->cls && (target->cls->style & CS_DBLCLKS)))
        kind = MouseKind::Press;
    switch (kind) {
        case MouseKind::Move: m.message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE; break;
        case MouseKind::Wheel: {
            // The wheel goes to the window under the pointer (or the one with the mouse captured),
            // with screen coordinates; one that does not take it passes it on to its parent.
            m.message = WM_MOUSEWHEEL;
            m.wParam = MAKEWPARAM(static_cast<WORD>(mouse_keys()), static_cast<WORD>(static_cast<short>(in.wheel_delta)));
            m.lParam = MAKELPARAM(static_cast<WORD>(pt.x()), static_cast<WORD>(pt.y()));
            deliver(m, true, hit);
            return;
        }
        default: m.message = button_message(in.button, kind, client); break;
    }
    if (!m.message) return;
    if (!capture && kind != MouseKind::Move) {
        if (kind != MouseKind::Release) {
            WndImpl* top = top_of(target);
            const LRESULT ma = send_local(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->hwnd : nullptr),
                                          MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(m.message)));
            if (!impl_of(h)) return;
            if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) && top && active != top->hwnd)
                SetActiveWindow(top->hwnd);
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
        }
    }
    if (!capture && impl_of(h)) {
        send_local(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(m.message)));
        if (!impl_of(h)) return;
    }
    deliver(m, true, hit);
}

void mouse_left_application() { update_hover(nullptr, HTNOWHERE); }

void route_key(bool down, int vk, const std::wstring& text, bool shift, bool control, bool alt, bool auto_repeat) {
    dispatch_posted_keys_before_input();
    sync_modifiers(shift, control, alt);
    const bool was_down = (key_state[static_cast<size_t>(vk & 0xFF)] & 0x80) != 0;
    set_key(vk, down);
    if (down) {
        UINT mods = (alt ? MOD_ALT : 0) | (control ? MOD_CONTROL : 0) | (shift ? MOD_SHIFT : 0);
        for (const HotKey& k : hot_keys)
            if (static_cast<int>(k.vk) == vk && k.modifiers == mods && impl_of(k.hwnd)) {
                PostMessage(k.hwnd, WM_HOTKEY, static_cast<WPARAM>(k.id), MAKELPARAM(static_cast<WORD>(mods), static_cast<WORD>(vk)));
                return;
            }
    }
    HWND target = focus ? focus : active;
    if (!impl_of(target)) return;
    // Keys with Alt, and F10, are system keys.
    const bool sys = (alt && !control) || vk == VK_F10;
    LPARAM lp = 1;
    if (!down) lp |= (1 << 30) | (1u << 31);
    else if (was_down || auto_repeat) lp |= (1 << 30);
    if (alt) lp |= (1 << 29);
    MSG m{target, down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP), static_cast<WPARAM>(vk), lp,
          GetMessageTime(), {cursor_pos.x(), cursor_pos.y()}};
    KeyInTransit transit{m, &text, static_cast<UINT>(sys ? WM_SYSCHAR : WM_CHAR)};
    KeyInTransit* const outer = key_in_transit;
    key_in_transit = &transit;
    const bool delivered = deliver(m, false, HTCLIENT);
    key_in_transit = outer;
    // A key swallowed before it reached its window is not translated into characters, unless
    // the one that took it translated it.
    if (!delivered || !down || text.empty() || transit.translated) return;
    route_text(text, transit.char_message, lp);
}

bool translate_routed_key(const MSG* msg) {
    KeyInTransit* t = key_in_transit;
    if (!t || !msg || msg->hwnd != t->key.hwnd || msg->message != t->key.message || msg->wParam != t->key.wParam)
        return false;
    if (t->translated) return true;
    t->translated = true;
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) route_text(*t->text, t->char_message, t->key.lParam);
    return true;
}

void route_text(const std::wstring& text, UINT message, LPARAM lp) {
    // What translation of a key would add: its characters, after the key message.
    for (wchar_t c : text) {
        if (c < 0x20 && c != L'\r' && c != L'\t' && c != L'\b' && c != 0x1B) continue;
        HWND now = focus ? focus : active;
        if (!impl_of(now)) return;
        MSG cm{now, message, static_cast<WPARAM>(c), lp, GetMessageTime(), {cursor_pos.x(), cursor_pos.y()}};
        deliver(cm, false, HTCLIENT);
    }
}

void pass_activation_on(WndImpl* leaving) {
    if (!leaving || active != leaving->hwnd) return;
    const auto can_be_active = [leaving](WndImpl* w) {
        return w && w != leaving && w->alive && is_visible(w) && !(w->style & WS_DISABLED) &&
               !(w->ex_style & WS_EX_NOACTIVATE);
    };
    WndImpl* next = top_of(leaving->parent);
    if (!can_be_active(next)) {
        next = nullptr;
        for (WndImpl* top : top_level_windows())
            if (can_be_active(top)) {
                next = top;
                break;
            }
    }
    SetActiveWindow(next ? next->hwnd : nullptr);
}

void forget_window(WndImpl* impl) {
    const HWND h = impl->hwnd;
    if (capture == h) capture = nullptr;
    if (focus == h) focus = nullptr;
    if (active == h) active = nullptr;
    if (hover == h) hover = nullptr;
    hot_keys.erase(std::remove_if(hot_keys.begin(), hot_keys.end(), [h](const HotKey& k) { return k.hwnd == h; }),
                   hot_keys.end());
}

}  // namespace qen::winui

using namespace qen::winui;

HWND SetCapture(HWND hwnd) {
    const HWND old = capture;
    if (old == hwnd || !impl_of(hwnd)) return old;
    // The window losing the capture to another one is told to cancel what it was doing first.
    if (WndImpl* loser = impl_of(old)) send_local(loser, WM_CANCELMODE, 0, 0);
    const HWND still = capture;
    capture = hwnd;
    if (WndImpl* impl = impl_of(hwnd); impl && impl->widget && impl->widget->window()->isVisible())
        impl->widget->window()->grabMouse();
    if (WndImpl* loser = impl_of(still)) send_local(loser, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    const HWND old = capture;
    if (!old) return TRUE;
    capture = nullptr;
    if (WndImpl* impl = impl_of(old); impl && impl->widget && impl->widget->window()->isVisible())
        impl->widget->window()->releaseMouse();
    if (WndImpl* impl = impl_of(old)) send_local(impl, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return impl_of(capture) ? capture : nullptr; }

HWND SetFocus(HWND hwnd) {
    if (hwnd && !impl_of(hwnd)) return nullptr;
    // The window's top-level window is activated first, which may give it the focus itself; a
    // window in a top-level window that cannot be activated (disabled under a modal dialog)
    // does not get the focus.
    if (WndImpl* n = impl_of(hwnd)) {
        WndImpl* top = n;
        while (top->is_child() && top->parent) top = top->parent;
        if (active != top->hwnd) {
            if (top->style & WS_DISABLED) return nullptr;
            SetActiveWindow(top->hwnd);
        }
        if (!impl_of(hwnd)) return nullptr;
    }
    const HWND old = focus;
    if (old == hwnd) return old;
    if (WndImpl* o = impl_of(old)) send_local(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    focus = hwnd;
    if (WndImpl* n = impl_of(hwnd)) {
        if (n->widget) n->widget->setFocus(Qt::OtherFocusReason);
        send_local(n, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus() { return impl_of(focus) ? focus : nullptr; }

namespace qen::winui {
namespace {
// Makes the window the active one. `tell_desktop`: the desktop is asked to raise and activate
// it too; not when the desktop itself reported the window active, since asking again would
// come back as another report, and two such reports in flight make the windows swap the
// activation back and forth for ever.
HWND activate(HWND hwnd, bool tell_desktop) {
    const HWND old = active;
    if (old == hwnd) return old;
    if (hwnd && !impl_of(hwnd)) return nullptr;
    // A window must be enabled to be activated: the frame under a modal dialog stays behind it,
    // whatever a view in it asks.
    if (hwnd && (impl_of(hwnd)->style & WS_DISABLED)) return nullptr;
    // Another window becoming active ends any capture-based tracking.
    if (WndImpl* c = impl_of(capture); c && hwnd) {
        WndImpl* top = c;
        while (top->is_child() && top->parent) top = top->parent;
        if (top->hwnd != hwnd) send_local(c, WM_CANCELMODE, 0, 0);
    }
    if (WndImpl* o = impl_of(old)) {
        send_local(o, WM_NCACTIVATE, FALSE, 0);
        send_local(o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    }
    active = hwnd;
    if (WndImpl* n = impl_of(hwnd)) {
        bring_to_front(n);
        if (n->widget && n->widget->isVisible() && desktop_windows()) {
            if (tell_desktop) n->widget->raise();
            raise_owned_widgets(n);
            if (tell_desktop) n->widget->activateWindow();
        }
        send_local(n, WM_NCACTIVATE, TRUE, 0);
        send_local(n, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
        if (impl_of(hwnd) && (!focus || !IsChild(hwnd, focus)) && focus != hwnd) SetFocus(hwnd);
    }
    return old;
}

// The shown, enabled window in front of those `owner` owns: where the activation of a disabled
// owner (the window under a modal dialog) goes.
WndImpl* enabled_popup_of(WndImpl* owner) {
    for (WndImpl* w : owned_windows(owner))
        if (w->alive && is_visible(w) && !(w->style & WS_DISABLED) && !(w->ex_style & WS_EX_NOACTIVATE)) return w;
    return nullptr;
}
}  // namespace
}  // namespace qen::winui

HWND SetActiveWindow(HWND hwnd) { return activate(hwnd, true); }

namespace qen::winui {
void desktop_activated(QWindow* window) {
    if (!window) {
        // Another application is active: this one has no active window.
        if (WndImpl* o = impl_of(active)) {
            active = nullptr;
            send_local(o, WM_NCACTIVATE, FALSE, 0);
            send_local(o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        }
        return;
    }
    for (WndImpl* top : top_level_windows())
        if (top->widget && top->widget->windowHandle() == window) {
            if (!(top->style & WS_DISABLED)) {
                if (active != top->hwnd) activate(top->hwnd, false);
                return;
            }
            // A disabled window is never active: the desktop's choice of it (a click on the
            // frame under a modal dialog, or a late report of an earlier activation) goes to the
            // dialog in front of it, and the desktop is told once.
            WndImpl* popup = enabled_popup_of(top);
            if (!popup) return;
            if (active != popup->hwnd) activate(popup->hwnd, true);
            else if (popup->widget && popup->widget->isVisible()) popup->widget->activateWindow();
            return;
        }
}
}  // namespace qen::winui

HWND GetActiveWindow() { return impl_of(active) ? active : nullptr; }
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != hwnd || active == hwnd; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
    if (!tme) return FALSE;
    if (tme->dwFlags & TME_QUERY) {
        WndImpl* h = impl_of(hover);
        const bool tracking = h && h->track_leave;
        tme->dwFlags = tracking ? TME_LEAVE : 0;
        tme->hwndTrack = tracking ? hover : nullptr;
        return TRUE;
    }
    WndImpl* impl = impl_of(tme->hwndTrack);
    if (!impl) return FALSE;
    if (tme->dwFlags & TME_CANCEL) {
        if (tme->dwFlags & TME_LEAVE) impl->track_leave = false;
        return TRUE;
    }
    if (tme->dwFlags & TME_LEAVE) {
        // A window the mouse is not over is told at once.
        if (hover != tme->hwndTrack)
            PostMessage(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
        else
            impl->track_leave = true;
    }
    return TRUE;
}

SHORT GetKeyState(int vk) {
    const BYTE k = key_state[static_cast<size_t>(vk & 0xFF)];
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) { return static_cast<SHORT>(GetKeyState(vk) & 0x8000); }

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    *pt = POINT{cursor_pos.x(), cursor_pos.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    QPoint p(x, y);
    if (cursor_clipped) p = QPoint(std::clamp(p.x(), cursor_clip.left(), cursor_clip.right()),
                                   std::clamp(p.y(), cursor_clip.top(), cursor_clip.bottom()));
    cursor_pos = p;
    if (desktop_windows()) QCursor::setPos(p);
    return TRUE;
}

BOOL ClipCursor(LPCRECT rect) {
    if (!rect) {
        cursor_clipped = false;
        return TRUE;
    }
    cursor_clipped = true;
    cursor_clip = QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)).normalized();
    return SetCursorPos(cursor_pos.x(), cursor_pos.y());
}

BOOL GetClipCursor(LPRECT rect) {
    if (!rect) return FALSE;
    if (cursor_clipped)
        *rect = RECT{cursor_clip.left(), cursor_clip.top(), cursor_clip.right() + 1, cursor_clip.bottom() + 1};
    else
        *rect = RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                     GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                     GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    return TRUE;
}

HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE, DWORD) {
    if (id != WH_MOUSE || !proc) return nullptr;
    auto* h = new Hook{id, proc};
    mouse_hooks.insert(mouse_hooks.begin(), h);
    return reinterpret_cast<HHOOK>(h);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto* h = reinterpret_cast<Hook*>(hook);
    auto it = std::find(mouse_hooks.begin(), mouse_hooks.end(), h);
    if (it == mouse_hooks.end()) return FALSE;
    mouse_hooks.erase(it);
    delete h;
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp) {
    // Calls the hook after `hook` (the first one for a null hook); each passes the message on
    // itself, and a non-zero answer swallows it.
    size_t next = 0;
    if (hook) {
        auto it = std::find(mouse_hooks.begin(), mouse_hooks.end(), reinterpret_cast<Hook*>(hook));
        if (it == mouse_hooks.end()) return 0;
        next = static_cast<size_t>(it - mouse_hooks.begin()) + 1;
    }
    if (next >= mouse_hooks.size()) return 0;
    return mouse_hooks[next]->proc(code, wp, lp);
}

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
    if (!impl_of(hwnd)) return FALSE;
    for (const HotKey& k : hot_keys)
        if ((k.hwnd == hwnd && k.id == id) || (k.modifiers == (modifiers & 0x0F) && k.vk == vk)) return FALSE;
    hot_keys.push_back({hwnd, id, modifiers & 0x0F, vk});
    return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id) {
    auto it = std::find_if(hot_keys.begin(), hot_keys.end(), [&](const HotKey& k) { return k.hwnd == hwnd && k.id == id; });
    if (it == hot_keys.end()) return FALSE;
    hot_keys.erase(it);
    return TRUE;
}
