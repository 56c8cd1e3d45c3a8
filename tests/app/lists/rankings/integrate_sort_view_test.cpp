// The integrated ranking board: its grid, the rankings it asks for per category, the answers
// that fill its nine lists, the keyboard walk over them, opening a symbol and the refresh timer.
#include "app/charts/chart_color.h"
#include "platform/winui/testing.h"
#include "tests/app/lists/rankings/ranking_board_world.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace ranking_test {
namespace {

using namespace std::chrono_literals;
using page_test::single;
using quote_list_test::gbk;

// The category command whose requests carry the code "SHSZ.AS". The category test also uses 3109,
// which is accepted but has no rankings, and 3201, which is refused.
constexpr int kShanghaiShenzhenA = 3107;

// The last edge is the full length itself, so the pixels lost by truncation go to the last third:
// 301 gives cells of 100, 100 and 101.
TEST(ranking_board_grid, edges_are_thirds_truncated)
{
    EXPECT_EQ(ranking_board::GridEdges(301), (std::array<int, 4>{0, 100, 200, 301}));
    EXPECT_EQ(ranking_board::GridEdges(300), (std::array<int, 4>{0, 100, 200, 300}));
    EXPECT_EQ(ranking_board::GridEdges(0), (std::array<int, 4>{0, 0, 0, 0}));
}

// Item 27, the ranked value, is left blank in both rows of the first set. The symbols must
// therefore come from items 1 and 2 alone, in row order.
TEST(ranking_board_answers, are_read_only_with_a_market_and_a_code)
{
    dm_rec_info both;
    both.append({1, 2, 27});
    qen::rs::recordset rs = quote_server::blank_records(both, 2);
    quote_server::put_number(rs, 0, 1, 1);
    quote_server::put_text(rs, 0, 2, "000002");
    quote_server::put_number(rs, 1, 1, 2);
    quote_server::put_text(rs, 1, 2, "880001");
    EXPECT_EQ(ranking_board::ReadRankingSymbols(rs), (std::vector<symbol_info>{{1, "000002"}, {2, "880001"}}));

    // Three ways to have nothing to read: rows without the code item, a recordset with no fields
    // at all, and the right fields with no rows. Each must give an empty list.
    dm_rec_info no_code;
    no_code.append({1, 27});
    EXPECT_TRUE(ranking_board::ReadRankingSymbols(quote_server::blank_records(no_code, 2)).empty());
    EXPECT_TRUE(ranking_board::ReadRankingSymbols(qen::rs::recordset()).empty());
    EXPECT_TRUE(ranking_board::ReadRankingSymbols(quote_server::blank_records(both, 0)).empty());
}

TEST_F(RankingBoardWorld, lays_out_nine_lists_under_their_titles_and_ignores_a_height_of_zero)
{
    // The height is a multiple of three, so the rows are 150 each, while the width of 301 leaves
    // the odd pixel to the last column.
    view->MoveWindow(0, 0, 301, 3 * 150);
    EXPECT_EQ(view->GetColumnEdges(), (std::array<int, 4>{0, 100, 200, 301}));
    EXPECT_EQ(view->GetRowEdges(), (std::array<int, 4>{0, 150, 300, 450}));
    // List 5: grid row 1, column 2, one pixel inside its cell, the sheet below the title strip.
    EXPECT_EQ(view->GetTitleRect(5), CRect(201, 151, 300, 175));
    // GetWindowRect answers in screen coordinates, so the rectangle is turned into the view's own
    // before it is compared.
    CRect sheet;
    view->GetSheet(5).GetWindowRect(&sheet);
    view->ScreenToClient(&sheet);
    // The sheet starts at 175, where the title strip ends, and stops at 299, one pixel above the
    // grid line at 300.
    EXPECT_EQ(sheet, CRect(201, 175, 300, 299));
    EXPECT_EQ(view->GetSheet(5).GetColumnCount(), 4);

    // The width changes as well, so a layout that did run would show: 600 would give the edges 0,
    // 200, 400 and 600.
    view->MoveWindow(0, 0, 600, 0);
    EXPECT_EQ(view->GetColumnEdges(), (std::array<int, 4>{0, 100, 200, 301})) << "height 0 lays nothing out";
}

// The expected requests stand in list order, 0 to 8. Lists 3 to 5 ask for the same items as lists
// 0 to 2 and differ only in the flag, so an item alone does not identify a list.
TEST_F(RankingBoardWorld, a_category_asks_for_nine_rankings_with_the_flag_for_the_descending_ones)
{
    view->SelectCategory(kShanghaiShenzhenA);
    const std::vector<Request> expected = {
        {"SHSZ.AS", 202, 20, true},  {"SHSZ.AS", 341, 20, true},  {"SHSZ.AS", 250, 20, true},
        {"SHSZ.AS", 202, 20, false}, {"SHSZ.AS", 341, 20, false}, {"SHSZ.AS", 250, 20, false},
        {"SHSZ.AS", 196, 20, true},  {"SHSZ.AS", 251, 20, true},  {"SHSZ.AS", 216, 20, true},
    };
    EXPECT_EQ(requests, expected);
    // Each list is backed by a block in the block store, and its source's page is that block's
    // command id. This is what lets a list be handed on as a page, as the Enter test does.
    for (int n = 0; n < 9; ++n) {
        const block_info block = ranking_board::ListBlock(n, *ranking_board::FindCategory(kShanghaiShenzhenA));
        EXPECT_TRUE(BlockApi::Has(block)) << n;
        EXPECT_EQ(view->GetSource(n).GetPage(), GetBlockCmdId(block)) << n;
    }
    // The name is the ranking's title in braces followed by the category code, so the same ranking
    // in two categories has two different blocks.
    EXPECT_EQ(ranking_board::ListBlock(0, *ranking_board::FindCategory(kShanghaiShenzhenA)).name,
              gbk("{今日涨幅排名}SHSZ.AS"));

    requests.clear();
    view->SelectCategory(kShanghaiShenzhenA);
    EXPECT_TRUE(requests.empty()) << "the same category twice rebuilds nothing";
    // A command in the range without a category still becomes the current one: nothing is
    // requested and the sources fall back to page 0. A command outside the range leaves the
    // category as it was.
    view->SelectCategory(3109);  // in the range, without a category
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(view->GetCategory(), 3109);
    EXPECT_EQ(view->GetSource(0).GetPage(), 0);
    view->SelectCategory(3201);
    EXPECT_EQ(view->GetCategory(), 3109) << "not a category command";
}

TEST_F(RankingBoardWorld, an_answer_fills_the_list_of_its_item_and_order_in_the_servers_order)
{
    view->SelectCategory(kShanghaiShenzhenA);
    std::vector<symbol_info> board = MainBoard();
    ASSERT_GE(board.size(), 20u);
    board.resize(20);
    // The same symbols in opposite order for the two flags, so an answer placed in the wrong list,
    // or a list that sorts by code, would show up.
    std::vector<symbol_info> reversed(board.rbegin(), board.rend());

    view->OnBlockRankingTopEvent(Answer("SHSZ.AS", 202, true, board));
    EXPECT_EQ(Members(0), board) << "202 with the flag: the risers";
    EXPECT_TRUE(Members(3).empty());
    view->OnBlockRankingTopEvent(Answer("SHSZ.AS", 202, false, reversed));
    EXPECT_EQ(Members(3), reversed) << "202 without it: the fallers";
    EXPECT_EQ(Members(0), board);

    // The arguments after the sheet id are row 0, column 0 and item 2, the code. Sheet ids run on
    // from kFirstSheetId by list number, so this is list 3.
    VRSheetCell cell;
    ASSERT_TRUE(view->GetCell(CNIntegrateSortView::kFirstSheetId + 3, 0, 0, 2, &cell));
    EXPECT_EQ(cell.text, XStr::ASC2UNC(reversed.front().code)) << "the first row shows the first ranked";

    // Other categories and rankings no list shows change nothing.
    view->OnBlockRankingTopEvent(Answer("SZ.AS", 202, true, reversed));
    view->OnBlockRankingTopEvent(Answer("SHSZ.AS", 203, true, reversed));
    // Item 216 does belong to list 8, but that list asks with the flag set. An answer must match
    // in item and order, so this one is dropped.
    view->OnBlockRankingTopEvent(Answer("SHSZ.AS", 216, false, reversed));
    EXPECT_EQ(Members(0), board);
    for (const int n : {1, 2, 4, 5, 6, 7, 8}) EXPECT_TRUE(Members(n).empty()) << n;
}

// The symbol's snapshot in the client's store: its previous close and its price now.
void Quote(const symbol_info& symbol, double previous, double price)
{
    // Puts the snapshot straight into the store as if a server answer had arrived: time, date,
    // price (103) and previous close (106), from which the change per cent follows. It raises no
    // event, so a view learns of it only through a later answer or push.
    act_memory_response_pkt2 answer;
    answer.sym = symbol;
    dm_rec_info fields;
    fields.append({101, 102, 103, 106});
    answer.rs = quote_server::blank_records(fields, 1);
    quote_server::put_time(answer.rs, 0, 101, qen::xtime(100000u));
    quote_server::put_date(answer.rs, 0, 102, qen::xdate(20240315));
    quote_server::put_number(answer.rs, 0, 103, price);
    quote_server::put_number(answer.rs, 0, 106, previous);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(dmc_QM::get_mutable_instance().recv_active_memory_recovery(answer), 0);
}

TEST_F(RankingBoardWorld, a_lists_rows_stand_in_the_order_of_the_values_they_show)
{
    // The server ranked at its clock; beside the symbols stand the client's own snapshots, which
    // moved since (a one-tick move of a cheap stock is several per cent).
    view->SelectCategory(kShanghaiShenzhenA);
    std::vector<symbol_info> board = MainBoard();
    board.resize(3);
    // With a previous close of 1.00 the changes are 5, 9 and 1 per cent. Both answers below bring
    // the symbols in the order 0, 1, 2, so the orders 1, 0, 2 and 2, 0, 1 can only come from
    // sorting by the snapshots.
    Quote(board[0], 1.00, 1.05);
    Quote(board[1], 1.00, 1.09);
    Quote(board[2], 1.00, 1.01);
    view->OnBlockRankingTopEvent(Answer("SHSZ.AS", 202, true, board));
    view->OnBlockRankingTopEvent(Answer("SHSZ.AS", 202, false, board));
    EXPECT_EQ(Members(0), (std::vector<symbol_info>{board[1], board[0], board[2]})) << "the risers, highest first";
    EXPECT_EQ(Members(3), (std::vector<symbol_info>{board[2], board[0], board[1]})) << "the fallers, lowest first";
    VRSheetCell cell;
    ASSERT_TRUE(view->GetCell(CNIntegrateSortView::kFirstSheetId, 0, 0, 2, &cell));
    EXPECT_EQ(cell.text, XStr::ASC2UNC(board[1].code)) << "the first row shows the highest";

    // A push moves the last riser to the top.
    Quote(board[2], 1.00, 1.10);
    // The event is given just the symbol, so the new price has to be in the store before it is
    // sent. At 10 per cent the symbol passes the 9 of board[1], and the one push reorders both
    // lists that hold it.
    auto pushed = std::make_shared<dm_evt_new_memory>();
    pushed->symbol = board[2];
    view->OnNewMemoryEvent(pushed);
    EXPECT_EQ(Members(0), (std::vector<symbol_info>{board[2], board[1], board[0]}));
    EXPECT_EQ(Members(3), (std::vector<symbol_info>{board[0], board[1], board[2]}));
}

TEST_F(RankingBoardWorld, every_lists_value_column_shows_a_text_in_a_colour_other_than_the_background)
{
    // The shipped catalogue names every shown item; the ratios (委比, 量比) keep the row's colour:
    // the sheet's text colour, not black on black.
    std::ifstream shipped(std::string(QEN_SOURCE_DIR) + "/app/install/Sys/ItemNo.xml");
    // The catalogue is copied into the test's installation and loaded before the category is
    // chosen, so that the cells find their item entries there.
    WriteFile("Sys/ItemNo.xml", std::string(std::istreambuf_iterator<char>(shipped), {}));
    ASSERT_TRUE(single<CConfig>().GetItemNoConfig().Load());
    view->SelectCategory(kShanghaiShenzhenA);
    std::vector<symbol_info> board = MainBoard();
    board.resize(3);
    for (int n = 0; n < 9; ++n) {
        const ranking_board::BoardList& list = ranking_board::Lists()[static_cast<size_t>(n)];
        // A list is asked for by `item` but displays `shown`, and the two are separate fields. The
        // answer is therefore addressed with the first and the cell below read with the second, in
        // column 3, the last of the four.
        view->OnBlockRankingTopEvent(Answer("SHSZ.AS", list.item, list.order == ranking_board::kOrderDescending, board));
        VRSheetCell cell;
        ASSERT_TRUE(view->GetCell(CNIntegrateSortView::kFirstSheetId + n, 0, 3, list.shown, &cell)) << n;
        EXPECT_FALSE(cell.text.IsEmpty()) << n << ": item " << list.shown << " has an entry in ItemNo.xml";
        // XGetColor(1) is the background colour, so a text in it would be present but invisible.
        EXPECT_NE(cell.textColor, static_cast<int>(XGetColor(1))) << n;
    }
}

TEST_F(RankingBoardWorld, an_empty_or_unreadable_answer_clears_the_stale_list)
{
    view->SelectCategory(kShanghaiShenzhenA);
    std::vector<symbol_info> board = MainBoard();
    board.resize(5);
    // Each case starts from a filled list; without this, a list still empty from the case before
    // would pass as cleared.
    auto rank = [&] {
        view->OnBlockRankingTopEvent(Answer("SHSZ.AS", 196, true, board));
        ASSERT_EQ(Members(6), board);
        ASSERT_EQ(view->GetSource(6).GetRowCount(), 5);
    };
    // Checks the block's members and the source's row count separately, since stale rows could
    // stay on screen after the block was emptied.
    auto expect_cleared = [&](const char* what) {
        EXPECT_TRUE(Members(6).empty()) << what;
        EXPECT_EQ(view->GetSource(6).GetRowCount(), 0) << what << ": no row of the old ranking is shown";
    };

    rank();
    view->OnBlockRankingTopEvent(Answer("SHSZ.AS", 196, true, {}));
    expect_cleared("an empty ranking");

    rank();
    // A ranking the store does not hold (another date) cannot be read.
    auto unknown = Answer("SHSZ.AS", 196, true, {});
    // The date is changed after the event was built, so the event no longer names the answer that
    // was stored.
    unknown->date = qen::xdate(20200102);
    view->OnBlockRankingTopEvent(unknown);
    expect_cleared("a ranking the store does not hold");

    rank();
    // An answer without the code item.
    get_block_ranking_top_response_pkt2 resp;
    // Category, item, count and order match the event sent below, order 1 standing for flag 1. If
    // one differed, the answer would not be found and this would only repeat the previous case.
    resp.category = "SHSZ.AS";
    resp.item = 196;
    resp.count = 20;
    resp.order = 1;
    dm_rec_info fields;
    fields.append({1, 27});
    resp.rs = quote_server::blank_records(fields, 3);
    dmc_QM::get_mutable_instance().recv_get_block_ranking_top_recovery(resp);
    auto broken = std::make_shared<dm_evt_block_ranking_top_recovery>();
    broken->category = "SHSZ.AS";
    broken->item = 196;
    broken->count = 20;
    broken->flag = 1;
    view->OnBlockRankingTopEvent(broken);
    expect_cleared("a ranking without codes");

    // The order is reversed so that the old ranking coming back would not be mistaken for the new
    // answer.
    std::reverse(board.begin(), board.end());
    view->OnBlockRankingTopEvent(Answer("SHSZ.AS", 196, true, board));
    EXPECT_EQ(Members(6), board) << "the next answer fills the list again";
}

TEST_F(RankingBoardWorld, the_arrow_keys_walk_the_lists_column_by_column)
{
    view->SelectCategory(kShanghaiShenzhenA);
    // The walk turns at the last row of the sheet's page, not at the last ranked symbol; no answer
    // has been given here, so the lists hold no symbols.
    const int last = view->GetSheet(0).GetPageRowCount() - 1;
    ASSERT_GT(last, 0);
    // Stands in for the sheet's own notification: the control id tells the view which list,
    // nValue1 which row.
    auto select = [&](int list, int row) {
        tagSHEETNOTIFYSTR note{};
        note.hdr.idFrom = CNIntegrateSortView::kFirstSheetId + static_cast<UINT>(list);
        note.hdr.code = SSN_SELCHANGED;
        note.nValue1 = row;
        view->SendMessage(WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
    };

    std::vector<int> down_walk{view->GetSelectedList()};
    for (int step = 0; step < 8; ++step) {
        select(view->GetSelectedList(), last);
        EXPECT_EQ(view->OnKeyArrowDown(), 1);
        EXPECT_EQ(view->GetSelectedRow(), 0);
        down_walk.push_back(view->GetSelectedList());
    }
    // Down goes from list n to n + 3, and from the bottom row to n - 5, the top of the next
    // column: 6 leads to 1 and 7 to 2.
    EXPECT_EQ(down_walk, (std::vector<int>{0, 3, 6, 1, 4, 7, 2, 5, 8}));
    select(8, last);
    EXPECT_EQ(view->OnKeyArrowDown(), 1);
    EXPECT_EQ(view->GetSelectedList(), 8) << "the last row of list 8 ends the walk";

    std::vector<int> up_walk{8};
    for (int step = 0; step < 8; ++step) {
        select(view->GetSelectedList(), 0);
        EXPECT_EQ(view->OnKeyArrowUp(), 1);
        EXPECT_EQ(view->GetSelectedRow(), last);
        up_walk.push_back(view->GetSelectedList());
    }
    // Up is the exact reverse, n - 3 or, from the top row, n + 5, and it lands on the last row
    // instead of the first.
    EXPECT_EQ(up_walk, (std::vector<int>{8, 5, 2, 7, 4, 1, 6, 3, 0}));

    // A return of 0 leaves the key to the sheet, while 1 means the view has dealt with it, even at
    // the ends of the walk where the selection stays put.
    select(0, 1);
    EXPECT_EQ(view->OnKeyArrowUp(), 0) << "inside a list the sheet moves";
    select(0, 0);
    EXPECT_EQ(view->OnKeyLeft(), 1);
    EXPECT_EQ(view->GetSelectedList(), 0) << "Left at list 0";
    select(8, 2);
    EXPECT_EQ(view->OnKeyRight(), 1);
    EXPECT_EQ(view->GetSelectedList(), 8) << "Right at list 8";
    // Left and Right step by list number, so 8 leads to 7, its neighbour in the same grid row,
    // unlike the column-wise Up and Down.
    EXPECT_EQ(view->OnKeyLeft(), 1);
    EXPECT_EQ(view->GetSelectedList(), 7);
    EXPECT_EQ(view->GetSelectedRow(), 2) << "the same row in the next list";
}

TEST_F(RankingBoardWorld, enter_opens_the_chart_with_the_ranking_as_the_pages_list)
{
    view->SelectCategory(kShanghaiShenzhenA);
    std::vector<symbol_info> board = MainBoard();
    board.resize(6);
    // Item 341 with the flag is list 1, whose sheet the notification below names.
    view->OnBlockRankingTopEvent(Answer("SHSZ.AS", 341, true, board));
    tagSHEETNOTIFYSTR note{};
    note.hdr.idFrom = CNIntegrateSortView::kFirstSheetId + 1;
    note.hdr.code = SSN_SELCHANGED;
    note.nValue1 = 2;
    view->SendMessage(WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));

    frame->Forget();
    EXPECT_EQ(view->OnKeyEnter(), 1);
    qen::winui::testing::Pump();
    ASSERT_EQ(frame->Codes(), std::vector<int>{1}) << "one command to the frame";
    EXPECT_EQ(frame->delivered.front().first, "4403");
    EXPECT_EQ(view->GetCurrentSymbol(), board[2]);
    CSymbolManager& manager = single<CSymbolManager>();
    const int page = view->GetSource(1).GetPage();
    // The screen's current page becomes the list's block page, and the symbols behind that page
    // are the ranking in its order.
    EXPECT_EQ(manager.GetCurrentPage(view->GetScreenIndex()), page);
    std::vector<symbol_info> list;
    manager.GetSymbolList(page, list);
    EXPECT_EQ(list, board);

    frame->Forget();
    note.nValue1 = 5;  // below the ranked symbols: nothing opens
    view->SendMessage(WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
    // The six ranked symbols fill rows 0 to 5, so a double click on row 7 has no symbol to open.
    // The plain selection just before sends the frame nothing either.
    note.nValue1 = 7;
    note.hdr.code = SSN_DBLCLICK;
    view->SendMessage(WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
    qen::winui::testing::Pump();
    EXPECT_TRUE(frame->Codes().empty());
}

TEST_F(RankingBoardWorld, the_rankings_are_asked_for_again_every_30_seconds_while_active)
{
    // The clock is installed before Activate, so the refresh period is measured on it, and it is
    // declared first so that it outlives the scope that installs it.
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    view->SelectCategory(kShanghaiShenzhenA);
    // Drops the nine requests of choosing the category. Activating asks for nothing at once, so
    // the list is still empty after 29 seconds.
    requests.clear();
    view->Activate();
    clock.advance(29s);
    qen::winui::testing::Pump();
    EXPECT_TRUE(requests.empty());
    clock.advance(1s);
    qen::winui::testing::Pump();
    EXPECT_EQ(requests.size(), 9u);

    view->Deactivate();
    requests.clear();
    // Sixty seconds would be two refresh periods if the view were still active.
    clock.advance(60s);
    qen::winui::testing::Pump();
    EXPECT_TRUE(requests.empty()) << "no refresh while inactive";
}

}  // namespace
}  // namespace ranking_test
