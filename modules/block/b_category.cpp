/*
 * Holds each level-1 block in a vector, which gives the order, and in a map, which finds it by
 * name; creating, removing and clearing update both. Level-2 blocks are not in the map: they are
 * reached by finding the parent first, then searching its children.
 */
#include "modules/block/b_category.h"

#include <algorithm>
#include <new>

b_category::b_category(std::string name) : m_name(std::move(name)), m_stamp(next_creation_stamp()) {}

b_category::~b_category() = default;

std::shared_ptr<b_block> b_category::create_block(const std::string& name)
{
    if (m_block_index.contains(name))
        return {};
    try {
        auto block = std::make_shared<b_block>(*this, name);
        m_blocks.push_back(block);
        try {
            m_block_index.emplace(name, block);
        } catch (const std::bad_alloc&) {
            // Takes the block out of the vector again when the map can't take it, so the two keep
            // the same blocks.
            m_blocks.pop_back();
            return {};
        }
        return block;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool b_category::find_block(const std::string& name, std::shared_ptr<b_block>& block) const
{
    auto it = m_block_index.find(name);
    if (it == m_block_index.end())
        return false;
    block = it->second;
    return true;
}

void b_category::remove_block(const std::string& name)
{
    if (m_block_index.erase(name) == 0)
        return;
    auto it = std::find_if(m_blocks.begin(), m_blocks.end(),
                           [&](const std::shared_ptr<b_block>& b) { return b->get_name() == name; });
    if (it != m_blocks.end())
        m_blocks.erase(it);
}

void b_category::clear_blocks()
{
    m_blocks.clear();
    m_block_index.clear();
}

bool b_category::reorder_blocks(const std::vector<std::string>& names)
{
    // Equal counts, every name found and no block taken twice together prove a full reordering.
    // With blocks A and B, the names {A} fail here, {A, C} fail the lookup and {A, A} fail the
    // repeat test.
    if (names.size() != m_blocks.size())
        return false;
    std::vector<std::shared_ptr<b_block>> ordered;
    try {
        ordered.reserve(names.size());
        for (const auto& name : names) {
            std::shared_ptr<b_block> block;
            if (!find_block(name, block) ||
                std::find(ordered.begin(), ordered.end(), block) != ordered.end())
                return false;
            ordered.push_back(std::move(block));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Nothing changes before this point, so each earlier return leaves the order as it was.
    // Restamping front to back keeps stamps rising along the vector: if the last stamp drawn was
    // 5, two blocks get 6 and 7.
    m_blocks.swap(ordered);
    for (const auto& block : m_blocks)
        block->restamp();
    return true;
}

void b_category::get_block_list(std::vector<block_info>& out) const
{
    for (const auto& b : m_blocks)
        out.emplace_back(m_name, b->get_name());
}

std::shared_ptr<b_block> b_category::create_child_block(const std::string& parent_name, const std::string& name)
{
    std::shared_ptr<b_block> parent;
    if (!find_block(parent_name, parent) || !parent->add_child(name))
        return {};
    // add_child succeeds for an existing child as well as a new one, so this lookup finds a child
    // either way.
    std::shared_ptr<b_block> child;
    parent->find_child(name, child);
    return child;
}

bool b_category::find_child_block(const std::string& parent_name, const std::string& name,
                                  std::shared_ptr<b_block>& child) const
{
    std::shared_ptr<b_block> parent;
    return find_block(parent_name, parent) && parent->find_child(name, child);
}
