// The row record of the matrix views, set as the item data of each row of their matrix sheet.
// The sheet reads the mark kind and the pinned flag to choose the row's icon; the matrix views
// read the rest. The symbols-by-bars list uses the mark kind as the row's fold state and the
// pinned flag for the child rows shown under an expanded row; the multi-indicator matrix uses the
// formula and its parameter values.
#pragma once

#include "base/symbol_info.h"

#include <cstdint>
#include <string>
#include <vector>

struct MatrixRowRecord {
    symbol_info symbol;
    std::string name;     // code page 936; filled the first time the row shows with none
    std::string formula;  // code page 936
    int32_t markKind = 0;  // 1 and 2 select the row icons; other values none (fold state: 1 collapsed, 2 expanded)
    int32_t pinned = 0;    // set: icon kind 3, no picture (a child row)
    int32_t rowIndex = 0;  // position in the list the rows were made from; -1 for a child row
    std::vector<double> params;
};

using tagMatrixItemData = MatrixRowRecord;
