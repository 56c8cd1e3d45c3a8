// The quote list's menus: the row menu's entries and watch-list commands, the column menu's
// entries and column editing, and the column file written after each change.
#include "app/blocks/dialogs/batch_operate_dlg.h"
#include "app/blocks/dialogs/move_item_to_dlg.h"
#include "app/blocks/dialogs/symbol_mark_tip.h"
#include "app/shell/symbol_manager.h"
#include "dmc/dmc_events.h"
#include "tests/app/blocks/dialogs/block_choice_answers.h"
#include "tests/app/lists/quote/quote_list_view_world.h"
#include "tests/support/live_record.h"

#include <functional>

using namespace quote_list_test;
using namespace qen::winui::testing;

namespace {

class QuoteListMenusTest : public QuoteListViewWorld {
protected:
    // Opens the column menu on the column of the item and answers it with `answer`.
    void ColumnMenu(int column, UINT answer)
    {
        // The answer is set before the notification because the menu is shown and answered inside
        // Notify. The column is a position in the sheet, not an item number, and answer 0 closes
        // the menu without a command, which the tests use just to read its entries.
        menuAnswer = [answer](const std::vector<ShownEntry>&) { return answer; };
        Notify(SSN_COLUMNRCLICK, column, 0, 10, 5);
    }

    // The column set of the user's file for the ordinary lists, as its text.
    std::string UserColumnFile() const { return ReadFile("User/QuoteList.xml"); }
};

// shownMenus gains one record for each menu opened, so index 0 is the market page's menu and index
// 1 the watch list's.
TEST_F(QuoteListMenusTest, TheRowMenuOffersMovingOnlyInWatchLists)
{
    view->ShowPage(SectionPage(0x0102));
    Notify(SSN_RBUTTONDOWN, 0, 0, 0, 10, 30);
    ASSERT_EQ(shownMenus.size(), 1u);
    EXPECT_NE(FindEntry(shownMenus[0], L"技术分析"), nullptr);
    EXPECT_NE(FindEntry(shownMenus[0], L"批量操作"), nullptr);
    EXPECT_EQ(FindEntry(shownMenus[0], L"移动位置"), nullptr);

    view->ShowPage(MakeWatchList("mine", MainBoard()));
    Notify(SSN_RBUTTONDOWN, 0, 0, 0, 10, 30);
    ASSERT_EQ(shownMenus.size(), 2u);
    EXPECT_NE(FindEntry(shownMenus[1], L"移动位置"), nullptr);
}

TEST_F(QuoteListMenusTest, ThreeSelectedRowsAllReachTheChosenList)
{
    const block_info chosen{gbk("自选股"), gbk("自选股3")};
    MakeBlock(chosen);
    AnswerBlockChoice(chosen);
    view->ShowPage(SectionPage(0x0102));
    CSSheetWnd& sheet = view->GetSheet();
    sheet.UnSelectItem();
    // The qualified call runs CSSheetWnd's own SelectItem without virtual dispatch; the count
    // below makes sure that the three selections add up instead of replacing one another.
    for (int row : {1, 2, 4}) sheet.CSSheetWnd::SelectItem(row);
    ASSERT_EQ(sheet.GetSelectedItemCount(), 3);
    menuAnswer = [](const std::vector<ShownEntry>&) { return 4204u; };
    Notify(SSN_RBUTTONDOWN, 1, 0, 0, 10, 30);

    std::vector<symbol_info> members;
    BlockApi::GetMemberList(chosen, members);
    // Both sides are sorted, so the test checks which symbols were added and not their order in
    // the block.
    std::sort(members.begin(), members.end());
    const std::vector<symbol_info> board = MainBoard();
    std::vector<symbol_info> expected{board[1], board[2], board[4]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(members, expected);
    Pump();
    EXPECT_NE(std::find(frame->broadcasts.begin(), frame->broadcasts.end(), "block " + chosen.name), frame->broadcasts.end());
}

// A sorted list reorders its rows on every push, also while a row's menu is open, and a list
// built again (the engine's order, a watch list's change) keeps the selection on its place: the
// command chosen acts on the symbol that was clicked.
TEST_F(QuoteListMenusTest, ARowCommandActsOnTheClickedSymbolWhenTheRowsMovedMeanwhile)
{
    const std::vector<symbol_info> board = MainBoard();
    const std::vector<symbol_info> four(board.begin(), board.begin() + 4);
    const block_info chosen{gbk("自选股"), gbk("自选股3")};
    MakeBlock(chosen);
    AnswerBlockChoice(chosen);
    // Each entry is something that can happen while the menu is open. The push calls the view's
    // handler directly with the clicked symbol; at -5 percent that symbol falls below the rows at
    // 3, 2 and 1 percent, from row 0 to row 3.
    struct reorder {
        const char* name;
        std::function<void()> run;
        int selected_row;  // where the selection stands afterwards; -1: not looked at
    } reorders[] = {
        {"a push of the clicked symbol",
         [&] {
             auto pushed = std::make_shared<dm_evt_new_memory>();
             pushed->symbol = four[0];
             view->OnNewMemoryEvent(pushed);
         },
         3},
        {"the watch list built again", [&] { view->OnBlockChanged(view->GetCurrentBlock()); }, -1},
    };
    for (const reorder& r : reorders) {
        SCOPED_TRACE(r.name);
        // Changes of 4, 3, 2 and 1 percent over a previous close of 10.
        for (size_t i = 0; i < four.size(); ++i)
            ASSERT_NO_FATAL_FAILURE(qen::test::give_live_record(four[i], {{103, 10.4 - 0.1 * static_cast<double>(i)}, {106, 10}}));
        // The pass before has put the clicked symbol into the chosen block; without this removal
        // the next pass would find it there even if its own command did nothing.
        for (const symbol_info& symbol : four) BlockApi::RemoveMember(chosen, symbol);
        // r refers into the array, so the subtraction gives its index: the lists are called
        // "moving 0" and "moving 1", one for each pass.
        view->ShowPage(MakeWatchList("moving " + std::to_string(&r - reorders), four));
        // Sorted by item 202 with the greatest change on top, the first symbol at 10.4 over 10
        // stands in row 0, the row selected and clicked below.
        ClickHeaderOf(202);
        CSSheetWnd& sheet = view->GetSheet();
        sheet.UnSelectItem();
        sheet.CSSheetWnd::SelectItem(0);
        // The answer runs while the menu is open: the record changes first, then the rows are
        // reordered, and only then is the command returned. It captures r by reference, so every
        // pass sets its own.
        menuAnswer = [&](const std::vector<ShownEntry>&) {
            // The clicked symbol falls to -5 percent, below every other row.
            qen::test::give_live_record(four[0], {{103, 9.5}, {106, 10}});
            r.run();
            return 4204u;
        };
        Notify(SSN_RBUTTONDOWN, 0, 0, 0, 10, 30);

        std::vector<symbol_info> members;
        BlockApi::GetMemberList(chosen, members);
        EXPECT_EQ(members, std::vector<symbol_info>{four[0]}) << "the clicked symbol, not the one that moved under it";
        if (r.selected_row < 0) continue;
        ASSERT_EQ(sheet.GetSelectedItemCount(), 1);
        EXPECT_EQ(sheet.GetSelectedItem(0), r.selected_row) << "the selection went with the symbol";
    }
}

TEST_F(QuoteListMenusTest, AddingToAWatchListOpensTheChoiceOnTheWatchLists)
{
    view->ShowPage(SectionPage(0x0102));
    // Stays -1 if the choice dialog never opens, which the final check then reports.
    int openedOn = -1;
    OnModalLoop([&](CWnd* dialog) {
        auto* choice = dynamic_cast<CSelfBlockManagerDlg*>(dialog);
        // Other windows entering a modal loop are left alone; the choice dialog is read first and
        // then cancelled, so that Notify can return and no block is chosen.
        if (!choice) return;
        openedOn = static_cast<CTabCtrl*>(choice->GetDlgItem(CSelfBlockManagerDlg::kTabs))->GetCurSel();
        choice->EndDialog(IDCANCEL);
    });
    menuAnswer = [](const std::vector<ShownEntry>&) { return 4204u; };
    Notify(SSN_RBUTTONDOWN, 0, 0, 0, 10, 30);
    EXPECT_EQ(openedOn, 0) << "the 自选股 tab";
}

TEST_F(QuoteListMenusTest, DeleteRemovesTheSelectedSymbolFromTheShownWatchListWhichThenReloads)
{
    const std::vector<symbol_info> board = MainBoard();
    const std::string name = CSymbolManager::GetSelfBlockName(2);
    view->ShowPage(MakeWatchList(name, {board[0], board[1], board[2]}));
    view->GetSheet().UnSelectItem();
    view->GetSheet().SelectItem(1);
    // The 1 returned does not tell that something was removed: the market page at the end returns
    // it too. The IsSelfSymbol checks tell.
    EXPECT_EQ(view->OnKeyDelete(), 1);
    EXPECT_FALSE(single<CSymbolManager>().IsSelfSymbol(board[1], 2));
    EXPECT_TRUE(single<CSymbolManager>().IsSelfSymbol(board[0], 2));
    Pump();
    EXPECT_NE(std::find(frame->broadcasts.begin(), frame->broadcasts.end(), "block " + name), frame->broadcasts.end());

    // The list's "Block" message (as the frame passes it on) builds the page again.
    view->OnBlockChanged(view->GetCurrentBlock());
    EXPECT_EQ(Shown(), (std::vector<symbol_info>{board[0], board[2]}));
    EXPECT_EQ(view->GetSheet().GetItemCount(), 2);

    // On a market page Delete changes no list.
    view->ShowPage(SectionPage(0x0102));
    // Row 0 is board[0], still a member of list 2, so a deletion made by mistake from this page
    // would show.
    view->GetSheet().SelectItem(0);
    EXPECT_EQ(view->OnKeyDelete(), 1);
    EXPECT_TRUE(single<CSymbolManager>().IsSelfSymbol(board[0], 2));
}

TEST_F(QuoteListMenusTest, TheMoveDialogMovesAWatchListRow)
{
    const std::vector<symbol_info> board = MainBoard();
    const block_info list{gbk("自选股"), "moves"};
    view->ShowPage(MakeWatchList(list.name, {board[0], board[1], board[2]}));
    menuAnswer = [](const std::vector<ShownEntry>&) { return 4212u; };
    // answer is the command id of the button pressed. The cases run on one list in turn, so the
    // second relies on the first having left the order as it was.
    struct Case {
        const char* what;
        int answer;
        std::vector<symbol_info> after;
    };
    const Case cases[] = {
        {"cancelled: nothing moves", IDCANCEL, {board[0], board[1], board[2]}},
        {"the first row to position 2", IDOK, {board[1], board[2], board[0]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        OnModalLoop([&](CWnd* dialog) {
            asked = dynamic_cast<CMoveItemToDlg*>(dialog) != nullptr;
            // Positions count from 0: row 0 sent to position 2 of three rows lands last, giving 1,
            // 2, 0.
            dialog->SetDlgItemText(CMoveItemToDlg::kRow, L"2");
            dialog->SendMessage(WM_COMMAND, static_cast<WPARAM>(c.answer), 0);
        });
        Notify(SSN_RBUTTONDOWN, 0, 0, 0, 10, 30);
        // The handler captures asked by reference, so it is taken away before the variable goes
        // out of scope at the end of the pass.
        OnModalLoop(nullptr);
        EXPECT_TRUE(asked);
        std::vector<symbol_info> members;
        BlockApi::GetMemberList(list, members);
        EXPECT_EQ(members, c.after);
    }
}

TEST_F(QuoteListMenusTest, TheBatchDialogGetsEveryRowOfThePageAndTellsTheListsFrame)
{
    const std::vector<symbol_info> board = MainBoard();
    const block_info list{gbk("自选股"), gbk("自选股3")};
    view->ShowPage(MakeWatchList(list.name, {board[0], board[1], board[2]}));
    view->GetSheet().SelectItem(1);
    frame->Forget();
    // The starting values differ from what is expected, here and on the next line, so the checks
    // fail if the handler never runs.
    int rows = -1;
    bool add_self = true, remove = false;
    OnModalLoop([&](CWnd* dialog) {
        ASSERT_NE(dynamic_cast<CBatchOperateDlg*>(dialog), nullptr);
        rows = static_cast<CListCtrl*>(dialog->GetDlgItem(CBatchOperateDlg::kList))->GetItemCount();
        add_self = dialog->GetDlgItem(CBatchOperateDlg::kAddSelf)->IsWindowEnabled();
        remove = dialog->GetDlgItem(CBatchOperateDlg::kDelete)->IsWindowEnabled();
        // The button states are read before this point. All rows are ticked first and then
        // deleted, which empties the block.
        dialog->SendMessage(WM_COMMAND, CBatchOperateDlg::kTickAll, 0);
        dialog->SendMessage(WM_COMMAND, CBatchOperateDlg::kDelete, 0);
    });
    menuAnswer = [](const std::vector<ShownEntry>&) { return 4211u; };
    Notify(SSN_RBUTTONDOWN, 1, 0, 0, 10, 30);
    OnModalLoop(nullptr);
    EXPECT_EQ(rows, 3) << "the whole page, not the selected row";
    EXPECT_FALSE(add_self) << "the page is a watch list";
    EXPECT_TRUE(remove);
    EXPECT_EQ(BlockApi::GetMemberCount(list), 0);
    Pump();
    const std::vector<int> codes = frame->Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), 14), codes.end()) << "the list's own frame gets the block message";
}

TEST_F(QuoteListMenusTest, AMarkedNameShowsItsTipBesideTheMouseAndEverythingElseHidesIt)
{
    const std::vector<symbol_info> board = MainBoard();
    view->ShowPage(SectionPage(0x0102));
    CSymbolMarkConfig& marks = single<CConfig>().GetSymbolMarkConfig();
    SymbolMarkItem mark;
    mark.Mark = gbk("关注");
    mark.Note = gbk("年报");
    mark.Market = board[0].market;
    mark.Code = board[0].code;
    marks.SetMark(mark, false);
    const int name = ColumnOf(3), price = ColumnOf(103);
    ASSERT_GE(name, 0);

    // The unmarked row has to come first: once a marked name has been hovered, the tip object
    // stays and GetMarkTip no longer returns null.
    Notify(SSN_HOVER, 1, name, 0, 40, 60);
    EXPECT_EQ(view->GetMarkTip(), nullptr) << "an unmarked symbol makes no tip";
    Notify(SSN_HOVER, 0, name, 0, 40, 60);
    CSymbolMarkTip* tip = view->GetMarkTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsWindowVisible());
    CRect placed;
    tip->GetWindowRect(&placed);
    // The tip's corner stands 5 pixels right of the mouse and 26 above it: 40 + 5 and 60 - 26,
    // converted from the view's coordinates to the screen's.
    CPoint expected(45, 34);
    view->ClientToScreen(&expected);
    EXPECT_EQ(placed.TopLeft(), expected);
    EXPECT_NE(::GetActiveWindow(), tip->GetSafeHwnd()) << "shown without activation";

    struct Case {
        const char* what;
        int row, column;
    };
    for (const Case c : {Case{"another column", 0, price}, Case{"no row", -1, name}, Case{"an unmarked row", 1, name}}) {
        SCOPED_TRACE(c.what);
        // The tip is brought back at the start of every pass, so each case has to hide it by
        // itself.
        Notify(SSN_HOVER, 0, name, 0, 40, 60);
        ASSERT_TRUE(tip->IsWindowVisible());
        Notify(SSN_HOVER, c.row, c.column, 0, 40, 60);
        EXPECT_FALSE(tip->IsWindowVisible());
    }
    Notify(SSN_HOVER, 0, name, 0, 40, 60);
    view->Deactivate();
    EXPECT_FALSE(tip->IsWindowVisible()) << "deactivation hides it";
    EXPECT_EQ(view->GetMarkTip(), tip) << "one tip for the list";
    // The marks belong to the process's single configuration, so this one is emptied before other
    // tests run.
    mark.Mark.clear();
    marks.SetMark(mark, false);
}

TEST_F(QuoteListMenusTest, FixedColumnsOfferNoDeletion)
{
    view->ShowPage(SectionPage(0x0102));
    ColumnMenu(0, 0);
    ColumnMenu(3, 0);
    ASSERT_EQ(shownMenus.size(), 2u);
    EXPECT_EQ(FindEntry(shownMenus[0], L"删除栏位"), nullptr) << "the code column";
    EXPECT_NE(FindEntry(shownMenus[0], L"恢复默认栏位"), nullptr);
    EXPECT_NE(FindEntry(shownMenus[1], L"删除栏位"), nullptr);
    const ShownEntry* right = FindEntry(shownMenus[1], L"右对齐");
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->state & MF_CHECKED);
    const ShownEntry* shown = FindEntry(shownMenus[1], L"涨幅%");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->state & MF_GRAYED) << "the clicked column's own item";
}

TEST_F(QuoteListMenusTest, ItemEntriesPlaceColumnsAndNeverActAsFixedEntries)
{
    // Items 1 and 4 share no number with the delete, restore and alignment entries.
    WriteCatalogue("<ITEM I=\"1\" N=\"一号\" D=\"0\"/><ITEM I=\"4\" N=\"四号\" D=\"0\"/>",
                   "<Category N=\"低号\"><ITEM I=\"1\" N=\"一号\"/><ITEM I=\"4\" N=\"四号\"/></Category>");
    view->ShowPage(SectionPage(0x0102));
    // An item's entry has the command base plus its item number, so items 1 and 4 become base + 1
    // and base + 4, apart from the commands of the standing entries.
    const UINT base = CNQuoteListView::kItemCommandBase;

    ColumnMenu(4, base + 1);
    EXPECT_EQ(ColumnItems(), (std::vector<unsigned short>{2, 3, 103, 202, 1, 211})) << "a new column at the clicked one";
    EXPECT_EQ(view->GetSheet().GetColumnFormat(4), 1);
    EXPECT_EQ(view->GetSheet().GetColumnWidth(4), 80);
    EXPECT_EQ(view->GetSheet().GetColumnText(4), CString(L"一号"));

    // Clicked on column 1, item 4 goes to column 3 instead, the first place after items 2, 3 and
    // 103.
    ColumnMenu(1, base + 4);
    EXPECT_EQ(ColumnItems(), (std::vector<unsigned short>{2, 3, 103, 4, 202, 1, 211})) << "not before the fixed columns";

    // Item 211 leaves column 6 for column 3 and is not added twice, so the sheet keeps seven
    // columns.
    ColumnMenu(3, base + 211);
    EXPECT_EQ(ColumnItems(), (std::vector<unsigned short>{2, 3, 103, 211, 4, 202, 1})) << "a shown item moves";

    ColumnMenu(3, base + 9999);
    EXPECT_EQ(ColumnItems().size(), 7u) << "an item the catalogue lacks";

    // Every change is in the user's column file, captions included.
    const std::string file = UserColumnFile();
    for (const char* caption : {"一号", "四号", "现价", "代码"}) EXPECT_NE(file.find(caption), std::string::npos) << caption;
    // After the move item 211 stands in column 3 and item 202 in column 5, the reverse of their
    // order in the set the page started with.
    EXPECT_LT(file.find("I=\"211\""), file.find("I=\"202\"")) << "in the sheet's order";
}

TEST_F(QuoteListMenusTest, DeletingTheSortedColumnClearsTheSortAndRestoringBringsTheSetBack)
{
    view->ShowPage(SectionPage(0x0102));
    ClickHeaderOf(211);
    ASSERT_EQ(view->GetSortItem(), 211);
    ColumnMenu(ColumnOf(211), CNQuoteListView::kDeleteColumnCmd);
    EXPECT_EQ(ColumnOf(211), -1);
    EXPECT_EQ(view->GetSortItem(), 0);
    EXPECT_EQ(view->GetSortDirection(), 0);
    EXPECT_EQ(view->GetSheet().GetSortDirection(), 0);
    EXPECT_EQ(UserColumnFile().find("I=\"211\""), std::string::npos);

    ColumnMenu(2, CNQuoteListView::kAlignCentreCmd);
    EXPECT_EQ(view->GetSheet().GetColumnFormat(2), 2);
    EXPECT_EQ(ColumnItems(), (std::vector<unsigned short>{2, 3, 103, 202}));

    // Restoring is chosen from column 0's menu, yet it acts on the whole set: item 211 is back in
    // its last place.
    ColumnMenu(0, CNQuoteListView::kRestoreColumnsCmd);
    EXPECT_EQ(ColumnItems(), (std::vector<unsigned short>{2, 3, 103, 202, 211}));
}

TEST_F(QuoteListMenusTest, ALongCategoryBreaksIntoColumnsOfAFifthOfItsItems)
{
    std::string items, entries;
    for (int i = 0; i < 130; ++i) {
        const std::string n = std::to_string(1000 + i);
        items += "<ITEM I=\"" + n + "\" N=\"i" + n + "\"/>";
        entries += "<ITEM I=\"" + n + "\" N=\"i" + n + "\"/>";
    }
    WriteCatalogue(items, "<Category N=\"长\">" + entries + "</Category>");
    view->ShowPage(SectionPage(0x0102));
    ColumnMenu(3, 0);
    ASSERT_EQ(shownMenus.size(), 1u);
    const ShownEntry* category = FindEntry(shownMenus[0], L"长");
    ASSERT_NE(category, nullptr);
    ASSERT_EQ(category->popup.size(), 130u);
    std::vector<int> breaks;
    // Positions are noted from 1. A fifth of 130 is 26, so the 26th entry opens the second column:
    // the first column holds 25 entries, the next four 26 each, and entry 130 stands alone in the
    // sixth.
    for (size_t i = 0; i < category->popup.size(); ++i)
        if (category->popup[i].state & MF_MENUBARBREAK) breaks.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(breaks, (std::vector<int>{26, 52, 78, 104, 130}));
}

}  // namespace
