/*
 * Keeps the cells of the block ranking table and decides where each answer goes. SetDays fixes the
 * columns, StartPass returns the requests to send and restarts the row counters, and Place turns
 * each answer into cell writes for the caller to draw. Two maps work together: m_cellBlocks says
 * what a cell shows now, while m_blockCells lists the cells a block was placed in and may hold
 * overwritten ones, so CellsShowing checks it against the first.
 */
#include "app/lists/rankings/block_ranking_list_grid.h"

#include <algorithm>
#include <cstdio>

std::string BlockRankingCellText(uint16_t item, const std::string& name, int members, float value)
{
    char text[320];
    // Zero counts as a rise: 12 members and 0 give "name(12)=0.00%:1", while -0.5 gives
    // "name(12)=-0.50%:0". A text longer than the buffer is cut off.
    if (item == BlockRankingGrid::kChangeItem)
        std::snprintf(text, sizeof text, "%s(%d)=%.2f%%:%d", name.c_str(), members, value, value >= 0 ? 1 : 0);
    else
        std::snprintf(text, sizeof text, "%s(%d)=%d", name.c_str(), members, static_cast<int>(value));
    return text;
}

// RowCount is the number of these labels, so they also limit what Place accepts; their number has
// to match the counts asked for in AsksOfDay, 10 + 10 or 15.
std::vector<std::string> BlockRankingGrid::RowLabels(uint16_t item)
{
    std::vector<std::string> labels;
    if (item == kChangeItem) {
        for (int n = 1; n <= 10; ++n) labels.push_back(std::to_string(n));
        for (int n = 10; n >= 1; --n) labels.push_back(std::to_string(n));
    } else {
        for (int n = 1; n <= 15; ++n) labels.push_back(std::to_string(n));
    }
    return labels;
}

std::vector<BlockRankingAsk> BlockRankingGrid::AsksOfDay(const std::string& category, uint16_t item,
                                                         const qen::xdate& day)
{
    if (item == kChangeItem) return {{category, item, day, 10, true}, {category, item, day, 10, false}};
    return {{category, item, day, 15, true}};
}

// The resize drops the oldest days, as they stand last. Cells are keyed by column number and not
// by day, so cells kept from before would appear under other days once the set changes; StartPass
// with clear removes them.
void BlockRankingGrid::SetDays(std::vector<qen::xdate> newest_first)
{
    if (newest_first.size() > static_cast<size_t>(kMaxDays)) newest_first.resize(kMaxDays);
    m_days = std::move(newest_first);
}

std::vector<BlockRankingAsk> BlockRankingGrid::StartPass(const std::string& category, uint16_t item, bool clear)
{
    m_item = item;
    if (clear) {
        m_cellBlocks.clear();
        m_blockCells.clear();
    }
    // Each column fills from row 0 again in the new pass, overwriting the cells that were kept.
    m_nextRow.clear();
    std::vector<BlockRankingAsk> asks;
    for (const qen::xdate& day : m_days) {
        const auto of_day = AsksOfDay(category, item, day);
        asks.insert(asks.end(), of_day.begin(), of_day.end());
    }
    // Replacing the whole set means that a late answer to an earlier pass is ignored unless this
    // pass asks for the same values.
    m_outstanding = std::set<BlockRankingAsk>(asks.begin(), asks.end());
    return asks;
}

bool BlockRankingGrid::IsOutstanding(const BlockRankingAsk& ask) const
{
    return m_outstanding.count(ask) != 0;
}

int BlockRankingGrid::ColumnOf(const qen::xdate& day) const
{
    const auto at = std::find(m_days.begin(), m_days.end(), day);
    return at == m_days.end() ? 0 : static_cast<int>(at - m_days.begin()) + 1;
}

std::vector<BlockRankingCellWrite> BlockRankingGrid::Place(const BlockRankingAsk& answer,
                                                           const std::vector<RankedBlockCell>& blocks)
{
    std::vector<BlockRankingCellWrite> writes;
    const auto ask = m_outstanding.find(answer);
    const int column = ColumnOf(answer.date);
    // An empty answer leaves its request outstanding, so a later answer with blocks can still be
    // placed.
    if (ask == m_outstanding.end() || blocks.empty() || column == 0) return writes;
    m_outstanding.erase(ask);
    // A column not yet used starts at 0, and the reference carries the count over to the next
    // answer: ten blocks fill rows 0 to 9, and the day's second answer goes on at row 10.
    int& row = m_nextRow[column];
    const int rows = RowCount();
    for (const RankedBlockCell& ranked : blocks) {
        if (row >= rows) break;
        const Cell cell{row, column};
        // The block shown here before keeps this cell in its own list; CellsShowing filters it out
        // later.
        m_cellBlocks[cell] = ranked.block;
        std::vector<Cell>& cells = m_blockCells[ranked.block];
        // A block keeps one cell per day: its cell of an earlier answer for this day goes.
        const auto same_day = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.second == column; });
        if (same_day != cells.end()) cells.erase(same_day);
        cells.push_back(cell);
        // The write points into the caller's blocks, so it may be used only while that vector
        // lives unchanged.
        writes.push_back({row, column, &ranked.text});
        ++row;
    }
    return writes;
}

const symbol_info* BlockRankingGrid::BlockAt(int row, int column) const
{
    const auto at = m_cellBlocks.find({row, column});
    return at == m_cellBlocks.end() ? nullptr : &at->second;
}

std::vector<BlockRankingGrid::Cell> BlockRankingGrid::CellsShowing(const symbol_info& block) const
{
    std::vector<Cell> cells;
    const auto at = m_blockCells.find(block);
    if (at == m_blockCells.end()) return cells;
    for (const Cell& cell : at->second)
        if (const symbol_info* shown = BlockAt(cell.first, cell.second); shown && *shown == block) cells.push_back(cell);
    return cells;
}
