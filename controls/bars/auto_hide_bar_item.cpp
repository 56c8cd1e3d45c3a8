/*
 * Lends the page windows of a hidden bar to a pop-out, one at a time, and takes them back.
 * ShowPage returns the previous page's window to the hidden bar before it moves the next one into
 * the pop-out. Unpin returns the active page's window, clears the group and ends in the auto-hide
 * bar's UpdateBar, which deletes the group.
 */
#include "controls/bars/auto_hide_bar_item.h"

#include "controls/bars/auto_hide_bar.h"
#include "controls/bars/auto_hide_float_wnd.h"
#include "controls/bars/stud_bar.h"

CAutoHideBarItem::CAutoHideBarItem() = default;

CAutoHideBarItem::~CAutoHideBarItem() { Clear(); }

void CAutoHideBarItem::Clear() {
    for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i) delete static_cast<CSAutoHidePageItem*>(m_arrPages[i]);
    m_arrPages.RemoveAll();
    if (m_pFloatWnd) {
        if (m_pFloatWnd->m_hWnd) m_pFloatWnd->DestroyWindow();
        delete m_pFloatWnd;
        m_pFloatWnd = nullptr;
    }
}

void CAutoHideBarItem::ShowPage(int index) {
    if (index < 0 || index >= GetPageCount()) AfxThrowInvalidArgException();
    CSAutoHideFloatWnd* pop = m_pFloatWnd;
    if (!pop || !pop->m_hWnd || !m_pOwner) return;
    if (index == m_nActive && pop->IsWindowVisible()) return;

    // Beside the auto-hide bar, on the frame's side of it, as long as the bar and as deep as
    // the pop-out already is.
    CRect target, current;
    m_pOwner->GetWindowRect(&target);
    pop->GetWindowRect(&current);
    switch (m_dwStyle & CBRS_ALIGN_ANY) {
        // In screen coordinates, a bar at y 0-22 and a pop-out 200 high give a target of y 22-222.
        case CBRS_ALIGN_TOP: target.top = target.bottom, target.bottom = target.top + current.Height(); break;
        case CBRS_ALIGN_BOTTOM: target.bottom = target.top, target.top = target.bottom - current.Height(); break;
        case CBRS_ALIGN_LEFT: target.left = target.right, target.right = target.left + current.Width(); break;
        case CBRS_ALIGN_RIGHT: target.right = target.left, target.left = target.right - current.Width(); break;
        default: break;
    }
    pop->ShowWindow(SW_HIDE);
    pop->MoveWindow(0, 0, 0, 0);

    // The old page leaves first, so the pop-out holds one page window; its OnSize resizes just the
    // first child.
    if (m_nActive >= 0 && m_nActive < GetPageCount())
        if (CWnd* old = GetPage(m_nActive)->m_pWnd; old && old->m_hWnd) {
            old->ShowWindow(SW_HIDE);
            old->SetParent(m_pHiddenBar);
        }

    m_nActive = index;
    CSAutoHidePageItem* page = GetPage(index);
    CWnd* wnd = page->m_pWnd && page->m_pWnd->m_hWnd ? page->m_pWnd : nullptr;
    if (wnd) wnd->SetParent(pop);
    pop->SetTitle(page->m_strTitle);
    pop->MoveWindow(&target);
    if (wnd) {
        CRect client;
        pop->GetClientRect(&client);
        wnd->MoveWindow(&client);
        wnd->ShowWindow(SW_SHOW);
    }
    pop->SetTabRect(page->m_rect);
    pop->ShowWindow(SW_SHOW);
}

void CAutoHideBarItem::Unpin() {
    if (m_nActive < 0 || m_nActive >= GetPageCount()) AfxThrowInvalidArgException();
    CWnd* bar = m_pHiddenBar;
    CSAutoHideBar* owner = m_pOwner;
    // Must come before Clear: destroying the pop-out destroys its child windows too.
    if (CWnd* wnd = GetPage(m_nActive)->m_pWnd; wnd && wnd->m_hWnd && bar) wnd->SetParent(bar);
    // Leaves the group without pages, which is how UpdateBar recognises it as one to drop.
    Clear();
    if (bar && bar->m_hWnd) {
        bar->ShowWindow(SW_SHOW);
        if (auto* stud = dynamic_cast<CSStudBar*>(bar)) stud->RecalcLayout();
    }
    // The bar drops this group, which is deleted then: nothing of it is touched after.
    if (owner) owner->UpdateBar();
}
