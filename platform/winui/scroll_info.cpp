// The scroll state of a window's own scroll bars, and CWnd's forms that go to a scroll bar
// control instead when the window names one.
#include "platform/winui/scrollbar.h"
#include "platform/winui/window_impl.h"

#include <algorithm>
#include <climits>

using namespace qen::winui;

// Keeps the range, page and position of a window's own two scroll bars in WndImpl::scroll, indexed
// by SB_HORZ or SB_VERT. Setters funnel through SetScrollInfo into store_scroll_info, which
// validates after writing, so the getters read a consistent state. With SB_CTL the window handle
// is the scroll bar control itself and the call becomes a message to it. The CWnd forms first ask
// GetScrollBarCtrl, whose version here returns null, and fall back to the global functions on
// m_hWnd.
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {
DWORD bar_style(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// Keeps a scroll state consistent: range ordered, page within it, position within the range
// less the page.
void validate(SCROLLINFO& s) {
    // A reversed range collapses to the single position nMin. The later steps rely on nMax being
    // at least nMin.
    if (s.nMax < s.nMin) s.nMax = s.nMin;
    // Keeps nMax - nMin within an int, computing in 64 bits because the subtraction itself could
    // overflow. For -2000000000 to 2000000000, nMax drops to 147483647.
    if (static_cast<long long>(s.nMax) - s.nMin > INT_MAX) s.nMax = static_cast<int>(static_cast<long long>(s.nMin) + INT_MAX);
    // Both ends count, so 0 to 99 is 100 positions.
    const long long span = static_cast<long long>(s.nMax) - s.nMin + 1;
    if (static_cast<long long>(s.nPage) > span) s.nPage = static_cast<UINT>(span);
    // The last position at which a full page still fits: range 0 to 99 with page 10 gives 99 - 9 =
    // 90. Page 0 acts like page 1 and allows 99. The page must already be limited to the span
    // here.
    const long long top = s.nMax - std::max<long long>(static_cast<long long>(s.nPage) - 1, 0);
    s.nPos = static_cast<int>(std::clamp<long long>(s.nPos, s.nMin, std::max<long long>(s.nMin, top)));
}

void show_bar(WndImpl* impl, int bar, bool show) {
    const DWORD bit = bar_style(bar);
    // Returning when nothing changes avoids a needless frame recalculation, which can resize the
    // client area and send messages to the window.
    if (((impl->style & bit) != 0) == show) return;
    // The style changes before SetWindowPos so that the frame is worked out with the new bit.
    impl->style = show ? (impl->style | bit) : (impl->style & ~bit);
    SetWindowPos(impl->hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
}  // namespace

namespace qen::winui {
// Merges the fields named in fMask, then validates everything, so a new range or page can move the
// position too. With page 10 and position 90, shrinking 0 to 99 down to 0 to 49 leaves position
// 40. Returns the position after clamping.
int store_scroll_info(WndImpl* impl, int slot, LPCSCROLLINFO si) {
    SCROLLINFO& s = impl->scroll[slot];
    if (si->fMask & SIF_RANGE) s.nMin = si->nMin, s.nMax = si->nMax;
    if (si->fMask & SIF_PAGE) s.nPage = si->nPage;
    if (si->fMask & SIF_POS) s.nPos = si->nPos;
    validate(s);
    return s.nPos;
}

BOOL read_scroll_info(const WndImpl* impl, int slot, LPSCROLLINFO si) {
    const SCROLLINFO& s = impl->scroll[slot];
    if (si->fMask & SIF_RANGE) si->nMin = s.nMin, si->nMax = s.nMax;
    if (si->fMask & SIF_PAGE) si->nPage = s.nPage;
    if (si->fMask & SIF_POS) si->nPos = s.nPos;
    // store_scroll_info ignores SIF_TRACKPOS, so a caller can read the track position but not set
    // it this way.
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.nTrackPos;
    // FALSE means the mask named none of the fields, and si is then unchanged.
    return (si->fMask & SIF_ALL) ? TRUE : FALSE;
}
}  // namespace qen::winui

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw) {
    // A scroll bar control keeps its own state.
    if (bar == SB_CTL) return si ? static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si))) : 0;
    WndImpl* impl = impl_of(hwnd);
    // bar is checked before it indexes the scroll array. The 0 returned here is also a legal
    // position, so the result can't serve as an error test.
    if (!impl || !si || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    // A reference, not a copy: the lines after store_scroll_info see the new, validated values.
    const SCROLLINFO& s = impl->scroll[bar];
    store_scroll_info(impl, bar, si);
    // There is something to scroll when the page is smaller than the range. For 0 to 99, page 99
    // gives 98 < 99 and needs a bar; page 100 gives 99 < 99 and does not.
    const bool scrollable = static_cast<long long>(std::max<long long>(static_cast<long long>(s.nPage) - 1, 0)) <
                            static_cast<long long>(s.nMax) - s.nMin;
    // A change of position alone leaves visibility as it is, so SetScrollPos doesn't bring back a
    // bar hidden with ShowScrollBar. SIF_DISABLENOSCROLL keeps the bar shown even with nothing to
    // scroll.
    if (si->fMask & (SIF_RANGE | SIF_PAGE)) show_bar(impl, bar, scrollable || (si->fMask & SIF_DISABLENOSCROLL));
    if (redraw) {
        impl->frame_dirty = true;
        schedule_paint();
        invalidate(impl, QRegion(), false);
    }
    return s.nPos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si) {
    if (bar == SB_CTL) return si ? static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si))) : FALSE;
    WndImpl* impl = impl_of(hwnd);
    if (!impl || !si || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    return read_scroll_info(impl, bar, si);
}

int GetScrollPos(HWND hwnd, int bar) {
    // The initialiser follows the field order cbSize, fMask, nMin, nMax, nPage, nPos, nTrackPos.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    // Read before the update, because SetScrollInfo returns the new position while this function
    // promises the old one.
    const int old = GetScrollPos(hwnd, bar);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min_pos, int* max_pos) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
    // Either pointer may be null when the caller wants one end of the range. On failure neither is
    // written.
    if (min_pos) *min_pos = si.nMin;
    if (max_pos) *max_pos = si.nMax;
    return TRUE;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min_pos, int max_pos, BOOL redraw) {
    // Carries SIF_RANGE, so besides the range this may clamp the position and show or hide the
    // bar.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, min_pos, max_pos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    WndImpl* impl = impl_of(hwnd);
    if (!impl) return FALSE;
    // Flips the style bit alone; range, page and position survive while the bar is hidden.
    if (bar == SB_BOTH || bar == SB_HORZ) show_bar(impl, SB_HORZ, show != FALSE);
    if (bar == SB_BOTH || bar == SB_VERT) show_bar(impl, SB_VERT, show != FALSE);
    if (bar == SB_CTL) ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (bar == SB_CTL) return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    return IsWindow(hwnd);
}

// ---- CWnd forms ----

CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

// Overwrites the caller's fMask with mask, unlike SetScrollInfo below, where the caller must set
// fMask. si must not be null in either, as it is written to first.
BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO si, UINT mask) {
    si->cbSize = sizeof(SCROLLINFO);
    si->fMask = mask;
    if (CScrollBar* ctl = GetScrollBarCtrl(bar)) return ctl->GetScrollInfo(si, mask);
    return ::GetScrollInfo(m_hWnd, bar, si);
}

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO si, BOOL redraw) {
    si->cbSize = sizeof(SCROLLINFO);
    if (CScrollBar* ctl = GetScrollBarCtrl(bar)) return ctl->SetScrollInfo(si, redraw);
    ::SetScrollInfo(m_hWnd, bar, si, redraw);
    return TRUE;
}

int CWnd::GetScrollPos(int bar) const {
    if (CScrollBar* ctl = GetScrollBarCtrl(bar)) return ctl->GetScrollPos();
    return ::GetScrollPos(m_hWnd, bar);
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    if (CScrollBar* ctl = GetScrollBarCtrl(bar)) return ctl->SetScrollPos(pos, redraw);
    return ::SetScrollPos(m_hWnd, bar, pos, redraw);
}

void CWnd::GetScrollRange(int bar, LPINT min_pos, LPINT max_pos) const {
    if (CScrollBar* ctl = GetScrollBarCtrl(bar)) return ctl->GetScrollRange(min_pos, max_pos);
    ::GetScrollRange(m_hWnd, bar, min_pos, max_pos);
}

void CWnd::SetScrollRange(int bar, int min_pos, int max_pos, BOOL redraw) {
    if (CScrollBar* ctl = GetScrollBarCtrl(bar)) return ctl->SetScrollRange(min_pos, max_pos, redraw);
    ::SetScrollRange(m_hWnd, bar, min_pos, max_pos, redraw);
}

// The highest position the bar can take, by the same formula as in validate: 0 to 99 with page 10
// gives 90. It reads through the member GetScrollInfo, so a separate scroll bar control is
// covered, and the zeroed record gives 0 if nothing is filled in.
int CWnd::GetScrollLimit(int bar) {
    SCROLLINFO si{};
    GetScrollInfo(bar, &si, SIF_RANGE | SIF_PAGE);
    return si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0);
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) {
    if (CScrollBar* ctl = GetScrollBarCtrl(static_cast<int>(bar))) return ctl->ShowScrollBar(show);
    ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show);
}

// A separate control stays in place and is enabled or disabled, whereas the window's own bar is
// shown or hidden, which also changes the client area.
void CWnd::EnableScrollBarCtrl(int bar, BOOL enable) {
    if (CScrollBar* ctl = GetScrollBarCtrl(bar)) {
        ctl->EnableWindow(enable);
        return;
    }
    ::ShowScrollBar(m_hWnd, bar, enable);
}
