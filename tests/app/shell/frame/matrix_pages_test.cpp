// The matrix pages in the running program: after the login the page "多股矩阵" shows the important
// indexes with the cells of the shipped matrix formula, the member list below. It is saved as a
// picture (into $QEN_SCREENSHOT_DIR when set), to be looked at.
#include "app/formulas/matrix/matrix_list_view.h"
#include "app/formulas/matrix/matrix_tabbed_view.h"
#include "base/common/xstr.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cstdlib>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using MatrixPages = online_frame_world;

template <class View>
View* FirstShown(CPageFrame* pages)
{
    std::list<CWnd*> views;
    pages->GetViews(views);
    for (CWnd* view : views)
        if (auto* wanted = dynamic_cast<View*>(view)) return wanted;
    return nullptr;
}

bool HasColouredCell(CMatrixListView* list)
{
    CMatrixSheetWnd& sheet = list->GetSheet();
    for (int row = 0; row < sheet.GetItemCount(); ++row)
        for (int column = CMatrixListView::kFixedColumns; column < sheet.GetColumnCount(); ++column)
            if (sheet.GetItemBkColor(row, column) != sheet.GetBkColor()) return true;
    return false;
}

TEST_F(MatrixPages, TheSymbolsMatrixShowsTheImportantIndexesWithTheCellsOfTheShippedFormula)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    CPageFrame* pages = main->GetPageFrame();
    ASSERT_TRUE(pages->ShowPageByCmd(4460));
    Pump(300);
    auto* tabbed = FirstShown<CMatrixTabbedView>(pages);
    ASSERT_NE(tabbed, nullptr);
    CMatrixListView* list = tabbed->GetMatrixList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(tabbed->GetCurrentTab(), 1u);
    EXPECT_EQ(list->GetPageId(), 1231u);
    EXPECT_TRUE(tabbed->IsLowerShown());
    EXPECT_TRUE(PumpUntil([&] { return list->GetSheet().GetItemCount() > 0 && HasColouredCell(list); }, 120000))
        << list->GetSheet().GetItemCount() << " rows";
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    EXPECT_TRUE(SaveScreenshot(main, dir ? std::string(dir) + "/67-symbols-matrix.png" : tree / "symbols-matrix.png"));
}

}  // namespace
