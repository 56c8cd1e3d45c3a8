#include "controls/bars/dock_bar.h"

IMPLEMENT_DYNAMIC(CSDockBar, CDockBar)

void CSDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

BOOL CSDockBar::OnEraseBkgnd(CDC* dc) {
    if (m_clrBk == kBarColorNone) return CDockBar::OnEraseBkgnd(dc);
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_clrBk);
    return TRUE;
}
