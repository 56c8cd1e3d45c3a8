// The ranking board's category, requests and answers, data events, keys, sheet notifications
// and the opening of a symbol.
#include "app/lists/quote/block_members.h"
#include "app/lists/quote/chart_commands_menu.h"
#include "app/lists/quote/quote_single.h"
#include "app/lists/rankings/integrate_sort_view.h"
#include "app/lists/rankings/ranking_board_lists.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_events.h"

#include <algorithm>

using quote_lists::single;
using ranking_board::kListCount;

namespace {

// Both ends belong to the range, which makes twelve commands.
bool IsCategoryCommand(UINT id) { return id >= 3101 && id <= 3112; }

}  // namespace

void CNIntegrateSortView::SubscribeEvents()
{
    for (const int kind : {105, 1102, 1123, 1105, 1106, 1107, 1108, 1126, 1127, 1138}) GetReceiver().Subscribe(kind);
    single<CEventMan>().AddReceiver(&GetReceiver());
}

int CNIntegrateSortView::OnCommand(UINT id)
{
    if (!IsCategoryCommand(id)) return 0;
    SelectCategory(static_cast<int>(id));
    // A category command counts as handled even when SelectCategory ignores it, for instance
    // because that category is already shown.
    return 1;
}

// Switches the whole board to another category. The lists are bound first, because the later steps
// read their rows from the sources; until the new answers arrive they show what their blocks
// already hold. While the view is not ready, m_category keeps its old value.
void CNIntegrateSortView::SelectCategory(int command)
{
    if (!IsCategoryCommand(static_cast<UINT>(command)) || command == m_category || !Ready()) return;
    m_category = command;
    BindLists();
    RequestRankings();
    SetupColumns();
    ResetRows();
    UpdateLists();
    RegisterVisibleSymbols();
    RedrawSheets();
    // The mark has to be removed before m_selectedList goes back to 0, or the wrong sheet would
    // lose it.
    m_sheets[static_cast<size_t>(m_selectedList)]->UnSelectItem();
    m_selectedList = 0;
    m_selectedRow = 0;
    FocusSelected();
}

// Each list reads a block of its own, chosen by list number and category, and that block's command
// id serves as the source's page. An unknown category gives page 0 for all lists.
void CNIntegrateSortView::BindLists()
{
    const ranking_board::BoardCategory* category = ranking_board::FindCategory(m_category);
    for (int n = 0; n < kListCount; ++n) {
        int page = 0;
        if (category) {
            const block_info block = ranking_board::ListBlock(n, *category);
            // A block used for the first time is created and given a command id here, since
            // GetBlockCmdId below asks for that id.
            if (!BlockApi::Has(block)) {
                BlockApi::Create(block.category, block.name);
                AddBlockCmdId(block);
            }
            page = GetBlockCmdId(block);
        }
        CQuoteListSource& source = *m_sources[static_cast<size_t>(n)];
        source.SetPage(page);
        source.Load(true);
    }
}

void CNIntegrateSortView::RequestRankings()
{
    const ranking_board::BoardCategory* category = ranking_board::FindCategory(m_category);
    if (!category) return;
    qen::xdate date;
    // The date is the settlement date of the category's market, fetched anew for each round of
    // requests.
    QuoApi::GetMarketSettlementDate(date, category->market);
    // One request goes out per list. Item and direction together tell the lists apart, and
    // OnBlockRankingTopEvent uses the same pair to find the list an answer is for.
    for (const ranking_board::BoardList& list : ranking_board::Lists())
        ranking_board::RankingRequester()(category->code, list.item, date, kRowsRequested,
                                          list.order == ranking_board::kOrderDescending);
}

void CNIntegrateSortView::OnBlockRankingTopEvent(const EventPtr& evt)
{
    const auto* answer = dynamic_cast<const dm_evt_block_ranking_top_recovery*>(evt.get());
    const ranking_board::BoardCategory* category = ranking_board::FindCategory(m_category);
    // Answers still on their way for the category shown before are dropped here, so they cannot
    // fill the lists of the new one.
    if (!answer || !category || answer->category != category->code) return;
    const int n = ranking_board::ListOfAnswer(answer->item, answer->flag != 0);
    if (n < 0) return;
    qen::rs::recordset rs;
    QuoApi::GetBlockRankingTopRecordset(rs, answer->category, answer->item, answer->date, answer->count,
                                        answer->flag != 0);
    // Every answer replaces the members: an empty or unreadable one leaves the list empty rather
    // than showing the ranking of half a minute ago as if it were today's.
    if (!ReplaceBlockMembers(ranking_board::ListBlock(n, *category), ranking_board::ReadRankingSymbols(rs))) return;
    CQuoteListSource& source = *m_sources[static_cast<size_t>(n)];
    // The block's members have changed, so the source is emptied and loaded again before
    // UpdateList, which works on the loaded rows. Registration follows because other symbols may
    // now be on screen.
    source.Clear();
    source.Load(true);
    UpdateList(n);
    RegisterVisibleSymbols();
    m_sheets[static_cast<size_t>(n)]->RedrawClient();
}

// ---- data ----

std::vector<symbol_info> CNIntegrateSortView::VisibleSymbols(int list) const
{
    std::vector<symbol_info> symbols;
    const CVRSheetWnd& sheet = *m_sheets[static_cast<size_t>(list)];
    const CQuoteListSource& source = *m_sources[static_cast<size_t>(list)];
    if (!sheet.m_hWnd) return symbols;
    int first = 0, last = 0;
    sheet.GetVisibleItems(first, last);
    // The sheet may report more rows than the source has. With rows 0 to 11 visible and 10 loaded,
    // last becomes 9; with none loaded it becomes -1, and the test below returns an empty list.
    last = std::min(last, source.GetRowCount() - 1);
    if (last < first || !source.GetRowSymbols(first, last, symbols)) symbols.clear();
    return symbols;
}

void CNIntegrateSortView::UpdateList(int list)
{
    m_sources[static_cast<size_t>(list)]->UpdateRecordset(VisibleSymbols(list), m_items, false);
    // Sorting comes after the update because it goes by the values just fetched.
    OrderRows(list);
}

// The server ranks the market at its clock every 30 seconds; the values beside the symbols are
// the live ones, which move with every push in between. So that a list never shows its values
// out of order (a one-tick move of a stock below one yuan is several per cent), its rows on
// screen stand in the order of the value they show: the server's ranking chooses the symbols,
// the shown values order them, as a sorted quote list orders its rows.
void CNIntegrateSortView::OrderRows(int list)
{
    // Lists() is indexed by list number, so it needs an entry for each of the kListCount lists, in
    // the same order.
    const ranking_board::BoardList& board = ranking_board::Lists()[static_cast<size_t>(list)];
    CQuoteListSource& source = *m_sources[static_cast<size_t>(list)];
    const CVRSheetWnd& sheet = *m_sheets[static_cast<size_t>(list)];
    if (!sheet.m_hWnd) return;
    int first = 0, last = 0;
    sheet.GetVisibleItems(first, last);
    last = std::min(last, source.GetRowCount() - 1);
    // One row needs no sorting. With rows 0 to 9 visible out of 25, only those ten are reordered
    // and the rest keep the server's order. m_selectedRow is a position, so another symbol may
    // stand under it afterwards.
    if (last > first) source.SortRowRange(board.shown, board.order, first, last);
}

// Changes only the data; the callers redraw the sheets themselves.
void CNIntegrateSortView::UpdateLists()
{
    for (int n = 0; n < kListCount; ++n) UpdateList(n);
}

// A symbol can stand in several lists at once, so the loop goes on after a match. Lists that do
// not show it are neither updated nor redrawn.
void CNIntegrateSortView::RefreshSymbol(const symbol_info& symbol)
{
    for (int n = 0; n < kListCount; ++n) {
        const std::vector<symbol_info> visible = VisibleSymbols(n);
        if (std::find(visible.begin(), visible.end(), symbol) == visible.end()) continue;
        m_sources[static_cast<size_t>(n)]->UpdateRecordset({symbol}, m_items, true);
        OrderRows(n);
        // The new value may have moved the row, so the whole client area is redrawn and not just
        // one line.
        m_sheets[static_cast<size_t>(n)]->RedrawClient();
    }
}

// Registers the symbols on screen in all lists as one set, so it has to run again when the rows on
// screen change.
void CNIntegrateSortView::RegisterVisibleSymbols()
{
    if (!Ready()) return;
    std::vector<symbol_info> all;
    for (int n = 0; n < kListCount; ++n) {
        const std::vector<symbol_info> visible = VisibleSymbols(n);
        all.insert(all.end(), visible.begin(), visible.end());
    }
    std::sort(all.begin(), all.end());
    // std::unique removes only equal neighbours, which is why the sort comes first: A, B, A
    // becomes A, A, B and then A, B.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    RegisterSymbols(all);
}

void CNIntegrateSortView::OnMarketActionEvent(const EventPtr& evt)
{
    const auto* action = dynamic_cast<const dm_evt_market_action*>(evt.get());
    // Market actions other than 2 leave the board as it is.
    if (!action || action->action != 2) return;
    UpdateLists();
    RedrawSheets();
}

// The event is not examined for a symbol, so the visible rows of all lists are updated.
void CNIntegrateSortView::OnStaMemoryEvent(const EventPtr&)
{
    UpdateLists();
    RedrawSheets();
}

void CNIntegrateSortView::OnNewMemoryEvent(const EventPtr& evt)
{
    // This handler and the three after it differ only in the event type they accept; each passes
    // the symbol on to RefreshSymbol, and an event of another type is ignored.
    if (const auto* e = dynamic_cast<const dm_evt_new_memory*>(evt.get())) RefreshSymbol(e->symbol);
}

void CNIntegrateSortView::OnMemoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_memory_recovery*>(evt.get())) RefreshSymbol(e->symbol);
}

void CNIntegrateSortView::OnNewTaMemoryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_new_ta_memory*>(evt.get())) RefreshSymbol(e->symbol);
}

void CNIntegrateSortView::OnTaMemoryRecoveryEvent(const EventPtr& evt)
{
    if (const auto* e = dynamic_cast<const dm_evt_ta_memory_recovery*>(evt.get())) RefreshSymbol(e->symbol);
}

// ---- selection and keys ----

int CNIntegrateSortView::LastFittingRow(int list) const
{
    // Goes by the sheet's page size, not by the number of symbols loaded. Ten rows per page give
    // 9; zero or less gives -1, which OpenRow and OnListSelChange treat as no row.
    return std::max(0, m_sheets[static_cast<size_t>(list)]->GetPageRowCount()) - 1;
}

// The old list has to lose its mark before m_selectedList changes, so that no more than one sheet
// shows a selection.
void CNIntegrateSortView::MoveSelection(int list, int row)
{
    m_sheets[static_cast<size_t>(m_selectedList)]->UnSelectItem();
    m_selectedList = list;
    m_selectedRow = row;
    FocusSelected();
}

int CNIntegrateSortView::OnKeyLeft()
{
    // Left and Right step through the list numbers and keep the row, so Left from list 3 goes to
    // list 2. At list 0 the selection stays, but the key still counts as handled.
    if (Ready() && m_selectedList != 0) MoveSelection(m_selectedList - 1, m_selectedRow);
    return 1;
}

int CNIntegrateSortView::OnKeyRight()
{
    if (Ready() && m_selectedList != kListCount - 1) MoveSelection(m_selectedList + 1, m_selectedRow);
    return 1;
}

// Up and Down walk the lists column by column: 0, 3, 6, 1, 4, 7, 2, 5, 8.
int CNIntegrateSortView::OnKeyArrowUp()
{
    // Returning 0 leaves the key unhandled here; the lists are changed only from the first row.
    if (!Ready() || m_selectedRow != 0) return 0;
    if (m_selectedList == 0) return 1;
    // From list 4 this goes to 1, the list above it. From list 1, the top of its column, it goes
    // to 1 - 1 + 6 = 6, the bottom of the column before. List 0 has been ruled out already.
    const int list = m_selectedList >= 3 ? m_selectedList - 3 : m_selectedList - 1 + 6;
    MoveSelection(list, LastFittingRow(list));
    return 1;
}

int CNIntegrateSortView::OnKeyArrowDown()
{
    // The counterpart of Up: the list changes only from the last row that fits, and the new one
    // starts at row 0.
    if (!Ready() || m_selectedRow != LastFittingRow(m_selectedList)) return 0;
    if (m_selectedList == kListCount - 1) return 1;
    // From list 3 this goes to 6. From list 6, the bottom of its column, it goes to 6 % 3 + 1 = 1,
    // the top of the next. List 8 has been ruled out already.
    const int list = m_selectedList < 6 ? m_selectedList + 3 : m_selectedList % 3 + 1;
    MoveSelection(list, 0);
    return 1;
}

// The sheet reports its own new selection, so only the mark in the list left behind is removed and
// the two fields follow. Row -1 means no row and changes nothing.
void CNIntegrateSortView::OnListSelChange(int list, int row)
{
    if (row == -1) return;
    if (list != m_selectedList) m_sheets[static_cast<size_t>(m_selectedList)]->UnSelectItem();
    m_selectedList = list;
    m_selectedRow = row;
}

// ---- opening and the row menu ----

int CNIntegrateSortView::OpenSelected()
{
    if (!Ready()) return 0;
    OpenRow(m_selectedList, m_selectedRow);
    // Also returned when the selected row holds no symbol and OpenRow has done nothing.
    return 1;
}

void CNIntegrateSortView::OpenRow(int list, int row)
{
    CQuoteListSource& source = *m_sources[static_cast<size_t>(list)];
    std::vector<symbol_info> symbols;
    source.GetSymbols(symbols);
    // The arrow keys set the row from the page size, so it can lie past the loaded symbols: row 9
    // in a list of five opens nothing.
    if (row < 0 || row >= static_cast<int>(symbols.size())) return;
    m_symbol = symbols[static_cast<size_t>(row)];
    // Paging through symbols in the chart then follows the ranking.
    CSymbolManager& manager = single<CSymbolManager>();
    manager.SetCurrentPage(source.GetPage(), GetScreenIndex());
    manager.SetSymbolList(source.GetPage(), symbols);
    manager.SetCurrentSymbol(m_symbol, GetScreenIndex());
    PostViewCommand(4403);
}

void CNIntegrateSortView::OnListRClick(int list, int row, CPoint at)
{
    if (row == -1) return;
    std::vector<symbol_info> one;
    if (m_sources[static_cast<size_t>(list)]->GetRowSymbols(row, row, one) && !one.empty()) {
        m_symbol = one.front();
        single<CSymbolManager>().SetCurrentSymbol(m_symbol, GetScreenIndex());
    }
    CMenu menu;
    menu.CreatePopupMenu();
    AppendChartCommands(menu);
    ShowSymbolMenu(m_symbol, &menu);
    menu.AppendMenu(MF_SEPARATOR);
    // The point arrives in the sheet's client coordinates, while TrackPopupMenu takes screen
    // coordinates.
    m_sheets[static_cast<size_t>(list)]->ClientToScreen(&at);
    // With TPM_RETURNCMD the choice comes back as the return value instead of a WM_COMMAND
    // message, so the switch has to pass each command on itself.
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, this));
    switch (command) {
        // Zero means that the menu was closed without a choice.
        case 0: return;
        case 4204: AddToSelfSymbols(); RedrawSheets(); return;
        case 4205: RemoveFromSelfSymbols(); RedrawSheets(); return;
        case 4206: AddToSelfBlockDlg(); RedrawSheets(); return;
        case 4207: RemoveFromSelfBlockDlg(); RedrawSheets(); return;
        case 4210: ShowSymbolBlocks(); return;
        case 4402:
        case 4403:
        case 4405:
        case 4406: PostViewCommand(command); return;
        // Commands that this view does not handle, such as further ones added by the menu helpers,
        // go to the owner frame.
        default: XMsgSender(GetOwnerFrame()).PostCommand(command); return;
    }
}

BOOL CNIntegrateSortView::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* note = reinterpret_cast<const tagSHEETNOTIFYSTR*>(lp);
    if (!note) return CBaseView::OnNotify(wp, lp, result);
    // The sheets have consecutive ids, so the difference is the list number. Both ids are made
    // signed first, so that an id below kFirstSheetId gives a negative number and not a huge one.
    const int list = static_cast<int>(note->hdr.idFrom) - static_cast<int>(kFirstSheetId);
    if (list < 0 || list >= kListCount || !Ready()) return CBaseView::OnNotify(wp, lp, result);
    if (result) *result = 0;
    switch (note->hdr.code) {
        case SSN_SELCHANGED: OnListSelChange(list, note->nValue1); break;
        case SSN_RBUTTONDOWN: OnListRClick(list, note->nValue1, CPoint(note->nValue4, note->nValue5)); break;
        case SSN_DBLCLICK:
            // A double click outside the rows reports -1.
            if (note->nValue1 != -1) OpenRow(list, note->nValue1);
            break;
        default: break;
    }
    return TRUE;
}

int CNIntegrateSortView::OnScrollBarMessage(WPARAM bar, tagSCROLLBARREQSTR* request)
{
    if (!request) return 0;
    CSScrollBar& own = bar == 0 ? m_hBar : m_vBar;
    switch (request->nOperation) {
        case SSBR_GETCONTROL: request->pScrollBar = &own; return 1;
        case SSBR_SHOW:
            if (!own.m_hWnd) return 0;
            own.ShowWindow(request->nValue ? SW_SHOW : SW_HIDE);
            // Showing or hiding a bar changes the room left for the sheets, so they are laid out
            // again.
            RecalcLayout();
            return 1;
        case SSBR_SETINFO: request->nValue = 0; return 0;
        default: return 0;
    }
}

LRESULT CNIntegrateSortView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == SWRM_SCROLLBARCTRL) return OnScrollBarMessage(wp, reinterpret_cast<tagSCROLLBARREQSTR*>(lp));
    // The wheel message ends here and does not reach the base class.
    if (message == WM_MOUSEWHEEL) return 0;
    if (message == WM_TIMER && wp == kRefreshTimer) {
        // The timer renews only the rankings, which come back through OnBlockRankingTopEvent.
        // Values between two rounds are kept up by the data events.
        RequestRankings();
        return 0;
    }
    return CBaseView::WindowProc(message, wp, lp);
}
