// The K-line view's keys and mouse: the cross-hair and its movement, scrolling and zooming by
// key, the active pane, and the drags of pane borders, zoom boxes and the date axis.
#include "app/chartviews/ta_view.h"
#include "app/charts/draw_tool_dlg.h"
#include "app/chartviews/ta_region_dlg.h"
#include "app/chartviews/ta_view_bars.h"
#include "app/chartviews/ta_view_menus.h"

#include "app/charts/chart_axis.h"
#include "app/charts/pane_quick_bar.h"
#include "app/charts/pane_ta_time.h"
#include "app/charts/ta_study.h"
#include "app/shell/xmessage.h"
#include "platform/winui/winctrl.h"
#include "data/xtadata.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The high bit of GetKeyState is set while the key is down. The state is that of the message being
// handled, not of the moment of the call.
bool key_down(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// The axis gives its plot in the pane's own coordinates, while mouse points are in the view's, so
// the rectangle is converted before any hit test.
CRect client_plot(XWTAStudy* pane)
{
    CRect plot(*pane->GetAxis()->GetPlotRect());
    pane->LocalToClient(&plot);
    return plot;
}

}  // namespace

// ---- cross-hair ----

void CTAView::ShowCross(bool on)
{
    m_bCross = on;
    if (on) {
        ShowDataWindow();
    } else {
        HideDataWindow();
        // A hidden cross-hair rests on the last visible bar. When it is shown, m_nCross is left
        // alone, so the caller has to place it and then call MoveCross.
        m_nCross = m_nLast;
    }
    // Hidden panes are told as well, so that a pane shown later agrees with the rest.
    for (XWTAStudy* pane : m_pStudy) pane->ShowCross(on);
}

void CTAView::MoveCross(int delta)
{
    // The tip goes even when there is no cross-hair to move.
    HideFloatTip();
    if (!m_bCross) return;
    // With no bars in range m_nLast can lie below m_nFirst, and clamp needs its bounds in order,
    // so the upper one is raised. In a range of 100 to 299, a cross at 298 moved by 5 stops at
    // 299.
    m_nCross = std::clamp(m_nCross + delta, m_nFirst, std::max(m_nFirst, m_nLast));
    for (XWTAStudy* pane : m_pStudy)
        if (pane->IsVisible()) pane->SetCrossIndex(m_nCross - m_nFirst);
    // Panes and date axis count from the first visible bar: bar 250 with first 100 is slot 150.
    m_wndTime->SetCrossIndex(m_nCross - m_nFirst);
    SendChartState(1);
    if (m_hWnd) InvalidateClient();
}

// ---- keys ----

int CTAView::OnKeyLeft()
{
    if (GetDataSize() < 1) return 0;
    // Shift scrolls the chart whether or not the cross-hair is shown, one bar at a time.
    if (key_down(VK_SHIFT)) {
        Scroll(-1);
        return 1;
    }
    if (m_bCross) {
        const int step = key_down(VK_CONTROL) ? 5 : 1;
        // A step past the left edge scrolls the chart instead of stopping there: first 100 and
        // cross 103 with Ctrl's step of 5 would reach 98, so the chart scrolls by 5.
        if (m_nCross - step < m_nFirst)
            Scroll(-step);
        else
            MoveCross(-step);
        return 1;
    }
    // Without a cross-hair the first press only shows it, on the last visible bar; the right key
    // starts from the first visible one.
    m_nCross = m_nLast;
    ShowCross(true);
    m_nCross = m_nLast;
    MoveCross(0);
    return 1;
}

int CTAView::OnKeyRight()
{
    const int n = GetDataSize();
    if (n < 1) return 0;
    if (key_down(VK_SHIFT)) {
        Scroll(1);
        return 1;
    }
    if (m_bCross) {
        const int step = key_down(VK_CONTROL) ? 5 : 1;
        // Past the right edge the chart scrolls only while newer bars remain. With 500 bars and
        // m_nLast at 499 the step goes to MoveCross, whose clamp stops it on the newest bar.
        if (m_nLast < m_nCross + step && n != m_nLast + 1)
            Scroll(step);
        else
            MoveCross(step);
        return 1;
    }
    ShowCross(true);
    m_nCross = m_nFirst;
    MoveCross(0);
    return 1;
}

int CTAView::OnKeyArrowUp()
{
    XMsgSender(this).PostCommand(6120);
    return 1;
}

int CTAView::OnKeyArrowDown()
{
    XMsgSender(this).PostCommand(6119);
    return 1;
}

int CTAView::OnKeyHome()
{
    // Home and End have two uses: without the cross-hair they step through the formulas, and with
    // it they go to the first or last visible bar, not to the ends of the data.
    if (!m_bCross) {
        StepFormula(-1);
        return 1;
    }
    m_nCross = m_nFirst;
    MoveCross(0);
    return 1;
}

int CTAView::OnKeyEnd()
{
    if (!m_bCross) {
        StepFormula(1);
        return 1;
    }
    m_nCross = m_nLast;
    MoveCross(0);
    return 1;
}

int CTAView::OnKeyEscape()
{
    if (!m_bCross) return CBaseView::OnKeyEscape();
    ShowCross(false);
    // ShowCross has moved the index back to the last bar and told the panes, but not the date
    // axis, so that is done here.
    m_wndTime->SetCrossIndex(m_nCross - m_nFirst);
    if (m_hWnd) InvalidateClient();
    return 1;
}

int CTAView::OnKeyEnter()
{
    // The main pane has first call on Enter. If it returns 0, the view posts the same command as
    // F5.
    if (m_pStudy[0]->OnKeyDown(VK_RETURN) == 0) PostViewCommand(4402);
    return 1;
}

int CTAView::OnKeyDelete()
{
    if (!m_pActive) return 0;
    // Deletion needs select state 2. In any other state the key is taken without effect.
    if (m_pActive->GetSelectState() != 2) return 1;
    if (MessageBox(L"您确定要删除选中画线吗？", L"删除画线", MB_OKCANCEL) != IDOK) return 1;
    m_pActive->DeleteSelected();
    RepaintPane(m_pActive);
    return 1;
}

int CTAView::OnKeyCtrlW()
{
    ShowRegionStats();
    return 1;
}

int CTAView::OnKeyF5()
{
    PostViewCommand(4402);
    return 1;
}

int CTAView::OnKeyF12()
{
    // Alt+F12 toggles the drawing palette; F12 alone is taken and does nothing.
    if (!key_down(VK_MENU)) return 1;
    if (m_bDrawToolShown)
        HideDrawToolDlg();
    else
        ShowDrawToolDlg();
    return 1;
}

int CTAView::OnKeyDown(const MSG* msg)
{
    // A result of 0 means the key was not used here and goes on to the base view.
    if (const int handled = OnKey(static_cast<UINT>(msg->wParam))) return handled;
    return CBaseView::OnKeyDown(msg);
}

int CTAView::OnKey(UINT vk)
{
    const bool alt = key_down(VK_MENU), ctrl = key_down(VK_CONTROL);
    if (alt && vk >= '0' && vk <= '9') {
        // Alt with a digit sets the number of windows: 3 gives three, and 0 stands for ten.
        SetWindowCount(vk == '0' ? 10 : static_cast<int>(vk - '0'));
        return 1;
    }
    // A Ctrl combination ends in this switch even when it is not listed, so Ctrl+Tab does not
    // reach the plain Tab below.
    if (ctrl) {
        switch (vk) {
            case 'B': PostDivMode(2); return 1;
            case 'V': PostDivMode(1); return 1;
            case 'N': OnDivModeCommand(6196); return 1;
            case 'P': RequestFullView(!IsFullView()); return 1;
            default: return 0;
        }
    }
    switch (vk) {
        case VK_TAB: ToggleMainFormula(); return 1;
        case VK_F8: return OnKeyF8();
        default: return 0;
    }
}

int CTAView::OnKeyF8()
{
    // A next period of 0 means there is none to change to; F8 is still taken.
    if (const int next = NextF8HistoryType(m_nHisType); next != 0)
        OnPeriodCommand(static_cast<UINT>(PeriodCommandOfHistoryType(next)));
    return 1;
}

// ---- drags ----

int CTAView::HitTestSplitter(POINT point)
{
    // The result is 0 for nothing, the pane's number for the border above it, or kHitFirstBox plus
    // the place of a shown pane. Borders are tested before plots, so that the few pixels where
    // they overlap go to the border: one at 200 catches 197 to 203. The top edge of the first pane
    // can't be dragged, so the loop starts at 1.
    if (m_rcTimeAxis.PtInRect(point)) return kHitTimeAxis;
    for (size_t n = 1; n < m_vecPaneRect.size() && n < kMaxPanes; ++n)
        if (std::abs(point.y - m_vecPaneRect[n].top) <= 3) return static_cast<int>(n);
    for (size_t j = 0; j < m_vecShown.size(); ++j)
        if (client_plot(m_vecShown[j]).PtInRect(point)) return kHitFirstBox + static_cast<int>(j);
    return 0;
}

void CTAView::BeginDrag(int hit)
{
    if (hit == 0) return;
    // The capture keeps the moves and the release coming when the pointer leaves the window.
    SetCapture();
    SetFocus();
    m_bDragging = true;
    m_nDragHit = hit;
    m_ptDragFrom = m_ptDragTo = POINT{0, 0};
    if (hit == kHitTimeAxis || (hit >= kHitFirstBox && hit < kHitFirstBox + kMaxPanes)) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        m_ptDragFrom = m_ptDragTo = cursor;
    } else if (static_cast<size_t>(hit) < m_vecPaneRect.size()) {
        // The band starts exactly on the border, wherever within the three pixels the press was,
        // so a press without a move changes nothing.
        m_ptDragTo.y = m_vecPaneRect[static_cast<size_t>(hit)].top;
    }
    // For a border this draws the first band, which the next move or the end of the drag erases by
    // drawing it again.
    DrawDragFeedback();
}

void CTAView::DrawDragFeedback()
{
    if (!m_hWnd) return;
    if (m_nDragHit >= 1 && m_nDragHit <= 11) {
        // Drawn straight on the window and inverted, so that drawing it again erases it.
        CClientDC dc(this);
        const CRect area = GetClientArea();
        CBrush* old = dc.SelectObject(CDC::GetHalftoneBrush());
        dc.PatBlt(area.left, m_ptDragTo.y - 1, area.Width(), 2, PATINVERT);
        dc.SelectObject(old);
    } else if (m_nDragHit >= kHitFirstBox && m_nDragHit < kHitFirstBox + kMaxPanes) {
        InvalidateClient();
    } else if (m_nDragHit == kHitTimeAxis) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    }
}

void CTAView::EndDrag(bool apply)
{
    if (!m_bDragging) return;
    m_bDragging = false;  // first: releasing the capture comes back here through the capture change
    if (GetCapture() == this) ::ReleaseCapture();
    if (m_nDragHit >= 1 && m_nDragHit <= 11) DrawDragFeedback();  // the band inverted back
    if (m_hWnd) InvalidateClient();
    // A dropped drag is cleaned up like a finished one but changes no layout or range. A date-axis
    // drag needs nothing here either way, since it scrolled as it went.
    if (!apply) return;
    if (m_nDragHit >= 1 && m_nDragHit <= 11)
        ApplyBorderDrag();
    else if (m_nDragHit >= kHitFirstBox && m_nDragHit < kHitFirstBox + kMaxPanes)
        ApplyBoxDrag();
}

void CTAView::ApplyBorderDrag()
{
    const size_t n = static_cast<size_t>(m_nDragHit);
    if (n >= m_vecPaneRect.size()) return;
    const int b = m_vecPaneRect[n - 1].top, p = m_vecPaneRect[n].bottom, d = m_vecPaneRect[n].top;
    int e = m_ptDragTo.y;
    // Nothing to do if the border did not move, and two panes without any height would make the
    // division below fail.
    if (e == d || p == b) return;
    // The border is held back so that the pane being squeezed keeps its minimum height; the second
    // test does the same for the lower one.
    if (e < d && e - b < kMinPaneHeight) e = b + kMinPaneHeight;
    if (e > d && p - e < kMinPaneHeight) e = p - kMinPaneHeight;
    // This is the weight of one pixel across the two panes, so their sum stays the same and the
    // other panes keep their shares. Weights 2 and 1 over 300 pixels give 0.01, and a border moved
    // to the middle makes them 1.5 and 1.5.
    const double s = (m_dWeight[n - 1] + m_dWeight[n]) / (p - b);
    m_dWeight[n - 1] = s * (e - b);
    m_dWeight[n] = s * (p - e);
    Layout();
}

void CTAView::ApplyBoxDrag()
{
    const size_t j = static_cast<size_t>(m_nDragHit - kHitFirstBox);
    if (j >= m_vecShown.size()) return;
    // A box of two pixels or less in either direction is taken for a click.
    if (std::abs(m_ptDragTo.x - m_ptDragFrom.x) <= 2 || std::abs(m_ptDragTo.y - m_ptDragFrom.y) <= 2) return;
    XWTAStudy* pane = m_vecShown[j];
    const int a = pane->IndexFromPoint(&m_ptDragFrom), b = pane->IndexFromPoint(&m_ptDragTo);
    // The ends must be at least four slots apart, so the smallest zoom shows five.
    if (std::abs(a - b) <= 3) return;
    const int lo = std::min(a, b), hi = std::max(a, b);
    const int n = GetDataSize();
    m_nVisible = hi - lo + 1;
    // The pane's slots count from the first visible bar. With m_nFirst at 100, a box over slots 20
    // to 79 gives 60 visible and a last index of 179.
    m_nLast = hi + m_nFirst;
    if (m_nLast < n - 1) {
        // From here the last index and the count alone describe the box for the range update.
        m_nFirst = 0;
        UpdateVisibleRange(1);
    } else {
        // A box that reaches the newest bar keeps the empty slots after it.
        m_nFirst = lo + m_nFirst;
        m_nLast = n - 1;
        // With 500 bars, a first index of 440 and a right space of 3 this gives 63 slots: 60 bars
        // and three empty ones.
        m_nVisible = m_nRightSpace + n - m_nFirst;
        UpdateVisibleRange(0);
    }
    ApplyVisibleCount();
    ApplyFirstIndex();
    RecalcPanes();
    InvalidatePanes();
    if (m_hWnd) InvalidateClient();
}

void CTAView::FollowDrag(CPoint point)
{
    if (m_nDragHit == kHitTimeAxis) {
        const int width = m_rcTimeAxis.Width();
        if (width <= 0) return;
        // Pixels are turned into bars and cut towards zero: with a width of 800 and 200 visible
        // slots a bar takes 4 pixels, so a move of 10 gives 2.
        const int f = static_cast<int>(static_cast<double>(point.x - m_ptDragTo.x) / width * m_nVisible);
        // A move of less than one bar leaves m_ptDragTo where it is, so slow movements add up
        // until they make a bar.
        if (f == 0) return;
        m_ptDragTo = point;
        // The sign is turned round because dragging to the right brings in older bars, as if the
        // chart were pulled along.
        Scroll(-f);
        InvalidateClient();
    } else if (m_nDragHit >= 1 && m_nDragHit <= 11) {
        if (point.y == m_ptDragTo.y) return;
        // The first call erases the band at the old place and the second draws it at the new one.
        // The point has to change between them, or a band would be left behind.
        DrawDragFeedback();
        m_ptDragTo = point;
        DrawDragFeedback();
    } else if (point.x != m_ptDragTo.x || point.y != m_ptDragTo.y) {
        m_ptDragTo = point;
        DrawDragFeedback();
    }
}

// ---- mouse ----

void CTAView::OnMouseMove(UINT flags, CPoint point)
{
    // Windows also sends move messages when the pointer has not moved. Letting them through would
    // hide the tip and start its timer again.
    if (point.x == m_ptLastMouse.x && point.y == m_ptLastMouse.y) return;
    m_ptLastMouse = point;
    // Setting the same timer again restarts it, so it fires only after the pointer has rested for
    // 350 milliseconds.
    SetTimer(kTipTimer, 350);
    HideFloatTip();
    // A drag whose capture has gone elsewhere is dropped before the move could be taken as part of
    // it.
    if (m_bDragging && GetCapture() != this) EndDrag(false);
    if (m_bDragging) {
        FollowDrag(point);
    } else {
        const int hit = HitTestSplitter(point);
        if (hit == kHitTimeAxis)
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        else if (hit >= 1 && hit <= 11) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
            // Over a border the panes and bars are not told of the move.
            CBaseView::OnMouseMove(flags, point);
            return;
        } else
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        for (XWTAStudy* pane : m_vecShown) {
            if (!pane->IsVisible()) continue;
            pane->OnMouseMove(flags, point.x, point.y);
            int kind = 0, value = 0;
            // The cross-hair follows the pointer: the slot under it plus the first visible index
            // is the bar.
            if (m_bCross && pane->HitTitle(point, kind, value) && kind == 2)
                m_nCross = m_nFirst + pane->IndexFromPoint(&m_ptLastMouse);
        }
        m_barPeriod->OnMouseMove(flags, point.x, point.y);
        m_barFormula->OnMouseMove(flags, point.x, point.y);
        m_wndTime->OnMouseMove(flags, point.x, point.y);
        m_barCommand->OnMouseMove(flags, point.x, point.y);
        // A bar whose hot button changed marked itself; the others keep their pictures.
        InvalidateClient();
        SendChartState(1);
    }
    CBaseView::OnMouseMove(flags, point);
}

void CTAView::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_rcChart.PtInRect(point)) {
        for (XWTAStudy* pane : m_vecShown)
            if (pane->HitTest(point)) {
                // A press outside the chart leaves the active pane as it was, and that pane still
                // receives the press below.
                m_pActive = pane;
                break;
            }
    }
    m_pActive->OnLButtonDown(flags, point.x, point.y);
    InvalidateRect(CRect(*m_pActive->GetRect()));
    // The pane sees the press first. If that leaves it drawing, the press belongs to the drawing
    // and must not start a drag as well.
    if (!m_pActive->IsDrawing()) {
        const int hit = HitTestSplitter(point);
        if (hit != 0 && m_bDragging) {
            CBaseView::OnLButtonDown(flags, point);
            return;
        }
        BeginDrag(hit);
        // The button bars get the press only if no drag began with it.
        if (!m_bDragging) {
            for (XWQuickBar* bar : {m_barPeriod.get(), m_barFormula.get(), m_barCommand.get()})
                if (bar->OnLButtonDown(flags, point.x, point.y)) {
                    bar->Invalidate();
                    InvalidateRect(CRect(*bar->GetRect()));
                }
        }
    }
    CBaseView::OnLButtonDown(flags, point);
}

void CTAView::OnLButtonUp(UINT flags, CPoint point)
{
    // The drag is applied first, so the panes receive the release with the new layout and range in
    // place.
    EndDrag(true);
    bool keep_pen = false;
    for (XWTAStudy* pane : m_pStudy) {
        pane->OnLButtonUp(flags, point.x, point.y);
        pane->Invalidate();
        keep_pen = keep_pen || pane->IsKeepPen();
    }
    // A drawing just placed gives the pointer back: the palette must not show its tool as still
    // chosen, unless the user asked to keep the pen.
    if (!keep_pen && m_pStudy[0]->GetDrawTool() == 0 && m_pDrawToolDlg && m_pDrawToolDlg->GetSafeHwnd())
        m_pDrawToolDlg->ReleaseTools();
    InvalidateClient();
    CBaseView::OnLButtonUp(flags, point);
}

void CTAView::OnRButtonDown(UINT flags, CPoint point)
{
    if (m_rcChart.PtInRect(point) && !m_vecShown.empty() && m_vecShown[0]->HitTest(point)) {
        m_pActive = m_vecShown[0];
        const int hit = HitTestSplitter(point);
        // A right drag uses the same box as a left one, but OnRButtonUp turns it into interval
        // statistics instead of a zoom.
        if (hit != 0 && !m_bDragging) BeginDrag(hit);
    }
    CBaseView::OnRButtonDown(flags, point);
}

void CTAView::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (!m_rcChart.PtInRect(point) || m_vecShown.empty()) {
        CBaseView::OnLButtonDblClk(flags, point);
        return;
    }
    XWTAStudy* first = m_vecShown[0];
    int kind = 0, value = 0;
    if (first->HitTitle(point, kind, value)) {
        if (kind == 2) {
            ShowCross(!m_bCross);
            // The cross-hair is placed only when the double click has just shown it; a hidden one
            // has already gone back to the last bar.
            if (m_bCross) m_nCross = m_nFirst + first->IndexFromPoint(&point);
            InvalidateClient();
        }
        first->OnLButtonDblClk(flags, point.x, point.y);
        return;
    }
    // With fewer than three windows, the main pane and one other are already all there is.
    if (m_nCount < 3) return;
    // The search starts at the second shown pane, so the first can't be singled out. The list is
    // known not to be empty here, which keeps begin() + 1 valid.
    const auto hit = std::find_if(m_vecShown.begin() + 1, m_vecShown.end(), [&](XWTAStudy* p) { return p->HitTest(point); });
    if (hit == m_vecShown.end()) {
        CBaseView::OnLButtonDblClk(flags, point);
        return;
    }
    // Toggles between every window and the main pane with the double-clicked pane alone.
    if (IsPaneMaximized())
        m_vecShown.assign(m_pStudy.begin(), m_pStudy.begin() + m_nCount);
    else
        m_vecShown = {m_pStudy[0], *hit};
    Layout();
}

bool CTAView::RightDragStatistics(CPoint point)
{
    // The result tells the caller whether the release was used up: false lets it go on to the
    // menus.
    if (m_vecShown.empty() || !m_vecShown[0]->HitTest(point)) return false;
    if (std::abs(m_ptDragTo.x - m_ptDragFrom.x) <= 3) return false;
    XWTAStudy* first = m_vecShown[0];
    const int b = first->IndexFromPoint(&m_ptDragFrom), c = first->IndexFromPoint(&m_ptDragTo);
    // The drag may run either way. With m_nFirst at 100, slots 30 and 10 give a start of 110 and a
    // count of 21.
    const int start = std::min(b, c) + m_nFirst;
    const int count = std::min(std::abs(c - b) + 1, GetDataSize() - start);
    // A drag lying wholly in the empty slots after the newest bar opens no dialog but still counts
    // as used, so no menu follows.
    if (count <= 0) return true;
    CTARegionDlg dlg(this);
    dlg.SetRange(m_spData, start, count);
    dlg.DoModal();
    return true;
}

void CTAView::OnRButtonUp(UINT flags, CPoint point)
{
    // Whatever the release opens takes the place under the cursor: the bar tip would lie over
    // it, or come up from the hover timer in the middle of a menu's loop.
    KillTimer(kTipTimer);
    HideFloatTip();
    if (m_bDragging) {
        // The drag is ended here by hand, since EndDrag(true) would zoom to the box. The flag is
        // cleared before the capture is released, so that the capture change finds no drag to end.
        m_bDragging = false;
        if (GetCapture() == this) ::ReleaseCapture();
        if (m_hWnd) InvalidateClient();
        if (RightDragStatistics(point)) return;
    }
    m_pStudy[0]->OnRButtonUp(flags, point.x, point.y);
    RepaintPane(m_pStudy[0]);
    if (!m_rcChart.PtInRect(point)) {
        CBaseView::OnRButtonUp(flags, point);
        return;
    }
    for (XWTAStudy* pane : m_vecShown) {
        int kind = 0, value = 0;
        // The first shown pane that reports a hit takes the release; after its menu the method
        // returns without calling the base view.
        if (!pane->HitTitle(point, kind, value)) continue;
        m_pActive = pane;
        if (kind == 1) {
            // Title items carry 1 for the main formula and 2 on for the overlays.
            ShowFormulaMenu(value > 0 ? value - 1 : 0);
        } else if (kind == 2) {
            // With something selected in the pane the menu is about the drawing; otherwise the
            // view's general menu opens.
            if (pane->GetSelectState() != 0) {
                CMenu menu;
                menu.CreatePopupMenu();
                AppendMenuItems(menu, {{6198, L"编辑画线"}, {6199, L"删除画线"}});
                // A menu closed without a choice gives 0, and no command is run.
                if (const UINT choice = TrackMenuAt(menu, this, point)) OnCommand(choice);
            } else {
                ShowContextMenu(point);
            }
        }
        return;
    }
    CBaseView::OnRButtonUp(flags, point);
}

void CTAView::OnCancelMode()
{
    // The drag is dropped unapplied, since a cancelled mode is not a release by the user.
    EndDrag(false);
    CBaseView::OnCancelMode();
}

void CTAView::OnCaptureChanged(CWnd* wnd)
{
    // Losing the capture in the middle of a drag drops the drag.
    if (wnd != this) EndDrag(false);
    CBaseView::OnCaptureChanged(wnd);
}
