// CSAutoHideBar: the thin bar along one edge of a frame that holds the tabs of the bars hidden
// at that edge, one tab group per bar. Resting the mouse on a tab shows its page in the group's
// pop-out window. The bar takes no room while it holds no group.
#pragma once

#include "controls/bars/auto_hide_bar_item.h"
#include "controls/bars/bar_color.h"
#include "platform/winui/frame.h"

class CSStudBar;

// Posted by a pop-out's pin button to its auto-hide bar (lParam the tab group): the group is
// unpinned once the pop-out's own message handling is over.
constexpr UINT WM_SBAR_UNPIN_ITEM = WM_USER + 0x201;

class CSAutoHideBar : public CControlBar {
    DECLARE_DYNAMIC(CSAutoHideBar)

public:
    // Set in the bar style while the bar holds at least one tab group.
    static constexpr DWORD kHasItems = 0x10000000;
    // Pixels: the bar's thickness, a tab, the room of an active tab besides its title, the gap
    // between groups, the margin at the bar's start and inner edge, the tab icons.
    static constexpr int kThickness = 22, kTabLength = 24, kActiveTabLength = 30, kGroupGap = 8, kMargin = 2,
                         kIconSize = 16;

    CSAutoHideBar();
    ~CSAutoHideBar() override;

    BOOL Create(CWnd* parent, DWORD style, UINT id);
    void SetBkColorEx(COLORREF color) { m_clrBk = color; }
    void SetItemColor(COLORREF color) { m_clrItem = color; }

    // Hides `bar` and adds a tab group of its pages.
    void HidePageBar(CSStudBar* bar);
    // Drops the groups left without pages and has the frame lay itself out again.
    void UpdateBar();
    // Lays the tabs out in the client area; `dc` holds the bar's font.
    void UpDateSize(CDC* dc);
    // Paints every group.
    void DrawItem(CDC* dc);

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;

    int GetItemCount() const { return static_cast<int>(m_arrItems.GetSize()); }
    CAutoHideBarItem* GetItem(int index) const { return static_cast<CAutoHideBarItem*>(m_arrItems[index]); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    LRESULT OnSizeParent(WPARAM wp, LPARAM lp) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

    BOOL IsVerticalBar() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0; }
    int FindItem(const CAutoHideBarItem* item) const;

    CFont m_font;
    COLORREF m_clrBk = kBarColorNone;
    COLORREF m_clrItem = kBarColorNone;
    CPtrArray m_arrItems;  // CAutoHideBarItem*, owned
};
