// CSTabbedPanel: button widths, positions of the buttons and arrows, hit testing, scrolling and
// the arrows' states.
#include "controls/bars/tabbed_panel.h"

#include <algorithm>

// Measures each button's natural width, then sets the arrow width, and only then fits the buttons,
// because the fitting reads both. Callers that run RecalcPosition themselves pass FALSE. Nothing
// can be measured before the window exists.
void CSTabbedPanel::RecalcLayout(BOOL reposition) {
    if (!m_hWnd) return;
    {
        CClientDC dc(this);
        CFont* old = m_hFont ? dc.SelectObject(CFont::FromHandle(m_hFont)) : nullptr;
        for (const ButtonPtr& b : m_buttons) {
            int w = dc.GetTextExtent(b->caption).cx + m_nLeftPad + m_nRightPad;
            if (m_images.GetSafeHandle() && b->image >= 0) w += m_nImageWidth;
            // The 4 is the gap between caption and mark; DrawButtonRect uses the same sum to
            // centre the content, so the two must change together.
            if (b->popup) w += m_nPopflagWidth + 4;
            b->width = w;
        }
        if (old) dc.SelectObject(old);
    }
    // Fixed buttons never scroll, so their arrows take no room.
    m_nArrowWidth = IsFixed() ? 0 : (m_bmpArrow.GetSafeHandle() ? m_nArrowSkinWidth : 16);
    if (IsFixed() && (m_dwStyle & TPS_FITWIDTH)) FitButtonsToControlWidth();
    if (reposition) RecalcPosition();
}

void CSTabbedPanel::FitButtonsToControlWidth() {
    const int count = GetButtonCount();
    if (count == 0) return;
    CRect client;
    GetClientRect(&client);
    int room = client.Width() - 2 * m_nArrowWidth - m_nLeftMargin;
    if (m_dwStyle & TPS_BORDER) room -= 2 * m_nBorderWidth;
    if ((m_dwStyle & TPS_DIVIDER) && count > 1) room -= (count - 1) * m_nDividerWidth;
    // Each button takes an even share of what is left over (or missing); the remainder falls to
    // the last buttons.
    for (int j = 0; j < count; ++j) {
        int rest = 0;
        // Counts only the buttons from j on, since room has already lost the final widths of the
        // earlier ones.
        for (int k = j; k < count; ++k) rest += m_buttons[static_cast<size_t>(k)]->width;
        Button& b = *m_buttons[static_cast<size_t>(j)];
        // Widths 40, 50, 60 in a room of 161: 11 / 3 adds 3 (43, room 118), 8 / 2 adds 4 (54, room
        // 64), and the last gets 4 (64), which sums to exactly 161. A negative difference shrinks
        // the buttons the same way.
        b.width += (room - rest) / (count - j);
        room -= b.width;
    }
}

void CSTabbedPanel::RecalcPosition() {
    if (!m_hWnd) return;
    CRect r;
    GetClientRect(&r);
    if (m_dwStyle & TPS_BORDER) r.DeflateRect(m_nBorderWidth, m_nBorderWidth);
    // A skinned strip is as high as one skin state, whatever the client height.
    if (m_bmpButton.GetSafeHandle()) r.bottom = r.top + m_nButtonStateHeight;
    m_rcButtons = r;
    if (IsFixed()) {
        // Empty rectangles switch the arrows off: no point hits them and DrawArrowButton returns
        // early.
        m_rcLeftArrow.SetRectEmpty();
        m_rcRightArrow.SetRectEmpty();
        return;
    }
    const int w = m_nArrowWidth;
    // The gap kept between arrows and buttons, where DrawFrame draws its outer divider lines.
    const int d = (m_dwStyle & TPS_DIVIDER) ? m_nDividerWidth : 0;
    // For a 300-wide area with w = 16 and d = 1, the arrows take 0-16 and 16-32 and the buttons
    // start at 33. With neither arrow style, one arrow sits at each end and the buttons get
    // 17-283.
    if (HasStyle(TPS_ARROWSLEFT)) {
        m_rcLeftArrow = CRect(r.left, r.top, r.left + w, r.bottom);
        m_rcRightArrow = CRect(r.left + w, r.top, r.left + 2 * w, r.bottom);
        m_rcButtons.left = m_rcRightArrow.right + d;
    } else if (HasStyle(TPS_ARROWSRIGHT)) {
        m_rcRightArrow = CRect(r.right - w, r.top, r.right, r.bottom);
        m_rcLeftArrow = CRect(r.right - 2 * w, r.top, r.right - w, r.bottom);
        m_rcButtons.right = m_rcLeftArrow.left - d;
    } else {
        m_rcButtons.DeflateRect(w + d, 0);
        m_rcLeftArrow = CRect(r.left, r.top, r.left + w, r.bottom);
        m_rcRightArrow = CRect(r.right - w, r.top, r.right, r.bottom);
    }
}

// Walks from the first visible button, which starts at the area's left plus margin and edge,
// adding or subtracting widths and dividers. Buttons are spaced by width alone, so with_edges
// makes neighbouring rectangles overlap. A bad index gives an empty rectangle and FALSE.
BOOL CSTabbedPanel::GetButtonRect(int index, CRect& rect, BOOL with_edges) const {
    if (index < 0 || index >= GetButtonCount()) {
        rect.SetRectEmpty();
        return FALSE;
    }
    const int d = (m_dwStyle & TPS_DIVIDER) ? m_nDividerWidth : 0;
    int x = m_rcButtons.left + m_nLeftMargin + m_nLeftEdge;
    if (index >= m_nFirstVisible) {
        for (int i = m_nFirstVisible; i < index; ++i) x += m_buttons[static_cast<size_t>(i)]->width + d;
    } else {
        // Buttons scrolled out to the left lie left of the area.
        for (int i = m_nFirstVisible - 1; i >= index; --i) x -= m_buttons[static_cast<size_t>(i)]->width + d;
    }
    rect = CRect(x, m_rcButtons.top, x + m_buttons[static_cast<size_t>(index)]->width, m_rcButtons.bottom);
    if (with_edges) {
        rect.left -= m_nLeftEdge;
        rect.right += m_nRightEdge;
    }
    return TRUE;
}

// Tells whether the point lies on a painted part of the button, so clicks on the transparent
// corners of a skin fall through to the neighbour. Without a skin the plain rectangle decides.
BOOL CSTabbedPanel::PointTestMask(const CRect& rect, CPoint pt) const {
    if (!m_bmpButton.GetSafeHandle()) return rect.PtInRect(pt);
    const int sw = m_nButtonSkinWidth, rw = rect.Width();
    const int i = std::min(sw, rw) / 2;
    const int dx = pt.x - rect.left, dy = pt.y - rect.top;
    // The skin column drawn at the point: its first columns at the left end, its last ones at
    // the right end, its middle column in between.
    const int column = dx < rw - i ? (dx < i ? dx : sw / 2) : pt.x - rect.right + sw;
    if (column < 0 || column >= sw || dy < 0 || dy >= m_nButtonStateHeight) return FALSE;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(const_cast<CBitmap*>(&m_bmpButtonMask));
    // Black in the mask means opaque.
    const bool opaque = (dc.GetPixel(column, dy) & 0xFFFFFF) == 0;
    // A bitmap can be selected into only one DC at a time, so it is released for the next drawing
    // or test.
    dc.SelectObject(old);
    return opaque;
}

int CSTabbedPanel::GetPointIndex(CPoint pt) const {
    if (m_rcLeftArrow.PtInRect(pt)) return TPHT_LEFTARROW;
    if (m_rcRightArrow.PtInRect(pt)) return TPHT_RIGHTARROW;
    // Buttons that are scrolled out still have rectangles outside the area, so the area is checked
    // before them.
    if (!m_rcButtons.PtInRect(pt)) return -1;
    auto hit = [&](int index) {
        CRect r;
        return GetButtonRect(index, r, TRUE) && PointTestMask(r, pt);
    };
    // The selected button lies over its neighbours' edges.
    if (m_nSel >= 0 && hit(m_nSel)) return m_nSel;
    for (int i = 0; i < GetButtonCount(); ++i)
        if (hit(i)) return i;
    return -1;
}

// Shifts the first visible button one step at a time until the wanted one fits. In a 100-wide area
// with three 40-wide buttons, the third lies at 80-120; one step brings it to 40-80. Returns TRUE
// if anything moved.
BOOL CSTabbedPanel::ScrollButtonIntoView(int index) {
    if (IsFixed() || index < 0 || index >= GetButtonCount()) return FALSE;
    BOOL moved = FALSE;
    for (;;) {
        CRect r;
        GetButtonRect(index, r, TRUE);
        if (r.left >= m_rcButtons.left && r.right <= m_rcButtons.right) break;
        // A button wider than the area never fits; it is left as the first visible one, which also
        // ends the loop.
        if (index == m_nFirstVisible) break;
        // A strip with no room yet fits no button: the first visible one stays a button.
        const int next = m_nFirstVisible + ((r.IsRectEmpty() || r.left < m_rcButtons.left) ? -1 : 1);
        if (next < 0 || next >= GetButtonCount()) break;
        m_nFirstVisible = next;
        moved = TRUE;
    }
    return moved;
}

// Moves the arrows in and out of state 2 (disabled) from the scroll position. A pressed arrow (1)
// stays pressed while it can still scroll, which OnTimer relies on to go on repeating.
void CSTabbedPanel::UpdateLRArrowState(BOOL draw_now) {
    if (IsFixed()) return;
    const int old_left = m_nLeftArrowState, old_right = m_nRightArrowState;
    if (m_buttons.empty()) {
        m_nLeftArrowState = m_nRightArrowState = 2;
    } else {
        if (m_nFirstVisible <= 0) m_nLeftArrowState = 2;
        else if (m_nLeftArrowState == 2) m_nLeftArrowState = 0;
        CRect last;
        GetButtonRect(GetButtonCount() - 1, last, TRUE);
        // The first test covers a last button too wide for the area: once it starts at the left
        // edge, scrolling further gains nothing.
        const bool all_shown =
            last.left == m_rcButtons.left || (last.left >= m_rcButtons.left && last.right <= m_rcButtons.right);
        if (all_shown) m_nRightArrowState = 2;
        else if (m_nRightArrowState == 2) m_nRightArrowState = 0;
    }
    if (!draw_now || !m_hWnd) return;
    CClientDC dc(this);
    // Only arrows whose state has changed are drawn again.
    if (old_left != m_nLeftArrowState) DrawArrowButton(&dc, 0);
    if (old_right != m_nRightArrowState) DrawArrowButton(&dc, 1);
}

// Skin heights win over the current height. The width follows the buttons only in fixed mode; a
// scrolling strip keeps its own.
void CSTabbedPanel::SizeToContent() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const int border = (m_dwStyle & TPS_BORDER) ? 2 * m_nBorderWidth : 0;
    int height = client.Height() > 0 ? client.Height() : GetProperCtrlHeight();
    if (m_bmpButton.GetSafeHandle()) height = m_nButtonStateHeight + border;
    else if (m_bmpBackground.GetSafeHandle()) height = m_nBkHeight + border;
    int width = client.Width();
    if (IsFixed()) {
        width = border + m_nLeftMargin + m_nLeftEdge + m_nRightEdge;
        if ((m_dwStyle & TPS_DIVIDER) && GetButtonCount() > 1) width += (GetButtonCount() - 1) * m_nDividerWidth;
        for (const ButtonPtr& b : m_buttons) width += b->width;
    }
    CRect window;
    GetWindowRect(&window);
    // The window's own frame, if any, stays around the client area.
    const int frame_w = window.Width() - client.Width(), frame_h = window.Height() - client.Height();
    // An unchanged size is left alone, which spares a needless pass through the window's size
    // handling.
    if (width != client.Width() || height != client.Height())
        SetWindowPos(nullptr, 0, 0, width + frame_w, height + frame_h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CSTabbedPanel::GetProperCtrlHeight() const {
    int h = 20;
    if (m_bmpButton.GetSafeHandle()) h = m_nButtonStateHeight;
    else if (m_bmpBackground.GetSafeHandle()) h = m_nBkHeight;
    return h + ((m_dwStyle & TPS_BORDER) ? 2 * m_nBorderWidth : 0);
}

void CSTabbedPanel::Repaint() {
    // RDW_UPDATENOW paints before returning, so a pressed arrow is on screen before its repeat
    // timer starts.
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
