/*
 * Runs the pop-out's self-drawn caption and decides when the window hides. OnNcCalcSize reserves
 * the caption strip, OnNcPaint draws it, and OnNcHitTest maps the mouse to the codes that
 * OnNcLButtonUp acts on. For hiding, mouse moves arrive in OnMouseMove with screen coordinates;
 * one outside the keep-open zone starts a timer, and OnTimer checks the cursor again before it
 * hides the window. Hiding leaves the window alive, so a tab can show it again.
 */
#include "controls/bars/auto_hide_float_wnd.h"

#include "controls/bars/auto_hide_bar.h"
#include "controls/bars/bar_caption.h"

namespace {
constexpr int kZoneMargin = 4;

LPCTSTR float_class() {
    static LPCTSTR name = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    return name;
}
}  // namespace

CSAutoHideFloatWnd::CSAutoHideFloatWnd() : m_pCloseBtn(new CSIconCloseDrawButton), m_pPinBtn(new CSIconHStudDrawButton) {}

CSAutoHideFloatWnd::~CSAutoHideFloatWnd() {
    // Destroyed here, while OnDestroy of this class can still run and take the window off the
    // mouse watcher, and before the buttons that its handlers use are deleted.
    if (m_hWnd) DestroyWindow();
    delete m_pCloseBtn;
    delete m_pPinBtn;
}

BOOL CSAutoHideFloatWnd::Create(CWnd* owner, const CRect& rect, CAutoHideBarItem* item, DWORD bar_style) {
    m_pItem = item;
    m_dwStyle = bar_style;
    // Made hidden: it shows when the mouse rests on a tab.
    return CreateEx(0, float_class(), nullptr, WS_POPUP | WS_BORDER | WS_THICKFRAME, rect, owner, 0);
}

int CSAutoHideFloatWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    CSAutoHideMouseWatcher::Register(this);
    m_fontCaption.CreatePointFont(85, L"Tahoma");
    m_ToolTip.Create(this);
    AttachCaptionButtons(this, &m_ToolTip, m_pCloseBtn, m_pPinBtn);
    return 0;
}

void CSAutoHideFloatWnd::OnDestroy() {
    CSAutoHideMouseWatcher::Unregister(this);
    CWnd::OnDestroy();
}

BOOL CSAutoHideFloatWnd::PreTranslateMessage(MSG* msg) {
    if (m_ToolTip.m_hWnd) m_ToolTip.RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

// ---- caption ----

void CSAutoHideFloatWnd::OnNcCalcSize(BOOL calc_valid_rects, NCCALCSIZE_PARAMS* params) {
    Default();
    // Default has already taken off the borders. The cap at the bottom edge keeps the client
    // height from going negative: 10 pixels less an 18 pixel caption gives 0.
    params->rgrc[0].top = std::min(params->rgrc[0].top + m_nCaptionHeight, params->rgrc[0].bottom);
}

void CSAutoHideFloatWnd::OnNcPaint() {
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height(), frame = GetSystemMetrics(SM_CXFRAME);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    dc.FillSolidRect(0, 0, frame, h, face);
    dc.FillSolidRect(w - frame, 0, frame, h, face);
    dc.FillSolidRect(0, h - frame, w, frame, face);
    dc.FillSolidRect(0, 0, w, frame + m_nCaptionHeight, face);
    DrawBarCaption(&dc, m_strTitle, &m_fontCaption, m_bActive, m_bActive, CRect(-2, -2, w + 2, m_nCaptionHeight + 2),
                   m_pCloseBtn, m_pPinBtn);
}

void CSAutoHideFloatWnd::SetCaptionActive(BOOL active) {
    m_bActive = active;
    SendMessage(WM_NCPAINT);
}

CPoint CSAutoHideFloatWnd::ScreenToWindow(CPoint point) const {
    CRect window;
    GetWindowRect(&window);
    return CPoint(point.x - window.left, point.y - window.top);
}

LRESULT CSAutoHideFloatWnd::OnNcHitTest(CPoint point) {
    const CPoint at = ScreenToWindow(point);
    // Both buttons are updated before either result is used, so the one the mouse has left drops
    // its hover state.
    const BOOL on_close = m_pCloseBtn->UpdateHover(at);
    const BOOL on_pin = m_pPinBtn->UpdateHover(at);
    return on_close ? kHitClose : on_pin ? kHitPin : kHitElsewhere;
}

void CSAutoHideFloatWnd::OnNcMouseMove(UINT hit_test, CPoint point) {
    const CPoint at = ScreenToWindow(point);
    m_pCloseBtn->UpdateHover(at);
    m_pPinBtn->UpdateHover(at);
    Default();
}

void CSAutoHideFloatWnd::OnNcLButtonDown(UINT hit_test, CPoint point) {
    if (!m_bActive) SetCaptionActive(TRUE);
    Default();
}

void CSAutoHideFloatWnd::OnNcLButtonUp(UINT hit_test, CPoint point) {
    Default();
    SetCaptionActive(TRUE);
    SetFocus();
    if (hit_test == kHitClose) {
        // The group and its page stay as they are.
        ShowWindow(SW_HIDE);
    } else if (hit_test == kHitPin && m_pItem && m_pItem->m_pOwner) {
        // Unpinning destroys this window: it happens after this handler, from the bar's queue.
        m_pItem->m_pOwner->PostMessage(WM_SBAR_UNPIN_ITEM, 0, reinterpret_cast<LPARAM>(m_pItem));
    }
}

int CSAutoHideFloatWnd::OnMouseActivate(CWnd* top_level, UINT hit_test, UINT message) {
    SetCaptionActive(TRUE);
    SetFocus();
    return CWnd::OnMouseActivate(top_level, hit_test, message);
}

BOOL CSAutoHideFloatWnd::OnNcActivate(BOOL active) {
    if (!active) {
        ShowWindow(SW_HIDE);
        m_bActive = FALSE;
    }
    return CWnd::OnNcActivate(active);
}

void CSAutoHideFloatWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Relies on the borrowed page being the window's first child.
    if (HWND page = ::GetWindow(m_hWnd, GW_CHILD)) ::MoveWindow(page, 0, 0, cx, cy, TRUE);
}

// ---- hiding when the mouse stays away ----

BOOL CSAutoHideFloatWnd::IsInKeepOpenZone(CPoint screen) const {
    if (!m_hWnd || !IsWindowVisible()) return FALSE;
    CRect body;
    GetClientRect(&body);
    ClientToScreen(&body);
    // A client area of x 100-300, y 118-400 becomes y 100-400 with the caption, then x 96-304, y
    // 96-404 with the margin.
    body.top -= m_nCaptionHeight;
    body.InflateRect(kZoneMargin, kZoneMargin);
    if (body.PtInRect(screen)) return TRUE;
    // The tab on the auto-hide bar, stretched over the gap to the pop-out.
    if (!m_pItem || !m_pItem->m_pOwner || !m_pItem->m_pOwner->m_hWnd) return FALSE;
    CRect tab = m_rectTab, window;
    m_pItem->m_pOwner->ClientToScreen(&tab);
    GetWindowRect(&window);
    switch (m_dwStyle & CBRS_ALIGN_ANY) {
        // With a left bar at x 0-22 the tab ends at 20, because of the bar's inner margin, and the
        // pop-out starts at 22; stretching the tab lets the mouse cross without leaving the zone.
        case CBRS_ALIGN_LEFT: tab.right = std::max(tab.right, window.left); break;
        case CBRS_ALIGN_RIGHT: tab.left = std::min(tab.left, window.right); break;
        case CBRS_ALIGN_TOP: tab.bottom = std::max(tab.bottom, window.top); break;
        case CBRS_ALIGN_BOTTOM: tab.top = std::min(tab.top, window.bottom); break;
        default: break;
    }
    return tab.PtInRect(screen);
}

void CSAutoHideFloatWnd::OnMouseMove(UINT flags, CPoint point) {
    if (m_bChecking) return;
    // The watcher's moves carry screen coordinates.
    if (IsInKeepOpenZone(point)) {
        Default();
        return;
    }
    // Setting a timer with the same id restarts it, so the delay counts from the last move
    // outside.
    SetTimer(kCloseTimer, kCloseDelayMs);
}

void CSAutoHideFloatWnd::OnTimer(UINT_PTR id) {
    if (id != kCloseTimer) {
        CWnd::OnTimer(id);
        return;
    }
    m_bChecking = TRUE;
    CPoint cursor;
    // Asks for the cursor's present position, since the move that started the timer is a second
    // old.
    GetCursorPos(&cursor);
    if (!IsInKeepOpenZone(cursor)) ShowWindow(SW_HIDE);
    m_bChecking = FALSE;
    // Makes the timer fire once; the next move outside the zone starts it again.
    KillTimer(kCloseTimer);
}
