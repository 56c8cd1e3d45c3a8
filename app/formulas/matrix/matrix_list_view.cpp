// The matrix list's selection and opening, result events, page commands, member-list mode and
// its layout subtree. Rows and cells are in matrix_list_rows.cpp, the context menu in
// matrix_list_menu.cpp.
#include "app/formulas/matrix/matrix_list_view.h"

#include "app/config/config_xml.h"
#include "app/formulas/calc/asyn_calc.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CMatrixListView, CBaseView)

namespace {

// Boost keeps one instance per type, so calls for the same T reach the same object, shared by the
// whole process.
template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

CString Unicode(const std::string& gbk) { return XStr::ASC2UNC(gbk); }

}  // namespace

// The formula name is held in GBK, so the UTF-8 literal is converted before it is stored;
// TitleHead turns it into wide text and SaveSettings back into UTF-8. The reference symbol is
// fixed here and supplies the dates of the columns through ColumnSymbol, whatever stocks the rows
// show.
CMatrixListView::CMatrixListView() : m_formula(XStr::UTF82GBK("笔状态含中继（含均线强弱）")), m_reference{2, "000001"} {}

CMatrixListView::~CMatrixListView() = default;

void CMatrixListView::OnDestroy()
{
    // The view's holds on the service's tasks go with it.
    Calculator().ReleaseHolder(this);
    CMatrixGridView::OnDestroy();
}

void CMatrixListView::InsertFixedColumns()
{
    m_sheet.InsertColumn(0, L"序号", 0, 2, 60);
    m_sheet.InsertColumn(1, L"名称", 0, 2, 80);
}

CString CMatrixListView::TitleHead()
{
    CString head = m_memberMode ? Unicode(QuoApi::GetSymbolName(m_memberIndex)) + L" 成份股矩阵 " : CString(L"多股矩阵 ");
    return head + Unicode(m_formula) + L" ";
}

// ---- selection and opening ----

void CMatrixListView::OnRowNotice(UINT code, int row)
{
    switch (code) {
        case SSN_DBLCLICK: OpenSingleMatrix(row); break;
        case SSN_SELCHANGED: OnRowSelected(row); break;
        case SSN_ICONCLICK: ToggleRow(row); break;
        default: break;
    }
}

void CMatrixListView::OnRowSelected(int row)
{
    const tagMatrixItemData* item = ItemAt(row);
    if (!item || item->symbol.code.empty()) return;
    // The view's own symbol follows the selection before the group is told about it.
    m_symbol = item->symbol;
    single<CSymbolManager>().SetCurrentPage(static_cast<int>(m_pageId), GetScreenIndex());
    PostSymbolToGroup(item->symbol, 0);
    PostForceToGroup(1);
}

void CMatrixListView::OpenSingleMatrix(int row)
{
    const tagMatrixItemData* item = ItemAt(row);
    if (!item || item->symbol.code.empty()) return;
    CSymbolManager& symbols = single<CSymbolManager>();
    // Page and symbol are stored under this view's screen index before the command is posted, so
    // both are in place whenever it is handled.
    symbols.SetCurrentPage(static_cast<int>(m_pageId), GetScreenIndex());
    symbols.SetCurrentSymbol(item->symbol, GetScreenIndex());
    PostViewCommand(kSingleMatrixPage);
}

int CMatrixListView::OnKeyEnter()
{
    // With several rows selected only the first one is opened. The key counts as handled even when
    // nothing is selected.
    if (m_sheet.m_hWnd && m_sheet.GetSelectedItemCount() > 0) OpenSingleMatrix(m_sheet.GetSelectedItem(0));
    return 1;
}

void CMatrixListView::AppendCurrentSymbol(std::vector<symbol_info>& symbols)
{
    // Symbols are added to whatever the caller already has in the list; without a window or a
    // selection it stays as it was.
    if (!m_sheet.m_hWnd) return;
    for (int n = 0; n < m_sheet.GetSelectedItemCount(); ++n)
        if (const tagMatrixItemData* item = ItemAt(m_sheet.GetSelectedItem(n))) symbols.push_back(item->symbol);
}

void CMatrixListView::Activate()
{
    CBaseView::Activate();
    single<CSymbolManager>().SetCurrentPage(static_cast<int>(m_pageId), GetScreenIndex());
    if (m_sheet.m_hWnd) m_sheet.RedrawClient();
}

void CMatrixListView::Deactivate()
{
    // An inactive view hears no history notice, so it cannot tell a history rewritten in place
    // from one that stayed: the next sort calculates every stock again.
    m_sortValues.Clear();
    CMatrixGridView::Deactivate();
}

// ---- events ----

bool CMatrixListView::IsReference(const symbol_info& symbol) const
{
    return symbol.market == m_reference.market && symbol.code == m_reference.code;
}

void CMatrixListView::OnAsynCalcResultEvent(const EventPtr& evt)
{
    // Results of other formulas, periods or price adjustments also come through this event, so all
    // of these must match before a row is touched.
    const auto& e = static_cast<const app_evt_asyn_calc_result&>(*evt);
    if (e.kind != kCalcMatrix || e.formula != m_formula || e.period != m_hisType || e.divMode.mode != m_divMode.mode ||
        e.divMode.date != m_divMode.date)
        return;
    // The loop goes on after a match, so a symbol that stands in two visible rows is filled in
    // both.
    for (int row : GetVisibleRows())
        if (const tagMatrixItemData* item = ItemAt(row); item && item->symbol.market == e.symbol.market && item->symbol.code == e.symbol.code)
            FillRow(row);
    if (m_sheet.m_hWnd) m_sheet.RedrawClient();
}

void CMatrixListView::OnHistoryRecoveryEvent(const EventPtr& evt)
{
    // The stored ranking value goes first, so nothing the base class does with the event can rank
    // the stock by its old bars.
    m_sortValues.Forget(static_cast<const dm_evt_history_recovery&>(*evt).symbol);
    CMatrixGridView::OnHistoryRecoveryEvent(evt);
}

void CMatrixListView::OnFormulaChanged(const std::string& formula)
{
    // This only asks for new calculations; the cells change when the results arrive in
    // OnAsynCalcResultEvent.
    if (formula == m_formula) SubmitVisibleRows();
}

// ---- pages and member-list mode ----

int CMatrixListView::OnCommand(UINT id)
{
    // Both ranges include their ends: 1201 to 3000 and 10001 to 15000. An id such as 4417 lies in
    // neither and returns 0, as does every id in member-list mode, where ChangeSymbol picks the
    // page.
    const bool list_page = id >= kFirstListPage && id <= kLastListPage;
    const bool block_page = id >= kFirstBlockPage && id <= kLastBlockPage;
    if (m_memberMode || (!list_page && !block_page)) return 0;
    ClearRows();
    m_pageId = id;
    single<CSymbolManager>().SetCurrentPage(static_cast<int>(m_pageId), GetScreenIndex());
    if (m_sheet.m_hWnd) m_sheet.SupportTrackItem(FALSE);
    std::vector<symbol_info> symbols;
    single<CSymbolManager>().GetSymbolList(static_cast<int>(m_pageId), symbols);
    LoadSymbols(std::move(symbols));
    return 1;
}

void CMatrixListView::LoadSymbols(std::vector<symbol_info> symbols)
{
    // The list is taken by value because SortSymbols reorders it in place. Both callers clear the
    // old rows first.
    SortSymbols(symbols);
    SetSymbols(symbols);
    InvalidateRect(m_rcTitle);
}

std::vector<uint16_t> CMatrixListView::GetIndexSections(const symbol_info& symbol)
{
    // Market and code must both match, since a code alone does not identify a symbol: 000001 in
    // market 2 gives section 514, while 000001 in market 1 gives an empty list.
    if (symbol.market == 1 && symbol.code == "399001") return {258, 261, 272};
    if (symbol.market == 2 && symbol.code == "000001") return {514};
    if (symbol.market == 1 && symbol.code == "399005") return {261};
    if (symbol.market == 1 && symbol.code == "399006") return {272};
    return {};
}

void CMatrixListView::ChangeSymbol(const symbol_info& symbol)
{
    // This only records what to load and sets m_dataRequested; RequestData does the loading. A
    // symbol that is empty, already shown or not an index leaves the present rows alone.
    if (!m_memberMode) return;
    if (symbol.market == 0 && symbol.code.empty()) return;
    if (symbol.market == m_memberIndex.market && symbol.code == m_memberIndex.code) return;
    if (!QuoApi::SymbolIsIndex(symbol)) return;
    m_indexSections = GetIndexSections(symbol);
    if (!m_indexSections.empty()) {
        // An index made of sections has no page of its own. Zero also lets a later index with a
        // block page pass the comparison with m_pageId below.
        m_pageId = 0;
        m_memberIndex = symbol;
        m_dataRequested = true;
        return;
    }
    const block_info block = BlockApi::GetBlockInfoByIndex(symbol);
    if (block.category.empty() && block.name.empty()) return;
    const int page = GetBlockCmdId(block);
    if (page <= 0 || static_cast<UINT>(page) == m_pageId) return;
    m_pageId = static_cast<UINT>(page);
    m_memberIndex = symbol;
    m_dataRequested = true;
}

void CMatrixListView::RequestData(bool)
{
    // The request flag works once, and the force argument is not looked at.
    if (!m_dataRequested) return;
    m_dataRequested = false;
    std::vector<symbol_info> symbols;
    // Sections are tested first because m_pageId is 0 for them and would match neither page range.
    if (!m_indexSections.empty()) {
        for (uint16_t section : m_indexSections) {
            std::vector<symbol_info> part;
            QuoApi::GetSectionSymbolInfoVector(part, section, 15);
            // The parts are joined in the order of the sections, so 399001 lists 258, then 261,
            // then 272, before LoadSymbols sorts the whole.
            symbols.insert(symbols.end(), part.begin(), part.end());
        }
    } else if (m_pageId >= kFirstBlockPage && m_pageId <= kLastBlockPage) {
        const block_info block = GetBlockByCmdId(static_cast<int>(m_pageId));
        single<CSymbolManager>().GetSymbolList(GetBlockCmdId(block), symbols);
    } else if (m_pageId >= kFirstSectionPage && m_pageId <= kLastListPage) {
        single<CSymbolManager>().GetSymbolList(static_cast<int>(m_pageId), symbols);
    } else {
        // Pages 1201 to 1500 and page 0 end here: their rows stay and are only refreshed. Page
        // 1501, by contrast, is fetched again.
        RefreshRows();
        InvalidateRect(m_rcTitle);
        return;
    }
    ClearRows();
    LoadSymbols(std::move(symbols));
}

// ---- settings ----

bool CMatrixListView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    LoadChartSettings(node);
    m_formula = config_xml::text_attribute(node, "Study");
    RebuildColumns(1);
    return true;
}

bool CMatrixListView::SaveSettings(SettingsNode& node)
{
    CBaseView::SaveSettings(node);
    SaveChartSettings(node);
    config_xml::set_attribute(node, "Study", config_xml::to_utf8(m_formula));
    return true;
}

// ---- settings changes ----

void CMatrixListView::SetStudy(const std::string& formula)
{
    if (formula == m_formula) return;
    // Once the name has changed, late results of the old formula fail the comparison in
    // OnAsynCalcResultEvent and are ignored.
    m_formula = formula;
    RefreshRows();
    InvalidateRect(m_rcTitle);
}

void CMatrixListView::SetHisType(uint16_t type)
{
    if (type == m_hisType) return;
    CMatrixGridView::SetHisType(type);
    // Giving OnCommand the current page reloads it under the new period. With page 0 or in
    // member-list mode it returns 0 and loads nothing.
    OnCommand(m_pageId);
}
