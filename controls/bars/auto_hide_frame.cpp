#include "controls/bars/auto_hide_frame.h"

#include "controls/bars/auto_hide_bar.h"
#include "controls/bars/dock_bar.h"
#include "controls/bars/stud_bar.h"

IMPLEMENT_DYNCREATE(CSAutoHideBarFrameWnd, CFrameWnd)

const DWORD CSAutoHideBarFrameWnd::dwHideBarMap[4][2] = {
    {0xE82B, CBRS_TOP}, {0xE82C, CBRS_BOTTOM}, {0xE82D, CBRS_LEFT}, {0xE82E, CBRS_RIGHT}};

namespace {
constexpr DWORD kBarWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

struct DockSide {
    UINT dock_id;
    DWORD side_style;
    UINT hide_id;
};
constexpr DockSide kDockSides[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_TOP, 0xE82B},
                                   {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM, 0xE82C},
                                   {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT, 0xE82D},
                                   {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT, 0xE82E}};
}  // namespace

void CSAutoHideBarFrameWnd::EnableDocking(DWORD dock_style) {
    // The auto-hide bars come first among the frame's bars: they take the outermost strips.
    for (const auto& [id, style] : dwHideBarMap) {
        if (!(style & CBRS_ALIGN_ANY & dock_style & 0xFF00) || GetDlgItem(static_cast<int>(id))) continue;
        auto* bar = new CSAutoHideBar;
        bar->SetBkColorEx(m_clrAutoHideBar);
        bar->SetItemColor(m_clrAutoHideItem);
        if (!bar->Create(this, style | kBarWindowStyle, id)) {
            delete bar;
            AfxThrowResourceException();
        }
    }
    for (const DockSide& side : kDockSides) {
        if (!(side.side_style & CBRS_ALIGN_ANY & dock_style) || GetControlBar(side.dock_id)) continue;
        auto* dock = new CSDockBar;
        dock->SetBkColorEx(m_clrDockBar);
        // A coloured dock bar has the bare alignment: no borders.
        const DWORD bar_style = m_clrDockBar != kBarColorNone ? (side.side_style & CBRS_ALIGN_ANY) : side.side_style;
        // A dock bar frees itself with its window; until it has one it is ours to free, even when a
        // refused creation ends it.
        dock->m_bAutoDelete = FALSE;
        if (!dock->Create(this, bar_style | kBarWindowStyle, side.dock_id)) {
            delete dock;
            AfxThrowResourceException();
        }
        dock->m_bAutoDelete = TRUE;
    }
    // The floating frame class and the docking style, as every frame sets them.
    CFrameWnd::EnableDocking(dock_style);
}

LRESULT CSAutoHideBarFrameWnd::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_SBAR_AUTOHIDE_ON) return OnAutoHideOn(wp, lp);
    return CFrameWnd::WindowProc(message, wp, lp);
}

LRESULT CSAutoHideBarFrameWnd::OnAutoHideOn(WPARAM wp, LPARAM lp) {
    const DockSide* side = nullptr;
    for (const DockSide& s : kDockSides)
        if (s.dock_id == wp) side = &s;
    if (!side) return 0;
    auto* hide_bar = dynamic_cast<CSAutoHideBar*>(GetDlgItem(static_cast<int>(side->hide_id)));
    if (!hide_bar) return 0;
    // The message was posted: the bar must still be one of this frame's.
    auto* stud = reinterpret_cast<CSStudBar*>(lp);
    bool known = false;
    for (INT_PTR i = 0; i < m_listControlBars.GetSize() && !known; ++i)
        known = m_listControlBars[i] == static_cast<CControlBar*>(stud);
    if (!known || !stud->m_hWnd) return 0;
    hide_bar->HidePageBar(stud);
    RecalcLayout(TRUE);
    return 0;
}

void CSAutoHideBarFrameWnd::OnDestroy() {
    for (const auto& [id, style] : dwHideBarMap)
        if (auto* bar = dynamic_cast<CSAutoHideBar*>(GetDlgItem(static_cast<int>(id)))) {
            bar->DestroyWindow();
            delete bar;
        }
    CFrameWnd::OnDestroy();
}
