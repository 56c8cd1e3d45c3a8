// CNQuoteListView (view type 3): the quote list. A virtual-row sheet whose rows are the symbols
// of one page and whose columns are item numbers; every cell comes from the page's
// CQuoteListSource. Only the rows on screen have values and live registrations; the whole list
// is put in order by the sort engine and the rows on screen are refined locally. It keeps the
// sources of the last five pages shown. Its menus, column editing and watch-list editing are in
// nquote_list_menus.cpp.
#pragma once

#include "app/lists/quote/quote_list_source.h"
#include "app/pages/base_view.h"
#include "app/pages/sheets/vr_sheet_wnd.h"
#include "controls/layout/scroll_bar.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class CSymbolMarkTip;

// The list's sheet: a virtual-row sheet that can also be put at a first row.
class CQuoteListSheet : public CVRSheetWnd {
public:
    void ScrollToRow(int row)
    {
        SetVScrollPos(row);
        SetVScrollBar();
        RedrawClient();
    }
};

class CNQuoteListView : public CBaseView, public VRSheetDelegate {
    DECLARE_DYNCREATE(CNQuoteListView)

public:
    static constexpr UINT kSheetId = 257;
    static constexpr UINT kHScrollId = 59904, kVScrollId = 59920;
    static constexpr size_t kMaxSources = 5;
    // Column menu entries. Item entries are kItemCommandBase + item, so no fixed entry can be
    // taken for an item (and item 0, the row number, is not taken for a dismissed menu).
    static constexpr UINT kDeleteColumnCmd = 1, kRestoreColumnsCmd = 2;
    static constexpr UINT kAlignLeftCmd = 3, kAlignRightCmd = 4, kAlignCentreCmd = 5;
    static constexpr UINT kItemCommandBase = 0x10000;
    static constexpr UINT kFirstMarkCmd = 39001;

    CNQuoteListView();
    ~CNQuoteListView() override;

    // ---- pages and sources ----
    void ShowPage(int page);
    CQuoteListSource* GetSource(int page);
    CQuoteListSource* SelectSource(int page);
    CQuoteListSource* GetCurrentSource() const { return m_sources.empty() ? nullptr : m_sources.front().get(); }
    size_t GetSourceCount() const { return m_sources.size(); }
    int GetCurrentPage() const { return m_page; }
    const block_info& GetCurrentBlock() const { return m_block; }

    // ---- refresh ----
    void UpdateSymbol(const symbol_info& symbol);
    // Sorts the rows on screen by the values they show. The engine's order is that of what the
    // servers answered it, never of the pushes since, so it follows every reorder from the engine.
    bool ResortVisible();
    void PublishList();
    void BuildColumns();
    void SyncRowCount(int row);
    void InsertItemColumn(int position, unsigned short item, int width = 80);
    void SaveColumnLayout();

    int GetSortItem() const { return m_sortItem; }
    int GetSortDirection() const { return m_sortDirection; }
    const std::vector<symbol_info>& GetVisibleSymbols() const { return m_visibleSymbols; }
    const std::vector<unsigned short>& GetRequestedItems() const { return m_requestedItems; }
    CVRSheetWnd& GetSheet() { return m_sheet; }
    // The tip over a marked name, made on first use; null before.
    CSymbolMarkTip* GetMarkTip() const { return m_markTip.get(); }
    void SetTreeMode(bool on) { m_treeMode = on; }

    // ---- view base ----
    uint16_t GetViewType() override { return 3; }
    void SetWorkMode(int mode) override;
    void SubscribeEvents() override;
    void RecalcLayout() override;
    void RegisterViewSymbols() override;
    bool LoadSettings(const SettingsNode& node) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void AppendCurrentSymbol(std::vector<symbol_info>& symbols) override;
    void OnMarketActionEvent(const EventPtr& evt) override;
    void OnStaMemoryEvent(const EventPtr& evt) override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnNewTaMemoryEvent(const EventPtr& evt) override;
    void OnTaMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnNewBlockEvent(const EventPtr& evt) override;
    void OnItemNoSortEvent(const EventPtr& evt) override;
    void OnNewCloudItemEvent(const EventPtr& evt) override;
    int OnCommand(UINT id) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void OnBlockChanged(const block_info& block) override;
    int OnKeyEnter() override;
    int OnKeyDelete() override;
    int OnKeyCtrlQ() override;
    int PrevSymbol() override { return 0; }
    int NextSymbol() override { return 0; }
    int OnKeyPageUpReleased() override { return 0; }
    int OnKeyPageDownReleased() override { return 0; }
    int AddToSelfSymbols() override;
    int RemoveFromSelfSymbols() override;
    // The sheet covers the view; what shows around it while it is laid out is the background.
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;
    // The list's own commands (pages, sort by change) reach it from the frame's menus as view commands.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) override;

    // ---- the sheet's delegate ----
    bool GetCell(UINT sheet_id, int row, int column, DWORD param, VRSheetCell* cell) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    // The refresh steps: (a) visible symbols, (b) requested items, (c) values, (d) live data,
    // (e) live cloud values.
    void CollectVisibleSymbols();
    void CollectRequestedItems();
    void UpdateValues();
    void RegisterLive();
    void RegisterCloud();
    // a, c, d, e: the rows on screen changed.
    void RefreshRows();
    // a, b, c, d, e: rows and columns changed.
    void RefreshVisible();
    // The sort of ResortVisible alone; false as there. With `followSelection` the selected rows
    // stay on their symbols (a push reordering what the user picked); without it (a page just
    // shown) the selection stays on its row, the first in the page's order.
    bool SortVisibleRows(bool followSelection);
    // The symbol of a row; false outside the list.
    bool RowSymbol(int row, symbol_info& symbol) const;
    void SetSortMark();
    void UpdateRowDrag();
    bool IsWatchListPage() const;
    void OnSymbolData(const symbol_info& symbol);
    void OpenChart(int row);
    int OnScrollBarRequest(WPARAM bar, tagSCROLLBARREQSTR* request);

    // Sheet notifications.
    void OnRowClicked(int row);
    void OnSelectionChanged(int row);
    void OnHeaderClicked(int column);
    void OnTreeToggle(int row);
    void OnRowMoved(int from, int to);
    void OnMarkHover(int row, int column, CPoint at);
    void ShowMarkTip(const CString& mark, const CString& note, CPoint at);
    void HideMarkTip();

    // Menus and editing (nquote_list_menus.cpp).
    void ShowRowMenu(int row, CPoint at);
    void RunRowCommand(UINT command, int row);
    void ApplyMark(UINT command);
    void ShowColumnMenu(int column, CPoint at);
    void AppendCategoryMenus(CMenu& menu, const CString& clicked_caption);
    void AfterColumnEdit();
    void ExpandOrCollapseAll(bool expand);
    bool IsSelfListBlock() const;

    int m_page = 0;
    block_info m_block;
    std::deque<std::unique_ptr<CQuoteListSource>> m_sources;  // most recently shown first
    std::vector<symbol_info> m_visibleSymbols;
    std::vector<unsigned short> m_requestedItems;
    int m_sortDirection = 0;
    unsigned short m_sortItem = 0;
    bool m_treeMode = false;
    symbol_info m_relatedSymbol;
    int m_firstSelection = 1;
    // While a row menu and the command chosen from it run, the symbols selected when it opened:
    // pushes and the engine's sorts reorder the rows under a menu, a command acts on what was
    // clicked.
    std::optional<std::vector<symbol_info>> m_rowMenuSymbols;
    CQuoteListSheet m_sheet;
    CSScrollBar m_hBar, m_vBar;
    CSize m_sheetSize;
    std::unique_ptr<CSymbolMarkTip> m_markTip;
};
