// The symbol-range tree of the monitor settings: what each node stands for (its item number), its
// range name, and what the checked nodes resolve to. The nodes are built depth first, a parent
// before its children, so that a window can mirror them in a tree control. Texts are code page
// 936.
#pragma once

#include "base/symbol_info.h"
#include "base/symbol_info_hash.h"
#include "modules/block/block_info.h"

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

// Where the tree takes its blocks and symbols from.
class SigRangeSource {
public:
    virtual ~SigRangeSource() = default;
    virtual bool MarketExist(uint8_t market) const;
    // A product without stocks shows the user's own lists only.
    virtual bool UserListsOnly() const;
    virtual std::vector<std::string> Categories() const;
    // Level-1 blocks without children, or every block of the category with children.
    virtual std::vector<block_info> Blocks(const std::string& category, bool with_children) const;
    virtual std::vector<block_info> Children(const block_info& block) const;
    virtual std::vector<symbol_info> Members(const block_info& block) const;
    virtual symbol_info BlockIndex(const block_info& block) const;
    virtual std::vector<symbol_info> PageSymbols(int page) const;
    virtual std::vector<symbol_info> MarketSymbols(uint8_t market) const;

    // The program's own blocks and markets, shared by the range dialogs.
    static const SigRangeSource& Live();
};

struct SigRangeNode {
    int parent = -1;        // index of the parent node; -1 for a root
    std::string text;
    int32_t itemNumber = 0;  // 0 for a root or category node
    std::string rangeName;  // empty for a node that resolves to nothing
    bool expanded = false;
};

struct SigRangeEntry {
    const char* name;  // code page 936
    int kind;
};

// The categories whose blocks are stock blocks (left out without market 2).
bool IsStockBlockCategory(const std::string& category);
// The user's own lists: 自选股, 自选板块, 临时选股, 云选股, 云盯盘筛选, 自定义组合商品.
bool IsUserBlockCategory(const std::string& category);

// How a dialog shapes the tree: the monitor's settings show every page entry and the level-2
// blocks; the signal screening dialog leaves out "风险" and shows level-1 blocks only; the
// condition screening dialog offers the B-share sections too.
struct SigRangeShape {
    bool riskEntry = true;
    bool childBlocks = true;
    bool classBShares = false;
};

// A checked range as a dialog saves it: each checked node's item number with its range name
// beside it (empty for a root).
struct SigRangeSelection {
    std::vector<int32_t> numbers;
    std::vector<std::string> names;
};

class SigRangeTree {
public:
    void Build(const SigRangeSource& source, SigRangeShape shape = {});
    const std::vector<SigRangeNode>& Nodes() const { return m_nodes; }
    // Whether a node comes back checked for the stored range names.
    bool IsNamed(int node, const std::map<std::string, int32_t>& names) const;

    struct Resolved {
        std::vector<symbol_info> symbols;  // each once, first seen first
        std::set<symbol_info> set;
        std::map<std::string, int32_t> names;
    };
    // Walks the nodes depth first; each fully checked one adds its symbols and records its name
    // (the first number recorded for a name stays).
    Resolved Resolve(const std::vector<bool>& checked, const SigRangeSource& source) const;

    // The nodes "默认范围" ticks: the sections 上证A股, 深证A股, 中小板 and 创业 (none without market 2).
    std::vector<bool> DefaultRange() const;

    // The fully checked nodes, in walk order, roots included.
    SigRangeSelection Save(const std::vector<bool>& checked) const;
    // The nodes a saved selection checks: by name where one was saved, so that a grown block
    // list does not move a check onto another block; by number for a selection saved without
    // names. Nodes without an item number are never checked this way.
    std::vector<bool> Restore(const SigRangeSelection& saved) const;

private:
    int Add(int parent, std::string text, int32_t item_number, std::string range_name);
    struct Collecting {
        Resolved resolved;
        std::unordered_set<symbol_info, symbol_info_hash> seen;
    };
    void AddRangeSymbols(std::vector<symbol_info>&& symbols, Collecting& into) const;

    std::vector<SigRangeNode> m_nodes;
    std::span<const SigRangeEntry> m_pages;              // the section list of the last Build
    std::vector<block_info> m_blocks;                    // the blocks shown, in order of insertion
    std::vector<std::string> m_indexCategories;          // the block-index list's categories
};
