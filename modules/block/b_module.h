// The block module: the in-memory store of categories, their level-1 blocks and those blocks'
// level-2 children, with members, index symbols, begin dates and combination methods. Every
// public operation may be called from any thread: queries hold the read side of the module's
// reader-writer lock, changes the write side, each for its whole length. Results are copies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/lock.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "modules/block/b_member_index.h"
#include "modules/block/block_info.h"
#include "base/dmresult.h"

class b_category;
class b_block;

class b_module {
public:
    b_module();
    virtual ~b_module();

    b_module(const b_module&) = delete;
    b_module& operator=(const b_module&) = delete;

    // Categories.
    void clear();
    dmresult_t create_categroy(const std::string& name);
    void remove_category(const std::string& name);
    dmresult_t get_category_list(std::vector<std::string>& names) const;
    bool has_category(const std::string& name) const;
    void clear_category_block(const std::string& name);
    // Puts the category's level-1 blocks in the order of the names (each of them once) in one
    // step, members, children and attributes kept; 104 with the order unchanged otherwise.
    dmresult_t reorder_blocks(const std::string& category, const std::vector<std::string>& names);

    // Blocks.
    dmresult_t create_block(const std::string& category, const std::string& name);
    dmresult_t create_block(const std::string& category, const std::string& parent, const std::string& name);
    // With an empty parent: the level-1 block with its children; otherwise only that child.
    void remove_block(const block_info& key);
    bool has_block(const block_info& key) const;
    dmresult_t get_block_list(std::vector<block_info>& blocks) const;
    dmresult_t get_block_list(const std::string& category, std::vector<block_info>& blocks) const;
    int get_block_children_size(const block_info& key) const;
    dmresult_t get_block_children(const block_info& key, std::vector<block_info>& children) const;
    // Shows `read` the names of the block's children in order, in place, without copying them:
    // `read` runs under the read lock, so it must not call into the module, and the names are
    // valid only during the call. 104 (and no call) when the block does not exist.
    using children_reader = std::function<void(std::span<const std::string_view> names)>;
    dmresult_t read_block_children_names(const block_info& key, const children_reader& read) const;

    // Block attributes.
    dmresult_t set_block_index(const block_info& key, const symbol_info& symbol);
    dmresult_t get_block_index(const block_info& key, symbol_info& symbol) const;
    dmresult_t set_block_begin_date(const block_info& key, const qen::xdate& date);
    dmresult_t get_block_begin_date(const block_info& key, qen::xdate& date) const;
    dmresult_t set_block_combo_method(const block_info& key, uint8_t method);
    dmresult_t get_block_combo_method(const block_info& key, uint8_t& method) const;

    // Members.
    dmresult_t get_block_member_list(const block_info& key, std::vector<symbol_info>& members) const;
    int get_block_member_count(const block_info& key) const;
    bool is_block_member(const block_info& key, const symbol_info& symbol) const;
    bool add_block_member(const block_info& key, const symbol_info& symbol);
    bool add_block_members(const block_info& key, const std::vector<symbol_info>& symbols);
    void remove_block_member(const block_info& key, const symbol_info& symbol);
    void clear_block_member(const block_info& key);
    // The symbols (without repeats) become the members in one step; false, with the old members
    // kept, when the block does not exist or the new list cannot be built.
    bool replace_block_members(const block_info& key, const std::vector<symbol_info>& symbols);

    // Symbol queries.
    dmresult_t get_block_list_of_symbol(const symbol_info& symbol, std::vector<block_info>& blocks,
                                        bool with_children) const;
    dmresult_t get_block_name_of_symbol(const symbol_info& symbol, const std::string& category,
                                        std::string& name) const;
    dmresult_t get_block_name_of_symbol_L2(const symbol_info& symbol, const std::string& category,
                                           std::string& name) const;
    dmresult_t get_block_by_index(block_info& key, const symbol_info& symbol) const;

protected:
    // Lookups without the lock, for operations that hold it.
    bool get_category(const std::string& name, std::shared_ptr<b_category>& category) const;
    bool get_block(const block_info& key, std::shared_ptr<b_block>& block) const;

    // Takes over the whole content of `fresh` (which is left empty) in one step under the write
    // lock, and lists the level-1 blocks before and after.
    void replace_content(b_module& fresh, std::vector<block_info>& before, std::vector<block_info>& after);

private:
    // Runs the step on the block of the key under the read or the write lock; 104 when the block
    // does not exist.
    template <class Step>
    dmresult_t read_block(const block_info& key, Step&& step) const;
    template <class Step>
    dmresult_t change_block(const block_info& key, Step&& step);

    // The first level-1 block of the category that holds the symbol or, with level2, the first
    // child holding it under such a block. Under the caller's lock.
    const b_block* find_holder_locked(const symbol_info& symbol, const std::string& category_name,
                                      bool level2) const;
    dmresult_t create_category_locked(const std::string& name, std::shared_ptr<b_category>& category);
    void list_blocks_locked(std::vector<block_info>& blocks) const;
    void add_member_locked(b_block& block, const symbol_info& symbol);
    void forget_members(const b_category& category);

    mutable qen::lock::rwlock m_lock;
    std::vector<std::shared_ptr<b_category>> m_categories;
    b_member_index m_member_index;
};
