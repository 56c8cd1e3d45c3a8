/*
 * Erases the dock bar in its own colour, else as CDockBar does.
 */
#include "controls/bars/dock_bar.h"

IMPLEMENT_DYNAMIC(CSDockBar, CDockBar)

void CSDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

BOOL CSDockBar::OnEraseBkgnd(CDC* dc) { return EraseInBarColor(this, dc, m_clrBk) || CDockBar::OnEraseBkgnd(dc); }
