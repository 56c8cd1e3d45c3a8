// The quote list view: pages and their cached sources, header sorts, the order of the rows on
// screen, what they register and request, data events, work mode 2, row dragging and tree icons.
#include "app/lists/symbol_sort.h"
#include "app/shell/symbol_manager.h"
#include "dmc/dmc_events.h"
#include "tests/app/lists/quote/quote_list_view_world.h"
#include "tests/support/live_record.h"

#include <cwchar>
#include <functional>

using namespace quote_list_test;
using namespace qen::winui::testing;

namespace {

// Drives a CNQuoteListView by page commands, sheet notifications and data events, then compares
// what the sheet shows with the source behind it. ShowPage picks a cached source or makes one, and
// the view registers and requests data for the rows in sight. Header clicks go through the same
// WM_NOTIFY path as the sheet's own, so sort state, dragging and row order are tested together.
// Tests that look at repaints or at messages to the frame first clear what showing the page left
// behind, otherwise that would be counted as the result.
class QuoteListViewTest : public QuoteListViewWorld {};

TEST_F(QuoteListViewTest, APageCommandForTheShownPageReloadsItWithRowZeroSelected)
{
    const int page = SectionPage(0x0102);
    view->OnCommand(page);
    CQuoteListSource* source = view->GetCurrentSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ColumnItems(), (std::vector<unsigned short>{2, 3, 103, 202, 211}));
    // The moved row and the selection on row 3 are both departures from a fresh page, so the
    // checks after the second command can tell a true reload from a command that did nothing.
    ASSERT_TRUE(source->MoveRow(0, 4));
    view->GetSheet().SelectItem(3);
    frame->Forget();

    view->OnCommand(page);
    EXPECT_EQ(Shown(), MainBoard()) << "the list is built again";
    EXPECT_EQ(view->GetSheet().GetSelectedItem(0), 0);
    // The sheet holds its own row count, which has to agree with the rebuilt source.
    EXPECT_EQ(view->GetSheet().GetItemCount(), static_cast<int>(MainBoard().size()));
    EXPECT_EQ(single<CSymbolManager>().GetCurrentPage(0), page);
}

TEST_F(QuoteListViewTest, TheSixthPageDropsTheLeastRecentlyShownSource)
{
    std::vector<int> pages;
    for (uint16_t section : {0x0101, 0x0102, 0x0103, 0x0104, 0x0501, 0x0502}) pages.push_back(SectionPage(section));
    std::vector<CQuoteListSource*> sources;
    // Five pages fill the cache; their source pointers are kept to recognise reuse later.
    for (int i = 0; i < 5; ++i) {
        view->ShowPage(pages[i]);
        sources.push_back(view->GetCurrentSource());
    }
    // Showing page 1 again makes it the most recent, so from oldest to newest the order is 0, 2,
    // 3, 4, 1. The sixth page then pushes out page 0 and leaves 2, 3, 4, 1, 5. Pages 2 and 1 must
    // therefore still come back with the same pointers and the count must stay at five.
    view->ShowPage(pages[1]);
    EXPECT_EQ(view->GetCurrentSource(), sources[1]) << "an earlier page reuses its source";
    view->ShowPage(pages[5]);
    EXPECT_EQ(view->GetSourceCount(), 5u);
    view->ShowPage(pages[2]);
    EXPECT_EQ(view->GetCurrentSource(), sources[2]);
    view->ShowPage(pages[1]);
    EXPECT_EQ(view->GetCurrentSource(), sources[1]);
    EXPECT_EQ(view->GetSourceCount(), 5u);
}

TEST_F(QuoteListViewTest, HeaderClicksGoDescendingAscendingDescendingAndTheNumberColumnRestoresTheOrder)
{
    // The number column is item 0 and is not among the default columns, so it is put in front of
    // them, which makes it column 0.
    WriteColumns(std::string("<COL I=\"0\" W=\"40\" A=\"1\"/>") + kDefaultColumns);
    // A watch list is used because its rows can be dragged while unsorted, which lets the test see
    // dragging go off and on with the sort.
    const int page = MakeWatchList("drag", MainBoard());
    view->ShowPage(page);
    ASSERT_EQ(ColumnOf(0), 0);
    EXPECT_EQ(view->GetSheet().GetColumnText(0), CString(L"序号"));
    EXPECT_TRUE(view->GetSheet().IsSupportTrackItem());

    std::vector<int> directions;
    for (int i = 0; i < 3; ++i) {
        ClickHeaderOf(202);
        directions.push_back(view->GetSortDirection());
        EXPECT_EQ(view->GetSheet().GetSortDirection(), view->GetSortDirection());
        EXPECT_FALSE(view->GetSheet().IsSupportTrackItem()) << "no drag of a sorted list";
    }
    // Direction 2 is descending and 1 ascending. The third click returns to 2: repeated clicks on
    // a header never lead back to the unsorted list, for which the number column is needed.
    EXPECT_EQ(directions, (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(view->GetSortItem(), 202);

    // Item 0 with direction 0 stands for no sort. The rows return to the member order and can be
    // dragged again.
    ClickHeaderOf(0);
    EXPECT_EQ(view->GetSortDirection(), 0);
    EXPECT_EQ(view->GetSortItem(), 0);
    EXPECT_EQ(Shown(), MainBoard());
    EXPECT_TRUE(view->GetSheet().IsSupportTrackItem());
}

// The sort engine orders the whole list by what the servers answered it, and sees no push: the
// rows on screen then stand in the order of the values they show, whatever put the engine's
// order on the list.
TEST_F(QuoteListViewTest, TheRowsOnScreenStandInTheOrderOfTheChangesTheyShow)
{
    const std::vector<symbol_info> board = MainBoard();
    const std::vector<symbol_info> six(board.begin(), board.begin() + 6);
    const int page = MakeWatchList("six", six);
    // Prices over a previous close of 10: rising along the list when the engine took them,
    // then pushed to changes of 5, -4, 9, 2, -2 and 7 percent.
    const double answered[] = {10.1, 10.2, 10.3, 10.4, 10.5, 10.6};
    const double pushed[] = {10.5, 9.6, 10.9, 10.2, 9.8, 10.7};
    // Writes the live price (103) and the previous close (106) of the six stocks. The change in
    // percent follows from the two: 10.9 over 10 gives 9.
    auto give = [&](const double (&prices)[6]) {
        for (size_t i = 0; i < six.size(); ++i)
            ASSERT_NO_FATAL_FAILURE(qen::test::give_live_record(six[i], {{103, prices[i]}, {106, 10}}));
    };
    // Reads the changes from the cell text, so the test judges what the user sees and not the
    // order inside the source. wcstod stops at the percent sign, which leaves the plain number.
    auto shown_changes = [&] {
        std::vector<double> changes;
        for (int row = 0; row < view->GetSheet().GetItemCount(); ++row) {
            VRSheetCell cell;
            view->GetCell(CNQuoteListView::kSheetId, row, 0, 202, &cell);
            changes.push_back(std::wcstod(cell.text.GetString(), nullptr));
        }
        return changes;
    };

    // Four separate ways by which an order may be put on the list; after any of them the rows have
    // to match the values shown.
    struct reorder {
        const char* name;
        std::function<void()> run;
    } reorders[] = {
        {"the engine's sort finished", [&] { view->OnItemNoSortEvent(std::make_shared<app_evt_itemno_sort>(202)); }},
        {"sort by change", [&] { view->OnCommand(3160); }},
        {"activation", [&] { view->Deactivate(); view->Activate(); }},
        {"the watch list changed", [&] { view->OnBlockChanged(view->GetCurrentBlock()); }},
    };
    for (const reorder& r : reorders) {
        SCOPED_TRACE(r.name);
        // The steps must keep this order: the list is sorted while the old prices stand, and the
        // new ones arrive afterwards. Giving the old prices again at the start of the round undoes
        // the push of the round before.
        give(answered);
        view->ShowPage(page);
        ClickHeaderOf(202);
        give(pushed);
        r.run();
        ASSERT_EQ(view->GetSortDirection(), 2);
        const std::vector<double> changes = shown_changes();
        // An order left over from the answered prices, last stock first, would read 7, -2, 2, 9,
        // -4, 5 here.
        EXPECT_EQ(changes, (std::vector<double>{9, 7, 5, 2, -2, -4}));
    }
}

TEST_F(QuoteListViewTest, OnlyTheRowsOnScreenAreRegisteredAndEveryRequestEndsWithTheReferenceItems)
{
    const std::vector<symbol_info> board = MainBoard();
    const std::vector<symbol_info> five(board.begin(), board.begin() + 5);
    view->ShowPage(MakeWatchList("five", five));
    // Five rows fit on the sheet, so the registered, the visible and the whole list are the same.
    EXPECT_EQ(view->GetRegisteredSymbols(), five);
    EXPECT_EQ(view->GetVisibleSymbols(), five);

    // The five columns come first, in their order, followed by the reference items 106, 320, 104
    // and 198. None is listed twice, so sorting by 202, already a column, leaves the request
    // unchanged.
    const std::vector<unsigned short> expected{2, 3, 103, 202, 211, 106, 320, 104, 198};
    EXPECT_EQ(view->GetRequestedItems(), expected);
    ClickHeaderOf(202);
    EXPECT_EQ(view->GetRequestedItems(), expected) << "the sort item is a column already";

    view->ShowPage(SectionPage(0x0102));
    const int per_page = view->GetSheet().GetPageRowCount();
    ASSERT_GT(per_page, 2);
    // More than two full pages are needed, so that the page-down below can move a whole page
    // without running into the end of the list.
    ASSERT_GT(static_cast<int>(board.size()), 2 * per_page);
    int first = 0, last = 0;
    view->GetSheet().GetVisibleItems(first, last);
    // GetVisibleItems gives the last row inclusively, hence the + 1 for the end iterator.
    EXPECT_EQ(view->GetRegisteredSymbols(), std::vector<symbol_info>(board.begin() + first, board.begin() + last + 1));

    // SendMessage returns after the sheet has handled the scroll, so the registration can be
    // checked right away with no Pump.
    view->GetSheet().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    int next_first = 0, next_last = 0;
    view->GetSheet().GetVisibleItems(next_first, next_last);
    ASSERT_GT(next_first, first);
    EXPECT_EQ(view->GetRegisteredSymbols(), std::vector<symbol_info>(board.begin() + next_first, board.begin() + next_last + 1));
}

TEST_F(QuoteListViewTest, ASnapshotOfASymbolOffScreenChangesNothing)
{
    view->ShowPage(SectionPage(0x0102));
    // Showing the page leaves repaints waiting. Pump works them off; otherwise the update region
    // would not be empty and the check below would fail for the wrong reason.
    Pump();
    const std::vector<symbol_info> board = MainBoard();
    auto off_screen = std::make_shared<dm_evt_new_memory>();
    off_screen->symbol = board.back();
    // The last stock of the board has to be out of sight, or the event would rightly cause a
    // repaint.
    ASSERT_EQ(std::find(view->GetVisibleSymbols().begin(), view->GetVisibleSymbols().end(), board.back()),
              view->GetVisibleSymbols().end());
    view->OnNewMemoryEvent(off_screen);
    CRect pending;
    EXPECT_FALSE(view->GetSheet().GetUpdateRect(&pending)) << "nothing to repaint";

    auto on_screen = std::make_shared<dm_evt_new_memory>();
    on_screen->symbol = board.front();
    view->OnNewMemoryEvent(on_screen);
    // The counterpart: the first stock is on screen, so its snapshot must leave an area to
    // repaint.
    EXPECT_TRUE(view->GetSheet().GetUpdateRect(&pending));
}

TEST_F(QuoteListViewTest, InWorkModeTwoTheListIsPassive)
{
    // The mode is set before the page is shown, so the list is passive from its first row on.
    view->SetWorkMode(2);
    view->ShowPage(SectionPage(0x0102));
    frame->Forget();
    Notify(SSN_RBUTTONDOWN, 1, 0, 0, 10, 30);
    EXPECT_TRUE(shownMenus.empty()) << "no row menu";
    EXPECT_EQ(view->OnKeyEnter(), 0);
    // Messages may be posted to the frame and not sent, so the queue is run before concluding that
    // none came.
    Pump();
    EXPECT_TRUE(frame->Codes().empty());

    // A double click still reaches the frame, as code 3 with market and code of the clicked row:
    // row 2 is the third stock of the board.
    Notify(SSN_DBLCLICK, 2, 0, 0, 10, 60);
    Pump();
    ASSERT_FALSE(frame->delivered.empty());
    EXPECT_EQ(frame->delivered.front().code, 3);
    EXPECT_EQ(frame->delivered.front().first, "1:" + MainBoard()[2].code);
    const std::vector<int> codes = frame->Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 4403), 0);
}

TEST_F(QuoteListViewTest, RowsAreDraggedOnlyInWatchListsAndDragsRewriteOnlyThoseMembers)
{
    const std::vector<symbol_info> board = MainBoard();
    const std::vector<symbol_info> members(board.begin(), board.begin() + 4);
    const int list = MakeWatchList("mine", members);
    view->ShowPage(list);
    EXPECT_TRUE(view->GetSheet().IsSupportTrackItem());
    // Row 0 goes to row 2 and the rows between move up: 0, 1, 2, 3 becomes 1, 2, 0, 3. The view
    // shows the new order and also writes it to the stored list.
    Notify(SSN_ITEMMOVED, 0, 0, 2);
    const std::vector<symbol_info> moved{members[1], members[2], members[0], members[3]};
    EXPECT_EQ(Shown(), moved);
    std::vector<symbol_info> stored;
    BlockApi::GetMemberList({gbk("自选股"), "mine"}, stored);
    EXPECT_EQ(stored, moved);

    const int market = SectionPage(0x0102);
    view->ShowPage(market);
    EXPECT_FALSE(view->GetSheet().IsSupportTrackItem()) << "a market page right after a watch list";
    // The market page is left sorted on purpose: its sort must not follow to the watch list and
    // block dragging there.
    ClickHeaderOf(202);
    view->ShowPage(list);
    EXPECT_TRUE(view->GetSheet().IsSupportTrackItem()) << "a new page starts unsorted";
    view->ShowPage(market);
    // The notification is sent by hand, as the sheet offers no dragging on this page. The rows do
    // swap on screen, but the stored watch list has to stay as the earlier drag left it.
    Notify(SSN_ITEMMOVED, 0, 0, 1);
    EXPECT_EQ(Shown().front(), board[1]) << "the shown order changes";
    BlockApi::GetMemberList({gbk("自选股"), "mine"}, stored);
    EXPECT_EQ(stored, moved);

    // The first watch list's "Block" message on a market page only repaints.
    CQuoteListSource* source = view->GetCurrentSource();
    view->OnBlockChanged({gbk("自选股"), gbk("自选股")});
    // The same pointer alone would not prove that nothing was rebuilt; the swapped first row,
    // which a rebuild would undo, does.
    EXPECT_EQ(view->GetCurrentSource(), source);
    EXPECT_EQ(Shown().front(), board[1]) << "not rebuilt";
}

TEST_F(QuoteListViewTest, RowIconsOnlyInTreeMode)
{
    const block_info parent{gbk("行业"), "", "P"};
    MakeBlock(parent);
    BlockApi::SetBlockIndex(parent, {1, "399001"});
    dmc_BM::get_mutable_instance().create_block(parent.category, parent.name, "C");
    BlockApi::SetBlockIndex({parent.category, parent.name, "C"}, MainBoard()[0]);
    view->ShowPage(SectionPage(0x0101));
    VRSheetCell cell;
    for (int row = 0; row < view->GetSheet().GetItemCount(); ++row) {
        // Column -1 asks for the row's header cell, where the icon is given.
        ASSERT_TRUE(view->GetCell(CNQuoteListView::kSheetId, row, -1, 0, &cell));
        EXPECT_EQ(cell.icon, 0);
    }
    const int rows = view->GetSheet().GetItemCount();
    // Outside tree mode a click on the icon place is ignored, although the index has a child block
    // that could be opened.
    Notify(SSN_ICONCLICK, 0);
    EXPECT_EQ(view->GetSheet().GetItemCount(), rows);

    view->SetTreeMode(true);
    // The page is shown again after the mode change so that the list takes it up; row 0 then has
    // the closed icon, 1.
    view->ShowPage(SectionPage(0x0101));
    ASSERT_TRUE(view->GetCell(CNQuoteListView::kSheetId, 0, -1, 0, &cell));
    EXPECT_EQ(cell.icon, 1);
    Notify(SSN_ICONCLICK, 0);
    EXPECT_EQ(view->GetSheet().GetItemCount(), rows + 1);
    ASSERT_TRUE(view->GetCell(CNQuoteListView::kSheetId, 1, -1, 0, &cell));
    // The parent's one child is inserted as row 1 and has its own icon, 3, apart from the 1 and 2
    // of closed and open parents.
    EXPECT_EQ(cell.icon, 3);
}

}  // namespace
