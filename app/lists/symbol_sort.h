// The sort engine of the quote lists, held by the symbol manager. No item has a sorter yet, so
// every ranking request is refused and nothing runs.
#pragma once

#include "base/symbol_info.h"

#include <vector>

class CSymbolSort {
public:
    // Whether the item has a sorter (none yet).
    bool AddSortItem(int item);
    // Orders two or more symbols by the item's sorter; false when there is none.
    bool SortList(int item, std::vector<symbol_info>& symbols);
    void Clear();
    bool Start();
    void Stop();
};
