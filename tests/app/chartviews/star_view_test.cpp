// The scatter view and the hot-spot scatter view around it in the page tests' world: the lists
// come from a user block, the server's answers (event 1108) are made here, the refresh timer is
// driven by a manual clock and the menus are answered by the tests.
#include "app/chartviews/hot_spot_star_view.h"
#include "app/chartviews/star_view.h"

#include "app/charts/pane_quick_bar.h"
#include "app/charts/xw_star.h"
#include "app/config/config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "base/recordset.h"
#include "data/xstardata.h"
#include "dmc/BlockApi.h"
#include "dmc/dmc_basemodule.h"
#include "platform/winui/menu.h"
#include "platform/winui/testing_timers.h"
#include "quote/module/q_events.h"
#include "tests/app/blocks/dialogs/block_choice_answers.h"
#include "tests/app/pages/page_world.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace star_view_test {

using namespace qen::winui::testing;

// Turns a UTF-8 literal into GBK bytes. Block categories and names go through it here wherever a
// block_info is built, so the same block is found again when it is created, filled, looked up or
// removed.
std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

// A symbol's values in an answer; an item left empty is not in the record.
struct Values {
    symbol_info symbol;
    std::optional<double> x, y, ratio;
};

// Holds what the scatter tests share: a frame of 800 x 600, user blocks that serve as symbol
// lists, and hand-made answers passed straight to a view's OnItemMemory. No server takes part, so
// a view has no points until a test answers it.
class StarWorld : public page_test::PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        // The view classes are registered before any test body runs, so each test can go straight
        // to CreateViewOf.
        RegisterStarViews();
        frame = MakeFrame(CSize(800, 600));
    }
    void TearDown() override
    {
        PageWorld::TearDown();
        // The symbol lists are kept by the symbol manager and not by this fixture, so each page
        // handed out by Block is reset here; otherwise a later test given the same page id could
        // meet the old members.
        for (int page : pages) page_test::single<CSymbolManager>().ResetSymbolList(page);
        dmc_BM::get_mutable_instance().clear();
    }

    // A user block with these members; its page id.
    int Block(const char* name, const std::vector<symbol_info>& members)
    {
        // The order counts: the block is created, then filled, then given a command id, and only
        // after that can GetBlockCmdId look the id up. That id is the page number the tests pass
        // to LoadStar and SelectPage.
        const block_info block{Gbk("自选板块"), Gbk(name)};
        BlockApi::Create(block.category, block.name);
        BlockApi::AddMembers(block, members);
        AddBlockCmdId(block);
        pages.push_back(GetBlockCmdId(block));
        blocks.push_back(block);
        return pages.back();
    }

    // The server's answer: records of the items 103, 202, 203 and 251 as they are given.
    static dm_evt_item_memory_recovery Answer(unsigned short x_item, unsigned short y_item,
                                              const std::vector<Values>& values)
    {
        // The columns stand in the order x, y, ratio, the same order as the array v below, because
        // one index i picks both the field and its value. With axes 103 and 202 there are two
        // columns and the ratio given in Values goes unused; with 203 and 251 a third column, 202,
        // carries it.
        std::vector<unsigned short> items{x_item, y_item};
        if (x_item != 202 && y_item != 202) items.push_back(202);
        dm_evt_item_memory_recovery e;
        std::vector<qen::rs::rs_fieldinfo_t> infos;
        // Each field is a double of 8 bytes placed directly after the previous one: offsets 0, 8
        // and, with the ratio column, 16.
        for (size_t i = 0; i < items.size(); ++i)
            infos.push_back({items[i], qen::rs::RS_DOUBLE, static_cast<uint16_t>(8 * i), 8});
        // A field left out of a record is a record description without it: one record set per
        // shape, so a symbol lacking an item is answered in a set of its own.
        e.records = qen::rs::recordset(static_cast<uint16_t>(infos.size()), infos.data(), 16);
        // The record count is set before the loop, since the loop writes fields by record index
        // and those records have to exist by then.
        e.records.set_reccount(static_cast<uint32_t>(values.size()));
        for (size_t d = 0; d < values.size(); ++d) {
            // Symbols and records run in parallel: record d holds the values of symbols[d], so
            // both must grow in the same order.
            e.symbols.push_back(values[d].symbol);
            const double v[] = {values[d].x.value_or(0), values[d].y.value_or(0), values[d].ratio.value_or(0)};
            for (size_t i = 0; i < items.size(); ++i) e.records.set_field_buffer(static_cast<int>(d), static_cast<int>(i), &v[i]);
        }
        return e;
    }

    page_test::TestFrame* frame = nullptr;
    // Page ids handed out by Block, kept so that TearDown can reset their lists.
    std::vector<int> pages;
    std::vector<block_info> blocks;
};

// kC and kD share their first member and the code of kC is the lower one, so kC comes first in the
// sorted comparison of the block-saving test.
const symbol_info kA{1, "000001"}, kB{1, "000002"}, kC{2, "600000"}, kD{2, "600036"}, kE{1, "300750"};

// Shows that the colour of a dot comes from item 202 wherever that item is: on the X axis, on the
// Y axis, or as a third item requested for the colour alone.
TEST_F(StarWorld, RequestedItemsAndDotColoursFollowTheAxes)
{
    const int page = Block("散点", {kA, kB});
    auto* star = CreateViewOf<CStarView>(frame, CRect(0, 0, 800, 600));
    ASSERT_NE(star, nullptr);
    struct Case {
        unsigned short x, y;
        std::vector<unsigned short> asked;
        std::vector<COLORREF> colours;  // of kA (values 1) and kB (values -1)
    };
    // In the first two cases 202 is an axis, so kA with 1 rises and kB with -1 falls. In the third
    // neither axis is 202, so the separate ratio decides: kA has axes of 1 but a ratio of -1 and
    // is drawn as falling.
    const Case cases[] = {
        {202, 103, {202, 103}, {XWStar::kRise, XWStar::kFall}},
        {103, 202, {103, 202}, {XWStar::kRise, XWStar::kFall}},
        {203, 251, {203, 251, 202}, {XWStar::kFall, XWStar::kRise}},
    };
    for (const Case& c : cases) {
        star->LoadStar(page, c.x, c.y, true);
        // The request keeps the order X, Y and puts 202 last, and only when it is not already an
        // axis, so no item is asked for twice.
        EXPECT_EQ(star->GetRequestedItems(), c.asked) << c.x;
        // The change ratio, where neither axis is 202, is the opposite sign.
        star->OnItemMemory(Answer(c.x, c.y, {{kA, 1, 1, -1}, {kB, -1, -1, 1}}));
        // A fatal check, because the two lines after it index the points directly.
        ASSERT_EQ(star->GetPane().GetPoints().size(), 2u) << c.x;
        EXPECT_EQ(star->GetPane().GetPoints()[0].color, c.colours[0]) << c.x;
        EXPECT_EQ(star->GetPane().GetPoints()[1].color, c.colours[1]) << c.x;
    }
}

// Checks how successive answers merge: by symbol, overwriting the values in place, with foreign
// symbols dropped. It then checks that a record which cannot supply the colour item yields no
// point.
TEST_F(StarWorld, AnswersKeepOnePointPerWantedSymbolWithTheNewestValues)
{
    const int page = Block("散点", {kA, kB});
    auto* star = CreateViewOf<CStarView>(frame, CRect(0, 0, 800, 600));
    ASSERT_NE(star, nullptr);
    star->LoadStar(page, 103, 202, true);
    // kC is in the answer but not in the block behind this page, so it must not become a point.
    star->OnItemMemory(Answer(103, 202, {{kA, 10, 1}, {kB, 20, 2}, {kC, 30, 3}}));
    // The same list answered again for the sort engine, with newer values.
    star->OnItemMemory(Answer(103, 202, {{kB, 21, 2.5}, {kA, 11, 1.5}}));
    const auto& points = star->GetData().m_vPoints;
    // The second answer lists kB first, yet kA stays at index 0: values are matched by symbol and
    // not by position. kA moves from x 10 to 11 and kB from y 2 to 2.5, without a third or fourth
    // point.
    ASSERT_EQ(points.size(), 2u) << "kC was not asked for";
    EXPECT_EQ(points[0].symbol, kA);
    EXPECT_DOUBLE_EQ(points[0].x, 11);
    EXPECT_EQ(points[1].symbol, kB);
    EXPECT_DOUBLE_EQ(points[1].y, 2.5);
    EXPECT_EQ(star->GetData().m_vSymbols.size(), 2u);

    // A record without 202 while neither axis is 202: no dot for it.
    star->LoadStar(page, 203, 251, true);
    // Answer adds the 202 column whenever neither axis is 202, so it cannot build this case. Only
    // its symbol list with kA is kept; the records are replaced by a set that describes 203 and
    // 251 alone.
    dm_evt_item_memory_recovery noRatio = Answer(103, 202, {{kA, 1, 1}});
    noRatio.records = qen::rs::recordset();
    {
        const qen::rs::rs_fieldinfo_t infos[] = {{203, qen::rs::RS_DOUBLE, 0, 8}, {251, qen::rs::RS_DOUBLE, 8, 8}};
        noRatio.records = qen::rs::recordset(2, infos, 4);
        // One record to match the one symbol. Its values are not filled in, since the missing
        // description of 202 is what the test is about.
        noRatio.records.set_reccount(1);
    }
    star->OnItemMemory(noRatio);
    // The empty result also shows that LoadStar dropped the two points left from the 103/202 list.
    EXPECT_TRUE(star->GetData().m_vPoints.empty());
}

// Follows the zoom state apart from the range: a very flat drag sets the state and leaves the
// range alone, and cancelling clears the state before the next answer brings the dots back.
TEST_F(StarWorld, SmallDragKeepsTheRangeButZoomsAndCancellingTheZoomEndsIt)
{
    const int page = Block("散点", {kA, kB, kC});
    auto* star = CreateViewOf<CStarView>(frame, CRect(0, 0, 800, 600));
    ASSERT_NE(star, nullptr);
    star->LoadStar(page, 103, 202, true);
    // kA and kB hold the lowest and highest values on both axes, while kC lies midway between them
    // at (5, 0). This is what makes kC the only dot left once the range is frozen.
    star->OnItemMemory(Answer(103, 202, {{kA, 0, -5}, {kB, 10, 5}, {kC, 5, 0}}));
    Pump();
    const XValueRect full = star->GetPane().GetRange();
    ASSERT_GT(full.right, full.left);

    // The drag is 40 pixels wide but only 2 high. The pane counts as zoomed afterwards although
    // its range still equals the full one.
    MouseDown(star, CPoint(300, 300));
    MouseUp(star, CPoint(340, 302));
    EXPECT_TRUE(star->GetPane().IsZoomed());
    const XValueRect kept = star->GetPane().GetRange();
    EXPECT_DOUBLE_EQ(kept.left, full.left);
    EXPECT_DOUBLE_EQ(kept.top, full.top);
    // The next answer keeps those ranges: a dot on the old edge is not drawn.
    star->OnItemMemory(Answer(103, 202, {{kA, 0, -5}, {kB, 10, 5}, {kC, 5, 0}}));
    Pump();
    EXPECT_EQ(star->GetPane().GetPoints().size(), 1u) << "only kC lies strictly inside";

    // The answer to the popup menu has to be in place before the right click, because the menu
    // opens and is answered while the click is handled.
    AnswerPopupMenus([](HMENU, UINT, POINT) { return static_cast<UINT>(CStarView::kCancelZoom); });
    MouseDown(star, CPoint(400, 300), MouseButton::Right);
    MouseUp(star, CPoint(400, 300), MouseButton::Right);
    Pump();
    EXPECT_FALSE(star->GetPane().IsZoomed());
    // Cancelling clears the zoom state; this new answer then lets the pane fit its range to the
    // data again, so kA and kB on the edges are drawn too.
    star->OnItemMemory(Answer(103, 202, {{kA, 0, -5}, {kB, 10, 5}, {kC, 5, 0}}));
    Pump();
    EXPECT_EQ(star->GetPane().GetPoints().size(), 3u) << "the refresh after the cancel shows every dot";
    EXPECT_DOUBLE_EQ(star->GetPane().GetRange().right, full.right);
}

// Saves the visible dots into a block that already has members, once with the question cancelled
// and once confirmed, then into an empty block after a zoom.
TEST_F(StarWorld, SavingTheDotsAsABlockAsksBeforeDroppingOldMembers)
{
    const std::vector<symbol_info> shown{kA, kB, kC, kD, kE};
    const int page = Block("散点", shown);
    auto* star = CreateViewOf<CStarView>(frame, CRect(0, 0, 800, 600));
    ASSERT_NE(star, nullptr);
    star->LoadStar(page, 103, 202, true);
    star->OnItemMemory(Answer(103, 202, {{kA, 1, 1}, {kB, 2, 2}, {kC, 3, 3}, {kD, 4, 4}, {kE, 5, 5}}));
    Pump();
    // Without a zoom every dot belongs to the selection, and the selection is what gets saved.
    ASSERT_EQ(star->GetPane().GetSelection().size(), 5u);

    // None of these three is among the five shown, so the member count tells the two outcomes
    // apart: cancelling keeps them, 3 + 5 = 8, while confirming drops them and leaves 5.
    const std::vector<symbol_info> others{{1, "000003"}, {1, "000004"}, {1, "000005"}};
    const block_info target{Gbk("自选板块"), Gbk("目标")};
    AnswerBlockChoice(target);
    struct Case {
        int answer;
        size_t members;
    };
    for (const Case c : {Case{IDCANCEL, 8}, Case{IDOK, 5}}) {
        // The target is rebuilt with its three old members for each case, so the result of the
        // first save does not leak into the second.
        BlockApi::Remove(target);
        BlockApi::Create(target.category, target.name);
        BlockApi::AddMembers(target, others);
        boxes.clear();
        boxAnswer = c.answer;
        star->RunMenuCommand(CStarView::kSaveAsBlock);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, L"删除板块股票品种");
        std::vector<symbol_info> members;
        BlockApi::GetMemberList(target, members);
        EXPECT_EQ(members.size(), c.members) << c.answer;
    }

    // After a zoom into the region of kC (3, 3) and kD (4, 4) only those 2 are saved.
    const XValueRect range = star->GetPane().GetRange();
    // Range and plot rectangle are read before the drag, as the zoom changes the range and the
    // pixel positions are needed in the old scale.
    const RECT plot = star->GetPane().Dots().GetRect();
    auto at = [&](double x, double y) { return CPoint(range.XToPixel(plot, x, false), range.YToPixelInt(plot, y, false)); };
    // The dots lie on the diagonal from (1, 1) to (5, 5). A rectangle from (2.5, 4.5) to (4.5,
    // 2.5) encloses 3 and 4 and leaves 2 and 5 outside.
    MouseDown(star, at(2.5, 4.5));
    MouseUp(star, at(4.5, 2.5));
    Pump();
    ASSERT_TRUE(star->GetPane().IsZoomed());
    BlockApi::Remove(target);
    BlockApi::Create(target.category, target.name);
    boxes.clear();
    star->RunMenuCommand(CStarView::kSaveAsBlock);
    EXPECT_TRUE(boxes.empty()) << "an empty block is not asked about";
    std::vector<symbol_info> members;
    BlockApi::GetMemberList(target, members);
    // Sorted so that the comparison does not depend on the order in which the block returns its
    // members.
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<symbol_info>{kC, kD}));
}

}  // namespace star_view_test

namespace star_view_test {

// Adds the item catalogues to the scatter world. The hot-spot view builds its axis menus and its
// right bar from them, so a test calls Catalogue before MakeHotSpot.
class HotSpotWorld : public StarWorld {
protected:
    // The hot-spot catalogue: these items (named "项<number>"), after an item catalogue that
    // names 251 "量比".
    void Catalogue(const std::vector<unsigned short>& items)
    {
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before the configuration is loaded.
        std::ofstream(tree / "Sys/ItemNo.xml") << R"(<?xml version="1.0" encoding="utf-8"?>
<ITEMNO_V1><ITEM I="251" N="量比"/></ITEMNO_V1>)";
        std::ofstream hot(tree / "Sys/ItemNoHotStar.xml");
        hot << R"(<?xml version="1.0" encoding="utf-8"?><ITEMNO_V1>)";
        for (unsigned short i : items) hot << "<ITEM I=\"" << i << "\" N=\"项" << i << "\"/>";
        hot << "</ITEMNO_V1>";
        // This stream is still in scope when the configuration is loaded, so it is closed by hand;
        // otherwise the buffered text might not be in the file yet.
        hot.close();
        // A failed assertion here leaves only this helper and not the calling test, which then
        // carries on with whatever was loaded.
        ASSERT_TRUE(page_test::single<CConfig>().GetItemNoConfig().Load());
    }
    void TearDown() override
    {
        // The file is removed first and the configuration loaded again afterwards, so that the
        // shared configuration does not carry this test's hot-spot items into the next one.
        std::filesystem::remove(tree / "Sys/ItemNoHotStar.xml");
        page_test::single<CConfig>().GetItemNoConfig().Load();
        StarWorld::TearDown();
    }

    CHotSpotStarView* MakeHotSpot()
    {
        auto* view = CreateViewOf<CHotSpotStarView>(frame, CRect(0, 0, 800, 600));
        // Activation belongs to making the view, since the refresh timer runs only while the view
        // is active. A failed creation is returned as null for the test to assert on.
        if (view) view->Activate();
        Pump();
        return view;
    }

    static std::vector<int> BarIds(const XWQuickBar& bar)
    {
        std::vector<int> ids;
        for (const XQuickBarItem& item : bar.GetItems()) ids.push_back(item.id);
        return ids;
    }
};

// Makes n distinct item numbers counting up from 300, so 60 items are 300 to 359.
std::vector<unsigned short> Items(size_t n)
{
    std::vector<unsigned short> items;
    for (size_t i = 0; i < n; ++i) items.push_back(static_cast<unsigned short>(300 + i));
    return items;
}

// Walks one view through its life: the initial page and axes, a timer tick that keeps the zoom, a
// preset that resets it, and deactivation, which stops the timer.
TEST_F(HotSpotWorld, NewViewScattersTheMarketEveryFiveSecondsAndPresetsResetTheZoom)
{
    Catalogue({103, 202, 203, 251, 257, 276});
    CHotSpotStarView* view = MakeHotSpot();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPage(), 1204);
    EXPECT_EQ(view->GetXItem(), 103);
    EXPECT_EQ(view->GetYItem(), 202);
    EXPECT_EQ(TimerPeriod(view, CHotSpotStarView::kRefreshTimer), 5000);
    EXPECT_EQ(BarIds(view->GetLeftBar()), (std::vector<int>{7, 8, 10}));
    EXPECT_EQ(BarIds(view->GetRightBar()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // This pointer is used to the end of the test, so it relies on the view keeping the same inner
    // scatter view through the page change, the tick and the preset.
    CStarView* star = view->GetStar();
    ASSERT_NE(star, nullptr);

    const int page = Block("散点", {kA, kB, kC});
    view->SelectPage(page);
    Pump();
    EXPECT_EQ(star->GetRequestedItems(), (std::vector<unsigned short>{103, 202}));
    star->OnItemMemory(Answer(103, 202, {{kA, 1, -5}, {kB, 10, 5}, {kC, 5, 0}}));
    Pump();
    // The zoom is set here so that the next two steps can be told apart: the tick must leave it
    // and the preset must clear it.
    MouseDown(star, CPoint(300, 200));
    MouseUp(star, CPoint(420, 320));
    ASSERT_TRUE(star->GetPane().IsZoomed());

    // A tick asks again for the same page and items and keeps the zoom.
    view->SendMessage(WM_TIMER, CHotSpotStarView::kRefreshTimer, 0);
    Pump();
    EXPECT_TRUE(star->GetData().m_vPoints.empty()) << "asked again: waiting for the answer";
    EXPECT_TRUE(star->GetPane().IsZoomed());

    // "涨盘": X 257, Y 202, the zoom reset.
    view->OnQuickBarCommand(4);
    // The preset reaches the inner view, which asks for the new pair. As 202 is one of the axes,
    // no third item is added.
    Pump();
    EXPECT_EQ(star->GetXItem(), 257);
    EXPECT_EQ(star->GetYItem(), 202);
    EXPECT_EQ(star->GetRequestedItems(), (std::vector<unsigned short>{257, 202}));
    EXPECT_FALSE(star->GetPane().IsZoomed());

    view->Deactivate();
    // A period of 0 means that the timer no longer exists.
    EXPECT_EQ(TimerPeriod(view, CHotSpotStarView::kRefreshTimer), 0);
}

// The cases build on each other from the initial axes 103 and 202: Y becomes 251, X 9500, Y 60000
// and X 103 again. Each changes one axis and must find the other as the previous case left it.
TEST_F(HotSpotWorld, AxisMenuSetsOneAxisByCatalogueEntryWhateverTheItemNumber)
{
    // 9500 as X was once read as a Y command, 60000 as Y overflowed the command's 16 bits.
    Catalogue({103, 202, 251, 9500, 60000});
    CHotSpotStarView* view = MakeHotSpot();
    ASSERT_NE(view, nullptr);
    view->SelectPage(Block("散点", {kA, kB}));
    struct Case {
        bool x;
        unsigned short item;
        unsigned short expectX, expectY;
    };
    const Case cases[] = {{false, 251, 103, 251}, {true, 9500, 9500, 251}, {false, 60000, 9500, 60000}, {true, 103, 103, 60000}};
    for (const Case& c : cases) {
        // The command is taken from the view rather than computed from the item number, since it
        // stands for an entry of the catalogue.
        const UINT command = view->AxisCommandOf(c.x, c.item);
        AnswerPopupMenus([command](HMENU, UINT, POINT) { return command; });
        view->OnQuickBarCommand(CHotSpotStarView::kAxisChooser);
        Pump();
        EXPECT_EQ(view->GetXItem(), c.expectX) << c.item;
        EXPECT_EQ(view->GetYItem(), c.expectY) << c.item;
        ASSERT_NE(view->GetStar(), nullptr);
        // The outer view and the scatter view inside it each hold the axes, so both are checked.
        EXPECT_EQ(view->GetStar()->GetXItem(), c.expectX) << c.item;
        EXPECT_EQ(view->GetStar()->GetYItem(), c.expectY) << c.item;
    }
    EXPECT_FALSE(view->ApplyAxisCommand(1003)) << "a plain number is no axis command";
}

// The positions count from 0. With 60 items a new column starts at every 20th entry, 19, 39 and
// 59; with 150 at every 30th, from 29 to 149. The first column is therefore one entry shorter than
// the following ones.
TEST_F(HotSpotWorld, AxisMenusBreakIntoColumnsByTheCatalogueSize)
{
    struct Case {
        size_t items;
        std::vector<UINT> breaks;
    };
    const Case cases[] = {{60, {19, 39, 59}}, {150, {29, 59, 89, 119, 149}}, {0, {}}};
    for (const Case& c : cases) {
        if (c.items) Catalogue(Items(c.items));
        else Catalogue({});
        CHotSpotStarView* view = MakeHotSpot();
        ASSERT_NE(view, nullptr);
        CMenu menu;
        menu.CreatePopupMenu();
        view->AppendAxisMenus(menu);
        if (!c.items) {
            EXPECT_EQ(menu.GetMenuItemCount(), 0u) << "no \"自设▼\" menus without items";
            EXPECT_TRUE(BarIds(view->GetRightBar()).empty());
            continue;
        }
        // One submenu for each axis, both listing the whole catalogue, so the same breaks are
        // expected in each.
        ASSERT_EQ(menu.GetMenuItemCount(), 2u);
        for (int axis = 0; axis < 2; ++axis) {
            CMenu* sub = menu.GetSubMenu(axis);
            ASSERT_NE(sub, nullptr);
            std::vector<UINT> breaks;
            for (UINT p = 0; p < sub->GetMenuItemCount(); ++p)
                if (sub->GetMenuState(p, MF_BYPOSITION) & MF_MENUBARBREAK) breaks.push_back(p);
            EXPECT_EQ(breaks, c.breaks) << c.items;
        }
        menu.DestroyMenu();
    }
}

// Lists the market menu before and after a user block exists. The block must appear as one more
// entry at the end, under its block command id, with the market entries unchanged.
TEST_F(HotSpotWorld, MarketMenuOffersTheUserListsOnlyAsBlocks)
{
    Catalogue({103, 202});
    CHotSpotStarView* view = MakeHotSpot();
    ASSERT_NE(view, nullptr);
    auto entries = [&] {
        CMenu menu;
        menu.CreatePopupMenu();
        view->AppendMarketMenu(menu);
        std::vector<UINT> ids;
        for (UINT p = 0; p < menu.GetMenuItemCount(); ++p) ids.push_back(menu.GetMenuItemID(static_cast<int>(p)));
        // 1204 is the page a new view starts with, so it carries the tick both times.
        EXPECT_EQ(menu.GetMenuState(1204, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
        menu.DestroyMenu();
        return ids;
    };
    const std::vector<UINT> markets{1215, 1216, 1239, 1204, 1205, 1238, 1209, 1210, 1208, 1206, 1207, 1214};
    EXPECT_EQ(entries(), markets);

    const block_info self{Gbk("自选股"), Gbk("自选股")};
    BlockApi::Create(self.category, self.name);
    AddBlockCmdId(self);
    const int id = GetBlockCmdId(self);
    ASSERT_GE(id, 10001);
    ASSERT_LE(id, 15000);
    std::vector<UINT> withSelf = markets;
    withSelf.push_back(static_cast<UINT>(id));
    EXPECT_EQ(entries(), withSelf);
    // This block was not made through Block, so TearDown does not know its page and its command id
    // is given back here.
    RemoveBlockCmdId(self);
}

TEST_F(HotSpotWorld, TheUserBlockMenusManagerEntryOpensTheBlockDialog)
{
    Catalogue({103, 202});
    CHotSpotStarView* view = MakeHotSpot();
    ASSERT_NE(view, nullptr);
    std::vector<CWnd*> opened;
    // The handler has to close the dialog itself: the quick-bar command below returns only once
    // the modal loop has ended.
    OnModalLoop([&](CWnd* dialog) {
        opened.push_back(dialog);
        EXPECT_NE(dynamic_cast<CSelfBlockManagerDlg*>(dialog), nullptr);
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    AnswerPopupMenus([](HMENU, UINT, POINT) { return CHotSpotStarView::kUserBlockManager; });
    view->OnQuickBarCommand(CHotSpotStarView::kUserChooser);
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace star_view_test
