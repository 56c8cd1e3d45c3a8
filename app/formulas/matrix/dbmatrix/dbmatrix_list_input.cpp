// The matrix view's input: the sheets' notifications (clicks on names, the hover pop-up, the
// zoom, the context menu) and the external scroll bars.
#include "app/formulas/matrix/dbmatrix/dbmatrix_dialogs.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "app/pages/lent_scroll_bars.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "platform/winui/menu.h"

namespace {

constexpr UINT kSelfBlockCommand = 4206;
constexpr int kChartPage = 1241;
constexpr int kPopupOffset = 5;
constexpr int kZoomHeaderHeight = 20;

// A header text without its tags, its line break made a dash.
CString plain(const CString& text)
{
    CString out;
    bool in_tag = false;
    // Text from an opening bracket through its closing one is dropped, so
    // "A[BkColor=2]\nB[BkColor=1]" becomes "A-B". The closing bracket is tested after the append,
    // or it would itself be copied; a bracket never closed drops the rest.
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text[i];
        if (ch == L'[') in_tag = true;
        if (!in_tag) out += ch == L'\n' ? L'-' : ch;
        if (ch == L']') in_tag = false;
    }
    return out;
}

}  // namespace

CPoint CDBMatrixListView::SheetToScreen(int x, int y)
{
    CPoint point(x, y);
    m_sheet.ClientToScreen(&point);
    return point;
}

BOOL CDBMatrixListView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    // The control id decides how lp may be read. Only a notification from the sheet is cast to the
    // larger structure; others go to the base class as they are.
    if (!header || header->idFrom != kSheetId) return CBaseView::OnNotify(wp, lp, result);
    OnSheetNotify(*reinterpret_cast<const tagSHEETNOTIFYSTR*>(lp));
    if (result) *result = 0;
    return TRUE;
}

void CDBMatrixListView::OnSheetNotify(const tagSHEETNOTIFYSTR& note)
{
    // The nValue fields change meaning with the code: a right-click on a cell has its point in
    // nValue4 and nValue5, one on a column header in nValue3 and nValue4.
    switch (note.hdr.code) {
        case SSN_LBUTTONDOWN: OnNameClicked(note); break;
        case SSN_DBLCLICK: OnNameDoubleClicked(note); break;
        case SSN_HOVER: OnHover(note); break;
        case SSN_RBUTTONDOWN:
            if (m_zoomed || m_workMode == 2) break;
            ShowContextMenu(SheetToScreen(note.nValue4, note.nValue5));
            break;
        case SSN_COLUMNRCLICK:
            if (m_zoomed) break;
            ShowContextMenu(SheetToScreen(note.nValue3, note.nValue4));
            break;
        case SSN_COLUMNCLICK:
            if (m_zoomed) LeaveZoom();
            break;
        case SSN_COLUMNSIZED: RememberColumnWidths(); break;
        case SSN_DBMATRIX_ZOOM:
            if (m_zoomed) LeaveZoom();
            else Zoom(note.nValue1, note.nValue2);
            break;
        case SSN_HSCROLLED: m_sheet.RedrawClient(); break;
        default: break;
    }
}

const DBMatrixCell* CDBMatrixListView::NotifiedCell(int row, int column) const
{
    // While zoomed the names are those of the matrix sheet's selected cell.
    if (m_zoomed) return m_grid.CellAt(m_zoomRow, m_zoomColumn);
    return m_grid.CellAt(row, column);
}

void CDBMatrixListView::OnNameClicked(const tagSHEETNOTIFYSTR& note)
{
    const DBMatrixCell* cell = NotifiedCell(note.nValue1, note.nValue2);
    const int name = note.nValue3;
    // The name index is checked against the cell's current members, so a click that hits no name,
    // or a name no longer there, is dropped.
    if (!cell || name < 0 || name >= static_cast<int>(cell->members.size())) return;
    PostSymbolToGroup(cell->members[static_cast<size_t>(name)], 0);
    PostForceToGroup(0);
}

void CDBMatrixListView::OnNameDoubleClicked(const tagSHEETNOTIFYSTR& note)
{
    const DBMatrixCell* cell = NotifiedCell(note.nValue1, note.nValue2);
    const int name = note.nValue3;
    if (!cell || name < 0 || name >= static_cast<int>(cell->members.size())) return;
    // In work mode 2 a double-click does no more than a single click: the symbol goes to the group
    // and no chart is opened.
    if (m_workMode == 2) return OnNameClicked(note);
    // Left set on return, so a hover that arrives while the chart command is still waiting in the
    // queue opens no pop-up.
    m_popupSuppressed = true;
    OpenMembersChart(*this, kChartPage, cell->members, cell->members[static_cast<size_t>(name)]);
}

void CDBMatrixListView::OnHover(const tagSHEETNOTIFYSTR& note)
{
    const int row = note.nValue1, column = note.nValue2;
    const DBMatrixCell* cell = m_grid.CellAt(row, column);
    // Only a cell whose names do not fit gets a pop-up. A non-null cell also means that row and
    // column are within the grid, which PopupTitle relies on when it indexes the headers without a
    // check of its own.
    if (m_popupSuppressed || m_zoomed || !cell || m_sheet.CellFits(row, column)) return;
    CDBMatixDetailDlg popup(this);
    popup.SetPosition(note.nValue4 - kPopupOffset, note.nValue5 - kPopupOffset);
    // The pop-up takes a copy. DoModal runs a message loop in which the grid may be filled anew,
    // so cell must not be used after it.
    popup.SetMembers(cell->members);
    popup.SetFollowSelection(!m_memberListMode);
    popup.SetPageId(m_pageId);
    popup.SetTitle(PopupTitle(row, column));
    popup.DoModal();
}

CString CDBMatrixListView::PopupTitle(int row, int column) const
{
    // Sheet columns count from 1 because column 0 holds the row headers, whereas rows count from
    // 0: column 3 in row 0 takes m_columnHeaders[2] and m_rowHeaders[0].
    return plain(m_columnHeaders[static_cast<size_t>(column - 1)].text) + L"-" +
           plain(m_rowHeaders[static_cast<size_t>(row)].text);
}

void CDBMatrixListView::ShowContextMenu(CPoint screen)
{
    CMenu indicators;
    indicators.CreatePopupMenu();
    indicators.AppendMenu(MF_STRING | (m_signalMode == 0 ? MF_CHECKED : 0), kCmdStrokes, L"缠论分笔");
    indicators.AppendMenu(MF_STRING | (m_signalMode == 1 ? MF_CHECKED : 0), kCmdFractals, L"缠论分型");
    CMenu menu;
    menu.CreatePopupMenu();
    // Detach hands the submenu to the outer menu, which destroys it with itself. Without it the
    // local CMenu would destroy the same handle a second time.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(indicators.Detach()), L"选择指标");
    menu.AppendMenu(MF_STRING, kCmdPeriods, L"设置分析周期");
    menu.AppendMenu(MF_STRING, kCmdResetWidths, L"重置列宽");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kCmdRefresh, L"刷新数据");
    menu.AppendMenu(MF_SEPARATOR);
    // Sheet column 0 holds row headers, so a selection there is not a cell and the block command
    // is greyed.
    const bool has_cell = m_sheet.GetSelectedColumn() >= 1 && m_sheet.GetSelectedRow() >= 0;
    menu.AppendMenu(MF_STRING | (has_cell ? 0 : MF_GRAYED), kSelfBlockCommand, L"添加到自定义板块");
    // TrackPopupMenu runs its own message loop, in which hover notifications still arrive; the
    // flag keeps the member pop-up from opening over the menu.
    m_popupSuppressed = true;
    // TPM_RETURNCMD makes the call return the chosen command instead of sending it as a message. A
    // dismissed menu returns 0 and falls to the default case.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this));
    m_popupSuppressed = false;
    switch (chosen) {
        case kCmdStrokes: SetSignalMode(0); break;
        case kCmdFractals: SetSignalMode(1); break;
        case kCmdPeriods: EditPeriods(); break;
        case kCmdResetWidths: ResetColumnWidths(); break;
        case kCmdRefresh: RequestStates(false); break;
        case kSelfBlockCommand:
            if (has_cell) AddToSelfBlockDlg();
            break;
        default: break;
    }
}

void CDBMatrixListView::OnLButtonDown(UINT flags, CPoint point) { CBaseView::OnLButtonDown(flags, point); }

void CDBMatrixListView::OnRButtonDown(UINT flags, CPoint point)
{
    // The view's own menu belongs to the title area only; a right-click elsewhere is left to the
    // base class.
    if (!m_titleRect.PtInRect(point)) return CBaseView::OnRButtonDown(flags, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    ShowContextMenu(screen);
}

// ---- zoom ----

void CDBMatrixListView::Zoom(int row, int column)
{
    const DBMatrixCell* cell = m_grid.CellAt(row, column);
    // Checked before any state changes, so a position without a cell, or a zoom sheet not yet
    // created, leaves the matrix as it was.
    if (!cell || !m_zoomSheet.m_hWnd) return;
    m_zoomRow = row;
    m_zoomColumn = column;
    m_sheet.ShowWindow(SW_HIDE);
    m_zoomSheet.ShowWindow(SW_SHOW);
    m_zoomed = true;
    // The layout has to run before the client rectangle is read, because the column width and row
    // height below are taken from that size.
    RecalcLayout();
    CRect client;
    m_zoomSheet.GetClientRect(&client);
    m_zoomSheet.SetHeaderHeight(kZoomHeaderHeight);
    // The zoom sheet is reused, so the columns and the row of the previous zoom are removed first.
    m_zoomSheet.DeleteAllColumns(TRUE);
    m_zoomSheet.DeleteAllItems();
    m_zoomSheet.InsertColumn(0, L"", 0, 2, 1);
    m_zoomSheet.SetColumnStyle(0, 1);
    // Column 0 is 1 wide and this one takes the rest: a client area of 800 by 600 gives a column
    // of 799 and, below the 20 of the header, a row of 580.
    m_zoomSheet.InsertColumn(1, L"放大状态点击返回", 0, 1, client.Width() - 1);
    m_zoomSheet.InsertItem(0, L"");
    m_zoomSheet.SetItemHeight(0, client.Height() - kZoomHeaderHeight);
    std::vector<CString> names;
    // The names keep the order of cell->members and none is skipped, since a click reports the
    // name's index and OnNameClicked uses it directly as the member's index.
    for (const symbol_info& member : cell->members) names.push_back(XStr::ASC2UNC(QuoApi::GetSymbolName(member)));
    m_zoomSheet.SetCellNames(0, 1, names);
    m_zoomSheet.RedrawHeader();
    m_zoomSheet.RedrawClient();
}

void CDBMatrixListView::LeaveZoom()
{
    if (!m_zoomed) return;
    if (m_zoomSheet.m_hWnd) m_zoomSheet.ShowWindow(SW_HIDE);
    if (m_sheet.m_hWnd) m_sheet.ShowWindow(SW_SHOW);
    m_zoomed = false;
    // With -1 in both, CellAt returns null, so a stale zoom position can never lead to a cell.
    m_zoomRow = m_zoomColumn = -1;
    RecalcLayout();
}

// ---- scroll bars ----

int CDBMatrixListView::OnScrollBarMessage(WPARAM bar, tagSCROLLBARREQSTR* request)
{
    if (!request) return 0;
    // A host that lends its scroll bars answers first, and its result is final; the view's own
    // bars serve only when it declines.
    if (int lent = 0; PassToLendingHost(*this, &m_sheet, bar, request, &lent)) return lent;
    CSScrollBar& own = bar == SB_HORZ ? m_hBar : m_vBar;
    switch (request->nOperation) {
        // The caller gets a pointer to a member of the view, so the bar still belongs to the view
        // and lives only as long as it does.
        case SSBR_GETCONTROL: request->pScrollBar = &own; break;
        case SSBR_SHOW:
            if (own.m_hWnd) {
                own.ShowWindow(request->nValue ? SW_SHOW : SW_HIDE);
                // A bar that appears or disappears changes the room left for the sheet, so the
                // layout is computed again.
                RecalcLayout();
            }
            break;
        default: break;
    }
    return 0;
}

LRESULT CDBMatrixListView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == SWRM_SCROLLBARCTRL) return OnScrollBarMessage(wp, reinterpret_cast<tagSCROLLBARREQSTR*>(lp));
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && m_sheet.m_hWnd) {
        const HWND from = reinterpret_cast<HWND>(lp);
        // Scroll messages of the view's own bars are passed on to the sheet, which does the
        // scrolling. The test of from matters: standard window bars send a null handle, which
        // would otherwise equal the null m_hWnd of a bar not yet created.
        if (from && (from == m_hBar.m_hWnd || from == m_vBar.m_hWnd)) return m_sheet.SendMessage(message, wp, lp);
    }
    return CBaseView::WindowProc(message, wp, lp);
}
