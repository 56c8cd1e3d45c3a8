// The key of a block: its category, its parent level-1 block (empty for a level-1 block) and
// its name, all 8-bit (GBK) texts compared byte for byte.
#pragma once

#include <string>
#include <utility>

struct block_info {
    std::string category;
    std::string parent;
    std::string name;

    block_info() = default;
    block_info(std::string category_name, std::string block_name)
        : category(std::move(category_name)), name(std::move(block_name))
    {
    }
    block_info(std::string category_name, std::string parent_name, std::string block_name)
        : category(std::move(category_name)), parent(std::move(parent_name)), name(std::move(block_name))
    {
    }

    friend bool operator==(const block_info&, const block_info&) = default;
};
