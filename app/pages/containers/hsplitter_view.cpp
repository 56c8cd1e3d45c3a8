/*
 * Lets the user drag the border between two stacked panes. PreTranslateMessage drives it: a press
 * near a line starts tracking, moves shift an inverted band, and the release moves the edge shared
 * by both panes before asking for a new layout. The pane rectangles serve both as hit areas and as
 * the place where the drag's result is stored.
 */
#include "app/pages/containers/hsplitter_view.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CHSplitterView, CBaseView)

CHSplitterView::CHSplitterView() = default;

CHSplitterView::~CHSplitterView() = default;

int CHSplitterView::HitTestSplit(CPoint point)
{
    // Pane 0 is left out because no pane lies above its top edge. A top at 100 is hit from y 97 to
    // y 103.
    for (size_t j = 1; j < m_paneRects.size(); ++j) {
        const int top = m_paneRects[j].top;
        if (point.y - kHitTolerance <= top && top <= point.y + kHitTolerance) return static_cast<int>(j);
    }
    return -1;
}

void CHSplitterView::StartTracking(int pane)
{
    if (pane < 0 || static_cast<size_t>(pane) >= m_paneRects.size()) return;
    SetCapture();
    SetFocus();
    m_tracking = true;
    m_dragIndex = pane;
    m_trackPoint.y = m_paneRects[static_cast<size_t>(pane)].top;
    DrawTracker();
}

void CHSplitterView::StopTracking(bool apply)
{
    if (!m_tracking) return;
    ReleaseCapture();
    // Inverting the band a second time erases it, so the track y must still be the one last drawn.
    DrawTracker();
    m_tracking = false;
    if (apply) MoveSplit();
}

void CHSplitterView::MoveSplit()
{
    if (m_dragIndex < 1 || static_cast<size_t>(m_dragIndex) >= m_paneRects.size()) return;
    CRect& upper = m_paneRects[static_cast<size_t>(m_dragIndex - 1)];
    CRect& lower = m_paneRects[static_cast<size_t>(m_dragIndex)];
    const int y = m_trackPoint.y;
    // Both panes keep 20 pixels. With panes 0-100 and 100-200, a release at y 5 puts the shared
    // edge at 20, and one at 195 puts it at 180.
    if (y < lower.top) {
        upper.bottom = std::max(y, upper.top + kMinPaneHeight);
        lower.top = upper.bottom;
    } else if (y > lower.top) {
        lower.top = std::min(y, lower.bottom - kMinPaneHeight);
        upper.bottom = lower.top;
    }
}

void CHSplitterView::DrawTracker()
{
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    CBrush* old_brush = dc.SelectObject(CDC::GetHalftoneBrush());
    dc.PatBlt(client.left, m_trackPoint.y - 1, client.Width(), 2, PATINVERT);
    if (old_brush) dc.SelectObject(old_brush);
}

BOOL CHSplitterView::PreTranslateMessage(MSG* msg)
{
    if (!IsPageEditMode() && m_hWnd) {
        // The cursor as the system has it: a message of a child window carries the child's
        // coordinates.
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        switch (msg->message) {
            case WM_MOUSEMOVE:
                if (m_tracking) {
                    if (cursor.y != m_trackPoint.y) {
                        // Erase at the old y, store the new one, then draw; another order would
                        // leave a stray band.
                        DrawTracker();
                        m_trackPoint = cursor;
                        DrawTracker();
                    }
                } else if (HitTestSplit(cursor) > 0) {
                    ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
                }
                break;
            case WM_LBUTTONDOWN:
                if (const int pane = HitTestSplit(cursor); pane > 0 && !m_dirty) StartTracking(pane);
                break;
            case WM_LBUTTONUP:
                if (m_tracking) {
                    StopTracking(true);
                    RecalcLayout();
                }
                break;
            default: break;
        }
    }
    return CBaseView::PreTranslateMessage(msg);
}
