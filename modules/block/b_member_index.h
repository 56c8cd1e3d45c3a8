// Which level-1 blocks hold a symbol, kept beside the blocks so that the per-symbol queries
// (run for every row of a quote list) need not visit every block. The blocks of a symbol are
// kept in the module's listing order: category creation order, then block creation order.
#pragma once

#include <unordered_map>
#include <vector>

#include "base/symbol_info.h"

class b_block;

class b_member_index {
public:
    void add(const symbol_info& symbol, b_block* block);
    void remove(const symbol_info& symbol, const b_block* block);
    // Forgets every member of the block.
    void remove_block(const b_block& block);
    void clear() { m_blocks_of_symbol.clear(); }
    // The level-1 blocks that hold the symbol, in listing order; null when there is none.
    const std::vector<b_block*>* find(const symbol_info& symbol) const;
    void swap(b_member_index& other) noexcept { m_blocks_of_symbol.swap(other.m_blocks_of_symbol); }

private:
    struct symbol_hash {
        size_t operator()(const symbol_info& s) const noexcept;
    };
    std::unordered_map<symbol_info, std::vector<b_block*>, symbol_hash> m_blocks_of_symbol;
};
