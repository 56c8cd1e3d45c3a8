// The quote list's data events, in-process messages, commands, keys and sheet notifications.
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/quote/quote_single.h"
#include "app/lists/symbol_sort.h"
#include "app/pages/lent_scroll_bars.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "data/item_registry.h"
#include "dmc/dmc_events.h"

#include <algorithm>

using quote_lists::Gbk;
using quote_lists::single;

namespace {

// Both bounds belong to the range.
bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Page commands and the sort-by-change commands.
bool IsListCommand(UINT id)
{
    // OnCmdMsg claims a command by these ranges and OnCommand carries it out, so a range added
    // here needs its branch there too.
    const int v = static_cast<int>(id);
    return in(v, 3160, 3169) || in(v, 1201, 3000) || in(v, 10001, 15000);
}

}  // namespace

void CNQuoteListView::SubscribeEvents()
{
    // An event kind has to be in this list for the handlers below to receive it through this
    // receiver.
    for (const int kind : {105, 1102, 1123, 1105, 1106, 1107, 1108, 1126, 1127, 20002, 1137, 3201})
        GetReceiver().Subscribe(kind);
    single<CEventMan>().AddReceiver(&GetReceiver());
}

// ---- data events ----

void CNQuoteListView::OnStaMemoryEvent(const EventPtr&)
{
    // The event is not examined: the values are refreshed whatever market it concerns.
    UpdateValues();
    m_sheet.RedrawClient();
}

void CNQuoteListView::OnMarketActionEvent(const EventPtr& evt)
{
    const auto* action = dynamic_cast<const dm_evt_market_action*>(evt.get());
    // Action 2 is the value the quote information panel calls kNewTradingDay; other actions leave
    // the list as it is.
    if (!action || action->action != 2) return;
    UpdateValues();
    m_sheet.RedrawClient();
}

void CNQuoteListView::OnSymbolData(const symbol_info& symbol)
{
    // The four symbol events below end here. Symbols outside the visible rows are dropped, which
    // keeps frequent pushes from costing a sort and a redraw each. For a visible one the value is
    // updated first, since the sort that follows depends on it.
    if (std::find(m_visibleSymbols.begin(), m_visibleSymbols.end(), symbol) == m_visibleSymbols.end()) return;
    UpdateSymbol(symbol);
    ResortVisible();
    m_sheet.RedrawClient();
}

void CNQuoteListView::OnNewMemoryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_memory*>(evt.get())) OnSymbolData(e->symbol);
}

void CNQuoteListView::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_memory_recovery*>(evt.get())) OnSymbolData(e->symbol);
}

void CNQuoteListView::OnNewTaMemoryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_ta_memory*>(evt.get())) OnSymbolData(e->symbol);
}

void CNQuoteListView::OnTaMemoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_ta_memory_recovery*>(evt.get())) OnSymbolData(e->symbol);
}

void CNQuoteListView::OnNewBlockEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_new_block*>(evt.get());
    if (!e) return;
    // The lists of all the old blocks are reset before a page is reloaded, so that OnBlockChanged
    // does not start from a stale list. Of the new blocks only the one on the current page is
    // reloaded.
    for (const block_info& block : e->before) single<CSymbolManager>().ResetSymbolList(GetBlockCmdId(block));
    for (const block_info& block : e->after)
        if (GetBlockCmdId(block) == m_page) OnBlockChanged(block);
}

void CNQuoteListView::OnItemNoSortEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const app_evt_itemno_sort*>(evt.get());
    CQuoteListSource* source = GetCurrentSource();
    // The answer may come after the user has chosen another column or gone back to no sorting; it
    // is then ignored.
    if (!e || !source || e->item != m_sortItem || m_sortDirection == 0) return;
    // The same sort was already applied when it was requested; it is repeated now that the answer
    // is in.
    source->ApplySort(m_sortItem, m_sortDirection);
    RefreshRows();
    // The engine sorted what the servers answered it, not the pushes since.
    ResortVisible();
    m_sheet.RedrawClient();
}

void CNQuoteListView::OnNewCloudItemEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const dm_evt_new_clouditem*>(evt.get());
    CQuoteListSource* source = GetCurrentSource();
    if (!e || !source) return;
    std::vector<symbol_info> updated;
    for (const clouditem_info& item : e->items) {
        const symbol_info symbol{item.market, item.code};
        // The pushed item and type are combined into the item number by which columns ask for
        // cloud values, so that it can be compared with m_requestedItems.
        const unsigned short number = CreateCValueDynaItemNo(item.item, item.type);
        // An item counts only if its symbol is in view and its number was asked for. A symbol with
        // several such items is entered once for each.
        if (std::find(m_visibleSymbols.begin(), m_visibleSymbols.end(), symbol) == m_visibleSymbols.end()) continue;
        if (std::find(m_requestedItems.begin(), m_requestedItems.end(), number) == m_requestedItems.end()) continue;
        updated.push_back(symbol);
    }
    if (updated.empty()) return;
    // The symbols are updated for all requested items, not only for those that arrived.
    source->UpdateRecordset(updated, m_requestedItems, true);
    ResortVisible();
    m_sheet.RedrawClient();
}

// ---- messages and commands ----

void CNQuoteListView::OnBlockChanged(const block_info& block)
{
    // Only the block on display is reloaded. The source is reset before SelectSource, the sort is
    // applied to the new members, and the row count is brought in line before the visible rows are
    // read.
    if (block == m_block && GetBlockCmdId(block) == m_page) {
        if (CQuoteListSource* source = GetCurrentSource()) source->Reset();
        // The returned source is used from here on, since it need not be the one just reset.
        CQuoteListSource* source = SelectSource(m_page);
        source->ApplySort(m_sortItem, m_sortDirection);
        SyncRowCount(m_sheet.GetSelectedItem(0));
        RefreshVisible();
        ResortVisible();
        m_sheet.RedrawClient();
        return;
    }
    // Name colours follow membership of the first watch list.
    if (block.category == Gbk("自选股") && block.name == Gbk("自选股")) m_sheet.RedrawClient();
}

BOOL CNQuoteListView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info)
{
    // Other notification codes, such as the queries that update menu items, go to the base class.
    if (code != CN_COMMAND || !IsListCommand(id)) return CBaseView::OnCmdMsg(id, code, extra, handler_info);
    // A non-null handler_info means the caller only asks who would handle the command, so the
    // target is named and nothing is run.
    if (handler_info) handler_info->pTarget = this;
    else OnCommand(id);
    return TRUE;
}

int CNQuoteListView::OnCommand(UINT id)
{
    // All ten ids do the same: sort by item 202 in direction 2, the direction a first click on a
    // header also gives.
    if (in(static_cast<int>(id), 3160, 3169)) {
        m_sortItem = 202;
        m_sortDirection = 2;
        // OnItemNoSortEvent sorts again when the answer comes. Both fields must be set by then,
        // because it compares the item and skips direction 0.
        single<CSymbolManager>().RequestSortItem(m_sortItem);
        if (CQuoteListSource* source = GetCurrentSource()) source->ApplySort(m_sortItem, m_sortDirection);
        SetSortMark();
        UpdateRowDrag();
        RefreshVisible();
        ResortVisible();
        m_sheet.RedrawClient();
        return 1;
    }
    if (in(static_cast<int>(id), 1201, 3000) || in(static_cast<int>(id), 10001, 15000)) {
        // Lets the first selection on the new page be sent to the group; OnSelectionChanged clears
        // it again.
        m_firstSelection = 1;
        ShowPage(static_cast<int>(id));
        return 1;
    }
    return CBaseView::OnCommand(id);
}

// ---- keys ----

void CNQuoteListView::OpenChart(int row)
{
    symbol_info symbol;
    // A row without a symbol, such as -1 for no selection, opens nothing and keeps m_symbol.
    if (!RowSymbol(row, symbol)) return;
    // Set before the list is published and the command is posted, so that both go out with the
    // opened row as the current symbol. 4403 is the technical analysis command of the chart menu.
    m_symbol = symbol;
    PublishList();
    PostViewCommand(4403);
}

int CNQuoteListView::OnKeyEnter()
{
    // Returning 0 leaves the key unhandled when there is no source or the list is in work mode 2.
    if (!GetCurrentSource() || GetWorkMode() == 2) return 0;
    OpenChart(m_sheet.GetSelectedItem(0));
    return 1;
}

int CNQuoteListView::OnKeyCtrlQ()
{
    MarkSymbol();
    m_sheet.RedrawClient();
    return 1;
}

// ---- sheet notifications ----

BOOL CNQuoteListView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* note = reinterpret_cast<const tagSHEETNOTIFYSTR*>(lp);
    // The fields beyond the header may be read only once the id shows that the notice comes from
    // the sheet.
    if (!note || note->hdr.idFrom != kSheetId) return CBaseView::OnNotify(wp, lp, result);
    if (result) *result = 0;
    // Handlers such as OnHeaderClicked and OnTreeToggle use the source without a test of their
    // own, so this check must stay ahead of the switch.
    if (!GetCurrentSource()) return TRUE;
    // These two fields hold the point for the row notices; a right click on a column has it in
    // nValue3 and nValue4.
    const CPoint at(note->nValue4, note->nValue5);
    switch (note->hdr.code) {
        case SSN_LBUTTONDOWN: OnRowClicked(note->nValue1); break;
        case SSN_RBUTTONDOWN: ShowRowMenu(note->nValue1, at); break;
        case SSN_DBLCLICK:
            // In work mode 2 a double click sends the symbol to the group and opens no chart.
            // OnRowClicked and OnSelectionChanged do nothing in that mode, so this is how a row is
            // chosen there.
            if (GetWorkMode() != 2) {
                OpenChart(note->nValue1);
            } else if (symbol_info symbol; RowSymbol(note->nValue1, symbol)) {
                m_symbol = symbol;
                PostSymbolToGroup(symbol, 0);
                PostForceToGroup(1);
            }
            break;
        case SSN_SELCHANGED: OnSelectionChanged(note->nValue1); break;
        case SSN_ITEMMOVED: OnRowMoved(note->nValue1, note->nValue3); break;
        case SSN_ICONCLICK: OnTreeToggle(note->nValue1); break;
        case SSN_HOVER: OnMarkHover(note->nValue1, note->nValue2, at); break;
        case SSN_COLUMNCLICK: OnHeaderClicked(note->nValue1); break;
        case SSN_COLUMNRCLICK: ShowColumnMenu(note->nValue1, CPoint(note->nValue3, note->nValue4)); break;
        case SSN_COLUMNMOVED:
        case SSN_COLUMNSIZED: SaveColumnLayout(); break;
        case SSN_HSCROLLED:
            // Scrolling sideways brings other columns into view. Their items are collected first,
            // because the cloud registration and the values that follow depend on that list.
            CollectRequestedItems();
            RegisterCloud();
            UpdateValues();
            break;
        case SSN_VSCROLLED: RefreshRows(); break;
        default: break;
    }
    return TRUE;
}

void CNQuoteListView::OnRowClicked(int row)
{
    if (GetWorkMode() == 2) return;
    // Cleared before the lookup, so a click on a row without a symbol leaves no current symbol
    // behind.
    m_symbol = symbol_info();
    symbol_info symbol;
    if (!RowSymbol(row, symbol)) return;
    m_symbol = symbol;
    PostSymbolToGroup(symbol, 0);
    PostForceToGroup(1);
}

void CNQuoteListView::OnSelectionChanged(int row)
{
    symbol_info symbol;
    if (row < 0 || GetWorkMode() == 2 || !RowSymbol(row, symbol)) return;
    m_symbol = symbol;
    // Only the first selection after a page change is sent to the group. Later ones just move
    // m_symbol; a click is sent by OnRowClicked.
    if (!m_firstSelection) return;
    m_firstSelection = 0;
    PostSymbolToGroup(symbol, 0);
    PostForceToGroup(1);
}

void CNQuoteListView::OnHeaderClicked(int column)
{
    CQuoteListSource* source = GetCurrentSource();
    if (!m_sheet.IsValidColumn(column)) return;
    const auto item = static_cast<unsigned short>(m_sheet.GetColumnParam(column));
    // A column without an item number turns sorting off. Otherwise a new column starts with
    // direction 2 and further clicks alternate: 2, 1, 2.
    if (item == 0) {
        m_sortItem = 0;
        m_sortDirection = 0;
    } else if (item == m_sortItem) {
        m_sortDirection = m_sortDirection == 2 ? 1 : 2;
    } else {
        m_sortItem = item;
        m_sortDirection = 2;
    }
    // Without a sort there is nothing to ask for, but ApplySort still runs so that the source
    // learns that sorting is off.
    if (m_sortDirection != 0) single<CSymbolManager>().RequestSortItem(m_sortItem);
    source->ApplySort(m_sortItem, m_sortDirection);
    SetSortMark();
    UpdateRowDrag();
    // Sent, not posted, so the sheet is already at the top when RefreshVisible reads the visible
    // rows.
    m_sheet.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    RefreshVisible();
    ResortVisible();
    m_sheet.RedrawClient();
}

void CNQuoteListView::OnTreeToggle(int row)
{
    CQuoteListSource* source = GetCurrentSource();
    if (!m_treeMode) return;
    const int icon = source->GetRowIcon(row);
    // Icon 1 marks a row that can be expanded and icon 2 one that can be collapsed; a row with
    // another icon changes nothing.
    const bool changed = icon == 1 ? source->ExpandRow(row) : (icon == 2 ? source->CollapseRow(row) : false);
    if (!changed) return;
    // Expanding or collapsing changes the number of rows, so the sheet's count is corrected before
    // the rows are refreshed.
    SyncRowCount(m_sheet.GetSelectedItem(0));
    RefreshRows();
    ResortVisible();
    m_sheet.RedrawClient();
}

// ---- scroll bars lent by a container ----

int CNQuoteListView::OnScrollBarRequest(WPARAM bar, tagSCROLLBARREQSTR* request)
{
    if (!request) return 0;
    // A container that lends its bars answers first; the list's own bars serve only when none
    // does.
    if (int lent = 0; PassToLendingHost(*this, &m_sheet, bar, request, &lent)) return lent;
    CSScrollBar& own = bar == SB_HORZ ? m_hBar : m_vBar;
    switch (request->nOperation) {
        case SSBR_GETCONTROL: request->pScrollBar = &own; return 1;
        case SSBR_SHOW:
            if (own.m_hWnd) own.ShowWindow(request->nValue ? SW_SHOW : SW_HIDE);
            // Showing or hiding a bar changes the room left for the sheet, so the layout runs
            // again, with the remembered sheet size emptied first.
            m_sheetSize = CSize();
            RecalcLayout();
            return 1;
        case SSBR_SETINFO: request->nValue = 0; return 0;
        default: return 0;
    }
}

LRESULT CNQuoteListView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == SWRM_SCROLLBARCTRL) return OnScrollBarRequest(wp, reinterpret_cast<tagSCROLLBARREQSTR*>(lp));
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && m_sheet.m_hWnd) {
        // For scroll messages lp is the handle of the scroll bar control. It is null when a
        // window's built-in bar sent the message, and that case goes to the base class.
        const HWND from = reinterpret_cast<HWND>(lp);
        // Its own bars, or the bars a container lends its sheet (the container passes their scrolls on).
        const bool lent = from && GetParent() && ::GetParent(from) == GetParent()->m_hWnd;
        if (from && (from == m_hBar.m_hWnd || from == m_vBar.m_hWnd || lent)) return m_sheet.SendMessage(message, wp, lp);
    }
    return CBaseView::WindowProc(message, wp, lp);
}
