// The tabs of the related-symbols view for one symbol: its constituents (an index) or its related
// indexes (anything else), the user's watch list when it holds the symbol, and every system
// block that contains it.
#pragma once

#include "base/symbol_info.h"

#include <string>
#include <vector>

struct RelatedTab {
    std::string caption;  // code page 936
    int page = 0;         // also the strip button's command id
};

std::vector<RelatedTab> BuildRelatedCatalogue(const symbol_info& symbol);
