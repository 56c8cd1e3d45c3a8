// CFrameWnd: creation with its client or view, the layout of its bars, the active view, the
// routing of commands and the updating of menu items.
#include "platform/winui/app.h"
#include "platform/winui/commctrl.h"

#include "platform/winui/resource.h"
#include "platform/winui/window_impl.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <iterator>

using namespace qen::winui;

// The IsKindOf tests in GetParentFrame() and GetTopLevelFrame() rely on this run-time class
// record.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(INT_MIN, INT_MIN, 0, 0);

namespace {
LPCTSTR frame_class() {
    // Registered at the first call; later frames share the name.
    static LPCTSTR name = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    return name;
}

// A new frame without a place of its own takes three quarters of the work area, centred.
RECT default_frame_rect() {
    RECT work{0, 0, 1024, 768};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // With a work area of 1024 by 768 the frame is 768 by 576 and stands at 128, 96.
    const int w = (work.right - work.left) * 3 / 4, h = (work.bottom - work.top) * 3 / 4;
    const int x = work.left + (work.right - work.left - w) / 2, y = work.top + (work.bottom - work.top - h) / 2;
    return RECT{x, y, x + w, y + h};
}
}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    // Bars that outlive the frame forget it.
    for (INT_PTR i = 0; i < m_listControlBars.GetSize(); ++i) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars[i]);
        // The frame does not free its bars; it only clears the pointers that name it, as a bar may
        // already belong to another frame.
        if (bar->m_pDockSite == this) bar->m_pDockSite = nullptr;
    }
}

BOOL CFrameWnd::Create(LPCTSTR class_name, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCTSTR, DWORD ex_style,
                       CCreateContext* context) {
    m_strTitle = title ? title : L"";
    // The default is recognised by its left and top alone; its right and bottom are not looked at.
    const RECT r = rect.left == rectDefault.left && rect.top == rectDefault.top ? default_frame_rect() : rect;
    // The context travels as the creation parameter, and OnCreate() takes it up again from
    // lpCreateParams.
    return CreateEx(ex_style, class_name ? class_name : frame_class(), title, style, r.left, r.top, r.right - r.left,
                    r.bottom - r.top, parent ? parent->m_hWnd : nullptr, nullptr, context);
}

BOOL CFrameWnd::LoadFrame(UINT resource_id, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resource_id;
    CString title;
    if (AfxLoadString(resource_id, title)) {
        // The resource string may hold several parts separated by line breaks, of which the first
        // is the title.
        if (const int nl = title.Find(L'\n'); nl >= 0) title = title.Left(nl);
    } else {
        title = AfxGetAppName();
    }
    if (!Create(nullptr, title, style, rectDefault, parent, nullptr, 0, context)) return FALSE;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    // With a context the first update is left to InitialUpdateFrame(), which sends the same
    // message.
    if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // The client comes before the layout, so that RecalcLayout() already finds the pane that fills
    // the remaining area.
    if (!OnCreateClient(cs, static_cast<CCreateContext*>(cs->lpCreateParams))) return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    // A frame without a view class is no failure: it simply starts without a client.
    if (context && context->m_pNewViewClass) return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    if (!context || !context->m_pNewViewClass) return nullptr;
    auto* view = dynamic_cast<CWnd*>(context->m_pNewViewClass->CreateObject());
    if (!view) return nullptr;
    // A view frees itself when its window goes; other windows do not.
    const bool frees_itself = view->IsKindOf(RUNTIME_CLASS(CView));
    const NcDestroyWatch watch(view);
    // The view starts with no size; the frame's layout gives it its place.
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, id, context)) {
        // A window made and destroyed again took a view with it; anything else is the frame's
        // to free (the object must not be read here: it may be gone).
        if (!watch.destroyed() || !frees_itself) delete view;
        return nullptr;
    }
    return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
    // Moving the bars can bring size messages back to the frame, and so another call from
    // OnSize(); the flag stops it from nesting.
    if (m_bInRecalcLayout || !m_hWnd) return;
    m_bInRecalcLayout = TRUE;
    // Cleared before the bars move, so that a request made meanwhile posts a message of its own.
    m_bLayoutPending = FALSE;
    // All child IDs take part, and the first pane gets what the bars leave, less m_rectBorder.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::DelayRecalcLayout(BOOL) {
    // Requests made before the message arrives share one layout.
    if (m_bLayoutPending) return;
    m_bLayoutPending = TRUE;
    PostMessage(WM_IDLEUPDATECMDUI, 0, 0);
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    // A direct RecalcLayout() in between has cleared the flag, and the late message then does
    // nothing.
    if (m_bLayoutPending) RecalcLayout();
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_IDLEUPDATECMDUI) {
        OnIdleUpdateCmdUI();
        return 0;
    }
    return CWnd::WindowProc(message, wp, lp);
}

BOOL CFrameWnd::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    // The base class gets the notice first; the frame supplies a tip only if it was not handled
    // there.
    if (CWnd::OnNotify(wp, lp, result)) return TRUE;
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    return hdr && hdr->code == TTN_GETDISPINFO && OnToolTipText(hdr, result);
}

BOOL CFrameWnd::OnToolTipText(NMHDR* hdr, LRESULT* result) {
    auto* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
    UINT_PTR id = hdr->idFrom;
    // The tool may be named by its window instead of its command; the control's ID then finds the
    // string.
    if (info->uFlags & TTF_IDISHWND) id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    CString full;
    if (id == 0 || !AfxLoadString(static_cast<UINT>(id), full)) return FALSE;
    // "prompt\ntip": the tip is the second part.
    const std::wstring text(full.GetString());
    const size_t newline = text.find(L'\n');
    // From "Open a file\nOpen" the tip is "Open". A string without a second part gives an empty
    // tip and still counts as handled.
    const std::wstring tip = newline == std::wstring::npos ? std::wstring() : text.substr(newline + 1);
    // Cut to the notice's own buffer, with room for the closing zero.
    const size_t n = std::min<size_t>(tip.size(), std::size(info->szText) - 1);
    std::wmemcpy(info->szText, tip.data(), n);
    info->szText[n] = 0;
    info->lpszText = info->szText;
    *result = 0;
    return TRUE;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A minimised frame has no useful client area to divide; the size message on restoring lays it
    // out.
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::ActivateFrame(int cmd_show) {
    if (cmd_show == -1) {
        CWinApp* app = AfxGetApp();
        // The application's start-up show state goes to its main frame, or to a frame shown while
        // there is no main window yet; others are shown normally.
        cmd_show = app && (app->m_pMainWnd == this || !app->m_pMainWnd) ? app->m_nCmdShow : SW_SHOWNORMAL;
    }
    ShowWindow(cmd_show);
    BringWindowToTop();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL add_to_title) {
    CDocument* doc = GetActiveDocument();
    // With FWS_ADDTOTITLE a document "Notes" in the frame "Editor" gives "Notes - Editor";
    // otherwise the frame's own title stands alone.
    if (add_to_title && (GetStyle() & FWS_ADDTOTITLE) && doc && !doc->GetTitle().IsEmpty())
        SetWindowText(doc->GetTitle() + L" - " + m_strTitle);
    else
        SetWindowText(m_strTitle);
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL make_visible) {
    CView* view = nullptr;
    if (!GetActiveView()) {
        CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST);
        // Only a pane that is a view can become active. The local stays null if the frame already
        // had an active view, and the calls below are then skipped.
        view = pane && pane->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(pane) : nullptr;
        // Not notified yet: the view is told at the end, once it is updated and shown.
        if (view) SetActiveView(view, FALSE);
    }
    if (make_visible) {
        // The views get their first update before the frame is shown.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        if (view) view->OnActivateFrame(WA_INACTIVE, this);
        // A frame already on screen keeps its state; -1 lets ActivateFrame() choose one.
        ActivateFrame(IsWindowVisible() ? SW_SHOW : -1);
        if (view) view->OnActivateView(TRUE, view, view);
    }
    (void)doc;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* old = m_pViewActive;
    if (view == old) return;
    m_pViewActive = nullptr;  // none while the views are told
    // While this runs GetActiveDocument() returns null, so a handler must use the views passed to
    // it.
    if (notify && old) old->OnActivateView(FALSE, view, old);
    // Set before the new view is told, so that it finds itself active in the handler.
    m_pViewActive = view;
    if (notify && view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) {
    // The active view (and its document) first, then the frame, then the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, extra, handler_info)) return TRUE;
    // The first one to handle a command ends the search, so a view's handler hides the frame's for
    // the same ID.
    if (CWnd::OnCmdMsg(id, code, extra, handler_info)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, extra, handler_info);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

void CFrameWnd::SetMessageText(LPCTSTR) {}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sys_menu) {
    if (sys_menu || !popup) return;
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = popup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        // The ID is 0 for a separator and -1 for a pop-up item, and both need their own treatment.
        state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue;  // a separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A pop-up item is asked through its first item; it is never greyed for lack of a handler.
            state.m_pSubMenu = popup->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu) continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            // An item without a handler is greyed only if the frame wants it and its ID lies below
            // 0xF000.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // An update handler may have added or removed items.
        const UINT count = popup->GetMenuItemCount();
        if (count < state.m_nIndexMax) {
            // The index goes back by the number of items lost: from 8 items to 5 at index 5 it
            // becomes 2. It then moves past items that still carry the ID just asked.
            state.m_nIndex -= state.m_nIndexMax - count;
            while (state.m_nIndex < count && popup->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID) ++state.m_nIndex;
        }
        // Taking the new count lets the loop reach items that a handler appended.
        state.m_nIndexMax = count;
    }
}

void CFrameWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    // The document can refuse, for instance over unsaved changes, before anything is closed.
    if (doc && !doc->CanCloseFrame(this)) return;
    // The frame deletes itself with its window, so the checks below use this copy of the handle
    // and not a member.
    const HWND self = m_hWnd;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Closing the main frame ends the application, so all documents are asked before the first
        // is closed.
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        if (!IsWindow(self)) return;
    }
    if (doc && doc->m_bAutoDelete) {
        // The last frame of a document closes the document, and the document its frames.
        int frames = 0;
        // Counts views in other frames, so two views in one frame count twice; only zero matters
        // below.
        for (POSITION pos = doc->GetFirstViewPosition(); pos;)
            if (CView* v = doc->GetNextView(pos); v && v->GetParentFrame() != this) ++frames;
        if (frames == 0) {
            doc->OnCloseDocument();
            // Closing the document may have destroyed this frame, and then nothing of it may be
            // touched.
            if (!IsWindow(self)) return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    // Floating bars of this frame go with it.
    for (INT_PTR i = m_listControlBars.GetSize(); i-- > 0;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars[i]);
        if (bar->IsFloating()) {
            // Only a separate mini frame is destroyed here, never this frame itself.
            if (CFrameWnd* mini = bar->GetDockingFrame(); mini && mini != this && IsWindow(mini->m_hWnd)) mini->DestroyWindow();
        }
    }
    CWnd::OnDestroy();
}

void CFrameWnd::OnNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Cleared before the quit message is posted, so the application does not keep a pointer to
        // a frame about to be deleted.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Comes last: it leads to PostNcDestroy(), which deletes the object, so no member may be used
    // afterwards.
    CWnd::OnNcDestroy();
}

// A frame must therefore be made with new, and nobody else may delete it once its window has gone.
void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::OnEraseBkgnd(CDC* dc) {
    // A view covers the client area; nothing shows between.
    if (m_pViewActive) return TRUE;
    return CWnd::OnEraseBkgnd(dc);
}

void CFrameWnd::OnSetFocus(CWnd* old) {
    // The keyboard belongs to the active view, so the frame passes the focus on and keeps it only
    // without one.
    if (m_pViewActive && IsWindow(m_pViewActive->m_hWnd)) m_pViewActive->SetFocus();
    else CWnd::OnSetFocus(old);
}

void CFrameWnd::add_control_bar(CControlBar* bar) {
    // A bar is listed once however often it is added, which is why remove_control_bar() can stop
    // at the first match.
    for (INT_PTR i = 0; i < m_listControlBars.GetSize(); ++i)
        if (m_listControlBars[i] == bar) return;
    m_listControlBars.Add(bar);
}

void CFrameWnd::remove_control_bar(CControlBar* bar) {
    for (INT_PTR i = 0; i < m_listControlBars.GetSize(); ++i)
        if (m_listControlBars[i] == bar) {
            m_listControlBars.RemoveAt(i);
            return;
        }
}

CControlBar* CFrameWnd::GetControlBar(UINT id) {
    for (INT_PTR i = 0; i < m_listControlBars.GetSize(); ++i) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars[i]);
        // A bar without a window has no control ID to compare and is passed over.
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id) return bar;
    }
    return nullptr;
}

// ---- CWnd's frame helpers ----

CFrameWnd* CWnd::GetParentFrame() const {
    // The search starts at the parent, so a frame is not its own parent frame.
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    // Unlike GetParentFrame(), this counts the window itself if it is a frame. The loop then
    // climbs to the outermost frame, and the result is null only when there is none at all.
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this))
                                                          : GetParentFrame();
    while (frame)
        if (CFrameWnd* up = frame->GetParentFrame()) frame = up;
        else break;
    return frame;
}
