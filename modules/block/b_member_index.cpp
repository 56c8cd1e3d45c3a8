/*
 * Keeps, for each symbol, a sorted vector of the blocks holding it; sorting on insertion lets a
 * lookup hand out the vector as it stands. Insertion reads the stamps of blocks already listed, so
 * a block must be taken out before it is destroyed or restamped.
 */
#include "modules/block/b_member_index.h"

#include <algorithm>
#include <string_view>

#include "modules/block/b_block.h"
#include "modules/block/b_category.h"

namespace {

bool listed_before(const b_block* a, const b_block* b)
{
    const uint64_t ca = a->get_owner().creation_stamp();
    const uint64_t cb = b->get_owner().creation_stamp();
    if (ca != cb)
        return ca < cb;
    return a->creation_stamp() < b->creation_stamp();
}

}  // namespace

size_t b_member_index::symbol_hash::operator()(const symbol_info& s) const noexcept
{
    return std::hash<std::string_view>{}(s.code) * 31u + s.market;
}

void b_member_index::add(const symbol_info& symbol, b_block* block)
{
    auto& blocks = m_blocks_of_symbol[symbol];
    // Repeats are not filtered here: a pair added twice would be listed twice.
    blocks.insert(std::upper_bound(blocks.begin(), blocks.end(), block, listed_before), block);
}

void b_member_index::remove(const symbol_info& symbol, const b_block* block)
{
    auto it = m_blocks_of_symbol.find(symbol);
    if (it == m_blocks_of_symbol.end())
        return;
    auto& blocks = it->second;
    blocks.erase(std::remove(blocks.begin(), blocks.end(), block), blocks.end());
    // No empty vector stays behind, so a lookup never meets an empty list.
    if (blocks.empty())
        m_blocks_of_symbol.erase(it);
}

void b_member_index::remove_block(const b_block& block)
{
    for (const auto& symbol : block.get_members())
        remove(symbol, &block);
}

const std::vector<b_block*>* b_member_index::find(const symbol_info& symbol) const
{
    auto it = m_blocks_of_symbol.find(symbol);
    return it == m_blocks_of_symbol.end() ? nullptr : &it->second;
}
