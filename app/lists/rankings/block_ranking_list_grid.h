// The cells of the block ranking lists, without a window: one column per trading day (column 1
// the newest), the rows of the chosen ranking, which block each cell shows and which cells each
// block has. A pass of requests is remembered, and only the answers to its outstanding requests
// are placed: in the column of the answer's own day, from the row where that column's previous
// answer of the pass stopped, and never below the ranking's last row or right of the last day.
#pragma once

#include "base/symbol_info.h"
#include "base/xdate.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One day's ranking of a block category, as asked for and as answered.
struct BlockRankingAsk {
    std::string category;
    uint16_t item = 0;
    qen::xdate date;
    uint32_t count = 0;
    bool top = false;
    auto operator<=>(const BlockRankingAsk&) const = default;
    bool operator==(const BlockRankingAsk&) const = default;
};

// A block of an answer, with the text of its cell.
struct RankedBlockCell {
    symbol_info block;
    std::string text;  // code page 936
};

struct BlockRankingCellWrite {
    int row = 0;
    int column = 0;
    const std::string* text = nullptr;
};

// A cell's text: for the change "name(members)=value%:1" (":0" below zero: the sheet draws the
// value red or green), for the limit-up count "name(members)=count" (the count cut to a whole).
std::string BlockRankingCellText(uint16_t item, const std::string& name, int members, float value);

class BlockRankingGrid {
public:
    using Cell = std::pair<int, int>;  // row, column

    static constexpr uint16_t kChangeItem = 202;
    static constexpr uint16_t kLimitUpItem = 2051;
    static constexpr int kMaxDays = 60;

    // The rows of a ranking: 20 ("1" to "10", then "10" down to "1") for the change, 15 for the
    // limit-up count.
    static std::vector<std::string> RowLabels(uint16_t item);
    // The requests of one day: the ten strongest and the ten weakest for the change, the fifteen
    // strongest for the limit-up count.
    static std::vector<BlockRankingAsk> AsksOfDay(const std::string& category, uint16_t item, const qen::xdate& day);

    // The trading days, newest first; at most kMaxDays are kept.
    void SetDays(std::vector<qen::xdate> newest_first);
    const std::vector<qen::xdate>& Days() const { return m_days; }

    // A new pass of requests for every day, newest first; `clear` also forgets every cell (a new
    // category or ranking), else the cells stay until answers overwrite them (a refresh).
    std::vector<BlockRankingAsk> StartPass(const std::string& category, uint16_t item, bool clear);
    bool IsOutstanding(const BlockRankingAsk& ask) const;

    // Places the blocks of an answer to an outstanding request and takes the request off the
    // list; nothing for any other answer or an empty one.
    std::vector<BlockRankingCellWrite> Place(const BlockRankingAsk& answer, const std::vector<RankedBlockCell>& blocks);

    // The block a cell shows; null for none.
    const symbol_info* BlockAt(int row, int column) const;
    // The cells that still show the block; empty when the block has never been shown.
    std::vector<Cell> CellsShowing(const symbol_info& block) const;
    bool HasBlock(const symbol_info& block) const { return m_blockCells.count(block) != 0; }
    uint16_t Item() const { return m_item; }
    int RowCount() const { return static_cast<int>(RowLabels(m_item).size()); }

private:
    // 1 for the newest day; 0 when the day is not one of the columns.
    int ColumnOf(const qen::xdate& day) const;

    std::vector<qen::xdate> m_days;
    uint16_t m_item = kLimitUpItem;
    std::set<BlockRankingAsk> m_outstanding;
    std::map<int, int> m_nextRow;  // by column, within the pass
    std::map<Cell, symbol_info> m_cellBlocks;
    std::map<symbol_info, std::vector<Cell>> m_blockCells;
};
