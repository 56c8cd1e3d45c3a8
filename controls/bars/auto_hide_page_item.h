// One page that a bar hands over when it is hidden at the frame's edge: the window the pop-out
// shows for it, and what its tab on the auto-hide bar shows.
#pragma once

#include "platform/winui/wnd.h"

class CSAutoHidePageItem {
public:
    CSAutoHidePageItem() = default;
    virtual ~CSAutoHidePageItem() = default;
    CSAutoHidePageItem(const CSAutoHidePageItem&) = delete;
    CSAutoHidePageItem& operator=(const CSAutoHidePageItem&) = delete;

    CWnd* m_pWnd = nullptr;    // the page's window, not owned; none for a bar without one
    CString m_strTitle;        // the bar's window text
    HICON m_hIcon = nullptr;   // not owned
    CRect m_rect;              // the tab, in the auto-hide bar's client coordinates
    BOOL m_bTextShown = FALSE; // the tab shows the title
};
