// CAutoHideBarItem: the tab group of one hidden bar on an auto-hide bar. It keeps the bar's
// pages and the pop-out window that shows them, and moves the page windows between the hidden
// bar and the pop-out.
#pragma once

#include "controls/bars/auto_hide_page_item.h"
#include "platform/winui/collections.h"

class CSAutoHideBar;
class CSAutoHideFloatWnd;

class CAutoHideBarItem {
public:
    CAutoHideBarItem();
    virtual ~CAutoHideBarItem();
    CAutoHideBarItem(const CAutoHideBarItem&) = delete;
    CAutoHideBarItem& operator=(const CAutoHideBarItem&) = delete;

    // Shows page `index` in the pop-out beside the auto-hide bar; nothing when it shows already.
    // An index outside the pages throws CInvalidArgException.
    void ShowPage(int index);
    // Gives the hidden bar back: its page window returns, the group empties and the bar shows
    // again; the auto-hide bar then drops the group (and deletes it). Throws
    // CInvalidArgException when the active page is outside the pages.
    void Unpin();
    // Deletes the pages and destroys and deletes the pop-out.
    void Clear();

    CSAutoHidePageItem* GetPage(int index) const { return static_cast<CSAutoHidePageItem*>(m_arrPages[index]); }
    int GetPageCount() const { return static_cast<int>(m_arrPages.GetSize()); }

    DWORD m_dwStyle = 0;                     // the auto-hide bar's style: its alignment tells the side
    CRect m_rect;                            // on the auto-hide bar, in its client coordinates
    CWnd* m_pHiddenBar = nullptr;            // not owned
    CSAutoHideFloatWnd* m_pFloatWnd = nullptr;
    CPtrArray m_arrPages;                    // CSAutoHidePageItem*, owned
    CRect m_rectSaved;                       // the pop-out's first size
    int m_nActive = -1;
    CSAutoHideBar* m_pOwner = nullptr;
};
