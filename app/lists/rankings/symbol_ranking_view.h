// CSymbolRankingView (view type 60): where the current symbol stands. A list of owner-drawn rows:
// the symbol's code and name, then its rank by change, rise speed, volume ratio, order ratio and
// turnover within each market segment it belongs to, then the rank by change of each block it
// belongs to among the blocks of that block category. Each rank is a bar with "n名" and a
// percentage. The ranks are asked of the server for the current symbol and its blocks, asked
// again every 30 seconds, and read from the local store when an answer arrives.
#pragma once

#include "app/lists/rankings/symbol_ranking_view_link.h"
#include "app/pages/base_view.h"
#include "app/pages/row_list_chart.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSymbolRankingView : public CBaseView {
    DECLARE_DYNCREATE(CSymbolRankingView)

public:
    static constexpr UINT kRefreshTimer = 1;
    static constexpr UINT kRefreshMs = 30000;
    // A new pass only when more than this has gone since the last one.
    static constexpr int64_t kMinPassGapMs = 29999;

    // One rank shown: whose, within which category, by which item, and the cell that shows it.
    struct Record {
        symbol_info symbol;
        std::string category;
        uint16_t item = 0;
        XCellSymbolRanking* cell = nullptr;
    };

    CSymbolRankingView();
    ~CSymbolRankingView() override;

    uint16_t GetViewType() override { return 60; }
    void SubscribeEvents() override;
    int GetPreferredHeight() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    void OnSymbolBlockRankingEvent(const EventPtr& evt) override;
    void OnMarketActionEvent(const EventPtr& evt) override;

    // Tests put in a link of their own (null: the client's).
    void SetLink(std::unique_ptr<SymbolRankingLink> link);
    const XRowListChart& GetRows() const { return m_rows; }
    const std::vector<Record>& GetRecords() const { return m_records; }

protected:
    void OnTimer(UINT_PTR id) override;

private:
    void Clear();
    void BuildPanel();
    void AddSymbolRow();
    void AddSeparatorRow();
    void AddTitleRow(const std::string& text);
    void AddItemRow(const std::string& title, const std::string& category, uint16_t item);
    void AddBlockRow(const symbol_info& index, const std::string& mark, const std::string& category, uint16_t item);
    void AddMarketRankings();
    void AddBlockRankings();
    void RequestRankings();
    void UpdateCell(const symbol_info& symbol, const std::string& category, uint16_t item);
    void UpdateAllCells();
    // The ranks of the last pass were asked for on this day; before any pass, the current
    // symbol's settlement day.
    qen::xdate RankingDate();

    XRowListChart m_rows;
    std::vector<Record> m_records;
    std::unique_ptr<SymbolRankingLink> m_link;
    int64_t m_lastPassMs = 0;
    bool m_passMade = false;
    qen::xdate m_passDate;
};

void RegisterSymbolRankingView();
