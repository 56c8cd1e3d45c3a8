// A view's fold button reaches the page frame through the main frame: the column folds to its
// strip and unfolds again.
#include "app/pages/base_view.h"
#include "tests/app/shell/frame/frame_world.h"

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

class PageFold : public frame_world {};

TEST_F(PageFold, TheFoldButtonFoldsAndUnfoldsItsColumn)
{
    // Both page files are in place before open_main_frame: pages.xml names a single page, whose
    // layout is f.xml.
    write_tree_file(XPath::GetPagesPath() + "/pages.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PAGES>\n"
                    "<PAGE Name=\"F\" FilePath=\"f.xml\" IsSys=\"1\" Cmd=\"4401\"/>\n</PAGES>\n");
    // One row of two columns, 700 + 300 = 1000 wide; only the second view has a FoldType.
    write_tree_file(XPath::GetPagesPath() + "/f.xml",
                    "<PAGE><SPLITTER Rows=\"1\" Cols=\"2\" Rect=\"0,1000,0,600\" RowH=\"600\" ColW=\"700,300\" "
                    "FoldMask=\"2\"><GRID Row=\"0\" Col=\"0\" ViewType=\"1\"><VIEW/></GRID>"
                    "<GRID Row=\"0\" Col=\"1\" ViewType=\"1\"><VIEW FoldType=\"2\"/></GRID></SPLITTER></PAGE>");
    CMainFrame* frame = open_main_frame();
    ASSERT_NE(frame, nullptr);
    std::list<CWnd*> views;
    frame->GetPageFrame()->GetViews(views);
    ASSERT_EQ(views.size(), 2u);
    // The last view is taken as the folding column, the second GRID of the layout.
    auto* column = dynamic_cast<CBaseView*>(views.back());
    ASSERT_NE(column, nullptr);
    CRect before;
    column->GetWindowRect(&before);
    // A column already 10 wide or less would pass the folded check below without folding.
    ASSERT_GT(before.Width(), 10);
    column->UpdateWindow();
    Pump();

    // The same button is clicked twice: the first click must leave at most 10 pixels, the second
    // bring back exactly the width measured at the start.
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

}  // namespace
