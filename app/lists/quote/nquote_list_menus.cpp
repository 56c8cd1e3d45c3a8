// The quote list's editing: the row menu, the column menu with which columns are added, moved,
// removed, aligned and restored, the column layout saved after every change, watch-list and
// block membership, row moves of a watch list, and symbol marks.
#include "app/config/config.h"
#include "app/blocks/dialogs/batch_operate_dlg.h"
#include "app/blocks/dialogs/move_item_to_dlg.h"
#include "app/blocks/dialogs/self_block_manager_dlg.h"
#include "app/blocks/dialogs/symbol_mark_tip.h"
#include "app/lists/quote/block_members.h"
#include "app/lists/quote/chart_commands_menu.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/quote/quote_single.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "platform/winui/menu.h"

#include <algorithm>

using quote_lists::Gbk;
using quote_lists::single;

namespace {

// Column param that OnMarkHover looks for: a mark tip shows over a column carrying this item, and
// hovering elsewhere hides it.
constexpr unsigned short kNameItem = 3;

// Opens the menu at a point given in relative_to's client coordinates. TPM_RETURNCMD makes
// TrackPopupMenu return the chosen id instead of sending a command message, and 0 when the menu is
// dismissed, which both callers treat as nothing to do.
UINT TrackAt(CMenu& menu, CWnd* owner, CPoint client_point, CWnd* relative_to)
{
    relative_to->ClientToScreen(&client_point);
    return static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, client_point.x, client_point.y, owner));
}

}  // namespace

// ---- row menu ----

bool CNQuoteListView::IsSelfListBlock() const { return BlockApi::IsSelfSymbol(m_block); }

void CNQuoteListView::ShowRowMenu(int row, CPoint at)
{
    if (GetWorkMode() == 2) return;
    // Reset first, so that a click below the last row leaves an empty symbol rather than the one
    // from an earlier selection. The clicked row decides m_symbol, while the commands act on the
    // whole selection.
    m_symbol = symbol_info();
    symbol_info symbol;
    if (RowSymbol(row, symbol)) m_symbol = symbol;
    // Snapshot of the selection, taken while m_rowMenuSymbols is still unset so that
    // AppendCurrentSymbol reads the sheet. Once stored, the same method hands out this copy, and
    // pushes that reorder rows under the open menu can't change what the command acts on.
    std::vector<symbol_info> picked;
    AppendCurrentSymbol(picked);
    m_rowMenuSymbols = std::move(picked);
    CMenu menu;
    menu.CreatePopupMenu();
    AppendChartCommands(menu);
    ShowSymbolMenu(m_symbol, &menu);
    menu.AppendMenu(MF_SEPARATOR);
    ShowMarkMenu(m_symbol, &menu, kFirstMarkCmd);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 4211, L"批量操作");
    // UpdateRowDrag turns tracking on for a watch list in its own order, so moving by dialog is
    // offered under the same condition as dragging.
    if (m_sheet.IsSupportTrackItem()) menu.AppendMenu(MF_STRING, 4212, L"移动位置");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 4214, L"展开全部二级分类");
    menu.AppendMenu(MF_STRING, 4215, L"折叠全部二级分类");
    RunRowCommand(TrackAt(menu, this, at, &m_sheet), row);
    // Dropped after the command has run; left in place, it would make later key or menu commands
    // act on this old selection.
    m_rowMenuSymbols.reset();
}

// Cases that end in break reach the redraw at the bottom; those that return either redraw in the
// method they call or need no repaint from here.
void CNQuoteListView::RunRowCommand(UINT command, int row)
{
    switch (command) {
        case 0: return;
        case 1127: MarkSymbol(); break;
        case 1128: UnmarkSymbol(); break;
        case 4204: AddToSelfSymbols(); return;
        case 4205: RemoveFromSelfSymbols(); return;
        case 4206: AddToSelfBlockDlg(); break;
        case 4207: RemoveFromSelfBlockDlg(); break;
        case 4210: ShowSymbolBlocks(); break;
        case 4211: {
            CQuoteListSource* source = GetCurrentSource();
            std::vector<symbol_info> symbols;
            // The batch dialog gets the whole list, not the selection. The range is inclusive, so
            // the row count check above keeps an empty source from being asked for rows 0 to -1.
            if (source && source->GetRowCount() > 0) source->GetRowSymbols(0, source->GetRowCount() - 1, symbols);
            CBatchOperateDlg batch(GetOwnerFrame(), this);
            batch.SetSymbols(symbols, static_cast<unsigned>(m_page));
            batch.DoModal();
            break;
        }
        case 4212: {
            CMoveItemToDlg ask(this);
            if (ask.DoModal() == IDOK) m_sheet.MoveItem(row, ask.m_nRow);
            return;
        }
        case 4214: ExpandOrCollapseAll(true); return;
        case 4215: ExpandOrCollapseAll(false); return;
        case 4402:
        case 4403:
        case 4405:
        case 4406:
            // The symbol manager must hold this page, its symbols and the current symbol before
            // the view command is posted, so publishing comes first.
            PublishList();
            PostViewCommand(command);
            return;
        default:
            // Mark ids are open-ended upwards from kFirstMarkCmd, so they are tested by range
            // after the fixed ids; a lower unknown id goes to the owner frame.
            if (command >= kFirstMarkCmd) ApplyMark(command);
            else XMsgSender(GetOwnerFrame()).PostCommand(command);
            return;
    }
    m_sheet.RedrawClient();
}

void CNQuoteListView::ApplyMark(UINT command)
{
    CSymbolMarkConfig& marks = single<CConfig>().GetSymbolMarkConfig();
    std::vector<SymbolMarkItem> recent, items;
    marks.GetLastMarks(recent);
    marks.GetMarkItems(items);
    // The offset counts through the recent marks first, then the configured ones, so ShowMarkMenu
    // has to number them in that order. With 3 recent marks, offset 4 gives items[1]. An offset
    // past both lists leaves chosen empty and the method stops.
    const size_t k = command - kFirstMarkCmd;
    SymbolMarkItem chosen;
    if (k < recent.size()) chosen = recent[k];
    else if (k - recent.size() < items.size()) chosen = items[k - recent.size()];
    if (chosen.Mark.empty()) return;
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    for (const symbol_info& symbol : symbols) {
        // A fresh copy per symbol keeps the chosen text, note and colour while market and code are
        // filled in. The configuration is saved once after the loop, not per symbol.
        SymbolMarkItem mark = chosen;
        mark.Market = symbol.market;
        mark.Code = symbol.code;
        marks.SetMark(mark, true);
    }
    marks.Save();
    m_sheet.RedrawClient();
}

void CNQuoteListView::ExpandOrCollapseAll(bool expand)
{
    CQuoteListSource* source = GetCurrentSource();
    if (!m_treeMode || !source || !(expand ? source->ExpandAll() : source->CollapseAll())) return;
    // The row count has just changed, so the sheet is resized and the old selected row number
    // clamped before values are fetched for the rows now visible. The number is kept, not the
    // symbol, so another symbol may end up selected.
    SyncRowCount(m_sheet.GetSelectedItem(0));
    RefreshRows();
    ResortVisible();
    m_sheet.RedrawClient();
}

// ---- watch lists and blocks ----

int CNQuoteListView::AddToSelfSymbols()
{
    block_info chosen;
    if (!ChooseSelfBlock(this, chosen, true)) return 1;
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    if (!AddBlockMembers(chosen, symbols)) return 1;
    // Reached once the members have been written, so a cancelled choice or a failed write neither
    // resets the manager's list nor announces a change.
    single<CSymbolManager>().ResetSymbolList(GetBlockCmdId(chosen));
    AnnounceBlock(chosen);
    m_sheet.RedrawClient();
    return 1;
}

int CNQuoteListView::RemoveFromSelfSymbols()
{
    CSymbolManager& manager = single<CSymbolManager>();
    // On a watch list page the symbols leave that list; elsewhere they leave list 0. A negative
    // index from the name lookup also becomes 0.
    const int list = IsSelfListBlock() ? std::max(0, CSymbolManager::GetSelfBlockIndex(m_block.name)) : 0;
    std::vector<symbol_info> symbols;
    AppendCurrentSymbol(symbols);
    bool removed = false;
    for (const symbol_info& symbol : symbols) {
        // Symbols that aren't in the list are skipped, so the announcement below goes out just
        // when at least one was really removed.
        if (!manager.IsSelfSymbol(symbol, list)) continue;
        manager.RemoveSelfSymbol(symbol, list);
        removed = true;
    }
    if (removed) AnnounceBlock(block_info(Gbk("自选股"), CSymbolManager::GetSelfBlockName(list)));
    m_sheet.RedrawClient();
    return 1;
}

int CNQuoteListView::OnKeyDelete()
{
    // Work mode 2 is the one case that returns 0. The other paths return 1, even when there is
    // nothing to delete.
    if (GetWorkMode() == 2) return 0;
    if (!GetCurrentSource() || !IsWatchListPage()) return 1;
    symbol_info symbol;
    if (!RowSymbol(m_sheet.GetSelectedItem(0), symbol)) return 1;
    single<CSymbolManager>().SetCurrentSymbol(symbol, GetScreenIndex());
    // IsWatchListPage accepts two kinds of block, and they are stored differently: the self-symbol
    // lists go through the symbol manager, the user's own blocks through RemoveFromBlock.
    if (IsSelfListBlock()) RemoveFromSelfSymbols();
    else RemoveFromBlock(m_block);
    m_sheet.RedrawClient();
    return 1;
}

void CNQuoteListView::OnRowMoved(int from, int to)
{
    CQuoteListSource* source = GetCurrentSource();
    // The source reorders its rows first; the visible symbols and their values are then collected
    // again, because the same row numbers now hold other symbols.
    if (!source->MoveRow(from, to)) return;
    RefreshRows();
    m_sheet.RedrawClient();
    if (!IsWatchListPage()) return;
    std::vector<symbol_info> symbols;
    source->GetSymbols(symbols);
    // The manager's list follows after the block has accepted the new order, so a failed write
    // doesn't leave the manager with an order that was not stored.
    if (ReplaceBlockMembers(m_block, symbols)) single<CSymbolManager>().SetSymbolList(m_page, symbols);
}

void CNQuoteListView::OnMarkHover(int row, int column, CPoint at)
{
    symbol_info symbol;
    SymbolMarkItem mark;
    const bool on_name = row != -1 && m_sheet.IsValidColumn(column) && m_sheet.GetColumnParam(column) == kNameItem;
    if (on_name && RowSymbol(row, symbol) && single<CConfig>().GetSymbolMarkConfig().FindMark(symbol, mark) && !mark.Mark.empty()) {
        // Places the tip 5 pixels right and 26 above the pointer: (100, 80) becomes (105, 54). The
        // point is still in client coordinates; ShowMarkTip converts it to screen coordinates.
        ShowMarkTip(XStr::ASC2UNC(mark.Mark), XStr::ASC2UNC(mark.Note), CPoint(at.x + 5, at.y - 26));
        return;
    }
    HideMarkTip();
}

void CNQuoteListView::ShowMarkTip(const CString& mark, const CString& note, CPoint at)
{
    // The tip window is created on first use and again if its handle is gone. After a failed
    // Create the handle is still null, so the next hover tries once more.
    if (!m_markTip || !m_markTip->GetSafeHwnd()) {
        m_markTip = std::make_unique<CSymbolMarkTip>(this);
        if (!m_markTip->Create(this)) return;
    }
    m_markTip->SetMark(mark, note);
    ClientToScreen(&at);
    // Shown without activation: the list keeps the keyboard.
    m_markTip->SetWindowPos(&CWnd::wndTop, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CNQuoteListView::HideMarkTip()
{
    if (m_markTip && m_markTip->GetSafeHwnd()) m_markTip->ShowWindow(SW_HIDE);
}

// ---- column menu ----

void CNQuoteListView::AppendCategoryMenus(CMenu& menu, const CString& clicked_caption)
{
    const CItemNoConfig& catalogue = single<CConfig>().GetItemNoConfig();
    CItemNoConfig::CategoryMap categories;
    catalogue.GetCategories(categories);
    for (const auto& [name, items] : categories) {
        CMenu sub;
        sub.CreatePopupMenu();
        // Long categories are broken into several menu columns. Up to 100 entries the step is 20;
        // 150 entries give 30, which keeps a big category to roughly five columns.
        const int per_column = std::max(20, static_cast<int>(items.size()) / 5);
        for (size_t i = 0; i < items.size(); ++i) {
            const unsigned short item = items[i].I;
            CString text;
            if (const tagITEMCFG* entry = catalogue.FindItem(item)) text = XStr::ASC2UNC(entry->N);
            else if (item == 0) text = L"序号";
            UINT flags = MF_STRING;
            // The entry for the clicked column is greyed by comparing captions, not item numbers.
            if (text == clicked_caption) flags |= MF_GRAYED;
            if ((i + 1) % per_column == 0) flags |= MF_MENUBARBREAK;
            // The item number travels inside the command id; ShowColumnMenu subtracts
            // kItemCommandBase to get it back, so item 106 returns as 106.
            sub.AppendMenu(flags, kItemCommandBase + item, text);
        }
        // Detach hands the submenu to the parent menu, which destroys it. Without it, the CMenu
        // destructor would destroy the popup at the end of this loop pass.
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), XStr::ASC2UNC(name));
    }
}

void CNQuoteListView::ShowColumnMenu(int column, CPoint at)
{
    if (m_page == CQuoteListSource::kComboPage || !m_sheet.IsValidColumn(column)) return;
    const int fixed = m_sheet.GetFixedColumnCount();
    CMenu menu;
    menu.CreatePopupMenu();
    AppendCategoryMenus(menu, m_sheet.GetColumnText(column));
    // Fixed columns can't be deleted: with three of them, the entry first appears for column 3.
    if (column >= fixed) menu.AppendMenu(MF_STRING, kDeleteColumnCmd, L"删除栏位");
    menu.AppendMenu(MF_STRING, kRestoreColumnsCmd, L"恢复默认栏位");
    menu.AppendMenu(MF_SEPARATOR);
    const WORD format = m_sheet.GetColumnFormat(column);
    menu.AppendMenu(MF_STRING | (format == 0 ? MF_CHECKED : 0), kAlignLeftCmd, L"左对齐");
    menu.AppendMenu(MF_STRING | (format == 1 ? MF_CHECKED : 0), kAlignRightCmd, L"右对齐");
    menu.AppendMenu(MF_STRING | (format == 2 ? MF_CHECKED : 0), kAlignCentreCmd, L"居中");
    const UINT command = TrackAt(menu, this, at, &m_sheet);
    switch (command) {
        case 0: return;
        case kAlignLeftCmd:
        case kAlignRightCmd:
        case kAlignCentreCmd:
            // The three alignment ids must stay consecutive in the order left, right, centre,
            // since their distance from the first is stored as format 0, 1 or 2. Alignment changes
            // no data, so saving the layout is enough.
            m_sheet.SetColumnFormat(column, static_cast<WORD>(command - kAlignLeftCmd));
            SaveColumnLayout();
            return;
        case kDeleteColumnCmd:
            // Read before the deletion, after which this index belongs to the next column.
            // Removing the sorted column ends the sort, as its item would no longer be on the
            // sheet.
            if (m_sheet.GetColumnParam(column) == m_sortItem) m_sortItem = 0, m_sortDirection = 0;
            m_sheet.DeleteColumn(column);
            SetSortMark();
            break;
        case kRestoreColumnsCmd:
            // The source's column set is reset first because BuildColumns fills the sheet from it.
            if (CQuoteListSource* source = GetCurrentSource()) source->ResetColumns();
            m_sortItem = 0, m_sortDirection = 0;
            BuildColumns();
            SetSortMark();
            break;
        default: {
            if (command < kItemCommandBase) return;
            const auto item = static_cast<unsigned short>(command - kItemCommandBase);
            if (!single<CConfig>().GetItemNoConfig().FindItem(item)) return;
            // A new column lands where the user clicked but not among the fixed ones: a click on
            // column 1 with three fixed columns inserts at 3.
            InsertItemColumn(std::max(column, fixed), item);
            if (m_sortDirection != 0) SetSortMark();
            break;
        }
    }
    // A cleared sort can make dragging available again, and the changed columns alter which items
    // are needed. Both are settled before AfterColumnEdit, which registers and fetches from the
    // requested items.
    UpdateRowDrag();
    CollectRequestedItems();
    AfterColumnEdit();
}

// The rows on screen are the same after a column edit, so the live symbol registration is left
// alone; cloud items depend on the columns and are registered again.
void CNQuoteListView::AfterColumnEdit()
{
    RegisterCloud();
    UpdateValues();
    m_sheet.RedrawHeader();
    m_sheet.RedrawClient();
    SaveColumnLayout();
}

void CNQuoteListView::InsertItemColumn(int position, unsigned short item, int width)
{
    const int count = m_sheet.GetColumnCount();
    if (position < 0 || position > count) return;
    // An item has one column at most: if it is already shown, its column moves instead of a second
    // one being added. The target is capped at count - 1 since no column is gained; with 8
    // columns, position 8 means index 7.
    for (int c = 0; c < count; ++c) {
        if (m_sheet.GetColumnParam(c) != item) continue;
        m_sheet.MoveColumn(c, std::min(position, count - 1));
        return;
    }
    CString caption;
    if (const tagITEMCFG* entry = single<CConfig>().GetItemNoConfig().FindItem(item)) caption = XStr::ASC2UNC(entry->N);
    // New columns are appended, given their item number, then moved into place. Position equal to
    // count is valid here and leaves the column last. Format 1 is right alignment.
    m_sheet.InsertColumn(count, caption, 0, 1, width);
    m_sheet.SetColumnParam(count, item);
    m_sheet.MoveColumn(count, position);
}

void CNQuoteListView::SaveColumnLayout()
{
    CQuoteListSource* source = GetCurrentSource();
    if (!source) return;
    std::vector<QuoteListColumn> columns;
    // Walks the sheet in its present order, so moved columns are stored where they now stand. The
    // fields are those BuildColumns reads, and a non-empty caption takes precedence there over the
    // catalogue name.
    for (int c = 0; c < m_sheet.GetColumnCount(); ++c) {
        QuoteListColumn column;
        column.ItemNo = static_cast<uint16_t>(m_sheet.GetColumnParam(c));
        column.Width = m_sheet.GetColumnWidth(c);
        column.Align = m_sheet.GetColumnFormat(c);
        column.Caption = XStr::UNC2ASC(m_sheet.GetColumnText(c));
        columns.push_back(column);
    }
    source->SetColumns(columns);
}
