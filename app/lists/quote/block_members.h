// Replacing the whole member list of a block (a watch list reordered, the ranking block
// refilled) so that a failure leaves the old members, never an empty block.
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"

#include <vector>

// False, the old members kept, when the block does not exist or the new members cannot be added.
bool ReplaceBlockMembers(const block_info& block, const std::vector<symbol_info>& members);
