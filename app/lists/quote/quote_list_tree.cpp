// Tree mode: block-index rows that open their child blocks' indexes underneath.
#include "app/lists/quote/quote_list_source.h"
#include "dmc/BlockApi.h"

// With symbols A and B, and A open with first 4 and count 2, the rows become {0,0}, {1,4}, {1,5},
// {0,1}. In flat mode m_rows stays empty, as rows are then read from m_symbols directly.
void CQuoteListSource::RebuildRows()
{
    m_rows.clear();
    if (!treeMode) return;
    for (int i = 0; i < static_cast<int>(m_symbols.size()); ++i) {
        m_rows.push_back({0, i});
        const auto it = m_childEntries.find(m_symbols[i]);
        if (it == m_childEntries.end() || !it->second.expanded) continue;
        for (int k = 0; k < it->second.count; ++k) m_rows.push_back({1, it->second.first + k});
    }
}

// A fresh entry's children are appended to m_children as one unbroken run, which first and count
// describe. The entry is returned by value and not stored here, so the caller must store one with
// children, or the next call appends the same children again.
CQuoteListSource::ChildRowEntry CQuoteListSource::EntryOf(const symbol_info& symbol)
{
    if (const auto it = m_childEntries.find(symbol); it != m_childEntries.end()) return it->second;
    ChildRowEntry entry;
    entry.first = static_cast<int>(m_children.size());
    const block_info block = BlockApi::GetBlockInfoByIndex(symbol);
    if (block.category.empty() && block.name.empty()) return entry;
    std::vector<block_info> children;
    if (BlockApi::GetBlockChildrenSize(block) <= 0 || BlockApi::GetBlockChildren(block, children) != 0) return entry;
    for (const block_info& child : children) {
        const symbol_info index = BlockApi::GetBlockIndex(child);
        // A child block without an index symbol has nothing to show and is not counted, which
        // keeps the run free of gaps.
        if (index.code.empty()) continue;
        m_children.push_back(index);
        ++entry.count;
    }
    return entry;
}

// Gives 0 for no icon, 1 for closed and 2 for open. For a row not opened before, it only asks for
// the number of child blocks and does not load them.
int CQuoteListSource::GetRowIcon(int row) const
{
    if (!treeMode) return 0;
    symbol_info symbol;
    bool child = false;
    int index = 0;
    if (!RowSymbol(row, symbol, child, index) || child) return 0;
    if (const auto it = m_childEntries.find(symbol); it != m_childEntries.end() && it->second.count > 0)
        return it->second.expanded ? 2 : 1;
    const block_info block = BlockApi::GetBlockInfoByIndex(symbol);
    if (block.category.empty() && block.name.empty()) return 0;
    return BlockApi::GetBlockChildrenSize(block) > 0 ? 1 : 0;
}

bool CQuoteListSource::ExpandRow(int row)
{
    symbol_info symbol;
    bool child = false;
    int index = 0;
    if (!treeMode || !RowSymbol(row, symbol, child, index) || child) return false;
    ChildRowEntry entry = EntryOf(symbol);
    if (entry.count == 0) return false;
    // A row that is already open counts as success and needs no rebuild.
    if (entry.expanded) return true;
    entry.expanded = true;
    m_childEntries[symbol] = entry;
    RebuildRows();
    return true;
}

// Only the flag changes; the entry and its run in m_children stay, so opening the row again reads
// no blocks. False means a child row, a row outside the list or one that was never opened.
bool CQuoteListSource::CollapseRow(int row)
{
    symbol_info symbol;
    bool child = false;
    int index = 0;
    if (!treeMode || !RowSymbol(row, symbol, child, index) || child) return false;
    const auto it = m_childEntries.find(symbol);
    if (it == m_childEntries.end()) return false;
    if (it->second.expanded) {
        it->second.expanded = false;
        RebuildRows();
    }
    return true;
}

bool CQuoteListSource::ExpandAll()
{
    if (!treeMode) return false;
    for (const symbol_info& symbol : m_symbols) {
        ChildRowEntry entry = EntryOf(symbol);
        if (entry.count <= 0 || entry.expanded) continue;
        entry.expanded = true;
        m_childEntries[symbol] = entry;
    }
    // The rows are rebuilt once after the loop, not once per opened symbol.
    RebuildRows();
    return true;
}

bool CQuoteListSource::CollapseAll()
{
    if (!treeMode) return false;
    for (auto& [symbol, entry] : m_childEntries)
        if (entry.count > 0) entry.expanded = false;
    RebuildRows();
    return true;
}
