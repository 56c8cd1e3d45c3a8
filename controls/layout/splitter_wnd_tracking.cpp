// Dragging the bars between the splitter window's cells: the split cursor, the press (also on
// a view, seen through pre-translation), the inverted tracker line kept inside the limit
// rectangle, and the end of the drag, applied or cancelled.
#include "controls/layout/splitter_wnd.h"

#include <algorithm>

// Without a table there are no bars, so callers get SPLIT_BAR_NONE and leave the message alone.
int CSSplitterWnd::HitTest(CPoint point) { return m_pSplitter ? m_pSplitter->HitTest(point) : SPLIT_BAR_NONE; }

void CSSplitterWnd::SetSplitCursor(int kind) {
    LPCTSTR cursor = kind == SPLIT_BAR_ROW ? IDC_SIZENS : kind == SPLIT_BAR_COLUMN ? IDC_SIZEWE : IDC_ARROW;
    ::SetCursor(LoadCursor(nullptr, cursor));
}

// Returning TRUE swallows the message, so the view under the pointer does not see a move or press
// that belongs to a bar. During a drag the messages pass through to the normal handlers.
BOOL CSSplitterWnd::PreTranslateMessage(MSG* msg) {
    // The mouse messages of the views come this way too, so bars next to views still work.
    if (!m_bTracking && m_hWnd && (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN)) {
        CPoint point;
        if (msg->message == WM_MOUSEMOVE) GetCursorPos(&point);
        else point = msg->pt;
        ScreenToClient(&point);
        const int kind = HitTest(point);
        if (kind != SPLIT_BAR_NONE) {
            if (msg->message == WM_MOUSEMOVE) SetSplitCursor(kind);
            else BeginBarDrag(point);
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(msg);
}

void CSSplitterWnd::BeginBarDrag(CPoint client) {
    if (!m_pSplitter) return;
    // The table's StartTracking fills this in with the table that owns the bar. It runs before our
    // own StartTracking, which needs the pointer and gives up when it is null.
    m_pTrackTable = nullptr;
    StartTracking(m_pSplitter->StartTracking(client, &m_pTrackTable));
}

void CSSplitterWnd::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_bTracking) BeginBarDrag(point);
}

// A release without a drag does nothing, because StopTracking returns at once when no drag is on.
void CSSplitterWnd::OnLButtonUp(UINT flags, CPoint point) { StopTracking(TRUE); }

void CSSplitterWnd::OnCancelMode() { StopTracking(FALSE); }

void CSSplitterWnd::StartTracking(int kind) {
    if (kind == SPLIT_BAR_NONE || !m_pTrackTable) return;
    // Capture keeps the moves and the release coming here when the pointer leaves the window;
    // OnMouseMove treats its loss as a cancel.
    SetCapture();
    SetFocus();
    m_rcTrackLimit = m_pTrackTable->GetTrackLimitRect();
    m_bTracking = TRUE;
    m_nTrackKind = kind;
    const CPoint begin = m_pTrackTable->GetTrackBegin();
    m_nTrackX = begin.x, m_nTrackY = begin.y;
    // The line spans the whole limit rectangle along the bar and is two pixels thick across it: a
    // row drag beginning at y 120 gives top 119 and bottom 121.
    m_rcTracker = m_rcTrackLimit;
    if (kind == SPLIT_BAR_ROW) m_rcTracker.top = begin.y - 1, m_rcTracker.bottom = begin.y + 1;
    else m_rcTracker.left = begin.x - 1, m_rcTracker.right = begin.x + 1;
    OnInvertTracker(m_rcTracker);
}

void CSSplitterWnd::OnMouseMove(UINT flags, CPoint point) {
    // If another window took the capture, the release may not arrive here, so the drag is
    // cancelled and the move is handled as an ordinary one.
    if (GetCapture() != this) StopTracking(FALSE);
    if (!m_bTracking) {
        Default();
        return;
    }
    // std::clamp needs a high bound not below the low one. The inner max ensures that for an
    // inverted limit: left 50 and right 40 give x 50.
    const int x = std::clamp<int>(point.x, m_rcTrackLimit.left, std::max(m_rcTrackLimit.left, m_rcTrackLimit.right));
    const int y = std::clamp<int>(point.y, m_rcTrackLimit.top, std::max(m_rcTrackLimit.top, m_rcTrackLimit.bottom));
    if (m_nTrackKind == SPLIT_BAR_ROW && y != m_rcTracker.top) {
        // Inverting the same rectangle twice restores the pixels, so the line is erased at its old
        // place before it moves and is drawn at the new one.
        OnInvertTracker(m_rcTracker);
        m_rcTracker.OffsetRect(0, y - m_rcTracker.top);
        OnInvertTracker(m_rcTracker);
    } else if (m_nTrackKind == SPLIT_BAR_COLUMN && x != m_rcTracker.left) {
        OnInvertTracker(m_rcTracker);
        m_rcTracker.OffsetRect(x - m_rcTracker.left, 0);
        OnInvertTracker(m_rcTracker);
    }
    // The clamped position is kept for StopTracking, so a commit uses the last move's point and
    // not that of the button release.
    m_nTrackX = x, m_nTrackY = y;
}

void CSSplitterWnd::StopTracking(int commit) {
    if (!m_bTracking) return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; a nested call to this
    // method then returns at the first test.
    m_bTracking = FALSE;
    if (GetCapture() == this) ReleaseCapture();
    // The last inversion removes the line, and it must come before the layout changes what lies
    // beneath.
    OnInvertTracker(m_rcTracker);
    // The members are reset before the table is called, so no drag state is left while it applies
    // the new position. A cancel stops after this reset and leaves the sizes as they were.
    CSBaseTable* table = m_pTrackTable;
    m_pTrackTable = nullptr;
    m_nTrackKind = SPLIT_BAR_NONE;
    if (!commit || !table) return;
    table->StopTracking(CPoint(m_nTrackX, m_nTrackY));
    if (m_pSplitter) m_pSplitter->RecalcLayout();
    Invalidate(FALSE);
}

void CSSplitterWnd::OnInvertTracker(const CRect& rect) {
    CDC* dc = GetDC();
    if (!dc) return;
    CBrush* old = dc->SelectObject(CDC::GetHalftoneBrush());
    // PATINVERT combines the brush with the screen by exclusive or, which is why drawing and
    // erasing the line are the same call.
    dc->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    dc->SelectObject(old);
    ReleaseDC(dc);
}

// This gives the tracker rectangle for a point, with the clamping of OnMouseMove: limits 10 to 200
// and y 250 give a row line from 199 to 201. The limits are those stored by the latest
// StartTracking.
CRect CSSplitterWnd::GetHitRect(int kind, CPoint point) {
    const int x = std::clamp<int>(point.x, m_rcTrackLimit.left, std::max(m_rcTrackLimit.left, m_rcTrackLimit.right));
    const int y = std::clamp<int>(point.y, m_rcTrackLimit.top, std::max(m_rcTrackLimit.top, m_rcTrackLimit.bottom));
    if (kind == SPLIT_BAR_ROW) return CRect(m_rcTrackLimit.left, y - 1, m_rcTrackLimit.right, y + 1);
    if (kind == SPLIT_BAR_COLUMN) return CRect(x - 1, m_rcTrackLimit.top, x + 1, m_rcTrackLimit.bottom);
    return CRect();
}
