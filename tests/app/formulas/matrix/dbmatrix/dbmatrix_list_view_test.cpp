// The two-period matrix view logged in to the loopback server: every member in the cell its
// four served states select and in no other, pages and commands, member-list mode, settings and
// the cells the row-header column does not have.
#include "app/config/config.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "tests/app/pages/page_world.h"
#include "tests/app/shell/frame/loopback_login.h"

#include <boost/property_tree/ptree.hpp>

#include <set>

namespace {

namespace ui = qen::winui::testing;
using page_test::single;

std::string ToGbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// The states the server gives, as the shipped DBMatrix.xml lists them.
std::vector<MatrixItem> ServedStates()
{
    std::vector<MatrixItem> items;
    const std::pair<int, const char*> states[] = {{-10, "向上"}, {10, "向下"},     {-1, "底"},       {1, "顶"},
                                                  {-3, "底形成"}, {3, "顶形成"}, {-5, "强底形成"}, {5, "强顶形成"}};
    for (const auto& [value, name] : states) items.push_back({value, ToGbk(name), ToGbk(name)});
    return items;
}

class DBMatrixListViewTest : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        login.start("demo");
        // The symbol tables arrive after the login.
        ASSERT_TRUE(ui::PumpUntil([] { return QuoApi::SymbolIsIndex({1, "399006"}); }, 30000));
        CDBMatrixConfig& config = single<CConfig>().GetDBMatrixConfig();
        config.StrokeItems = ServedStates();
        config.FractalItems = {ServedStates()[2], ServedStates()[3]};
        frame = MakeFrame(CSize(1000, 700));
        view = CreateViewOf<CDBMatrixListView>(frame, CRect(0, 0, 1000, 700));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        if (view) view->DestroyWindow();
        single<CConfig>().GetDBMatrixConfig() = CDBMatrixConfig();
        login.stop();
        PageWorld::TearDown();
    }

    // The state byte of a member's served analysis value of one period.
    int8_t ServedState(const symbol_info& member, uint16_t period, uint16_t base) const
    {
        if (period == 0) return 0;
        qen::rs::recordset rs;
        if (QuoApi::GetTAMemoryRecordset(member, rs, period) >= 100 || !rs.is_valid() || rs.get_reccount() == 0) return 0;
        const int index = rs.get_fieldinfo_pos(base);
        int value = 0;
        if (index < 0 || !rs.get_field(0, index).get(value)) return 0;
        return DBMatrixStateOf(ServedStates(), QuoApi::GetTAMemoryString(base, value));
    }
    // Every member's stroke state of the three construction periods has arrived.
    bool AllServed() const
    {
        for (const symbol_info& member : view->GetMembers())
            for (const uint16_t period : {102, 101, 5})
                if (ServedState(member, period, 6002) == 0) return false;
        return true;
    }

    frame_test::loopback_login login;
    page_test::TestFrame* frame = nullptr;
    CDBMatrixListView* view = nullptr;
};

TEST_F(DBMatrixListViewTest, every_member_sits_in_the_cell_of_its_served_states_and_in_no_other)
{
    view->SetPage(1204);
    ASSERT_FALSE(view->GetMembers().empty());
    ASSERT_TRUE(ui::PumpUntil([&] { return AllServed(); }, 30000));
    view->RefreshStates();
    const auto& periods = view->GetPeriods();
    std::set<symbol_info> placed;
    for (const symbol_info& member : view->GetMembers()) {
        const uint32_t key = DBMatrixGrid::MakeKey(ServedState(member, periods[0], 6002), ServedState(member, periods[1], 6002),
                                                   ServedState(member, periods[2], 6002), ServedState(member, periods[3], 6002));
        int found = 0;
        for (const DBMatrixCell& cell : view->GetGrid().Cells()) {
            const bool in = std::find(cell.members.begin(), cell.members.end(), member) != cell.members.end();
            found += in;
            if (in) EXPECT_EQ(cell.key, key) << member.code;
        }
        EXPECT_EQ(found, 1) << member.code;
        placed.insert(member);
    }
    EXPECT_FALSE(placed.empty());
    // The sheet shows each cell's names.
    const DBMatrixGrid& grid = view->GetGrid();
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 1; c <= grid.ColumnCount(); ++c) {
            auto* cell = static_cast<tagSSListItemGrid*>(view->GetSheet().GetGridObject(r, c));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->vItems.size(), grid.CellAt(r, c)->members.size());
        }
}

TEST_F(DBMatrixListViewTest, pages_come_from_commands_and_constituents_from_index_symbols)
{
    EXPECT_EQ(view->OnCommand(5000), 1);
    EXPECT_EQ(view->GetPageId(), 0u) << "5000 is no page";
    view->OnCommand(1204);
    EXPECT_EQ(view->GetPageId(), 1204u);
    const auto members = view->GetMembers();
    view->ChangeSymbol({1, "399006"});
    EXPECT_EQ(view->GetPageId(), 1204u) << "symbols move only the member-list view";

    view->SetMemberListMode(true);
    EXPECT_EQ(view->OnCommand(1209), 0);
    EXPECT_EQ(view->GetPageId(), 1204u);
    view->ChangeSymbol({1, "000001"});
    EXPECT_EQ(view->GetPageId(), 1204u) << "not an index";
    view->ChangeSymbol({1, "399006"});
    EXPECT_EQ(view->GetPageId(), static_cast<uint32_t>(CDBMatrixListView::kConstituentsPage));
    EXPECT_EQ(view->GetMemberIndex(), (symbol_info{1, "399006"}));
}

TEST_F(DBMatrixListViewTest, modes_and_settings_rebuild_the_headers_and_keep_the_widths)
{
    ASSERT_EQ(view->GetColumnHeaders().size(), 64u);
    ASSERT_EQ(view->GetRowHeaders().size(), 8u);
    CDBMatrixSheetWnd& sheet = view->GetSheet();
    // A column resized by the user.
    sheet.SetColumnWidth(1, 77);
    tagSHEETNOTIFYSTR sized{};
    sized.hdr.idFrom = CDBMatrixListView::kSheetId;
    sized.hdr.code = SSN_COLUMNSIZED;
    view->SendMessage(WM_NOTIFY, CDBMatrixListView::kSheetId, reinterpret_cast<LPARAM>(&sized));
    view->SetSignalMode(0);
    EXPECT_EQ(view->GetColumnHeaders().size(), 64u) << "the current mode changes nothing";
    view->SetSignalMode(1);
    ASSERT_EQ(view->GetColumnHeaders().size(), 4u);
    EXPECT_EQ(view->GetColumnHeaders()[0].name1, ToGbk("底"));
    EXPECT_EQ(sheet.GetColumnWidth(1), 77) << "kept across the switch";
    EXPECT_EQ(sheet.GetColumnWidth(3), CDBMatrixListView::kColumnWidth);

    // Settings without the first column period restore the construction periods and mode.
    boost::property_tree::ptree without;
    without.put("<xmlattr>.ViewType", 49);
    without.put("<xmlattr>.ColCycle2", 3);
    without.put("<xmlattr>.CHSTA", 1);
    ASSERT_TRUE(view->LoadSettings(without));
    EXPECT_EQ(view->GetPeriods(), (std::array<uint16_t, 4>{102, 101, 5, 0}));
    EXPECT_EQ(view->GetSignalMode(), 0);
    boost::property_tree::ptree saved;
    view->SetPeriods({101, 0, 5, 0});
    view->Rebuild();
    ASSERT_TRUE(view->SaveSettings(saved));
    EXPECT_EQ(saved.get<int>("<xmlattr>.ColCycle1"), 101);
    EXPECT_EQ(saved.get<int>("<xmlattr>.RowCycle1"), 5);
    EXPECT_EQ(view->GetColumnHeaders().size(), 8u);
}

TEST_F(DBMatrixListViewTest, the_row_header_column_carries_no_cell)
{
    view->SetPage(1204);
    ASSERT_TRUE(ui::PumpUntil([&] { return AllServed(); }, 30000));
    view->RefreshStates();
    // A click on the row header of row 1 selects (1, 0): position 1 x columns - 1 would read the
    // last cell of row 0.
    CDBMatrixSheetWnd& sheet = view->GetSheet();
    CRect header;
    ASSERT_TRUE(sheet.GetGridVisibleRect(1, 0, header));
    sheet.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(header.left + 5, header.top + 5));
    ASSERT_EQ(sheet.GetSelectedRow(), 1);
    ASSERT_EQ(sheet.GetSelectedColumn(), 0);
    std::vector<symbol_info> appended;
    view->AppendCurrentSymbol(appended);
    EXPECT_TRUE(appended.empty());
    // A hover there opens no pop-up either.
    bool popped = false;
    ui::OnModalLoop([&](CWnd* dialog) {
        popped = true;
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    tagSHEETNOTIFYSTR hover{};
    hover.hdr.idFrom = CDBMatrixListView::kSheetId;
    hover.hdr.code = SSN_HOVER;
    hover.nValue1 = 1;
    hover.nValue2 = 0;
    view->SendMessage(WM_NOTIFY, CDBMatrixListView::kSheetId, reinterpret_cast<LPARAM>(&hover));
    ui::OnModalLoop(nullptr);
    EXPECT_FALSE(popped);
}

}  // namespace
