// CDockContext: a bar dragged by the user to another edge of its frame or off it, and the
// toggle between docked and floating.
#include "platform/winui/frame.h"

#include <QEventLoop>

namespace {
constexpr int kDockZone = 32;  // a drop this close to an edge of the frame docks there

struct Drag {
    QEventLoop* loop = nullptr;
    POINT last{0, 0};
} drag;

// Takes every mouse message while a bar is dragged.
LRESULT drag_hook(int code, WPARAM message, LPARAM lp) {
    if (code != HC_ACTION || !drag.loop) return CallNextHookEx(nullptr, code, message, lp);
    const auto* mh = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lp);
    drag.last = mh->pt;
    if (message == WM_LBUTTONUP || message == WM_RBUTTONDOWN) drag.loop->quit();
    return 1;
}

// The edge of the frame's client area the point is dropped near, among those allowed.
UINT dock_bar_at(CFrameWnd* frame, CPoint screen, DWORD allowed) {
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    if (!client.PtInRect(screen)) return 0;
    if ((allowed & CBRS_ALIGN_TOP) && screen.y < client.top + kDockZone) return AFX_IDW_DOCKBAR_TOP;
    if ((allowed & CBRS_ALIGN_BOTTOM) && screen.y >= client.bottom - kDockZone) return AFX_IDW_DOCKBAR_BOTTOM;
    if ((allowed & CBRS_ALIGN_LEFT) && screen.x < client.left + kDockZone) return AFX_IDW_DOCKBAR_LEFT;
    if ((allowed & CBRS_ALIGN_RIGHT) && screen.x >= client.right - kDockZone) return AFX_IDW_DOCKBAR_RIGHT;
    return 0;
}
}  // namespace

CDockContext::CDockContext(CControlBar* bar) : m_pBar(bar), m_pDockSite(bar ? bar->m_pDockSite : nullptr) {}

void CDockContext::StartDrag(CPoint point) {
    if (m_bDragging || !m_pBar || !m_pBar->m_hWnd) return;
    if (!m_pDockSite) m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite) return;
    m_bDragging = TRUE;
    const HWND bar = m_pBar->m_hWnd;
    ::SetCapture(bar);
    QEventLoop loop;
    drag = Drag{&loop, POINT{point.x, point.y}};
    HHOOK hook = SetWindowsHookEx(WH_MOUSE, drag_hook, nullptr, GetCurrentThreadId());
    loop.exec();
    UnhookWindowsHookEx(hook);
    drag.loop = nullptr;
    if (::GetCapture() == bar) ::ReleaseCapture();
    m_bDragging = FALSE;
    if (!IsWindow(bar)) return;
    const CPoint drop(drag.last.x, drag.last.y);
    if (const UINT side = dock_bar_at(m_pDockSite, drop, m_pBar->m_dwDockStyle)) {
        m_uMRUDockID = side;
        m_pDockSite->DockControlBar(m_pBar, side);
    } else if (drop != point) {
        m_ptMRUFloatPos = drop;
        m_pDockSite->FloatControlBar(m_pBar, drop, m_pBar->m_dwStyle & CBRS_ALIGN_ANY);
    }
}

void CDockContext::ToggleDocking() {
    if (!m_pBar || !m_pDockSite) return;
    if (m_pBar->IsFloating()) {
        m_pDockSite->DockControlBar(m_pBar, m_uMRUDockID);
        return;
    }
    if (m_pBar->m_pDockBar) m_uMRUDockID = static_cast<UINT>(m_pBar->m_pDockBar->GetDlgCtrlID());
    CRect r;
    m_pBar->GetWindowRect(&r);
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos == CPoint(0, 0) ? r.TopLeft() : m_ptMRUFloatPos,
                                 m_dwMRUFloatStyle ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
}
