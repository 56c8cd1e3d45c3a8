// CDockBar: the strip along one edge of a frame (or inside a floating frame) that holds docked
// bars in rows and is as thick as its rows.
#include "platform/winui/frame.h"

#include <algorithm>

// Keeps bars in rows along an edge and computes their places. The rows live in one flat list,
// m_arrBars, in which a null entry closes a row; docking appends to it, removal merges emptied
// rows, and CalcFixedLayout walks it once, moving the visible bars and returning the size they
// need. OnSize and OnSizeParent record the available room in m_rectLayout, which the next layout
// uses as its limit. A bar's m_pDockBar points back to the dock bar that lists it, so list and
// pointer have to change together.
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

namespace {
LPCTSTR bar_class() {
    // The static registers the class once, on the first call. A system colour is passed as its
    // index plus one in place of a brush handle.
    static LPCTSTR name = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
    return name;
}
}  // namespace

CDockBar::CDockBar(BOOL floating) : m_bFloating(floating) {
    m_arrBars.Add(nullptr);  // rows are closed by null entries; the list starts with one
    m_bAutoDelete = TRUE;
}

BOOL CDockBar::Create(CWnd* parent, DWORD style, UINT id) {
    // The CBRS bits are kept for layout and stripped from the window style, where the same bits
    // would be read as something else.
    m_dwStyle = style & CBRS_ALL;
    const DWORD window_style = (style & ~CBRS_ALL) | WS_CHILD;
    return CWnd::Create(bar_class(), nullptr, window_style, CRect(0, 0, 0, 0), parent, id);
}

// Skips the slot pos_exclude, so a second entry for the same bar can be found. A null bar would
// match the first row end.
int CDockBar::FindBar(CControlBar* bar, int pos_exclude) {
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (i != pos_exclude && m_arrBars[i] == bar) return static_cast<int>(i);
    return -1;
}

int CDockBar::GetDockedCount() const {
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) n += m_arrBars[i] != nullptr;
    return n;
}

int CDockBar::GetDockedVisibleCount() const {
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (auto* bar = static_cast<CControlBar*>(m_arrBars[i]); bar && bar->IsVisible()) ++n;
    return n;
}

void CDockBar::DockControlBar(CControlBar* bar, LPCRECT) {
    if (!bar || FindBar(bar) >= 0) return;
    // The previous dock bar lets go first, so that the bar is never listed in two of them.
    if (bar->m_pDockBar && bar->m_pDockBar != this) bar->m_pDockBar->RemoveControlBar(bar);
    // The bar takes the dock bar's edge (or floats with it).
    const DWORD old = bar->m_dwStyle;
    DWORD style = (old & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY);
    if (m_bFloating) style |= CBRS_FLOATING;
    bar->m_dwStyle = style;
    // Called only on a real change, and after the new style is stored, so the handler sees the bar
    // as it now is.
    if (old != style) bar->OnBarStyleChange(old, style);
    // A new row at the end.
    if (m_arrBars.GetSize() == 0 || m_arrBars[m_arrBars.GetUpperBound()] != nullptr) m_arrBars.Add(nullptr);
    // Each bar gets a row of its own: from [null], docking A gives [null, A, null], and then B
    // gives [null, A, null, B, null].
    m_arrBars.Add(bar);
    m_arrBars.Add(nullptr);
    bar->m_pDockBar = this;
    if (bar->GetParent() != this) bar->SetParent(this);
}

BOOL CDockBar::RemoveControlBar(CControlBar* bar, int pos_exclude, int) {
    const int at = FindBar(bar, pos_exclude);
    if (at < 0) return FALSE;
    // From here on, at names the entry that followed the bar: [null, A, null] without A is [null,
    // null], and the check below reduces it to [null].
    m_arrBars.RemoveAt(at);
    // An emptied row leaves two row ends in a row; one goes.
    if (at > 0 && at < m_arrBars.GetSize() && m_arrBars[at - 1] == nullptr && m_arrBars[at] == nullptr) m_arrBars.RemoveAt(at);
    if (bar->m_pDockBar == this) bar->m_pDockBar = nullptr;
    return TRUE;
}

CSize CDockBar::CalcFixedLayout(BOOL stretch, BOOL) {
    // A floating dock bar without any orientation bits is laid out horizontally.
    const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || (m_bFloating && !(m_dwStyle & CBRS_ORIENT_VERT));
    // The room along the edge, as the frame's layout last offered it.
    const int room = m_rectLayout.IsRectEmpty() ? 32767 : (horz ? m_rectLayout.Width() : m_rectLayout.Height());
    int across = 0, longest = 0;
    int row_thickness = 0, along = 0;
    HDWP dwp = ::BeginDeferWindowPos(static_cast<int>(m_arrBars.GetSize()));
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        auto* bar = static_cast<CControlBar*>(m_arrBars[i]);
        if (!bar) {
            // The end of a row.
            across += row_thickness;
            longest = std::max(longest, along);
            row_thickness = 0, along = 0;
            continue;
        }
        if (!bar->IsVisible()) continue;
        DWORD mode = horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
        if (stretch && !m_bFloating) mode |= LM_STRETCH;
        // Floating replaces the modes chosen above: the bar is asked for its most recently used
        // width.
        if (m_bFloating) mode = LM_HORZ | LM_MRUWIDTH;
        CSize size = bar->CalcDynamicLayout(-1, mode);
        // Bars in a row share the room: with 300 available, bars wanting 200 and 150 get 200 and
        // 100, and one after them gets 0, never a negative size.
        if (horz) size.cx = std::min<LONG>(size.cx, std::max(0, room - along));
        else size.cy = std::min<LONG>(size.cy, std::max(0, room - along));
        const CRect r = horz ? CRect(CPoint(along, across), size) : CRect(CPoint(across, along), size);
        // Each call may return a different handle, and only the latest one may be used further.
        dwp = ::DeferWindowPos(dwp, bar->m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        along += horz ? size.cx : size.cy;
        row_thickness = std::max<int>(row_thickness, horz ? size.cy : size.cx);
    }
    ::EndDeferWindowPos(dwp);
    // Counts a last row that no null entry closed; after a closing null both values are 0 and
    // nothing changes.
    longest = std::max(longest, along);
    across += row_thickness;
    const int length = stretch && !m_bFloating ? 32767 : longest;
    return horz ? CSize(length, across) : CSize(across, length);
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CDockBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    m_rectLayout = CRect(0, 0, cx, cy);
}

LRESULT CDockBar::OnSizeParent(WPARAM wp, LPARAM lp) {
    const auto* layout = reinterpret_cast<const AFX_SIZEPARENTPARAMS*>(lp);
    // Stored before the base class runs, so that a layout it asks for is limited by this pass's
    // room and not the previous one's.
    m_rectLayout = CRect(layout->rect);
    return CControlBar::OnSizeParent(wp, lp);
}
