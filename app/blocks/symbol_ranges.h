// What the symbol picker lists: on its first tab the markets and sections the quote data hold,
// on the other tabs the blocks of a block category; and the symbols of either.
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"

#include <cstdint>
#include <string>
#include <vector>

// A row of the picker's first tab: a whole market or a section.
struct SymbolRangeItem {
    uint16_t kind = 0;  // the market or section id
    std::string name;   // code page 936
    bool market = false;
};

// The block categories the picker offers, in the store's order. The ranking categories are
// never offered; a product without stocks offers only the user's own lists.
std::vector<std::string> PickerCategories(const std::vector<std::string>& categories, int product_kind);

// The sections of the loaded markets, then the futures markets, then the digital-currency
// market when it exists.
std::vector<SymbolRangeItem> BuildRangeItems();

// The symbols of a first-tab row; of a block: its members.
std::vector<symbol_info> RangeSymbols(const SymbolRangeItem& range);
std::vector<symbol_info> BlockSymbols(const block_info& block);
