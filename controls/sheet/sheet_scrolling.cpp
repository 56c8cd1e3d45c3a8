// Scrolling by whole columns and whole rows: the scroll bars (the window's own, or with
// SSS_EXTERNALSCROLL the parent's controls reached through SWRM_SCROLLBARCTRL), the scroll
// messages, the wheel and the keys that page.
#include "controls/sheet/sheet_wnd.h"

#include <algorithm>
#include <cstdlib>

// ---- bars ----

void CSSheetWnd::SetHScrollBar() {
    GetScrollBarCtrl(SB_HORZ);
    const int scrolling = GetColumnCount() - m_nFixedColumnCount;
    // The largest position, counted in scrolling columns. With 10 columns, 2 of them fixed and 5
    // counted as visible, it is 8 - 5 = 3; with SSS_HSCROLLTOLAST it is 7, so that the last column
    // can become the first one shown.
    m_nHScrollMax = (m_dwStyleEx & SSS_HSCROLLTOLAST)
                        ? std::max(0, scrolling - 1)
                        : std::max(0, scrolling - GetVisibleColumnCount(m_nFirstVisibleColumn, TRUE, FALSE, FALSE));
    int pos = GetHScrollPos();
    // The range may have shrunk since the position was set, for example after columns were removed
    // or the window grew, so the position is pulled back and the whole window repainted.
    if (pos > m_nHScrollMax) {
        pos = m_nHScrollMax;
        if (m_hWnd) Invalidate(FALSE);
    }
    SetHScrollPos(pos);
    UpdateScrollBar(SB_HORZ, m_nHScrollMax, pos);
}

// Call this after the fixed count, the rows or their heights change, since the range comes from
// all of them. Positions leave out the fixed rows: position 0 shows the first row after the fixed
// block.
void CSSheetWnd::SetVScrollBar() {
    GetScrollBarCtrl(SB_VERT);
    const int scrolling = GetItemCount() - m_nFixedItemCount;
    // With 100 rows, 2 of them fixed and 20 counted as visible, the largest position is 98 - 20 =
    // 78, or 97 with SSS_VSCROLLTOLAST.
    m_nVScrollMax = (m_dwStyleEx & SSS_VSCROLLTOLAST)
                        ? std::max(0, scrolling - 1)
                        : std::max(0, scrolling - GetVisibleItemCount(m_nFirstVisibleItem, TRUE, FALSE, FALSE));
    int pos = GetVScrollPos();
    if (pos > m_nVScrollMax) {
        pos = m_nVScrollMax;
        RedrawClient();
    }
    SetVScrollPos(pos);
    UpdateScrollBar(SB_VERT, m_nVScrollMax, pos);
}

void CSSheetWnd::UpdateScrollBar(int bar, int max, int pos) {
    SCROLLINFO si{};
    si.cbSize = sizeof(SCROLLINFO);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = max;
    // A page of 1 lets the thumb reach nMax itself; Windows stops it at nMax - nPage + 1, so a
    // larger page would put the last positions out of reach.
    si.nPage = 1;
    si.nPos = pos;
    // With SSS_DISABLENOSCROLL a bar with nothing to scroll stays, greyed. Otherwise a bar control
    // is shown or hidden here, while the window's own bar is hidden by Windows when the range
    // holds a single position.
    if (m_dwStyleEx & SSS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    else if (GetScrollBarCtrl(bar)) ShowScrollBar(static_cast<UINT>(bar), max > 0);
    SetScrollInfo(bar, &si, TRUE);
}

void CSSheetWnd::ReSetScrollBar() {
    SetHScrollBar();
    SetVScrollBar();
}

// The sheet keeps its own copy of each bar's values and updates it first, taking only the fields
// named in the mask. Without a window the copy is all there is, and the call still succeeds.
BOOL CSSheetWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
    if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
    SCROLLINFO& copy = bar == SB_HORZ ? m_siHorz : m_siVert;
    copy.cbSize = sizeof(SCROLLINFO);
    if (info->fMask & SIF_PAGE) copy.nPage = info->nPage;
    if (info->fMask & SIF_RANGE) copy.nMin = info->nMin, copy.nMax = info->nMax;
    if (info->fMask & SIF_POS) copy.nPos = info->nPos;
    if (!m_hWnd) return TRUE;
    if (m_dwStyleEx & SSS_EXTERNALSCROLL) {
        // The request carries no values, so the copy has to be up to date before it goes out.
        RequestScrollBar(SSBR_SETINFO, bar, 0);
        // External bars only: without a control from the parent the sheet shows no bar of its own.
        if (!GetScrollBarCtrl(bar)) return TRUE;
    }
    return CWnd::SetScrollInfo(bar, info, redraw);
}

BOOL CSSheetWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
    if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
    // The position of a thumb being dragged is known only to the bar, so this one query goes past
    // the copy.
    if (mask & SIF_TRACKPOS) return CWnd::GetScrollInfo(bar, info, mask);
    const SCROLLINFO& copy = bar == SB_HORZ ? m_siHorz : m_siVert;
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    if (mask & SIF_PAGE) info->nPage = copy.nPage;
    if (mask & SIF_RANGE) info->nMin = copy.nMin, info->nMax = copy.nMax;
    if (mask & SIF_POS) info->nPos = copy.nPos;
    return TRUE;
}

CScrollBar* CSSheetWnd::GetScrollBarCtrl(int bar) const {
    if (!(m_dwStyleEx & SSS_EXTERNALSCROLL)) return CWnd::GetScrollBarCtrl(bar);
    return RequestScrollBar(SSBR_GETCONTROL, bar, 0);
}

void CSSheetWnd::ShowScrollBar(UINT bar, BOOL show) {
    // The styles can only turn a request to show into one to hide; they never force a bar to
    // appear.
    if (m_dwStyleEx & SSS_NOSCROLLBARS) show = FALSE;
    if (bar == SB_VERT && (m_dwStyleEx & SSS_NOVSCROLL)) show = FALSE;
    if (bar == SB_HORZ && (m_dwStyleEx & SSS_NOHSCROLL)) show = FALSE;
    if (!(m_dwStyleEx & SSS_EXTERNALSCROLL)) {
        if (m_hWnd) CWnd::ShowScrollBar(bar, show);
        return;
    }
    RequestScrollBar(SSBR_SHOW, static_cast<int>(bar), show ? 1 : 0);
}

// ---- scroll messages ----

int CSSheetWnd::TrackPosition(int bar, int current) {
    SCROLLINFO si{};
    // The position sent with a scroll message has only 16 bits, while SIF_TRACKPOS gives the full
    // value. If the bar can't be asked, the current position comes back and the caller does
    // nothing.
    return CWnd::GetScrollInfo(bar, &si, SIF_TRACKPOS) ? si.nTrackPos : current;
}

void CSSheetWnd::OnHScroll(UINT code, UINT, CScrollBar*) {
    const int current = GetHScrollPos();
    int p = current;
    switch (code) {
        case SB_LINERIGHT:
        case SB_PAGERIGHT: {
            // Nothing to do when the last column already ends inside the area.
            const int last = GetColumnCount() - 1;
            CRect r;
            // The column's full width is added to its left edge, because the visible rectangle may
            // be cut off at the window's side.
            if (last >= 0 && GetColumnVisibleRect(last, r) && r.left + CalcColumnWidth(last) <= m_rcClient.right) return;
            ++p;
            break;
        }
        case SB_LINELEFT:
        case SB_PAGELEFT:
            if (p == 0) return;
            --p;
            break;
        // By now the tracking steps have already moved the sheet, so the position comes from the
        // stored copy and not from the message.
        case SB_THUMBPOSITION: p = m_siHorz.nPos; break;
        case SB_THUMBTRACK: p = TrackPosition(SB_HORZ, p); break;
        case SB_LEFT: p = 0; break;
        case SB_RIGHT: p = m_nHScrollMax; break;
        default: break;
    }
    if (p == current) return;
    // SetHScrollPos changes the first visible column, so the old one is kept to work out how far
    // the pixels move.
    const int old_first = m_nFirstVisibleColumn;
    SetHScrollPos(std::clamp(p, 0, m_nHScrollMax));
    const int new_first = m_nFirstVisibleColumn;
    // Going right, the columns that leave on the left give a negative distance: from column 2 to
    // column 4, with columns 2 and 3 being 80 and 60 wide, it is -140.
    const int distance = new_first > old_first ? -CalcColumnWidth(old_first, new_first - 1)
                                               : CalcColumnWidth(new_first, old_first - 1);
    CRect area;
    GetClientRect(&area);
    // The fixed columns stay where they are, so the scrolled area begins to their right.
    area.left += m_nFixedColumnsWidth;
    ScrollWindow(distance, 0, &area);
    // Run after the move, since the number of visible columns, and with it the range, depends on
    // which column comes first.
    SetHScrollBar();
    Notify(SSN_HSCROLLED);
}

void CSSheetWnd::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    const int current = GetVScrollPos();
    int p = current;
    switch (code) {
        case SB_LINEUP:
            if (p > 0) --p;
            break;
        case SB_LINEDOWN:
            // This and the paging cases may overshoot either end; the clamp below brings the
            // position back into range.
            if (p < GetItemCount()) ++p;
            break;
        case SB_PAGEUP:
            if (m_nFirstVisibleItem == 0 && (m_dwStyleEx & SSS_WRAPPAGES)) {
                // Wraps to the start of the last page.
                const int n = GetVisibleItemCount(0, TRUE, FALSE, FALSE);
                const int c = GetItemCount();
                // Rounds the number of pages up and takes the start of the last one: 23 rows at 10
                // a page give (32 / 10 - 1) * 10 = 20, and 20 rows give 10. If everything fits on
                // one page the result is 0.
                p = (n > 0 && n < c) ? ((c + n - 1) / n - 1) * n : 0;
            } else {
                p -= GetVisibleItemCount(m_nFirstVisibleItem, TRUE, FALSE, TRUE);
            }
            break;
        case SB_PAGEDOWN:
            // Wraps only when the last row is already in view; otherwise it moves on by the number
            // of rows visible now.
            if (m_nLastVisibleItem == GetItemCount() - 1 && (m_dwStyleEx & SSS_WRAPPAGES)) p = 0;
            else p += GetVisibleItemCount(m_nFirstVisibleItem, TRUE, FALSE, FALSE);
            break;
        case SB_THUMBPOSITION: p = m_siVert.nPos; break;
        case SB_THUMBTRACK: p = TrackPosition(SB_VERT, p); break;
        case SB_TOP: p = 0; break;
        case SB_BOTTOM: p = m_nVScrollMax; break;
        default: break;
    }
    if (p == current) return;
    p = std::clamp(p, 0, m_nVScrollMax);
    const int old_first = m_nFirstVisibleItem;
    // Taken before SetVScrollPos, because it depends on the rows visible at the old position;
    // ScrollKeptItems compares it with the new one.
    const int old_last = LastDrawnItem();
    const int new_first = p + m_nFixedItemCount;
    // The base height of a move is the whole row area, so without rows kept on screen the scroll
    // area is repainted whole.
    const int distance = new_first > old_first ? -(CalcItemsHeight(old_first, new_first - 1) + GetHeaderHeight())
                                               : CalcItemsHeight(new_first, old_first - 1) + GetHeaderHeight();
    // The position must be set before both SetVScrollBar and ScrollKeptItems, which work from the
    // new first visible row.
    SetVScrollPos(p);
    CRect area = m_rcClient;
    area.top += m_nFixedItemsHeight;
    SetVScrollBar();
    if (!ScrollKeptItems(old_first, old_last)) ScrollWindow(0, distance, &area);
    // The parent of external bars gets the scroll code in the low word and the position in the
    // high word.
    if (m_dwStyleEx & SSS_EXTERNALSCROLL) RequestScrollBar(SSBR_VSCROLLED, SB_VERT, static_cast<int>(MAKELONG(code, pos)));
    else CWnd::OnVScroll(code, pos, bar);
    Notify(SSN_VSCROLLED);
}

int CSSheetWnd::LastDrawnItem() const {
    const int room = m_rcClient.Height() - m_nFixedItemsHeight;
    // Begins one before the first scrolling row, so if not even that row fits, the result lies
    // before it and the range is empty.
    int last = std::max(m_nFirstVisibleItem, m_nFixedItemCount) - 1;
    for (int used = 0; last + 1 <= m_nLastVisibleItem && last + 1 < GetItemCount(); ++last) {
        used += CalcItemHeight(last + 1);
        // A row that fits only in part does not count: with room for 100 and rows of 30, the
        // fourth would need 120, so the third is the last.
        if (used > room) break;
    }
    return last;
}

int CSSheetWnd::DrawnItemsHeight(int from, int to) const {
    // An empty range, with to below from, gives 0; ScrollKeptItems relies on this when the first
    // kept row is also the first row drawn.
    int height = 0;
    for (int r = from; r <= to; ++r) height += CalcItemHeight(r);
    return height;
}

// Moves the pixels of rows that are on screen both before and after the scroll, so that only the
// rest is repainted. Must run after the new position is set, with the old first and last rows
// taken before. FALSE means nothing was moved and the caller has to scroll the whole area.
BOOL CSSheetWnd::ScrollKeptItems(int old_first, int old_last) {
    const int new_first = std::max(m_nFirstVisibleItem, m_nFixedItemCount);
    old_first = std::max(old_first, m_nFixedItemCount);
    const int new_last = LastDrawnItem();
    // With rows 5 to 14 drawn before and 7 to 16 now, rows 7 to 14 are kept. If all are 20 high,
    // they move from 40 below the top to 0, and the band is 200 high.
    const int kept_first = std::max(old_first, new_first), kept_last = std::min(old_last, new_last);
    if (kept_first > kept_last || !m_hWnd) return FALSE;
    const int top = m_rcClient.top + m_nFixedItemsHeight;
    const int old_top = top + DrawnItemsHeight(old_first, kept_first - 1);
    const int new_top = top + DrawnItemsHeight(new_first, kept_first - 1);
    const int kept = DrawnItemsHeight(kept_first, kept_last);
    // The band spans the kept rows' old and new places: ScrollWindow moves their pixels and
    // invalidates the rest of the band, the rows that came into view and the place of those that left.
    const CRect band(m_rcClient.left, std::min(old_top, new_top), m_rcClient.right, std::max(old_top, new_top) + kept);
    ScrollWindow(0, new_top - old_top, &band);
    // Under the band what changes ends with the lower of the two row ends; below both ends the
    // background shows before and after.
    const int rows_bottom =
        top + std::max(DrawnItemsHeight(old_first, old_last), DrawnItemsHeight(new_first, new_last));
    // Happens when row heights differ. Take nine rows of 20, then one of 50, in an area of 215: at
    // first the nine fill 180 and the tall one doesn't fit. One row on, eight and the tall one
    // take 210, so the strip from 180 to 210 lies outside the band and is invalidated here.
    if (rows_bottom > band.bottom) {
        const CRect below(m_rcClient.left, band.bottom, m_rcClient.right, rows_bottom);
        InvalidateRect(&below, FALSE);
    }
    return TRUE;
}

BOOL CSSheetWnd::OnMouseWheel(UINT, short delta, CPoint) {
    // The wheel is swallowed during a drag, so the rows don't move under it.
    if (m_bDragging) return TRUE;
    const int n = delta / WHEEL_DELTA;  // toward 0: less than a notch does nothing
    const WPARAM code = n > 0 ? SB_LINEUP : SB_LINEDOWN;
    // One line message per notch, so a delta of 240 posts two SB_LINEUP. They are posted, so the
    // scrolling happens in OnVScroll after this handler has returned.
    for (int i = 0; i < std::abs(n); ++i) PostMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), 0), 0);
    return TRUE;
}

// These are sent, not posted, so the scroll is finished when the call returns and a key handler
// can work with the new position.
void CSSheetWnd::ProcessVScrollHome() { SendMessage(WM_VSCROLL, SB_TOP, 0); }
void CSSheetWnd::ProcessVScrollEnd() { SendMessage(WM_VSCROLL, SB_BOTTOM, 0); }
void CSSheetWnd::ProcessVScrollPrior() { SendMessage(WM_VSCROLL, SB_PAGEUP, 0); }
void CSSheetWnd::ProcessVScrollNext() { SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0); }
// OnHScroll treats line and page codes alike, so left and right each move by one column.
void CSSheetWnd::ProcessHScrollLeft() { SendMessage(WM_HSCROLL, SB_LINELEFT, 0); }
void CSSheetWnd::ProcessHScrollRight() { SendMessage(WM_HSCROLL, SB_LINERIGHT, 0); }
