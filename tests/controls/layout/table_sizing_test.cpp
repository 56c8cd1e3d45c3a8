// Sizing the layout table: proportional shares with fixed rows, bars found, dragged and
// limited, and folding the second column.
#include "controls/layout/base_splitter.h"
#include "table_shapes.h"

#include <gtest/gtest.h>

using namespace layout_test;

namespace {

// Gives a cell as the type that carries SetFixedSize. The cast yields null for a cell of another
// kind, and the callers use the result unchecked, so pass only a CSBaseSplitter's existing cells.
CSBaseSplitterGrid* SplitterCell(CSBaseTable& t, int row, int column) {
    return dynamic_cast<CSBaseSplitterGrid*>(t.GetGrid(row, column));
}

// Fixed rows get their pixels first and the others share what is left, the last of them taking the
// rounding remainder: 200 - 40 = 160 over three equal rows gives 53, 53 and 54. With 190 fixed,
// only 10 pixels would remain for the others, so the row is shared like the rest. When both rows
// ask for 50, only the first gets it and the second fills up to 150. Stored heights that are all
// zero stay zero.
TEST(ProportionalLayout, RowsShareTheHeightByRatioAfterFixedRowsAreTakenOut) {
    struct Case {
        const char* name;
        Sizes heights;  // stored before the layout, in a table 200 high
        Sizes fixed;    // fixed height of each row's cell, 0 for none
        Sizes expected;
    } cases[] = {
        {"shares of equal rows", {20, 20}, {0, 0}, {100, 100}},
        {"first row fixed", {50, 50, 50, 50}, {40, 0, 0, 0}, {40, 53, 53, 54}},
        {"last row fixed", {50, 50, 50, 50}, {0, 0, 0, 40}, {53, 53, 54, 40}},
        {"a fixed size that leaves no 20 pixels", {50, 50, 50, 50}, {190, 0, 0, 0}, {50, 50, 50, 50}},
        {"fixing stops before the shares run out", {100, 100}, {50, 50}, {50, 150}},
        {"all stored heights zero", {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        CSBaseSplitter t;
        Shape(t, CRect(0, 0, 100, 200), c.heights, {100});
        // Shape has already laid the table out without fixed sizes, so they take effect only with
        // the RecalcLayout that follows.
        for (size_t i = 0; i < c.fixed.size(); ++i) SplitterCell(t, static_cast<int>(i), 0)->SetFixedSize(CSize(0, c.fixed[i]));
        t.RecalcLayout();
        EXPECT_EQ(Heights(t), c.expected) << c.name;
    }
}

// The root treats the nested table's cell as fixed only if both nested rows are: 30 + 40 = 70,
// which leaves 130 of 200 for the other row. With one row open, the root goes on sharing 100 and
// 100.
TEST(ProportionalLayout, AChildTableIsFixedOnlyWhenEveryOneOfItsRowsIs) {
    for (bool both_fixed : {true, false}) {
        CSBaseSplitter root;
        Shape(root, CRect(0, 0, 100, 200), {100, 100}, {100});
        CSBaseSplitter* child = ShapeChild(root, 0, 0, {50, 50}, {100});
        SplitterCell(*child, 0, 0)->SetFixedSize(CSize(0, 30));
        SplitterCell(*child, 1, 0)->SetFixedSize(CSize(0, both_fixed ? 40 : 0));
        // With 1, one open row makes the whole sum 0; with 0, the fixed rows are added up
        // regardless, here 30.
        EXPECT_EQ(child->CalcFixedHeight(1), both_fixed ? 70 : 0);
        EXPECT_EQ(child->CalcFixedHeight(0), both_fixed ? 70 : 30);
        root.RecalcLayout();
        EXPECT_EQ(Heights(root), both_fixed ? (Sizes{70, 130}) : (Sizes{100, 100}));
        // The root's layout must also hand the new cell height down to the nested table.
        EXPECT_EQ(child->GetRect().Height(), root.GetRowHeight(0));
    }
}

TEST(ProportionalLayout, SharesSurviveAResizeAndInsertionsNeedRoomAboveTheMinimum) {
    CSBaseSplitter t;
    Shape(t, CRect(0, 0, 100, 400), {100, 300}, {100});
    // The ratio 1:3 is kept: 400 pixels split 100/300 become 200 split 50/150.
    t.Resize(CRect(0, 0, 100, 200));
    EXPECT_EQ(Heights(t), (Sizes{50, 150}));

    CSBaseSplitter full;  // five rows of minimum 20 in 100 pixels
    Shape(full, CRect(0, 0, 100, 100), {20, 20, 20, 20, 20}, {100});
    // A refused insertion returns -1 and leaves the rows as they were; a successful one returns
    // the new index.
    EXPECT_EQ(full.InsertRowBefore(0), -1);
    EXPECT_EQ(full.GetRows(), 5);
    EXPECT_EQ(full.InsertColumnAfter(0), 1);  // 100 wide, one column of minimum 20
    EXPECT_EQ(full.GetColumns(), 2);
}

// Exposes the limits of a bar's sides.
struct ProbeTable : CSBaseTable {
    using CSBaseTable::GetTrackLimitX;
    using CSBaseTable::GetTrackLimitY;
};

// The inner bars lie at 100, so 98 to 102 hits and 97 or 103 misses. The points at 2 and 198 are
// just as close to the table's edges, which are no bars. Where both bars cross, the row bar wins.
TEST(BarDragging, ABarIsHitFromTwoPixelsBeforeToTwoAfterButNotOnTheOuterEdges) {
    CSBaseTable t;
    Shape(t, CRect(0, 0, 200, 200), {100, 100}, {100, 100});
    struct Case {
        CPoint point;
        int kind;
    } cases[] = {
        {{50, 98}, SPLIT_BAR_ROW}, {{50, 100}, SPLIT_BAR_ROW}, {{50, 102}, SPLIT_BAR_ROW},
        {{50, 97}, SPLIT_BAR_NONE}, {{50, 103}, SPLIT_BAR_NONE}, {{50, 2}, SPLIT_BAR_NONE},
        {{98, 50}, SPLIT_BAR_COLUMN}, {{103, 50}, SPLIT_BAR_NONE}, {{100, 100}, SPLIT_BAR_ROW},
        {{198, 50}, SPLIT_BAR_NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.HitTest(c.point), c.kind) << c.point.x << "," << c.point.y;
        CSBaseTable* hit = nullptr;
        EXPECT_EQ(t.HitTest(c.point, &hit), c.kind) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit, c.kind ? &t : nullptr);
    }
}

TEST(BarDragging, ADragIsLimitedByTheMinimumsAndMovesBothSides) {
    ProbeTable t;
    Shape(t, CRect(0, 0, 200, 200), {100, 100}, {100, 100});
    CSBaseTable* hit = nullptr;
    ASSERT_EQ(t.StartTracking(CPoint(50, 101), &hit), SPLIT_BAR_ROW);
    EXPECT_EQ(hit, &t);
    // The bar at 100 may move until either row is down to its minimum of 20: from 0 + 20 to 200 -
    // 20.
    EXPECT_EQ(t.GetTrackLimitRect(), CRect(0, 20, 200, 180));
    // The drag begins at the bar's own position, 100, not at the pressed point, 101.
    EXPECT_EQ(t.GetTrackBegin(), CPoint(0, 100));
    t.FoldTable(2);  // ignored while a bar is dragged
    t.StopTracking(CPoint(50, 130));
    EXPECT_EQ(Heights(t), (Sizes{130, 70}));
    EXPECT_EQ(Widths(t), (Sizes{100, 100}));
    t.StopTracking(CPoint(50, 10));  // no drag any more
    EXPECT_EQ(Heights(t), (Sizes{130, 70}));

    // A cell whose minimum exceeds its row pins the bar on that side.
    t.GetGrid(1, 0)->SetMinSize(CSize(20, 90));
    ASSERT_EQ(t.StartTracking(CPoint(50, 130), &hit), SPLIT_BAR_ROW);
    // The lower row is 70 high, below its cell's minimum of 90, so the bar cannot go down past
    // 130; upwards the limit of 20 still holds.
    EXPECT_EQ(t.GetTrackLimitRect(), CRect(0, 20, 200, 130));
    t.StopTracking(CPoint(50, 130));
    // Indexes 2 and 5 lie past the two rows and two columns, and a limit is returned all the same.
    EXPECT_EQ(t.GetTrackLimitY(2, true), 10);
    EXPECT_EQ(t.GetTrackLimitX(5, false), 200);
}

// Both kinds of table must give the same numbers here, because a drag changes only the nested rows
// that touch the bar instead of sharing the change by ratio.
TEST(BarDragging, NestedTablesOnBothSidesOfABarFollowIt) {
    for (bool proportional : {false, true}) {
        SCOPED_TRACE(proportional ? "proportional" : "plain");
        std::unique_ptr<CSBaseTable> root(proportional ? new CSBaseSplitter : new CSBaseTable);
        Shape(*root, CRect(0, 0, 200, 200), {100, 100}, {200});
        auto nest = [&](int row) {
            CRect cell;
            root->GetRect(row, 0, cell);
            CSBaseTable* child = proportional ? new CSBaseSplitter(root.get()) : new CSBaseTable(root.get());
            Shape(*child, cell, {50, 50}, {200});
            root->GetGrid(row, 0)->SetChildTable(child);
            return child;
        };
        CSBaseTable* above = nest(0);
        CSBaseTable* below = nest(1);
        CSBaseTable* hit = nullptr;
        ASSERT_EQ(root->StartTracking(CPoint(20, 99), &hit), SPLIT_BAR_ROW);
        ASSERT_EQ(hit, root.get());
        // The rows touching the bar are the nested ones, 50 high with minimum 20.
        EXPECT_EQ(hit->GetTrackLimitRect(), CRect(0, 70, 200, 130));
        // Moving the bar from 100 to 120 adds 20 to the last row above (50 to 70) and takes 20
        // from the first row below (50 to 30).
        hit->StopTracking(CPoint(20, 120));
        EXPECT_EQ(Heights(*root), (Sizes{120, 80}));
        EXPECT_EQ(above->GetRect(), CRect(0, 0, 200, 120));
        EXPECT_EQ(Heights(*above), (Sizes{50, 70}));
        EXPECT_EQ(below->GetRect(), CRect(0, 120, 200, 200));
        EXPECT_EQ(Heights(*below), (Sizes{30, 50}));
        // A bar inside a nested table belongs to that table.
        EXPECT_EQ(root->StartTracking(CPoint(20, 150), &hit), SPLIT_BAR_ROW);
        // The lower table now starts at 120 and its first row is 30 high, which puts its bar at
        // 150.
        EXPECT_EQ(hit, below);
    }
}

// Folding leaves the second column 10 pixels and gives the first the rest, 490 of 500. Unfolding
// returns to the widths found by the latest fold, so after two folds in a row it gives 490/10
// again, not 300/200.
TEST(Folding, TypeTwoFoldsTheSecondColumnToAStripAndBack) {
    struct Case {
        const char* name;
        Sizes widths;
        std::vector<int> folds;  // fold requests before the unfold
        Sizes folded;
        Sizes unfolded;
    } cases[] = {
        {"fold and unfold", {300, 200}, {2}, {490, 10}, {300, 200}},
        {"another type changes no width", {300, 200}, {1}, {300, 200}, {300, 200}},
        {"a single column is not folded", {500}, {2}, {500}, {500}},
        {"folding twice keeps the strip's width", {300, 200}, {2, 2}, {490, 10}, {490, 10}},
    };
    for (const Case& c : cases) {
        CSBaseSplitter t;
        Shape(t, CRect(0, 0, 500, 100), {100}, c.widths);
        for (int type : c.folds) t.FoldTable(type);
        EXPECT_EQ(Widths(t), c.folded) << c.name;
        // Only the height changes, so the widths must come out of the new layout unchanged.
        t.Resize(CRect(0, 0, 500, 200));  // the folded shares hold through a layout
        EXPECT_EQ(Widths(t), c.folded) << c.name;
        // This also runs where nothing was folded, and must then leave the widths alone.
        t.UnFoldTable(2);
        EXPECT_EQ(Widths(t), c.unfolded) << c.name;
    }
}

}  // namespace
