/*
 * Checks the row order computed after a drag on a table of plain numbers, with no window or block
 * store involved.
 */
#include "app/blocks/dialogs/dragged_rows.h"

#include <gtest/gtest.h>

namespace {

TEST(DraggedRows, RowsGoBeforeTheDropRowUpwardsAndAfterItDownwardsInTheirOrder)
{
    using Rows = std::vector<int>;
    // `order` lists old row numbers by new position: rows 2 and 3 of four, dropped on row 0, give
    // 2, 3, 0, 1.
    const struct {
        const char* what;
        int count, drop;
        Rows dragged, order;
    } cases[] = {
        {"third and fourth onto the first", 4, 0, {2, 3}, {2, 3, 0, 1}},
        {"first onto the last", 5, 4, {0}, {1, 2, 3, 4, 0}},
        {"first two onto the last keep their order", 4, 3, {0, 1}, {2, 3, 0, 1}},
        {"a row onto itself", 3, 1, {1}, {0, 1, 2}},
        {"a drop row that is dragged too stays, the others follow it", 4, 1, {1, 3}, {0, 1, 3, 2}},
        {"nothing dragged", 3, 0, {}, {0, 1, 2}},
        {"rows out of range are ignored", 3, 2, {0, 7, -1}, {1, 2, 0}},
        {"a drop out of range keeps the order", 3, 5, {0}, {0, 1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrderAfterDrag(c.count, c.drop, c.dragged), c.order) << c.what;
}

}  // namespace
