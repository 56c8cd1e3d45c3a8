// Where the rows of a list go when some of them are dragged onto another row.
#pragma once

#include <vector>

// The new order of `count` rows, as old row numbers, after the dragged rows (ascending) were
// dropped on row `drop`: dragged upwards they go before the drop row, downwards after it, keeping
// their order either way. Rows out of range are ignored; an empty or failed drag keeps the order.
std::vector<int> OrderAfterDrag(int count, int drop, const std::vector<int>& dragged);
