// CSWidgetBar: a stud bar that hosts exactly one window, which fills its client area, and an
// icon for its tab while it is hidden at the frame's edge.
#pragma once

#include "controls/bars/stud_bar.h"

class CSWidgetBar : public CSStudBar {
    DECLARE_DYNAMIC(CSWidgetBar)

public:
    void SetHideIcon(HICON icon) { m_hHideIcon = icon; }
    HICON GetHideIcon() const { return m_hHideIcon; }

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) override;
    void GetAutoHideInfo(int& active, CPtrArray& pages) override;
    // Makes `wnd` the bar's child over its whole client area; FALSE when the bar already has
    // one or the window is missing.
    virtual BOOL AppendWnd(CWnd* wnd);

protected:
    HICON m_hHideIcon = nullptr;  // not owned
};
