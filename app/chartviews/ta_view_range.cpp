// The K-line view's visible bar range: following the newest bar, keeping the first or the last
// bar, zooming around an anchor bar, scrolling, and pushing the range to the panes.
#include "app/chartviews/ta_view.h"

#include "app/charts/pane_ta_time.h"
#include "app/charts/ta_study.h"
#include "data/xtadata.h"

#include <algorithm>

// Keeps the window of bars on screen as inclusive indexes m_nFirst to m_nLast into the main data,
// with m_nVisible slots, where -1 means not placed yet. Zooming and scrolling alter these values,
// let UpdateVisibleRange fit them to the data, and then push the count and first index to the
// panes and the time axis. In linkage the window comes from the linked times instead, and user
// zooming and scrolling do nothing. A missing data object counts as zero bars, on which the range
// methods leave the window alone.
int CTAView::GetDataSize() const { return m_spData ? m_spData->GetSize() : 0; }

// Mode 0 keeps the first bar, mode 1 the last, and mode 2 follows the newest bar unless the user
// has scrolled back, when it acts as mode 1. With 100 bars, 60 visible and 3 empty slots, mode 2
// gives first = 100 + 3 - 60 = 43 and last = min(102, 99) = 99.
void CTAView::UpdateVisibleRange(int mode)
{
    if (m_bLinkage) {
        ApplyLinkRange();
        return;
    }
    const int n = GetDataSize();
    if (n < 1) return;
    const int last = n - 1;
    if (mode == 2 && !(m_nLast != -1 && !m_bFollowNewest)) {
        // Noted before the nested call moves m_nLast, so that a cross on the last bar goes along
        // to the new one.
        const bool crossAtLast = m_bCross && m_nCross == m_nLast;
        m_nFirst = m_nVisible < n ? std::max(0, n + m_nRightSpace - m_nVisible) : 0;
        UpdateVisibleRange(0);
        if (crossAtLast) m_nCross = m_nLast;
        return;
    }
    if (mode == 0) {
        m_nFirst = std::max(0, std::min(m_nFirst, n + m_nRightSpace - m_nVisible));
        m_nLast = std::min(m_nFirst + m_nVisible - 1, last);
    } else {  // 1, and 2 on a view scrolled back
        m_nLast = std::min(m_nLast, last);
        m_nFirst = std::max(0, m_nLast - m_nVisible + 1);
    }
    m_nLastSize = n;
    // Decides what the next mode 2 call does: follow on, or hold the place scrolled to.
    m_bFollowNewest = m_nLast == last;
}

void CTAView::ResetIndexes()
{
    m_nVisible = GetDefaultVisibleCount();
    m_nFirst = m_nLast = m_nCross = -1;
    m_nLastSize = 0;
    UpdateVisibleRange(2);
}

// Zooming in stops at 8 slots; zooming out stops at 1.4 times the bar count (140 for 100 bars) or
// the default count, whichever is larger. The anchor is the cross if shown, otherwise the last
// visible bar.
bool CTAView::Zoom(double factor)
{
    const int n = GetDataSize();
    if (n < 1) return false;
    int wanted = static_cast<int>(m_nVisible * factor + 0.5);
    if (factor < 1)
        wanted = std::max(wanted, 8);
    else
        wanted = std::min(wanted, std::max(static_cast<int>(n * 1.4), GetDefaultVisibleCount()));
    const int anchor = m_bCross ? m_nCross : m_nLast;
    if (n == anchor + 1) {
        m_nVisible = wanted;
        // With m_nLast at -1, mode 2 takes its follow branch even if the view was scrolled back.
        m_nFirst = m_nLast = -1;
        UpdateVisibleRange(2);
    } else if (anchor == m_nLast) {
        m_nVisible = wanted;
        m_nFirst = -1;
        UpdateVisibleRange(1);
    } else {
        // The anchor keeps its place relative to the window.
        m_nFirst = static_cast<int>(anchor - static_cast<double>(anchor - m_nFirst + 1) / m_nVisible * wanted + 1);
        // Replaced only now, as the ratio above needs the old count. With first 100, 100 visible
        // and anchor 149, the anchor is slot 50 of 100; for 50 wanted, first becomes 149 - 25 + 1
        // = 125, which makes it slot 25 of 50.
        m_nVisible = wanted;
        UpdateVisibleRange(0);
    }
    return true;
}

void CTAView::AfterZoom()
{
    if (!m_bCross) m_nCross = m_nLast;
    ApplyVisibleCount();
    ApplyFirstIndex();
    for (XWTAStudy* pane : m_vecShown) {
        pane->Recalc();
        // Panes take the cross as an offset from the first visible bar, not as a data index.
        pane->SetCrossIndex(m_nCross - m_nFirst);
        pane->Invalidate();
    }
    m_wndTime->SetCrossIndex(m_nCross - m_nFirst);
    m_wndTime->Invalidate();
    MoveCross(0);
    if (!m_bCross) SendChartState(1);
    if (m_hWnd) InvalidateClient();
}

void CTAView::ZoomIn()
{
    if (m_bLinkage || !Zoom(kZoomInFactor)) return;
    m_nRightSpace = 3;
    AfterZoom();
}

void CTAView::ZoomOut()
{
    if (m_bLinkage) return;
    double factor = kZoomOutFactor;
    // Tested from the largest down so that the first match wins: 12000 visible bars give 1.1. Wide
    // views thus grow in smaller steps.
    if (m_nVisible > 20000)
        factor = 1.05;
    else if (m_nVisible > 10000)
        factor = 1.1;
    else if (m_nVisible > 6000)
        factor = 1.2;
    else if (m_nVisible > 3000)
        factor = 1.3;
    const int needed = static_cast<int>(m_nVisible * factor);
    const uint16_t type = GetViewType();
    const bool reads = type != 33 && type != 42 && type != 46;
    if (GetDataSize() < needed && reads && !m_spData->IsFinished()) {
        // Reading more history can renumber the bars, so the indexes are kept as times across the
        // read and looked up again before Zoom uses them.
        SaveIndexTimes();
        ResetPaneOutputs();
        m_spData->ReadHistoryData(needed + ExtraBarCount(), 1);
        RestoreIndexTimes();
        Zoom(factor);
        RefreshData();
        ReReadOverlaps(0);
    } else if (!Zoom(factor)) {
        return;
    }
    AfterZoom();
}

bool CTAView::Scroll(int delta)
{
    HideFloatTip();
    if (m_bLinkage || GetDataSize() < 1) return false;
    const int before = m_nFirst;
    if (m_nFirst != -1 && m_nLast != -1) {
        // Scrolling back first eats the empty slots right of the newest bar.
        if (delta < 0 && m_nFirst > 0 && m_nRightSpace > 0) m_nRightSpace = std::max(0, m_nRightSpace + delta);
        // Mode 0 then clamps the first index and derives the last from it; if the first ends up
        // where it was, nothing is recalculated.
        m_nFirst += delta;
        m_nLast += delta;
        UpdateVisibleRange(0);
    } else {
        UpdateVisibleRange(2);
    }
    if (m_nFirst == before) return false;
    if (m_bCross) MoveCross(delta);
    ApplyFirstIndex();
    RecalcPanes();
    InvalidatePanes();
    if (m_hWnd) InvalidateRect(m_rcChart);
    return true;
}

void CTAView::ApplyLinkRange()
{
    const int n = GetDataSize();
    if (n < 1 || m_dtLinkFrom.isempty() || m_dtLinkTo.isempty()) return;
    const int from = m_spData->FindPosByDatetime(m_dtLinkFrom);
    // Starts one bar before the linked start: positions 10 and 20 give bars 9 to 20, so 12
    // visible.
    const int p = from >= 2 ? from - 1 : 0;
    int q = m_spData->FindPosByDatetime(m_dtLinkTo);
    if (q >= n - 1) q = n - 1;
    // An end that falls before the start shows everything up to the newest bar.
    if (q < p) q = n - 1;
    m_nVisible = q - p + 1;
    m_nFirst = p;
    m_nLast = std::min(q, n - 1);
}

// An index outside the data is saved as an empty time, which RestoreIndexTimes takes as a sign to
// keep the old index.
void CTAView::SaveIndexTimes()
{
    const auto timeOf = [this](int i) {
        return i >= 0 && i < GetDataSize() ? m_spData->GetHisDatetime(static_cast<unsigned>(i)) : qen::xdatetime();
    };
    m_dtFirst = timeOf(m_nFirst);
    m_dtLast = timeOf(m_nLast);
    m_dtCross = timeOf(m_nCross);
}

void CTAView::RestoreIndexTimes()
{
    const auto indexOf = [this](const qen::xdatetime& t, int old) { return t.isempty() ? old : m_spData->FindPosByDatetime(t); };
    m_nFirst = indexOf(m_dtFirst, m_nFirst);
    m_nLast = indexOf(m_dtLast, m_nLast);
    m_nCross = indexOf(m_dtCross, m_nCross);
}

void CTAView::ApplyVisibleCount()
{
    // Goes to hidden panes too, so they hold the current range when shown; only repainting is
    // limited to m_vecShown.
    for (XWTAStudy* pane : m_pStudy) pane->SetVisibleCount(m_nVisible);
    m_wndTime->SetVisibleCount(m_nVisible);
}

void CTAView::ApplyFirstIndex()
{
    for (XWTAStudy* pane : m_pStudy) pane->SetFirstIndex(m_nFirst);
    m_wndTime->SetFirstIndex(m_nFirst);
    // A linked view receives its range from OnLinkRange, so it sends none here.
    if (!m_bLinkage) SendPeriodRange();
}

void CTAView::RecalcPanes()
{
    for (XWTAStudy* pane : m_pStudy) pane->Recalc();
}

void CTAView::InvalidatePanes()
{
    for (XWTAStudy* pane : m_vecShown) pane->Invalidate();
    m_wndTime->Invalidate();
}

void CTAView::ResetPaneOutputs()
{
    for (XWTAStudy* pane : m_pStudy) pane->ResetOutputs();
}
