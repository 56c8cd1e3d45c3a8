// Creating and destroying windows, and the relations between them.
#include "platform/winui/window_impl.h"

#include <QApplication>

#include <algorithm>

using namespace qen::winui;

// Builds a window from a CWnd object, a WndImpl record and a Qt widget, takes the three apart
// again, and answers questions about parents, owners, ids and styles. CreateEx registers the
// record before it sends the first message, so handlers can already use the handle. DestroyWindow
// removes owned windows first, then sends WM_DESTROY from the parent down and WM_NCDESTROY from
// the children up, deleting each record after its last message. The parent field holds the parent
// of a child window but the owner of any other, and is_child() tells which. Handlers may destroy
// windows, so handles are kept and looked up again.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop;
// These objects have no window of their own. CWnd::SetWindowPos recognizes them by address and
// turns them into the matching HWND constant.
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() = default;

// Covers an object that goes before its window. When the window went first, m_hWnd is already null
// and nothing is destroyed twice. The derived parts are gone by now, so virtual calls made from
// here reach CWnd's own versions.
CWnd::~CWnd() {
    if (m_hWnd && impl_of(m_hWnd)) ::DestroyWindow(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    return impl ? impl->wnd : nullptr;
}

// An override may change the CREATESTRUCT, from which CreateEx then takes all its values, or
// return FALSE to refuse the window.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
// Called once the handle and widget exist but before WM_NCCREATE.
void CWnd::PreSubclassWindow() {}
// The last call made on the object for its window. An override may delete the object here, so
// callers do not touch it afterwards.
void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext* context) {
    // The corners become a position and a size: (10,20,110,60) gives 100x40 at (10,20). The
    // control id travels in the menu argument, which a child window does not use for a menu.
    return CreateEx(0, class_name, window_name, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), context);
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    return CreateEx(ex_style, class_name, window_name, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

namespace {
// The class is registered once, on the first call, by the initializer of the static name; each
// call then looks it up by that name.
std::shared_ptr<const WindowClass> default_class() {
    static LPCTSTR name = [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = L"AfxWnd";
        AfxRegisterClass(&wc);
        return L"AfxWnd";
    }();
    return find_class(name);
}

// WS_CAPTION is made of two style bits and both must be set to count, so a window with only a
// border is frameless too.
Qt::WindowFlags top_level_flags(DWORD style, DWORD ex_style, bool owned) {
    // An owned window stays in front of its owner: a window manager keeps a dialog above the window
    // it belongs to, where a plain window of its own goes behind the owner at the owner's first click
    // (the drawing palette hid behind the chart it draws on).
    Qt::WindowFlags f = (ex_style & WS_EX_TOOLWINDOW) ? Qt::Tool : owned ? Qt::Dialog : Qt::Window;
    // Windows without a caption draw their own frame through the non-client messages.
    if ((style & WS_CAPTION) != WS_CAPTION) f |= Qt::FramelessWindowHint;
    if (ex_style & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    if (ex_style & WS_EX_NOACTIVATE) f |= Qt::WindowDoesNotAcceptFocus;
    return f;
}

// The sizes a top-level window may be given by the user, as it answers WM_GETMINMAXINFO.
void apply_min_max(WndImpl* impl) {
    // Filled with the system's limits first, so a handler that changes nothing leaves sensible
    // values.
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    send_local(impl, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The message goes to every top-level window, but the limits are put on the widget only if its
    // frame lets the user resize it.
    if (!impl->widget || !(impl->style & WS_THICKFRAME)) return;
    impl->widget->setMinimumSize(std::max(0, static_cast<int>(mmi.ptMinTrackSize.x)), std::max(0, static_cast<int>(mmi.ptMinTrackSize.y)));
    impl->widget->setMaximumSize(std::max(1, static_cast<int>(mmi.ptMaxTrackSize.x)), std::max(1, static_cast<int>(mmi.ptMaxTrackSize.y)));
}

// Takes the record out of everything that could still lead to it; send_nc_destroy deletes it right
// after. Once it is unregistered, impl_of no longer finds the handle, which is what the checks
// after each message rely on.
void detach(WndImpl* impl) {
    kill_all_timers(impl);
    forget_window(impl);
    unregister_window(impl->hwnd);
    impl->alive = false;
    if (impl->parent) {
        auto& sib = impl->parent->children;
        // An owned window is not in this list, and then nothing is removed.
        sib.erase(std::remove(sib.begin(), sib.end(), impl), sib.end());
    }
    if (impl->widget) {
        // The widget outlives the record, because deleteLater waits for the event loop. Without
        // this it would keep a pointer to freed memory.
        impl->widget->impl = nullptr;
        // The widget may be in the middle of delivering the event that destroys it.
        if (!impl->is_child() || !impl->parent || !impl->parent->widget) {
            // Only for a widget that stands by itself; send_nc_destroy removes one that sits
            // inside a parent's widget.
            impl->widget->hide();
            impl->widget->deleteLater();
        }
    }
}

// Whether `w` is `root` or one of its child windows, however deep.
bool is_within(WndImpl* w, WndImpl* root) {
    for (; w; w = w->is_child() ? w->parent : nullptr)
        if (w == root) return true;
    return false;
}

// The window hears of its end before its children do. Their handles are copied first because a
// handler may change the list of children, and each is looked up again before use.
void send_destroy(WndImpl* impl) {
    HWND h = impl->hwnd;
    send_local(impl, WM_DESTROY, 0, 0);
    if (!impl_of(h)) return;
    std::vector<HWND> kids;
    for (WndImpl* c : impl->children) kids.push_back(c->hwnd);
    for (HWND k : kids)
        if (WndImpl* c = impl_of(k)) send_destroy(c);
}

// Children go first here, so each one is deleted while its parent's record still exists.
void send_nc_destroy(WndImpl* impl) {
    std::vector<HWND> kids;
    for (WndImpl* c : impl->children) kids.push_back(c->hwnd);
    for (HWND k : kids)
        if (WndImpl* c = impl_of(k)) send_nc_destroy(c);
    send_local(impl, WM_NCDESTROY, 0, 0);
    CWnd* wnd = impl->wnd;
    // A window made without an object of the program's keeps its own until the very end.
    const std::unique_ptr<CWnd> owned = std::move(impl->owned_wnd);
    HostWidget* widget = impl->widget;
    const bool child_widget = impl->is_child() && impl->parent && impl->parent->widget;
    detach(impl);
    // A child widget goes with its parent's; destroyed alone it is removed now.
    if (child_widget && widget) {
        widget->hide();
        // Takes the widget out of its parent at once, while the deletion itself waits for the
        // event loop.
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    delete impl;
    if (wnd) {
        // Cleared before PostNcDestroy, so that an object deleting itself there does not try to
        // destroy the window again from its destructor.
        wnd->m_hWnd = nullptr;
        // The watches are told first, since the object may no longer exist after the next call.
        note_nc_destroy(wnd);
        wnd->PostNcDestroy();
    }
}
}  // namespace

namespace qen::winui {
namespace {
// Head of a chain of the watches alive on this thread, newest first.
thread_local NcDestroyWatch* innermost_watch = nullptr;
}

// Links the watch in front of the chain. The destructor puts the former head back, so watches must
// end in the reverse order of their making, as local variables do. The window pointer is only
// compared, so it may outlive its object.
NcDestroyWatch::NcDestroyWatch(const CWnd* wnd) : wnd_(wnd), previous_(innermost_watch) { innermost_watch = this; }
NcDestroyWatch::~NcDestroyWatch() { innermost_watch = previous_; }

// Marks all watches on this object, not just the newest, because nested calls may each be watching
// it.
void note_nc_destroy(const CWnd* wnd) {
    for (NcDestroyWatch* w = innermost_watch; w; w = w->previous_)
        if (w->wnd_ == wnd) w->destroyed_ = true;
}
}  // namespace qen::winui

BOOL CWnd::CreateEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU id_or_menu, LPVOID param) {
    // An object that already has a window, or a program without a QApplication, gets a plain
    // FALSE: PostNcDestroy is not called and the object stays alive.
    if (m_hWnd || !qobject_cast<QApplication*>(QCoreApplication::instance())) return FALSE;
    // The structure lists height before width and y before x.
    CREATESTRUCT cs{param,  AfxGetInstanceHandle(), id_or_menu,  parent,     height, width,
                    y,      x,                      static_cast<LONG>(style), window_name, class_name, ex_style};
    // As when a made window goes: an object that deletes itself with its window (a view, a frame)
    // is not left behind by a creation refused before it made one.
    auto refuse = [this] {
        note_nc_destroy(this);
        // This may delete the object, so no member is read after it.
        PostNcDestroy();
        return FALSE;
    };
    // From here on the values come from cs, not from the parameters, because PreCreateWindow may
    // have changed them.
    if (!PreCreateWindow(cs)) return refuse();
    // A missing class name, or a number in its place, selects the default class; a name that was
    // never registered refuses the window.
    auto cls = cs.lpszClass && !IS_INTRESOURCE(cs.lpszClass) ? find_class(cs.lpszClass) : default_class();
    if (!cls) return refuse();
    WndImpl* parent_impl = impl_of(cs.hwndParent);
    const DWORD st = static_cast<DWORD>(cs.style);
    // A child cannot exist without a living parent, while another window may go without an owner.
    if ((st & WS_CHILD) && !parent_impl) return refuse();

    auto* impl = new WndImpl;
    impl->wnd = this;
    impl->cls = cls;
    impl->style = st;
    impl->ex_style = cs.dwExStyle;
    impl->parent = parent_impl;
    impl->id = (st & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(cs.hMenu)) : 0;
    impl->text = cs.lpszName ? cs.lpszName : L"";
    impl->window_rect = QRect(cs.x, cs.y, std::max(0, cs.cx), std::max(0, cs.cy));
    impl->client_rect = QRect(QPoint(0, 0), impl->window_rect.size());
    // Only children are listed. Owned windows are found through top_level_windows() when their
    // owner is destroyed.
    if (parent_impl && (st & WS_CHILD)) parent_impl->children.push_back(impl);
    impl->hwnd = register_window(impl);
    m_hWnd = impl->hwnd;

    QWidget* parent_widget = nullptr;
    // A child's widget sits inside its parent's. An owned window attaches to the top-level widget
    // around its owner, even if the owner is itself a child.
    if (parent_impl && parent_impl->widget) parent_widget = (st & WS_CHILD) ? parent_impl->widget : parent_impl->widget->window();
    impl->widget = new HostWidget(impl, parent_widget, (st & WS_CHILD) ? Qt::Widget : top_level_flags(st, cs.dwExStyle, parent_widget != nullptr));
    if (!impl->text.empty() && !(st & WS_CHILD)) impl->widget->setWindowTitle(to_qstring(impl->text));

    PreSubclassWindow();
    // A local copy, since a handler may delete the CWnd; from here the window is checked through
    // it and not through m_hWnd.
    const HWND self = m_hWnd;
    auto fail = [&] {
        if (impl_of(self)) ::DestroyWindow(self);
        return FALSE;
    };
    // A zero answer to WM_NCCREATE refuses the window, while for WM_CREATE it takes -1.
    if (!send_local(impl, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return fail();
    if (!impl_of(self)) return FALSE;
    if (!(st & WS_CHILD)) apply_min_max(impl);
    recalc_client(impl);
    apply_window_pos(impl, impl->window_rect, SWP_NOREDRAW);
    // The size has not changed, so apply_window_pos only placed the widgets and did not prepare
    // the backing; WM_CREATE handlers get it ready this way.
    ensure_backing(impl);
    if (send_local(impl, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) return fail();
    if (!impl_of(self)) return FALSE;
    send_local(impl, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(impl->client_rect.width()), static_cast<WORD>(impl->client_rect.height())));
    const QPoint client_at = impl->window_rect.topLeft() + impl->client_origin();
    send_local(impl, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client_at.x()), static_cast<WORD>(client_at.y())));
    if (!impl_of(self)) return FALSE;
    if (impl->style & WS_VISIBLE) {
        // The bit is cleared so that ShowWindow finds a change. With it set, the call would see a
        // window already visible and skip WM_SHOWWINDOW, the widget and the activation.
        impl->style &= ~WS_VISIBLE;
        ::ShowWindow(self, SW_SHOW);
    } else {
        impl->widget->setVisible(false);
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

BOOL DestroyWindow(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    // Windows that it or any of its child windows own go first: a pop-up keeps its owner.
    std::vector<HWND> owned;
    // Owned windows are collected by handle because each destruction changes the list being
    // walked. The calls below recurse, so windows that these own go as well.
    for (WndImpl* top : top_level_windows())
        if (top != impl && top->parent && is_within(top->parent, impl)) owned.push_back(top->hwnd);
    for (HWND h : owned) DestroyWindow(h);
    // A handler of an owned window may have destroyed this one too, and then the work is done.
    impl = impl_of(hwnd);
    if (!impl) return TRUE;
    if (impl->style & WS_VISIBLE) {
        if (impl->widget) impl->widget->hide();
    }
    if (!impl->is_child()) {
        // Runs before WM_DESTROY, while the window is still registered; its handlers may also end
        // the window.
        pass_activation_on(impl);
        impl = impl_of(hwnd);
        if (!impl) return TRUE;
    }
    send_destroy(impl);
    if (WndImpl* still = impl_of(hwnd)) send_nc_destroy(still);
    return TRUE;
}

// ---- relations ----

HWND GetParent(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    return impl && impl->parent ? impl->parent->hwnd : nullptr;
}

// Returns the former parent or owner. The numbers in window_rect stay as they are and are read
// against the new parent.
HWND SetParent(HWND hwnd, HWND parent) {
    WndImpl* impl = impl_of(hwnd);
    WndImpl* np = impl_of(parent);
    if (!impl) return nullptr;
    WndImpl* old = impl->parent;
    if (old) {
        auto& sib = old->children;
        sib.erase(std::remove(sib.begin(), sib.end(), impl), sib.end());
    }
    impl->parent = np;
    if (np && impl->is_child()) np->children.push_back(impl);
    if (impl->widget) {
        const bool shown = (impl->style & WS_VISIBLE) != 0;
        QWidget* pw = np && np->widget ? (impl->is_child() ? np->widget : np->widget->window()) : nullptr;
        // Qt hides a widget when its parent is changed, so the visibility is put back below from
        // the style bit.
        impl->widget->setParent(pw, impl->is_child() ? Qt::Widget : impl->widget->windowFlags());
        apply_window_pos(impl, impl->window_rect, SWP_NOREDRAW);
        impl->widget->setVisible(shown);
        if (shown) invalidate(impl, QRegion(QRect(QPoint(0, 0), impl->client_rect.size())), true);
    }
    return old ? old->hwnd : nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    // Each step first asks whether the lower window is a child, so the climb never crosses from an
    // owned window to its owner. A window is not its own child.
    for (WndImpl* p = impl ? impl->parent : nullptr; p && impl->is_child(); impl = p, p = p->parent)
        if (p->hwnd == parent) return TRUE;
    return FALSE;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return nullptr;
    if (cmd == GW_CHILD) return impl->children.empty() ? nullptr : impl->children.front()->hwnd;
    if (cmd == GW_OWNER) return !impl->is_child() && impl->parent ? impl->parent->hwnd : nullptr;
    // The sibling commands work only inside a parent's list; top-level windows get null.
    if (!impl->is_child() || !impl->parent) return nullptr;
    const auto& sib = impl->parent->children;
    auto it = std::find(sib.begin(), sib.end(), impl);
    switch (cmd) {
        case GW_HWNDFIRST: return sib.front()->hwnd;
        case GW_HWNDLAST: return sib.back()->hwnd;
        case GW_HWNDNEXT: return it + 1 < sib.end() ? (*(it + 1))->hwnd : nullptr;
        case GW_HWNDPREV: return it > sib.begin() ? (*(it - 1))->hwnd : nullptr;
        default: return nullptr;
    }
}

// Looks at direct children only; if several share an id, the first in the list is returned.
HWND GetDlgItem(HWND hwnd, int id) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return nullptr;
    for (WndImpl* c : impl->children)
        if (c->alive && static_cast<int>(c->id) == id) return c->hwnd;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    return impl ? static_cast<int>(impl->id) : 0;
}

LONG GetWindowLong(HWND hwnd, int index) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return 0;
    switch (index) {
        case GWL_STYLE: return static_cast<LONG>(impl->style);
        case GWL_EXSTYLE: return static_cast<LONG>(impl->ex_style);
        case GWL_ID: return static_cast<LONG>(impl->id);
        case GWL_USERDATA: return impl->user_data;
        default: return 0;
    }
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return 0;
    const LONG old = GetWindowLong(hwnd, index);
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        const WPARAM which = static_cast<WPARAM>(static_cast<intptr_t>(index));
        // The handler may change ss.styleNew, and what it leaves there is stored. Only the bits
        // change here: the client area is worked out again when SetWindowPos is called with
        // SWP_FRAMECHANGED.
        send_local(impl, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&ss));
        (index == GWL_STYLE ? impl->style : impl->ex_style) = ss.styleNew;
        send_local(impl, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&ss));
    } else if (index == GWL_ID) {
        impl->id = static_cast<UINT>(value);
    } else if (index == GWL_USERDATA) {
        impl->user_data = value;
    }
    return old;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    const bool was_disabled = (impl->style & WS_DISABLED) != 0;
    // Nothing to do when the state already fits, and then no WM_ENABLE is sent. Here and below the
    // result is the former disabled state, not success.
    if (was_disabled == !enable) return was_disabled;
    if (enable) {
        impl->style &= ~WS_DISABLED;
    } else {
        impl->style |= WS_DISABLED;
        // A disabled window must not go on receiving mouse or keyboard input, so it gives up
        // capture and focus if it holds them itself.
        if (GetCapture() == hwnd) ReleaseCapture();
        if (GetFocus() == hwnd) SetFocus(nullptr);
    }
    send_local(impl, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WndImpl* impl = impl_of(hwnd);
    return impl && !(impl->style & WS_DISABLED) ? TRUE : FALSE;
}

// The text is fetched by message, so a window that handles WM_GETTEXT itself decides what is
// returned.
int GetWindowText(HWND hwnd, LPTSTR buf, int max_count) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(max_count), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}
