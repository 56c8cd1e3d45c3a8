// CWnd member operations: thin forms of the window functions on the object's handle.
#include "platform/winui/window_impl.h"

#include <QGuiApplication>
#include <QScreen>

using namespace qen::winui;

// Gives CWnd objects the window functions as members, passing m_hWnd and turning returned handles
// back into objects through FromHandle, which yields null when no live window has the handle. Most
// members only forward, so their rules are those of the global functions. The others add work of
// their own: changing style bits, searching descendants, reading text into a string, converting
// rectangles and centering a window.
LRESULT CWnd::SendMessage(UINT message, WPARAM wp, LPARAM lp) const { return ::SendMessage(m_hWnd, message, wp, lp); }
BOOL CWnd::PostMessage(UINT message, WPARAM wp, LPARAM lp) const { return ::PostMessage(m_hWnd, message, wp, lp); }

// Handles are gathered before the first message because a handler may create or destroy children.
// Each child gets the message before its own descendants do, and one that its handler destroyed is
// not descended into.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wp, LPARAM lp, BOOL deep) {
    std::vector<HWND> kids;
    if (WndImpl* impl = impl_of(m_hWnd))
        for (WndImpl* c : impl->children) kids.push_back(c->hwnd);
    for (HWND k : kids) {
        ::SendMessage(k, message, wp, lp);
        if (deep)
            if (CWnd* w = FromHandle(k)) w->SendMessageToDescendants(message, wp, lp, TRUE);
    }
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

namespace {
BOOL modify(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    const DWORD old = static_cast<DWORD>(GetWindowLong(hwnd, index));
    // Bits are removed before others are added, so a bit named in both ends up set: 5 with 4
    // removed and 2 added gives 3.
    const DWORD now = (old & ~remove) | add;
    // FALSE means that nothing changed; no style messages are sent and the flags are ignored.
    if (old == now) return FALSE;
    SetWindowLong(hwnd, index, static_cast<LONG>(now));
    // Any flags ask for a SetWindowPos that neither moves, sizes nor restacks the window.
    // SWP_FRAMECHANGED is the usual one, as it makes a new border style take effect on the client
    // area.
    if (flags) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return modify(m_hWnd, GWL_STYLE, remove, add, flags); }
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) { return modify(m_hWnd, GWL_EXSTYLE, remove, add, flags); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the former id.
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLong(m_hWnd, GWL_ID, id)); }
// For a window that is not a child this is its owner.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }

// An owner recorded in m_hWndOwner comes before the window's parent or owner. If that recorded
// window is gone the result is null, with no falling back.
CWnd* CWnd::GetOwner() const {
    if (m_hWndOwner) return FromHandle(m_hWndOwner);
    WndImpl* impl = impl_of(m_hWnd);
    return impl && impl->parent ? impl->parent->wnd : nullptr;
}

CWnd* CWnd::GetParentOwner() const {
    // Up through parents, then to the owner of the first window that is not a child.
    WndImpl* impl = impl_of(m_hWnd);
    while (impl && impl->is_child() && impl->parent) impl = impl->parent;
    return impl ? impl->wnd : nullptr;
}

CWnd* CWnd::GetDescendantWindow(int id) const {
    WndImpl* impl = impl_of(m_hWnd);
    if (!impl) return nullptr;
    for (WndImpl* c : impl->children)
        if (c->alive && static_cast<int>(c->id) == id) return c->wnd;
    // Starts only after all direct children were compared, so a near match wins over a deeper one
    // under an earlier sibling. Children without a CWnd are not searched.
    for (WndImpl* c : impl->children)
        if (CWnd* w = c->wnd ? c->wnd->GetDescendantWindow(id) : nullptr) return w;
    return nullptr;
}

// Stops at the first window that is not a child and does not go on to its owner; a top-level
// window returns itself.
CWnd* CWnd::GetTopLevelParent() const {
    WndImpl* impl = impl_of(m_hWnd);
    if (!impl) return nullptr;
    while (impl->is_child() && impl->parent) impl = impl->parent;
    return impl->wnd;
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd ? ::IsChild(m_hWnd, wnd->m_hWnd) : FALSE; }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }

void CWnd::GetWindowText(CString& text) const {
    const int n = GetWindowTextLength();
    // One character more than the length leaves room for the terminating null: a text of 5 needs a
    // buffer of 6. The resize below drops that extra character again.
    std::wstring buf(static_cast<size_t>(n) + 1, L'\0');
    ::GetWindowText(m_hWnd, buf.data(), n + 1);
    buf.resize(static_cast<size_t>(n));
    text = CString(std::move(buf));
}

int CWnd::GetWindowText(LPTSTR buf, int max_count) const { return ::GetWindowText(m_hWnd, buf, max_count); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowText(m_hWnd, text); }

// A null font sends a null handle, which asks the window for its default font.
void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
    auto h = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    return h ? CFont::FromHandle(h) : nullptr;
}

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT pt) const { ::ClientToScreen(m_hWnd, pt); }
void CWnd::ScreenToClient(LPPOINT pt) const { ::ScreenToClient(m_hWnd, pt); }

// Treats the RECT as two points, left with top and right with bottom, which works because these
// fields lie next to each other in that order.
void CWnd::ClientToScreen(LPRECT rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPRECT rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

// A null target maps to screen coordinates.
void CWnd::MapWindowPoints(CWnd* to, LPPOINT pts, UINT count) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, pts, count);
}

// The rectangle is passed as an array of two points, its top left and bottom right corners.
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

// The rectangle holds corners, so (10,20,110,60) becomes a size of 100x40. It must not be null.
void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

// The four special objects are told apart by address, not by handle. wndTop and a null pointer
// both leave the handle null, which is HWND_TOP, so pass SWP_NOZORDER to keep the order.
BOOL CWnd::SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags) {
    HWND after = nullptr;
    if (insert_after == &wndBottom) after = HWND_BOTTOM;
    else if (insert_after == &wndTopMost) after = HWND_TOPMOST;
    else if (insert_after == &wndNoTopMost) after = HWND_NOTOPMOST;
    else if (insert_after && insert_after != &wndTop) after = insert_after->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

void CWnd::CenterWindow(CWnd* alternate) {
    CRect me, around;
    GetWindowRect(&me);
    // Without an alternate a child is centered on its parent and an owned window on its owner; one
    // with neither uses the work area of the nearest monitor.
    CWnd* ref = alternate ? alternate : GetParent();
    if (ref) {
        ref->GetWindowRect(&around);
    } else {
        MONITORINFO mi{sizeof(MONITORINFO), {}, {}, 0};
        GetMonitorInfo(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
        around = mi.rcWork;
    }
    // Half the spare room goes on each side: 300 wide in an area 800 wide starting at 100 gives
    // 100 + 250 = 350. A window larger than the area sticks out equally on both sides.
    CPoint p(around.left + (around.Width() - me.Width()) / 2, around.top + (around.Height() - me.Height()) / 2);
    // The point is in screen coordinates so far, but a child is positioned from its parent's
    // client area.
    if (GetStyle() & WS_CHILD) {
        CWnd* parent = GetParent();
        if (parent) parent->ScreenToClient(&p);
    }
    // The zero size is ignored because of SWP_NOSIZE.
    SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWnd* CWnd::WindowFromPoint(POINT pt) { return FromHandle(::WindowFromPoint(pt)); }
CWnd* CWnd::ChildWindowFromPoint(POINT pt) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, pt)); }

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
// A null region is passed on as a null handle, which stands for the whole client area.
void CWnd::InvalidateRgn(CRgn* rgn, BOOL erase) { ::InvalidateRgn(m_hWnd, rgn ? static_cast<HRGN>(*rgn) : nullptr, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL erase) { return ::GetUpdateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT update, CRgn* rgn, UINT flags) {
    return ::RedrawWindow(m_hWnd, update, rgn ? static_cast<HRGN>(*rgn) : nullptr, flags);
}

void CWnd::ScrollWindow(int dx, int dy, LPCRECT scroll, LPCRECT clip) { ::ScrollWindow(m_hWnd, dx, dy, scroll, clip); }
void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, redraw, 0); }
// Each device context taken here or from GetWindowDC is to be given back with ReleaseDC, on the
// same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
// Belongs in the handling of WM_PAINT and is closed by EndPaint with the same structure.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT ps) { return CDC::FromHandle(::BeginPaint(m_hWnd, ps)); }
void CWnd::EndPaint(const PAINTSTRUCT* ps) { ::EndPaint(m_hWnd, ps); }

// The result is the object of the handle that ::SetFocus returns, so null can also mean that this
// handle has no live window here.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
// Timers still running when the window is destroyed are ended by detach, so KillTimer is for
// stopping one earlier.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse_ms, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

BOOL CWnd::SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags) {
    return ::SetLayeredWindowAttributes(m_hWnd, key, alpha, flags);
}
