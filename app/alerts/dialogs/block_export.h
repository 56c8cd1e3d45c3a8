// Copying screening or alert results into a block the user chooses through the block choice: a
// block that has members already asks first whether they go.
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"

#include <vector>

class CWnd;

// False when no block was chosen; otherwise `chosen` holds the symbols (after its old members when
// the user kept them).
bool ExportToChosenBlock(CWnd* parent, const std::vector<symbol_info>& symbols, block_info& chosen);
