// The layout edit mode: a right-button release over a cell makes its view active and opens the
// cell menu there; a double click is swallowed. Outside the edit mode the splitter's own
// translation (bar dragging) runs.
#include "app/pages/page_frame.h"
#include "app/pages/view_list_menu.h"

void CPageFrame::BuildCellMenu()
{
    if (m_cellMenu.GetSafeHmenu()) return;
    m_cellMenu.CreatePopupMenu();
    m_cellMenu.AppendMenu(MF_STRING, 3721, L"插入行（上）");
    m_cellMenu.AppendMenu(MF_STRING, 3722, L"插入行（下）");
    m_cellMenu.AppendMenu(MF_STRING, 3723, L"插入列（左）");
    m_cellMenu.AppendMenu(MF_STRING, 3724, L"插入列（右）");
    m_cellMenu.AppendMenu(MF_STRING, 3725, L"拆分单元格");
    m_cellMenu.AppendMenu(MF_SEPARATOR);
    m_cellMenu.AppendMenu(MF_STRING, 3726, L"删除整行");
    m_cellMenu.AppendMenu(MF_STRING, 3727, L"删除整列");
    m_cellMenu.AppendMenu(MF_STRING, 3728, L"删除单元格");
    m_cellMenu.AppendMenu(MF_SEPARATOR);
    CMenu types;
    types.CreatePopupMenu();
    AppendViewListMenu(&types);
    m_cellMenu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(types.Detach()), L"设置单元格类型");
    m_cellMenu.AppendMenu(MF_STRING, 3729, L"单元格属性");
    m_cellMenu.AppendMenu(MF_STRING, 3730, L"支持小键盘切换股票");
}

void CPageFrame::ShowCellMenu(CPoint client)
{
    if (!m_cellMenu.GetSafeHmenu()) return;
    m_cellMenu.CheckMenuItem(3730, MF_BYCOMMAND | (GetCurrentPageKeyChangeSymbol() ? MF_CHECKED : MF_UNCHECKED));
    CPoint screen = client;
    ClientToScreen(&screen);
    m_cellMenu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

BOOL CPageFrame::PreTranslateMessage(MSG* msg)
{
    if (m_editMode && m_hWnd) {
        if (msg->message == WM_RBUTTONUP) {
            CPoint point = msg->pt;
            ScreenToClient(&point);
            SetActivePane(point);
            ShowCellMenu(point);
            return TRUE;
        }
        if (msg->message == WM_LBUTTONDBLCLK) return TRUE;
    }
    return CSSplitterWnd::PreTranslateMessage(msg);
}
