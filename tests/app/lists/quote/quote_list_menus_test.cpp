// The quote list's menus: the row menu's entries and watch-list commands, the column menu's
// entries and column editing, and the column file written after each change.
#include "app/shell/symbol_manager.h"
#include "tests/app/blocks/dialogs/block_choice_answers.h"
#include "tests/app/lists/quote/quote_list_view_world.h"

using namespace quote_list_test;
using namespace qen::winui::testing;

namespace {

class QuoteListMenusTest : public QuoteListViewWorld {
protected:
    // Opens the column menu on the column of the item and answers it with `answer`.
    void ColumnMenu(int column, UINT answer)
    {
        menuAnswer = [answer](const std::vector<ShownEntry>&) { return answer; };
        Notify(SSN_COLUMNRCLICK, column, 0, 10, 5);
    }

    // The column set of the user's file for the ordinary lists, as its text.
    std::string UserColumnFile() const { return ReadFile("User/QuoteList.xml"); }
};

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
    for (int row : {1, 2, 4}) sheet.CSSheetWnd::SelectItem(row);
    ASSERT_EQ(sheet.GetSelectedItemCount(), 3);
    menuAnswer = [](const std::vector<ShownEntry>&) { return 4204u; };
    Notify(SSN_RBUTTONDOWN, 1, 0, 0, 10, 30);

    std::vector<symbol_info> members;
    BlockApi::GetMemberList(chosen, members);
    std::sort(members.begin(), members.end());
    const std::vector<symbol_info> board = MainBoard();
    std::vector<symbol_info> expected{board[1], board[2], board[4]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(members, expected);
    Pump();
    EXPECT_NE(std::find(frame->broadcasts.begin(), frame->broadcasts.end(), "block " + chosen.name), frame->broadcasts.end());
}

TEST_F(QuoteListMenusTest, DeleteRemovesTheSelectedSymbolFromTheShownWatchListWhichThenReloads)
{
    const std::vector<symbol_info> board = MainBoard();
    const std::string name = CSymbolManager::GetSelfBlockName(2);
    view->ShowPage(MakeWatchList(name, {board[0], board[1], board[2]}));
    view->GetSheet().UnSelectItem();
    view->GetSheet().SelectItem(1);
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
    view->GetSheet().SelectItem(0);
    EXPECT_EQ(view->OnKeyDelete(), 1);
    EXPECT_TRUE(single<CSymbolManager>().IsSelfSymbol(board[0], 2));
}

TEST_F(QuoteListMenusTest, TheMoveDialogMovesAWatchListRow)
{
    const std::vector<symbol_info> board = MainBoard();
    const block_info list{gbk("自选股"), "moves"};
    view->ShowPage(MakeWatchList(list.name, {board[0], board[1], board[2]}));
    GetQuoteListSeams().moveItemTo = [](CWnd*, int row, int, int& to) {
        to = row + 2;
        return true;
    };
    menuAnswer = [](const std::vector<ShownEntry>&) { return 4212u; };
    Notify(SSN_RBUTTONDOWN, 0, 0, 0, 10, 30);
    std::vector<symbol_info> members;
    BlockApi::GetMemberList(list, members);
    EXPECT_EQ(members, (std::vector<symbol_info>{board[1], board[2], board[0]}));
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
    const UINT base = CNQuoteListView::kItemCommandBase;

    ColumnMenu(4, base + 1);
    EXPECT_EQ(ColumnItems(), (std::vector<unsigned short>{2, 3, 103, 202, 1, 211})) << "a new column at the clicked one";
    EXPECT_EQ(view->GetSheet().GetColumnFormat(4), 1);
    EXPECT_EQ(view->GetSheet().GetColumnWidth(4), 80);
    EXPECT_EQ(view->GetSheet().GetColumnText(4), CString(L"一号"));

    ColumnMenu(1, base + 4);
    EXPECT_EQ(ColumnItems(), (std::vector<unsigned short>{2, 3, 103, 4, 202, 1, 211})) << "not before the fixed columns";

    ColumnMenu(3, base + 211);
    EXPECT_EQ(ColumnItems(), (std::vector<unsigned short>{2, 3, 103, 211, 4, 202, 1})) << "a shown item moves";

    ColumnMenu(3, base + 9999);
    EXPECT_EQ(ColumnItems().size(), 7u) << "an item the catalogue lacks";

    // Every change is in the user's column file, captions included.
    const std::string file = UserColumnFile();
    for (const char* caption : {"一号", "四号", "现价", "代码"}) EXPECT_NE(file.find(caption), std::string::npos) << caption;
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
    for (size_t i = 0; i < category->popup.size(); ++i)
        if (category->popup[i].state & MF_MENUBARBREAK) breaks.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(breaks, (std::vector<int>{26, 52, 78, 104, 130}));
}

}  // namespace
