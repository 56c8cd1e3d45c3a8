// The two-period matrix view on the test clock: analysis answers reach the cells only at the
// next 2-second tick, the member pop-up stays shut while the context menu is open and after a
// double click has gone to the chart, and a double click gives the chart the cell's members as
// page 1241.
#include "app/config/config.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_dialogs.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_list_view.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/listctrl.h"
#include "tests/app/pages/event_witness.h"
#include "tests/app/pages/page_world.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/analysis_states.h"
#include "tools/quote-server/record_builder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

namespace {

namespace ui = qen::winui::testing;
using namespace std::chrono_literals;
using page_test::single;

constexpr int32_t kBottom = -1;  // "底" at every period

class DBMatrixTimingTest : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        clock.set_local(2024, 3, 15, 10, 0, 0);
        // Enough stocks that the answered cell holds more names than it can show.
        const auto installation = quote_fixture::three_markets(30);
        quote_fixture::write_installation(tree.path(), installation);
        ASSERT_TRUE(QuoApi::Initialize(tree.path()));
        for (const auto& m : installation.markets) ASSERT_TRUE(QuoApi::AddMarket(m.id));
        const std::string bottom = XStr::UTF82GBK("底"), top = XStr::UTF82GBK("顶");
        single<CConfig>().GetDBMatrixConfig().StrokeItems = {{kBottom, bottom, bottom}, {1, top, top}};
        ASSERT_TRUE(single<CEventMan>().Start());
        RegisterDBMatrixDialogTemplates();
        // Low enough that a cell shows three names of the page's members.
        frame = MakeFrame(CSize(600, 200));
        view = CreateViewOf<CDBMatrixListView>(frame, CRect(0, 0, 600, 200));
        ASSERT_NE(view, nullptr);
        view->SubscribeEvents();
        witness = std::make_unique<page_test::EventWitness>(single<CEventMan>());
        view->OnCommand(1204);
        ASSERT_FALSE(view->GetMembers().empty());
    }
    void TearDown() override
    {
        ui::OnModalLoop(nullptr);
        ui::AnswerPopupMenus(nullptr);
        witness.reset();
        if (view) view->DestroyWindow();
        single<CEventMan>().Stop();
        single<CConfig>().GetDBMatrixConfig() = CDBMatrixConfig();
        PageWorld::TearDown();
        QuoApi::Uninitialize();
    }

    // The analysis snapshots of the first `count` members as the server answers them, every
    // period in state "底"; the module raises its answer event for each (members it has no
    // snapshot layout for stay out). Returns once the view has handled every event raised.
    void Answer(size_t count = SIZE_MAX)
    {
        dm_rec_info fields;
        fields.append({23, 6000, 6001, 6002, 6003, 6004, 6008, 6009, 6010, 6011});
        const auto& periods = quote_server::analysis_periods();
        const std::vector<symbol_info>& members = view->GetMembers();
        for (const symbol_info& member : std::vector<symbol_info>(members.begin(), members.begin() + std::min(count, members.size()))) {
            ta_memory_response_pkt2 resp;
            resp.sym = member;
            resp.rs = quote_server::blank_records(fields, static_cast<uint32_t>(periods.size()));
            for (size_t row = 0; row < periods.size(); ++row) {
                quote_server::put_number(resp.rs, static_cast<int>(row), 23, periods[row]);
                quote_server::put_number(resp.rs, static_cast<int>(row), 6002, kBottom);
            }
            dmc_QM::get_mutable_instance().recv_ta_memory_recovery(resp);
        }
        ASSERT_TRUE(witness->AwaitAllOffered());
    }
    // The cell the answered members land in: the first column and the first row.
    const DBMatrixCell& Filled() { return *view->GetGrid().CellAt(0, 1); }
    void Tick(std::chrono::milliseconds by)
    {
        clock.advance(by);
        ui::Pump();
    }
    void Notify(UINT code, int row, int column, int name = 0)
    {
        tagSHEETNOTIFYSTR note{};
        note.hdr.idFrom = CDBMatrixListView::kSheetId;
        note.hdr.code = code;
        note.nValue1 = row;
        note.nValue2 = column;
        note.nValue3 = name;
        note.nValue4 = 200;
        note.nValue5 = 200;
        view->SendMessage(WM_NOTIFY, CDBMatrixListView::kSheetId, reinterpret_cast<LPARAM>(&note));
        ui::Pump();
    }
    // The pop-ups a hover on the filled cell opens; each is closed at once.
    int PopupsOnHover()
    {
        int opened = 0;
        ui::OnModalLoop([&](CWnd* dialog) {
            ++opened;
            dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        Notify(SSN_HOVER, 0, 1);
        ui::OnModalLoop(nullptr);
        return opened;
    }
    // Fills the cell through the tick, as an answer does.
    void FillCells()
    {
        Answer();
        ASSERT_TRUE(view->IsDirty());
        Tick(CDBMatrixListView::kStatesMs * 1ms);
        ASSERT_GE(Filled().members.size(), 3u);
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    page_test::TestFrame* frame = nullptr;
    CDBMatrixListView* view = nullptr;
    std::unique_ptr<page_test::EventWitness> witness;
};

TEST_F(DBMatrixTimingTest, an_answer_fills_the_cells_at_the_next_two_second_tick_and_not_before)
{
    // The tick after the page was shown reads the states: none yet.
    Tick(2000ms);
    ASSERT_FALSE(view->IsDirty());
    ASSERT_TRUE(Filled().members.empty());

    Answer();
    ASSERT_TRUE(view->IsDirty()) << "the answer event marks the cells";
    EXPECT_TRUE(Filled().members.empty()) << "the event itself places nobody";
    Tick(1999ms);
    EXPECT_TRUE(Filled().members.empty()) << "before the tick";
    Tick(1ms);
    EXPECT_FALSE(Filled().members.empty()) << "at the tick";
    EXPECT_FALSE(view->IsDirty());
}

TEST_F(DBMatrixTimingTest, a_cell_whose_names_fit_opens_no_popup)
{
    Answer(1);
    ASSERT_TRUE(view->IsDirty());
    Tick(CDBMatrixListView::kStatesMs * 1ms);
    ASSERT_EQ(Filled().members.size(), 1u);
    ASSERT_TRUE(view->GetSheet().CellFits(0, 1));
    EXPECT_EQ(PopupsOnHover(), 0);
}

TEST_F(DBMatrixTimingTest, no_popup_while_the_menu_is_open_or_after_a_double_click_until_the_next_activation)
{
    FillCells();
    ASSERT_FALSE(view->GetSheet().CellFits(0, 1)) << "the fixture's cell overflows";
    EXPECT_EQ(PopupsOnHover(), 1);

    // A hover that arrives while the context menu is open.
    int opened_under_menu = -1;
    ui::AnswerPopupMenus([&](HMENU, UINT, POINT) {
        opened_under_menu = PopupsOnHover();
        return 0u;
    });
    Notify(SSN_RBUTTONDOWN, 0, 1);
    ui::AnswerPopupMenus(nullptr);
    EXPECT_EQ(opened_under_menu, 0);
    EXPECT_EQ(PopupsOnHover(), 1) << "the closed menu lifts the suppression";

    // A double click sends the view to the chart of the cell's members as page 1241.
    const symbol_info second = Filled().members[1];
    Notify(SSN_DBLCLICK, 0, 1, 1);
    auto& symbols = single<CSymbolManager>();
    EXPECT_EQ(symbols.GetCurrentPage(view->GetScreenIndex()), 1241);
    std::vector<symbol_info> chart_list;
    ASSERT_TRUE(symbols.GetSymbolList(1241, chart_list));
    EXPECT_EQ(chart_list, Filled().members);
    EXPECT_EQ(symbols.GetCurrentSymbol(view->GetScreenIndex()), second);
    EXPECT_EQ(PopupsOnHover(), 0) << "suppressed after the double click";
    view->Deactivate();
    view->Activate();
    EXPECT_EQ(PopupsOnHover(), 1) << "until the view is activated again";
}

TEST_F(DBMatrixTimingTest, the_popup_follows_the_selection_only_when_asked_and_its_double_click_opens_the_chart)
{
    FillCells();
    auto& symbols = single<CSymbolManager>();
    const int screen = view->GetScreenIndex();
    const std::vector<symbol_info> members = Filled().members;
    const std::string selected = std::to_string(members[1].market) + ":" + members[1].code;
    // Off as the view opens it in member-list mode, on as in list mode.
    for (const bool follow : {false, true}) {
        SCOPED_TRACE(follow);
        frame->Forget();
        symbols.SetCurrentSymbol(members[0], screen);
        CDBMatixDetailDlg popup(view);
        popup.SetMembers(members);
        popup.SetFollowSelection(follow);
        popup.SetPageId(1204);
        bool posted = false;
        ui::OnModalLoop([&](CWnd* dialog) {
            CListCtrl& list = popup.GetList();
            list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ui::Pump();
            posted = std::any_of(frame->delivered.begin(), frame->delivered.end(),
                                 [&](const page_test::Delivered& d) { return d.first == selected; });
            NMITEMACTIVATE activate{};
            activate.hdr.hwndFrom = list.GetSafeHwnd();
            activate.hdr.idFrom = CDBMatixDetailDlg::kList;
            activate.hdr.code = NM_DBLCLK;
            activate.iItem = 2;
            dialog->SendMessage(WM_NOTIFY, CDBMatixDetailDlg::kList, reinterpret_cast<LPARAM>(&activate));
            // Never left waiting: a double click that did nothing is cancelled.
            if (symbols.GetCurrentSymbol(screen) != members[2]) dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(popup.DoModal(), IDOK) << "the double click ends the pop-up";
        ui::OnModalLoop(nullptr);
        EXPECT_EQ(posted, follow) << "the selected row went to the group";
        EXPECT_EQ(symbols.GetCurrentSymbol(screen), members[2]);
        EXPECT_EQ(symbols.GetCurrentPage(screen), 1204);
        std::vector<symbol_info> list;
        ASSERT_TRUE(symbols.GetSymbolList(1204, list));
        EXPECT_EQ(list, members);
    }
}

}  // namespace
