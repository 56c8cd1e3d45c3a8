/*
 * Works in three steps: pick the blocks of a category from the tree, give each a value from its
 * members' moves and sort them, then look up a symbol's place in the result. The block lists are
 * pointers into the caller's tree, which must outlive them and stay unchanged; the ranking itself
 * carries index codes, and these tie a ranked entry back to its block.
 */
#include "tools/quote-server/block_ranking.h"

#include <algorithm>

#include "base/common/xstr.h"

namespace quote_server {

namespace {

struct ranking_category {
    const char* code;
    const char* category;  // null: every category
    int level;             // 1 the blocks, 2 their children, 0 both
};

// A code may stand in several rows, and the blocks of each matching row are gathered; this is how
// one code finds its category under either market's name.
const ranking_category ranking_categories[] = {
    {"BI.ALL", nullptr, 0},     {"BI.QENHY", "QEN行业", 1}, {"BI.SWHYL1", "申万行业", 1},
    {"BI.SWHYL2", "申万行业", 2}, {"BI.DQ", "地区", 1},        {"BI.GN", "概念", 1},
    // The full market's names of the same categories.
    {"BI.DQ", "区域板块", 1},     {"BI.GN", "概念板块", 1},
};

// One member with an unknown move leaves the whole block without a value, since a mean or count
// over the rest would mislead. Moves of 10, -2 and 1 percent give 3; a block without members gives
// 0.
std::optional<double> block_value(const generated_block& block, uint16_t item, const member_change& change)
{
    double sum = 0;
    int limit_up = 0;
    for (const auto& member : block.members) {
        const auto move = change(member);
        if (!move)
            return std::nullopt;
        sum += move->change_percent;
        limit_up += move->limit_up;
    }
    if (item == ranking_item::limit_up_count)
        return limit_up;
    return block.members.empty() ? 0 : sum / static_cast<double>(block.members.size());
}

}  // namespace

std::vector<const generated_block*> blocks_of_ranking_category(const std::vector<generated_category>& tree,
                                                               const std::string& category)
{
    std::vector<const generated_block*> blocks;
    for (const ranking_category& known : ranking_categories) {
        if (category != known.code)
            continue;
        // The table is UTF-8 while the tree's names are compared in GBK, so the name is converted
        // first.
        const std::string name = known.category ? XStr::UTF82GBK(known.category) : std::string();
        auto take = [&](const generated_block& block, int level) {
            if (!block.index.empty() && (known.level == 0 || known.level == level))
                blocks.push_back(&block);
        };
        for (const auto& c : tree) {
            if (known.category && c.name != name)
                continue;
            for (const auto& block : c.blocks) {
                take(block, 1);
                for (const auto& child : block.children)
                    take(child, 2);
            }
        }
        // Every category at once is one entry.
        if (!known.category)
            break;
    }
    return blocks;
}

std::vector<ranked_block> rank_blocks(const std::vector<const generated_block*>& blocks, uint16_t item,
                                      const member_change& change)
{
    std::vector<ranked_block> ranking;
    if (item != ranking_item::change_percent && item != ranking_item::limit_up_count)
        return ranking;
    for (const generated_block* block : blocks) {
        const auto value = block_value(*block, item, change);
        // A single block without a value empties the whole ranking, so ranks are not given over a
        // partial list.
        if (!value)
            return {};
        ranking.push_back({block->index, *value});
    }
    // The index code settles equal values, which keeps the order independent of the order of the
    // input.
    std::sort(ranking.begin(), ranking.end(), [](const ranked_block& a, const ranked_block& b) {
        return a.value != b.value ? a.value > b.value : a.index < b.index;
    });
    return ranking;
}

uint32_t rank_of_symbol(const std::vector<const generated_block*>& blocks, const std::vector<ranked_block>& ranking,
                        const symbol_info& symbol)
{
    auto stands_for = [&](const generated_block* block) {
        return symbol.market == block_index_market && block->index == symbol.code;
    };
    auto holds = [&](const generated_block* block) {
        return std::find(block->members.begin(), block->members.end(), symbol) != block->members.end();
    };
    // Two passes, so that being a block's own index wins over being a member of a block earlier in
    // the list.
    auto chosen = std::find_if(blocks.begin(), blocks.end(), stands_for);
    if (chosen == blocks.end())
        chosen = std::find_if(blocks.begin(), blocks.end(), holds);
    if (chosen == blocks.end())
        return 0;
    // With a ranking of B, A, C, a symbol held by A gets 2. Blocks of equal value still get
    // different ranks, and a chosen block absent from the ranking, as when it is empty, gives 0.
    for (size_t i = 0; i < ranking.size(); ++i)
        if (ranking[i].index == (*chosen)->index)
            return static_cast<uint32_t>(i + 1);
    return 0;
}

}  // namespace quote_server
