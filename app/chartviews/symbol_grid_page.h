// What a grid of symbol cells pages through: the screen's current symbol list, or a fallback
// list when it has none, and the first cell's place in it.
#pragma once

#include "base/symbol_info.h"

#include <vector>

// Fills `symbols` with the list of `screen` (list `fallback_page` when that is empty) and returns
// the position of the first cell: `lead` cells before the current symbol, 0 when it is nearer
// the start or not in the list.
int ReadSymbolGridPage(int screen, int fallback_page, int lead, std::vector<symbol_info>& symbols);
