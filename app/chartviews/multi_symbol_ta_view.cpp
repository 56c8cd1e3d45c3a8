// The multi-symbol K-line view: the page of the screen's list in the cells, the paging, the
// period of every cell and the page entries of its menu.
#include "app/chartviews/multi_symbol_ta_view.h"

#include "app/chartviews/mini_ta_view.h"
#include "app/chartviews/ta_view_bars.h"
#include "app/chartviews/ta_view_menus.h"
#include "app/chartviews/symbol_grid_page.h"
#include "app/config/config.h"
#include "app/pages/view_manager.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CMultiSymbolTAView, CMiniTACellView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

CInterfaceConfig& ui() { return single<CConfig>().GetInterfaceConfig(); }

bool is_empty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

}  // namespace

void RegisterMultiSymbolTAView()
{
    single<CViewManager>().RegisterViewClass(CMultiSymbolTAView::kViewType, RUNTIME_CLASS(CMultiSymbolTAView));
}

// Starts at 3 by 3 and keeps it when the stored index lies outside GridTable; index 0 gives 2 by
// 2, index 4 gives 4 by 4.
CMultiSymbolTAView::CMultiSymbolTAView()
{
    m_rows = 3;
    m_columns = 3;
    const int index = ConfiguredGrid();
    if (index >= 0 && index < static_cast<int>(GridTable().size())) {
        m_rows = GridTable()[static_cast<size_t>(index)].rows;
        m_columns = GridTable()[static_cast<size_t>(index)].columns;
    }
}

const std::vector<CMiniTACellView::GridSize>& CMultiSymbolTAView::GridTable() const
{
    static const std::vector<GridSize> table{{2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}};
    return table;
}

int CMultiSymbolTAView::ConfiguredGrid() const { return ui().MultiSymbolNum; }

void CMultiSymbolTAView::StoreGrid(int index)
{
    ui().MultiSymbolNum = index;
    ui().Save();
}

std::vector<std::string>& CMultiSymbolTAView::StudyList() const { return ui().MultiSymbolStudies; }

symbol_info CMultiSymbolTAView::SymbolOfCell(int cell) const
{
    // With m_first 18 and 20 symbols, cell 1 gets entry 19 and cell 2 an empty symbol.
    const int at = m_first + cell;
    return at >= 0 && at < static_cast<int>(m_symbols.size()) ? m_symbols[static_cast<size_t>(at)] : symbol_info{};
}

// ---- activation, paging and filling ----

void CMultiSymbolTAView::Activate()
{
    CCellView::Activate();
    ApplyConfiguredGrid();
    // The page is read once the grid has its stored size. The push that follows does not depend on
    // whether the grid changed, since the list may be new either way.
    m_first = ReadSymbolGridPage(GetScreenIndex(), kFallbackPage, kLeadCells, m_symbols);
    PushAfterGridChange();
}

void CMultiSymbolTAView::PushAfterGridChange()
{
    // The period and mode are posted before FillCells posts the symbols and data requests, so a
    // cell has its period by the time it is asked for data.
    PushSettings();
    FillCells();
}

void CMultiSymbolTAView::PushSettings() const
{
    for (CMiniTAView* cell : LiveCells()) {
        const XMsgSender to(cell);
        to.PostHistoryType(m_historyType);
        to.PostDividenMode(m_divMode);
    }
    PostStudies();
}

void CMultiSymbolTAView::FillCells()
{
    // Paging wraps here: with 20 symbols on 3 by 3, a start of 27 becomes 0, and so does -9 after
    // paging back from the first page.
    if (m_first < 0 || m_first >= static_cast<int>(m_symbols.size())) m_first = 0;
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i) {
        CMiniTAView* cell = MiniCell(i);
        if (!cell) continue;
        const XMsgSender to(cell);
        const symbol_info symbol = SymbolOfCell(i);
        // Compared with the symbol the cell holds now. A cell past the end of the list is compared
        // with the empty symbol, so one left over from a longer page is replaced.
        if (!(cell->GetCurrentSymbol() == symbol))
            to.PostSymbol(symbol, 0);
        else  // the same symbol: only its drawings are read again
            to.PostShowStudy(symbol, cell->GetHistoryType(), std::string());
        // Posted in both cases, so a cell whose symbol stays the same also asks for its data
        // again.
        to.PostForce(0);
    }
    if (!m_cells.empty()) SetActiveCell(0);
}

void CMultiSymbolTAView::OnActiveCellChanged()
{
    // A cell past the end of the list shows nothing: the current symbol stays.
    const int at = m_first + m_activeIndex;
    // With m_first 18 and 20 symbols, picking cell 2 gives position 20 and ends here.
    if (at < 0 || at >= static_cast<int>(m_symbols.size())) return;
    m_symbol = m_symbols[static_cast<size_t>(at)];
    single<CSymbolManager>().SetCurrentSymbol(m_symbol, GetScreenIndex());
}

int CMultiSymbolTAView::PrevSymbol()
{
    // Steps by the grid's size and not by the cells present; FillCells corrects a start that
    // leaves the list.
    m_first -= m_rows * m_columns;
    FillCells();
    return 1;
}

int CMultiSymbolTAView::NextSymbol()
{
    m_first += m_rows * m_columns;
    FillCells();
    return 1;
}

// ---- operations ----

void CMultiSymbolTAView::ChangeSymbol(const symbol_info& symbol)
{
    CMiniTAView* cell = MiniCell(m_activeIndex);
    // The symbol goes to the active cell alone; without such a cell, or with an empty symbol, view
    // and list stay as they are.
    if (is_empty(symbol) || !cell) return;
    m_symbol = symbol;
    XMsgSender(cell).PostSymbol(symbol, 0);
    // The list entry is replaced as well, so paging away and back keeps the new symbol.
    if (const int at = m_first + m_activeIndex; at >= 0 && at < static_cast<int>(m_symbols.size()))
        m_symbols[static_cast<size_t>(at)] = symbol;
}

// One period serves every cell, and a repeated one is not posted again. It is kept in the view and
// not in the configuration, so a new view starts at 101.
void CMultiSymbolTAView::ChangeHistoryType(unsigned short type)
{
    if (type == m_historyType) return;
    m_historyType = type;
    for (CMiniTAView* cell : LiveCells()) XMsgSender(cell).PostHistoryType(type);
}

int CMultiSymbolTAView::OnKeyF8()
{
    // The next period is turned into its menu command and run through OnCommand. A next period of
    // 0, or one without a positive command, leaves the view unchanged.
    if (const int next = NextF8HistoryType(m_historyType); next != 0)
        if (const int command = PeriodCommandOfHistoryType(next); command > 0) OnCommand(static_cast<UINT>(command));
    return 1;
}

int CMultiSymbolTAView::PostViewCommand(UINT id)
{
    const int done = CBaseView::PostViewCommand(id);
    if (!m_ownerFrame) return done;
    // The full K-line page opens in the view's period; it and the multi-period page in its mode.
    const XMsgSender frame(m_ownerFrame);
    // The period goes with 4403 alone: the multi-period page opened by 4406 has a period for each
    // cell, so it gets just the mode.
    if (id == 4403) frame.PostHistoryType(m_historyType);
    if (id == 4403 || id == 4406) {
        frame.PostDividenMode(m_divMode);
        frame.PostForce(0);
    }
    return done;
}

void CMultiSymbolTAView::AppendPageItems(CMenu& menu) const
{
    AppendMenuItems(menu, {{4201, L"返回"}, {4403, L"技术分析"}, {4401, L"行情报价"}, {4433, L"云笔"},
                           {4402, L"分时走势"}, {4406, L"多周期同列"}});
}
