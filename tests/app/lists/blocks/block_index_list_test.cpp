// The block index list (type 23) and the block member list (type 24): layouts, tabs, picking a
// block, the Shenwan drop-down, saved settings, the member list alone on a page and the order of
// its rows on the next page it shows.
#include "app/charts/chart_color.h"
#include "app/lists/blocks/block_index_list_view.h"
#include "tests/app/lists/blocks/block_lists_world.h"
#include "tests/support/live_record.h"

#include <boost/property_tree/ptree.hpp>

#include <cwchar>

namespace block_lists_test {
namespace {

// Exercises a view that pairs a list of block indexes with a list of the picked block's members,
// and the member list on its own. The fixture gives 880001 a block of two stocks and 880002 a
// block of one, and gives 880003 none, so the tests can tell a changed page, a kept page and an
// empty one apart. Tests act through symbols, commands and notifications, pump the messages, and
// then read back pages, titles, rectangles or painted pixels.
class BlockIndexListTest : public BlockListsWorld {
protected:
    void SetUp() override
    {
        // The base is set up first and the blocks are made before the view, so that the view finds
        // them when it is created. A fatal failure in here keeps the test body from running.
        BlockListsWorld::SetUp();
        allBlocks = SectionPage(523);
        banksPage = MakeIndexedBlock({gbk("行业板块"), gbk("银行")}, Sh("880001"), {Sh("600000"), Sh("600001")});
        steelPage = MakeIndexedBlock({gbk("行业板块"), gbk("钢铁")}, Sh("880002"), {Sh("600002")});
        view = Make<CBlockIndexListView>(23, CRect(0, 0, 500, 300));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetIndexList(), nullptr);
        ASSERT_NE(view->GetMemberList(), nullptr);
        Pump();
    }

    // Page ids are handed out when the blocks are made, so tests compare with these fields and not
    // with fixed numbers. A list that shows no page reports 0.
    int allBlocks = 0, banksPage = 0, steelPage = 0;
    CBlockIndexListView* view = nullptr;
};

TEST_F(BlockIndexListTest, TabsNameTheCategoriesAndTheFirstShowsEveryBlockIndex)
{
    // The first id is known only at run time; the others are fixed. The order matters as well,
    // since the drop-down test addresses its tab by index 2.
    const std::vector<std::pair<UINT, std::wstring>> expected = {
        {static_cast<UINT>(allBlocks), L"全部板块"}, {1232, L"QEN行业"},  {15, L"申万行业▼"}, {1211, L"区域板块"},
        {1212, L"行业板块"},                        {1213, L"概念板块"}, {1221, L"统计指数"}};
    std::vector<std::pair<UINT, std::wstring>> tabs;
    for (int i = 0; i < view->GetStrip().GetButtonCount(); ++i) {
        UINT id = 0;
        CString caption;
        view->GetStrip().GetButtonInfo(i, id, caption);
        tabs.emplace_back(id, caption.GetString());
    }
    EXPECT_EQ(tabs, expected);
    EXPECT_TRUE(view->GetStrip().IsPopupButton(2));
    EXPECT_EQ(view->GetStrip().GetSelectedIndex(), 0);
    EXPECT_EQ(view->GetIndexList()->GetCurrentPage(), allBlocks);
    EXPECT_EQ(view->GetMemberList()->GetCurrentPage(), 0) << "no block picked yet";
}

TEST_F(BlockIndexListTest, BothLayoutsPlaceTheListsTheTitleAndTheStrip)
{
    struct Case {
        bool vertical;
        CSize client;
        CRect strip, index, title, member;
    };
    // Side by side, 500 * 3 / 5 = 300, pixel column 300 is the line and the members start at 301;
    // 333 * 3 / 5 is cut to 199, so they start at 200. Stacked, 301 less two bars of 22 leaves
    // 257, whose half is cut to 128: the index list ends at 22 + 128 = 150, the title at 172, and
    // the members get the odd pixel.
    const Case cases[] = {
        // Three fifths for the index list; the title only over the member column.
        {false, CSize(500, 300), CRect(0, 0, 300, 22), CRect(0, 22, 300, 300), CRect(301, 0, 500, 22), CRect(301, 22, 500, 300)},
        {false, CSize(333, 200), CRect(0, 0, 199, 22), CRect(0, 22, 199, 200), CRect(200, 0, 333, 22), CRect(200, 22, 333, 200)},
        // The integer half of what the two bars leave.
        {true, CSize(500, 301), CRect(0, 0, 500, 22), CRect(0, 22, 500, 150), CRect(0, 150, 500, 172), CRect(0, 172, 500, 301)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "side by side ") << c.client.cx << "x" << c.client.cy);
        view->MoveWindow(0, 0, c.client.cx, c.client.cy);
        view->SetVertical(c.vertical);
        Pump();
        EXPECT_EQ(RectIn(&view->GetStrip(), view), c.strip);
        EXPECT_EQ(RectIn(view->GetIndexList(), view), c.index);
        EXPECT_EQ(view->GetTitleRect(), c.title);
        EXPECT_EQ(RectIn(view->GetMemberList(), view), c.member);
    }
}

TEST_F(BlockIndexListTest, APickedIndexShowsItsBlockAndASymbolFromElsewhereChangesNothing)
{
    // The row is selected before the symbol is sent, because the view follows a symbol only when
    // it is that of the index list's selected row. The loop below sends others without selecting
    // them, and 880002 is left alone although it has a block.
    ASSERT_TRUE(PickRow(view->GetIndexList(), Sh("880001")));
    view->ChangeSymbol(Sh("880001"));
    Pump();
    EXPECT_EQ(view->GetBlockIndexSymbol(), Sh("880001"));
    EXPECT_EQ(view->GetTitleText(), CString(L"Banks"));
    EXPECT_EQ(view->GetMemberCount(), 2);
    EXPECT_EQ(view->GetMemberList()->GetCurrentPage(), banksPage);
    std::vector<symbol_info> members;
    view->GetMemberList()->GetCurrentSource()->GetSymbols(members);
    EXPECT_EQ(members, (std::vector<symbol_info>{Sh("600000"), Sh("600001")}));

    // Typed by the user or sent by another view: not the index list's row.
    for (const symbol_info& other : {Sh("880002"), Sh("600002"), symbol_info{}}) {
        view->ChangeSymbol(other);
        Pump();
        EXPECT_EQ(view->GetTitleText(), CString(L"Banks"));
        EXPECT_EQ(view->GetMemberList()->GetCurrentPage(), banksPage);
    }
}

TEST_F(BlockIndexListTest, TheTitleBarNamesThePickedBlockOverTheSeparatedLists)
{
    // Looks for a single pixel of the text colour anywhere in the title bar, so it does not depend
    // on the font or on where the text stands. The redraw comes first to bring the painted image
    // up to date.
    auto title_has_text = [&] {
        view->RedrawWindow();
        Pump();
        const CRect title = view->GetTitleRect();
        for (int y = title.top; y < title.bottom; ++y)
            for (int x = title.left; x < title.right; ++x)
                if (qen::winui::testing::BackingPixel(view, x, y) == XGetColor(9)) return true;
        return false;
    };
    EXPECT_FALSE(title_has_text());
    // This point lies in the title bar near its right end and gives the bar's background. In the
    // next check, x = 300 is the one column between the lists at a width of 500.
    EXPECT_EQ(qen::winui::testing::BackingPixel(view, 498, 2), XGetColor(74));
    EXPECT_EQ(qen::winui::testing::BackingPixel(view, 300, 150), XGetColor(4)) << "the line between the lists";

    ASSERT_TRUE(PickRow(view->GetIndexList(), Sh("880002")));
    view->ChangeSymbol(Sh("880002"));
    Pump();
    EXPECT_EQ(view->GetTitleText(), CString(L"Steel"));
    EXPECT_TRUE(title_has_text());
}

TEST_F(BlockIndexListTest, AnIndexWithoutABlockStillNamesItselfWithNoMembers)
{
    // This index has a name but no block was made for it, so the title changes while the member
    // list has no page to show.
    ASSERT_TRUE(PickRow(view->GetIndexList(), Sh("880003")));
    view->ChangeSymbol(Sh("880003"));
    Pump();
    EXPECT_EQ(view->GetTitleText(), CString(L"Orphan"));
    EXPECT_EQ(view->GetMemberCount(), 0);
    EXPECT_EQ(view->GetMemberList()->GetCurrentPage(), 0);
}

TEST_F(BlockIndexListTest, TheShenwanDropDownOffersBothLevelsAndHighlightsItsOwnTab)
{
    std::vector<std::wstring> offered;
    // Stands in for the user: it notes the texts of the menu and returns the command to choose,
    // here the second level.
    qen::winui::testing::AnswerPopupMenus([&](HMENU menu, UINT, POINT) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            wchar_t text[64] = {};
            ::GetMenuString(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            offered.push_back(text);
        }
        return 1248u;
    });
    // The notification is built by hand as the strip would send it for a press on the arrow of tab
    // 2.
    tagTPPOPUPNOTIFY note{};
    note.hdr.hwndFrom = view->GetStrip().m_hWnd;
    note.hdr.idFrom = CBlockIndexListView::kStripId;
    note.hdr.code = TPN_POPUP;
    note.nIndex = 2;
    note.info = MakeTabInfo(15, L"申万行业▼");
    EXPECT_EQ(view->SendMessage(WM_NOTIFY, CBlockIndexListView::kStripId, reinterpret_cast<LPARAM>(&note)), 0);
    Pump();
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"申万行业一级", L"申万行业二级"}));
    // The page shown is 1248 while the tab's own id is 15, so the highlight cannot come from
    // matching ids; it has to stay on the tab that opened the menu.
    EXPECT_EQ(view->GetStrip().GetSelectedIndex(), 2);
    EXPECT_EQ(view->GetIndexList()->GetCurrentPage(), 1248);
}

TEST_F(BlockIndexListTest, AVerticalViewAndBothListsSettingsSurviveSaveAndLoad)
{
    view->SetVertical(true);
    boost::property_tree::ptree index_settings, member_settings;
    // The two lists get different group numbers, 4 and 7, so settings loaded into the wrong list
    // would show.
    index_settings.put("<xmlattr>.ViewType", "3");
    index_settings.put("<xmlattr>.GroupID", "4");
    member_settings.put("<xmlattr>.ViewType", "24");
    member_settings.put("<xmlattr>.GroupID", "7");
    ASSERT_TRUE(view->GetIndexList()->LoadSettings(index_settings));
    ASSERT_TRUE(view->GetMemberList()->LoadSettings(member_settings));

    boost::property_tree::ptree saved;
    ASSERT_TRUE(view->SaveSettings(saved));
    EXPECT_EQ(saved.get<std::string>("<xmlattr>.Vertical"), "true");
    EXPECT_EQ(saved.count("VIEW"), 2u);

    auto* loaded = Make<CBlockIndexListView>(23, CRect(0, 0, 500, 300));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->LoadSettings(saved));
    EXPECT_TRUE(loaded->IsVertical());
    EXPECT_EQ(loaded->GetIndexList()->GetGroupId(), 4);
    EXPECT_EQ(loaded->GetMemberList()->GetGroupId(), 7);

    // A file without the attribute is a side-by-side view.
    saved.get_child("<xmlattr>").erase("Vertical");
    // The view is vertical at this point, so the load has to set the default actively; leaving the
    // layout as it was would fail the check.
    ASSERT_TRUE(loaded->LoadSettings(saved));
    EXPECT_FALSE(loaded->IsVertical());
}

// A host that lends scroll bars, recording what its child asks of them.
class BarHost : public CWnd {
public:
    std::vector<std::pair<WPARAM, int>> shows;  // bar, show flag

protected:
    // Answers the scroll bar requests itself and notes only those that show or hide a bar, with
    // the bar in wp and the flag in the request. Other messages take the usual path.
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == SWRM_SCROLLBARCTRL) {
            const auto* request = reinterpret_cast<const tagSCROLLBARREQSTR*>(lp);
            if (request && request->nOperation == SSBR_SHOW) shows.emplace_back(wp, request->nValue);
            return 0;
        }
        return CWnd::WindowProc(message, wp, lp);
    }
};

TEST_F(BlockIndexListTest, ActivationAsksTheHostToHideTheBarsItLends)
{
    auto* host = new BarHost;
    ASSERT_TRUE(host->Create(nullptr, L"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), frame, 0x7001));
    auto* hosted = dynamic_cast<CBlockIndexListView*>(MakeView(23, host, frame));
    ASSERT_NE(hosted, nullptr);
    // Requests made while the view was being created are dropped, so that only those of the
    // activation are compared.
    host->shows.clear();
    hosted->Activate();
    Pump();
    EXPECT_EQ(host->shows, (std::vector<std::pair<WPARAM, int>>{{SB_HORZ, 0}, {SB_VERT, 0}}));
    // The child goes before its host, and the host's window before the object, which this test
    // owns and deletes itself.
    hosted->DestroyWindow();
    host->DestroyWindow();
    delete host;
}

TEST_F(BlockIndexListTest, AMemberListAloneListsTheBlockOfABlockIndexAndIgnoresOtherSymbols)
{
    auto* members = Make<CBlockMemberListView>(24, CRect(0, 0, 300, 200));
    ASSERT_NE(members, nullptr);
    struct Case {
        const char* what;
        symbol_info symbol;
        int page;  // the page shown afterwards
    };
    // One list goes through all the cases, so their order matters: the first sets the steel page,
    // the next four must leave it in place, and the last shows that the list still follows a block
    // index after ignoring the others.
    const Case cases[] = {
        {"a block index", Sh("880002"), steelPage},
        {"a plain stock", Sh("600000"), steelPage},
        {"a plain index", Sh("000001"), steelPage},
        {"a block index without a block", Sh("880003"), steelPage},
        {"no symbol", symbol_info{}, steelPage},
        {"another block index", Sh("880001"), banksPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        members->ChangeSymbol(c.symbol);
        Pump();
        EXPECT_EQ(members->GetCurrentPage(), c.page);
    }
    // Every group's messages reach it.
    auto* group_message = new XMessage(3, 0, 9);
    EXPECT_TRUE(members->AcceptsGroup(group_message));
    // The message is given back through Release and not deleted.
    group_message->Release();
}

// The sort engine orders a page by what the servers answered it and sees no push. A member list
// keeps its sort on a page change: the rows of the next page then stand in the order of the
// changes they show, and the group is told once of the row selected, the one on top.
TEST_F(BlockIndexListTest, AMemberListsNextPageStandsInTheOrderOfTheChangesItShows)
{
    auto* members = Make<CBlockMemberListView>(24, CRect(0, 0, 400, 300));
    ASSERT_NE(members, nullptr);
    const std::vector<symbol_info> board = MainBoard();
    // Rows 0 to 2 of the board form the first block and rows 3 to 8 the next, so no stock is in
    // both and the new page cannot inherit an order from the old one.
    const std::vector<symbol_info> first(board.begin(), board.begin() + 3), next(board.begin() + 3, board.begin() + 9);
    const block_info first_block{gbk("行业板块"), gbk("前")}, next_block{gbk("行业板块"), gbk("后")};
    const int first_page = MakeBlock(first_block), next_page = MakeBlock(next_block);
    BlockApi::AddMembers(first_block, first);
    BlockApi::AddMembers(next_block, next);
    // Over a previous close of 10: changes of 1, 2 and 3 percent, then pushed to 5, -4, 9, 2, -2
    // and 7 percent along the next block.
    const double first_prices[] = {10.1, 10.2, 10.3}, next_prices[] = {10.5, 9.6, 10.9, 10.2, 9.8, 10.7};
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(qen::test::give_live_record(first[i], {{103, first_prices[i]}, {106, 10}}));
    for (size_t i = 0; i < next.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(qen::test::give_live_record(next[i], {{103, next_prices[i]}, {106, 10}}));

    // The sort is chosen on the first page and not repeated after the change of page, so the order
    // seen later can only come from the sort that was kept. Direction 2 is largest first, as the
    // expected changes show.
    members->OnCommand(static_cast<UINT>(first_page));
    members->OnCommand(3160);  // sort by change
    ASSERT_EQ(members->GetSortDirection(), 2);
    Pump();
    // Drops the messages recorded so far, so that only what the page change sends to the group is
    // counted.
    frame->Forget();
    members->OnCommand(static_cast<UINT>(next_page));
    Pump();

    ASSERT_EQ(members->GetCurrentPage(), next_page);
    ASSERT_EQ(members->GetSortDirection(), 2) << "the sort is kept";
    std::vector<double> changes;
    for (int row = 0; row < members->GetSheet().GetItemCount(); ++row) {
        VRSheetCell cell;
        members->GetCell(CNQuoteListView::kSheetId, row, 0, 202, &cell);
        // Item 202 is the change in percent as shown; std::wcstod takes the leading number and
        // stops at any sign after it.
        changes.push_back(std::wcstod(cell.text.GetString(), nullptr));
    }
    // Traced from the prices over 10: 10.9 gives 9, 10.7 gives 7, 10.5 gives 5, 10.2 gives 2, 9.8
    // gives -2 and 9.6 gives -4.
    EXPECT_EQ(changes, (std::vector<double>{9, 7, 5, 2, -2, -4}));
    std::vector<std::string> told;
    for (const page_test::Delivered& d : frame->delivered)
        if (d.code == 3) told.push_back(d.first);
    // The price 10.9 belongs to next[2], which the sort puts on top. Comparing the whole vector
    // also proves that the group was told once and not again after the rows were reordered.
    EXPECT_EQ(told, std::vector<std::string>{"1:" + next[2].code}) << "the 9 percent row";
}

}  // namespace
}  // namespace block_lists_test
