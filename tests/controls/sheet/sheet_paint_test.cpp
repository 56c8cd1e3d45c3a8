// What the sheet shows: pixel probes of its backing image after it painted itself.
#include "sheet_fixture.h"

#include <algorithm>
#include <functional>

using namespace qen::winui::testing;

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

void repaint(CWnd* w) {
    w->Invalidate(FALSE);
    w->UpdateWindow();
}

// Whether any pixel of the rectangle is mostly red (text drawn in red, smoothed or not).
bool has_reddish_pixel(CWnd* w, const CRect& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = BackingPixel(w, x, y);
            if (GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90) return true;
        }
    return false;
}

TEST_F(SheetTest, HeaderAndSelectionFillsEndWithTheLastVisibleColumn) {
    CreateSheet(300, 220);
    AddColumns(3, 50);
    AddRows(3);
    sheet->SelectItem(1);
    repaint(sheet.get());
    const COLORREF selected = sheet->GetSelectedBkColor();
    struct Probe {
        int x, y;
        COLORREF color;
        const char* what;
    };
    const Probe probes[] = {
        {140, 10, kBlack, "header background in the last column"},
        {160, 10, kWhite, "sheet background right of the columns"},
        {0, 0, kWhite, "a header cell's light edge"},
        {49, 19, RGB(128, 128, 128), "a header cell's dark edge"},
        {140, 50, selected, "the selected row"},
        {160, 50, kWhite, "the selected row ends with the columns"},
        {140, 30, kWhite, "a row not selected"},
        {140, 150, kWhite, "below the rows"},
    };
    for (const Probe& p : probes) EXPECT_EQ(BackingPixel(sheet.get(), p.x, p.y), p.color) << p.what;
    EXPECT_EQ(ShownPixel(sheet.get(), 140, 50), selected) << "the memory bitmap reached the window";
}

TEST_F(SheetTest, ASheetWithoutRowsShowsItsHeaderOnly) {
    CreateSheet(300, 220);
    sheet->SetBkColor(kGreen);
    AddColumns(2, 50);
    repaint(sheet.get());
    EXPECT_EQ(BackingPixel(sheet.get(), 90, 10), kBlack);
    EXPECT_EQ(BackingPixel(sheet.get(), 90, 60), kGreen);
    EXPECT_EQ(BackingPixel(sheet.get(), 200, 10), kGreen);
}

TEST_F(SheetTest, NarrowCellsShowNoText) {
    CreateSheet(300, 220);
    sheet->InsertColumn(0, L"a", 0, 0, 6);
    sheet->InsertColumn(1, L"b", 0, 0, 7);
    sheet->InsertColumn(2, L"c", 0, 0, 2);
    // Texts supplied by the subclass, as in a sheet of virtual rows: only drawn cells ask.
    sheet->texts = [](int, int) { return CString(L"8888"); };
    sheet->InsertItem(-1, new CSItem);
    sheet->asked.clear();
    repaint(sheet.get());
    auto asked = [&](int column) {
        return std::count(sheet->asked.begin(), sheet->asked.end(), std::make_pair(0, column)) > 0;
    };
    EXPECT_FALSE(asked(0)) << "6 pixels";
    EXPECT_TRUE(asked(1)) << "7 pixels";
    EXPECT_FALSE(asked(2)) << "drawn 4 pixels wide";
    // A header cell keeps its edges however narrow; the third is drawn 4 pixels wide.
    EXPECT_EQ(BackingPixel(sheet.get(), 0, 5), kWhite);
    EXPECT_EQ(BackingPixel(sheet.get(), 5, 5), RGB(128, 128, 128));
    EXPECT_EQ(BackingPixel(sheet.get(), 13 + 3, 5), RGB(128, 128, 128));
    EXPECT_EQ(BackingPixel(sheet.get(), 13 + 4, 5), kWhite) << "the sheet background after the columns";
}

TEST_F(SheetTest, ColoursComeFromTheCellThenTheRowThenTheSheet) {
    struct Case {
        const char* name;
        DWORD style;
        COLORREF row_bk;
        COLORREF expected;
    };
    const Case cases[] = {
        {"selected", 0, kGreen, GetSysColor(COLOR_ACTIVECAPTION)},
        {"selected, no selection fill, own colour", SSS_NOSELECTEDBK, kGreen, kGreen},
        {"selected, no selection fill, no colour", SSS_NOSELECTEDBK, SHEET_COLOR_NONE, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateSheet(300, 220, c.style);
        AddColumns(2, 50);
        AddRows(2);
        sheet->SetItemBkColor(0, c.row_bk);
        sheet->SelectItem(0);
        repaint(sheet.get());
        EXPECT_EQ(BackingPixel(sheet.get(), 45, 21), c.expected);
    }
    // A row's colours over the sheet's, a cell's over the row's.
    CreateSheet(300, 220);
    AddColumns(3, 50);
    AddRows(2);
    sheet->SetTextColor(kBlack);
    sheet->SetItemBkColor(1, kGreen);
    sheet->SetItemTextColor(1, kRed);
    sheet->SetItemBkColor(1, 2, kBlue);
    sheet->SetItemTextColor(1, 2, kWhite);
    repaint(sheet.get());
    EXPECT_EQ(BackingPixel(sheet.get(), 45, 42), kGreen);
    EXPECT_EQ(BackingPixel(sheet.get(), 145, 42), kBlue);
    EXPECT_TRUE(has_reddish_pixel(sheet.get(), CRect(50, 40, 100, 60))) << "the row's red text";
    EXPECT_FALSE(has_reddish_pixel(sheet.get(), CRect(100, 40, 150, 60))) << "the cell's own white text";
    EXPECT_FALSE(has_reddish_pixel(sheet.get(), CRect(50, 20, 100, 40))) << "the sheet's black text";
}

TEST_F(SheetTest, OnlyWholeScrollingRowsAreDrawn) {
    for (int area : {200, 195}) {
        SCOPED_TRACE(area);
        CreateSheet(300, 20 + area, SSS_NOSCROLLBARS | SSS_HGRIDLINE | SSS_VGRIDLINE);
        AddColumns(2, 50);
        AddRows(30);
        for (int r = 0; r < 30; ++r) sheet->SetItemBkColor(r, kGreen);
        repaint(sheet.get());
        EXPECT_EQ(BackingPixel(sheet.get(), 45, 20 + 8 * 20 + 10), kGreen) << "row 8";
        EXPECT_EQ(BackingPixel(sheet.get(), 45, 20 + 9 * 20 + 5), area == 200 ? kGreen : kWhite) << "row 9";
        // Grid lines along each cell's last pixel row and column.
        EXPECT_EQ(BackingPixel(sheet.get(), 20, 20 + 19), kBlack);
        EXPECT_EQ(BackingPixel(sheet.get(), 49, 30), kBlack);
        EXPECT_EQ(BackingPixel(sheet.get(), 48, 30), kGreen);
    }
}

// Rows taken out of the sheet leave nothing of theirs on screen: what stood below them moves up,
// and where the last ones stood the sheet background shows.
TEST_F(SheetTest, RowsTakenOutLeaveNothingOfTheirsOnScreen) {
    // Rows alternate green and blue; the row area holds ten rows of 20 pixels.
    const auto colour = [](int row) { return row % 2 ? kBlue : kGreen; };
    struct Case {
        const char* what;
        int rows;
        int scrolled;  // rows scrolled out above the view first
        std::function<void(CSSheetWnd&)> take;
        std::vector<std::pair<int, COLORREF>> shown;  // the middle of the place of a row in view: its colour
    };
    const Case cases[] = {
        {"the last row deleted", 3, 0, [](CSSheetWnd& s) { s.DeleteItem(2); }, {{1, kBlue}, {2, kWhite}}},
        {"the last rows cut by the row count", 3, 0, [](CSSheetWnd& s) { s.SetItemCount(1); },
         {{0, kGreen}, {1, kWhite}, {2, kWhite}}},
        {"a row above the view deleted", 30, 5, [](CSSheetWnd& s) { s.DeleteItem(0); }, {{0, kGreen}, {1, kBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreateSheet(300, 220, SSS_NOSCROLLBARS);
        AddColumns(2, 50);
        AddRows(c.rows);
        for (int r = 0; r < c.rows; ++r) sheet->SetItemBkColor(r, colour(r));
        for (int i = 0; i < c.scrolled; ++i) sheet->SendMessage(WM_VSCROLL, SB_LINEDOWN);
        repaint(sheet.get());
        c.take(*sheet);
        sheet->UpdateWindow();  // only what the change invalidated
        for (const auto& [place, expected] : c.shown)
            EXPECT_EQ(BackingPixel(sheet.get(), 45, 20 + place * 20 + 10), expected) << "place " << place;
    }
}

TEST_F(SheetTest, InvertingTheRowMarkerTwiceRestoresTheWindow) {
    CreateSheet(300, 220);
    AddColumns(2, 50);
    AddRows(5);
    sheet->SetItemBkColor(2, kGreen);
    repaint(sheet.get());
    const CRect marker(0, 55, 300, 75);
    // A white point beside the columns and a point of the green row under the marker.
    const COLORREF before[] = {BackingPixel(sheet.get(), 290, 57), BackingPixel(sheet.get(), 10, 70)};
    ASSERT_EQ(before[0], kWhite);
    sheet->OnItemInvertTracker(marker);
    EXPECT_EQ(BackingPixel(sheet.get(), 290, 57), RGB(255 ^ 50, 255 ^ 50, 255 ^ 50));
    EXPECT_NE(BackingPixel(sheet.get(), 10, 70), before[1]);
    sheet->OnItemInvertTracker(marker);
    EXPECT_EQ(BackingPixel(sheet.get(), 290, 57), before[0]);
    EXPECT_EQ(BackingPixel(sheet.get(), 10, 70), before[1]);
}

TEST_F(SheetTest, TheMemoryBitmapFollowsTheClientSize) {
    CreateSheet(300, 220);
    AddColumns(2, 50);
    AddRows(3);
    repaint(sheet.get());
    BITMAP bm{};
    ASSERT_TRUE(sheet->m_MemBitmap.GetBitmap(&bm));
    EXPECT_EQ(bm.bmWidth, 300);
    EXPECT_EQ(bm.bmHeight, 220);
    const HGDIOBJ first = sheet->m_MemBitmap.GetSafeHandle();
    repaint(sheet.get());
    EXPECT_EQ(sheet->m_MemBitmap.GetSafeHandle(), first) << "the same size serves again";
    sheet->MoveWindow(0, 0, 250, 150);
    sheet->UpdateWindow();
    ASSERT_TRUE(sheet->m_MemBitmap.GetBitmap(&bm));
    EXPECT_EQ(bm.bmWidth, 250);
    EXPECT_EQ(bm.bmHeight, 150);
    EXPECT_EQ(BackingPixel(sheet.get(), 45, 142), kWhite);
    EXPECT_EQ(BackingPixel(sheet.get(), 45, 10), kBlack);
}
}  // namespace
