// CSTabbedPanel: the mouse, the arrows' auto-repeat, showing, sizing and style changes.
#include "controls/bars/tabbed_panel.h"

#include <algorithm>

namespace {
// OnTimer hands every other timer id on to CWnd.
constexpr UINT_PTR kRepeatTimer = 49;
constexpr UINT kFirstRepeatMs = 400, kNextRepeatMs = 100;
}  // namespace

// A press has three outcomes: an arrow scrolls by one and starts the repeat, a plain button is
// selected, and a pop-up button asks the parent through TPN_POPUP.
void CSTabbedPanel::OnLButtonDown(UINT flags, CPoint point) {
    m_bPressed = true;
    const int hit = GetPointIndex(point);
    if (hit == TPHT_LEFTARROW || hit == TPHT_RIGHTARROW) {
        const bool left = hit == TPHT_LEFTARROW;
        int& state = left ? m_nLeftArrowState : m_nRightArrowState;
        if (state == 0) {
            // With five buttons the first visible index stays within 0 to 4. The inner max keeps
            // the upper bound at 0 for an empty strip, since std::clamp needs low <= high.
            m_nFirstVisible = std::clamp(m_nFirstVisible + (left ? -1 : 1), 0, std::max(0, GetButtonCount() - 1));
            // This must come before UpdateLRArrowState, which turns the state into 2 once the end
            // is reached. The test below then starts no timer for an arrow that has just been
            // disabled.
            state = 1;
            UpdateLRArrowState(FALSE);
            Repaint();
            // Held down, the arrow repeats: after a pause, then faster.
            if (state == 1) m_nRepeatTimer = SetTimer(kRepeatTimer, kFirstRepeatMs);
        }
        SetCapture();
        return;
    }
    if (hit >= 0 && hit < GetButtonCount()) {
        // Kept as a pointer, not an index: IndexOf finds the button again after calls that may
        // move it.
        const ButtonPtr button = m_buttons[static_cast<size_t>(hit)];
        if (!button->popup) {
            SetSelectedIndex(hit, TRUE);
            SetCapture();
            return;
        }
        // Cleared without taking the capture, so the matching OnLButtonUp returns at once.
        m_bPressed = false;
        EnsureVisible(hit, TRUE);
        int index = IndexOf(button);
        if (index < 0) return;
        // Zeroed, so an nCmdId still 0 after the notification means that nothing was picked.
        tagTPPOPUPNOTIFY n{};
        const UINT id = static_cast<UINT>(GetDlgCtrlID());
        n.hdr = NMHDR{m_hWnd, id, TPN_POPUP};
        n.nIndex = index;
        n.info = InfoOf(*button);
        CRect r;
        GetButtonRect(index, r, TRUE);
        n.rcButton = r;
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&n));
        // The parent's menu may have changed the strip: the answer goes to the clicked button.
        index = IndexOf(button);
        if (n.answer.nCmdId != 0 && index >= 0 && m_hWnd) SetSelectedPopupItem(index, n.answer, TRUE);
        return;
    }
    SetCapture();
}

void CSTabbedPanel::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_bPressed) return;
    m_bPressed = false;
    KillTimer(kRepeatTimer);
    m_nRepeatTimer = 0;
    CClientDC dc(this);
    // Only a pressed arrow goes back to 0; one disabled during the repeat stays at 2.
    if (m_nLeftArrowState == 1) {
        m_nLeftArrowState = 0;
        DrawArrowButton(&dc, 0);
    }
    if (m_nRightArrowState == 1) {
        m_nRightArrowState = 0;
        DrawArrowButton(&dc, 1);
    }
    ReleaseCapture();
}

void CSTabbedPanel::OnTimer(UINT_PTR id) {
    if (id != kRepeatTimer) {
        CWnd::OnTimer(id);
        return;
    }
    // Each tick stops the timer and sets it again at the end, which is how the interval drops from
    // 400 to 100 ms.
    KillTimer(kRepeatTimer);
    m_nRepeatTimer = 0;
    int step = 0;
    if (m_nLeftArrowState == 1) step = -1;
    else if (m_nRightArrowState == 1) step = 1;
    if (step == 0) return;
    m_nFirstVisible = std::clamp(m_nFirstVisible + step, 0, std::max(0, GetButtonCount() - 1));
    UpdateLRArrowState(FALSE);
    Repaint();
    // Once the last step has disabled the arrow, neither state is 1 and the repeat ends by itself.
    if (m_nLeftArrowState == 1 || m_nRightArrowState == 1) m_nRepeatTimer = SetTimer(kRepeatTimer, kNextRepeatMs);
}

void CSTabbedPanel::OnMouseMove(UINT flags, CPoint point) {
    if (!m_bTracking) {
        // Windows drops the tracking request once it has sent WM_MOUSELEAVE, so OnMouseLeave
        // clears the flag and the next move asks again.
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_bTracking = TrackMouseEvent(&tme) != FALSE;
    }
    const int hit = GetPointIndex(point);
    if (hit != m_nHover) {
        m_nHover = hit;
        Repaint();
    }
}

void CSTabbedPanel::OnMouseLeave() {
    m_bTracking = false;
    if (m_nHover >= 0) {
        m_nHover = -1;
        Repaint();
    }
}

void CSTabbedPanel::OnShowWindow(BOOL show, UINT status) {
    CWnd::OnShowWindow(show, status);
    if (!show || m_buttons.empty() || m_nSel >= 0) return;
    for (int i = 0; i < GetButtonCount(); ++i) {
        if (m_buttons[static_cast<size_t>(i)]->popup) continue;
        SetSelectedIndex(i, TRUE);
        break;
    }
}

void CSTabbedPanel::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Only fitted widths depend on the client width; FALSE because RecalcPosition follows anyway.
    if (IsFixed() && (m_dwStyle & TPS_FITWIDTH)) RecalcLayout(FALSE);
    RecalcPosition();
    if (!IsFixed()) {
        // Starting again from 0 lets a wider strip show the buttons on the left; the selection
        // then scrolls only as far as it must.
        m_nFirstVisible = 0;
        if (m_nSel >= 0) ScrollButtonIntoView(m_nSel);
    }
    UpdateLRArrowState(FALSE);
    Repaint();
}

void CSTabbedPanel::OnStyleChanged(int type, LPSTYLESTRUCT ss) {
    CWnd::OnStyleChanged(type, ss);
    if (type != GWL_STYLE || !ss) return;
    const DWORD old = m_dwStyle;
    m_dwStyle = ss->styleNew & 0xFFFF;
    const DWORD changed = old ^ m_dwStyle;
    if (changed & TPS_BOTTOM) FlipBottomSkins();
    if (!(changed & (TPS_BORDER | TPS_FIXEDBUTTONS | TPS_DIVIDER | TPS_ARROWSLEFT | TPS_ARROWSRIGHT))) return;
    if (changed & (TPS_FIXEDBUTTONS | TPS_FITWIDTH)) RecalcLayout(FALSE);
    if ((changed & TPS_FIXEDBUTTONS) && IsFixed()) m_nFirstVisible = 0;
    RecalcPosition();
    UpdateLRArrowState(FALSE);
}

// TRUE tells Windows the background is done, which avoids flicker before OnPaint.
BOOL CSTabbedPanel::OnEraseBkgnd(CDC*) { return TRUE; }

void CSTabbedPanel::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}
