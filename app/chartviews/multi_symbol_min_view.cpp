// The multi-symbol intraday view: the cells, their symbols and the paging, the layout change, and
// the keys, presses and menu of the container.
#include "app/chartviews/multi_symbol_min_view.h"

#include "app/chartviews/mini_min_view.h"
#include "app/chartviews/symbol_grid_page.h"
#include "app/config/config.h"
#include "app/pages/view_manager.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "platform/winui/menu.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CMultiSymbolMinView, CCellView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

bool is_empty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }
// Guards the reads of kLayouts by a stored or commanded index, which may be out of range.
bool valid_layout(int index) { return index >= 0 && index < CMultiSymbolMinView::kLayoutCount; }

// Returned by reference so that SetLayout can write the setting through it.
int& configured_layout() { return single<CConfig>().GetInterfaceConfig().MinMultiSymbolNum; }

}  // namespace

void RegisterMultiSymbolMinView()
{
    single<CViewManager>().RegisterViewClass(CMultiSymbolMinView::kViewType, RUNTIME_CLASS(CMultiSymbolMinView));
}

CMultiSymbolMinView::CMultiSymbolMinView()
{
    // The multi-symbol intraday view's own key: the options page writes it and posts 6510 + it.
    const int index = configured_layout();
    // A stored index outside the five layouts falls back to 3 by 3.
    const GridLayout grid = valid_layout(index) ? kLayouts[index] : GridLayout{3, 3};
    m_rows = grid.rows;
    m_columns = grid.columns;
}

int CMultiSymbolMinView::OnCreate(LPCREATESTRUCT cs)
{
    if (CCellView::OnCreate(cs) == -1) return -1;
    const int wanted = m_rows * m_columns;
    // A cell that cannot be added ends the loop but not the creation. The view may then have fewer
    // cells than rows times columns, which is why other loops run over m_cells.
    for (int i = 0; i < wanted; ++i)
        if (!AddCell(CMiniMinView::kViewType)) break;
    return 0;
}

symbol_info CMultiSymbolMinView::SymbolOfCell(int cell) const
{
    // With m_pageStart 18 and 20 symbols, cell 1 gets entry 19 and cell 2 an empty symbol.
    const int at = m_pageStart + cell;
    return at >= 0 && at < static_cast<int>(m_symbols.size()) ? m_symbols[static_cast<size_t>(at)] : symbol_info{};
}

void CMultiSymbolMinView::FillCells()
{
    // Paging wraps here, since PrevSymbol and NextSymbol move the start without a check. With 20
    // symbols on a 3 by 3 grid the starts run 0, 9, 18, and then 27 becomes 0. Going back from 0
    // gives -9, which also becomes 0 and not the last page.
    if (m_pageStart < 0 || m_pageStart >= static_cast<int>(m_symbols.size())) m_pageStart = 0;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        CBaseView* cell = m_cells[i];
        if (!cell || !cell->GetSafeHwnd()) continue;
        // Posted: a cell being activated takes the screen's symbol first, then its own.
        const XMsgSender to(cell);
        // Cells past the end of the list are posted an empty symbol and not skipped.
        to.PostSymbol(SymbolOfCell(static_cast<int>(i)), 0);
        to.PostForce(0);
    }
    if (!m_cells.empty()) SetActiveCell(0);
}

void CMultiSymbolMinView::SetActiveCell(int index)
{
    m_activeIndex = index;
    // Each cell is told its state in one pass, so the former active cell is switched off as the
    // new one is switched on.
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (auto* cell = dynamic_cast<CMiniMinView*>(m_cells[i]); cell && cell->GetSafeHwnd())
            cell->SetCellActive(static_cast<int>(i) == index);
    const int at = m_pageStart + index;
    // On a cell past the end of the list m_symbol keeps its value, and the screen's current symbol
    // is set to that.
    if (at >= 0 && at < static_cast<int>(m_symbols.size())) m_symbol = m_symbols[static_cast<size_t>(at)];
    single<CSymbolManager>().SetCurrentSymbol(m_symbol, GetScreenIndex());
}

void CMultiSymbolMinView::Activate()
{
    // The constructor read the layout once; a value stored since then takes effect here.
    if (const int index = configured_layout(); valid_layout(index)) {
        const GridLayout grid = kLayouts[index];
        if (grid.rows != m_rows || grid.columns != m_columns) SetLayout(kFirstLayoutCommand + static_cast<UINT>(index));
    }
    // Read after the layout step. SetLayout fills the cells from the list held before, so
    // FillCells has to run again for the new one.
    m_pageStart = ReadSymbolGridPage(GetScreenIndex(), kFallbackPage, kLeadCells, m_symbols);
    FillCells();
    CCellView::Activate();
}

void CMultiSymbolMinView::SetLayout(UINT command)
{
    // Signed arithmetic makes a command below 6510 negative, so valid_layout refuses it. Command
    // 6512 gives index 2, a 3 by 3 grid.
    const int index = static_cast<int>(command) - static_cast<int>(kFirstLayoutCommand);
    if (!valid_layout(index)) return;
    // Stored before the grids are compared, so the choice is saved even when the grid on show
    // already matches it.
    configured_layout() = index;
    single<CConfig>().GetInterfaceConfig().Save();
    const GridLayout grid = kLayouts[index];
    if (grid.rows == m_rows && grid.columns == m_columns) return;
    m_rows = grid.rows;
    m_columns = grid.columns;
    const size_t wanted = static_cast<size_t>(m_rows * m_columns);
    // Existing cells are kept: going from 2 by 2 to 3 by 3 adds five, and going back drops the
    // last five.
    while (m_cells.size() < wanted) {
        // Without this break a failing AddCell would keep the loop running, as the size would
        // never reach the wanted count.
        if (!AddCell(CMiniMinView::kViewType)) break;
        m_cells.back()->Activate();
    }
    while (m_cells.size() > wanted) RemoveLastCell();
    // Besides giving new cells their symbols, this sets the active cell back to 0, since the
    // former one may have been removed.
    FillCells();
    RecalcLayout();
}

// ---- messages ----

void CMultiSymbolMinView::OnMessage(XMessage* msg)
{
    if (!msg) return;
    // Codes 1, 3 and 9 go directly to CBaseView, bypassing CCellView's handling.
    switch (msg->GetCode()) {
        case 1:
        case 3:
        case 9: CBaseView::OnMessage(msg); return;
        default: CCellView::OnMessage(msg); return;
    }
}

void CMultiSymbolMinView::ChangeSymbol(const symbol_info& symbol)
{
    if (is_empty(symbol) || m_activeIndex < 0 || m_activeIndex >= static_cast<int>(m_cells.size())) return;
    CBaseView* cell = m_cells[static_cast<size_t>(m_activeIndex)];
    if (!dynamic_cast<CMiniMinView*>(cell) || !cell->GetSafeHwnd()) return;
    m_symbol = symbol;
    XMsgSender(cell).PostSymbol(symbol, 0);
    // The list entry changes too, so paging away and back shows the new symbol and not the one it
    // replaced.
    if (const int at = m_pageStart + m_activeIndex; at < static_cast<int>(m_symbols.size()))
        m_symbols[static_cast<size_t>(at)] = symbol;
}

void CMultiSymbolMinView::RequestData(bool force)
{
    for (CBaseView* cell : m_cells)
        if (cell && cell->GetSafeHwnd()) XMsgSender(cell).PostForce(force ? 1 : 0);
}

// ---- keys, presses, menu ----

int CMultiSymbolMinView::PrevSymbol()
{
    // A page is the grid's size, 9 for 3 by 3. FillCells corrects a start that leaves the list.
    m_pageStart -= m_rows * m_columns;
    FillCells();
    return 1;
}

int CMultiSymbolMinView::NextSymbol()
{
    m_pageStart += m_rows * m_columns;
    FillCells();
    return 1;
}

int CMultiSymbolMinView::OnKeyLeft()
{
    const int count = static_cast<int>(m_cells.size());
    // Wraps around: with nine cells, Left from cell 0 goes to 8, and Right from 8 goes to 0.
    if (count > 0) SetActiveCell(m_activeIndex > 0 ? m_activeIndex - 1 : count - 1);
    return 1;
}

int CMultiSymbolMinView::OnKeyRight()
{
    const int count = static_cast<int>(m_cells.size());
    if (count > 0) SetActiveCell(m_activeIndex + 1 < count ? m_activeIndex + 1 : 0);
    return 1;
}

int CMultiSymbolMinView::OnCommands6501(UINT id)
{
    // Lets 6510 to 6519 through; SetLayout then accepts the first five.
    if (id >= kFirstLayoutCommand && id < kFirstLayoutCommand + 10) SetLayout(id);
    return 1;
}

BOOL CMultiSymbolMinView::PreTranslateMessage(MSG* msg)
{
    // Presses are caught before dispatch because they may be addressed to a cell's window.
    // Returning TRUE keeps a taken press from reaching that window.
    if ((msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN) && OnPress(msg)) return TRUE;
    return CCellView::PreTranslateMessage(msg);
}

bool CMultiSymbolMinView::OnPress(const MSG* msg)
{
    // In page edit mode the press is left to the base class.
    if (!CWnd::FromHandle(msg->hwnd) || IsPageEditMode()) return false;
    CPoint screen;
    if (const int index = CellIndexOfPress(msg, screen); index >= 0) SetActiveCell(index);
    // The cell under the pointer is made active first, so the menu's commands apply to it. A right
    // press outside the cells still opens the menu.
    if (msg->message == WM_RBUTTONDOWN) ShowMenu(screen);
    return true;
}

void CMultiSymbolMinView::ShowMenu(CPoint screen)
{
    CMenu menu;
    CMenu layouts;
    if (!menu.CreatePopupMenu() || !layouts.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, 4201, L"返回");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 4402, L"分时走势");
    menu.AppendMenu(MF_STRING, 4403, L"技术分析");
    menu.AppendMenu(MF_STRING, 4401, L"行情报价");
    menu.AppendMenu(MF_STRING, 4433, L"云笔");
    menu.AppendMenu(MF_SEPARATOR);
    for (int i = 0; i < kLayoutCount; ++i) {
        const GridLayout grid = kLayouts[i];
        CString text;
        text.Format(L"%d图（%d行%d列）", grid.rows * grid.columns, grid.rows, grid.columns);
        const bool current = grid.rows == m_rows && grid.columns == m_columns;
        layouts.AppendMenu(MF_STRING | (current ? MF_CHECKED : MF_UNCHECKED), kFirstLayoutCommand + static_cast<UINT>(i), text);
    }
    // Detach hands the submenu over to the menu. Destroying a menu destroys its submenus as well,
    // so the layouts object must not keep the handle.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(layouts.Detach()), L"窗口个数");
    // TPM_RETURNCMD returns the chosen id instead of sending a command message, so OnCommand is
    // called by hand; 0 means nothing was picked.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this));
    menu.DestroyMenu();
    if (chosen != 0) OnCommand(chosen);
}
