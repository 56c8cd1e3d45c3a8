// The matrix list's rows: the rows of a symbol list and their reference symbol, the service
// holds of the visible rows, the name colours, and the child rows of expanded indexes.
#include "app/formulas/matrix/matrix_list_view.h"

#include "app/charts/chart_color.h"
#include "app/formulas/calc/asyn_calc.h"
#include "app/formulas/calc/formula_sort.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace {

// The reference symbol whose bars give the date columns, by the first symbol's market: the
// futures markets have a main contract of their own.
symbol_info ReferenceFor(uint8_t market)
{
    switch (market) {
        case 5: return {5, "AGL9"};
        case 6: return {6, "AL8"};
        case 7: return {7, "MAL8"};
        case 8: return {8, "TL8"};
        case 9: return {9, "SCL8"};
        case 11: return {11, "SIL8"};
        default: return {2, "000001"};
    }
}

bool IsEmptyBlock(const block_info& block) { return block.category.empty() && block.name.empty(); }

}  // namespace

// ---- rows of a list ----

void CMatrixListView::SortSymbols(std::vector<symbol_info>& symbols)
{
    if (!m_sorting || m_columnTimes.empty()) return;
    TAF_Sort sort(m_formula, m_hisType, m_divMode);
    sort.SetParams({});
    sort.SetHistoryOnly(HistoryOnly() ? 1 : 0);
    sort.SetKeptValues(&m_sortValues);
    std::vector<symbol_info> sorted;
    if (sort.Sort(symbols, sorted)) symbols = std::move(sorted);
}

int CMatrixListView::CountIndexChildren(const symbol_info& symbol)
{
    const block_info block = BlockApi::GetBlockInfoByIndex(symbol);
    return IsEmptyBlock(block) ? 0 : BlockApi::GetBlockChildrenSize(block);
}

void CMatrixListView::SetSymbols(const std::vector<symbol_info>& symbols)
{
    if (symbols.empty() || !m_sheet.m_hWnd) return;
    const symbol_info reference = ReferenceFor(symbols.front().market);
    if (!IsReference(reference)) {
        m_reference = reference;
        RebuildColumns(1);
    }
    const size_t first_item = m_rowItems.size();
    for (size_t i = 0; i < symbols.size(); ++i) {
        const symbol_info& symbol = symbols[i];
        // A symbol without normal status gets no row but keeps its place in the numbering of
        // the list (the row index).
        if ((symbol.market == 0 && symbol.code.empty()) || QuoApi::GetSymbolStatus(symbol) != 1) continue;
        auto item = boost::make_shared<tagMatrixItemData>();
        item->symbol = symbol;
        item->rowIndex = static_cast<int32_t>(i);
        if (m_expandable && CountIndexChildren(symbol) > 0) item->markKind = 1;
        m_rowItems.push_back(item);
    }
    // The rows are appended at once: row by row, the sheet would work out its scroll bar (and ask
    // the view for it) once for each of thousands of rows.
    if (m_sheet.GetColumnCount() > 0) {
        const int first_row = m_sheet.GetItemCount();
        m_sheet.SetItemCount(first_row + static_cast<int>(m_rowItems.size() - first_item));
        CString number;
        for (size_t k = first_item; k < m_rowItems.size(); ++k) {
            const int row = first_row + static_cast<int>(k - first_item);
            number.Format(L"%d", row + 1);
            m_sheet.SetItemText(row, 0, number);
            m_sheet.SetItemData(row, m_rowItems[k].get());
        }
    }
    m_sheet.SetVScrollBar();
    RefreshRows();
    m_sheet.RedrawClient();
}

void CMatrixListView::ClearRows()
{
    if (m_sheet.m_hWnd) m_sheet.DeleteAllItems();
    m_rowItems.clear();
    m_childLists.clear();
    // Only this view's holds: another matrix view showing the same symbols keeps its tasks.
    Calculator().ReleaseHolder(this);
    m_heldRows.clear();
}

// ---- the visible rows ----

void CMatrixListView::RegisterViewSymbols()
{
    std::vector<symbol_info> symbols;
    for (int row : GetVisibleRows()) {
        tagMatrixItemData* item = ItemAt(row);
        if (!item) continue;
        if (item->name.empty()) item->name = QuoApi::GetSymbolName(item->symbol);
        symbols.push_back(item->symbol);
    }
    if (std::find(symbols.begin(), symbols.end(), m_reference) == symbols.end()) symbols.push_back(m_reference);
    RegisterSymbols(symbols);
}

bool CMatrixListView::RegisterSymbols(const std::vector<symbol_info>& symbols)
{
    // The holds follow the visible rows: the rows that left the screen are let go first. The
    // reference symbol is held only while it is a visible row itself (it dates the columns, it
    // has no cells of its own). The holds are kept apart from the live registration, which may
    // fail.
    ReleaseHeldRows();
    for (const symbol_info& symbol : symbols) {
        if (IsReference(symbol) && !IsVisibleRowSymbol(symbol)) continue;
        tagMatrixItemData row;
        row.symbol = symbol;
        SubmitRow(row);
        m_heldRows.push_back(symbol);
    }
    return CBaseView::RegisterSymbols(symbols);
}

bool CMatrixListView::IsVisibleRowSymbol(const symbol_info& symbol) const
{
    const std::vector<int> rows = GetVisibleRows();
    return std::any_of(rows.begin(), rows.end(), [&](int row) {
        const tagMatrixItemData* item = ItemAt(row);
        return item && item->symbol == symbol;
    });
}

void CMatrixListView::ReleaseHeldRows()
{
    tagMatrixItemData row;
    for (const symbol_info& held : m_heldRows) {
        row.symbol = held;
        RemoveRowTask(row);
    }
    m_heldRows.clear();
}

void CMatrixListView::UnregisterAll()
{
    ReleaseHeldRows();
    CBaseView::UnregisterAll();
}

void CMatrixListView::RefreshRows()
{
    if (!m_sheet.m_hWnd) return;
    RegisterViewSymbols();
    RefreshNameColors();
    for (int row : GetVisibleRows()) FillRow(row);
    if (m_sheet.GetSelectedItemCount() == 0) {
        if (const auto rows = GetVisibleRows(); !rows.empty()) m_sheet.SelectItem(rows.front());
    }
    m_sheet.RedrawClient();
}

void CMatrixListView::RefreshNameColors()
{
    if (!m_sheet.m_hWnd) return;
    const block_info watch_list{XStr::UTF82GBK("自选股"), XStr::UTF82GBK("自选股")};
    for (int row : GetVisibleRows()) {
        const tagMatrixItemData* item = ItemAt(row);
        if (!item) continue;
        m_sheet.SetItemText(row, 1, XStr::ASC2UNC(item->name));
        m_sheet.SetItemTextColor(row, 1, XGetColor(BlockApi::IsBlockMember(watch_list, item->symbol) ? 17 : 16));
    }
    m_sheet.RedrawClient();
}

// ---- requests and cells ----

TAF_CalcRequest CMatrixListView::MakeRequest(const tagMatrixItemData& item) const
{
    TAF_CalcRequest request;
    request.symbol = item.symbol;
    request.formula = m_formula;
    request.kind = kCalcMatrix;
    request.period = m_hisType;
    request.divMode = m_divMode;
    request.historyOnly = HistoryOnly() ? 1 : 0;
    return request;
}

void CMatrixListView::RemoveRowTask(const tagMatrixItemData& item) { Calculator().RemoveTask(MakeRequest(item), this); }

// ---- second-level categories ----

bool CMatrixListView::ExpandRow(tagMatrixItemData& item, int row)
{
    const block_info block = BlockApi::GetBlockInfoByIndex(item.symbol);
    std::vector<block_info> children;
    if (IsEmptyBlock(block) || BlockApi::GetBlockChildrenSize(block) <= 0 || BlockApi::GetBlockChildren(block, children) != 0 ||
        item.pinned != 0)
        return false;
    std::vector<ItemPtr>& list = m_childLists[item.rowIndex];
    int at = row + 1;
    for (const block_info& child : children) {
        const symbol_info index = BlockApi::GetBlockIndex(child);
        if ((index.market == 0 && index.code.empty()) || QuoApi::GetSymbolStatus(index) != 1) continue;
        auto child_item = boost::make_shared<tagMatrixItemData>();
        child_item->symbol = index;
        child_item->pinned = 1;
        child_item->rowIndex = -1;
        list.push_back(child_item);
        m_sheet.InsertItem(at, L"");
        m_sheet.SetItemData(at, child_item.get());
        ++at;
    }
    return true;
}

bool CMatrixListView::CollapseRow(tagMatrixItemData& item, int row)
{
    bool deleted = false;
    while (m_sheet.IsValidItem(row + 1)) {
        const auto* next = static_cast<const tagMatrixItemData*>(m_sheet.GetItemData(row + 1));
        if (!next || next->pinned == 0) break;
        m_sheet.DeleteItem(row + 1);
        deleted = true;
    }
    if (item.pinned == 0) ClearChildren(item.rowIndex);
    return deleted;
}

void CMatrixListView::ClearChildren(int row_index)
{
    if (row_index == -1) m_childLists.clear();
    else m_childLists.erase(row_index);
}

void CMatrixListView::ToggleRow(int row)
{
    if (!m_expandable) return;
    tagMatrixItemData* item = ItemAt(row);
    if (!item || item->pinned != 0 || item->symbol.code.empty()) return;
    if (item->markKind == 1) {
        if (ExpandRow(*item, row)) item->markKind = 2;
    } else if (item->markKind == 2) {
        if (CollapseRow(*item, row)) item->markKind = 1;
    } else {
        return;
    }
    m_sheet.SetVScrollBar();
    RefreshRows();
}

bool CMatrixListView::ExpandAll()
{
    bool changed = false;
    for (int row = m_sheet.m_hWnd ? m_sheet.GetItemCount() - 1 : -1; row >= 0; --row) {
        tagMatrixItemData* item = ItemAt(row);
        if (item && item->pinned == 0 && item->markKind == 1 && ExpandRow(*item, row)) {
            item->markKind = 2;
            changed = true;
        }
    }
    if (changed) {
        m_sheet.SetVScrollBar();
        RefreshRows();
    }
    return changed;
}

bool CMatrixListView::CollapseAll()
{
    bool changed = false;
    for (int row = m_sheet.m_hWnd ? m_sheet.GetItemCount() - 1 : -1; row >= 0; --row) {
        tagMatrixItemData* item = ItemAt(row);
        if (item && item->pinned == 0 && item->markKind == 2 && CollapseRow(*item, row)) {
            item->markKind = 1;
            changed = true;
        }
    }
    if (changed) {
        m_sheet.SetVScrollBar();
        RefreshRows();
    }
    return changed;
}
