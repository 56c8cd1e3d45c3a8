// The views of the pages in the main frames: a fold button reaches the page frame through the
// main frame; a symbol chosen in one frame reaches the views of the others only under
// MMSymbolSync.
#include "app/pages/base_view.h"
#include "tests/app/shell/frame/frame_world.h"

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

class PageViews : public frame_world {};

TEST_F(PageViews, TheFoldButtonFoldsAndUnfoldsItsColumn)
{
    // The page is again a single one, with columns of 700 and 300, so that the last view is the
    // one with a FoldType.
    write_tree_file(XPath::GetPagesPath() + "/pages.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PAGES>\n"
                    "<PAGE Name=\"F\" FilePath=\"f.xml\" IsSys=\"1\" Cmd=\"4401\"/>\n</PAGES>\n");
    write_tree_file(XPath::GetPagesPath() + "/f.xml",
                    "<PAGE><SPLITTER Rows=\"1\" Cols=\"2\" Rect=\"0,1000,0,600\" RowH=\"600\" ColW=\"700,300\" "
                    "FoldMask=\"2\"><GRID Row=\"0\" Col=\"0\" ViewType=\"1\"><VIEW/></GRID>"
                    "<GRID Row=\"0\" Col=\"1\" ViewType=\"1\"><VIEW FoldType=\"2\"/></GRID></SPLITTER></PAGE>");
    CMainFrame* frame = open_main_frame();
    ASSERT_NE(frame, nullptr);
    std::list<CWnd*> views;
    frame->GetPageFrame()->GetViews(views);
    ASSERT_EQ(views.size(), 2u);
    auto* column = dynamic_cast<CBaseView*>(views.back());
    ASSERT_NE(column, nullptr);
    CRect before;
    column->GetWindowRect(&before);
    ASSERT_GT(before.Width(), 10);
    column->UpdateWindow();
    Pump();

    // The button's rectangle is asked for again on each pass, since the column's width has changed
    // with the click before.
    for (const bool folds : {true, false}) {
        Click(column, column->GetFoldButtonRect().CenterPoint());
        Pump();
        CRect now;
        column->GetWindowRect(&now);
        if (folds) EXPECT_LE(now.Width(), 10);
        else EXPECT_EQ(now.Width(), before.Width());
        column->UpdateWindow();
        Pump();
    }
}

// Null when the page has no views, and also when its first one is not a CBaseView, so callers
// check the result before using it.
CBaseView* first_view(CMainFrame* frame)
{
    std::list<CWnd*> views;
    frame->GetPageFrame()->GetViews(views);
    return views.empty() ? nullptr : dynamic_cast<CBaseView*>(views.front());
}

TEST_F(PageViews, SymbolSyncCarriesAViewsSymbolToTheOtherFrames)
{
    // Two screens side by side, the second starting at x = 1000, are set before the main frame
    // opens, so that ShowSubScreen has another screen for its frame.
    SetScreens({{{0, 0, 1000, 700}, {0, 0, 1000, 660}}, {{1000, 0, 2000, 700}, {1000, 0, 2000, 660}}});
    CMainFrame* main = open_main_frame();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(single<CFrameManager>().ShowSubScreen(0));
    auto* sub = dynamic_cast<CMainFrame*>(single<CFrameManager>().GetFrame(0, 0));
    ASSERT_NE(sub, nullptr);
    Pump();
    CBaseView* there = first_view(sub);
    ASSERT_NE(there, nullptr);

    const int32_t kept = single<CConfig>().GetInterfaceConfig().MMSymbolSync;
    // The two cases choose different symbols: were they the same, the sync case could pass on a
    // symbol the other frame already had.
    const struct {
        int sync;
        symbol_info chosen;
        bool reaches;
    } cases[] = {{0, {2, "000001"}, false}, {1, {1, "399001"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sync);
        single<CConfig>().GetInterfaceConfig().MMSymbolSync = c.sync;
        // Read anew in each case: without sync the other frame must still show what it had just
        // before the key.
        const symbol_info before = there->GetCurrentSymbol();
        CBaseView* here = first_view(main);
        ASSERT_NE(here, nullptr);
        // The key goes to whatever has the focus, so a view of the main frame takes it first.
        here->SetFocus();
        KeyPress(c.chosen.market == 2 ? VK_F3 : VK_F4);  // the intraday page with the index
        Pump(200);
        // The key may switch the page, so the first view is looked up again and not reused from
        // before it.
        ASSERT_NE(first_view(main), nullptr);
        EXPECT_EQ(first_view(main)->GetCurrentSymbol(), c.chosen);
        EXPECT_EQ(there->GetCurrentSymbol(), c.reaches ? c.chosen : before);
    }
    single<CConfig>().GetInterfaceConfig().MMSymbolSync = kept;
}

}  // namespace
