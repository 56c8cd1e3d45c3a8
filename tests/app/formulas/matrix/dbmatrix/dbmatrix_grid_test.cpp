// The two-period matrix's model: headers from the state list and the periods, the cell of each
// member's four states, and the cells that column 0 and positions outside the matrix do not have.
#include "app/formulas/matrix/dbmatrix/dbmatrix_grid.h"

#include "base/common/xstr.h"

#include <gtest/gtest.h>

namespace {

std::string gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// Four states of distinct values, as DBMatrix.xml lists them.
std::vector<MatrixItem> States()
{
    return {{-10, gbk("向上"), gbk("上")}, {10, gbk("向下"), gbk("下")}, {-1, gbk("底"), gbk("底")}, {1, gbk("顶"), gbk("顶")}};
}

TEST(DBMatrixGrid, construction_periods_give_n_by_n_columns_and_n_rows)
{
    const auto items = States();
    const auto columns = BuildDBMatrixHeaders(items, 102, 101);
    const auto rows = BuildDBMatrixHeaders(items, 5, 0);
    ASSERT_EQ(columns.size(), 16u);
    ASSERT_EQ(rows.size(), 4u);
    // Week state first, day state second; positive codes take tag 2, negative tag 1.
    EXPECT_EQ(columns[1].text, CString(L"周上[BkColor=1]\n日下[BkColor=2]"));
    EXPECT_EQ(rows[3].text, CString(L"60分顶[BkColor=2]"));
    DBMatrixGrid grid;
    grid.Build(columns, rows);
    EXPECT_EQ(grid.ColumnCount(), 16);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cells().size(), 64u);
}

TEST(DBMatrixGrid, a_member_sits_only_in_the_cell_of_its_four_states)
{
    const auto items = States();
    DBMatrixGrid grid;
    grid.Build(BuildDBMatrixHeaders(items, 102, 101), BuildDBMatrixHeaders(items, 5, 0));
    struct Case {
        const char* week;
        const char* day;
        const char* hour;
        int row, column;  // -1: in no cell
    };
    const Case cases[] = {
        {"向下", "向上", "底", 2, 1 * 4 + 0 + 1},  // week entry 2, day entry 1, 60-minute entry 3
        {"顶", "顶", "向上", 0, 3 * 4 + 3 + 1},
        {"", "", "", -1, -1},                      // no texts: no state at all
        {"中枢", "另一个", "", -1, -1},            // texts the list does not have
        {"向下", "", "底", -1, -1},                // a key no cell has (the day state missing)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.week);
        grid.ClearMembers();
        const symbol_info member{1, "000001"};
        const uint32_t key = DBMatrixGrid::MakeKey(DBMatrixStateOf(items, gbk(c.week)), DBMatrixStateOf(items, gbk(c.day)),
                                                   DBMatrixStateOf(items, gbk(c.hour)), 0);
        EXPECT_EQ(grid.Place(member, key), c.row >= 0);
        int holding = 0;
        for (const DBMatrixCell& cell : grid.Cells()) holding += static_cast<int>(cell.members.size());
        EXPECT_EQ(holding, c.row >= 0 ? 1 : 0);
        if (c.row >= 0) {
            ASSERT_NE(grid.CellAt(c.row, c.column), nullptr);
            EXPECT_EQ(grid.CellAt(c.row, c.column)->members, std::vector<symbol_info>{member});
        }
    }
}

TEST(DBMatrixGrid, the_row_header_column_and_positions_outside_have_no_cell)
{
    const auto items = States();
    DBMatrixGrid grid;
    grid.Build(BuildDBMatrixHeaders(items, 101, 0), BuildDBMatrixHeaders(items, 5, 0));
    grid.Place({1, "000002"}, DBMatrixGrid::MakeKey(-10, 0, -10, 0));
    struct Case {
        int row, column;
        bool cell;
    };
    // Row 1, column 0 would read the last cell of row 0 by the position formula.
    const Case cases[] = {{0, 1, true}, {3, 4, true}, {1, 0, false}, {0, 0, false},
                          {-1, 1, false}, {4, 1, false}, {0, 5, false}, {0, -1, false}};
    for (const Case& c : cases) EXPECT_EQ(grid.CellAt(c.row, c.column) != nullptr, c.cell) << c.row << "," << c.column;
    EXPECT_EQ(grid.CellAt(0, 1)->members.size(), 1u);
}

}  // namespace
