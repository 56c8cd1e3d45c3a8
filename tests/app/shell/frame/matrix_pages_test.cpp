// The matrix pages in the running program: after the login the page "多股矩阵" shows the important
// indexes with the cells of the shipped matrix formula, and under a selected index its
// constituents; a double click on a row opens "个股矩阵" for that row, its views shown and painted. Both are saved as pictures (into
// $QEN_SCREENSHOT_DIR when set), to be looked at.
#include "app/formulas/matrix/matrix_list_view.h"
#include "app/formulas/matrix/matrix_symbol_list_view.h"
#include "app/formulas/matrix/matrix_ta_view.h"
#include "app/formulas/matrix/matrix_tabbed_view.h"
#include "app/shell/frame/shell_dialogs.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <algorithm>
#include <cstdlib>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

// Market 2 serves its stocks, so that its composite index has constituents.
class MatrixPages : public online_frame_world {
protected:
    void adjust_server(quote_server::server_options& options) override { options.data.market2_stocks = true; }
};

std::vector<symbol_info> RowSymbols(CMatrixListView* list)
{
    std::vector<symbol_info> rows;
    for (const auto& item : list->GetRowItems()) rows.push_back(item->symbol);
    return rows;
}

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
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    const auto screenshot = [&](const std::string& name) { return dir ? std::string(dir) + "/67-" + name : tree / name; };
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

    // The composite index selected above: its constituents (market 2's shares) below.
    const symbol_info composite{2, "000001"};
    const std::vector<symbol_info> shown = RowSymbols(list);
    const auto at = std::find(shown.begin(), shown.end(), composite);
    ASSERT_NE(at, shown.end());
    CMatrixSheetWnd& sheet = list->GetSheet();
    CRect row;
    ASSERT_TRUE(sheet.GetItemVisibleRect(static_cast<int>(at - shown.begin()), row));
    Click(&sheet, CPoint(row.left + 20, row.CenterPoint().y));
    std::vector<symbol_info> constituents;
    QuoApi::GetSectionSymbolInfoVector(constituents, 514, 15);
    ASSERT_FALSE(constituents.empty()) << "market 2 serves no shares";
    CMatrixListView* members = tabbed->GetMemberList();
    ASSERT_NE(members, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return RowSymbols(members) == constituents; }, 30000))
        << RowSymbols(members).size() << " member rows";
    EXPECT_EQ(members->GetMemberIndex(), composite);
    EXPECT_TRUE(PumpUntil([&] { return HasColouredCell(members); }, 60000)) << "the members' cells";
    EXPECT_TRUE(SaveScreenshot(main, screenshot("symbols-matrix.png")));

    // A double click on the first row opens the single-symbol matrix of that row.
    ASSERT_TRUE(sheet.GetItemVisibleRect(0, row));
    const symbol_info clicked = list->GetRowItems().at(0)->symbol;
    DoubleClick(&sheet, CPoint(row.left + 20, row.CenterPoint().y));
    ASSERT_TRUE(PumpUntil([&] { return pages->GetCurrentPageCmd() == 4417; }, 30000));
    Pump(300);
    std::list<CWnd*> views;
    pages->GetViews(views);
    // Every view of the page: its layout was read whole (a K-line view without its windows'
    // settings ends the read and leaves the page half made).
    ASSERT_EQ(views.size(), 3u);
    EXPECT_TRUE(boxes.empty());
    for (CWnd* view : views) {
        CRect client;
        view->GetClientRect(&client);
        EXPECT_TRUE(view->IsWindowVisible() && view->IsWindowEnabled()) << velmor::ViewTypeOf(view);
        EXPECT_GT(client.Height(), 20) << velmor::ViewTypeOf(view);
        // An unpainted view shows white; every view of the page paints the dark background.
        EXPECT_NE(ShownPixel(view, client.Width() / 2, client.Height() - 3), RGB(255, 255, 255)) << velmor::ViewTypeOf(view);
    }
    auto* studies = FirstShown<CMatrixSymbolListView>(pages);
    ASSERT_NE(studies, nullptr);
    EXPECT_EQ(studies->GetCurrentSymbol(), clicked);
    // The K-line matrix follows the K-line view beside it: its visible range and bar count.
    auto* kline_matrix = FirstShown<CMatrixTAView>(pages);
    ASSERT_NE(kline_matrix, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return !kline_matrix->GetIntervalStart().isempty() && kline_matrix->GetVisibleCount() > 0; }, 30000));
    EXPECT_TRUE(SaveScreenshot(main, screenshot("single-matrix.png")));
}

}  // namespace
