// The skinned scroll bar's mouse: arrows and shafts scroll by lines and pages and repeat while
// held (first after 400 ms, then every 60 ms, only while the pointer stays on the part), the
// thumb is dragged and springs back when the pointer strays far from the bar.
#include "controls/layout/scroll_bar.h"

#include <algorithm>

namespace {
// Turns mouse and timer messages into scroll codes for the parent. A press hit-tests the point,
// then either begins a thumb drag or sends one scroll and starts the repeat timer; moves, ticks
// and the release work from m_nPressedPart until the release resets it. That field is the part the
// press belongs to, while m_nShownPressed is the part painted as pressed and drops to none when
// the pointer leaves a held arrow or shaft. m_nRepeatTimer holds the id of the running timer, or
// 0.
constexpr UINT_PTR kFirstRepeat = 31, kNextRepeat = 32;
constexpr UINT kFirstRepeatMs = 400, kNextRepeatMs = 60;
constexpr int kThumbReach = 80;  // how far from the bar a dragged thumb still follows

// Callers pass arrows and shafts only, so the default case stands for the second arrow.
UINT code_of(int part) {
    switch (part) {
        case CSScrollBar::PART_FIRST_ARROW: return SB_LINEUP;
        case CSScrollBar::PART_SHAFT_BEFORE: return SB_PAGEUP;
        case CSScrollBar::PART_SHAFT_AFTER: return SB_PAGEDOWN;
        default: return SB_LINEDOWN;
    }
}
}  // namespace

void CSScrollBar::StopRepeat() {
    if (m_nRepeatTimer) KillTimer(m_nRepeatTimer);
    m_nRepeatTimer = 0;
}

void CSScrollBar::OnLButtonDown(UINT, CPoint point) { Press(point); }
// A quick second click arrives as a double click in place of a button-down, so it has to press as
// well.
void CSScrollBar::OnLButtonDblClk(UINT, CPoint point) { Press(point); }

void CSScrollBar::Press(CPoint point) {
    m_bButtonDown = TRUE;
    SetCapture();
    SetHotPart(PART_NONE);
    StopRepeat();
    const int part = HitTestCtrl(point);
    int pressed = PART_NONE;
    switch (part) {
        case PART_FIRST_ARROW: pressed = m_bFirstArrowEnabled ? part : PART_NONE; break;
        case PART_SHAFT_BEFORE: pressed = m_nPartLength[PART_THUMB] > 0 ? part : PART_NONE; break;
        case PART_SHAFT_AFTER: pressed = part; break;
        case PART_SECOND_ARROW: pressed = m_bSecondArrowEnabled ? part : PART_NONE; break;
        case PART_THUMB:
            // With no shaft on either side the thumb has nowhere to go, and the press counts as
            // none.
            pressed = m_nPartLength[PART_SHAFT_BEFORE] + m_nPartLength[PART_SHAFT_AFTER] > 0 ? part : PART_NONE;
            break;
        default: break;
    }
    if (pressed == PART_THUMB) {
        // The shaft lengths are frozen at the press and each move is measured from them, so
        // rounding never builds up during a drag.
        m_nDragBefore = m_nPartLength[PART_SHAFT_BEFORE];
        m_nDragAfter = m_nPartLength[PART_SHAFT_AFTER];
        m_ptPress = point;
        m_nDragOffset = 0;
        m_si.nTrackPos = CalculateTrackPos();
        SendScroll(SB_THUMBTRACK, m_si.nTrackPos);
    } else if (pressed != PART_NONE) {
        SendScroll(code_of(pressed));
        m_nRepeatTimer = SetTimer(kFirstRepeat, kFirstRepeatMs);
    }
    m_nPressedPart = pressed;
    SetShownPressed(pressed);
}

void CSScrollBar::OnTimer(UINT_PTR id) {
    if (id == kFirstRepeat || id == kNextRepeat) {
        CPoint cursor;
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        const bool repeating = m_nPressedPart != PART_NONE && m_nPressedPart != PART_THUMB;
        if (m_bButtonDown && repeating && HitTestCtrl(cursor) == m_nPressedPart) {
            SendScroll(code_of(m_nPressedPart));
            // Tested after the scroll was sent: if handling it stopped the repeat, the field is 0
            // and no new timer starts. Later ticks find kNextRepeat here and leave that timer
            // running.
            if (m_nRepeatTimer == kFirstRepeat) {
                KillTimer(kFirstRepeat);
                m_nRepeatTimer = SetTimer(kNextRepeat, kNextRepeatMs);
            }
        } else {
            StopRepeat();
        }
    }
    CScrollBar::OnTimer(id);
}

void CSScrollBar::OnMouseMove(UINT, CPoint point) {
    // One request yields one leave message; OnMouseLeave clears the flag so that the next move
    // asks again.
    if (!m_bTrackingLeave) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        m_bTrackingLeave = TrackMouseEvent(&tme);
    }
    if (!m_bButtonDown) {
        SetHotPart(HitTestCtrl(point));
        return;
    }
    if (m_nPressedPart == PART_THUMB) {
        CRect reach;
        GetClientRect(&reach);
        reach.InflateRect(kThumbReach, kThumbReach);
        const CPoint at = reach.PtInRect(point) ? point : m_ptPress;  // too far: the thumb springs back
        // With 30 before and 50 after at the press, the offset stays within -30 to 50. An offset
        // of 10 gives 40 and 40: the sum is still 80, so the thumb keeps its length.
        const int offset = std::clamp<int>(IsVert() ? at.y - m_ptPress.y : at.x - m_ptPress.x, -m_nDragBefore, m_nDragAfter);
        if (offset != m_nDragOffset) {
            m_nPartLength[PART_SHAFT_BEFORE] = m_nDragBefore + offset;
            m_nPartLength[PART_SHAFT_AFTER] = m_nDragAfter - offset;
            RedrawNow();
            // Several pixels can map to one position, so the parent hears of a drag only when the
            // position changes.
            if (const int track = CalculateTrackPos(); track != m_si.nTrackPos) {
                m_si.nTrackPos = track;
                SendScroll(SB_THUMBTRACK, track);
            }
        }
        m_nDragOffset = offset;
        return;
    }
    if (m_nPressedPart == PART_NONE) return;
    if (HitTestCtrl(point) == m_nPressedPart) {
        // The pointer has come back to the held part: the repeat resumes at the short interval,
        // and the next scroll comes with its first tick.
        if (m_nShownPressed != m_nPressedPart) {
            SetShownPressed(m_nPressedPart);
            StopRepeat();
            m_nRepeatTimer = SetTimer(kNextRepeat, kNextRepeatMs);
        }
    } else {
        SetShownPressed(PART_NONE);
        StopRepeat();
    }
}

void CSScrollBar::OnLButtonUp(UINT, CPoint) {
    StopRepeat();
    if (!m_bButtonDown) return;
    m_bButtonDown = FALSE;
    const int pressed = m_nPressedPart;
    // Cleared before the parent is notified, so a button-up handled during those calls returns at
    // the check above.
    m_nPressedPart = PART_NONE;
    if (pressed == PART_THUMB) {
        m_si.nTrackPos = CalculateTrackPos();
        SendScroll(SB_THUMBPOSITION, m_si.nTrackPos);
        // The parent has normally moved the position meanwhile.
        RecalcPosition();
        RedrawNow();
        m_si.nTrackPos = 0;
    }
    if (pressed != PART_NONE) SendScroll(SB_ENDSCROLL);
    SetShownPressed(PART_NONE);
    if (GetCapture() == this) ReleaseCapture();
}

void CSScrollBar::OnMouseLeave() {
    m_bTrackingLeave = FALSE;
    SetHotPart(PART_NONE);
}

void CSScrollBar::OnSize(UINT type, int cx, int cy) {
    CScrollBar::OnSize(type, cx, cy);
    if (cx > 0 && cy > 0) {
        RecalcPosition();
        Invalidate(TRUE);
    }
}
