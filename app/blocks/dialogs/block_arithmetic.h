// Set arithmetic over block member lists, for the block arithmetic dialog.
#pragma once

#include "base/symbol_info.h"

#include <vector>

enum class BlockSetMode { Intersection = 0, Union = 1 };

// The members of the first block, then each later block intersected or united with them;
// sorted by market, then code, each symbol once. No block gives an empty result.
std::vector<symbol_info> CombineBlocks(const std::vector<std::vector<symbol_info>>& blocks, BlockSetMode mode);
