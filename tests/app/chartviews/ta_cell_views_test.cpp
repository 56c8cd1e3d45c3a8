// The multi-period and multi-symbol grids of small K-line cells in the page tests' world over a
// quote installation of the fixture's markets: the grids and the periods of their cells, the
// shared period table and its saving, the active cell, the page of the screen's list the cells
// show and the paging through it, what goes to every cell, the surplus cells of a smaller grid,
// the formula picker's choice and the context menu.
#include "app/chartviews/mini_ta_view.h"
#include "app/chartviews/multi_cycle_ta_view.h"
#include "app/chartviews/multi_symbol_ta_view.h"

#include "app/charts/ta_study.h"
#include "app/config/config.h"
#include "app/config/interface_config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/chartviews/menu_probe.h"
#include "tests/app/chartviews/quote_page_world.h"

#include <cstdio>
#include <vector>

using namespace qen::winui::testing;

namespace ta_cell_views_test {

using page_test::single;
using Periods = std::vector<unsigned short>;

// Nine periods, one for each cell of the largest multi-period grid. Smaller grids take them from
// the front.
const std::vector<int32_t> kDefaultPeriods{1, 2, 3, 4, 5, 101, 102, 103, 105};

// Prepares the two cell grids: chart formulas, registered cell views, known grid sizes, a list of
// 30 symbols and a current symbol in its middle. The period table and the configuration are shared
// between views, so they are set before each test and put back after it.
class TACellWorld : public page_test::QuotePageWorld {
protected:
    void SetUp() override
    {
        QuotePageWorld::SetUp();
        ASSERT_TRUE(ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR));
        RegisterMiniTAViews();
        // Every view made copies the whole list into the shared table: each test starts from it.
        ui().MultiCycleTypes = kDefaultPeriods;
        // These are indexes into the tables of grids and not cell counts: 1 gives the multi-period
        // view six cells and 2 gives the multi-symbol view nine.
        ui().MultiCycleNum = 1;
        ui().MultiSymbolNum = 2;
        frame = MakeFrame(CSize(900, 600));
        SetList(30);
        // Position 10 leaves room on both sides, so a page of nine starts at 6 and is not cut off
        // at either end of the list.
        single<CSymbolManager>().SetCurrentSymbol(list[10]);
    }
    void TearDown() override
    {
        QuotePageWorld::TearDown();
        single<CSymbolManager>().ResetSymbolList(CMultiSymbolTAView::kFallbackPage);
        ui() = CInterfaceConfig{};
        // The periods have to be restored before the view below is constructed, because its
        // constructor copies them into the shared table.
        ui().MultiCycleTypes = kDefaultPeriods;
        CMultiCycleTAView reset;  // the shared table back to the initial periods
    }

    // Returns the shared configuration by reference, so an assignment through it is seen by the
    // next view made.
    static CInterfaceConfig& ui() { return single<CConfig>().GetInterfaceConfig(); }

    // The screen's page: `count` symbols 600000, 600001...
    void SetList(int count)
    {
        list.clear();
        for (int i = 0; i < count; ++i) {
            // Six digits and the terminating zero need 7 of the 8 bytes.
            char code[8];
            std::snprintf(code, sizeof code, "%06d", 600000 + i);
            list.push_back(symbol_info{2, code});
        }
        // Gathered once first: a page gathered later would replace the list set here.
        std::vector<symbol_info> gathered;
        single<CSymbolManager>().GetSymbolList(CMultiSymbolTAView::kFallbackPage, gathered);
        single<CSymbolManager>().SetSymbolList(CMultiSymbolTAView::kFallbackPage, list);
    }

    // Creates a grid over the whole frame, activates it and lets pending messages run, so a test
    // finds its cells filled. Set the configuration before the call, as a new grid takes its size
    // and periods from there.
    template <class View>
    View* MakeGrid()
    {
        auto* grid = CreateViewOf<View>(frame, CRect(0, 0, 900, 600));
        if (!grid) return nullptr;
        grid->Activate();
        Pump(50);
        return grid;
    }
    static Periods PeriodsOf(const CCellView* grid)
    {
        Pump(50);
        Periods periods;
        // The cells are stored as base views; the cast holds because both grids are made of
        // CMiniTAView cells.
        for (CBaseView* cell : grid->GetCells()) periods.push_back(static_cast<CMiniTAView*>(cell)->GetHistoryType());
        return periods;
    }
    static std::vector<symbol_info> Shown(const CCellView* grid)
    {
        Pump(50);
        std::vector<symbol_info> shown;
        for (CBaseView* cell : grid->GetCells()) shown.push_back(cell->GetCurrentSymbol());
        return shown;
    }
    // The symbols a grid should show from position `from`. Positions past the end give an empty
    // symbol, so with a list of 5, Slice(0, 9) is five symbols followed by four empty ones.
    std::vector<symbol_info> Slice(int from, int count) const
    {
        std::vector<symbol_info> s;
        for (int i = from; i < from + count; ++i) s.push_back(i < static_cast<int>(list.size()) ? list[i] : symbol_info{});
        return s;
    }
    // Reads the mark from the first pane of each cell, which shows whether the active cell is the
    // one drawn as active and the only one.
    static std::vector<bool> Marked(const CCellView* grid)
    {
        std::vector<bool> marked;
        for (CBaseView* cell : grid->GetCells()) marked.push_back(static_cast<CMiniTAView*>(cell)->GetPane(0).IsActive());
        return marked;
    }

    page_test::TestFrame* frame = nullptr;
    std::vector<symbol_info> list;
};

// ---- the multi-period view ----

TEST_F(TACellWorld, TheConfiguredGridGivesCellsTheirPeriodsAndALargerGridAddsTheNextPeriods)
{
    struct Case {
        int configured;
        Periods periods;
    };
    const Case cases[] = {
        {0, {1, 2, 3, 4}},
        {1, {1, 2, 3, 4, 5, 101}},
        {2, {1, 2, 3, 4, 5, 101, 102, 103, 105}},
        {3, {1, 2, 3, 4, 5, 101}},  // outside the table: the 2 x 3 it starts with
    };
    for (const Case& c : cases) {
        // The grid number is read when the view is made, so it is set before each MakeGrid.
        ui().MultiCycleNum = c.configured;
        auto* grid = MakeGrid<CMultiCycleTAView>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(PeriodsOf(grid), c.periods) << c.configured;
        EXPECT_EQ(Shown(grid), std::vector<symbol_info>(c.periods.size(), list[10])) << "every cell shows the current symbol";
        // The grid is destroyed so that the next case runs with its own view alone.
        grid->DestroyWindow();
    }

    ui().MultiCycleNum = 1;
    auto* grid = MakeGrid<CMultiCycleTAView>();
    ASSERT_NE(grid, nullptr);
    // A grid command is the first command plus the index of the grid. Going from 2 x 3 to 3 x 3
    // keeps the six cells and adds three, which take the table's entries 6 to 8: 102, 103 and 105.
    grid->OnCommand(CMultiCycleTAView::kFirstGridCommand + 2);
    EXPECT_EQ(ui().MultiCycleNum, 2);
    EXPECT_EQ(PeriodsOf(grid), (Periods{1, 2, 3, 4, 5, 101, 102, 103, 105}));
    EXPECT_EQ(Shown(grid), std::vector<symbol_info>(9, list[10])) << "the added cells show the symbol too";
    EXPECT_EQ(grid->GetRows(), 3);
    EXPECT_EQ(grid->GetColumns(), 3);
}

// The command changes the active cell, its entry in the shared table and the saved list. The
// restart part shows that the saved list alone is enough to bring the period back.
TEST_F(TACellWorld, APeriodChosenForTheActiveCellChangesOnlyItAndIsReadBackAfterARestart)
{
    ui().MultiCycleNum = 1;
    auto* grid = MakeGrid<CMultiCycleTAView>();
    ASSERT_NE(grid, nullptr);
    // Cell 2 starts with period 3; the command below turns it into 102.
    grid->SetActiveCell(2);
    grid->OnCommand(6356);  // "周线"
    EXPECT_EQ(PeriodsOf(grid), (Periods{1, 2, 102, 4, 5, 101}));
    EXPECT_EQ(CMultiCycleTAView::GetPeriodTable()[2], 102);

    // A restart: the shared table starts from the initial periods and reads the saved list.
    ui().MultiCycleTypes = kDefaultPeriods;
    { CMultiCycleTAView reset; }
    // Makes sure the change is gone from memory, so that the 102 found further down can only come
    // from the loaded configuration.
    ASSERT_EQ(CMultiCycleTAView::GetPeriodTable()[2], 3);
    ui().Load();
    auto* restarted = MakeGrid<CMultiCycleTAView>();
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(PeriodsOf(restarted), (Periods{1, 2, 102, 4, 5, 101}));
}

// The second case depends on the first: its two entries overwrite the first two of the table, and
// the remaining seven are still those of the twelve-entry list, which was cut after 104.
TEST_F(TACellWorld, ThePeriodListFillsAtMostNineEntriesAndShorterListsKeepTheRest)
{
    struct Case {
        std::vector<int32_t> listed;
        Periods table;
    };
    const Case cases[] = {
        {{6, 2, 3, 4, 5, 101, 102, 103, 104, 105, 106, 1}, {6, 2, 3, 4, 5, 101, 102, 103, 104}},
        {{104, 106}, {104, 106, 3, 4, 5, 101, 102, 103, 104}},  // the rest as the previous view left them
    };
    for (const Case& c : cases) {
        ui().MultiCycleTypes = c.listed;
        // Constructing the view is enough to fill the table; no window is needed.
        CMultiCycleTAView view;
        const auto& table = CMultiCycleTAView::GetPeriodTable();
        EXPECT_EQ(Periods(table.begin(), table.end()), c.table);
    }
}

TEST_F(TACellWorld, LeftAndRightWrapAroundTheCellsAndMarkTheActiveOne)
{
    ui().MultiCycleNum = 0;
    auto* grid = MakeGrid<CMultiCycleTAView>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetCells().size(), 4u);
    // One step left of index 0 wraps to 3 in a grid of four, and one step right of 3 wraps back to
    // 0.
    grid->OnKeyLeft();
    EXPECT_EQ(grid->GetActiveIndex(), 3) << "Left on the first cell activates the fourth";
    EXPECT_EQ(Marked(grid), (std::vector<bool>{false, false, false, true}));
    grid->OnKeyRight();
    EXPECT_EQ(grid->GetActiveIndex(), 0);
    EXPECT_EQ(Marked(grid), (std::vector<bool>{true, false, false, false}));

    // Keys pressed on a cell reach the grid.
    grid->GetCells()[1]->SetFocus();
    KeyPress(VK_LEFT);
    Pump(50);
    // Cell 1 had the focus but cell 0 was still the active one, so Left wraps to 3. Had the focus
    // moved the active cell, the result would be 0.
    EXPECT_EQ(grid->GetActiveIndex(), 3);
}

// Shrinks a grid from nine cells to four while the active cell is one of those removed, then
// checks that the five are gone from event dispatch as well as from the view manager.
TEST_F(TACellWorld, SurplusCellsLeaveTheDispatcherAndTheFactoryBeforeTheyGo)
{
    ui().MultiCycleNum = 2;
    auto* grid = MakeGrid<CMultiCycleTAView>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetCells().size(), 9u);
    grid->SetActiveCell(8);
    // The receivers are collected while their cells still exist. After the shrink the pointers
    // serve only as keys for the lookup and must not be dereferenced.
    std::vector<CEventReceiver*> surplus;
    for (size_t i = 4; i < 9; ++i) surplus.push_back(&grid->GetCells()[i]->GetReceiver());
    const size_t views = single<CViewManager>().GetViewCount();

    grid->OnCommand(CMultiCycleTAView::kFirstGridCommand + 0);
    Pump(50);
    ASSERT_EQ(grid->GetCells().size(), 4u);
    for (CEventReceiver* receiver : surplus) EXPECT_FALSE(single<CEventMan>().HasReceiver(receiver));
    // The count drops by exactly the cells 4 to 8, and none of them is kept parked.
    EXPECT_EQ(single<CViewManager>().GetViewCount(), views - 5);
    EXPECT_EQ(single<CViewManager>().GetParkedCount(), 0u);
    EXPECT_EQ(grid->GetActiveIndex(), 0) << "the active cell went with the surplus";
    EXPECT_EQ(PeriodsOf(grid), (Periods{1, 2, 3, 4}));
}

// ---- the multi-symbol view ----

TEST_F(TACellWorld, TheCellsShowThePageAroundTheCurrentSymbol)
{
    struct Case {
        int current, first;
    };
    // The page starts four positions before the current symbol but not below 0: 10 gives 6, 2 and
    // 4 give 0, 29 gives 25. In the last case only five symbols remain and the other four cells
    // are empty.
    const Case cases[] = {{10, 6}, {2, 0}, {4, 0}, {29, 25}};
    for (const Case& c : cases) {
        single<CSymbolManager>().SetCurrentSymbol(list[static_cast<size_t>(c.current)]);
        auto* grid = MakeGrid<CMultiSymbolTAView>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetFirstPosition(), c.first) << c.current;
        EXPECT_EQ(Shown(grid), Slice(c.first, 9)) << c.current;
        // Opening the grid moves the current symbol to that of the first cell, which is why each
        // case sets its own current symbol beforehand.
        EXPECT_EQ(single<CSymbolManager>().GetCurrentSymbol(), list[static_cast<size_t>(c.first)])
            << "the first cell is active and its symbol current";
        EXPECT_EQ(Marked(grid)[0], true);
        grid->DestroyWindow();
    }
}

TEST_F(TACellWorld, PagingWrapsPastTheEndAndStopsAtTheStart)
{
    SetList(20);
    // With the last of 20 symbols current, the page starts at 19 - 4 = 15.
    single<CSymbolManager>().SetCurrentSymbol(list[19]);
    auto* grid = MakeGrid<CMultiSymbolTAView>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetFirstPosition(), 15);
    // Back one page from 15 is 6, then forward 15 and 24. As 24 is past the end, the position
    // wraps to 0.
    grid->PrevSymbol();
    grid->NextSymbol();
    grid->NextSymbol();  // 15 - 9 + 9 + 9 = 24: past the end of 20
    EXPECT_EQ(grid->GetFirstPosition(), 0);
    EXPECT_EQ(Shown(grid), Slice(0, 9));
    grid->PrevSymbol();
    EXPECT_EQ(grid->GetFirstPosition(), 0) << "PgUp from the start stays there";

    // PgDn pressed on a cell pages the grid: 9, then 18 with one symbol and eight empty cells.
    grid->GetCells()[4]->SetFocus();
    KeyPress(VK_NEXT);
    KeyPress(VK_NEXT);
    Pump(50);
    EXPECT_EQ(grid->GetFirstPosition(), 18);
    EXPECT_EQ(Shown(grid), Slice(18, 9));
    // 18 + 9 = 27 lies beyond the 20 symbols, so this step wraps.
    grid->NextSymbol();
    EXPECT_EQ(grid->GetFirstPosition(), 0) << "PgDn from 18 wraps to the start";
}

// Uses five symbols in nine cells. An empty cell can be active and marked, but it has no symbol to
// make current.
TEST_F(TACellWorld, ShortListsLeaveTheLastCellsEmptyAndTheirSymbolIsNeverCurrent)
{
    SetList(5);
    single<CSymbolManager>().SetCurrentSymbol(list[3]);
    auto* grid = MakeGrid<CMultiSymbolTAView>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Shown(grid), Slice(0, 9)) << "cells 5 to 8 show nothing";
    grid->SetActiveCell(7);
    EXPECT_EQ(Marked(grid)[7], true);
    EXPECT_EQ(single<CSymbolManager>().GetCurrentSymbol(), list[0]) << "an empty cell keeps the current symbol";
    EXPECT_EQ(grid->GetCurrentSymbol(), list[0]);

    // A symbol typed for a cell replaces its list entry; past the end there is none to replace.
    const symbol_info typed{2, "600100"};
    // Cell 7 stands for list position 0 + 7, beyond the five entries, so only the cell takes the
    // symbol. Cell 2 further down has an entry, and there both the cell and the list change.
    grid->ChangeSymbol(typed);
    EXPECT_EQ(Shown(grid)[7], typed);
    EXPECT_EQ(grid->GetSymbolList(), list);
    grid->SetActiveCell(2);
    grid->ChangeSymbol(typed);
    EXPECT_EQ(Shown(grid)[2], typed);
    EXPECT_EQ(grid->GetSymbolList()[2], typed);
}

// Takes single steps of the period cycle, including the joins where the numbers do not simply
// count up: 6 goes to 101, 104 to 106, 106 to 105, and 105 back to 1. Period 201 is not part of
// the cycle and stays as it is.
TEST_F(TACellWorld, F8StepsThePeriodOfEveryCellThroughTheCycle)
{
    struct Case {
        unsigned short from, to;
    };
    const Case cases[] = {{105, 1}, {1, 2}, {5, 6}, {6, 101}, {104, 106}, {106, 105}, {201, 201}};
    auto* grid = MakeGrid<CMultiSymbolTAView>();
    ASSERT_NE(grid, nullptr);
    for (const Case& c : cases) {
        // Each case sets its own starting period, so the cases do not depend on their order.
        grid->ChangeHistoryType(c.from);
        grid->OnKeyF8();
        EXPECT_EQ(grid->GetHistoryType(), c.to) << c.from;
        EXPECT_EQ(PeriodsOf(grid), Periods(9, c.to)) << c.from;
    }
}

TEST_F(TACellWorld, AGridChangeIsSavedAndAddedCellsShowTheNextSymbols)
{
    auto* grid = MakeGrid<CMultiSymbolTAView>();
    ASSERT_NE(grid, nullptr);
    // The period is changed before the grid grows, so that added cells taking it over can be told
    // from cells that merely start with a default.
    grid->ChangeHistoryType(103);
    grid->OnCommand(CMultiSymbolTAView::kFirstGridCommand + 4);
    EXPECT_EQ(ui().MultiSymbolNum, 4);
    // A separate configuration object is loaded, which shows that the number was really stored and
    // not just changed in the shared object.
    CInterfaceConfig saved;
    saved.Load();
    EXPECT_EQ(saved.MultiSymbolNum, 4);
    ASSERT_EQ(grid->GetCells().size(), 16u);
    // The page still starts at 6, and the larger grid extends it to position 21.
    EXPECT_EQ(Shown(grid), Slice(6, 16));
    EXPECT_EQ(PeriodsOf(grid), Periods(16, 103)) << "the added cells take the view's period";
    grid->OnCommand(CMultiSymbolTAView::kFirstGridCommand + 7);  // in the block, outside the table
    EXPECT_EQ(grid->GetCells().size(), 16u);
}

// ---- both views ----

TEST_F(TACellWorld, TabTogglesTheFormulaOutputsOfEveryCell)
{
    auto* grid = MakeGrid<CMultiSymbolTAView>();
    ASSERT_NE(grid, nullptr);
    auto shown = [&] {
        std::vector<bool> s;
        for (CBaseView* cell : grid->GetCells()) s.push_back(static_cast<CMiniTAView*>(cell)->IsFormulaShown());
        return s;
    };
    const std::vector<bool> before = shown();
    // All cells must agree at first, since the expectations below are derived from cell 0 alone.
    ASSERT_EQ(before, std::vector<bool>(9, before[0]));
    grid->OnKeyTab();
    EXPECT_EQ(shown(), std::vector<bool>(9, !before[0]));
    // This grid has twelve cells. The three new ones have to take over the toggled state and not
    // the one a new cell would start with.
    grid->OnCommand(CMultiSymbolTAView::kFirstGridCommand + 3);
    EXPECT_EQ(shown(), std::vector<bool>(12, !before[0])) << "added cells follow cell 0";
}

TEST_F(TACellWorld, APickedFormulaGoesToEveryCellAndIsSavedUnderItsView)
{
    auto names_of = [](CBaseView* cell) {
        std::vector<std::string> names;
        static_cast<CMiniTAView*>(cell)->GetFormulaNames(names);
        return names;
    };
    const std::vector<std::string> expected{"MA", "MACD"};

    auto* cycles = MakeGrid<CMultiCycleTAView>();
    ASSERT_NE(cycles, nullptr);
    // The index 1 is the second place in each cell's list of formulas; MA in the first place
    // stays.
    cycles->ApplyChosenStudy(L"MACD", 1);
    for (CBaseView* cell : cycles->GetCells()) EXPECT_EQ(names_of(cell), expected);
    CInterfaceConfig saved;
    saved.Load();
    EXPECT_EQ(saved.MultiCycleStudies, expected);
    EXPECT_NE(saved.MultiSymbolStudies, expected) << "the other view's list";

    auto* symbols = MakeGrid<CMultiSymbolTAView>();
    ASSERT_NE(symbols, nullptr);
    symbols->ApplyChosenStudy(L"MACD", 1);
    // The same object is loaded again, so it now holds the lists stored by both views.
    saved.Load();
    EXPECT_EQ(saved.MultiSymbolStudies, expected);

    // A new view gives its cells the saved formulas.
    auto* again = MakeGrid<CMultiCycleTAView>();
    ASSERT_NE(again, nullptr);
    for (CBaseView* cell : again->GetCells()) EXPECT_EQ(names_of(cell), expected);
}

TEST_F(TACellWorld, ExRightsCommandsReachEveryCellAndTheFullPageOpensInTheActiveCellsPeriod)
{
    auto* grid = MakeGrid<CMultiCycleTAView>();
    ASSERT_NE(grid, nullptr);
    // The command goes to the grid, which keeps the mode and passes it on, so the grid and each
    // cell are checked.
    grid->OnCommand(6195);  // "后复权"
    Pump(50);
    EXPECT_EQ(grid->GetDividenMode().mode, 2);
    for (CBaseView* cell : grid->GetCells()) EXPECT_EQ(static_cast<CMiniTAView*>(cell)->GetDividenMode().mode, 2);

    // Cell 4 has period 5, the fifth entry of the initial table, so the expected value differs
    // from that of cell 0.
    grid->SetActiveCell(4);
    // Drops what the frame has received so far, so that the four deliveries counted below come
    // from the Enter key alone.
    frame->Forget();
    grid->OnKeyEnter();
    Pump(50);
    std::vector<std::pair<int, std::string>> got;
    for (const page_test::Delivered& d : frame->delivered) got.emplace_back(d.code, d.first);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], (std::pair<int, std::string>{1, "4403"}));
    EXPECT_EQ(got[1], (std::pair<int, std::string>{5, "5"})) << "the fifth cell's period";
    EXPECT_EQ(got[2].first, 6);
    EXPECT_EQ(got[3], (std::pair<int, std::string>{9, "0"}));
}

TEST_F(TACellWorld, TheContextMenuOffersThePeriodsModesAndGridsWithTheCurrentOnesTicked)
{
    // The user period has to be registered before the menu opens. It appears there under the
    // command 6400, which the second half of the test picks.
    BuildUserCycleCmdIds({{"1007", "7D"}});
    ui().MultiCycleNum = 1;
    auto* grid = MakeGrid<CMultiCycleTAView>();
    ASSERT_NE(grid, nullptr);
    // Records each menu as it is shown and answers it with the command set in `answer`, so the
    // ticks seen are those from before the command took effect.
    ta_view_test::MenuProbe probe;
    probe.answer = 6356;  // "周线" for the cell right-clicked
    CBaseView* third = grid->GetCells()[2];
    Click(third, CPoint(30, 30), MouseButton::Right);
    Pump(50);
    ASSERT_EQ(probe.shown.size(), 1u);
    const ta_view_test::MenuLines& menu = probe.Last();
    EXPECT_EQ(ta_view_test::SubMenuTexts(menu), (std::vector<std::wstring>{L"分析周期", L"复权处理", L"窗口个数"}));
    const ta_view_test::MenuLine* periods = ta_view_test::FindText(menu, L"分析周期");
    ASSERT_NE(periods, nullptr);
    EXPECT_EQ(ta_view_test::ItemIds(periods->sub),
              (std::vector<UINT>{6350, 6351, 6352, 6353, 6354, 6364, 6355, 6356, 6357, 6358, 6365, 6359, 6400, 6121}))
        << "no second periods";
    // The click made the third cell active before the menu was built, so the tick stands at that
    // cell's period 3 and not at the period of cell 0.
    EXPECT_TRUE(ta_view_test::FindId(periods->sub, 6352)->checked) << "the third cell's 15 minutes";
    EXPECT_TRUE(ta_view_test::FindId(menu, 6194)->checked) << "forward adjustment";
    const ta_view_test::MenuLine* grids = ta_view_test::FindText(menu, L"窗口个数");
    ASSERT_NE(grids, nullptr);
    // One line for each grid of the multi-period view. The tick is on index 1, the grid number
    // configured above.
    ASSERT_EQ(grids->sub.size(), 3u);
    EXPECT_EQ(grids->sub[1].text, L"6图（2行3列）");
    EXPECT_TRUE(grids->sub[1].checked);
    EXPECT_EQ(grid->GetActiveIndex(), 2) << "the right click made the cell active";
    EXPECT_EQ(PeriodsOf(grid), (Periods{1, 2, 102, 4, 5, 101})) << "the chosen period applies to that cell";

    probe.answer = 6400;
    Click(third, CPoint(30, 30), MouseButton::Right);
    // The second click replaces the 102 chosen before with the user period 1007, again in the
    // third cell only.
    EXPECT_EQ(PeriodsOf(grid), (Periods{1, 2, 1007, 4, 5, 101})) << "a user period from the menu";
    // The registered periods do not belong to the fixture, so they are emptied here to keep
    // command 6400 out of the menus of later tests.
    BuildUserCycleCmdIds({});
}

}  // namespace ta_cell_views_test
