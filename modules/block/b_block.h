// A block: named members in the order they were added, an index symbol, a begin date, a
// combination method and, for a level-1 block, its level-2 children. Used only by the block
// module, under the module's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "modules/block/block_info.h"

class b_category;

// The next value of the process-wide creation counter shared by categories and blocks.
uint64_t next_creation_stamp();

class b_block {
public:
    // A level-1 block of the category.
    b_block(b_category& owner, std::string name);
    // A level-2 block under the level-1 block named parent_name of the category.
    b_block(std::string parent_name, b_category& owner, std::string name);
    virtual ~b_block();

    b_block(const b_block&) = delete;
    b_block& operator=(const b_block&) = delete;

    const std::string& get_name() const { return m_name; }
    const std::string& get_parent_name() const { return m_parent_name; }
    block_info get_block_info() const;
    b_category& get_owner() const { return m_owner; }
    bool is_level1() const { return m_parent_name.empty(); }
    // Increases with every block made in the process: gives creation order within a category.
    uint64_t creation_stamp() const { return m_stamp; }
    // Gives the block the next creation stamp, so that it lists after every block stamped before.
    void restamp() { m_stamp = next_creation_stamp(); }

    const symbol_info& get_index_symbol() const { return m_index_symbol; }
    void set_index_symbol(const symbol_info& symbol) { m_index_symbol = symbol; }
    const qen::xdate& get_begin_date() const { return m_begin_date; }
    void set_begin_date(const qen::xdate& date) { m_begin_date = date; }
    uint8_t get_combo_method() const { return m_combo_method; }
    void set_combo_method(uint8_t method) { m_combo_method = method; }

    bool is_member(const symbol_info& symbol) const;
    // False when the symbol is a member already.
    bool add_member(const symbol_info& symbol);
    // Later members keep their order.
    void remove_member(const symbol_info& symbol);
    void clear_members();
    // Takes the symbols, without repeats, in place of the members; the old members stay when
    // the new list cannot be built.
    bool replace_members(const std::vector<symbol_info>& symbols);
    const std::vector<symbol_info>& get_members() const { return m_member_list; }

    // True also when a child of that name exists already.
    bool add_child(const std::string& name);
    bool find_child(const std::string& name, std::shared_ptr<b_block>& child) const;
    // Removes the first child of that name; false when there is none.
    bool remove_child(const std::string& name);
    void get_children(std::vector<block_info>& out) const;
    int get_children_count() const { return static_cast<int>(m_children.size()); }
    const std::vector<std::shared_ptr<b_block>>& children() const { return m_children; }

private:
    b_category& m_owner;
    std::string m_parent_name;
    std::string m_name;
    symbol_info m_index_symbol;
    qen::xdate m_begin_date;
    uint8_t m_combo_method = 0;
    std::vector<symbol_info> m_member_list;
    std::set<symbol_info> m_member_set;
    std::vector<std::shared_ptr<b_block>> m_children;
    uint64_t m_stamp;
};
