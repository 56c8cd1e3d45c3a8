// CWnd: a window of the GUI layer. Messages reach `WindowProc`, which calls the virtual
// handler of each known message (`OnPaint`, `OnSize`, `OnLButtonDown`...); a handler that is not
// overridden runs the default processing. Private and registered messages are handled by
// overriding `WindowProc` and passing the rest to the base.
#pragma once

#include "platform/winui/dc.h"
#include "platform/winui/object.h"
#include "platform/winui/winuser.h"

#include <functional>

struct CCreateContext;
class CScrollBar;
class CFrameWnd;
class CMenu;
class CDataExchange;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;

// Flags of CWnd::RepositionBars.
constexpr UINT reposDefault = 0, reposQuery = 1, reposExtra = 2;

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)

public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND m_hWndOwner = nullptr;  // the owner that GetOwner answers; none: the parent

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The CWnd of a live window handle; null for unknown handles.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }

    // ---- creation and destruction ----
    virtual BOOL Create(LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, CCreateContext* context = nullptr);
    virtual BOOL CreateEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    BOOL CreateEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR window_name, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU id_or_menu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    // Last call on a window, after WM_NCDESTROY; a class that deletes itself does it here.
    virtual void PostNcDestroy();

    // Binds this object to an existing window: its messages reach this object from now on.
    BOOL Attach(HWND hwnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // ---- messages ----
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp);
    virtual BOOL OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wp, LPARAM lp);
    // Default processing of the message being handled.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wp, LPARAM lp);
    virtual BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result);
    // A notification of this control reflected from its parent; TRUE when handled here.
    virtual BOOL OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result);
    LRESULT SendMessage(UINT message, WPARAM wp = 0, LPARAM lp = 0) const;
    BOOL PostMessage(UINT message, WPARAM wp = 0, LPARAM lp = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wp = 0, LPARAM lp = 0, BOOL deep = TRUE);

    // ---- styles, identity, relations ----
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* parent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner) { m_hWndOwner = owner ? owner->m_hWnd : nullptr; }
    CWnd* GetParentOwner() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetDescendantWindow(int id) const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    CWnd* GetWindow(UINT cmd) const;
    BOOL IsChild(const CWnd* wnd) const;
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL ShowWindow(int cmd);
    void GetWindowText(CString& text) const;
    int GetWindowText(LPTSTR buf, int max_count) const;
    int GetWindowTextLength() const;
    void SetWindowText(LPCTSTR text);
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = 0);

    // ---- dialog items ----
    void CheckDlgButton(int id, UINT check);
    void CheckRadioButton(int first, int last, int check);
    int GetCheckedRadioButton(int first, int last) const;
    UINT IsDlgButtonChecked(int id) const;
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL is_signed = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL is_signed = TRUE);
    int GetDlgItemText(int id, CString& text) const;
    int GetDlgItemText(int id, LPTSTR buf, int max_count) const;
    void SetDlgItemText(int id, LPCTSTR text);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wp = 0, LPARAM lp = 0) const;
    CWnd* GetNextDlgTabItem(CWnd* ctl, BOOL previous = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* ctl, BOOL previous = FALSE) const;
    // Moves data between the controls and the object's members (DoDataExchange); FALSE when a
    // value failed its check.
    BOOL UpdateData(BOOL save_and_validate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);

    // ---- menus and control bars ----
    BOOL SetMenu(CMenu* menu);
    CMenu* GetMenu() const;
    void DrawMenuBar();
    // Lays out the control bars with ids first..last along the client edges (WM_SIZEPARENT) and
    // gives what is left to the child `left_over`.
    void RepositionBars(UINT first, UINT last, UINT left_over, UINT flags = reposDefault, LPRECT param = nullptr,
                        LPCRECT client = nullptr, BOOL stretch = TRUE);

    // ---- geometry ----
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT pt) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT pt) const;
    void ScreenToClient(LPRECT rect) const;
    void MapWindowPoints(CWnd* to, LPPOINT pts, UINT count) const;
    void MapWindowPoints(CWnd* to, LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags);
    void CenterWindow(CWnd* alternate = nullptr);
    static CWnd* WindowFromPoint(POINT pt);
    CWnd* ChildWindowFromPoint(POINT pt) const;
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // ---- painting ----
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void InvalidateRgn(CRgn* rgn, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT update = nullptr, CRgn* rgn = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void ScrollWindow(int dx, int dy, LPCRECT scroll = nullptr, LPCRECT clip = nullptr);
    void SetRedraw(BOOL redraw = TRUE);
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);
    CDC* BeginPaint(LPPAINTSTRUCT ps);
    void EndPaint(const PAINTSTRUCT* ps);

    // ---- input and timers ----
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    void BringWindowToTop();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    BOOL SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags);

    // ---- scroll bars: the window's own, or the control given by GetScrollBarCtrl ----
    virtual CScrollBar* GetScrollBarCtrl(int bar) const;
    BOOL GetScrollInfo(int bar, LPSCROLLINFO si, UINT mask = SIF_ALL);
    BOOL SetScrollInfo(int bar, LPSCROLLINFO si, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, LPINT min_pos, LPINT max_pos) const;
    void SetScrollRange(int bar, int min_pos, int max_pos, BOOL redraw = TRUE);
    int GetScrollLimit(int bar);
    void ShowScrollBar(UINT bar, BOOL show = TRUE);
    void EnableScrollBarCtrl(int bar, BOOL enable = TRUE);

protected:
    // ---- handlers; each base version runs the default processing ----
    virtual BOOL OnNcCreate(LPCREATESTRUCT cs);
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnEnable(BOOL enable);
    virtual void OnStyleChanged(int type, LPSTYLESTRUCT ss);
    virtual void OnWindowPosChanging(WINDOWPOS* wp);
    virtual void OnWindowPosChanged(WINDOWPOS* wp);
    virtual void OnGetMinMaxInfo(MINMAXINFO* mmi);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnContextMenu(CWnd* wnd, CPoint pos);
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color);
    // Owner-drawn controls: by default reflected to the control itself.
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* dis);
    virtual void OnMeasureItem(int id, MEASUREITEMSTRUCT* mis);
    virtual void OnInitMenu(CMenu* menu);
    virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sys_menu);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnMouseHover(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hit_test, UINT message);
    virtual int OnMouseActivate(CWnd* top_level, UINT hit_test, UINT message);
    virtual void OnCancelMode();
    virtual void OnCaptureChanged(CWnd* wnd);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual UINT OnGetDlgCode();
    virtual void OnHotKey(UINT id, UINT modifiers, UINT vk);
    virtual void OnSysCommand(UINT id, LPARAM lp);
    virtual void OnSetFocus(CWnd* old);
    virtual void OnKillFocus(CWnd* next);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual BOOL OnNcActivate(BOOL active);
    virtual void OnNcCalcSize(BOOL calc_valid_rects, NCCALCSIZE_PARAMS* params);
    virtual void OnNcPaint();
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnNcMouseMove(UINT hit_test, CPoint point);
    virtual void OnNcLButtonDown(UINT hit_test, CPoint point);
    virtual void OnNcLButtonUp(UINT hit_test, CPoint point);
    virtual void OnNcLButtonDblClk(UINT hit_test, CPoint point);
    virtual void OnNcRButtonDown(UINT hit_test, CPoint point);
    virtual void OnNcRButtonUp(UINT hit_test, CPoint point);
    virtual LRESULT OnDisplayChange(WPARAM wp, LPARAM lp);
    virtual void OnWinIniChange(LPCTSTR section);

    // Reflects the current message to the child control `child`; TRUE when it handled it.
    static BOOL ReflectToChild(HWND child, UINT message, WPARAM wp, LPARAM lp, LRESULT* result);
};

// Window classes of the framework: a class name for these settings, registered on first use.
LPCTSTR AfxRegisterWndClass(UINT class_style, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
BOOL AfxRegisterClass(WNDCLASS* wc);
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

namespace qen::winui {
// A procedure put in front of a window's own, as a library that subclasses a window it does not
// own does: it sees every sent and dispatched message first and answers true when it handled
// one (its result then goes back to the sender). An empty hook removes it.
using WindowMessageHook = std::function<bool(UINT message, WPARAM wp, LPARAM lp, LRESULT& result)>;
BOOL SetWindowMessageHook(HWND hwnd, WindowMessageHook hook);
}  // namespace qen::winui
