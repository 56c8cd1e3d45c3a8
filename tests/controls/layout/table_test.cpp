// The layout table's structure: splitting, inserting, removing, flattening and finding cells.
#include "controls/layout/base_splitter.h"
#include "table_shapes.h"

#include <gtest/gtest.h>

using namespace layout_test;

namespace {

TEST(LayoutTable, ANewTableIsEmptyAndFindsNothing) {
    CSBaseTable table;
    EXPECT_EQ(table.GetRows(), 0);
    EXPECT_EQ(table.GetColumns(), 0);
    EXPECT_FALSE(table.IsValide());
    EXPECT_EQ(table.GetMinSize(), CSize(0, 0));
    EXPECT_EQ(table.HitTest(CPoint(5, 5)), SPLIT_BAR_NONE);
    EXPECT_EQ(table.GetGrid(0, 0), nullptr);
    EXPECT_EQ(table.GetRowMinHeight(3), 10);
}

TEST(LayoutTable, SplittingGivesDefaultSizesThatOnlyTheProportionalTableSpreads) {
    CSBaseTable plain;
    plain.SetRect(CRect(0, 0, 300, 200));
    plain.Split(2, 3);
    EXPECT_EQ(Heights(plain), (Sizes{20, 20}));
    EXPECT_EQ(Widths(plain), (Sizes{20, 20, 20}));

    CSBaseSplitter shared;
    shared.SetRect(CRect(0, 0, 300, 200));
    shared.Split(2, 3);
    EXPECT_EQ(Heights(shared), (Sizes{100, 100}));
    EXPECT_EQ(Widths(shared), (Sizes{100, 100, 100}));

    // Splitting one cell puts a child table there, sized to the cell.
    ASSERT_TRUE(shared.Split(1, 2, 2, 2));
    CSBaseTable* child = ChildAt(shared, 1, 2);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), &shared);
    EXPECT_EQ(child->GetRect(), CRect(200, 100, 300, 200));
    EXPECT_EQ(Heights(*child), (Sizes{50, 50}));
    EXPECT_FALSE(shared.Split(2, 0, 2, 2));  // no such cell
    EXPECT_FALSE(shared.Split(0, 0, 0, 2));

    shared.Split(0, 4);
    EXPECT_FALSE(shared.IsValide());
}

TEST(LayoutTable, AnInsertedRowIsHalfTheRowItPushesDownButAtLeast100) {
    struct Case {
        int first_height;
        int position;
        int answer;
        Sizes heights;
    } cases[] = {
        {150, 0, 0, {100, 150, 20}},
        {400, 0, 0, {200, 400, 20}},
        {400, 1, 1, {400, 100, 20}},  // half of 20, raised to 100
        {400, 2, 2, {400, 20, 100}},  // appended
        {400, 3, -1, {400, 20}},      // beyond the end
        {400, -1, -1, {400, 20}},
    };
    for (const Case& c : cases) {
        CSBaseTable table;
        Shape(table, CRect(0, 0, 100, 420), {c.first_height, 20}, {100});
        EXPECT_EQ(table.InsertRowBefore(c.position), c.answer) << c.first_height << " at " << c.position;
        EXPECT_EQ(Heights(table), c.heights) << c.first_height << " at " << c.position;
        for (int row = 0; row < table.GetRows(); ++row) EXPECT_NE(table.GetGrid(row, 0), nullptr);
    }
    CSBaseTable empty;
    EXPECT_EQ(empty.InsertColumnAfter(7), 0);
    EXPECT_EQ(empty.GetRows(), 1);
    EXPECT_EQ(empty.GetColumns(), 1);
}

// A 3 x 3 table of distinct sizes, keeping its cells to tell them after they move.
struct NineCells {
    CSBaseTable table;
    CSBaseTableGrid* cell[3][3];
    NineCells() {
        Shape(table, CRect(0, 0, 120, 210), {60, 70, 80}, {30, 40, 50});
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) cell[r][c] = table.GetGrid(r, c);
    }
};

TEST(LayoutTable, RemovingOneCellRebuildsTheTableFromPartsAndTheNeighbourTakesTheSpace) {
    struct Case {
        const char* name;
        int row, column;
        MERGE_CELL_DIR direction;
        bool stacked;        // parts stacked in rows (left/right) or side by side (up/down)
        Sizes outer;         // the parts' heights (stacked) or widths
        int merged_part;     // the part that lost the cell
        Sizes merged_sizes;  // its widths (stacked) or heights
    } cases[] = {
        {"left", 1, 1, MERGE_CELL_LEFT, true, {60, 70, 80}, 1, {70, 50}},
        {"right", 1, 1, MERGE_CELL_RIGHT, true, {60, 70, 80}, 1, {30, 90}},
        {"left of the first column", 1, 0, MERGE_CELL_LEFT, true, {60, 70, 80}, 1, {40, 50}},
        {"up", 1, 1, MERGE_CELL_UP, false, {30, 40, 50}, 1, {130, 80}},
        {"down", 1, 1, MERGE_CELL_DOWN, false, {30, 40, 50}, 1, {60, 150}},
        {"right in the top row", 0, 1, MERGE_CELL_RIGHT, true, {60, 150}, 0, {30, 90}},
        {"down in the last column", 1, 2, MERGE_CELL_DOWN, false, {70, 50}, 1, {60, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NineCells nine;
        CSBaseTable& t = nine.table;
        t.RemoveGrid(c.row, c.column, c.direction);
        const int parts = static_cast<int>(c.outer.size());
        ASSERT_EQ(t.GetRows(), c.stacked ? parts : 1);
        ASSERT_EQ(t.GetColumns(), c.stacked ? 1 : parts);
        EXPECT_EQ(c.stacked ? Heights(t) : Widths(t), c.outer);
        EXPECT_EQ(c.stacked ? Widths(t) : Heights(t), (Sizes{c.stacked ? 120 : 210}));
        CSBaseTable* merged = c.stacked ? ChildAt(t, c.merged_part, 0) : ChildAt(t, 0, c.merged_part);
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(merged->GetParent(), &t);
        EXPECT_EQ(merged->GetRows(), c.stacked ? 1 : 2);
        EXPECT_EQ(merged->GetColumns(), c.stacked ? 2 : 1);
        EXPECT_EQ(c.stacked ? Widths(*merged) : Heights(*merged), c.merged_sizes);
        // The cells are moved, not copied: the corner cell is the same object in its part.
        const CSBaseTable* first = ChildAt(t, 0, 0);
        ASSERT_NE(first, nullptr);
        if (!(c.row == 0 && c.column == 0)) {
            EXPECT_EQ(first->GetGrid(0, 0), nine.cell[0][0]);
        }
    }
}

TEST(LayoutTable, TheMovedPartsKeepTheirNestedTablesAndTheirShares) {
    CSBaseSplitter t;
    Shape(t, CRect(0, 0, 128, 256), {64, 64, 128}, {32, 32, 64});
    CSBaseSplitter* nested = ShapeChild(t, 0, 0, {32, 32}, {32});
    t.RemoveGrid(1, 1, MERGE_CELL_LEFT);
    // The nested table moved with its cell into the upper part, which is its parent now.
    CSBaseTable* upper = ChildAt(t, 0, 0);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(ChildAt(*upper, 0, 0), nested);
    EXPECT_EQ(nested->GetParent(), upper);
    // Every part shares its space by the sizes it was given.
    t.Resize(CRect(0, 0, 256, 512));
    EXPECT_EQ(Heights(t), (Sizes{128, 128, 256}));
    EXPECT_EQ(Widths(*ChildAt(t, 1, 0)), (Sizes{128, 128}));
    EXPECT_EQ(Widths(*upper), (Sizes{64, 64, 128}));
}

TEST(LayoutTable, RemovingTheOnlyCellOfAChildRemovesItsCellFromTheParent) {
    CSBaseTable root;
    Shape(root, CRect(0, 0, 200, 100), {100}, {120, 80});
    CSBaseTableGrid* kept = root.GetGrid(0, 0);
    CSBaseTable* child = ShapeChild(root, 0, 1, {100}, {80});
    child->RemoveGrid(0, 0, MERGE_CELL_LEFT);
    ASSERT_EQ(root.GetColumns(), 1);
    EXPECT_EQ(root.GetGrid(0, 0), kept);
    EXPECT_EQ(Widths(root), (Sizes{200}));

    // The root's only cell is replaced by a fresh one.
    root.GetGrid(0, 0)->SetMinSize(CSize(55, 66));
    root.RemoveGrid(0, 0, MERGE_CELL_UP);
    ASSERT_TRUE(root.IsValide());
    EXPECT_EQ(root.GetGrid(0, 0)->GetMinSize(), CSize(20, 20));
}

TEST(LayoutTable, RemovingTheRootsOnlyRowEmptiesItButItsOnlyColumnLeavesACell) {
    CSBaseTable rows;
    Shape(rows, CRect(0, 0, 100, 100), {100}, {100});
    rows.RemoveRow(0);
    EXPECT_FALSE(rows.IsValide());
    EXPECT_EQ(rows.GetColumnWidth(0), 0);

    CSBaseTable columns;
    Shape(columns, CRect(0, 0, 100, 100), {100}, {100});
    columns.RemoveColumn(0);
    EXPECT_EQ(columns.GetRows(), 1);
    EXPECT_EQ(columns.GetColumns(), 1);
}

TEST(LayoutTable, ARemovedRowOrColumnGivesItsSpaceToTheNextOneAndTheNestedTablesAlongIt) {
    CSBaseTable t;
    Shape(t, CRect(0, 0, 100, 300), {100, 100, 100}, {100});
    CSBaseTable* below = ShapeChild(t, 1, 0, {50, 50}, {100});
    t.RemoveRow(0);
    EXPECT_EQ(Heights(t), (Sizes{200, 100}));
    EXPECT_EQ(below->GetRect().top, 0);  // grew upwards
    EXPECT_EQ(Heights(*below), (Sizes{150, 50}));
    t.RemoveRow(1);  // the last: the row above grows downwards
    EXPECT_EQ(Heights(t), (Sizes{300}));
    EXPECT_EQ(Heights(*below), (Sizes{150, 150}));
}

// A child that empties itself asks its parent to remove it and is freed there; the removal
// must not touch the freed child afterwards, at any depth (checked by the address sanitizer).
TEST(LayoutTable, AChildThatEmptiesItselfIsRemovedCleanlyAtAnyDepth) {
    enum How { kRow, kColumn, kCell };
    struct Case {
        const char* name;
        How how;
        int depth;  // tables between the root and the one that empties itself
    } cases[] = {
        {"row of a child", kRow, 1},
        {"column of a child", kColumn, 1},
        {"cell of a child", kCell, 1},
        {"row of a grandchild", kRow, 2},
        {"column of a grandchild", kColumn, 2},
        {"cell of a grandchild", kCell, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool proportional : {false, true}) {
            std::unique_ptr<CSBaseTable> root(proportional ? new CSBaseSplitter : new CSBaseTable);
            Shape(*root, CRect(0, 0, 200, 100), {100}, {120, 80});
            CSBaseTableGrid* kept = root->GetGrid(0, 0);
            CSBaseTable* last = root.get();
            for (int level = 0; level < c.depth; ++level) {
                CRect cell;
                last->GetRect(0, level == 0 ? 1 : 0, cell);
                CSBaseTable* child = proportional ? new CSBaseSplitter(last) : new CSBaseTable(last);
                Shape(*child, cell, {cell.Height()}, {cell.Width()});
                last->GetGrid(0, level == 0 ? 1 : 0)->SetChildTable(child);
                last = child;
            }
            if (c.how == kRow) last->RemoveRow(0);
            else if (c.how == kColumn) last->RemoveColumn(0);
            else last->RemoveGrid(0, 0, MERGE_CELL_DOWN);
            ASSERT_EQ(root->GetRows(), 1);
            ASSERT_EQ(root->GetColumns(), 1);
            EXPECT_EQ(root->GetGrid(0, 0), kept);
            EXPECT_EQ(root->GetColumnWidth(0), 200);
        }
    }
}

TEST(LayoutTable, OptimizeFlattensOneCellTablesAtEveryLevel) {
    CSBaseSplitter root;
    Shape(root, CRect(0, 0, 200, 100), {100}, {100, 100});
    // Two levels of one-cell tables around a content cell with its own sizes.
    CSBaseSplitter* child = ShapeChild(root, 0, 0, {100}, {100});
    CSBaseSplitter* grandchild = ShapeChild(*child, 0, 0, {100}, {100});
    CSBaseTableGrid* content = grandchild->GetGrid(0, 0);
    content->SetMinSize(CSize(33, 44));
    // A one-cell table around a real table: the real table moves up a level.
    CSBaseSplitter* wrapper = ShapeChild(root, 0, 1, {100}, {100});
    CSBaseSplitter* rows = ShapeChild(*wrapper, 0, 0, {50, 50}, {100});

    root.Optimize();
    EXPECT_EQ(root.GetGrid(0, 0), content);
    EXPECT_FALSE(content->IsChildTable());
    EXPECT_EQ(content->GetMinSize(), CSize(33, 44));
    EXPECT_EQ(ChildAt(root, 0, 1), rows);
    EXPECT_EQ(rows->GetParent(), &root);
    EXPECT_EQ(Heights(*rows), (Sizes{50, 50}));

    CSBaseTable empty;
    empty.Optimize();
    EXPECT_EQ(empty.GetRows(), 1);
    EXPECT_EQ(empty.GetColumns(), 1);
}

TEST(LayoutTable, APointFindsTheInnermostCellButNoneOnARowsBottomEdge) {
    CSBaseTable t;
    Shape(t, CRect(0, 0, 200, 200), {100, 100}, {100, 100});
    CSBaseTable* child = ShapeChild(t, 1, 1, {50, 50}, {100});
    struct Case {
        CPoint point;
        const CSBaseTableGrid* expected;
    } cases[] = {
        {{50, 99}, t.GetGrid(0, 0)},
        {{50, 100}, nullptr},  // the bottom edge of row 0
        {{50, 101}, t.GetGrid(1, 0)},
        {{150, 120}, child->GetGrid(0, 0)},
        {{150, 170}, child->GetGrid(1, 0)},
        {{150, 150}, nullptr},  // the child's own row edge
        {{200, 50}, nullptr},   // the right edge is outside
        {{50, 250}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.GetGrid(c.point), c.expected) << c.point.x << "," << c.point.y;
}

TEST(LayoutTable, MinimumSizesCountCellsAndChildTablesAndNeverLessThan10PerLine) {
    CSBaseTable t;
    Shape(t, CRect(0, 0, 300, 300), {100, 100}, {150, 150});
    t.GetGrid(0, 0)->SetMinSize(CSize(5, 5));
    t.GetGrid(0, 1)->SetMinSize(CSize(5, 5));
    ShapeChild(t, 1, 1, {50, 50, 50}, {150});  // three rows of 20: 60 high
    EXPECT_EQ(t.GetRowMinHeight(0), 10);
    EXPECT_EQ(t.GetRowMinHeight(1), 60);
    EXPECT_EQ(t.GetColumnMinWidth(0), 20);
    EXPECT_EQ(t.GetMinSize(), CSize(40, 70));
}

}  // namespace
