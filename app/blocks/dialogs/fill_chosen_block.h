// Saving a list of symbols into a block the user has just chosen (the export buttons, "另存为板块").
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"

#include <vector>

class CWnd;

// A block that already holds members asks first: OK replaces them in one step, so a failed write
// keeps the old members; Cancel adds only the symbols it lacks. False when the block was not written.
bool FillChosenBlock(CWnd* parent, const block_info& block, const std::vector<symbol_info>& symbols);
