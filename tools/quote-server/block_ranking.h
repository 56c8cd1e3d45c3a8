// Rankings of the generated blocks: the blocks of a ranking category ordered by an item worked
// out from their members' moves on a day (mean change in percent, or the number of members at
// their limit-up price), strongest first.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/symbol_info.h"
#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/reference_data.h"

namespace quote_server {

namespace ranking_item {
constexpr uint16_t change_percent = 202;
constexpr uint16_t limit_up_count = 2051;
}  // namespace ranking_item

struct ranked_block {
    std::string index;  // code in the block index market
    double value = 0;
};

// A member's move on the ranked day; nullopt when the day is not known.
using member_change = std::function<std::optional<day_move>(const symbol_info& member)>;

// The blocks of a ranking category code ("BI.ALL", "BI.QENHY", "BI.SWHYL1", "BI.SWHYL2",
// "BI.DQ", "BI.GN"): only blocks with an index, in tree order. Empty for another code.
std::vector<const generated_block*> blocks_of_ranking_category(const std::vector<generated_category>& tree,
                                                               const std::string& category);

// The blocks ranked by the item, strongest first (ties by index code). Empty for an item
// that is not ranked or a day whose changes are not known.
std::vector<ranked_block> rank_blocks(const std::vector<const generated_block*>& blocks, uint16_t item,
                                      const member_change& change);

// The 1-based rank of the block a symbol stands for in a ranking: the block whose index it is,
// else the first of the blocks (tree order) that holds it; 0 when none does.
uint32_t rank_of_symbol(const std::vector<const generated_block*>& blocks, const std::vector<ranked_block>& ranking,
                        const symbol_info& symbol);

}  // namespace quote_server
