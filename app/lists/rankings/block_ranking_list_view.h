// CBlockRankingListView (view type 59): which blocks of one category led the market on each of
// the last trading days. One column per day (the newest first), holding either the ten strongest
// and the ten weakest blocks by change or the fifteen blocks with the most limit-up members. A tab
// strip chooses the category, a two-entry quick bar the ranking; clicking a block highlights it
// on every day and makes it the group's symbol. The rankings are asked of the server per day and
// asked again every two minutes; each answer fills its day's column.
#pragma once

#include "app/charts/pane_quick_bar.h"
#include "app/lists/rankings/block_ranking_list_grid.h"
#include "app/lists/rankings/block_ranking_list_link.h"
#include "app/pages/base_view.h"
#include "app/pages/sheets/ranking_sheet_wnd.h"
#include "controls/bars/tabbed_panel.h"
#include "controls/layout/scroll_bar.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The ranking choice: a quick bar whose captions are measured and drawn in the list's font.
class BlockRankingQuickBar : public XWQuickBar {
public:
    explicit BlockRankingQuickBar(CWnd* owner);
    // The captions' widths plus 6 pixels each.
    int ContentWidth() const;
};

// A category tab: its caption, its command and the code sent with the requests.
struct BlockRankingCategory {
    const char* caption;  // UTF-8
    int command;          // 0: the command of the section of all blocks
    const char* code;
};

class CBlockRankingListView : public CBaseView {
    DECLARE_DYNCREATE(CBlockRankingListView)

public:
    static constexpr UINT kSheetId = 256, kTabsId = 257;
    static constexpr UINT kHScrollId = 59904, kVScrollId = 59920;
    static constexpr UINT kRefreshTimer = 1;
    static constexpr UINT kRefreshMs = 120000;
    static constexpr int kChangeEntry = 11101, kLimitUpEntry = 11102;
    static constexpr UINT kChangeCommand = 1131, kLimitUpCommand = 1132;
    static constexpr uint16_t kAllBlocksSection = 523;
    static constexpr COLORREF kHighlight = RGB(159, 20, 235);
    static constexpr COLORREF kLimitUpMiddle = RGB(237, 28, 36), kLimitUpLow = RGB(247, 149, 154);

    static const std::vector<BlockRankingCategory>& Categories();
    // The command of a category tab (the all-blocks section's command is given out at run time).
    static int CommandOf(const BlockRankingCategory& category);

    CBlockRankingListView();
    ~CBlockRankingListView() override;

    uint16_t GetViewType() override { return 59; }
    void SubscribeEvents() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void Activate() override;
    void Deactivate() override {}
    void Redraw() override;
    void ChangeSymbol(const symbol_info&) override {}
    int OnCommand(UINT id) override;
    void OnBlockRankingTopEvent(const EventPtr& evt) override;
    void OnQuickBarCommand(unsigned long id) override;
    int OnKeyDown(const MSG*) override { return 0; }
    int OnKeyUp(const MSG*) override { return 0; }

    // Tests put in a link of their own (null: the client's).
    void SetLink(std::unique_ptr<BlockRankingLink> link);
    // The trading days read again from the local day bars of the reference index.
    void BuildDates();

    CRankingSheetWnd& GetSheet() { return m_sheet; }
    CSTabbedPanel& GetTabs() { return m_tabs; }
    BlockRankingQuickBar& GetQuickBar() { return m_quickBar; }
    const BlockRankingGrid& GetGrid() const { return m_grid; }
    const std::string& GetCategoryCode() const { return m_category; }
    uint16_t GetItem() const { return m_item; }
    const symbol_info& GetSelectedBlock() const { return m_selected; }
    const std::vector<BlockRankingGrid::Cell>& GetHighlighted() const { return m_highlighted; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void CreateTabStrip();
    void CreateSheet();
    void AddCategoryTabs();
    void BuildRows();
    void ApplyScrollBarSkin();
    void MoveChild(CWnd& child, const CRect& rect);
    // New requests for every day; the cells and the selection go.
    void RequestAll();
    // The same requests again; what is shown stays until the answers overwrite it.
    void RefreshRequests();
    void SendRequests(const std::vector<BlockRankingAsk>& asks);
    // A block index's name and its block's member count, as shown in its cells.
    struct BlockCaption {
        std::string name;
        int members = 0;
    };
    const BlockCaption& CaptionOf(const symbol_info& block);
    void FillColumn(const BlockRankingAsk& answer);
    void SelectBlock(const symbol_info& block);
    void HighlightSelected();
    void OnCellClicked(int row, int column);
    void OnCellDoubleClicked(int row, int column);
    int OnScrollBarMessage(WPARAM bar, tagSCROLLBARREQSTR* request);

    CSTabbedPanel m_tabs;
    BlockRankingQuickBar m_quickBar;
    CRankingSheetWnd m_sheet;
    CSScrollBar m_hBar, m_vBar;
    BlockRankingGrid m_grid;
    std::unique_ptr<BlockRankingLink> m_link;
    std::string m_category = "BI.ALL";
    uint16_t m_item = BlockRankingGrid::kLimitUpItem;
    symbol_info m_selected;
    std::vector<BlockRankingGrid::Cell> m_highlighted;
    std::map<symbol_info, BlockCaption> m_captions;  // of the current pass
};

void RegisterBlockRankingListView();
