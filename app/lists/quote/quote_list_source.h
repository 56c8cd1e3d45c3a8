// CQuoteListSource: the data behind one quote list. Given a page id it picks the list kind and
// its column set, builds the ordered symbol list, keeps one record of values per shown symbol
// (one field per column item number), fills those records from local data and answers the text
// and colour of every cell. Block-index lists can open child blocks under their rows (tree
// mode). Whole-list ordering comes from the sort engine; only row ranges are sorted here.
// UI thread only.
#pragma once

#include "app/account/cloud_http.h"
#include "app/config/quote_list_config.h"
#include "base/recordset.h"
#include "base/symbol_info.h"
#include "modules/block/block_info.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/win/cstring.h"
#include "platform/win/wintypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using QuoteListColumn = QuoteColumn;
// One row of the cloud strategy ranking, as the cloud client fills it.
using StrategyRankingRecord = TacticsRankingItem;

// List kinds: which column set a list shows.
enum QuoteListKind { ListKindStocks = 0, ListKindIndex = 1, ListKindFutures = 2, ListKindCombo = 3, ListKindRanking = 4 };

// The block whose members the strategy ranking list shows.
block_info StrategyRankingBlock();
// The name of a list page ("沪深A股"...), a block page's category, else empty.
std::string GetPageListName(int page);
// The display name of the house cloud-screening index list (page 1243), a deployment setting.
void SetCloudIndexListName(const std::string& name);

class CQuoteListSource {
public:
    // Pages with lists of their own.
    static constexpr int kRelatedIndexesPage = 1233;
    static constexpr int kConstituentsPage = 1234;
    static constexpr int kComboPage = 1237;

    // Tree mode only: what a display row shows.
    struct ListRow {
        uint8_t kind = 0;  // 0 a symbol row, 1 a child row
        int index = 0;     // into the symbol list, or into the child list
    };
    struct ChildRowEntry {
        int count = 0;
        int first = 0;
        bool expanded = false;
    };

    CQuoteListSource() = default;
    CQuoteListSource(const CQuoteListSource&) = delete;
    CQuoteListSource& operator=(const CQuoteListSource&) = delete;

    // ---- page ----
    void SetWorkMode(int mode) { m_columnFileType = mode; }
    int GetWorkMode() const { return m_columnFileType; }
    void SetPage(int page);
    int GetPage() const { return m_page; }
    int GetKind() const { return m_kind; }
    void SetRelatedSymbol(const symbol_info& symbol) { m_relatedSymbol = symbol; }
    // With true: the columns and the symbol list, each when it is empty; with false: Clear.
    void Load(bool build);
    void Clear();
    void Reset() { Clear(); }

    // ---- columns ----
    void LoadColumns();
    const std::vector<QuoteListColumn>& GetColumnSet() const { return m_columns; }
    // Replaces the set and saves it as the user's set of the kind; false when the save fails.
    bool SetColumns(const std::vector<QuoteListColumn>& columns);
    // The shipped set of the kind comes back (the user's set of the kind is dropped and saved).
    void ResetColumns();

    // ---- rows and symbols ----
    int GetRowCount() const;
    int GetChildRowCount() const;
    int RowToIndex(int row, bool& isChild) const;
    bool IsChildRow(int row) const;
    bool GetRowSymbols(int first, int last, std::vector<symbol_info>& out) const;
    void GetSymbols(std::vector<symbol_info>& out) const { out = m_symbols; }
    bool MoveRow(int from, int to);

    // ---- tree mode ----
    int GetRowIcon(int row) const;
    bool ExpandRow(int row);
    bool CollapseRow(int row);
    bool ExpandAll();
    bool CollapseAll();
    void RebuildRows();

    // ---- records ----
    void UpdateRecordset(const std::vector<symbol_info>& symbols, const std::vector<unsigned short>& items, bool keepLayout);
    int FindRecord(const symbol_info& symbol) const;
    bool GetItemField(int record, unsigned short item, qen::rs::field& field) const;

    // ---- cells ----
    bool GetCellText(int row, unsigned short item, CString& text, COLORREF& colour) const;

    // ---- sorting (directions: 0 the list's own order, 1 ascending, 2 descending) ----
    bool ApplySort(unsigned short item, int direction);
    bool SortRowRange(unsigned short item, int direction, int first, int last);

    // ---- cloud strategy ranking ----
    void LoadStrategyRanking();
    // The records replace the ranking, and their symbols the ranking block's members; false,
    // everything kept, when the members cannot be replaced.
    bool SetStrategyRanking(const std::vector<StrategyRankingRecord>& records);
    const std::vector<StrategyRankingRecord>& GetStrategyRanking() const { return m_ranking; }

    bool treeMode = false;

private:
    void BuildSymbolList();
    void AppendRelatedIndexes();
    void AppendConstituents();
    void AppendComboIndexes();
    // The entry of a symbol row's symbol; a fresh one from its block's children when it has none.
    ChildRowEntry EntryOf(const symbol_info& symbol);
    // The symbol of a row (symbol or child list); false for a row outside the rows.
    bool RowSymbol(int row, symbol_info& symbol, bool& isChild, int& index) const;

    void FillSnapshots(const std::vector<symbol_info>& symbols, const std::vector<unsigned short>& items);
    void FillExtended(const std::vector<symbol_info>& symbols, const std::vector<unsigned short>& items);
    void FillFormulas(const std::vector<symbol_info>& symbols);
    void FillCloudValues(const std::vector<symbol_info>& symbols);
    void FillCombo(const std::vector<symbol_info>& symbols);
    bool HasField(unsigned short item) const { return m_recordSet.get_fieldinfo_by_item(item) != nullptr; }
    double ReadDouble(int record, unsigned short item) const;

    bool FormatValue(const symbol_info& symbol, int record, unsigned short item, CString& text, COLORREF& colour) const;

    int m_kind = ListKindStocks;
    int m_page = 0;
    int m_columnFileType = 0;
    std::vector<QuoteListColumn> m_columns;
    std::vector<symbol_info> m_symbols;
    symbol_info m_relatedSymbol;
    std::vector<symbol_info> m_children;
    std::vector<ListRow> m_rows;
    std::map<symbol_info, ChildRowEntry> m_childEntries;
    dm_rec_info m_recInfo;
    qen::rs::recordset m_recordSet;
    std::map<symbol_info, int> m_recordIndex;
    std::vector<StrategyRankingRecord> m_ranking;
};
