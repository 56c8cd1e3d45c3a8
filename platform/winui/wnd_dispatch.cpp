// From a message to the virtual handler of a CWnd, and the default processing of messages.
#include "platform/winui/menu.h"
#include "platform/winui/scrollbar.h"
#include "platform/winui/winctrl.h"
#include "platform/winui/window_impl.h"

#include <QWindow>

#include <algorithm>
#include <cwchar>

using namespace qen::winui;

namespace {
// The macros sign-extend each half of lp, which matters for points left of or above the origin: a
// low word of 0xFFF6 gives x = -10, where LOWORD would give 65526.
CPoint point_of(LPARAM lp) { return CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); }
// The low word of a key message's lp is the repeat count and the high word holds the scan code and
// state bits. With lp = 0xC01E0001 the handler gets a repeat of 1 and flags of 0xC01E.
UINT key_repeat(LPARAM lp) { return LOWORD(static_cast<uintptr_t>(lp)); }
UINT key_flags(LPARAM lp) { return HIWORD(static_cast<uintptr_t>(lp)); }
}  // namespace

// A message is offered to OnWndMsg first, which turns it into a call of a virtual handler. Only
// when that returns FALSE does default processing run from here. A message with a handler reaches
// default processing through the handler itself, whose base version calls Default, so it is not
// processed twice.
LRESULT CWnd::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wp, lp, &result)) result = DefWindowProc(message, wp, lp);
    return result;
}

// Replays the message now being handled with its original parameters, so a handler that changes
// its own arguments does not affect what the default processing sees. When no message is current,
// or the current one belongs to another window, as when a handler is called directly, it does
// nothing and returns 0.
LRESULT CWnd::Default() {
    const MSG* m = current_message();
    if (!m || m->hwnd != m_hWnd) return 0;
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

// Both WindowProc and Default end here. The class's own procedure takes precedence, and a window
// without one gets the free DefWindowProc further down.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wp, LPARAM lp) {
    // A standard control or dialog does its default processing in its class's procedure.
    if (WndImpl* impl = impl_of(m_hWnd); impl && impl->cls && impl->cls->proc)
        return impl->cls->proc(m_hWnd, message, wp, lp);
    // The qualifier is needed because this member function hides the free function of the same
    // name.
    return ::DefWindowProc(m_hWnd, message, wp, lp);
}

// FALSE means the message was not consumed, so it goes on to normal dispatch. An override returns
// TRUE to swallow it.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Unpacks wp and lp into the arguments of one virtual handler per message. TRUE means the message
// is done, even if the handler merely called Default. FALSE, for an unlisted message or a refused
// command or notification, leaves *result untouched and makes WindowProc run the default. A new
// handler needs a case here as well as a base version that calls Default.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    // Handlers that return void leave this at 0, so whatever Default returned inside them is
    // dropped and the sender sees 0.
    LRESULT r = 0;
    switch (message) {
        case WM_NCCREATE: r = OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lp)); break;
        case WM_CREATE: r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lp)); break;
        case WM_DESTROY: OnDestroy(); break;
        case WM_NCDESTROY: OnNcDestroy(); break;
        case WM_CLOSE: OnClose(); break;
        case WM_SIZE: OnSize(static_cast<UINT>(wp), LOWORD(static_cast<uintptr_t>(lp)), HIWORD(static_cast<uintptr_t>(lp))); break;
        case WM_MOVE: OnMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); break;
        case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wp), static_cast<UINT>(lp)); break;
        case WM_ENABLE: OnEnable(static_cast<BOOL>(wp)); break;
        case WM_STYLECHANGED: OnStyleChanged(static_cast<int>(static_cast<intptr_t>(wp)), reinterpret_cast<LPSTYLESTRUCT>(lp)); break;
        case WM_WINDOWPOSCHANGING: OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lp)); break;
        case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lp)); break;
        case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lp)); break;
        case WM_PAINT: OnPaint(); break;
        case WM_ERASEBKGND: r = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wp))); break;
        case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wp)); break;
        case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wp)), point_of(lp)); break;
        case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
            // The control named by lp may choose its own colours. The parent's OnCtlColor is asked
            // only if the control declines, and a control's answer in r becomes the result of the
            // message.
            if (ReflectToChild(reinterpret_cast<HWND>(lp), message, wp, lp, &r)) break;
            // The seven colour messages are consecutive, so the subtraction yields the control
            // type from 0 to 6: WM_CTLCOLORSTATIC, 0x0138, minus WM_CTLCOLORMSGBOX, 0x0132, gives
            // 6, which is CTLCOLOR_STATIC.
            r = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wp)),
                                                     FromHandle(reinterpret_cast<HWND>(lp)), message - WM_CTLCOLORMSGBOX));
            break;
        }
        case WM_HSCROLL: case WM_VSCROLL: {
            // The sender may be a trackbar or a spin button, which programs cast back to their own
            // type: the pointer is only relabelled.
            auto* bar = reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lp)));
            // A zero lp means the scroll bar belongs to the window itself, so there is no control
            // to ask and the window's own handler runs directly.
            if (lp && ReflectToChild(reinterpret_cast<HWND>(lp), message, wp, lp, &r)) break;
            if (message == WM_HSCROLL)
                OnHScroll(LOWORD(wp), HIWORD(wp), bar);
            else
                OnVScroll(LOWORD(wp), HIWORD(wp), bar);
            break;
        }
        case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_RBUTTONDBLCLK: OnRButtonDblClk(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_MBUTTONUP: OnMButtonUp(static_cast<UINT>(wp), point_of(lp)); break;
        // The wheel delta is signed, 120 for a notch away from the user and -120 for one towards
        // them. The point is in screen coordinates, unlike that of the button messages.
        case WM_MOUSEWHEEL: r = OnMouseWheel(GET_KEYSTATE_WPARAM(wp), GET_WHEEL_DELTA_WPARAM(wp), point_of(lp)); break;
        case WM_MOUSEHOVER: OnMouseHover(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_MOUSELEAVE: OnMouseLeave(); break;
        case WM_SETCURSOR: r = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wp)), LOWORD(static_cast<uintptr_t>(lp)), HIWORD(static_cast<uintptr_t>(lp))); break;
        case WM_MOUSEACTIVATE: r = OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wp)), LOWORD(static_cast<uintptr_t>(lp)), HIWORD(static_cast<uintptr_t>(lp))); break;
        case WM_CANCELMODE: OnCancelMode(); break;
        case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lp))); break;
        case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wp), key_repeat(lp), key_flags(lp)); break;
        case WM_KEYUP: OnKeyUp(static_cast<UINT>(wp), key_repeat(lp), key_flags(lp)); break;
        case WM_SYSKEYDOWN: OnSysKeyDown(static_cast<UINT>(wp), key_repeat(lp), key_flags(lp)); break;
        case WM_SYSKEYUP: OnSysKeyUp(static_cast<UINT>(wp), key_repeat(lp), key_flags(lp)); break;
        case WM_CHAR: OnChar(static_cast<UINT>(wp), key_repeat(lp), key_flags(lp)); break;
        case WM_GETDLGCODE: r = OnGetDlgCode(); break;
        case WM_HOTKEY: OnHotKey(static_cast<UINT>(wp), LOWORD(static_cast<uintptr_t>(lp)), HIWORD(static_cast<uintptr_t>(lp))); break;
        case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wp), lp); break;
        case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wp))); break;
        case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wp))); break;
        case WM_ACTIVATE: OnActivate(LOWORD(wp), FromHandle(reinterpret_cast<HWND>(lp)), HIWORD(wp)); break;
        case WM_NCACTIVATE: r = OnNcActivate(static_cast<BOOL>(wp)); break;
        case WM_NCCALCSIZE: OnNcCalcSize(static_cast<BOOL>(wp), reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)); break;
        case WM_NCPAINT: OnNcPaint(); break;
        case WM_NCHITTEST: r = OnNcHitTest(point_of(lp)); break;
        case WM_NCMOUSEMOVE: OnNcMouseMove(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_NCLBUTTONDOWN: OnNcLButtonDown(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_NCLBUTTONUP: OnNcLButtonUp(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_NCLBUTTONDBLCLK: OnNcLButtonDblClk(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_NCRBUTTONDOWN: OnNcRButtonDown(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_NCRBUTTONUP: OnNcRButtonUp(static_cast<UINT>(wp), point_of(lp)); break;
        case WM_DISPLAYCHANGE: r = OnDisplayChange(wp, lp); break;
        case WM_WININICHANGE: OnWinIniChange(reinterpret_cast<LPCTSTR>(lp)); break;
        // The result is TRUE whichever of the item, the override or the default did the work, as
        // the handler returns nothing. WM_MEASUREITEM follows the same rule.
        case WM_DRAWITEM: OnDrawItem(static_cast<int>(wp), reinterpret_cast<DRAWITEMSTRUCT*>(lp)); r = TRUE; break;
        case WM_MEASUREITEM: OnMeasureItem(static_cast<int>(wp), reinterpret_cast<MEASUREITEMSTRUCT*>(lp)); r = TRUE; break;
        case WM_INITMENU: OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(wp))); break;
        case WM_INITMENUPOPUP:
            OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wp)), LOWORD(static_cast<uintptr_t>(lp)),
                            HIWORD(static_cast<uintptr_t>(lp)));
            break;
        case WM_COMMAND:
            // FALSE here means no handler took the command, and WindowProc then passes it to
            // default processing.
            if (!OnCommand(wp, lp)) return FALSE;
            break;
        case WM_NOTIFY:
            if (!OnNotify(wp, lp, &r)) return FALSE;
            break;
        default: return FALSE;
    }
    if (result) *result = r;
    return TRUE;
}

// Offers a message that a parent received about a control to the control's own object. FALSE, also
// given when the handle has no CWnd, tells the caller to go on with the parent's handling.
BOOL CWnd::ReflectToChild(HWND child, UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    CWnd* wnd = FromHandle(child);
    return wnd ? wnd->OnChildNotify(message, wp, lp, result) : FALSE;
}

// This is the point a control class overrides to see its reflected messages. The base version
// passes them on to OnReflectedMsg.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    return OnReflectedMsg(message, wp, lp, result);
}

// Splits commands by lp: zero for a menu item or accelerator, otherwise the handle of the control
// that sent the notification. Both kinds end in OnCmdMsg, whose answer tells whether a handler was
// found.
BOOL CWnd::OnCommand(WPARAM wp, LPARAM lp) {
    const UINT id = LOWORD(wp);
    int code = HIWORD(wp);
    if (!lp) {
        // A menu item or accelerator: a command whose update handler disables it goes nowhere.
        if (id == 0) return FALSE;
        // The update handler is run against this temporary object just before the command, so the
        // decision uses the present state and not what the menu last showed.
        CTestCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // TRUE counts the disabled command as handled, so neither its handler nor the default
        // processing runs.
        if (!state.m_bEnabled) return TRUE;
        // The high word tells a menu item (0) from an accelerator (1). Replacing it with
        // CN_COMMAND lets one handler serve both.
        code = CN_COMMAND;
    } else {
        LRESULT r = 0;
        // A control's notification goes to the control first.
        if (ReflectToChild(reinterpret_cast<HWND>(lp), WM_COMMAND, wp, lp, &r)) return TRUE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

// The control gets the first chance, then the command handlers of this window. The wp argument is
// ignored because the id is taken from the header, and a null header is refused at once.
BOOL CWnd::OnNotify(WPARAM, LPARAM lp, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (!hdr) return FALSE;
    if (hdr->hwndFrom && ReflectToChild(hdr->hwndFrom, WM_NOTIFY, hdr->idFrom, lp, result)) return TRUE;
    LRESULT dummy = 0;
    // Handlers write their answer through this structure, so it must always hold a valid pointer,
    // even when the caller wants no result.
    AFX_NOTIFY notify{result ? result : &dummy, hdr};
    // The notification code and the message share one int, with the code in the low word.
    // NM_CLICK, -2, is cut to 0xFFFE and becomes 0x004EFFFE with WM_NOTIFY, 0x004E, above it.
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), static_cast<int>(MAKELONG(static_cast<WORD>(hdr->code), WM_NOTIFY)),
                    &notify, nullptr);
}

void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* dis) {
    LRESULT r = 0;
    // For a menu item hwndItem holds a menu handle and not a window, so it must not be reflected.
    // A control that draws itself ends the handling here.
    if (dis && dis->CtlType != ODT_MENU && ReflectToChild(dis->hwndItem, WM_DRAWITEM, dis->CtlID, reinterpret_cast<LPARAM>(dis), &r))
        return;
    Default();
}

void CWnd::OnMeasureItem(int id, MEASUREITEMSTRUCT* mis) {
    LRESULT r = 0;
    // Unlike the drawing structure, this one has no window handle, so the control is looked up by
    // its id among the children.
    if (mis && mis->CtlType != ODT_MENU && ReflectToChild(::GetDlgItem(m_hWnd, id), WM_MEASUREITEM, static_cast<WPARAM>(id),
                                                          reinterpret_cast<LPARAM>(mis), &r))
        return;
    Default();
}

void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

// ---- base handlers: default processing ----
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
// With the free DefWindowProc this gives 0, which lets creation go on. An override returns -1 to
// make creation fail.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
// The default processing of this message is what sends WM_MOVE and WM_SIZE. An override that does
// not call the base version must expect OnMove and OnSize to stay silent.
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// The default sets the colours in the device context and returns a matching brush, so an override
// usually calls this first and then changes what it needs.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
// The default turns this message into WM_CONTEXTMENU, so an override that skips the base version
// also suppresses the context menu.
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnHotKey(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnNcPaint() { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
LRESULT CWnd::OnDisplayChange(WPARAM, LPARAM) { return Default(); }
void CWnd::OnWinIniChange(LPCTSTR) { Default(); }

// ---- default processing ----

namespace {
// Hands a drag of the caption or a border to the windowing system. Only a top-level window can be
// moved this way, so the loop climbs from a child to its outermost ancestor. Nothing happens while
// that window has no native QWindow.
void start_system_move(WndImpl* impl, int hit) {
    WndImpl* top = impl;
    while (top->is_child() && top->parent) top = top->parent;
    if (!top->widget || !top->widget->windowHandle()) return;
    QWindow* w = top->widget->windowHandle();
    if (hit == HTCAPTION) {
        w->startSystemMove();
        return;
    }
    // A corner contributes two edges: HTTOPLEFT sets LeftEdge and TopEdge, while HTLEFT sets
    // LeftEdge alone. Any other hit code leaves the set empty and starts no resize.
    Qt::Edges edges;
    if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) edges |= Qt::LeftEdge;
    if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) edges |= Qt::RightEdge;
    if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) edges |= Qt::TopEdge;
    if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) edges |= Qt::BottomEdge;
    if (edges) w->startSystemResize(edges);
}
}  // namespace

// Default behaviour for windows whose class has no procedure of its own. Several cases answer by
// sending a further message with send_local, so that the window's handlers can step in at each
// stage. A handle with no window behind it yields 0, as do messages without a case.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return 0;
    switch (message) {
        // Creation goes on only if this message is answered with TRUE.
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        // On entry rgrc[0] is the proposed window rectangle and on return the client rectangle.
        // With margins of 4, 24, 4 and 4, (0, 0, 200, 100) becomes (4, 24, 196, 96). When wp is
        // FALSE lp points to a plain RECT, which lies where rgrc[0] would, so the same code serves
        // both forms.
        case WM_NCCALCSIZE: {
            auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp);
            const QMargins m = default_frame(impl);
            p->rgrc[0].left += m.left(), p->rgrc[0].top += m.top();
            p->rgrc[0].right -= m.right(), p->rgrc[0].bottom -= m.bottom();
            return 0;
        }
        case WM_NCPAINT: default_nc_paint(impl); return 0;
        case WM_NCHITTEST: return default_nc_hit_test(impl, QPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
        case WM_NCACTIVATE: return TRUE;
        case WM_PAINT: {
            // The pair draws nothing itself. By the rules of the Windows API it marks the invalid
            // area as painted, without which WM_PAINT would keep coming.
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH brush = impl->cls ? impl->cls->background : nullptr;
            // Zero reports that the background was not erased, which leaves it to the painting
            // code.
            if (!brush) return 0;
            // A class brush may be given as a system colour index plus one.
            const uintptr_t v = reinterpret_cast<uintptr_t>(brush);
            // COLOR_WINDOW is 5, so a class that gives COLOR_WINDOW + 1 arrives here as 6 and gets
            // the brush for index 5. The added one keeps colour 0 distinct from a null brush.
            if (v > 0 && v <= 31) brush = GetSysColorBrush(static_cast<int>(v - 1));
            RECT rc;
            GetClientRect(hwnd, &rc);
            CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wp));
            if (dc) dc->FillRect(&rc, CBrush::FromHandle(brush));
            return 1;
        }
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
            if (!(pos->flags & SWP_NOMOVE)) {
                // WM_MOVE reports the client area's corner, not the window's: a window at (100,
                // 50) with its client origin at (4, 24) sends (104, 74). The WORD casts keep
                // negative values intact, since the receiver sign-extends them.
                send_local(impl, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(impl->window_rect.x() + impl->client_origin().x()),
                                                        static_cast<WORD>(impl->window_rect.y() + impl->client_origin().y())));
            }
            // The WM_MOVE handler may have destroyed the window, so the handle is looked up again
            // before impl is used.
            if (!(pos->flags & SWP_NOSIZE) && impl_of(hwnd)) {
                const UINT type = impl->maximized ? SIZE_MAXIMIZED : impl->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
                send_local(impl, WM_SIZE, type,
                           MAKELPARAM(static_cast<WORD>(impl->client_rect.width()), static_cast<WORD>(impl->client_rect.height())));
            }
            return 0;
        }
        case WM_SETCURSOR: {
            // The parent decides first; then the class cursor in the client area.
            if (impl->is_child() && impl->parent && send_local(impl->parent, WM_SETCURSOR, wp, lp)) return TRUE;
            if (LOWORD(static_cast<uintptr_t>(lp)) == HTCLIENT) {
                apply_cursor(class_cursor_or_arrow(impl));
                return TRUE;
            }
            apply_cursor(LoadCursor(nullptr, IDC_ARROW));
            return FALSE;
        }
        case WM_MOUSEACTIVATE:
            if (impl->is_child() && impl->parent) {
                // Zero from the parent counts as no answer and falls through to MA_ACTIVATE, which
                // activates the window and keeps the click.
                if (LRESULT r = send_local(impl->parent, WM_MOUSEACTIVATE, wp, lp)) return r;
            }
            return MA_ACTIVATE;
        case WM_RBUTTONUP: {
            // A right click asks for the context menu with the point on the screen.
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            // The button message carries client coordinates but WM_CONTEXTMENU expects screen
            // ones.
            ClientToScreen(hwnd, &p);
            send_local(impl, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
            return 0;
        }
        case WM_NCRBUTTONUP:
            // Non-client mouse messages already carry screen coordinates, so lp is passed on as it
            // is.
            send_local(impl, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lp);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 takes the same path as the close command: WM_SYSCOMMAND, then WM_CLOSE, then
            // DestroyWindow. An override of OnSysCommand or OnClose can stop it on the way.
            if (wp == VK_F4 && !impl->is_child()) send_local(impl, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            // Unhandled wheel turns and context menus go to the parent.
            if (impl->is_child() && impl->parent) return send_local(impl->parent, message, wp, lp);
            return 0;
        case WM_CANCELMODE:
            // Capture held by another window is left alone.
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_SETREDRAW:
            impl->redraw = wp != 0;
            return 0;
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<LPCTSTR>(lp);
            // A null pointer clears the text. The string is copied for every window, but only a
            // top-level one shows it as a title.
            impl->text = text ? text : L"";
            if (!impl->is_child() && impl->widget) impl->widget->setWindowTitle(to_qstring(impl->text));
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buf = reinterpret_cast<LPTSTR>(lp);
            const int max = static_cast<int>(wp);
            if (!buf || max <= 0) return 0;
            // The size in wp counts characters and includes the terminator. With wp = 5 and the
            // text "Window", n is min(4, 6) = 4, so the buffer gets "Wind" and a zero, and 4 is
            // returned.
            const int n = std::min<int>(max - 1, static_cast<int>(impl->text.size()));
            std::wmemcpy(buf, impl->text.data(), static_cast<size_t>(n));
            buf[n] = 0;
            return n;
        }
        // The terminator is not counted, so a caller must allocate one character more than this
        // before WM_GETTEXT.
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(impl->text.size());
        case WM_NCLBUTTONDOWN: {
            const int hit = static_cast<int>(wp);
            // The border and corner codes run without a gap from HTLEFT, 10, to HTBOTTOMRIGHT, 17,
            // so a range test covers all eight.
            if ((hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT))) start_system_move(impl, hit);
            if (hit == HTVSCROLL || hit == HTHSCROLL) press_window_scroll_bar(impl, hit, QPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
            if (hit == HTMENU) press_menu_bar(impl, QPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
            return 0;
        }
        case WM_NCLBUTTONDBLCLK:
            if (static_cast<int>(wp) == HTCAPTION && !impl->is_child() && (impl->style & WS_MAXIMIZEBOX))
                ShowWindow(hwnd, impl->maximized ? SW_RESTORE : SW_MAXIMIZE);
            return 0;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command for itself, so they are masked off
            // before comparing: 0xF032 still matches SC_MAXIMIZE, 0xF030.
            switch (wp & 0xFFF0) {
                // Closing is only requested here. The window is destroyed when WM_CLOSE reaches
                // its default processing, so OnClose can refuse.
                case SC_CLOSE: send_local(impl, WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
                case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
                case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
                default: break;
            }
            return 0;
        case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
            CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wp));
            if (dc) {
                dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
                // The text background must match the brush returned below, or the text would stand
                // in boxes of another colour. Edit and list boxes use the window colour and the
                // rest the button face.
                dc->SetBkColor(GetSysColor(message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE));
            }
            return reinterpret_cast<LRESULT>(GetSysColorBrush(
                message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE));
        }
        case WM_GETFONT: return reinterpret_cast<LRESULT>(impl->font);
        case WM_SETFONT:
            // Only the handle is stored and nothing here deletes the font, so the caller must keep
            // it alive while the window uses it. The low word of lp asks for an immediate repaint.
            impl->font = reinterpret_cast<HFONT>(wp);
            if (LOWORD(static_cast<uintptr_t>(lp))) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        default: return 0;
    }
}
