/*
 * Builds the new order in three runs: the unmoved rows before a split point, the moved rows, then
 * the unmoved rows from the split on.
 */
#include "app/blocks/dialogs/dragged_rows.h"

#include <algorithm>

std::vector<int> OrderAfterDrag(int count, int drop, const std::vector<int>& dragged)
{
    std::vector<bool> moving(static_cast<size_t>(std::max(count, 0)), false);
    std::vector<int> moved;
    for (int row : dragged) {
        // The moving flag also drops a row listed twice, so the result holds each old row once.
        if (row >= 0 && row < count && !moving[static_cast<size_t>(row)]) {
            moving[static_cast<size_t>(row)] = true;
            moved.push_back(row);
        }
    }
    std::vector<int> order;
    order.reserve(static_cast<size_t>(std::max(count, 0)));
    if (moved.empty() || drop < 0 || drop >= count) {
        for (int row = 0; row < count; ++row)
            order.push_back(row);
        return order;
    }
    // Upwards the rows go in front of the drop row, downwards behind it.
    const int split = moved.front() > drop ? drop : drop + 1;
    // With count 5, drop 3 and dragged {0, 1} the split is 4, which gives 2 3, then 0 1, then 4.
    for (int row = 0; row < split; ++row)
        if (!moving[static_cast<size_t>(row)])
            order.push_back(row);
    order.insert(order.end(), moved.begin(), moved.end());
    for (int row = split; row < count; ++row)
        if (!moving[static_cast<size_t>(row)])
            order.push_back(row);
    return order;
}
