// CControlBar: a bar docked along an edge of its frame; it takes its room through
// WM_SIZEPARENT, draws its borders, passes its children's notifications to its owner and
// updates its items at idle time.
#include "platform/winui/frame.h"

#include "platform/winui/winctrl.h"

// Bars are laid out in turn: on WM_SIZEPARENT each applies a pending show or hide, works out its
// size, cuts its strip from the rectangle that is left and moves itself there. The size comes from
// borders, margins and gripper, which painting must match. A bar registers with its frame when
// created and withdraws when its window is destroyed, so the frame and dock bar pointers are valid
// only in between. DelayShow merely records a wish, which the next layout carries out.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

namespace {
// With a deferred batch, the windows move together when the batch ends; without one, this bar
// moves at once. The returned handle must be kept, as it can differ from the one passed in; once
// it is null, later bars are moved directly.
void reposition(AFX_SIZEPARENTPARAMS* layout, HWND hwnd, const RECT& r) {
    if (layout->hDWP)
        layout->hDWP = ::DeferWindowPos(layout->hDWP, hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                        SWP_NOACTIVATE | SWP_NOZORDER);
    else
        ::MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}
}  // namespace

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
    // Still set only if the window's OnDestroy has not already withdrawn the bar.
    if (m_pDockSite) m_pDockSite->remove_control_bar(this);
    delete m_pDockContext;
}

int CControlBar::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // A bar made in a frame belongs to it: its commands and notifications go there.
    if (CWnd* parent = GetParent(); parent && parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        // IsKindOf has just proved the type, so the static cast holds.
        m_pDockSite = static_cast<CFrameWnd*>(parent);
        m_pDockSite->add_control_bar(this);
        // An owner chosen before creation is kept.
        if (!m_hWndOwner) SetOwner(parent);
    }
    return 0;
}

void CControlBar::OnDestroy() {
    // The frame may go before the bar object: the bar forgets it with its window. Its dock bar
    // forgets the bar too, or its next layout would place a window that is gone.
    if (m_pDockBar) m_pDockBar->RemoveControlBar(this);
    m_pDockBar = nullptr;
    if (m_pDockSite) m_pDockSite->remove_control_bar(this);
    // Cleared so that the destructor does not withdraw the bar a second time.
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
    // Such a bar must be allocated with new, and nothing may touch it after this call.
    if (m_bAutoDelete) delete this;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        case WM_SIZEPARENT: return OnSizeParent(wp, lp);
        case WM_IDLEUPDATECMDUI: {
            // A hidden bar has no items to bring up to date.
            if (!(GetStyle() & WS_VISIBLE)) return 0;
            CWnd* owner = GetOwner();
            // A frame that owns the bar comes first, even if the bar sits in another window;
            // otherwise the enclosing frame is used.
            CFrameWnd* target = owner && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(owner) : GetParentFrame();
            if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wp));
            return 0;
        }
        case WM_COMMAND: case WM_NOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM: {
            // What the bar does not handle itself goes to its owner.
            LRESULT r = 0;
            if (OnWndMsg(message, wp, lp, &r)) return r;
            CWnd* owner = GetOwner();
            // A bar that owns itself would come back to this case without end. The owner's result
            // is returned, since the child that sent the notification may act on it.
            return owner && owner != this ? owner->SendMessage(message, wp, lp) : 0;
        }
        default: return CWnd::WindowProc(message, wp, lp);
    }
}

// Carries out what DelayShow recorded and clears it, so it happens once. The returned style
// already includes the change.
DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS*) {
    DWORD style = GetStyle();
    if (m_nStateFlags & delayShow) style |= WS_VISIBLE;
    if (m_nStateFlags & delayHide) style &= ~WS_VISIBLE;
    if (m_nStateFlags & (delayShow | delayHide)) {
        ShowWindow((style & WS_VISIBLE) ? SW_SHOWNOACTIVATE : SW_HIDE);
        m_nStateFlags &= ~(delayShow | delayHide);
    }
    return style;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lp) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lp);
    // Must come before the visibility test, so that a bar being shown takes its room in this same
    // pass and one being hidden gives it up.
    const DWORD style = RecalcDelayShow(layout);
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    // A hidden bar, or one tied to no edge, leaves the layout rectangle untouched.
    if (!(style & WS_VISIBLE) || !align) return 0;
    CRect rect(layout->rect);
    const CSize avail = rect.Size();
    DWORD mode = layout->bStretch ? LM_STRETCH : 0;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING)) mode |= LM_HORZ | LM_MRUWIDTH;
    else if (m_dwStyle & CBRS_ORIENT_HORZ) mode |= LM_HORZ | LM_HORZDOCK;
    else mode |= LM_VERTDOCK;
    // The length of -1 sets no particular width or height; `mode` alone guides the result.
    CSize size = CalcDynamicLayout(-1, mode);
    // Cuts a stretched size down to the room left. In 800 by 600, a top bar asking for 32767 by 26
    // becomes 800 by 26, and the next bar starts with 574 of height.
    size.cx = std::max<LONG>(0, std::min(size.cx, avail.cx));
    size.cy = std::max<LONG>(0, std::min(size.cy, avail.cy));
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
        // Bars along a horizontal edge add up in height, while the total width is that of the
        // widest; the vertical branch does the reverse.
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
        if (m_dwStyle & CBRS_ALIGN_TOP) {
            layout->rect.top += size.cy;
        } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
            // `rect` is a copy of the room before this bar, so its bottom is still the outer edge
            // the bar must touch.
            rect.top = rect.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        }
    } else {
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
        if (m_dwStyle & CBRS_ALIGN_LEFT) {
            layout->rect.left += size.cx;
        } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
            rect.left = rect.right - size.cx;
            layout->rect.right -= size.cx;
        }
    }
    // Trims the strip to the bar's own size, which may be less than the full edge when it does not
    // stretch.
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    reposition(layout, m_hWnd, rect);
    return 0;
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    // 32767 stands for as long as possible; OnSizeParent cuts it to the room available.
    CSize size(stretch && horz ? 32767 : 0, stretch && !horz ? 32767 : 0);
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, horz);
    // Insetting an empty rectangle gives negative extents, so subtracting them adds the space: top
    // and bottom borders alone make the height -4 and the result 4.
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    return size;
}

CSize CControlBar::CalcDynamicLayout(int length, DWORD mode) {
    // A plain question about a docked bar takes its direction from LM_HORZDOCK; others, such as a
    // floating bar's, take it from LM_HORZ. `length` matters only in this test, as a bar without
    // contents cannot wrap.
    if (length == -1 && !(mode & LM_MRUWIDTH) && !(mode & LM_COMMIT) && (mode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout(mode & LM_STRETCH, mode & LM_HORZDOCK);
    return CalcFixedLayout(mode & LM_STRETCH, mode & LM_HORZ);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL) const {
    // The borders and the bar's own margins come off; a gripper takes a strip at the start.
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += 2;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += 2;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= 2;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= 2;
    rect.left += m_cxLeftBorder, rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder, rect.bottom -= m_cyBottomBorder;
    // A floating bar has no gripper; DrawGripper makes the same test, and its 3-pixel ridge set in
    // by 2 fits the 6 taken here.
    if ((m_dwStyle & CBRS_GRIPPER) && !(m_dwStyle & CBRS_FLOATING)) {
        if (m_dwStyle & CBRS_ORIENT_HORZ) rect.left += 6;
        else rect.top += 6;
    }
}

// Each border is a shadow line and a light line, and `rect` shrinks by the same 2 pixels that
// CalcInsideRect takes. Top and bottom go first, so the side lines run between them without
// crossing.
void CControlBar::DrawBorders(CDC* dc, CRect& rect) {
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    if (m_dwStyle & CBRS_BORDER_TOP) {
        dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
        dc->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, light);
        rect.top += 2;
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        dc->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, shadow);
        dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, light);
        rect.bottom -= 2;
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), shadow);
        dc->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), light);
        rect.left += 2;
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        dc->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), shadow);
        dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), light);
        rect.right -= 2;
    }
}

void CControlBar::DrawGripper(CDC* dc, const CRect& rect) {
    if (!(m_dwStyle & CBRS_GRIPPER) || (m_dwStyle & CBRS_FLOATING)) return;
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    if (m_dwStyle & CBRS_ORIENT_HORZ) dc->Draw3dRect(rect.left + 2, rect.top + 2, 3, rect.Height() - 4, light, shadow);
    else dc->Draw3dRect(rect.left + 2, rect.top + 2, rect.Width() - 4, 3, light, shadow);
}

void CControlBar::DoPaint(CDC* dc) {
    CRect rect;
    GetClientRect(&rect);
    // DrawBorders shrinks `rect`, so the order matters: the gripper lands inside the borders.
    DrawBorders(dc, rect);
    DrawGripper(dc, rect);
}

void CControlBar::OnPaint() {
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc) {
    // The base class gets the first chance; otherwise the bar fills itself and returns TRUE so
    // that the background is not erased again.
    if (CWnd::OnEraseBkgnd(dc)) return TRUE;
    CRect rect;
    GetClientRect(&rect);
    dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CControlBar::SetBarStyle(DWORD style) {
    const DWORD old = m_dwStyle;
    m_dwStyle = style;
    // Called after the new style is stored, and only for a real change, so the handler can already
    // measure with it.
    if (old != style) OnBarStyleChange(old, style);
}

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
    // Only stores the margins; they show at the next layout.
    m_cxLeftBorder = left, m_cyTopBorder = top, m_cxRightBorder = right, m_cyBottomBorder = bottom;
}

void CControlBar::EnableDocking(DWORD dock_style) {
    m_dwDockStyle = dock_style;
    // Made once and kept until the destructor, even if docking is later turned off with 0.
    if (!m_pDockContext && dock_style) m_pDockContext = new CDockContext(this);
    // For a bar whose direct parent is not a frame, so OnCreate set no site. Without a window
    // there is no parent to search from yet.
    if (!m_pDockSite && m_hWnd) m_pDockSite = GetParentFrame();
}

// Floating is a property of the dock bar that holds this one; a bar in no dock bar does not float.
BOOL CControlBar::IsFloating() const { return m_pDockBar && m_pDockBar->m_bFloating; }

// While floating, this is the frame around the dock bar; otherwise it is the dock site, which may
// be null.
CFrameWnd* CControlBar::GetDockingFrame() const {
    if (IsFloating()) {
        CWnd* parent = m_pDockBar->GetParent();
        if (parent && parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(parent);
    }
    return m_pDockSite;
}

void CControlBar::DelayShow(BOOL show) {
    // The last wish wins. On a hidden bar, a show followed by a hide leaves no flag, since the bar
    // is already as wanted.
    m_nStateFlags &= ~(delayShow | delayHide);
    if (show && !(GetStyle() & WS_VISIBLE)) m_nStateFlags |= delayShow;
    else if (!show && (GetStyle() & WS_VISIBLE)) m_nStateFlags |= delayHide;
}

// Answers as the bar will be after the next layout, so a pending change counts already. It reads
// the bar's own style bit, so a hidden parent does not matter.
BOOL CControlBar::IsVisible() const {
    if (m_nStateFlags & delayHide) return FALSE;
    return (m_nStateFlags & delayShow) || (GetStyle() & WS_VISIBLE);
}
