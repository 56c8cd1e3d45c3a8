// The skinned scroll bar's state: the skin, the scroll state behind the SBM_ messages, and the
// lengths of its five parts.
#include "controls/layout/scroll_bar.h"

#include "platform/winui/resource.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CSScrollBar, CScrollBar)

namespace {
int near_int(double x) { return static_cast<int>(x + 0.5); }

// Keeps a scroll state consistent, each step on the result of the one before: range ordered
// and not wider than a 32-bit span, page within the range, position within the range less the page.
void validate(SCROLLINFO& s) {
    // Example: range 0 to 99, page 20, position 95. The span is 100, the highest position is 99 -
    // 19 = 80, and the position becomes 80.
    if (s.nMax < s.nMin) s.nMax = s.nMin;
    if (static_cast<long long>(s.nMax) - s.nMin > INT_MAX) s.nMax = static_cast<int>(static_cast<long long>(s.nMin) + INT_MAX);
    const long long span = static_cast<long long>(s.nMax) - s.nMin + 1;
    // With the page no larger than the span, the highest position below cannot fall under nMin, so
    // the last clamp does not undo the one before it.
    if (static_cast<long long>(s.nPage) > span) s.nPage = static_cast<UINT>(span);
    if (s.nPos < s.nMin) s.nPos = s.nMin;
    // A page of 0 counts like a page of 1, which leaves the whole range up to nMax reachable.
    const long long top = s.nMax - std::max<long long>(static_cast<long long>(s.nPage) - 1, 0);
    if (s.nPos > top) s.nPos = static_cast<int>(top);
}
}  // namespace

CSScrollBar::CSScrollBar() = default;
CSScrollBar::~CSScrollBar() = default;

BOOL CSScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CScrollBar::Create(style, rect, parent, id)) return FALSE;
    // A skin may have been loaded before the window existed, when SizeToContent could do nothing.
    SizeToContent();
    return TRUE;
}

void CSScrollBar::PreSubclassWindow() {
    // IsVert and HasBorder read this copy of the low style word, not the window, so it must be set
    // before either is used.
    m_wStyle = LOWORD(GetStyle());
    CScrollBar::PreSubclassWindow();
}

BOOL CSScrollBar::SetCtrlBitmap(const wchar_t* name, BOOL from_file) {
    // The old skin goes first, so a failed load leaves the bar without one rather than with the
    // previous one.
    m_bmpSkin.DeleteObject();
    m_nCellWidth = m_nCellHeight = 0;
    BOOL loaded = TRUE;
    if (name) {
        HBITMAP skin = from_file ? static_cast<HBITMAP>(LoadImage(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION))
                                 : ::LoadBitmap(AfxGetResourceHandle(), name);
        if (skin && m_bmpSkin.Attach(skin)) {
            BITMAP bm{};
            m_bmpSkin.GetBitmap(&bm);
            // Pixels left over by the division are ignored: a bitmap of 83 by 64 gives cells of 16
            // by 16.
            m_nCellWidth = bm.bmWidth / 5;
            m_nCellHeight = bm.bmHeight / 4;
        } else {
            loaded = FALSE;
        }
    }
    if (m_hWnd) {
        // Needed in addition to SizeToContent, which returns without resizing when the breadth
        // already fits, although the cell length may have changed.
        RecalcPosition();
        SizeToContent();
        Invalidate(TRUE);
    }
    return loaded;
}

// The frame adds one pixel on each side, so a vertical bar with cells 16 wide needs 18. Without a
// skin the base is 20.
int CSScrollBar::GetCtrlBreadth() const {
    const int breadth = m_bmpSkin.m_hObject ? (IsVert() ? m_nCellWidth : m_nCellHeight) : 20;
    return breadth + (HasBorder() ? 2 : 0);
}

// Changes only the breadth; the length and the top left corner stay. An equal breadth returns
// early and causes no resize.
void CSScrollBar::SizeToContent() {
    if (!m_bmpSkin.m_hObject || !m_hWnd) return;
    CRect rect;
    GetWindowRect(&rect);
    const int breadth = GetCtrlBreadth();
    if ((IsVert() ? rect.Width() : rect.Height()) == breadth) return;
    SetWindowPos(nullptr, 0, 0, IsVert() ? breadth : rect.Width(), IsVert() ? rect.Height() : breadth,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CSScrollBar::CellLength() const { return IsVert() ? m_nCellHeight : m_nCellWidth; }

// Range 0 to 99 with page 100 compares 99 < 99 and cannot scroll; with page 99 there is one step
// left.
bool CSScrollBar::CanScroll() const {
    return std::max<long long>(static_cast<long long>(m_si.nPage) - 1, 0) < static_cast<long long>(m_si.nMax) - m_si.nMin;
}

// Example: length 200, cell 16, range 0 to 99, page 25, position 25. The track is 168 and the
// thumb 42, which leaves 126 free over 75 steps, so 42 pixels lie before the thumb and 84 after
// it. HitTestCtrl relies on these lengths, so they must be renewed after a change of size, skin or
// scroll state.
void CSScrollBar::RecalcPosition() {
    std::fill(std::begin(m_nPartLength), std::end(m_nPartLength), 0);
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const int length = (IsVert() ? client.Height() : client.Width()) - (HasBorder() ? 2 : 0);
    if (length <= 0) return;
    const int cell = CellLength();
    if (2 * cell >= length) {
        // No room for a track: the arrows share the bar.
        m_nPartLength[PART_FIRST_ARROW] = length / 2;
        // The second arrow takes the odd pixel: a length of 15 gives 7 and 8.
        m_nPartLength[PART_SECOND_ARROW] = length - length / 2;
        return;
    }
    m_nPartLength[PART_FIRST_ARROW] = m_nPartLength[PART_SECOND_ARROW] = cell;
    const int track = length - 2 * cell;
    int thumb = cell;
    // Without a page the thumb is one cell long. Otherwise it is proportional to the page, but at
    // least 8 pixels.
    if (m_si.nPage != 0) {
        const auto span = static_cast<uint32_t>(static_cast<long long>(m_si.nMax) - m_si.nMin + 1);
        thumb = std::max(near_int(static_cast<double>(m_si.nPage) / span * track), 8);
    }
    if (track < thumb) {
        // The thumb does not fit, so it keeps length 0 and the whole track counts as the shaft
        // before it.
        m_nPartLength[PART_SHAFT_BEFORE] = track;
        return;
    }
    m_nPartLength[PART_THUMB] = thumb;
    if (track == thumb) return;
    const int free = track - thumb;
    const long long steps = static_cast<long long>(m_si.nMax) - std::max<long long>(static_cast<long long>(m_si.nPage) - 1, 0) - m_si.nMin;
    // The position is the minimum whenever there are no steps, so the thumb is then at the start.
    const int before = steps != 0 ? near_int(static_cast<double>(static_cast<long long>(m_si.nPos) - m_si.nMin) / steps * free) : 0;
    m_nPartLength[PART_SHAFT_BEFORE] = before;
    // Taking the remainder instead of rounding again makes the five parts add up to the full
    // length.
    m_nPartLength[PART_SHAFT_AFTER] = free - before;
}

// Turns the shaft before the thumb back into a position, measured against the free length saved at
// the press. With 30 and 50 saved and 40 pixels before the thumb now, the fraction is 0.5; range 0
// to 99 with page 20 has 80 steps, which gives 40.
int CSScrollBar::CalculateTrackPos() const {
    const int free = m_nDragBefore + m_nDragAfter;
    const double fraction = free != 0 ? static_cast<double>(m_nPartLength[PART_SHAFT_BEFORE]) / free : 0.0;
    const double steps = static_cast<double>(m_si.nMax) - m_si.nMin - std::max<long long>(static_cast<long long>(m_si.nPage) - 1, 0);
    return near_int(fraction * steps + m_si.nMin);
}

CRect CSScrollBar::BarRect() const {
    CRect rect;
    GetClientRect(&rect);
    if (HasBorder()) rect.DeflateRect(1, 1);
    return rect;
}

// Walks along the parts and subtracts each length passed. With lengths 16, 42, 42, 84 and 16,
// offset 70 becomes 54, then 12, which lies in the thumb.
int CSScrollBar::HitTestCtrl(CPoint point) const {
    const CRect bar = BarRect();
    if (bar.IsRectEmpty() || !bar.PtInRect(point)) return PART_NONE;
    int offset = IsVert() ? point.y - bar.top : point.x - bar.left;
    for (int part = 0; part < PART_COUNT; ++part) {
        const int length = m_nPartLength[part];
        if (length == 0) continue;
        if (length > offset) return part;
        offset -= length;
    }
    return PART_NONE;
}

// ---- the standard scroll bar messages ----

LRESULT CSScrollBar::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    // The scroll messages handled here are not passed on to CScrollBar, so m_si is the state that
    // callers read and write.
    switch (message) {
        case SBM_SETSCROLLINFO: return OnSetScrollInfo(static_cast<BOOL>(wp), reinterpret_cast<const SCROLLINFO*>(lp));
        case SBM_GETSCROLLINFO: return OnGetScrollInfo(reinterpret_cast<SCROLLINFO*>(lp));
        case SBM_GETPOS: return m_si.nPos;
        case SBM_SETPOS: {
            const int old = m_si.nPos;
            SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(static_cast<intptr_t>(wp)), 0};
            OnSetScrollInfo(static_cast<BOOL>(lp), &si);
            // The old position is returned only if the position really moved; a request clamped
            // back to the same place returns 0.
            return m_si.nPos != old ? old : 0;
        }
        case SBM_GETRANGE:
            if (auto* min_pos = reinterpret_cast<int*>(wp)) *min_pos = m_si.nMin;
            if (auto* max_pos = reinterpret_cast<int*>(lp)) *max_pos = m_si.nMax;
            return 0;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            const int old = m_si.nPos;
            SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(static_cast<intptr_t>(wp)), static_cast<int>(lp), 0, 0, 0};
            OnSetScrollInfo(message == SBM_SETRANGEREDRAW, &si);
            // A new range can move the position through validate, which is why the old one is
            // compared here too.
            return m_si.nPos != old ? old : 0;
        }
        case SBM_ENABLE_ARROWS: return OnEnableArrows(static_cast<UINT>(wp));
        default: return CScrollBar::WindowProc(message, wp, lp);
    }
}

// Merges the requested fields into a copy and validates them together. Going from range 0 to 99 to
// range 0 to 499 with position 300 in one call therefore keeps 300, as the clamp already sees the
// new range.
LRESULT CSScrollBar::OnSetScrollInfo(BOOL redraw, const SCROLLINFO* info) {
    if (!info) return m_si.nPos;
    SCROLLINFO s = m_si;
    if (info->fMask & SIF_POS) s.nPos = info->nPos;
    if (info->fMask & SIF_PAGE) s.nPage = info->nPage;
    if (info->fMask & SIF_RANGE) s.nMin = info->nMin, s.nMax = info->nMax;
    validate(s);
    const bool changed = s.nMin != m_si.nMin || s.nMax != m_si.nMax || s.nPage != m_si.nPage || s.nPos != m_si.nPos;
    if (changed) {
        m_si.nMin = s.nMin, m_si.nMax = s.nMax, m_si.nPage = s.nPage, m_si.nPos = s.nPos;
        RecalcPosition();
    }
    bool enabling_changed = false;
    // Enabling happens whenever scrolling is possible, but disabling only when the caller passes
    // SIF_DISABLENOSCROLL.
    if (m_hWnd && !IsWindowEnabled() && CanScroll()) {
        EnableWindow(TRUE);
        enabling_changed = true;
    } else if (m_hWnd && (info->fMask & SIF_DISABLENOSCROLL) && IsWindowEnabled() && !CanScroll()) {
        EnableWindow(FALSE);
        enabling_changed = true;
    }
    const bool dragging = m_bButtonDown && m_nPressedPart == PART_THUMB;
    // During a thumb drag the new state is stored, but nothing is repainted from here.
    if (!redraw || dragging || !m_hWnd) return m_si.nPos;
    if (enabling_changed) Invalidate(FALSE);
    else if (changed) RedrawNow();
    return m_si.nPos;
}

LRESULT CSScrollBar::OnGetScrollInfo(SCROLLINFO* info) const {
    if (!info) return FALSE;
    // Fields that were not asked for come back as 0. fMask is left alone because the lines below
    // still read it.
    info->nMin = info->nMax = 0, info->nPage = 0, info->nPos = info->nTrackPos = 0;
    if (info->fMask & SIF_POS) info->nPos = m_si.nPos;
    if (info->fMask & SIF_RANGE) info->nMin = m_si.nMin, info->nMax = m_si.nMax;
    if (info->fMask & SIF_PAGE) info->nPage = m_si.nPage;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = m_si.nTrackPos;
    return (info->fMask & SIF_ALL) ? TRUE : FALSE;
}

// Disabling one arrow leaves the other as it is, so two calls can disable both. An unknown value
// changes nothing and returns 0, while a known one returns 1 even without a change.
LRESULT CSScrollBar::OnEnableArrows(UINT arrows) {
    BOOL first = m_bFirstArrowEnabled, second = m_bSecondArrowEnabled;
    switch (arrows) {
        case ESB_ENABLE_BOTH: first = second = TRUE; break;
        case ESB_DISABLE_LTUP: first = FALSE; break;
        case ESB_DISABLE_RTDN: second = FALSE; break;
        case ESB_DISABLE_BOTH: first = second = FALSE; break;
        default: return 0;
    }
    const bool changed = first != m_bFirstArrowEnabled || second != m_bSecondArrowEnabled;
    m_bFirstArrowEnabled = first, m_bSecondArrowEnabled = second;
    if (changed && m_hWnd && IsWindowEnabled()) RedrawNow();
    return 1;
}

// The position shares a 32-bit value with the code and keeps only its low 16 bits, so 70000
// arrives as 4464; OnGetScrollInfo hands out full integers. SendMessage waits for the parent,
// whose handler may set the scroll state again before this returns.
void CSScrollBar::SendScroll(UINT code, int pos) {
    CWnd* parent = GetParent();
    if (!parent) return;
    parent->SendMessage(IsVert() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                        reinterpret_cast<LPARAM>(m_hWnd));
}
