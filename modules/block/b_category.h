// A category: named level-1 blocks in creation order, with an index by name. Used only by the
// block module, under the module's lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modules/block/b_block.h"
#include "modules/block/block_info.h"

class b_category {
public:
    explicit b_category(std::string name);
    virtual ~b_category();

    b_category(const b_category&) = delete;
    b_category& operator=(const b_category&) = delete;

    const std::string& get_name() const { return m_name; }
    // Increases with every category made in the process: gives creation order in a module.
    uint64_t creation_stamp() const { return m_stamp; }

    // An empty pointer when a level-1 block of that name exists already (or making it failed).
    std::shared_ptr<b_block> create_block(const std::string& name);
    bool find_block(const std::string& name, std::shared_ptr<b_block>& block) const;
    void remove_block(const std::string& name);
    void clear_blocks();
    // Puts the level-1 blocks in the order of the names, which must name each of them once;
    // false, with the order unchanged, otherwise. Restamps them in their new order.
    bool reorder_blocks(const std::vector<std::string>& names);
    void get_block_list(std::vector<block_info>& out) const;
    const std::vector<std::shared_ptr<b_block>>& blocks() const { return m_blocks; }

    // The child, existing or new; an empty pointer when the parent does not exist.
    std::shared_ptr<b_block> create_child_block(const std::string& parent_name, const std::string& name);
    bool find_child_block(const std::string& parent_name, const std::string& name,
                          std::shared_ptr<b_block>& child) const;

private:
    std::string m_name;
    std::vector<std::shared_ptr<b_block>> m_blocks;
    std::map<std::string, std::shared_ptr<b_block>> m_block_index;
    uint64_t m_stamp;
};
