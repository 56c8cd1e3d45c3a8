/*
 * Keeps a block's members twice: a list holds their order, and a set answers membership and turns
 * away repeats. Each change to the members has to reach both, or lookups and listings disagree.
 * Children hang off their parent through shared pointers and are found by a linear search on the
 * name. A child stores its parent's name as text and a reference to the same category, so that
 * category must outlive it.
 */
#include "modules/block/b_block.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "modules/block/b_category.h"

uint64_t next_creation_stamp()
{
    // Atomic, so two threads can't draw the same stamp; the first one given out is 1.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

b_block::b_block(b_category& owner, std::string name)
    : m_owner(owner), m_name(std::move(name)), m_stamp(next_creation_stamp())
{
}

b_block::b_block(std::string parent_name, b_category& owner, std::string name)
    : m_owner(owner), m_parent_name(std::move(parent_name)), m_name(std::move(name)),
      m_stamp(next_creation_stamp())
{
}

b_block::~b_block() = default;

block_info b_block::get_block_info() const
{
    return block_info(m_owner.get_name(), m_parent_name, m_name);
}

bool b_block::is_member(const symbol_info& symbol) const
{
    return m_member_set.contains(symbol);
}

bool b_block::add_member(const symbol_info& symbol)
{
    // The set decides whether the symbol is new, so a repeat leaves the list and its order
    // untouched.
    if (!m_member_set.insert(symbol).second)
        return false;
    m_member_list.push_back(symbol);
    return true;
}

void b_block::remove_member(const symbol_info& symbol)
{
    if (m_member_set.erase(symbol) == 0)
        return;
    auto it = std::find(m_member_list.begin(), m_member_list.end(), symbol);
    if (it != m_member_list.end())
        m_member_list.erase(it);
}

void b_block::clear_members()
{
    m_member_list.clear();
    m_member_set.clear();
}

bool b_block::replace_members(const std::vector<symbol_info>& symbols)
{
    // Both containers are built aside and swapped in only once complete, so running out of memory
    // midway leaves the old members in place. The first of any repeats sets the position: A, B, A
    // becomes A, B.
    try {
        std::vector<symbol_info> list;
        std::set<symbol_info> set;
        list.reserve(symbols.size());
        for (const auto& symbol : symbols) {
            if (set.insert(symbol).second)
                list.push_back(symbol);
        }
        m_member_list.swap(list);
        m_member_set.swap(set);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool b_block::add_child(const std::string& name)
{
    std::shared_ptr<b_block> existing;
    if (find_child(name, existing))
        return true;
    try {
        m_children.push_back(std::make_shared<b_block>(m_name, m_owner, name));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool b_block::find_child(const std::string& name, std::shared_ptr<b_block>& child) const
{
    for (const auto& c : m_children) {
        if (c->get_name() == name) {
            child = c;
            return true;
        }
    }
    return false;
}

bool b_block::remove_child(const std::string& name)
{
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const std::shared_ptr<b_block>& c) { return c->get_name() == name; });
    if (it == m_children.end())
        return false;
    m_children.erase(it);
    return true;
}

void b_block::get_children(std::vector<block_info>& out) const
{
    // Appends to what the caller already has in out.
    for (const auto& c : m_children)
        out.push_back(c->get_block_info());
}
