// CSSizingControlBar: sizes for each position, the sizing edge on the inner side, tracking a
// drag on it, and fitting the first child.
#include "platform/winui/sizing_control_bar.h"

#include <algorithm>

// Gives a resizable control bar its layout sizes, its non-client sizing edge and the drag that
// changes them. The dock bar holding the bar decides which side the edge is on, which stored size
// applies and which way a drag grows it. A press on the edge goes from hit test to StartTracking;
// mouse moves then update the tracked size until the button goes up or the capture is lost, and
// StopTracking commits or restores it. The frame's RecalcLayout turns a changed size into a new
// window position.
IMPLEMENT_DYNAMIC(CSSizingControlBar, CControlBar)

namespace {
constexpr int kMinimumSide = 32;
// Serves as the length of a bar that fills its row, and as the room for a drag when there is no
// frame window to measure.
constexpr LONG kStretched = 32767;

LPCTSTR bar_class() {
    // The static registers the class at the first call and keeps its name for later ones. The
    // brush is a system colour index plus one, the form a window class takes in place of a brush
    // handle.
    static LPCTSTR name = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
    return name;
}

// Any other id, floating and 0 included, counts as vertical, so callers that need a docked bar
// must check IsEdgeDockBar first.
bool horizontal_dock(UINT id) { return id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_BOTTOM; }
}  // namespace

CSSizingControlBar::CSSizingControlBar()
    : m_szHorz(200, 100), m_szVert(200, 100), m_szFloat(200, 100), m_szMinHorz(kMinimumSide, kMinimumSide),
      m_szMinVert(kMinimumSide, kMinimumSide), m_szMinFloat(kMinimumSide, kMinimumSide) {}

CSSizingControlBar::~CSSizingControlBar() = default;

BOOL CSSizingControlBar::Create(LPCTSTR title, CWnd* parent, CSize size, UINT id, DWORD style) {
    m_szHorz = m_szVert = m_szFloat = size;
    m_dwStyle = style & CBRS_ALL;
    // The CBRS_ bits are kept in m_dwStyle and taken out here so that they are not read as window
    // style bits. The window starts with an empty rectangle and gets its size from the layout.
    const DWORD window_style = (style & ~CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN;
    return CWnd::Create(bar_class(), title, window_style, CRect(0, 0, 0, 0), parent, id);
}

UINT CSSizingControlBar::GetDockBarID() const {
    return m_pDockBar && m_pDockBar->m_hWnd ? static_cast<UINT>(m_pDockBar->GetDlgCtrlID()) : 0;
}

BOOL CSSizingControlBar::IsEdgeDockBar(UINT id) {
    return id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_LEFT || id == AFX_IDW_DOCKBAR_RIGHT ||
           id == AFX_IDW_DOCKBAR_BOTTOM;
}

// ---- layout ----

CSize CSSizingControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    // Only the length along the dock bar stretches; the thickness stays the stored one. With
    // m_szHorz at 200 x 100, a stretched horizontal bar answers 32767 x 100.
    if (horz) return CSize(stretch ? kStretched : m_szHorz.cx, m_szHorz.cy);
    return CSize(m_szVert.cx, stretch ? kStretched : m_szVert.cy);
}

CSize CSSizingControlBar::CalcDynamicLayout(int, DWORD mode) {
    // The layout runs once the bar sits in its new dock bar: the non-client area follows it.
    if (m_hWnd && GetDockBarID() != m_nNcDockBarID) refresh_frame();
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return CalcFixedLayout(mode & LM_STRETCH, (mode & LM_HORZDOCK) != 0);
    return m_szFloat;
}

void CSSizingControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CSSizingControlBar::refresh_frame() {
    CRect before;
    GetClientRect(&before);
    // Nothing moves or resizes; SWP_FRAMECHANGED alone makes the window compute its client area
    // again, through OnNcCalcSize.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CRect after;
    GetClientRect(&after);
    // The window kept its size but its client area did not: the contents are told.
    if (after.Size() != before.Size())
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(after.Width()), static_cast<WORD>(after.Height())));
}

void CSSizingControlBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    if (!(m_dwSizingStyle & SIZING_FIT_CHILD)) return;
    // GW_CHILD gives the first child in Z order, and only that one is fitted.
    if (HWND child = ::GetWindow(m_hWnd, GW_CHILD))
        ::SetWindowPos(child, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- non-client area ----

void CSSizingControlBar::NcCalcClient(LPRECT rect, UINT dock_bar_id) {
    // The edge comes off the side facing the frame's middle: a bar docked left, 200 wide with an
    // edge of 5, keeps a client width of 195.
    switch (dock_bar_id) {
        case AFX_IDW_DOCKBAR_TOP: rect->bottom -= m_cxEdge; break;
        case AFX_IDW_DOCKBAR_BOTTOM: rect->top += m_cxEdge; break;
        case AFX_IDW_DOCKBAR_LEFT: rect->right -= m_cxEdge; break;
        case AFX_IDW_DOCKBAR_RIGHT: rect->left += m_cxEdge; break;
        default: break;  // floating: the small frame gives the border
    }
    // A bar thinner than its edge gets an empty client rectangle instead of an inverted one.
    rect->right = std::max(rect->right, rect->left);
    rect->bottom = std::max(rect->bottom, rect->top);
}

void CSSizingControlBar::NcPaintGripper(CDC*, const CRect&) {}

void CSSizingControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    // Remembering the dock bar here is what lets CalcDynamicLayout see a later change and refresh
    // the frame just once for it. The first rectangle comes in as the window's and leaves as the
    // client's.
    m_nNcDockBarID = GetDockBarID();
    NcCalcClient(&params->rgrc[0], m_nNcDockBarID);
}

void CSSizingControlBar::OnNcPaint() {
    CWindowDC dc(this);
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    ClientToScreen(&client);
    // A window DC has its origin at the window's corner, so both rectangles are shifted there. The
    // client goes first, since the next line sets the window's left and top to zero.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    const int saved = dc.SaveDC();
    // Keeps the background fill off the contents; RestoreDC lifts this clip again before the
    // gripper is painted.
    dc.ExcludeClipRect(&client);
    dc.FillSolidRect(&window, GetSysColor(COLOR_BTNFACE));
    // The sizing edge: a raised line between the client area and the bar's inner border.
    CRect edge = window;
    switch (GetDockBarID()) {
        case AFX_IDW_DOCKBAR_TOP: edge.top = client.bottom; break;
        case AFX_IDW_DOCKBAR_BOTTOM: edge.bottom = client.top; break;
        case AFX_IDW_DOCKBAR_LEFT: edge.left = client.right; break;
        case AFX_IDW_DOCKBAR_RIGHT: edge.right = client.left; break;
        default: edge.SetRectEmpty(); break;
    }
    if (!edge.IsRectEmpty()) dc.Draw3dRect(&edge, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    dc.RestoreDC(saved);
    NcPaintGripper(&dc, client);
}

int CSSizingControlBar::edge_hit_code() const {
    switch (GetDockBarID()) {
        case AFX_IDW_DOCKBAR_TOP: return HTBOTTOM;
        case AFX_IDW_DOCKBAR_BOTTOM: return HTTOP;
        case AFX_IDW_DOCKBAR_LEFT: return HTRIGHT;
        case AFX_IDW_DOCKBAR_RIGHT: return HTLEFT;
        default: return HTNOWHERE;
    }
}

LRESULT CSSizingControlBar::OnNcHitTest(CPoint point) {
    CRect window, client;
    GetWindowRect(&window);
    if (!window.PtInRect(point)) return HTNOWHERE;
    GetClientRect(&client);
    ClientToScreen(&client);
    const int code = edge_hit_code();
    // The edge is whatever lies beyond the client area on the inner side. Docked left with a
    // window from x 0 to 200 and an edge of 5, x from 195 to 199 answers HTRIGHT.
    const bool on_edge = (code == HTRIGHT && point.x >= client.right) || (code == HTLEFT && point.x < client.left) ||
                         (code == HTBOTTOM && point.y >= client.bottom) || (code == HTTOP && point.y < client.top);
    // The rest of the non-client area (a derived bar's caption) takes the mouse as client area.
    return on_edge ? code : HTCLIENT;
}

BOOL CSSizingControlBar::OnSetCursor(CWnd* wnd, UINT hit_test, UINT message) {
    if (hit_test == HTLEFT || hit_test == HTRIGHT) {
        ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    if (hit_test == HTTOP || hit_test == HTBOTTOM) {
        ::SetCursor(LoadCursor(nullptr, IDC_SIZENS));
        return TRUE;
    }
    return CControlBar::OnSetCursor(wnd, hit_test, message);
}

// ---- mouse ----

void CSSizingControlBar::OnNcLButtonDown(UINT hit_test, CPoint point) {
    // For a floating bar edge_hit_code is HTNOWHERE too, so without the first test a press with
    // that code would count as one on the edge.
    if (hit_test != static_cast<UINT>(HTNOWHERE) && static_cast<int>(hit_test) == edge_hit_code()) {
        StartTracking(point);
        return;
    }
    CControlBar::OnNcLButtonDown(hit_test, point);
}

void CSSizingControlBar::OnLButtonDown(UINT flags, CPoint point) {
    // OnNcHitTest reports everything off the edge as client area, so presses on a derived bar's
    // caption arrive here as well and start the dock drag.
    if (m_pDockContext && !m_bTracking) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    CControlBar::OnLButtonDown(flags, point);
}

void CSSizingControlBar::OnLButtonUp(UINT flags, CPoint point) {
    if (m_bTracking) {
        StopTracking(TRUE);
        return;
    }
    CControlBar::OnLButtonUp(flags, point);
}

void CSSizingControlBar::OnMouseMove(UINT flags, CPoint point) {
    if (m_bTracking) {
        CPoint screen = point;
        // Screen coordinates stay steady while a live resize moves the bar's own origin, as it
        // does for one docked right or at the bottom.
        ClientToScreen(&screen);
        OnTrackUpdateSize(screen);
    }
    CControlBar::OnMouseMove(flags, point);
}

void CSSizingControlBar::OnCaptureChanged(CWnd* wnd) {
    // Another window took the mouse: the resize is abandoned.
    if (m_bTracking && wnd != this) StopTracking(FALSE);
    CControlBar::OnCaptureChanged(wnd);
}

// ---- tracking a resize ----

int& CSSizingControlBar::tracked_dimension() {
    // Returned by reference, so that tracking writes straight into the size CalcFixedLayout
    // answers with.
    return horizontal_dock(GetDockBarID()) ? m_szHorz.cy : m_szVert.cx;
}

int CSSizingControlBar::tracked_limit() const {
    // No bigger than the frame's client area in that direction.
    CRect room(0, 0, kStretched, kStretched);
    if (m_pDockSite && m_pDockSite->m_hWnd) m_pDockSite->GetClientRect(&room);
    return horizontal_dock(GetDockBarID()) ? room.Height() : room.Width();
}

void CSSizingControlBar::StartTracking(CPoint screen) {
    const UINT id = GetDockBarID();
    if (m_bTracking || !IsEdgeDockBar(id) || !m_pDockSite) return;
    CRect window;
    GetWindowRect(&window);
    m_ptTrackStart = screen;
    // The drag starts from the size on screen, which can differ from the stored one.
    m_nTrackStart = m_nTrackSize = horizontal_dock(id) ? window.Height() : window.Width();
    m_bTracking = TRUE;
    // With the capture, moves and the button release still arrive when the mouse leaves the thin
    // edge.
    SetCapture();
    if (!m_bDragShowContent) invert_tracker();
}

void CSSizingControlBar::OnTrackUpdateSize(CPoint& point) {
    if (!m_bTracking) return;
    const UINT id = GetDockBarID();
    const bool horz = horizontal_dock(id);
    int delta = horz ? point.y - m_ptTrackStart.y : point.x - m_ptTrackStart.x;
    // The inner edge of a bar docked right or at the bottom is its left or top edge.
    if (id == AFX_IDW_DOCKBAR_RIGHT || id == AFX_IDW_DOCKBAR_BOTTOM) delta = -delta;
    const int smallest = horz ? m_szMinHorz.cy : m_szMinVert.cx;
    // The upper bound is never below the lower, as std::clamp requires: with a minimum of 32 and a
    // frame 20 wide, both are 32. Docked right at 200, a move 30 to the left gives 230.
    const int size = std::clamp(m_nTrackStart + delta, smallest, std::max(smallest, tracked_limit()));
    if (size == m_nTrackSize) return;
    if (m_bDragShowContent) {
        m_nTrackSize = tracked_dimension() = size;
        m_pDockSite->RecalcLayout();
        return;
    }
    // Inverting the same pixels twice restores them, so the first call removes the old line and
    // must run before m_nTrackSize changes.
    invert_tracker();
    m_nTrackSize = size;
    invert_tracker();
}

void CSSizingControlBar::StopTracking(BOOL accept) {
    if (!m_bTracking) return;
    m_bTracking = FALSE;  // before the capture goes, which reports back here
    if (GetCapture() == this) ReleaseCapture();
    // The line is placed from the bar's window rectangle, so it has to be removed before the
    // layout moves the bar.
    if (!m_bDragShowContent) invert_tracker();
    const int size = accept ? m_nTrackSize : m_nTrackStart;
    // An accepted live resize has already been laid out and is skipped. A live drag from 200 to
    // 260 that loses the capture finds 260 stored, puts 200 back and lays out again.
    if (tracked_dimension() != size || !m_bDragShowContent) {
        tracked_dimension() = size;
        if (m_pDockSite) m_pDockSite->RecalcLayout();
    }
}

void CSSizingControlBar::invert_tracker() {
    if (!m_pDockSite || !m_pDockSite->m_hWnd) return;
    // The inner edge where the tracked size would put it, drawn over the frame's client area.
    CRect bar, line;
    GetWindowRect(&bar);
    line = bar;
    const int size = m_nTrackSize;
    // The outer side stays fixed and the line lies just inside the new inner edge. With an edge of
    // 5 and a size of 260, a bar docked left at 0 gets 255 to 260, one docked right at 1000 gets
    // 740 to 745.
    switch (GetDockBarID()) {
        case AFX_IDW_DOCKBAR_TOP: line.top = bar.top + size - m_cxEdge, line.bottom = line.top + m_cxEdge; break;
        case AFX_IDW_DOCKBAR_BOTTOM: line.bottom = bar.bottom - size + m_cxEdge, line.top = line.bottom - m_cxEdge; break;
        case AFX_IDW_DOCKBAR_LEFT: line.left = bar.left + size - m_cxEdge, line.right = line.left + m_cxEdge; break;
        case AFX_IDW_DOCKBAR_RIGHT: line.right = bar.right - size + m_cxEdge, line.left = line.right - m_cxEdge; break;
        default: return;
    }
    m_pDockSite->ScreenToClient(&line);
    CClientDC dc(m_pDockSite);
    CBrush* old = dc.SelectObject(CDC::GetHalftoneBrush());
    dc.PatBlt(line.left, line.top, line.Width(), line.Height(), PATINVERT);
    dc.SelectObject(old);
}
