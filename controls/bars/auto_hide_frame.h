// CSAutoHideBarFrameWnd: a frame that can hide its docked stud bars at their edge. Beside its
// dock bars it keeps an auto-hide bar on each docking edge, and it answers a bar's pin button
// (WM_SBAR_AUTOHIDE_ON) by moving the bar onto the auto-hide bar of the same edge.
#pragma once

#include "controls/bars/bar_color.h"
#include "platform/winui/frame.h"

class CSAutoHideBarFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CSAutoHideBarFrameWnd)

public:
    // The four auto-hide bars: {control id, bar style}, top, bottom, left, right.
    static const DWORD dwHideBarMap[4][2];

protected:
    // Creates the auto-hide bars of the requested edges first, then the dock bars (CSDockBar) in
    // the frame's dock bar colour; a bar that cannot be made throws CResourceException.
    void EnableDocking(DWORD dock_style);
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    // Message 0x465: wParam the dock bar that holds the stud bar in lParam.
    virtual LRESULT OnAutoHideOn(WPARAM wp, LPARAM lp);
    void OnDestroy() override;

    // Set by a derived frame before EnableDocking.
    COLORREF m_clrDockBar = kBarColorNone;
    COLORREF m_clrAutoHideBar = kBarColorNone;
    COLORREF m_clrAutoHideItem = kBarColorNone;
};
