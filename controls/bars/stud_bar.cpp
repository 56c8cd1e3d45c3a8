/*
 * Reserves a strip above the client area while docked, paints the caption there, and turns clicks
 * on its two buttons into a hide or a request to the frame. The buttons' rectangles are in window
 * coordinates, so mouse points are converted before each hit test. Mouse moves set the hover state
 * and leaving clears it, while command updates repaint the caption when the focus enters or leaves
 * the bar.
 */
#include "controls/bars/stud_bar.h"

#include "controls/bars/bar_caption.h"

#include <algorithm>
#include <cwchar>

IMPLEMENT_DYNAMIC(CSStudBar, CSSizingControlBar)

CSStudBar::CSStudBar() : m_pCloseBtn(new CSIconCloseDrawButton), m_pStudBtn(new CSIconVStudDrawButton) {}

CSStudBar::~CSStudBar() {
    delete m_pCloseBtn;
    delete m_pStudBtn;
}

int CSStudBar::OnCreate(LPCREATESTRUCT cs) {
    if (CSSizingControlBar::OnCreate(cs) == -1) return -1;
    BOOL full_drag = FALSE;
    if (SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full_drag, 0)) m_bDragShowContent = full_drag;

    LOGFONT lf{};
    lf.lfHeight = 12;
    lf.lfWidth = 6;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = FF_SWISS | FIXED_PITCH;
    std::wcsncpy(lf.lfFaceName, L"宋体", LF_FACESIZE - 1);
    m_fontCaption.CreateFontIndirect(&lf);

    m_ToolTip.Create(this);
    AttachCaptionButtons(this, &m_ToolTip, m_pCloseBtn, m_pStudBtn);
    return 0;
}

void CSStudBar::OnPaint() {
    // The child covers the client area.
    CPaintDC dc(this);
}

// ---- caption ----

void CSStudBar::NcCalcClient(LPRECT rect, UINT dock_bar_id) {
    CSSizingControlBar::NcCalcClient(rect, dock_bar_id);
    // The cap at the bottom keeps a very low bar from getting an inverted rectangle: with 10
    // pixels of height and a gripper of 18, the client area ends up empty.
    if (IsEdgeDockBar(dock_bar_id)) rect->top = std::min<LONG>(rect->top + m_nGripperHeight, rect->bottom);
}

void CSStudBar::NcPaintGripper(CDC* dc, const CRect& client) {
    if (!IsDocked()) return;
    // The band reaches 2 pixels beyond the gripper at both ends: a client top of 20 and a gripper
    // of 18 give 0 to 22.
    const CRect band(client.left, client.top - m_nGripperHeight - 2, client.right, client.top + 2);
    CString title;
    GetWindowText(title);
    DrawBarCaption(dc, title, &m_fontCaption, m_bActive, TRUE, band, m_pCloseBtn, m_pStudBtn);
}

void CSStudBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
    if (!IsDocked()) return;
    CWnd* focus = GetFocus();
    const BOOL active = focus && (focus == this || IsChild(focus));
    // Command updates arrive again and again while the program idles, so the caption is repainted
    // only when the state changes.
    if (active == m_bActive) return;
    m_bActive = active;
    SendMessage(WM_NCPAINT);
}

BOOL CSStudBar::PreTranslateMessage(MSG* msg) {
    if (m_ToolTip.m_hWnd) m_ToolTip.RelayEvent(msg);
    return CSSizingControlBar::PreTranslateMessage(msg);
}

// ---- mouse ----

CPoint CSStudBar::ClientToWindow(CPoint point) const {
    CRect window;
    GetWindowRect(&window);
    ClientToScreen(&point);
    return CPoint(point.x - window.left, point.y - window.top);
}

void CSStudBar::OnMouseMove(UINT flags, CPoint point) {
    // A leave request is good for one WM_MOUSELEAVE, so OnMouseLeave clears the flag and the next
    // move asks again.
    if (!m_bTrackingLeave) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_bTrackingLeave = TrackMouseEvent(&tme);
    }
    // The buttons' places are those of the last docked caption: a floating bar shows none.
    if (IsDocked()) {
        const CPoint at = ClientToWindow(point);
        m_pCloseBtn->UpdateHover(at);
        m_pStudBtn->UpdateHover(at);
    }
    if (m_bTracking) {
        CPoint screen = point;
        ClientToScreen(&screen);
        OnTrackUpdateSize(screen);
    }
    Default();
}

void CSStudBar::OnMouseLeave() {
    m_bTrackingLeave = FALSE;
    const CPoint away(-100, -100);
    m_pCloseBtn->UpdateHover(away);
    m_pStudBtn->UpdateHover(away);
}

void CSStudBar::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    if (IsDocked() && !m_bTracking) {
        const CPoint at = ClientToWindow(point);
        if (m_pCloseBtn->GetRect().PtInRect(at)) {
            m_pCloseBtn->SetState(CSDrawButton::kPressed);
            m_pCloseBtn->Draw();
            if (CFrameWnd* frame = GetDockingFrame()) frame->ShowControlBar(this, FALSE, FALSE);
            return;
        }
        if (m_pStudBtn->GetRect().PtInRect(at)) {
            m_pStudBtn->SetState(CSDrawButton::kPressed);
            m_pStudBtn->Draw();
            // Posted, not sent, so the frame rearranges its bars after this click handler has
            // returned.
            if (CFrameWnd* frame = GetParentFrame())
                frame->PostMessage(WM_SBAR_AUTOHIDE_ON, GetDockBarID(), reinterpret_cast<LPARAM>(this));
            return;
        }
    }
    CSSizingControlBar::OnLButtonDown(flags, point);
}

// ---- auto-hide ----

void CSStudBar::GetAutoHideInfo(int& active, CPtrArray& pages) {
    active = 0;
    // CPtrArray holds bare pointers and frees nothing, so whoever receives the pages has to delete
    // this item.
    auto* page = new CSAutoHidePageItem;
    GetWindowText(page->m_strTitle);
    pages.Add(page);
}

void CSStudBar::RecalcLayout() {
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.Width()), static_cast<WORD>(client.Height())));
}
