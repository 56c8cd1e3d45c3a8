// Window placement: positions, sizes, z-order, visibility and the coordinate mappings.
#include "platform/winui/window_impl.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace qen::winui {

// Keeps each window's rectangle and visibility in its WndImpl and carries them over to the Qt
// widget that shows it. A child's window_rect is measured from its parent's client origin and a
// top-level window's from the screen, so the coordinate mappings climb the parent chain.
// SetWindowPos sends WM_WINDOWPOSCHANGING, has apply_window_pos store the rectangle and place the
// widgets, then reports with WM_WINDOWPOSCHANGED; MoveWindow, the deferred calls and the maximize
// and restore steps of ShowWindow go through it. Handlers run by these messages can destroy the
// window, so a WndImpl pointer is good only while impl_of still finds the handle.
QPoint screen_origin(const WndImpl* impl) {
    if (!impl->is_child() || !impl->parent) return impl->window_rect.topLeft();
    return screen_origin(impl->parent) + impl->parent->client_origin() + impl->window_rect.topLeft();
}

// For a child at (10,20) in a top-level window at (100,50) whose client origin is (8,30),
// screen_origin gives (118,100). If the child's own client origin is (2,2), its client point (5,5)
// maps to (125,107).
QPoint client_to_screen(const WndImpl* impl, QPoint p) { return p + screen_origin(impl) + impl->client_origin(); }

QPoint screen_to_client(const WndImpl* impl, QPoint p) { return p - screen_origin(impl) - impl->client_origin(); }

// A child shows only if every window up to its top-level one has WS_VISIBLE and is not minimized.
// The climb ends at the first window that is not a child, so the state of an owner does not count.
bool is_visible(const WndImpl* impl) {
    for (; impl; impl = impl->is_child() ? impl->parent : nullptr)
        if (!(impl->style & WS_VISIBLE) || impl->minimized) return false;
    return true;
}

namespace {
// The widget's geometry follows the window: a child sits in its parent's client area.
void place_widget(WndImpl* impl) {
    if (!impl->widget) return;
    QRect r = impl->window_rect;
    // Qt places a child widget from the corner of the parent's whole widget, frame included, while
    // window_rect starts at the parent's client area. With a client origin of (8,30), a child at
    // (10,20) gets its widget at (18,50).
    if (impl->is_child() && impl->parent) r.translate(impl->parent->client_origin());
    if (impl->widget->geometry() != r) impl->widget->setGeometry(r);
}

// Runs after recalc_client, so client_rect already holds the new size; old_client is the size the
// caller saved beforehand.
void resize_backing(WndImpl* impl, QSize old_client) {
    ensure_backing(impl);
    const QSize now = impl->client_rect.size();
    const UINT cs = impl->cls ? impl->cls->style : 0;
    // A class with CS_HREDRAW or CS_VREDRAW lays its content out by the width or height, so a
    // change in that direction makes the whole client area stale.
    const bool whole = ((cs & CS_HREDRAW) && now.width() != old_client.width()) ||
                       ((cs & CS_VREDRAW) && now.height() != old_client.height());
    QRegion exposed(QRect(QPoint(0, 0), now));
    // Otherwise only the newly uncovered strips need painting: growing from 100x50 to 120x50
    // leaves the columns 100 to 119. A window that shrank ends up with an empty region.
    if (!whole) exposed -= QRect(QPoint(0, 0), old_client);
    invalidate(impl, exposed, true);
    impl->frame_dirty = true;
}

// An owned pop-up (a palette, a tip, a data window, a dialog) appears beside a point of its
// owner; near the screen's edge, or with the owner partly off the screen, that point would put
// it off the screen, where nobody can see or close it. It is kept on the work area of the
// screen nearest to it, its size unchanged: one larger than the area keeps its left and top
// edges on the area. (Menus are the toolkit's own, which keeps them on the screen.)
bool kept_on_screen(const WndImpl* impl) { return !impl->is_child() && impl->parent && (impl->style & WS_POPUP); }

QRect inside_work_area(QRect r) {
    // Width and height count as at least 1 here, so that a window without size still gives
    // MonitorFromRect a non-empty rectangle to place.
    const RECT at{r.left(), r.top(), r.left() + std::max(1, r.width()), r.top() + std::max(1, r.height())};
    MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
    // Without monitor data there is nothing to fit to, and the rectangle goes back as it came.
    if (!GetMonitorInfo(MonitorFromRect(&at, MONITOR_DEFAULTTONEAREST), &mi)) return r;
    const RECT& work = mi.rcWork;
    // The outer max makes the left edge win. On a work area from 0 to 1920, a window 300 wide at
    // 1800 moves to 1620; one 2500 wide at 100 first gets -580 and then 0.
    const int x = std::max<int>(work.left, std::min<int>(r.left(), work.right - r.width()));
    const int y = std::max<int>(work.top, std::min<int>(r.top(), work.bottom - r.height()));
    r.moveTo(x, y);
    return r;
}

// Finds the deepest child under a screen point, or null if none of the children holds it. Each
// level is searched only after its parent's rectangle was found to contain the point, so a part of
// a child that sticks out of its parent is not hit.
WndImpl* hit_child(WndImpl* parent, QPoint screen) {
    // Children drawn last are on top.
    for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
        WndImpl* c = *it;
        if (!c->alive || !(c->style & WS_VISIBLE)) continue;
        const QRect r(screen_origin(c), c->window_rect.size());
        if (!r.contains(screen)) continue;
        // A disabled child takes the hit itself, and its own children are not searched.
        if (c->style & WS_DISABLED) return c;
        if (WndImpl* deeper = hit_child(c, screen)) return deeper;
        return c;
    }
    return nullptr;
}
}  // namespace

// Needs a widget; the callers here test for one first. The attribute is set before setVisible
// because it governs how that very show treats activation.
void show_widget(WndImpl* impl, bool without_activating) {
    // A top-level window shown without activation keeps the desktop's active window too.
    if (!impl->is_child())
        impl->widget->setAttribute(Qt::WA_ShowWithoutActivating,
                                   without_activating || (impl->ex_style & WS_EX_NOACTIVATE));
    impl->widget->setVisible(true);
}

// The first window that fits wins, so the answer depends on the order in which top_level_windows()
// lists them.
WndImpl* window_from_point(QPoint screen) {
    for (WndImpl* top : top_level_windows()) {
        if (!top->alive || !is_visible(top)) continue;
        if (!QRect(top->window_rect).contains(screen)) continue;
        // A transparent window is passed over together with its children, and the point falls to
        // the next window in the list.
        if (top->ex_style & WS_EX_TRANSPARENT) continue;
        if (WndImpl* child = hit_child(top, screen)) return child;
        return top;
    }
    return nullptr;
}

// Stores the rectangle and brings widget, client area and backing into line with it. It sends no
// position messages of its own; SetWindowPos wraps it in them, while CreateEx and SetParent call
// it directly.
void apply_window_pos(WndImpl* impl, QRect rect, UINT flags) {
    // The old rectangle, client size and client origin are read first because the steps below
    // overwrite them and then compare against them.
    const QRect old = impl->window_rect;
    const QSize old_client = impl->client_rect.size();
    const QPoint old_origin = impl->client_origin();
    rect.setWidth(std::max(0, rect.width()));
    rect.setHeight(std::max(0, rect.height()));
    const bool sized = rect.size() != old.size();
    impl->window_rect = rect;
    if (sized || (flags & SWP_FRAMECHANGED)) recalc_client(impl);
    place_widget(impl);
    // Child widgets are placed by this window's client origin. When the frame changes thickness
    // they have to move, although their own window_rect stays the same.
    if (impl->client_origin() != old_origin)
        for (WndImpl* c : impl->children) place_widget(c);
    if (sized || (flags & SWP_FRAMECHANGED)) {
        if (flags & SWP_NOREDRAW) {
            // With SWP_NOREDRAW the backing is still made ready, but nothing is marked for
            // painting.
            ensure_backing(impl);
        } else {
            resize_backing(impl, old_client);
        }
    }
}

}  // namespace qen::winui

using namespace qen::winui;

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    WINDOWPOS wp{hwnd, insert_after, x, y, cx, cy, flags};
    // Parts the caller asked to keep are filled with the current values, so the handler of
    // WM_WINDOWPOSCHANGING sees a real rectangle and the target below can be built without looking
    // at these flags again.
    if (flags & SWP_NOMOVE) wp.x = impl->window_rect.x(), wp.y = impl->window_rect.y();
    if (flags & SWP_NOSIZE) wp.cx = impl->window_rect.width(), wp.cy = impl->window_rect.height();
    // The handler may edit wp, which is why the code after this reads wp.flags and not the flags
    // argument.
    if (!(flags & SWP_NOSENDCHANGING)) send_local(impl, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!impl_of(hwnd)) return FALSE;
    // Read after the message, since its handler may have moved the window itself.
    const QRect old = impl->window_rect;
    QRect target(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
    // A hidden pop-up keeps the position it was given; ShowWindow fits it to the screen when it is
    // about to appear.
    if (kept_on_screen(impl) && ((impl->style & WS_VISIBLE) || (wp.flags & SWP_SHOWWINDOW)))
        target = inside_work_area(target);
    // Starts from "neither moved nor sized" and clears a bit for each real difference. A call that
    // gives the same position and a new width leaves SWP_NOMOVE set and SWP_NOSIZE cleared,
    // whatever flags came in.
    UINT done = wp.flags | SWP_NOMOVE | SWP_NOSIZE;
    if (target.topLeft() != old.topLeft()) done &= ~SWP_NOMOVE;
    if (target.size() != old.size()) done &= ~SWP_NOSIZE;
    if (!(done & SWP_NOMOVE) || !(done & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED))
        apply_window_pos(impl, target, wp.flags);
    if (!(wp.flags & SWP_NOZORDER) && impl->widget) {
        if (wp.hwndInsertAfter == HWND_TOPMOST) impl->ex_style |= WS_EX_TOPMOST;
        if (wp.hwndInsertAfter == HWND_NOTOPMOST) impl->ex_style &= ~WS_EX_TOPMOST;
        // A child's widget is always restacked, a top-level one only when desktop_windows() says
        // so.
        const bool stack_widget = impl->is_child() || desktop_windows();
        if (wp.hwndInsertAfter == HWND_BOTTOM) {
            if (stack_widget) impl->widget->lower();
        } else if (wp.hwndInsertAfter == HWND_TOP || wp.hwndInsertAfter == HWND_TOPMOST ||
                   wp.hwndInsertAfter == HWND_NOTOPMOST) {
            if (stack_widget) impl->widget->raise();
            if (!impl->is_child()) {
                bring_to_front(impl);
                // Owned windows are raised after their owner, which would otherwise cover them.
                if (stack_widget) raise_owned_widgets(impl);
            }
            if (impl->is_child() && impl->parent) {
                auto& sib = impl->parent->children;
                sib.erase(std::remove(sib.begin(), sib.end(), impl), sib.end());
                // The end of the list is the top of the stack: hit_child searches from there, so
                // it must agree with the raised widget.
                sib.push_back(impl);
            }
        }
    }
    bool shown_changed = false;
    if ((wp.flags & SWP_SHOWWINDOW) && !(impl->style & WS_VISIBLE)) {
        impl->style |= WS_VISIBLE;
        if (impl->widget) show_widget(impl, (wp.flags & SWP_NOACTIVATE) != 0);
        // The whole client area is marked, so that the window paints itself in full on appearing.
        invalidate(impl, QRegion(QRect(QPoint(0, 0), impl->client_rect.size())), true);
        impl->frame_dirty = true;
        shown_changed = true;
    } else if ((wp.flags & SWP_HIDEWINDOW) && (impl->style & WS_VISIBLE)) {
        impl->style &= ~WS_VISIBLE;
        if (impl->widget) impl->widget->setVisible(false);
        shown_changed = true;
        // Activation may run handlers that destroy this window, hence the check that follows. The
        // hide itself was done, so the result is still TRUE.
        if (!impl->is_child()) pass_activation_on(impl);
        if (!impl_of(hwnd)) return TRUE;
    }
    if (!(done & SWP_NOMOVE) || !(done & SWP_NOSIZE) || shown_changed || (wp.flags & SWP_FRAMECHANGED)) {
        // The report is built from the stored rectangle, not the request, because the handler or
        // the fit to the screen may have changed it.
        WINDOWPOS changed{hwnd, wp.hwndInsertAfter, impl->window_rect.x(), impl->window_rect.y(),
                          impl->window_rect.width(), impl->window_rect.height(), done};
        send_local(impl, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
    // SWP_NOZORDER matters here: the null passed as insert_after equals HWND_TOP and would raise
    // the window.
    return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {
struct DeferredPos {
    HWND hwnd;
    HWND after;
    int x, y, cx, cy;
    UINT flags;
};
// The HDWP given to callers is a pointer to this list, which lives on the heap until
// EndDeferWindowPos takes it over.
struct DeferList {
    std::vector<DeferredPos> items;
};
}  // namespace

HDWP BeginDeferWindowPos(int count) {
    auto* list = new DeferList;
    // The count is only a hint for the reservation. A negative one counts as 0, and more entries
    // than announced are accepted.
    list->items.reserve(static_cast<size_t>(std::max(0, count)));
    return reinterpret_cast<HDWP>(list);
}

HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    if (!dwp) return nullptr;
    reinterpret_cast<DeferList*>(dwp)->items.push_back({hwnd, after, x, y, cx, cy, flags});
    return dwp;
}

// Frees the list, so the handle must not be used again. The moves run one after another in the
// order they were added, and a window that is gone by its turn does not stop the rest.
BOOL EndDeferWindowPos(HDWP dwp) {
    if (!dwp) return FALSE;
    std::unique_ptr<DeferList> list(reinterpret_cast<DeferList*>(dwp));
    for (const DeferredPos& p : list->items) SetWindowPos(p.hwnd, p.after, p.x, p.y, p.cx, p.cy, p.flags);
    return TRUE;
}

// Returns whether the window's own WS_VISIBLE bit was set before the call, not whether the call
// succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    const bool was_visible = (impl->style & WS_VISIBLE) != 0;
    const bool show = cmd != SW_HIDE;
    if (!impl->is_child()) {
        const bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
        const bool maximize = cmd == SW_MAXIMIZE;
        const bool restore = cmd == SW_RESTORE || cmd == SW_SHOWNORMAL;
        // Only minimizing and restoring commands touch this state: SW_SHOW on a minimized window
        // leaves it minimized.
        if (minimize != impl->minimized && (minimize || restore)) {
            impl->minimized = minimize;
            if (impl->widget) minimize ? impl->widget->showMinimized() : impl->widget->showNormal();
        }
        if (maximize && !impl->maximized) {
            impl->maximized = true;
            // Saved before SetWindowPos overwrites window_rect; a later restore puts the window
            // back here.
            impl->restore_rect = impl->window_rect;
            MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
            GetMonitorInfo(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
            const RECT& w = mi.rcWork;
            SetWindowPos(hwnd, nullptr, w.left, w.top, w.right - w.left, w.bottom - w.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (restore && impl->maximized) {
            impl->maximized = false;
            const QRect r = impl->restore_rect;
            SetWindowPos(hwnd, nullptr, r.x(), r.y(), r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // WS_VISIBLE is not set yet, so SetWindowPos would not fit the pop-up by itself. Doing it now
    // keeps the window from first appearing off the screen.
    if (show && !was_visible && kept_on_screen(impl)) {
        const QRect kept = inside_work_area(impl->window_rect);
        if (kept != impl->window_rect)
            SetWindowPos(hwnd, nullptr, kept.x(), kept.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!impl_of(hwnd)) return FALSE;
    }
    if (show != was_visible) {
        // Sent while the style still holds the old state, and only when the visibility really
        // changes.
        send_local(impl, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!impl_of(hwnd)) return was_visible;
        if (show) {
            impl->style |= WS_VISIBLE;
        } else {
            impl->style &= ~WS_VISIBLE;
        }
        if (impl->widget) {
            if (show)
                show_widget(impl, cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE);
            else
                impl->widget->setVisible(false);
        }
        if (show) {
            invalidate(impl, QRegion(QRect(QPoint(0, 0), impl->client_rect.size())), true);
            impl->frame_dirty = true;
            if (!impl->is_child()) {
                // Showing brings a top-level window to the front even with the commands that do
                // not activate it.
                bring_to_front(impl);
                if (cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                    !(impl->ex_style & WS_EX_NOACTIVATE))
                    SetActiveWindow(hwnd);
            }
        } else if (!impl->is_child()) {
            pass_activation_on(impl);
        }
    }
    return was_visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    return impl && is_visible(impl) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    return impl && impl->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    return impl && impl->maximized ? TRUE : FALSE;
}

// The rectangle always starts at (0,0), so right and bottom are the width and height.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !rect) return FALSE;
    *rect = RECT{0, 0, impl->client_rect.width(), impl->client_rect.height()};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !rect) return FALSE;
    const QPoint o = screen_origin(impl);
    *rect = RECT{o.x(), o.y(), o.x() + impl->window_rect.width(), o.y() + impl->window_rect.height()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !pt) return FALSE;
    const QPoint p = client_to_screen(impl, QPoint(pt->x, pt->y));
    *pt = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !pt) return FALSE;
    const QPoint p = screen_to_client(impl, QPoint(pt->x, pt->y));
    *pt = POINT{p.x(), p.y()};
    return TRUE;
}

// A handle that names no window stands for the screen, with its origin at (0,0). One offset serves
// all points: from a client origin of (125,80) to one of (100,50) it is (25,30), so (5,5) becomes
// (30,35).
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
    WndImpl* a = impl_of(from);
    WndImpl* b = impl_of(to);
    const QPoint oa = a ? client_to_screen(a, QPoint(0, 0)) : QPoint(0, 0);
    const QPoint ob = b ? client_to_screen(b, QPoint(0, 0)) : QPoint(0, 0);
    const QPoint d = oa - ob;
    for (UINT i = 0; i < count; ++i) pts[i].x += d.x(), pts[i].y += d.y();
    // Packs the offset into two 16-bit halves, x low and y high; a negative part survives only if
    // the caller reads its half as signed.
    return MAKELONG(static_cast<WORD>(d.x()), static_cast<WORD>(d.y()));
}

HWND WindowFromPoint(POINT pt) {
    WndImpl* impl = window_from_point(QPoint(pt.x, pt.y));
    return impl ? impl->hwnd : nullptr;
}

// Looks at direct children only and, unlike hit_child, does not skip hidden ones. A point outside
// the client area gives null, one on no child gives the parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    WndImpl* p = impl_of(parent);
    if (!p) return nullptr;
    const QPoint s = client_to_screen(p, QPoint(pt.x, pt.y));
    if (!QRect(QPoint(0, 0), p->client_rect.size()).contains(QPoint(pt.x, pt.y))) return nullptr;
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it)
        if ((*it)->alive && QRect(screen_origin(*it), (*it)->window_rect.size()).contains(s)) return (*it)->hwnd;
    return parent;
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
