/*
 * Hosts a single child window stretched over the bar's client area, and describes it as one page
 * with title, window and icon for auto-hiding.
 */
#include "controls/bars/widget_bar.h"

IMPLEMENT_DYNAMIC(CSWidgetBar, CSStudBar)

void CSWidgetBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) {
    CSStudBar::OnUpdateCmdUI(target, disable_if_no_handler);
}

void CSWidgetBar::GetAutoHideInfo(int& active, CPtrArray& pages) {
    active = 0;
    auto* page = new CSAutoHidePageItem;
    GetWindowText(page->m_strTitle);
    page->m_pWnd = CWnd::FromHandle(::GetWindow(m_hWnd, GW_CHILD));
    page->m_hIcon = m_hHideIcon;
    // CPtrArray does not delete what it points to, so the page becomes the receiver's to delete.
    pages.Add(page);
}

BOOL CSWidgetBar::AppendWnd(CWnd* wnd) {
    // An existing child of whatever kind makes the call fail.
    if (::GetWindow(m_hWnd, GW_CHILD) || !wnd || !wnd->m_hWnd) return FALSE;
    m_dwSizingStyle |= SIZING_FIT_CHILD;
    wnd->SetParent(this);
    CRect client;
    GetClientRect(&client);
    wnd->MoveWindow(&client);
    wnd->ShowWindow(SW_SHOW);
    return TRUE;
}
