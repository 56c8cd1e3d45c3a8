/*
 * Sorts each block's members into one common order and folds the lists together from left to
 * right, so that each step is a single linear merge.
 */
#include "app/blocks/dialogs/block_arithmetic.h"

#include <algorithm>
#include <iterator>

namespace {

// The market decides first and the code only breaks ties; the sort and both merges must use this
// same order.
bool Before(const symbol_info& a, const symbol_info& b)
{
    return a.market != b.market ? a.market < b.market : a.code < b.code;
}

std::vector<symbol_info> Sorted(const std::vector<symbol_info>& members)
{
    // Equal keys are the same symbol, so an unstable sort keeps the order the result needs.
    std::vector<symbol_info> sorted = members;
    std::sort(sorted.begin(), sorted.end(), Before);
    // std::unique drops only neighbouring equals, so the sort has to come first.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

}  // namespace

std::vector<symbol_info> CombineBlocks(const std::vector<std::vector<symbol_info>>& blocks, BlockSetMode mode)
{
    if (blocks.empty())
        return {};
    std::vector<symbol_info> result = Sorted(blocks.front());
    std::vector<symbol_info> next;
    for (size_t i = 1; i < blocks.size(); ++i) {
        const std::vector<symbol_info> members = Sorted(blocks[i]);
        // The merges append, so the previous round's symbols must go first.
        next.clear();
        if (mode == BlockSetMode::Intersection)
            std::set_intersection(result.begin(), result.end(), members.begin(), members.end(),
                                  std::back_inserter(next), Before);
        else
            std::set_union(result.begin(), result.end(), members.begin(), members.end(), std::back_inserter(next),
                           Before);
        // The merged list feeds the next round: intersecting {A,B,C}, {B,C,D} and {C} gives {B,C},
        // then {C}.
        result.swap(next);
    }
    return result;
}
