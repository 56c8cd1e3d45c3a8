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

// The first cell of the view's matrix that holds a member; false when none does.
bool FirstFilledCell(const CDBMatrixListView& view, int& row, int& column)
{
    const DBMatrixGrid& grid = view.GetGrid();
    for (row = 0; row < grid.RowCount(); ++row)
        for (column = 1; column <= grid.ColumnCount(); ++column)
            if (!grid.CellAt(row, column)->members.empty()) return true;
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
    ASSERT_TRUE(PumpUntil([&] { return FirstFilledCell(*upper, row, column); }, 60000)) << "the states arrive";
    Pump(2500);
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    EXPECT_TRUE(SaveScreenshot(main, dir ? std::string(dir) + "/68-dbmatrix-indexes.png" : tree / "dbmatrix-indexes.png"));

    // A click on the cell's first name (the sheet's notification, wherever the cell lies on
    // the scrolled sheet): the index's constituents below.
    tagSHEETNOTIFYSTR click{};
    click.hdr.idFrom = CDBMatrixListView::kSheetId;
    click.hdr.code = SSN_LBUTTONDOWN;
    click.nValue1 = row;
    click.nValue2 = column;
    click.nValue3 = 0;
    upper->SendMessage(WM_NOTIFY, CDBMatrixListView::kSheetId, reinterpret_cast<LPARAM>(&click));
    const symbol_info index = upper->GetGrid().CellAt(row, column)->members.front();
    CDBMatrixListView* lower = tabbed->GetLowerView();
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return lower->GetMemberIndex() == index; }, 10000));
    Pump(2500);

    EXPECT_TRUE(SaveScreenshot(main, dir ? std::string(dir) + "/68-dbmatrix-constituents.png" : tree / "dbmatrix-constituents.png"));
}

}  // namespace
