// The two-period matrix in the running program: after the login its page (command 4461) shows
// the important indexes with names in coloured cells and, once an index name is clicked, its
// constituents below. Pictures go to $QEN_SCREENSHOT_DIR when set.
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_tabbed_view.h"
#include "app/pages/page_frame.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cstdlib>
#include <list>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using DBMatrixProgram = online_frame_world;

// The first cell of the view's matrix whose names are drawn on screen; false when none is.
bool FirstShownCell(CDBMatrixListView& view, int& row, int& column)
{
    const DBMatrixGrid& grid = view.GetGrid();
    for (row = 0; row < grid.RowCount(); ++row)
        for (column = 1; column <= grid.ColumnCount(); ++column) {
            auto* cell = dynamic_cast<tagSSListItemGrid*>(view.GetSheet().GetGridObject(row, column));
            if (!grid.CellAt(row, column)->members.empty() && cell && !cell->vItemRects.empty()) return true;
        }
    return false;
}

TEST_F(DBMatrixProgram, the_page_shows_the_indexes_and_a_clicked_index_its_constituents)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    main->SendMessage(WM_COMMAND, 4461, 0);
    Pump(500);
    std::list<CWnd*> views;
    main->GetPageFrame()->GetViews(views);
    ASSERT_EQ(views.size(), 1u);
    auto* tabbed = dynamic_cast<CDBMatrixTabbedView*>(views.front());
    ASSERT_NE(tabbed, nullptr);
    CDBMatrixListView* upper = tabbed->GetUpperView();
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->GetPageId(), 1231u);
    int row = -1, column = -1;
    ASSERT_TRUE(PumpUntil([&] { return FirstShownCell(*upper, row, column); }, 60000)) << "the states arrive";

    // A click on the first name of the cell: the index's constituents below.
    CDBMatrixSheetWnd& sheet = upper->GetSheet();
    auto* cell = dynamic_cast<tagSSListItemGrid*>(sheet.GetGridObject(row, column));
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->vItemRects.empty());
    Click(&sheet, cell->vItemRects.front().CenterPoint());
    const symbol_info index = upper->GetGrid().CellAt(row, column)->members.front();
    CDBMatrixListView* lower = tabbed->GetLowerView();
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return lower->GetMemberIndex() == index; }, 10000));
    Pump(2500);

    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    EXPECT_TRUE(SaveScreenshot(main, dir ? std::string(dir) + "/68-dbmatrix.png" : tree / "dbmatrix.png"));
}

}  // namespace
