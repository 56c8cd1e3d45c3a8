// A frame's docking: its four dock bars, docking and floating bars, showing and hiding them.
#include "platform/winui/frame.h"
#include "platform/winui/window_impl.h"

using qen::winui::NcDestroyWatch;

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

namespace {
// The dock bars in the order they take their room: top and bottom span the whole width.
struct DockSide {
    UINT id;
    DWORD style;
};
constexpr DockSide kSides[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
                               {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
                               {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
                               {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT}};
}  // namespace

void CFrameWnd::EnableDocking(DWORD dock_style) {
    m_dwDockStyle = dock_style;
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const DockSide& side : kSides) {
        if (!(dock_style & side.style & CBRS_ALIGN_ANY) || GetControlBar(side.id)) continue;
        auto* dock = new CDockBar;
        // A dock bar frees itself when a creation that failed ends; one refused earlier is ours.
        const NcDestroyWatch watch(dock);
        if (!dock->Create(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD | WS_VISIBLE | side.style, side.id) &&
            !watch.destroyed())
            delete dock;
    }
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dock_bar_id, LPCRECT rect) {
    CDockBar* dock = nullptr;
    if (dock_bar_id) dock = dynamic_cast<CDockBar*>(GetControlBar(dock_bar_id));
    for (const DockSide& side : kSides) {
        if (dock) break;
        if (bar && (bar->m_dwDockStyle & side.style & CBRS_ALIGN_ANY)) dock = dynamic_cast<CDockBar*>(GetControlBar(side.id));
    }
    DockControlBar(bar, dock, rect);
}

void CFrameWnd::DockControlBar(CControlBar* bar, CDockBar* dock, LPCRECT rect) {
    if (!bar || !dock) return;
    CDockBar* old = bar->m_pDockBar;
    CFrameWnd* old_frame = old && old->m_bFloating ? dynamic_cast<CFrameWnd*>(old->GetParent()) : nullptr;
    bar->m_pDockSite = this;
    add_control_bar(bar);
    dock->DockControlBar(bar, rect);
    // A floating frame left empty goes.
    if (old_frame && old && old->GetDockedCount() == 0) old_frame->DestroyWindow();
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style) {
    if (!bar) return;
    CMiniDockFrameWnd* mini = nullptr;
    if (bar->IsFloating()) mini = dynamic_cast<CMiniDockFrameWnd*>(bar->m_pDockBar->GetParent());
    if (!mini) {
        const CRuntimeClass* cls = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
        mini = dynamic_cast<CMiniDockFrameWnd*>(cls->CreateObject());
        if (!mini) return;
        // A frame frees itself when a creation that failed ends; one refused earlier is ours.
        const NcDestroyWatch watch(mini);
        if (!mini->Create(this, style)) {
            if (!watch.destroyed()) delete mini;
            return;
        }
        mini->GetDockBar()->DockControlBar(bar);
    }
    bar->m_pDockSite = this;
    add_control_bar(bar);
    mini->RecalcLayout();
    mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (bar->IsVisible()) mini->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
    if (!bar) return;
    if (delay) {
        bar->DelayShow(show);
        DelayRecalcLayout();
    } else {
        bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
        if (bar->IsFloating())
            if (CFrameWnd* mini = bar->GetDockingFrame(); mini && mini != this) mini->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        RecalcLayout();
    }
}

// ---- floating frames ----

BOOL CMiniFrameWnd::Create(LPCTSTR class_name, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, class_name, title, style, rect, parent, id);
}

BOOL CMiniFrameWnd::CreateEx(DWORD ex_style, LPCTSTR class_name, LPCTSTR title, DWORD style, const RECT& rect,
                             CWnd* parent, UINT) {
    m_strTitle = title ? title : L"";
    return CFrameWnd::Create(class_name, title, style, rect, parent, nullptr, ex_style | WS_EX_TOOLWINDOW);
}

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(new CDockBar(TRUE)) {}

CMiniDockFrameWnd::~CMiniDockFrameWnd() {
    // A dock bar whose window never came to be is not freed by its window.
    if (m_wndDockBar && !m_wndDockBar->m_hWnd) delete m_wndDockBar;
}

BOOL CMiniDockFrameWnd::Create(CWnd* parent, DWORD bar_style) {
    if (!CMiniFrameWnd::CreateEx(0, nullptr, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(0, 0, 100, 50), parent))
        return FALSE;
    return m_wndDockBar->Create(this, WS_CHILD | WS_VISIBLE | (bar_style & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT);
}

void CMiniDockFrameWnd::OnDestroy() {
    // From here the dock bar's window frees it.
    if (m_wndDockBar && m_wndDockBar->m_hWnd) m_wndDockBar = nullptr;
    CMiniFrameWnd::OnDestroy();
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd || !m_wndDockBar || !m_wndDockBar->m_hWnd) return;
    // The floating frame is as big as its bars, and takes the first one's title.
    const CSize size = m_wndDockBar->CalcFixedLayout(FALSE, TRUE);
    m_wndDockBar->MoveWindow(0, 0, size.cx, size.cy);
    CRect client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, size.cx + window.Width() - client.Width(), size.cy + window.Height() - client.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (INT_PTR i = 0; i < m_wndDockBar->m_arrBars.GetSize(); ++i)
        if (auto* bar = static_cast<CControlBar*>(m_wndDockBar->m_arrBars[i])) {
            CString title;
            bar->GetWindowText(title);
            SetWindowText(title);
            break;
        }
}

void CMiniDockFrameWnd::OnClose() {
    // Closing a floating frame hides its bars; they stay the frame's.
    for (INT_PTR i = 0; m_wndDockBar && i < m_wndDockBar->m_arrBars.GetSize(); ++i)
        if (auto* bar = static_cast<CControlBar*>(m_wndDockBar->m_arrBars[i])) bar->ShowWindow(SW_HIDE);
    ShowWindow(SW_HIDE);
}
