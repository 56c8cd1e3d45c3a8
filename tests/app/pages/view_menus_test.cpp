// The mark menu a view appends to its context menu: the commands, the common marks and the
// recent ones with their ids, and unmarking.
#include "app/config/config.h"
#include "tests/app/pages/page_world.h"

using namespace page_test;

namespace {

struct Item {
    UINT id;
    std::wstring text;
    bool grayed;
};

// Items are read by position, since separators and sub-menus have no command id of their own to
// look them up by. Texts are cut at 63 characters by the buffer.
std::vector<Item> Items(HMENU menu)
{
    std::vector<Item> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        ::GetMenuString(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        items.push_back({::GetMenuItemID(menu, i), text, (state & MF_GRAYED) != 0});
    }
    return items;
}

class ViewMenusTest : public PageWorld {
protected:
    void TearDown() override
    {
        PageWorld::TearDown();
        // The marks sit in the config singleton and outlast the fixture, so they are loaded again
        // after the page world is gone.
        single<CConfig>().GetSymbolMarkConfig().Load();  // the next test's own (empty) marks
    }
};

TEST_F(ViewMenusTest, TheMarkMenuListsCommonAndRecentMarksAfterTheFirstId)
{
    CSymbolMarkConfig& marks = single<CConfig>().GetSymbolMarkConfig();
    marks.Load();
    std::vector<SymbolMarkItem> common;
    marks.GetMarkItems(common);
    ASSERT_GE(common.size(), 2u);
    SymbolMarkItem mark;
    mark.Mark = "\xBA\xC3";  // 好
    mark.Market = 1;
    mark.Code = "600000";
    marks.SetMark(mark, true);

    TestFrame* frame = MakeFrame();
    CBaseView* view = MakeView(1, frame, frame);
    ASSERT_NE(view, nullptr);
    view->ChangeSymbol(symbol_info{1, "600000"});
    // The first pass runs with the mark set above and ends by removing it, which gives the second
    // pass its unmarked symbol. The order of the two values therefore matters.
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "unmarked");
        CMenu menu;
        menu.CreatePopupMenu();
        view->ShowMarkMenu(view->GetCurrentSymbol(), &menu, 39001);
        const std::vector<Item> top = Items(menu.GetSafeHmenu());
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0].text, L"标记当前品种");
        const HMENU popup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
        const std::vector<Item> items = Items(popup);
        ASSERT_EQ(items.size(), 6u);
        EXPECT_EQ(items[0].id, 1127u);
        EXPECT_EQ(items[1].id, 1128u);
        // The unmark command stays in the menu either way and is just grayed when the symbol has
        // no mark.
        EXPECT_EQ(items[1].grayed, !marked);
        EXPECT_EQ(items[3].text, L"常用");
        // The recent mark takes the first id passed to ShowMarkMenu, and it stays listed after
        // unmarking. The common marks in the sub-menu follow on: 39002, 39003 and so forth.
        EXPECT_EQ(items[5].id, 39001u);
        EXPECT_EQ(items[5].text, L"标记 好");
        const std::vector<Item> listed = Items(::GetSubMenu(popup, 3));
        ASSERT_EQ(listed.size(), common.size());
        for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i].id, 39002u + i) << "after the one recent mark";
        if (marked) view->UnmarkSymbol();  // what a view runs for 1128
    }
    EXPECT_TRUE(Exists("User/SymbolMark.xml")) << "unmarking saves the marks";
}

}  // namespace
