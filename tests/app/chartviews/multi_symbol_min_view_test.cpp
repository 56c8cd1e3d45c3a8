// The small and multi-symbol intraday views in the page tests' world over a quote installation of
// the fixture's markets: the page of the screen's list the cells show and the paging through it,
// the grid layouts and what a smaller grid does with its surplus cells, input on a cell reaching
// the container, and the index variant of the small view.
#include "app/chartviews/mini_min_view.h"
#include "app/chartviews/multi_symbol_min_view.h"

#include "app/charts/xw_min.h"
#include "app/config/config.h"
#include "app/config/interface_config.h"
#include "app/shell/event_man.h"
#include "app/shell/symbol_manager.h"
#include "tests/app/chartviews/quote_page_world.h"

#include <cstdio>
#include <vector>

using namespace qen::winui::testing;

namespace multi_symbol_min_test {

const symbol_info kStock{1, "000001"}, kIndex{1, "399001"};

// The symbol manager and the configuration are shared objects that outlive a test, so what SetUp
// changes in them has to be put back in TearDown.
class MultiSymbolMinWorld : public page_test::QuotePageWorld {
protected:
    void SetUp() override
    {
        QuotePageWorld::SetUp();
        RegisterMiniMinViews();
        RegisterMultiSymbolMinView();
        // The grid takes its layout from this field when it is created, so tests that want another
        // size set it before calling MakeGrid.
        ui().MinMultiSymbolNum = 2;  // 3 x 3
        frame = MakeFrame(CSize(900, 600));
        // The screen's page: thirty symbols, the current one at position 10.
        for (int i = 0; i < 30; ++i) {
            // Six digits and the terminating zero fit into the eight bytes. The codes run from
            // 600000 to 600029, so the last digits of a code give its list position.
            char code[8];
            std::snprintf(code, sizeof code, "%06d", 600000 + i);
            list.push_back(symbol_info{2, code});
        }
        std::vector<symbol_info> gathered;
        page_test::single<CSymbolManager>().GetSymbolList(CMultiSymbolMinView::kFallbackPage, gathered);
        page_test::single<CSymbolManager>().SetSymbolList(CMultiSymbolMinView::kFallbackPage, list);
        page_test::single<CSymbolManager>().SetCurrentSymbol(list[10]);
    }
    void TearDown() override
    {
        // The base class cleans up first, and the shared list, current symbol and settings are
        // reset after that.
        QuotePageWorld::TearDown();
        page_test::single<CSymbolManager>().ResetSymbolList(CMultiSymbolMinView::kFallbackPage);
        page_test::single<CSymbolManager>().SetCurrentSymbol(kStock);
        ui() = CInterfaceConfig{};
    }

    // This returns a reference to the live settings, so tests change fields in place and see what
    // the grid writes back.
    static CInterfaceConfig& ui() { return page_test::single<CConfig>().GetInterfaceConfig(); }

    CMultiSymbolMinView* MakeGrid()
    {
        auto* grid = CreateViewOf<CMultiSymbolMinView>(frame, CRect(0, 0, 900, 600));
        if (!grid) return nullptr;
        grid->Activate();
        Pump(50);
        return grid;
    }
    // What each cell shows once the posted symbols have arrived.
    static std::vector<symbol_info> Shown(CMultiSymbolMinView* grid)
    {
        Pump(50);
        std::vector<symbol_info> shown;
        for (CBaseView* cell : grid->GetCells()) shown.push_back(cell->GetCurrentSymbol());
        return shown;
    }
    std::vector<symbol_info> Slice(int from, int count) const
    {
        std::vector<symbol_info> s;
        // Positions past the end of the list give an empty symbol, which is what a surplus cell
        // should show. Slice(24, 9) therefore has six symbols and three empty ones.
        for (int i = from; i < from + count; ++i) s.push_back(i < static_cast<int>(list.size()) ? list[i] : symbol_info{});
        return s;
    }

    page_test::TestFrame* frame = nullptr;
    std::vector<symbol_info> list;
};

TEST_F(MultiSymbolMinWorld, PagesThroughTheScreenListFromFourCellsBeforeTheCurrentSymbol)
{
    CMultiSymbolMinView* grid = MakeGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetCells().size(), 9u);
    // The current symbol is at position 10 and the page begins four before it, at 6, so the nine
    // cells cover positions 6 to 14.
    EXPECT_EQ(grid->GetPageStart(), 6);
    EXPECT_EQ(Shown(grid), Slice(6, 9)) << "the fifth cell shows the current symbol";
    EXPECT_EQ(grid->GetActiveIndex(), 0);
    // Building the grid moves the current symbol from position 10 to 6, because the first cell is
    // the active one.
    EXPECT_EQ(page_test::single<CSymbolManager>().GetCurrentSymbol(), list[6]) << "the active cell's symbol is current";

    // A page is as long as the number of cells, so two steps go from 6 through 15 to 24.
    grid->NextSymbol();
    grid->NextSymbol();
    EXPECT_EQ(grid->GetPageStart(), 24);
    EXPECT_EQ(Shown(grid), Slice(24, 9)) << "positions 24 to 29, then three empty cells";
    // The next start would be 24 + 9 = 33, beyond the 30 symbols, so paging wraps to 0. Paging
    // back does not wrap, as the step after this shows.
    grid->NextSymbol();
    EXPECT_EQ(grid->GetPageStart(), 0);
    EXPECT_EQ(Shown(grid), Slice(0, 9));
    grid->PrevSymbol();
    EXPECT_EQ(grid->GetPageStart(), 0) << "PgUp on the first page stays there";

    grid->OnKeyLeft();
    EXPECT_EQ(grid->GetActiveIndex(), 8) << "from the first cell to the last";
    grid->OnKeyRight();
    EXPECT_EQ(grid->GetActiveIndex(), 0) << "from the last cell to the first";
}

TEST_F(MultiSymbolMinWorld, KeysWheelAndPressesOnACellReachTheContainer)
{
    CMultiSymbolMinView* grid = MakeGrid();
    ASSERT_NE(grid, nullptr);
    CBaseView* cell = grid->GetCells()[4];
    // The key goes to whichever window has the focus. Focusing a cell makes the test cover the way
    // from the cell to its container.
    cell->SetFocus();
    KeyPress(VK_NEXT);
    Pump(50);
    EXPECT_EQ(grid->GetPageStart(), 15) << "PgDn pressed on a cell pages the container";
    // A delta of 120 is one wheel notch away from the user, and it goes back a page: 15 - 9 = 6.
    Wheel(cell, CPoint(20, 20), 120);
    Pump(50);
    EXPECT_EQ(grid->GetPageStart(), 6) << "the wheel on a cell pages back";

    Click(cell, CPoint(20, 20));
    Pump(50);
    EXPECT_EQ(grid->GetActiveIndex(), 4);
    // Cell 4 of the page starting at 6 shows position 10, so the click makes that symbol current
    // again.
    EXPECT_EQ(page_test::single<CSymbolManager>().GetCurrentSymbol(), list[10]);
    EXPECT_TRUE(static_cast<CMiniMinView*>(cell)->GetPricePane().IsActive());
    // The previously active cell has to lose its mark, or two cells would appear active at once.
    EXPECT_FALSE(static_cast<CMiniMinView*>(grid->GetCells()[0])->GetPricePane().IsActive());
}

TEST_F(MultiSymbolMinWorld, TheGridTakesItsOwnKeyAndALayoutChoiceIsSavedEvenWhenInForce)
{
    // The two keys hold different values, so reading the wrong one would not give the 2 x 2 grid
    // expected below.
    ui().MinMultiSymbolNum = 0;
    ui().MultiSymbolNum = 4;  // the multi-symbol K-line view's key: not this view's
    CMultiSymbolMinView* grid = MakeGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetRows(), 2);
    EXPECT_EQ(grid->GetColumns(), 2);
    EXPECT_EQ(grid->GetCells().size(), 4u);

    ui().DiaryAutoSave = 7;  // a field that only a save carries to the file
    // Offset 0 is the layout already in force, so nothing about the grid changes and the save is
    // the effect under test.
    grid->SetLayout(CMultiSymbolMinView::kFirstLayoutCommand + 0);
    CInterfaceConfig saved;
    // Loading into a separate object reads the value back from storage. Checking ui() would prove
    // nothing, since the 7 was set there directly.
    saved.Load();
    EXPECT_EQ(saved.DiaryAutoSave, 7) << "the layout in force is still saved";
    EXPECT_EQ(grid->GetCells().size(), 4u);
}

TEST_F(MultiSymbolMinWorld, SurplusCellsLeaveTheDispatcherAndTheFactoryBeforeTheyGo)
{
    ui().MinMultiSymbolNum = 4;  // 4 x 4
    CMultiSymbolMinView* grid = MakeGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetCells().size(), 16u);
    std::vector<CEventReceiver*> surplus;
    // The receivers' addresses are collected before the grid shrinks, because afterwards these
    // cells are no longer in GetCells(). The first four cells are left out since the 2 x 2 layout
    // keeps them.
    for (size_t i = 4; i < 16; ++i) surplus.push_back(&grid->GetCells()[i]->GetReceiver());
    const size_t views = page_test::single<CViewManager>().GetViewCount();

    grid->OnCommand(CMultiSymbolMinView::kFirstLayoutCommand + 0);
    Pump(50);
    EXPECT_EQ(ui().MinMultiSymbolNum, 0);
    ASSERT_EQ(grid->GetCells().size(), 4u);
    for (CEventReceiver* receiver : surplus) EXPECT_FALSE(page_test::single<CEventMan>().HasReceiver(receiver));
    // Going from 16 cells to 4 must remove exactly 12 views from the manager, and the next check
    // makes sure that none of them is merely parked.
    EXPECT_EQ(page_test::single<CViewManager>().GetViewCount(), views - 12);
    EXPECT_EQ(page_test::single<CViewManager>().GetParkedCount(), 0u);
    // The page start stays at 6 when the grid shrinks, and again when it grows to six cells below.
    EXPECT_EQ(Shown(grid), Slice(6, 4));

    grid->OnCommand(CMultiSymbolMinView::kFirstLayoutCommand + 1);
    Pump(50);
    EXPECT_EQ(grid->GetCells().size(), 6u);
    EXPECT_EQ(Shown(grid), Slice(6, 6));
}

TEST_F(MultiSymbolMinWorld, IndexVariantShowsTheMainIndexOfItsSymbol)
{
    auto* view = CreateViewOf<CIndexMiniMinView>(frame, CRect(0, 0, 300, 200));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewType(), 21);
    // The index comes first and maps to itself; the stock that follows must be replaced by its
    // main index, so the view has to map the symbol anew on each change.
    view->ChangeSymbol(kIndex);
    EXPECT_EQ(view->GetCurrentSymbol(), kIndex) << "an index is its own main index";
    view->ChangeSymbol(kStock);
    EXPECT_EQ(view->GetCurrentSymbol(), QuoApi::GetSymbolMainIndex(kStock));
}

}  // namespace multi_symbol_min_test
