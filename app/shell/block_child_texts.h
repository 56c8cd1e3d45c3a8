// The menu texts of the names of a block's children, kept from the last time they were asked
// for. A block's sub-menu is built each time its category's menu opens and its children seldom
// change, while converting their names costs about as much as the rest of the sub-menu beside
// its appends. Kept texts are handed out only for exactly the names they came from; after a
// change only the names from the first one that differs are converted again.
#pragma once

#include "app/shell/cmd_ids.h"
#include "base/common/text_codec.h"
#include "modules/block/block_info.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class BlockChildTexts {
public:
    // One text per name, the block's children being named `names` now. What is handed out
    // stays as it is when later calls keep other texts.
    std::shared_ptr<const qen::text::wide_texts> Of(const block_info& block, std::span<const std::string_view> names);

    // The texts of so many blocks at most are kept; past that all are dropped and kept afresh.
    static constexpr std::size_t kMaxBlocks = 4096;

private:
    struct Kept {
        std::string names;              // the names back to back
        std::vector<std::size_t> ends;  // where each ends in `names`
        std::shared_ptr<const qen::text::wide_texts> texts;

        // How many of the names, from the first, are the kept ones.
        std::size_t SamePrefix(std::span<const std::string_view> names) const;
    };

    std::mutex m_lock;
    std::unordered_map<block_info, Kept, BlockKeyHash, BlockKeyEqual> m_kept;
};

// The process's one.
BlockChildTexts& ChildTexts();
