// What the symbol picker lists: on its first tab the symbol manager's lists of the Shanghai and
// Shenzhen markets (when they are loaded) and the futures markets, on the other tabs the blocks of
// a block category; and the symbols of either.
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"

#include <cstdint>
#include <string>
#include <vector>

// A row of the picker's first tab: a market (below 256), a section id, a section's command id or
// a list page of the symbol manager, by its value alone.
struct SymbolRangeItem {
    uint16_t kind = 0;
    std::string name;  // code page 936
};

// The block categories the picker offers, in the store's order. The ranking categories are
// never offered; a product without stocks offers only the user's own lists.
std::vector<std::string> PickerCategories(const std::vector<std::string>& categories, int product_kind);

// The first tab's rows: the lists of market 2 and its neighbours when market 2 is loaded, then the
// futures exchanges, then the digital-currency market when it is loaded.
std::vector<SymbolRangeItem> BuildRangeItems();

// The symbols of a first-tab row; of a block: its members.
std::vector<symbol_info> RangeSymbols(const SymbolRangeItem& range);
std::vector<symbol_info> BlockSymbols(const block_info& block);
