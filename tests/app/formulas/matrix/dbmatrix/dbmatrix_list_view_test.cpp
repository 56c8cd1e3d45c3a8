// The two-period matrix view over the fixture's markets: pages and commands, member-list mode,
// modes and settings, and which analysis answers mark its cells.
#include "app/config/config.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_dialogs.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_basemodule.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_events.h"
#include "tests/app/pages/page_world.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/record_builder.h"

#include <boost/property_tree/ptree.hpp>


namespace {

namespace ui = qen::winui::testing;
using page_test::single;

std::string ToGbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// The states the server gives, as the shipped DBMatrix.xml lists them.
std::vector<MatrixItem> ServedStates()
{
    std::vector<MatrixItem> items;
    // The order counts: SetUp picks entries 2 and 3, "底" and "顶", by position as the fractal
    // states.
    const std::pair<int, const char*> states[] = {{-10, "向上"}, {10, "向下"},     {-1, "底"},       {1, "顶"},
                                                  {-3, "底形成"}, {3, "顶形成"}, {-5, "强底形成"}, {5, "强顶形成"}};
    for (const auto& [value, name] : states) items.push_back({value, ToGbk(name), ToGbk(name)});
    return items;
}

// Each test gets its own installation on disk, a config of eight stroke and two fractal states,
// and a view that no page command has reached yet. The header counts the tests expect are products
// of these state counts over the periods in use.
class DBMatrixListViewTest : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        // The block's index has to be in the installation before it is written, since QuoApi loads
        // its symbols from that directory.
        auto installation = quote_fixture::three_markets();
        // An index of a block, beside the exchange's own indexes.
        installation.markets[0].symbols.push_back(quote_fixture::plain_symbol(kBlockIndex.code, "Block Index", 0x0101));
        quote_fixture::write_installation(tree.path(), installation);
        ASSERT_TRUE(QuoApi::Initialize(tree.path()));
        for (const auto& m : installation.markets) ASSERT_TRUE(QuoApi::AddMarket(m.id));
        // The states go in before the view is created: the tests find 64 column headers right
        // after SetUp, with no rebuild in between.
        CDBMatrixConfig& config = single<CConfig>().GetDBMatrixConfig();
        config.StrokeItems = ServedStates();
        config.FractalItems = {ServedStates()[2], ServedStates()[3]};
        frame = MakeFrame(CSize(1000, 700));
        view = CreateViewOf<CDBMatrixListView>(frame, CRect(0, 0, 1000, 700));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // The view goes first, while the config and the quote data it works on still exist. It is
        // null when an assertion ended SetUp early.
        if (view) view->DestroyWindow();
        ui::OnModalLoop(nullptr);
        single<CConfig>().GetDBMatrixConfig() = CDBMatrixConfig();
        PageWorld::TearDown();
        QuoApi::Uninitialize();
        // The block module is one instance for the whole process, so a block made by one test
        // would otherwise still be there in the next.
        dmc_BM::get_mutable_instance().clear();
    }

    static inline const symbol_info kBlockIndex{1, "399100"};

    page_test::TestFrame* frame = nullptr;
    CDBMatrixListView* view = nullptr;
};

TEST_F(DBMatrixListViewTest, pages_come_from_commands_and_constituents_from_index_symbols)
{
    // The page id is 0 until a page command is accepted, so 0 afterwards shows that 5000 was
    // turned down.
    EXPECT_EQ(view->OnCommand(5000), 1);
    EXPECT_EQ(view->GetPageId(), 0u) << "5000 is no page";
    view->OnCommand(1204);
    EXPECT_EQ(view->GetPageId(), 1204u);
    const auto members = view->GetMembers();
    view->ChangeSymbol({1, "399006"});
    EXPECT_EQ(view->GetPageId(), 1204u) << "symbols move only the member-list view";

    // From here the roles swap: page commands return 0 and leave the page alone, while index
    // symbols choose it.
    view->SetMemberListMode(true);
    EXPECT_EQ(view->OnCommand(1209), 0);
    EXPECT_EQ(view->GetPageId(), 1204u);
    view->ChangeSymbol({1, "000001"});
    EXPECT_EQ(view->GetPageId(), 1204u) << "not an index";
    view->ChangeSymbol({1, "399006"});
    EXPECT_EQ(view->GetPageId(), static_cast<uint32_t>(CDBMatrixListView::kConstituentsPage));
    EXPECT_EQ(view->GetMemberIndex(), (symbol_info{1, "399006"}));
}

TEST_F(DBMatrixListViewTest, another_index_shows_the_page_of_its_block_once)
{
    auto& blocks = dmc_BM::get_mutable_instance();
    // Results below 100 count as success. The block must exist before an index can be tied to it.
    ASSERT_LT(blocks.create_block("X", "P"), 100);
    ASSERT_LT(blocks.set_block_index({"X", "P"}, kBlockIndex), 100);
    ASSERT_TRUE(QuoApi::SymbolIsIndex(kBlockIndex));
    const block_info block = BlockApi::GetBlockInfoByIndex(kBlockIndex);
    // The page number is assigned on registration, so the test reads it back instead of assuming
    // one; block pages start at 10001.
    ASSERT_TRUE(AddBlockCmdId(block));
    const int page = GetBlockCmdId(block);
    ASSERT_GE(page, 10001);

    view->SetMemberListMode(true);
    view->ChangeSymbol(kBlockIndex);
    EXPECT_EQ(view->GetPageId(), static_cast<uint32_t>(page));
    EXPECT_EQ(view->GetMemberIndex(), kBlockIndex);
    // An exchange index in between, then the block's index again: its page once more.
    view->ChangeSymbol({1, "399006"});
    EXPECT_EQ(view->GetPageId(), static_cast<uint32_t>(CDBMatrixListView::kConstituentsPage));
    view->ChangeSymbol(kBlockIndex);
    EXPECT_EQ(view->GetPageId(), static_cast<uint32_t>(page));
}

TEST_F(DBMatrixListViewTest, cancelling_the_period_dialog_still_rebuilds_the_matrix)
{
    RegisterDBMatrixDialogTemplates();
    // Periods set without a rebuild: the headers afterwards tell whether one ran.
    const std::array<uint16_t, 4> periods{101, 0, 5, 0};
    // The first two entries are the column periods and the last two the row periods; 0 leaves a
    // place unused. SetPeriods only stores them, so the 64 headers of the old periods remain.
    view->SetPeriods(periods);
    ASSERT_EQ(view->GetColumnHeaders().size(), 64u);
    int opened = 0;
    // The dialog runs modally inside EditPeriods, so it has to be cancelled from this hook or the
    // call would not return.
    ui::OnModalLoop([&](CWnd* dialog) {
        if (!dynamic_cast<CDBMatixSetDlg*>(dialog)) return;
        ++opened;
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    view->EditPeriods();
    ui::OnModalLoop(nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(view->GetPeriods(), periods);
    // With one column period left, the 8 x 8 = 64 combinations shrink to 8; the sheet has 9
    // columns because its column 0 holds the row headers.
    EXPECT_EQ(view->GetColumnHeaders().size(), 8u) << "one column per day state";
    EXPECT_EQ(view->GetSheet().GetColumnCount(), 9);
}

TEST_F(DBMatrixListViewTest, modes_and_settings_rebuild_the_headers_and_keep_the_widths)
{
    ASSERT_EQ(view->GetColumnHeaders().size(), 64u);
    ASSERT_EQ(view->GetRowHeaders().size(), 8u);
    CDBMatrixSheetWnd& sheet = view->GetSheet();
    // A column resized by the user.
    sheet.SetColumnWidth(1, 77);
    // The width is set from code, so the test sends the notification itself to tell the view of a
    // resize.
    tagSHEETNOTIFYSTR sized{};
    sized.hdr.idFrom = CDBMatrixListView::kSheetId;
    sized.hdr.code = SSN_COLUMNSIZED;
    view->SendMessage(WM_NOTIFY, CDBMatrixListView::kSheetId, reinterpret_cast<LPARAM>(&sized));
    view->SetSignalMode(0);
    EXPECT_EQ(view->GetColumnHeaders().size(), 64u) << "the current mode changes nothing";
    // Mode 1 takes the two fractal states: 2 x 2 = 4 columns over the two column periods, "底"
    // first.
    view->SetSignalMode(1);
    ASSERT_EQ(view->GetColumnHeaders().size(), 4u);
    EXPECT_EQ(view->GetColumnHeaders()[0].name1, ToGbk("底"));
    EXPECT_EQ(sheet.GetColumnWidth(1), 77) << "kept across the switch";
    // Column 3 was never resized, so it has the default width.
    EXPECT_EQ(sheet.GetColumnWidth(3), CDBMatrixListView::kColumnWidth);

    // Settings without the first column period restore the construction periods and mode.
    boost::property_tree::ptree without;
    // The second column period and CHSTA are given, yet without ColCycle1 neither is used: the
    // periods return to 102, 101, 5, 0 and the mode goes from 1 back to 0.
    without.put("<xmlattr>.ViewType", 49);
    without.put("<xmlattr>.ColCycle2", 3);
    without.put("<xmlattr>.CHSTA", 1);
    ASSERT_TRUE(view->LoadSettings(without));
    EXPECT_EQ(view->GetPeriods(), (std::array<uint16_t, 4>{102, 101, 5, 0}));
    EXPECT_EQ(view->GetSignalMode(), 0);
    boost::property_tree::ptree saved;
    // Periods 101 and 5 stand first in their pairs, so they are saved as ColCycle1 and RowCycle1.
    view->SetPeriods({101, 0, 5, 0});
    view->Rebuild();
    ASSERT_TRUE(view->SaveSettings(saved));
    EXPECT_EQ(saved.get<int>("<xmlattr>.ColCycle1"), 101);
    EXPECT_EQ(saved.get<int>("<xmlattr>.RowCycle1"), 5);
    EXPECT_EQ(view->GetColumnHeaders().size(), 8u);
}

TEST_F(DBMatrixListViewTest, only_an_answer_for_an_item_and_period_of_the_matrix_marks_the_cells)
{
    view->OnCommand(1204);
    ASSERT_FALSE(view->GetMembers().empty());
    // The construction matrix: strokes (6002) at week, day and 60 minutes.
    struct Case {
        uint16_t item, period;
        bool marks;
    };
    // Item and period must both match: 6002 at 3 has the wrong period, 6000 at 101 and 7000 at 102
    // the wrong item.
    const Case cases[] = {{6002, 101, true}, {6002, 5, true}, {6002, 3, false}, {6000, 101, false}, {7000, 102, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " at " << c.period);
        // The states tick clears the mark, so each case starts unmarked and cannot pass on the
        // result of the one before.
        view->SendMessage(WM_TIMER, CDBMatrixListView::kStatesTimer, 0);
        ASSERT_FALSE(view->IsDirty());
        dm_rec_info fields;
        // The item travels as a field of the record set and the period as the answer's type. The
        // single record is blank, so the mark does not hang on a state value.
        fields.append(c.item);
        auto answer = std::make_shared<dm_evt_ta_item_memory_recovery>();
        answer->symbols = {view->GetMembers().front()};
        answer->type = c.period;
        answer->records = quote_server::blank_records(fields, 1);
        // The handler is called directly rather than through the event manager, so the mark can be
        // checked at once.
        view->OnTaItemMemoryRecoveryEvent(answer);
        EXPECT_EQ(view->IsDirty(), c.marks);
    }
}

}  // namespace
