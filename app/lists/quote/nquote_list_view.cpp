/*
 * Shows one page of quotes at a time in a sheet, taking rows, columns and cell text from a small
 * cache of page sources. ShowPage and Activate select a source, build the columns and set the row
 * count; the visible symbols and needed items are then collected into two shared lists. Those
 * lists drive the value requests and the live and cloud registrations, so they must be collected
 * again whenever rows, columns or scrolling change. The sheet then pulls its cells through
 * GetCell. Sorting during refreshes touches the visible rows and keeps the selection on its
 * symbols.
 */
#include "app/lists/quote/nquote_list_view.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/config.h"
#include "app/blocks/dialogs/symbol_mark_tip.h"
#include "app/lists/quote/quote_list_views.h"
#include "app/lists/quote/quote_single.h"
#include "app/pages/scroll_bar_skins.h"
#include "app/pages/view_manager.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "data/item_registry.h"
#include "dmc/BlockApi.h"

#include <algorithm>
#include <utility>

IMPLEMENT_DYNCREATE(CNQuoteListView, CBaseView)

using quote_lists::single;

namespace {

constexpr DWORD kSheetStyle = 5208;
// The list sizes are set when the window is created; the passive ones replace them when
// SetWorkMode enters mode 2.
constexpr int kListFont = 20, kPassiveFont = 18;
constexpr int kListRowHeight = 24, kPassiveRowHeight = 19;
constexpr int kBarBreadth = 16, kHBarHeight = 20;
// Items every shown row needs besides its columns (previous close and settlement for the
// colours, and what the data side derives the rest from).
constexpr unsigned short kAlwaysRequested[] = {106, 320, 104, 198};

// Both ends count: ShowPage's test for 10001 to 15000 accepts 10001 and 15000 themselves.
bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

void RegisterQuoteListViews()
{
    // The manager receives the runtime class, not an object. IMPLEMENT_DYNCREATE lets it create
    // views from that, which needs the default constructor.
    single<CViewManager>().RegisterViewClass(3, RUNTIME_CLASS(CNQuoteListView));
}

CNQuoteListView::CNQuoteListView() = default;

// Defined here because destroying the owned mark tip needs the complete CSymbolMarkTip type, which
// this source includes.
CNQuoteListView::~CNQuoteListView() = default;

// ---- creation, layout, appearance ----

int CNQuoteListView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    // Returning -1 from OnCreate makes the window creation fail, so a view doesn't exist without
    // its sheet.
    if (!m_sheet.Create(WS_CHILD | WS_VISIBLE, kSheetStyle, CRect(0, 0, 610, 310), this, kSheetId)) return -1;
    if (CFont* font = XGetFont(kListFont)) {
        m_sheet.SetHeaderTextFont(font);
        m_sheet.SetTextFont(font);
        m_sheet.SetItemDefaultHeight(kListRowHeight);
    }
    m_sheet.SetDelegate(this);
    // Both bars start hidden and with no size. RecalcLayout places a bar once it is visible and
    // gives the sheet the space otherwise.
    m_hBar.Create(WS_CHILD | 0x1000, CRect(0, 0, 0, 0), this, kHScrollId);
    m_vBar.Create(WS_CHILD | 0x1001, CRect(0, 0, 0, 0), this, kVScrollId);
    Redraw();
    return 0;
}

void CNQuoteListView::Redraw()
{
    // Colours are read anew on each call, so this also serves to apply changed ones. It does
    // nothing before the sheet window exists.
    if (!m_sheet.m_hWnd) return;
    m_sheet.SetTextColor(XGetColor(11));
    m_sheet.SetHeaderTextColor(XGetColor(10));
    m_sheet.SetHeaderBkColor(XGetColor(1));
    m_sheet.SetBkColor(XGetColor(1));
    m_sheet.SetSelectedBkColor(XGetColor(1));
    m_sheet.UpdateSkin();
    ApplyScrollBarSkins(m_hBar, m_vBar);
}

void CNQuoteListView::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    if (dc) dc->FillSolidRect(client, XGetColor(1));
}

void CNQuoteListView::SetWorkMode(int mode)
{
    if (mode == GetWorkMode()) return;
    // The source is told along with the base class, since it keeps a work mode of its own.
    if (CQuoteListSource* source = GetCurrentSource()) source->SetWorkMode(mode);
    CBaseView::SetWorkMode(mode);
    if (mode != 2 || !m_sheet.m_hWnd) return;
    if (CFont* font = XGetFont(kPassiveFont)) {
        m_sheet.SetHeaderTextFont(font);
        m_sheet.SetTextFont(font);
    }
    m_sheet.SetItemDefaultHeight(kPassiveRowHeight);
}

bool CNQuoteListView::LoadSettings(const SettingsNode& node)
{
    const bool loaded = CBaseView::LoadSettings(node);
    // Read after the base class has loaded the node, so a work mode taken from the settings
    // reaches the current source too.
    if (CQuoteListSource* source = GetCurrentSource()) source->SetWorkMode(GetWorkMode());
    return loaded;
}

void CNQuoteListView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    if (!m_sheet.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // Bar visibility decides the split. In an 800 by 600 client with both bars shown, the sheet
    // gets 784 by 580, the horizontal bar 784 by 20 and the vertical bar 16 by 580; the corner
    // left between them is filled by OnDraw.
    const bool h_shown = m_hBar.m_hWnd && m_hBar.IsWindowVisible();
    const bool v_shown = m_vBar.m_hWnd && m_vBar.IsWindowVisible();
    if (h_shown)
        m_hBar.MoveWindow(client.left, client.bottom - kHBarHeight, (v_shown ? client.right - kBarBreadth : client.right) - client.left,
                          kHBarHeight);
    if (v_shown)
        m_vBar.MoveWindow(client.right - kBarBreadth, client.top, kBarBreadth,
                          (h_shown ? client.bottom - kHBarHeight : client.bottom) - client.top);
    const CRect sheet(client.left, client.top, client.right - (v_shown ? kBarBreadth : 0),
                      client.bottom - (h_shown ? kHBarHeight : 0));
    m_sheet.MoveWindow(sheet.left, sheet.top, sheet.Width(), sheet.Height());
    // With an unchanged size the same rows and columns are in view, so the symbols and values need
    // not be collected again.
    if (sheet.Width() == m_sheetSize.cx && sheet.Height() == m_sheetSize.cy) return;
    m_sheetSize = sheet.Size();
    CollectRequestedItems();
    RefreshRows();
}

void CNQuoteListView::OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view)
{
    CBaseView::OnActivateView(activate, activate_view, deactive_view);
    if (activate && m_sheet.m_hWnd) m_sheet.SetFocus();
}

// ---- sources and pages ----

CQuoteListSource* CNQuoteListView::GetSource(int page)
{
    // Returns the cached source for the page or appends a new one. The cache isn't trimmed here;
    // SelectSource does that after moving its source to the front.
    for (const auto& source : m_sources)
        if (source->GetPage() == page) return source.get();
    auto source = std::make_unique<CQuoteListSource>();
    source->SetWorkMode(GetWorkMode());
    source->SetPage(page);
    m_sources.push_back(std::move(source));
    return m_sources.back().get();
}

CQuoteListSource* CNQuoteListView::SelectSource(int page)
{
    CQuoteListSource* source = GetSource(page);
    // The related symbol and tree mode are set before Load, so the source loads with the current
    // values rather than those of its last use.
    source->SetRelatedSymbol(m_relatedSymbol);
    source->treeMode = m_treeMode;
    source->Load(true);
    const auto it = std::find_if(m_sources.begin(), m_sources.end(), [&](const auto& s) { return s.get() == source; });
    // Moves the source to the front, keeping the cache in order of recent use, and drops the
    // oldest from the back. Moving the unique_ptr doesn't move the object, so the pointer returned
    // below stays valid.
    std::unique_ptr<CQuoteListSource> owned = std::move(*it);
    m_sources.erase(it);
    m_sources.push_front(std::move(owned));
    while (m_sources.size() > kMaxSources) m_sources.pop_back();
    return source;
}

void CNQuoteListView::ShowPage(int page)
{
    // Page 0 means nothing has been shown yet. Otherwise the page being left is unloaded with
    // Load(false), also when the same page is shown again, which is how ChangeSymbol forces a
    // reload.
    if (m_page != 0) {
        CQuoteListSource* old = GetSource(m_page);
        old->SetRelatedSymbol(m_relatedSymbol);
        old->treeMode = m_treeMode;
        old->Load(false);
    }
    m_page = page;
    m_block = block_info();
    if (GetWorkMode() != 2) single<CSymbolManager>().SetCurrentPage(page, GetScreenIndex());
    CQuoteListSource* source = SelectSource(page);
    // Pages in this range are block command ids and name a block; other pages keep the empty
    // m_block set above. It has to be known before UpdateRowDrag asks whether this is a watch
    // list.
    if (in(page, 10001, 15000)) m_block = GetBlockByCmdId(page);
    // View type 24 carries its sort over to the new page; other views start unsorted. This comes
    // before UpdateRowDrag and SetSortMark, which both read the sort state.
    if (GetViewType() == 24) source->ApplySort(m_sortItem, m_sortDirection);
    else m_sortItem = 0, m_sortDirection = 0;
    UpdateRowDrag();
    BuildColumns();
    SetSortMark();
    // The page's first selection is told to the group once the rows stand in their order, so
    // that it names the row that stays selected, and only once.
    const int first_selection = std::exchange(m_firstSelection, 0);
    SyncRowCount(0);
    // The row count is set by now, so the visible range is meaningful. Collecting precedes
    // registering and fetching because those steps read the two lists filled here.
    CollectVisibleSymbols();
    CollectRequestedItems();
    RegisterLive();
    RegisterCloud();
    UpdateValues();
    // A kept sort (view 24) put the engine's order on the page, which sees no push.
    SortVisibleRows(false);
    m_firstSelection = first_selection;
    OnSelectionChanged(m_sheet.GetSelectedItem(0));
    m_sheet.RedrawClient();
}

bool CNQuoteListView::IsWatchListPage() const { return BlockApi::IsSelfSymbol(m_block) || BlockApi::IsSelfBlock(m_block); }

void CNQuoteListView::UpdateRowDrag()
{
    // A drag rewrites a watch list's members, so it is offered only there, and only while the
    // rows stand in the list's own order: a drag of a sorted list would store the sorted order.
    m_sheet.SupportTrackItem(IsWatchListPage() && m_sortDirection == 0);
}

void CNQuoteListView::BuildColumns()
{
    CQuoteListSource* source = GetCurrentSource();
    if (!source || !m_sheet.m_hWnd) return;
    m_sheet.DeleteAllColumns(FALSE);
    const CItemNoConfig& catalogue = single<CConfig>().GetItemNoConfig();
    int index = 0;
    for (const QuoteListColumn& column : source->GetColumnSet()) {
        CString caption;
        // A caption saved with the layout wins, then the catalogue name, then the fixed text for
        // item 0. An item matching none of these gets an empty header.
        if (!column.Caption.empty()) caption = XStr::ASC2UNC(column.Caption);
        else if (const tagITEMCFG* entry = catalogue.FindItem(column.ItemNo)) caption = XStr::ASC2UNC(entry->N);
        else if (column.ItemNo == 0) caption = L"序号";
        m_sheet.InsertColumn(index, caption, 0, static_cast<WORD>(column.Align), column.Width);
        // The item number stored as the column param links a sheet column to its data; GetCell
        // receives it, and deleting, saving and requesting items read it back.
        m_sheet.SetColumnParam(index, column.ItemNo);
        ++index;
    }
    // Sets style 1 on the first three columns, or on fewer when the layout is shorter.
    for (int fixed = 0; fixed < 3 && fixed < index; ++fixed) m_sheet.SetColumnStyle(fixed, 1);
}

void CNQuoteListView::SetSortMark() { m_sheet.SetSortColumn(-1, m_sortItem, m_sortDirection); }

void CNQuoteListView::SyncRowCount(int row)
{
    CQuoteListSource* source = GetCurrentSource();
    if (!source || !m_sheet.m_hWnd) return;
    const int n = source->GetRowCount();
    m_sheet.SetItemCount(n);
    // Scrolls to the start of the page holding the row instead of the row itself: with 10 rows per
    // page, row 25 scrolls to 20. If just 23 rows remain, the row becomes 22 first. A row of -1,
    // meaning no selection, counts as 0.
    if (n > 0 && row >= n) row = n - 1;
    const int per_page = std::max(0, m_sheet.GetPageRowCount());
    m_sheet.ScrollToRow(per_page == 0 ? 0 : per_page * (std::max(row, 0) / per_page));
    m_sheet.UnSelectItem();
    if (n > 0) m_sheet.SelectItem(std::clamp(row, 0, n - 1));
}

// ---- the refresh steps ----

void CNQuoteListView::CollectVisibleSymbols()
{
    m_visibleSymbols.clear();
    CQuoteListSource* source = GetCurrentSource();
    if (!source || !m_sheet.m_hWnd) return;
    int first = 0, last = 0;
    m_sheet.GetVisibleItems(first, last);
    // The visible range may run past the data: with 9 rows and a range of 0 to 19, last becomes 8.
    // An empty or refused range leaves the list empty instead of stale.
    last = std::min(last, source->GetRowCount() - 1);
    if (!source->GetRowSymbols(first, last, m_visibleSymbols)) m_visibleSymbols.clear();
}

void CNQuoteListView::CollectRequestedItems()
{
    m_requestedItems.clear();
    if (!m_sheet.m_hWnd) return;
    auto add = [&](unsigned short item) {
        if (std::find(m_requestedItems.begin(), m_requestedItems.end(), item) == m_requestedItems.end())
            m_requestedItems.push_back(item);
    };
    int first = 0, last = -1;
    m_sheet.GetVisibleColumns(first, last);
    last = std::min(last, m_sheet.GetColumnCount() - 1);
    // The fixed columns (code, name) stay on screen whatever the sideways scroll.
    for (int c = 0; c < std::min(m_sheet.GetFixedColumnCount(), m_sheet.GetColumnCount()); ++c)
        if (c < first) m_requestedItems.push_back(static_cast<unsigned short>(m_sheet.GetColumnParam(c)));
    for (int c = first; c <= last; ++c) m_requestedItems.push_back(static_cast<unsigned short>(m_sheet.GetColumnParam(c)));
    // Sorting needs the sort item's values even when its column is scrolled out of view. These
    // extra items go through add, which skips ones a visible column already brought in.
    if (m_sortItem != 0) add(m_sortItem);
    for (const unsigned short item : kAlwaysRequested) add(item);
}

void CNQuoteListView::UpdateValues()
{
    if (CQuoteListSource* source = GetCurrentSource()) source->UpdateRecordset(m_visibleSymbols, m_requestedItems, false);
}

void CNQuoteListView::RegisterLive() { RegisterSymbols(m_visibleSymbols); }

void CNQuoteListView::RegisterCloud()
{
    std::vector<std::pair<std::string, uint16_t>> factors;
    for (const unsigned short item : m_requestedItems) {
        ItemNoTypeInfo_t info;
        // Picks the requested items that are cloud values; the loop below pairs them with the
        // visible symbols, so 20 symbols and 2 such columns give 40 entries. With no cloud column
        // in view, an empty list is still passed on.
        if (GetItemNoTypeInfo(item, info) && info.vtype == item_kind::cloud_value) factors.emplace_back(info.name, info.sub_id);
    }
    std::vector<clouditem_info> items;
    for (const symbol_info& symbol : m_visibleSymbols)
        for (const auto& [name, sub_id] : factors) items.push_back({1, symbol.market, symbol.code, name, sub_id});
    RegisterCloudItems(items);
}

void CNQuoteListView::RefreshRows()
{
    // For changes that affect rows alone: the requested items are reused as they are. When columns
    // or their visibility may have changed, RefreshVisible collects the items as well.
    CollectVisibleSymbols();
    UpdateValues();
    RegisterLive();
    RegisterCloud();
}

void CNQuoteListView::RefreshVisible()
{
    CollectVisibleSymbols();
    CollectRequestedItems();
    UpdateValues();
    RegisterLive();
    RegisterCloud();
}

void CNQuoteListView::RegisterViewSymbols()
{
    RegisterLive();
    RegisterCloud();
}

void CNQuoteListView::UpdateSymbol(const symbol_info& symbol)
{
    // Updates a single symbol, with the items last collected, so the cost of one push doesn't
    // depend on how many rows are shown.
    if (CQuoteListSource* source = GetCurrentSource()) source->UpdateRecordset({symbol}, m_requestedItems, true);
}

bool CNQuoteListView::SortVisibleRows(bool followSelection)
{
    CQuoteListSource* source = GetCurrentSource();
    // With child rows present nothing is sorted, because reordering a slice of rows could separate
    // children from their parent. ResortVisible stops on this false; being unsorted counts as
    // success.
    if (!source || source->GetChildRowCount() > 0) return false;
    if (m_sortDirection == 0) return true;
    int first = 0, last = 0;
    m_sheet.GetVisibleItems(first, last);
    // Sorting is limited to the rows on screen; rows above and below keep their places.
    last = std::min(last, source->GetRowCount() - 1);
    if (!followSelection) {
        source->SortRowRange(m_sortItem, m_sortDirection, first, last);
        return true;
    }
    // The selection names symbols, not places: a row command (a menu opened on a row while
    // pushes reorder it) acts on the symbol the user picked, wherever it moved to.
    std::vector<std::pair<int, symbol_info>> selected;
    for (int n = 0; n < m_sheet.GetSelectedItemCount(); ++n) {
        const int row = m_sheet.GetSelectedItem(n);
        // Selected rows outside the slice are left out, as the sort can't move them.
        if (symbol_info symbol; row >= first && row <= last && RowSymbol(row, symbol)) selected.emplace_back(row, symbol);
    }
    source->SortRowRange(m_sortItem, m_sortDirection, first, last);
    // Checks whether a selected row now holds another symbol. If none does, the selection is left
    // untouched.
    const bool moved = std::any_of(selected.begin(), selected.end(), [&](const auto& picked) {
        symbol_info now;
        return !RowSymbol(picked.first, now) || !(now == picked.second);
    });
    if (!moved) return true;
    std::vector<int> rows;
    // Finds the new rows before changing the selection. If A and B were selected in rows 0 and 1
    // and the order becomes C, A, B, the new rows are 1 and 2. The old rows are unselected first;
    // the other way round, row 1 would be selected for A and then cleared as B's old place.
    for (int row = first; row <= last; ++row)
        if (symbol_info symbol; RowSymbol(row, symbol) &&
                                std::any_of(selected.begin(), selected.end(), [&](const auto& picked) { return picked.second == symbol; }))
            rows.push_back(row);
    for (const auto& picked : selected) m_sheet.UnSelectItem(picked.first);
    for (const int row : rows) m_sheet.SelectItem(row);
    return true;
}

bool CNQuoteListView::ResortVisible()
{
    if (!SortVisibleRows(true)) return false;
    symbol_info selected;
    // Where the first selected row holds a symbol other than m_symbol, the view adopts it. In view
    // type 24, outside work mode 2, the linked group is told too; an unchanged symbol posts
    // nothing.
    if (RowSymbol(m_sheet.GetSelectedItem(0), selected) && !(selected == m_symbol)) {
        m_symbol = selected;
        if (GetViewType() == 24 && GetWorkMode() != 2) {
            PostSymbolToGroup(selected, 0);
            PostForceToGroup(1);
        }
    }
    return true;
}

bool CNQuoteListView::RowSymbol(int row, symbol_info& symbol) const
{
    CQuoteListSource* source = GetCurrentSource();
    std::vector<symbol_info> one;
    // Fails for a row of -1, a missing source or a row without a symbol. The output is written on
    // success alone, so callers keep their previous value otherwise.
    if (!source || row < 0 || !source->GetRowSymbols(row, row, one) || one.empty()) return false;
    symbol = one.front();
    return true;
}

void CNQuoteListView::PublishList()
{
    CQuoteListSource* source = GetCurrentSource();
    if (!source || GetWorkMode() == 2) return;
    CSymbolManager& manager = single<CSymbolManager>();
    manager.SetCurrentPage(m_page, GetScreenIndex());
    std::vector<symbol_info> symbols;
    source->GetSymbols(symbols);
    // An empty list stops here, after the current page is set, so it doesn't replace the manager's
    // symbols with nothing.
    if (symbols.empty()) return;
    manager.SetSymbolList(m_page, symbols);
    manager.SetCurrentSymbol(m_symbol, GetScreenIndex());
}

// ---- activation ----

void CNQuoteListView::Activate()
{
    CBaseView::Activate();
    if (m_page == 0) return;
    single<CSymbolManager>().SetCurrentPage(m_page, GetScreenIndex());
    if (m_sortDirection != 0) single<CSymbolManager>().RequestSortItem(m_sortItem);
    CQuoteListSource* source = SelectSource(m_page);
    // SelectSource has just loaded the source again, so the sort is applied anew before the
    // columns and rows are rebuilt from it.
    source->ApplySort(m_sortItem, m_sortDirection);
    BuildColumns();
    SetSortMark();
    // Keeps the selected row number across the reload, clamped to the new count. ResortVisible
    // below then compares that row's symbol with m_symbol and adopts it if they differ.
    SyncRowCount(m_sheet.GetSelectedItem(0));
    RefreshVisible();
    ResortVisible();
}

void CNQuoteListView::Deactivate()
{
    CBaseView::Deactivate();
    // Counterpart of the Load(true) done when the view is activated; the source stays cached.
    if (CQuoteListSource* source = GetCurrentSource()) source->Load(false);
    HideMarkTip();
}

void CNQuoteListView::ChangeSymbol(const symbol_info& symbol)
{
    if (symbol == m_relatedSymbol) return;
    m_relatedSymbol = symbol;
    // Two kinds of page depend on the related symbol, so only they reload now. Other pages keep it
    // stored, and the next SelectSource passes it on.
    if (m_page == CQuoteListSource::kRelatedIndexesPage || m_page == CQuoteListSource::kConstituentsPage) ShowPage(m_page);
}

void CNQuoteListView::AppendCurrentSymbol(std::vector<symbol_info>& symbols)
{
    // While a row menu is handled its snapshot stands in for the live selection. Either way
    // symbols are appended, and what the caller already had in the vector stays.
    if (m_rowMenuSymbols) {
        symbols.insert(symbols.end(), m_rowMenuSymbols->begin(), m_rowMenuSymbols->end());
        return;
    }
    for (int n = 0; n < m_sheet.GetSelectedItemCount(); ++n) {
        symbol_info symbol;
        if (RowSymbol(m_sheet.GetSelectedItem(n), symbol)) symbols.push_back(symbol);
    }
}

// ---- cells ----

bool CNQuoteListView::GetCell(UINT, int row, int column, DWORD param, VRSheetCell* cell)
{
    CQuoteListSource* source = GetCurrentSource();
    if (!source || !cell) return false;
    cell->text = CString();
    cell->textColor = -1;
    if (column == -1) {
        // Column -1 is the icon cell: 0 outside tree mode, 3 for a child row, otherwise the icon
        // the source gives for the row.
        cell->icon = !m_treeMode ? 0 : (source->IsChildRow(row) ? 3 : source->GetRowIcon(row));
        return true;
    }
    // The mark column isn't a source item: its text and colour come from the mark configuration. A
    // row with no mark returns false, like a cell the source can't supply.
    if (param == kMarkParam) {
        symbol_info symbol;
        SymbolMarkItem mark;
        if (!RowSymbol(row, symbol) || !single<CConfig>().GetSymbolMarkConfig().FindMark(symbol, mark) || mark.Mark.empty())
            return false;
        cell->text = XStr::ASC2UNC(mark.Mark);
        cell->textColor = mark.Color;
        cell->background = -1;
        return true;
    }
    CString text;
    // If the source sets no colour, this value converts back to -1 in textColor, the same as the
    // initial setting above.
    COLORREF colour = static_cast<COLORREF>(-1);
    if (!source->GetCellText(row, static_cast<unsigned short>(param), text, colour)) return false;
    cell->background = -1;
    cell->textColor = static_cast<int>(colour);
    cell->text = text;
    return true;
}
