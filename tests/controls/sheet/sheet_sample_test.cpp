// A quote list made of a sheet, as the program shows one: fixed code column and index row,
// grid lines, a selected row and a column being dragged. With QEN_SHEET_SCREENSHOT set, the
// window is saved to that PNG file (run under xvfb-run with QT_QPA_PLATFORM=xcb to see it as
// the screen shows it).
#include "quote_sheet_sample.h"
#include "sheet_fixture.h"

#include <cstdlib>

using namespace qen::winui::testing;
using namespace quote_sheet_sample;

namespace {
TEST_F(SheetTest, AQuoteListSampleShowsItsFixedPartsSelectionAndADraggedColumn) {
    parent.MoveWindow(40, 40, 760, 420);
    CreateSheet(760, 420, kQuoteListStyle);
    SetUpColumns(*sheet, 15);
    FillRows(*sheet, 60);
    sheet->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    sheet->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    Click(sheet.get(), RowPoint(4, 2));
    EXPECT_EQ(Selected(), std::vector<int>{4});

    // The code column and the index row stay while the rest scrolled.
    EXPECT_EQ(sheet->GetColumnText(0), L"代码");
    EXPECT_EQ(sheet->m_nFirstVisibleColumn, 2);
    EXPECT_EQ(sheet->m_nFirstVisibleItem, 2);
    int column = -1;
    EXPECT_EQ(sheet->HitTestHeader(CPoint(10, 10), column), SHT_COLUMN);
    EXPECT_EQ(column, 0);
    int row = -1;
    EXPECT_EQ(sheet->HitTestClient(CPoint(100, 30), row), SHT_ITEM);
    EXPECT_EQ(row, 0);

    // A column pressed and dragged left over the one before.
    const CPoint press = HeaderPoint(5);
    MouseDown(sheet.get(), press);
    MouseMove(sheet.get(), press + CSize(-40, 0));
    sheet->UpdateWindow();
    CRect target;
    ASSERT_TRUE(sheet->GetColumnVisibleRect(4, target));
    EXPECT_EQ(BackingPixel(sheet.get(), target.left, 4), RGB(0, 0, 255)) << "the drop marker";
    const CPoint selected = RowPoint(4, 3);
    EXPECT_EQ(BackingPixel(sheet.get(), selected.x, RowPoint(4, 3).y - 8), kSelectedBk);
    EXPECT_EQ(BackingPixel(sheet.get(), 30, 20 + 20 - 1), kGridLine) << "the fixed row's grid line";

    if (const char* path = std::getenv("QEN_SHEET_SCREENSHOT")) {
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(sheet.get(), path));
    }
    MouseUp(sheet.get(), press + CSize(-40, 0));
    EXPECT_EQ(sheet->GetColumnText(4), ColumnTitle(5));
}
}  // namespace
