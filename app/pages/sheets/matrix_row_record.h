// The row record of the matrix views, set as the item data of each row of their matrix sheet.
// The sheet reads the two fields below to choose the row's icon; the matrix views add the rest
// of what a row holds.
#pragma once

#include <cstdint>

struct MatrixRowRecord {
    int32_t markKind = 0;  // 1 and 2 select the row icons; other values none
    uint8_t pinned = 0;    // set: icon kind 3, no picture
};
