// CNIntegrateSortView (view type 27): the integrated ranking board. For one market category it
// shows nine top-20 rankings of the quote server in a three-by-three grid (rises, fast rises,
// order ratio; falls, fast falls, negative order ratio; amplitude, volume ratio, amount). Each
// answer becomes the member list of a block of its own, shown through a quote-list source in a
// virtual-row sheet. The rankings are asked for again every 30 seconds while the board is
// active; the arrow keys walk the nine lists and Enter opens the chart of the selected symbol.
#pragma once

#include "app/lists/quote/quote_list_source.h"
#include "app/pages/base_view.h"
#include "app/pages/sheets/vr_sheet_wnd.h"
#include "controls/layout/scroll_bar.h"

#include <array>
#include <memory>
#include <vector>

class CNIntegrateSortView : public CBaseView, public VRSheetDelegate {
    DECLARE_DYNCREATE(CNIntegrateSortView)

public:
    static constexpr UINT kFirstSheetId = 200429;
    static constexpr UINT kRefreshTimer = 4359, kRefreshPeriodMs = 30000;
    static constexpr UINT kHScrollId = 59904, kVScrollId = 59920;
    static constexpr int kTitleHeight = 24, kRowsRequested = 20;

    CNIntegrateSortView();
    ~CNIntegrateSortView() override;

    int GetCategory() const { return m_category; }
    int GetSelectedList() const { return m_selectedList; }
    int GetSelectedRow() const { return m_selectedRow; }
    CVRSheetWnd& GetSheet(int list) { return *m_sheets[static_cast<size_t>(list)]; }
    CQuoteListSource& GetSource(int list) { return *m_sources[static_cast<size_t>(list)]; }
    const std::array<int, 4>& GetColumnEdges() const { return m_columnEdges; }
    const std::array<int, 4>& GetRowEdges() const { return m_rowEdges; }
    const CRect& GetTitleRect(int list) const { return m_titleRects[static_cast<size_t>(list)]; }

    // ---- view base ----
    uint16_t GetViewType() override { return 27; }
    void SubscribeEvents() override;
    void RecalcLayout() override;
    void InvalidateClient() override;
    bool LoadSettings(const SettingsNode&) override { return true; }
    bool SaveSettings(SettingsNode&) override { return true; }
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void AppendCurrentSymbol(std::vector<symbol_info>& symbols) override;
    void RegisterViewSymbols() override { RegisterVisibleSymbols(); }
    int OnCommand(UINT id) override;
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;
    void OnDraw(CDC* dc) override;
    void OnMarketActionEvent(const EventPtr& evt) override;
    void OnStaMemoryEvent(const EventPtr& evt) override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnNewTaMemoryEvent(const EventPtr& evt) override;
    void OnTaMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnBlockRankingTopEvent(const EventPtr& evt) override;

    // ---- keys ----
    int OnKeyEnter() override { return OpenSelected(); }
    int OnKeyLeft() override;
    int OnKeyRight() override;
    int OnKeyArrowUp() override;
    int OnKeyArrowDown() override;
    int PrevSymbol() override { return 1; }
    int NextSymbol() override { return 1; }
    int OnKeyHome() override { return 1; }
    int OnKeyEnd() override { return 1; }
    int OnKeyPageUpReleased() override { return 1; }
    int OnKeyPageDownReleased() override { return 1; }
    int OnKeyLeftReleased() override { return 1; }
    int OnKeyRightReleased() override { return 1; }
    int OnKeyHomeReleased() override { return 1; }
    int OnKeyEndReleased() override { return 1; }

    // ---- the sheets' delegate ----
    bool GetCell(UINT sheet_id, int row, int column, DWORD param, VRSheetCell* cell) override;

    // The category command (3101 to 3112): binds the lists to its blocks and asks for the rankings.
    void SelectCategory(int command);
    // Asks the server for the nine rankings of the category.
    void RequestRankings();
    int OpenSelected();

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    // The nine sheets exist (they are made one by one in OnCreate).
    bool Ready() const { return m_sheets.size() == 9; }
    void ApplySheetColors(CVRSheetWnd& sheet);
    void SetupColumns();
    void ResetRows();
    void BindLists();
    void UpdateList(int list);
    // Orders the list's rows on screen by the values they show (see integrate_sort_events.cpp).
    void OrderRows(int list);
    void UpdateLists();
    void RedrawSheets();
    void RefreshSymbol(const symbol_info& symbol);
    void RegisterVisibleSymbols();
    std::vector<symbol_info> VisibleSymbols(int list) const;
    void FocusSelected();
    // Moves the keyboard selection to a list and a row of it.
    void MoveSelection(int list, int row);
    int LastFittingRow(int list) const;
    void OpenRow(int list, int row);
    void OnListSelChange(int list, int row);
    void OnListRClick(int list, int row, CPoint at);
    int OnScrollBarMessage(WPARAM bar, tagSCROLLBARREQSTR* request);

    int m_category = 0;
    std::vector<unsigned short> m_items;
    std::vector<std::unique_ptr<CVRSheetWnd>> m_sheets;
    std::vector<std::unique_ptr<CQuoteListSource>> m_sources;
    std::array<CRect, 9> m_titleRects;
    std::array<int, 4> m_columnEdges{};
    std::array<int, 4> m_rowEdges{};
    int m_selectedList = 0;
    int m_selectedRow = 0;
    int m_clientHeight = 0;
    CSScrollBar m_hBar, m_vBar;
};
