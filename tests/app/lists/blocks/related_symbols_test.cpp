// The related-symbols view (type 43): the tab catalogue by kind of symbol, the page kept across
// symbols of one industry, and the scroll bars it lends to its list.
#include "app/lists/blocks/related_symbols_view.h"
#include "tests/app/lists/blocks/block_lists_world.h"

namespace block_lists_test {
namespace {

// SetUp puts 600001 in six blocks, of which only the bank and finance blocks should become tabs.
// 600000 shares just the bank block with it, and 600002 is in none, which gives the tests a
// neighbour inside the industry and a stock outside it.
class RelatedSymbolsTest : public BlockListsWorld {
protected:
    void SetUp() override
    {
        BlockListsWorld::SetUp();
        banks = MakeIndexedBlock({gbk("行业板块"), gbk("银行")}, Sh("880001"), {Sh("600000"), Sh("600001")});
        finance = MakeIndexedBlock({gbk("概念板块"), gbk("金融")}, Sh("880002"), {Sh("600001")});
        // This block and the next two have page ids and hold 600001, so their absence from the
        // tabs comes from their being excluded and not from a missing page or member.
        MakeIndexedBlock({gbk("统计指数"), gbk("大盘股")}, symbol_info{}, {Sh("600001")});
        MakeIndexedBlock({gbk("置顶商品"), gbk("置顶")}, symbol_info{}, {Sh("600001")});
        MakeIndexedBlock({"BlockRankingTop", "Top"}, symbol_info{}, {Sh("600001")});
        // A block the page dictionary does not know has no page to show.
        dmc_BM::get_mutable_instance().create_block(gbk("地区板块"), gbk("无页"));
        // The block was created directly in the store and not through MakeBlock, so it has a
        // member but no page id.
        BlockApi::AddMember({gbk("地区板块"), gbk("无页")}, Sh("600001"));
        view = Make<CRelatedSymbolsView>(43, CRect(0, 0, 400, 300));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetList(), nullptr);
    }

    // Captions are held in GBK and converted to UTF-8 here, so they compare equal to the literals
    // in this source.
    std::vector<std::pair<std::string, int>> Tabs() const
    {
        std::vector<std::pair<std::string, int>> tabs;
        for (const RelatedTab& t : view->GetTabs()) tabs.emplace_back(XStr::GBK2UTF8(t.caption), t.page);
        return tabs;
    }

    // The strip's selected button's command, 0 with none.
    UINT Highlighted() { return view->GetStrip().GetSelectedIndex() < 0 ? 0 : view->GetStrip().GetSelectedCmdId(); }

    // Sends the view the strip's selection notice directly instead of clicking the strip. The
    // index counts from 0, so for 600001 tab 0 is 关联指数, 1 the bank block and 2 the finance block.
    // The view must answer 0.
    void ClickTab(int index)
    {
        tagTPNOTIFY note{};
        note.hdr.hwndFrom = view->GetStrip().m_hWnd;
        note.hdr.idFrom = CRelatedSymbolsView::kStripId;
        note.hdr.code = TPN_SELCHANGE;
        note.nIndex = index;
        note.nAction = 1;
        EXPECT_EQ(view->SendMessage(WM_NOTIFY, CRelatedSymbolsView::kStripId, reinterpret_cast<LPARAM>(&note)), 0);
        Pump();
    }

    int banks = 0, finance = 0;
    CRelatedSymbolsView* view = nullptr;
};

// The cases run on one view, so each catalogue must replace the one before it. The button count is
// checked as well, to show that the strip follows the tab data.
TEST_F(RelatedSymbolsTest, TheCatalogueFollowsTheKindOfSymbol)
{
    const int watch_list = MakeBlock({gbk("自选股"), gbk("自选股")});
    ASSERT_TRUE(single<CSymbolManager>().AddSelfSymbol(Sh("600002"), 0));
    struct Case {
        const char* what;
        symbol_info symbol;
        std::vector<std::pair<std::string, int>> tabs;
    };
    // 880001 is the index symbol of the bank block, so its constituents tab is that block's page;
    // 000300 belongs to no block and gets page 1234 instead. Stocks start with page 1233, and the
    // self-selected one adds the watch list's page.
    const Case cases[] = {
        {"an index with a block of its own", Sh("880001"), {{"成份股", banks}}},
        {"an index without a block", Sh("000300"), {{"成份股", 1234}}},
        {"a self-selected stock in no block", Sh("600002"), {{"关联指数", 1233}, {"自选股", watch_list}}},
        {"a stock in system blocks, some excluded", Sh("600001"), {{"关联指数", 1233}, {"银行", banks}, {"金融", finance}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->ChangeSymbol(c.symbol);
        EXPECT_EQ(Tabs(), c.tabs);
        EXPECT_EQ(view->GetStrip().GetButtonCount(), static_cast<int>(c.tabs.size()));
    }
    SCOPED_TRACE("a stock in no block");
    view->ChangeSymbol(MainBoard().front());
    EXPECT_EQ(Tabs(), (std::vector<std::pair<std::string, int>>{{"关联指数", 1233}}));
}

// ChangeSymbol only rebuilds the tabs and leaves none highlighted; the page is chosen at the next
// RequestData. The bank tab survives from 600001 to 600000 because both are members of that block,
// while 600002 has no such tab and gets the first one.
TEST_F(RelatedSymbolsTest, TheSameIndustryKeepsItsTabAtTheNextDataRequest)
{
    view->ChangeSymbol(Sh("600001"));
    EXPECT_EQ(Highlighted(), 0u) << "no page before the data request";
    view->RequestData(false);
    Pump();
    EXPECT_EQ(Highlighted(), 1233u);
    EXPECT_EQ(view->GetList()->GetCurrentPage(), 1233);

    ClickTab(1);
    EXPECT_EQ(Highlighted(), static_cast<UINT>(banks));
    EXPECT_EQ(view->GetList()->GetCurrentPage(), banks);

    // Another bank: the bank tab again, once data are requested.
    view->ChangeSymbol(Sh("600000"));
    EXPECT_EQ(Highlighted(), 0u);
    view->RequestData(true);
    Pump();
    EXPECT_EQ(Highlighted(), static_cast<UINT>(banks));
    EXPECT_EQ(view->GetList()->GetCurrentPage(), banks);

    // A stock outside the industry falls back to the first tab.
    view->ChangeSymbol(Sh("600002"));
    view->RequestData(false);
    Pump();
    EXPECT_EQ(Highlighted(), 1233u);
    EXPECT_EQ(view->GetList()->GetCurrentPage(), 1233);
}

// A rebuild would clear the highlight until the next data request, so finding the finance tab
// still highlighted proves that the second call did nothing.
TEST_F(RelatedSymbolsTest, TheSameSymbolAgainRebuildsNothing)
{
    view->ChangeSymbol(Sh("600001"));
    view->RequestData(false);
    ClickTab(2);
    view->ChangeSymbol(Sh("600001"));
    EXPECT_EQ(Highlighted(), static_cast<UINT>(finance));
}

TEST_F(RelatedSymbolsTest, TheListBorrowsTheViewsScrollBars)
{
    // The view answers by writing its bar into the request's pScrollBar field, which starts null.
    tagSCROLLBARREQSTR ask{SSBR_GETCONTROL, nullptr, nullptr, 0, 0};
    view->SendMessage(SWRM_SCROLLBARCTRL, SB_VERT, reinterpret_cast<LPARAM>(&ask));
    EXPECT_EQ(ask.pScrollBar, &view->GetVBar());

    // Hidden, the list's sheet does not ask for bars of its own while the view is laid out.
    view->GetList()->ShowWindow(SW_HIDE);
    struct Case {
        bool h, v;
        CRect child;
    };
    // The view is 400 by 300. The bottom row takes 22, leaving 278, and the vertical bar takes 14,
    // leaving 386.
    const Case cases[] = {
        // The strip alone still takes the 22 px bar along the bottom.
        {false, false, CRect(0, 0, 400, 278)},
        {true, false, CRect(0, 0, 400, 278)},
        {true, true, CRect(0, 0, 386, 278)},
        {false, true, CRect(0, 0, 386, 278)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << c.v);
        // Both bars are set explicitly in every case, so nothing carries over from the case
        // before.
        for (auto [bar, shown] : {std::pair{SB_HORZ, c.h}, std::pair{SB_VERT, c.v}}) {
            tagSCROLLBARREQSTR show{SSBR_SHOW, nullptr, nullptr, shown ? 1 : 0, 0};
            EXPECT_EQ(view->SendMessage(SWRM_SCROLLBARCTRL, static_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(&show)), 0);
        }
        EXPECT_EQ(view->GetChildRect(), c.child);
        // The horizontal bar starts at half the width, 200, with the strip to its left, and ends
        // at 386 when the vertical bar is shown. The vertical bar stops at 278, above the bottom
        // row.
        if (c.h) EXPECT_EQ(RectIn(&view->GetHBar(), view), CRect(200, 278, 400 - (c.v ? 14 : 0), 300));
        if (c.v) EXPECT_EQ(RectIn(&view->GetVBar(), view), CRect(386, 0, 400, 278));
    }
    // The strip alone holds the bottom row open, so it must be hidden too before the child area
    // can reach the full 300.
    view->GetStrip().ShowWindow(SW_HIDE);
    tagSCROLLBARREQSTR hide{SSBR_SHOW, nullptr, nullptr, 0, 0};
    view->SendMessage(SWRM_SCROLLBARCTRL, SB_HORZ, reinterpret_cast<LPARAM>(&hide));
    view->SendMessage(SWRM_SCROLLBARCTRL, SB_VERT, reinterpret_cast<LPARAM>(&hide));
    EXPECT_EQ(view->GetChildRect(), CRect(0, 0, 400, 300)) << "no bottom bar without strip and bar";
    view->GetList()->ShowWindow(SW_SHOW);
    // The list was hidden during the changes above; this layout must give it the whole child area
    // again.
    view->RecalcLayout();
    EXPECT_EQ(RectIn(view->GetList(), view), view->GetChildRect());
}

}  // namespace
}  // namespace block_lists_test

namespace block_lists_test {
namespace {

// Covers the round trip of the lent bar: the sheet asks the view to show it, and the view passes
// scrolling on it back to the sheet.
TEST_F(RelatedSymbolsTest, AWideListScrollsThroughTheViewsBar)
{
    // Narrower than the list's columns: the sheet asks for the view's horizontal bar.
    view->MoveWindow(0, 0, 240, 300);
    view->ChangeSymbol(Sh("600001"));
    view->RequestData(false);
    Pump();
    ASSERT_TRUE(view->GetHBar().IsWindowVisible()) << "the sheet shows the lent bar";
    EXPECT_EQ(RectIn(&view->GetHBar(), view).top, 278);

    CVRSheetWnd& sheet = view->GetList()->GetSheet();
    // The size of a line step is the sheet's own matter, so only a move to the right of this
    // position is checked.
    const int before = sheet.GetHScrollPos();
    // Sent to the view, as the bar's owner, with the bar's handle; the sheet moves only if the
    // view forwards it.
    view->SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(view->GetHBar().m_hWnd));
    Pump();
    EXPECT_GT(sheet.GetHScrollPos(), before);
}

}  // namespace
}  // namespace block_lists_test
