// Sorting the members into the matrix: each member's state texts of the four item numbers are
// read through the quote-list source and mapped to their state bytes, whose key picks the cell.
#pragma once

#include "app/formulas/matrix/dbmatrix/dbmatrix_grid.h"

#include <array>
#include <cstdint>
#include <vector>

class CQuoteListSource;

// Empties the cells, then places every member by the texts of `items` (column 1, column 2,
// row 1, row 2; 0 for a period the matrix does not show) mapped through `states`.
void PlaceMembersByStates(CQuoteListSource& source, const std::vector<symbol_info>& members,
                          const std::array<uint16_t, 4>& items, const std::vector<MatrixItem>& states,
                          DBMatrixGrid& grid);
