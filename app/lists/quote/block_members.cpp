#include "app/lists/quote/block_members.h"

#include "dmc/BlockApi.h"

// One step in the store: a failure keeps the old members.
bool ReplaceBlockMembers(const block_info& block, const std::vector<symbol_info>& members)
{
    return BlockApi::ReplaceMembers(block, members);
}
