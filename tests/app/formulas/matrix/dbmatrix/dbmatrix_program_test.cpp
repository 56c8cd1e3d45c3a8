// The two-period matrix in the running program: after the login its page (command 4461) shows
// the important indexes, each in the cell its served states select, and, once an index name is
// clicked, its constituents below. Pictures go to $QEN_SCREENSHOT_DIR when set.
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_tabbed_view.h"
#include "app/pages/page_frame.h"
#include "tests/app/shell/frame/online_frame_world.h"
#include "dmc/QuoApi.h"

#include <algorithm>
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
    CDBMatrixListView* upper = tabbed->GetMatrixList();
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->GetPageId(), 1231u);
    int row = -1, column = -1;
    ASSERT_TRUE(PumpUntil([&] { return FirstFilledCell(*upper, row, column); }, 60000)) << "the states arrive";
    Pump(2500);
    upper->RefreshStates();

    // Every member sits in the cell its four served states select, and in no other; a member
    // without states, or whose key no cell has, in none.
    const std::vector<MatrixItem>& states = upper->StateItems();
    auto served = [&](const symbol_info& member, uint16_t period) -> int8_t {
        qen::rs::recordset rs;
        if (period == 0 || QuoApi::GetTAMemoryRecordset(member, rs, period) >= 100 || !rs.is_valid() || rs.get_reccount() == 0)
            return 0;
        const int at = rs.get_fieldinfo_pos(6002);
        int value = 0;
        if (at < 0 || !rs.get_field(0, at).get(value)) return 0;
        return DBMatrixStateOf(states, QuoApi::GetTAMemoryString(6002, value));
    };
    const auto& periods = upper->GetPeriods();
    int placed = 0;
    for (const symbol_info& member : upper->GetMembers()) {
        const uint32_t key = DBMatrixGrid::MakeKey(served(member, periods[0]), served(member, periods[1]),
                                                   served(member, periods[2]), served(member, periods[3]));
        bool has_cell = false;
        int found = 0;
        for (const DBMatrixCell& cell : upper->GetGrid().Cells()) {
            has_cell = has_cell || (key != 0 && cell.key == key);
            if (std::find(cell.members.begin(), cell.members.end(), member) == cell.members.end()) continue;
            ++found;
            EXPECT_EQ(cell.key, key) << member.code;
        }
        EXPECT_EQ(found, has_cell ? 1 : 0) << member.code;
        placed += found;
    }
    EXPECT_GT(placed, 0);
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
    CDBMatrixListView* lower = tabbed->GetMemberList();
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return lower->GetMemberIndex() == index; }, 10000));
    Pump(2500);

    EXPECT_TRUE(SaveScreenshot(main, dir ? std::string(dir) + "/68-dbmatrix-constituents.png" : tree / "dbmatrix-constituents.png"));
}

}  // namespace
