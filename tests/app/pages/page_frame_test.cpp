// The page frame: pages loaded when first shown and kept, groups and their tab strip, full view,
// a page whose layout cannot be read, the active view of a new page and the edit mode's menu.
#include "app/charts/chart_color.h"
#include "tests/app/pages/page_world.h"
#include "tests/app/pages/probe_views.h"
#include "tests/support/png_writer.h"

using namespace page_test;
using namespace qen::winui::testing;

namespace {

// Must match the tab picture written in SetUp: the pixel 0xFFFF00FF is alpha 255, red 255, green
// 0, blue 255, which is this RGB value.
constexpr COLORREF kCloseButton = RGB(255, 0, 255);

// Lists system pages A to E, a group G of B and C, and a user page U. D is listed without a layout
// file, which is how the tests get a failed read.
class PageFrameTest : public PageWorld {
protected:
    void SetUp() override
    {
        // Goes first: it points the program path into the temporary tree and makes the folders
        // that the writes below go into.
        PageWorld::SetUp();
        WriteSystemPages("<PAGE Name=\"A\" FilePath=\"a.xml\" IsSys=\"1\" Cmd=\"4401\"/>\n"
                         "<PAGE Name=\"B\" FilePath=\"b.xml\" IsSys=\"1\" Cmd=\"4402\"/>\n"
                         "<PAGE Name=\"C\" FilePath=\"c.xml\" IsSys=\"1\" Cmd=\"4403\"/>\n"
                         "<PAGE Name=\"D\" FilePath=\"d.xml\" IsSys=\"1\" Cmd=\"4404\"/>\n"
                         "<PAGE Name=\"E\" FilePath=\"e.xml\" IsSys=\"1\" Cmd=\"4405\"/>\n"
                         "<PAGEGROUP Name=\"G\" FilePath=\"g.xml\" Cmd=\"4450\"/>\n");
        // The order of the members gives the tab order: B is tab 0 and C is tab 1, whatever the
        // tabs' own names are.
        WriteFile("Pages/g.xml", "<PAGEGROUP><PAGE Name=\"Bt\" Page=\"B\"/><PAGE Name=\"Ct\" Page=\"C\"/></PAGEGROUP>");
        WriteFile("Pages/a.xml", OneCellLayout(1));
        WriteFile("Pages/b.xml", RowLayout({1, 1}));
        WriteFile("Pages/c.xml", RowLayout({1, 6, 7}));
        std::string e = RowLayout({1, 1});
        // The last VIEW is the one in the second cell, so the default view of E has index 1. The
        // 18 is the length of the searched text, so the replacement repeats it and adds one
        // attribute.
        e.replace(e.rfind("<VIEW ViewType=\"1\""), 18, "<VIEW ViewType=\"1\" DefaultActive=\"1\"");
        WriteFile("Pages/e.xml", e);
        WriteUserPages("<PAGE Name=\"U\" FilePath=\"u.xml\" IsSys=\"0\"/>\n");
        WriteFile("User/Pages/u.xml", OneCellLayout(1));
        // Two square frames of one colour: any pixel of it on the strip is a close button.
        png_writer::write(tree / "Sys/Res/page_tab_close_btn.png", 20, 10, [](int, int) { return 0xFFFF00FFu; });
        // The lists and layouts are on disk before the page frame is made, because no test of this
        // fixture calls LoadAllPages afterwards.
        frame = MakeFrame(CSize(600, 400));
        pages = MakePages(frame);
    }

    // Views of the page shown now, not of all loaded pages. The tests use the index as the column
    // of a one-row layout, so b[1] is the right-hand cell of B.
    std::vector<CWnd*> Views() const
    {
        std::list<CWnd*> views;
        pages->GetViews(views);
        return {views.begin(), views.end()};
    }

    // Without a current group the result is an empty text, so a step can expect "" for a page that
    // stands alone.
    std::string Group() const { return pages->GetCurrentGroup() ? pages->GetCurrentGroup()->Name : std::string(); }

    // Repaints the strip and searches its backing pixels until the first match. A strip of height
    // 0 has no pixels and gives false, so a negative check means something just when a group is
    // shown.
    bool StripShows(COLORREF colour)
    {
        CUiTabWnd& strip = pages->GetTabStrip();
        // The repaint is forced before reading, so the pixels belong to the tabs as they are now
        // and not to an earlier page.
        strip.Invalidate(FALSE);
        strip.UpdateWindow();
        Pump();
        CRect r;
        strip.GetClientRect(&r);
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                if (BackingPixel(&strip, x, y) == colour) return true;
        return false;
    }

    TestFrame* frame = nullptr;
    CPageFrame* pages = nullptr;
};

TEST_F(PageFrameTest, APageIsReadWhenFirstShownAndItsViewsWaitHiddenMeanwhile)
{
    // A null root is the mark of a page that is listed but whose layout has not been read.
    EXPECT_EQ(pages->FindPageByName("B")->root, nullptr);
    ASSERT_TRUE(pages->ShowPage("B"));
    const std::vector<CWnd*> b = Views();
    ASSERT_EQ(b.size(), 2u);
    for (CWnd* v : b) EXPECT_TRUE(v->IsWindowVisible());

    ASSERT_TRUE(pages->ShowPageByCmd(4401));
    EXPECT_EQ(Views().size(), 1u);
    // The windows of B live on while A is shown. They are disabled as well as hidden, so both
    // states have to be restored when B returns.
    for (CWnd* v : b) {
        EXPECT_TRUE(::IsWindow(v->GetSafeHwnd()));
        EXPECT_FALSE(v->IsWindowVisible());
        EXPECT_FALSE(v->IsWindowEnabled());
    }
    // Counted after A and B have both been read, so any view made by the next ShowPage would raise
    // it.
    const size_t made = single<CViewManager>().GetViewCount();
    ASSERT_TRUE(pages->ShowPage("B"));
    EXPECT_EQ(Views(), b) << "the same views";
    EXPECT_EQ(single<CViewManager>().GetViewCount(), made) << "nothing read again";
    for (CWnd* v : b) EXPECT_TRUE(v->IsWindowVisible() && v->IsWindowEnabled());

    const size_t activations = frame->activeViews.size();
    EXPECT_TRUE(pages->ShowPage("B")) << "the current page again";
    EXPECT_EQ(Views(), b);
    EXPECT_EQ(frame->activeViews.size(), activations) << "nothing changed";
}

// A page of a group shown by its command stands alone; by its name it brings its group.
TEST_F(PageFrameTest, CommandsShowPagesAloneAndNamesWithTheirGroup)
{
    // The steps run on one frame and each starts from the state the previous one left. Command
    // 4402 coming from A shows B alone, but 4403 coming from B in group G keeps the group, since C
    // is a member. Command 4450 then returns to C, the member last shown.
    const struct {
        const char* name;  // null: by command
        int cmd;
        const char* page;
        const char* group;
        int band;  // the tab strip's height
    } steps[] = {
        {"A", 0, "A", "", 0},         {nullptr, 4402, "B", "", 0},  {"B", 0, "B", "G", 22},
        {nullptr, 4403, "C", "G", 22}, {nullptr, 4401, "A", "", 0}, {nullptr, 4450, "C", "G", 22},
        {"G", 0, "C", "G", 22},       {"U", 0, "U", "\xD7\xD4\xB6\xA8\xD2\xE5\xB0\xE6\xC3\xE6", 22},
        {nullptr, 4499, "U", "\xD7\xD4\xB6\xA8\xD2\xE5\xB0\xE6\xC3\xE6", 22},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name ? std::string(s.name) : std::to_string(s.cmd));
        const bool shown = s.name ? pages->ShowPage(s.name) : pages->ShowPageByCmd(s.cmd);
        // The command 4499 belongs to no page or group: the call returns false and the page and
        // group of the step before stay. Steps by name have cmd 0, so they expect true.
        EXPECT_EQ(shown, s.cmd != 4499);
        EXPECT_EQ(pages->GetCurrentPageName(), s.page);
        EXPECT_EQ(Group(), s.group);
        CRect strip;
        pages->GetTabStrip().GetWindowRect(&strip);
        EXPECT_EQ(strip.Height(), s.band);
        // The page's grid starts right under the strip, at 22 with a group and at 0 without one,
        // so a hidden strip leaves no gap.
        EXPECT_EQ(pages->GetSplitterRect().top, s.band);
        EXPECT_EQ(pages->GetTabStrip().IsWindowEnabled() != FALSE, s.band != 0);
    }
}

TEST_F(PageFrameTest, AGroupStartsAtItsRememberedMemberTakenModuloItsSize)
{
    // G has two members, so a remembered 5 becomes 5 % 2 = 1, which is C on tab 1. An index left
    // over from a longer group therefore still selects a member.
    pages->FindGroupByName("G")->current = 5;
    ASSERT_TRUE(pages->ShowPageByCmd(4450));
    EXPECT_EQ(pages->GetCurrentPageName(), "C");
    EXPECT_EQ(pages->GetTabStrip().GetTabCount(), 2);
    EXPECT_EQ(pages->GetTabStrip().GetSel(), 1);

    // A click on a tab shows its page and the frame's caption follows.
    const int captions = frame->captions;
    pages->GetTabStrip().SetSel(0);
    EXPECT_EQ(pages->GetCurrentPageName(), "B");
    EXPECT_GT(frame->captions, captions);
}

TEST_F(PageFrameTest, AViewShownAloneFillsThePageAndOnePageOfOneCellHasNoFullView)
{
    ASSERT_TRUE(pages->ShowPage("A"));
    CSSplitter* root = pages->GetSplitter();
    // A has a single cell that already fills the page, so the request changes nothing: the root
    // stays in place and the flag stays off.
    pages->SetFullView(Views()[0], true);
    EXPECT_EQ(pages->GetSplitter(), root);
    EXPECT_FALSE(pages->GetCurrentPage()->fullView);

    // Shown by command from A, B has no group and so no tab strip. The expected rectangle below
    // relies on this: with a strip the top would lie 22 lower.
    ASSERT_TRUE(pages->ShowPageByCmd(4402));
    const std::vector<CWnd*> b = Views();
    pages->SetFullView(b[1], true);
    Pump();
    // While one view is alone, GetSplitter returns another table than the page's root; the root is
    // kept and comes back when the full view ends.
    EXPECT_NE(pages->GetSplitter(), pages->GetCurrentPage()->root.get());
    EXPECT_FALSE(b[0]->IsWindowVisible());
    EXPECT_TRUE(b[1]->IsWindowVisible());
    EXPECT_TRUE(dynamic_cast<CBaseView*>(b[1])->IsFullView());
    CRect alone;
    b[1]->GetWindowRect(&alone);
    pages->ScreenToClient(&alone);
    EXPECT_EQ(alone, CRect(1, 1, 600, 400)) << "the whole page inside one cell's frame line";

    // Another page and back: the view is still shown alone.
    ASSERT_TRUE(pages->ShowPageByCmd(4401));
    // The full view belongs to the page, not to the frame: leaving B for A and coming back does
    // not reset it.
    ASSERT_TRUE(pages->ShowPageByCmd(4402));
    EXPECT_FALSE(b[0]->IsWindowVisible());
    EXPECT_TRUE(b[1]->IsWindowVisible());

    pages->SetFullView(b[1], false);
    EXPECT_EQ(pages->GetSplitter(), pages->GetCurrentPage()->root.get());
    for (CWnd* v : b) EXPECT_TRUE(v->IsWindowVisible());
    EXPECT_FALSE(dynamic_cast<CBaseView*>(b[1])->IsFullView());
}

TEST_F(PageFrameTest, APageWhoseLayoutCannotBeReadIsNotShownThenShowsWhatWasRead)
{
    ASSERT_TRUE(pages->ShowPage("A"));
    // The first attempt reports the failure and leaves A current. The second one below goes on
    // with what the failed read left and shows no box.
    EXPECT_FALSE(pages->ShowPage("D"));
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"读取页面文件失败:D"});
    EXPECT_EQ(pages->GetCurrentPageName(), "A");

    boxes.clear();
    EXPECT_TRUE(pages->ShowPage("D"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(pages->GetCurrentPageName(), "D");
}

TEST_F(PageFrameTest, TheActiveViewIsTheDefaultOneElseAChartElseTheFirst)
{
    ChartViewsRegistered charts;
    const struct {
        // E marks its second view as the default. C holds types 1, 6 and 7, and the first chart
        // among them is at index 1. B has neither, so index 0 is taken.
        const char* page;
        size_t active;
    } cases[] = {{"E", 1}, {"C", 1}, {"B", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // Emptied for each page, so the last entry checked below was sent by this ShowPage.
        frame->activeViews.clear();
        ASSERT_TRUE(pages->ShowPage(c.page));
        const std::vector<CWnd*> views = Views();
        EXPECT_EQ(frame->GetActiveView(), views[c.active]);
        ASSERT_FALSE(frame->activeViews.empty()) << "the frame hears of it";
        EXPECT_EQ(frame->activeViews.back(), views[c.active]);
    }
}

TEST_F(PageFrameTest, OnlyUserPagesHaveCloseButtonsAndARefusedCloseKeepsTheTab)
{
    // Shown by name, so group G brings its strip of height 22 and the search below has real tabs
    // to look at.
    ASSERT_TRUE(pages->ShowPage("B"));
    EXPECT_FALSE(StripShows(kCloseButton)) << "shipped pages";
    EXPECT_FALSE(pages->GetTabStrip().DeleteTab(0)) << "a shipped group's tab";
    EXPECT_TRUE(boxes.empty()) << "refused unasked";

    ASSERT_TRUE(pages->ShowPage("U"));
    EXPECT_TRUE(StripShows(kCloseButton));
    // The message box hook reads this value when a box opens, so it takes effect for the question
    // asked by the next DeleteTab.
    boxAnswer = IDCANCEL;
    const int tabs = pages->GetTabStrip().GetTabCount();
    EXPECT_FALSE(pages->GetTabStrip().DeleteTab(pages->GetTabStrip().GetTabIndex(5502)));
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"你确定要删除该版面方案吗？"});
    EXPECT_EQ(pages->GetTabStrip().GetTabCount(), tabs);
    EXPECT_TRUE(pages->FindPageByName("U"));
}

TEST_F(PageFrameTest, InEditModeARightClickOpensTheCellMenuOnThatCell)
{
    ASSERT_TRUE(pages->ShowPage("B"));
    const std::vector<CWnd*> b = Views();
    std::vector<bool> checked;
    AnswerPopupMenus([&](HMENU menu, UINT, POINT) -> UINT {
        // Records the item's check mark before the choice is made, then picks that same item. The
        // size of the list also tells how many menus were opened.
        checked.push_back((::GetMenuState(menu, 3730, MF_BYCOMMAND) & MF_CHECKED) != 0);
        return 3730;
    });
    CRect second;
    b[1]->GetClientRect(&second);
    Click(b[1], second.CenterPoint(), MouseButton::Right);
    Pump();
    EXPECT_TRUE(checked.empty()) << "not in edit mode";

    pages->SetEditMode(true);
    // Makes the other cell active first, so the first click has to move the active view to b[1]
    // for the check below to hold.
    frame->SetActiveView(static_cast<CView*>(b[0]));
    // The item is checked at first and choosing it clears it; the second menu then shows it
    // unchecked and choosing it sets it again.
    for (const bool before : {true, false}) {
        Click(b[1], second.CenterPoint(), MouseButton::Right);
        Pump();
        ASSERT_FALSE(checked.empty());
        EXPECT_EQ(checked.back(), before);
        EXPECT_EQ(pages->GetCurrentPageKeyChangeSymbol(), !before) << "the menu's choice toggles it";
        EXPECT_EQ(frame->GetActiveView(), b[1]) << "the cell under the mouse";
    }
}

}  // namespace

// Reports its own end through a flag that must outlive it. The destructor is protected, so a test
// cannot delete the message directly and has to go through Release.
class PageHeldMessage : public XMessage {
public:
    explicit PageHeldMessage(bool* deleted) : XMessage(17), m_deleted(deleted) {}

protected:
    ~PageHeldMessage() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

TEST_F(PageFrameTest, AMessageAViewOfThePagePostsToItsParentIsReleasedByThePage)
{
    // A panel sitting right in a page posts its height request to its parent, the page.
    ASSERT_TRUE(pages->ShowPageByCmd(4401));
    // Handles what showing the page left in the queue, so the later Pump is about the message
    // posted here.
    Pump();
    bool deleted = false;
    auto* msg = new PageHeldMessage(&deleted);
    XMsgSender(pages).Post(msg);
    // Gives up the creator's reference. The one taken by the post remains, so the flag turns true
    // when the page has handled the message and released it.
    msg->Release();
    Pump();
    EXPECT_TRUE(deleted) << "the post's reference is given back";
}
