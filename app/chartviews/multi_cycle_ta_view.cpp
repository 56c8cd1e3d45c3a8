// The multi-period view: the shared period table, the symbol and period given to the cells and
// the page entries of its menu.
#include "app/chartviews/multi_cycle_ta_view.h"

#include "app/chartviews/mini_ta_view.h"
#include "app/chartviews/ta_view_bars.h"
#include "app/chartviews/ta_view_menus.h"
#include "app/config/config.h"
#include "app/pages/view_manager.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

IMPLEMENT_DYNCREATE(CMultiCycleTAView, CMiniTACellView)

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

CInterfaceConfig& ui() { return single<CConfig>().GetInterfaceConfig(); }

// Both parts must be blank, so a symbol with market 0 and a code still counts as one.
bool is_empty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

}  // namespace

void RegisterMultiCycleTAView()
{
    single<CViewManager>().RegisterViewClass(CMultiCycleTAView::kViewType, RUNTIME_CLASS(CMultiCycleTAView));
}

CMultiCycleTAView::PeriodTable& CMultiCycleTAView::Periods()
{
    // The table outlives each view: a period written through this reference is what PeriodOfCell
    // then gives to the cells of the other multi-period views too.
    static PeriodTable periods{1, 2, 3, 4, 5, 101, 102, 103, 105};
    return periods;
}

// Returns 0 for an index outside 0 to 8. Callers read that as "no period of its own" and post
// nothing, so such a cell keeps the period it has.
unsigned short CMultiCycleTAView::PeriodOfCell(int index)
{
    return index >= 0 && static_cast<size_t>(index) < kPeriodCount ? Periods()[static_cast<size_t>(index)] : 0;
}

// The 2 by 3 grid holds when the stored index lies outside GridTable; index 2, for example, gives
// 3 by 3. Virtual calls made in a constructor reach this class's own ConfiguredGrid and GridTable,
// not those of a class derived from it.
CMultiCycleTAView::CMultiCycleTAView()
{
    m_rows = 2;
    m_columns = 3;
    const int index = ConfiguredGrid();
    if (index >= 0 && index < static_cast<int>(GridTable().size())) {
        m_rows = GridTable()[static_cast<size_t>(index)].rows;
        m_columns = GridTable()[static_cast<size_t>(index)].columns;
    }
    // Entries beyond a shorter list keep their periods.
    const std::vector<int32_t>& listed = ui().MultiCycleTypes;
    // A stored list of 12 is cut to 9, which keeps the writes inside the fixed array.
    const size_t n = std::min(listed.size(), kPeriodCount);
    for (size_t i = 0; i < n; ++i) Periods()[i] = static_cast<unsigned short>(listed[i]);
}

const std::vector<CMiniTACellView::GridSize>& CMultiCycleTAView::GridTable() const
{
    static const std::vector<GridSize> table{{2, 2}, {2, 3}, {3, 3}};
    return table;
}

int CMultiCycleTAView::ConfiguredGrid() const { return ui().MultiCycleNum; }

void CMultiCycleTAView::StoreGrid(int index)
{
    // Picking the grid that is already stored costs no save.
    if (ui().MultiCycleNum == index) return;
    ui().MultiCycleNum = index;
    ui().Save();
}

std::vector<std::string>& CMultiCycleTAView::StudyList() const { return ui().MultiCycleStudies; }

void CMultiCycleTAView::PrepareCell(CMiniTAView& cell, int index)
{
    if (const unsigned short period = PeriodOfCell(index); period != 0) cell.ChangeHistoryType(period);
}

// ---- activation and what the cells are given ----

void CMultiCycleTAView::Activate()
{
    // Read before the grid step, because PushSymbol posts m_symbol to the cells.
    m_symbol = single<CSymbolManager>().GetCurrentSymbol(GetScreenIndex());
    CCellView::Activate();
    // A grid change gives the cells their settings and the symbol itself.
    if (!ApplyConfiguredGrid()) PushAfterGridChange();
    // The active cell is drawn active from the start.
    SetActiveCell(HasActiveCell() ? m_activeIndex : 0);
}

void CMultiCycleTAView::PushAfterGridChange()
{
    // The settings are posted before the symbol: PushSymbol names the table's period for the
    // drawings and relies on that period being on its way already.
    PushSettings();
    PushSymbol();
}

void CMultiCycleTAView::PushSettings() const
{
    // Runs by index because the index picks the period: cell 5 takes entry 5, which is 101 in the
    // initial table.
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i) {
        CMiniTAView* cell = MiniCell(i);
        if (!cell) continue;
        const XMsgSender to(cell);
        if (const unsigned short period = PeriodOfCell(i); period != 0) to.PostHistoryType(period);
        to.PostDividenMode(m_divMode);
    }
    PostStudies();
}

void CMultiCycleTAView::PushSymbol() const
{
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i) {
        CMiniTAView* cell = MiniCell(i);
        if (!cell) continue;
        const XMsgSender to(cell);
        // The drawings and the data request concern the symbol posted here, so they follow it.
        to.PostSymbol(m_symbol, 0);
        // The cell's period as it will be once the posted period has arrived.
        const unsigned short period = PeriodOfCell(i);
        to.PostShowStudy(m_symbol, period != 0 ? period : cell->GetHistoryType(), std::string());
        to.PostForce(0);
    }
}

// ---- operations ----

void CMultiCycleTAView::ChangeSymbol(const symbol_info& symbol)
{
    // An empty symbol is ignored and the cells keep what they show.
    if (is_empty(symbol)) return;
    m_symbol = symbol;
    for (CMiniTAView* cell : LiveCells()) cell->ChangeSymbol(symbol);
}

// Changes the active cell alone, then its table entry. With the initial table, type 5 for cell 2
// gives 1, 2, 5, 4, 5 and so on; duplicates are accepted.
void CMultiCycleTAView::ChangeHistoryType(unsigned short type)
{
    CMiniTAView* cell = MiniCell(m_activeIndex);
    if (!cell || cell->GetHistoryType() == type) return;
    const XMsgSender to(cell);
    to.PostHistoryType(type);
    to.PostForce(0);
    // A cell past the ninth takes the period but has no entry to store it in. A negative index
    // also ends here, since it becomes a huge size_t.
    if (static_cast<size_t>(m_activeIndex) >= kPeriodCount) return;
    Periods()[static_cast<size_t>(m_activeIndex)] = type;
    // The whole table is written, so a shorter stored list grows to nine entries.
    ui().MultiCycleTypes.assign(Periods().begin(), Periods().end());
    ui().Save();
}

int CMultiCycleTAView::PostViewCommand(UINT id)
{
    const int done = CBaseView::PostViewCommand(id);
    // The full K-line page and the multi-symbol page open in the active cell's period and mode.
    const CMiniTAView* cell = MiniCell(m_activeIndex);
    // With no active cell or no owner frame the command still runs, and nothing is posted after
    // it.
    if ((id == 4403 || id == 4405) && cell && m_ownerFrame) {
        const XMsgSender frame(m_ownerFrame);
        frame.PostHistoryType(cell->GetHistoryType());
        frame.PostDividenMode(cell->GetDividenMode());
        frame.PostForce(0);
    }
    return done;
}

int CMultiCycleTAView::MenuPeriod() const
{
    const CMiniTAView* cell = MiniCell(m_activeIndex);
    return cell ? cell->GetHistoryType() : 0;
}

void CMultiCycleTAView::AppendPageItems(CMenu& menu) const
{
    AppendMenuItems(menu, {{4201, L"返回"}, {4403, L"技术分析"}});
    static constexpr uint8_t kQuoteOnlyMarkets[] = {5, 6, 7, 8, 9, 11, 16};
    // For these markets the quote entry carries command 4423 instead of 4401, and the 4433 entry
    // is left out.
    if (std::find(std::begin(kQuoteOnlyMarkets), std::end(kQuoteOnlyMarkets), m_symbol.market) != std::end(kQuoteOnlyMarkets))
        AppendMenuItems(menu, {{4423, L"行情报价"}});
    else
        AppendMenuItems(menu, {{4401, L"行情报价"}, {4433, L"云笔"}});
    AppendMenuItems(menu, {{4402, L"分时走势"}, {4405, L"多股同列"}});
}
