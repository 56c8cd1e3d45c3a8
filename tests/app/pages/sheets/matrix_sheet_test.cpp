// The matrix sheet: the two-row header that groups its date columns by month or by day, the
// day captions, and the row icons chosen by the rows' records.
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/pages/sheets/matrix_row_record.h"
#include "app/pages/sheets/matrix_sheet_wnd.h"
#include "tests/app/pages/sheets/sheet_world.h"

using namespace sheet_world;
using namespace qen::winui::testing;

namespace {

// No other colour set up by this fixture equals the grid colour, so a pixel of this value can be
// read as part of a box outline.
constexpr COLORREF kGrid = RGB(1, 2, 3);
constexpr COLORREF kHeaderBk = RGB(40, 40, 40);
constexpr int kFixedWidth = 80, kHeaderHeight = 40;

// A test builds its sheet with Make, adds rows if it needs them, paints through Render and then
// reads back the recorded texts and lines and the pixels of the bitmap. The sheet is a child of
// the parent window that SheetWorld creates, so SetUp must have run before Make.
class MatrixSheetTest : public SheetWorld {
protected:
    // One fixed column "名称" and a column per date, `width` pixels each.
    void Make(const std::vector<qen::xdatetime>& dates, int width, int mode) {
        made = std::make_unique<Probe<CMatrixSheetWnd>>();
        ASSERT_TRUE(Sheet().Create(WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 600, 200), &parent, 5));
        Sheet().SetHeaderHeight(kHeaderHeight);
        Sheet().SetHeaderBkColor(kHeaderBk);
        Sheet().SetGridLine(PS_SOLID, 1, kGrid);
        Sheet().InsertColumn(0, L"名称", SHEET_COLUMN_FIXED, 0, kFixedWidth);
        // Column 0 is taken by the fixed column, so date i belongs to column i + 1. The captions
        // are left empty because the labels the tests look for come from the dates passed to
        // SetDates.
        for (size_t i = 0; i < dates.size(); ++i) Sheet().InsertColumn(static_cast<int>(i) + 1, L"", 0, 2, width);
        Sheet().SetDateMode(mode);
        Sheet().SetDates(dates);
        Sheet().ReSetScrollBar();
        Pump();
    }
    void TearDown() override {
        // The sheet is a child of the window that SheetWorld::TearDown destroys, so it has to go
        // first, while its parent still exists.
        made.reset();
        SheetWorld::TearDown();
    }
    // The width of a text in a chart font, as the sheet measures it.
    int Width(int font, const wchar_t* text) {
        // A memory context compatible with the screen is enough for measuring. The previous font
        // is selected back so that the chart font is no longer in use when the context is deleted.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = dc.SelectObject(XGetFont(font));
        const int width = dc.GetTextExtent(text).cx;
        dc.SelectObject(old);
        return width;
    }
    // Keeps the texts whose rectangle lies wholly between y and the bottom of the header. With y =
    // 20 this leaves out the group labels and the fixed caption, which both start at 0, and the
    // row texts, which end below 40.
    std::vector<Primitive> TextsBelow(int y) const {
        std::vector<Primitive> out;
        for (const Primitive& p : Texts())
            if (p.rect.top >= y && p.rect.bottom <= kHeaderHeight) out.push_back(p);
        return out;
    }

    std::unique_ptr<Probe<CMatrixSheetWnd>> made;
    Probe<CMatrixSheetWnd>& Sheet() const { return *made; }
    // The border between the two header rows: 40 / 2 = 20, so labels occupy 0 to 20 and day
    // captions 20 to 40.
    static constexpr int kMiddle = kHeaderHeight / 2;
};

TEST_F(MatrixSheetTest, ByMonthTheDateColumnsShareABoxAndAboxTooNarrowKeepsOnlyItsOutline) {
    // Two columns hold the label, one does not.
    const int width = Width(CMatrixSheetWnd::kGroupFontId, L"5/2023") / 2 + 2;
    // The width depends on the installed font, so the precondition is checked first. A label 41
    // pixels wide gives 41 / 2 + 2 = 22: two columns offer 44 and hold it, while one offers 22 and
    // can't.
    ASSERT_LT(width, Width(CMatrixSheetWnd::kGroupFontId, L"6/2023"));
    Make({{2023, 5, 30, 0, 0, 0}, {2023, 5, 31, 0, 0, 0}, {2023, 6, 1, 0, 0, 0}}, width, 1);
    Render(Sheet());

    const Primitive* may = TextOf(L"5/2023");
    ASSERT_NE(may, nullptr);
    // The label's rectangle is the whole box of both May columns, from the end of the fixed column
    // at 80 and over the upper half of the header.
    EXPECT_EQ(CRect(may->rect), CRect(kFixedWidth, 0, kFixedWidth + 2 * width, kMiddle));
    EXPECT_EQ(may->format, static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    LOGFONT group_font{};
    XGetFont(CMatrixSheetWnd::kGroupFontId)->GetLogFont(&group_font);
    EXPECT_EQ(may->font.lfHeight, group_font.lfHeight);
    EXPECT_EQ(TextOf(L"6/2023"), nullptr);

    // Outlines: around the May box and the June box, none between the two May columns.
    struct Spot {
        int x, y;
        bool outline;
    };
    // A box draws its right edge on its last pixel and the next box starts one pixel further on.
    // With a width of 22 the May box covers 80 to 123, so lines are expected at 80, 123 and 124
    // but not at 102, where the second May column begins. The last two spots check the top and
    // bottom edges of the June box.
    const Spot spots[] = {
        {kFixedWidth, kMiddle / 2, true},
        {kFixedWidth + width, kMiddle / 2, false},
        {kFixedWidth + 2 * width - 1, kMiddle / 2, true},
        {kFixedWidth + 2 * width, kMiddle / 2, true},
        {kFixedWidth + 3 * width - 1, kMiddle / 2, true},
        {kFixedWidth + 2 * width + width / 2, 0, true},
        {kFixedWidth + 2 * width + width / 2, kMiddle - 1, true},
    };
    for (const Spot& p : spots) EXPECT_EQ(Pixel(p.x, p.y) == kGrid, p.outline) << p.x << "," << p.y;

    // The lower half: the day of each date, in chart font 10.
    std::vector<std::wstring> days;
    // Texts come in drawing order, so this also checks that the days are drawn from left to right.
    for (const Primitive& p : TextsBelow(kMiddle)) days.push_back(p.text);
    EXPECT_EQ(days, (std::vector<std::wstring>{L"30", L"31", L"1"}));
    EXPECT_NE(TextOf(L"名称"), nullptr);
    EXPECT_EQ(CRect(TextOf(L"名称")->rect), CRect(4, 0, kFixedWidth - 4, kHeaderHeight)) << "fixed captions span the header";
}

TEST_F(MatrixSheetTest, ByDayEachDayHasABoxAndTheLowerHalfStaysEmpty) {
    // Two different times on 1 June must fall into one group: columns 1 and 2 share a box from 80
    // to 200, and 2 June gets the box from 200 to 260.
    Make({{2023, 6, 1, 9, 30, 0}, {2023, 6, 1, 10, 0, 0}, {2023, 6, 2, 9, 30, 0}}, 60, 2);
    Render(Sheet());
    const Primitive* first = TextOf(L"1/6");
    const Primitive* second = TextOf(L"2/6");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CRect(first->rect), CRect(kFixedWidth, 0, kFixedWidth + 120, kMiddle));
    EXPECT_EQ(CRect(second->rect), CRect(kFixedWidth + 120, 0, kFixedWidth + 180, kMiddle));
    EXPECT_TRUE(TextsBelow(kMiddle).empty());
}

TEST_F(MatrixSheetTest, ColumnsBeyondTheDatesGetNoLabel) {
    Make({{2023, 6, 1, 0, 0, 0}}, 60, 1);
    // This column is added after SetDates received a single date, so column 2 has no date to take
    // a label from.
    Sheet().InsertColumn(2, L"", 0, 2, 60);
    Render(Sheet());
    EXPECT_NE(TextOf(L"6/2023"), nullptr);
    // The one text counted is the day of column 1. An empty text drawn for column 2 would be
    // counted too, because TextsBelow looks at rectangles and not at content.
    EXPECT_EQ(TextsBelow(kMiddle).size(), 1u);
    EXPECT_EQ(Pixel(kFixedWidth + 60, kMiddle / 2), kGrid) << "the undated column has a box of its own";
}

TEST_F(MatrixSheetTest, RowIconsComeFromTheRowRecordsAndPinnedRowsShowNone) {
    Make({{2023, 6, 1, 0, 0, 0}}, 60, 1);
    struct Case {
        MatrixRowRecord record;
        bool has_record;
        int kind;
        COLORREF shown;  // at the icon's first pixel; 0: neither icon colour
    };
    const auto row_of = [](int32_t mark_kind, int32_t pinned) {
        MatrixRowRecord record;
        record.markKind = mark_kind;
        record.pinned = pinned;
        return record;
    };
    // A pinned value other than 0 gives kind 3 whatever the mark kind is, as with (1, 1) and (2,
    // 7). Otherwise mark kinds 1 and 2 are passed through, and 5 gives 0, as does a row without a
    // record.
    const Case cases[] = {
        {row_of(1, 0), true, 1, kIconExColor}, {row_of(2, 0), true, 2, kIconUnColor}, {row_of(1, 1), true, 3, 0},
        {row_of(2, 7), true, 3, 0},            {row_of(5, 0), true, 0, 0},            {{}, false, 0, 0},
    };
    std::vector<MatrixRowRecord> records;
    // SetItemData is given the addresses of elements in this vector. Without the reserve, a later
    // push_back could move the records and leave earlier rows pointing at freed memory.
    records.reserve(std::size(cases));
    for (const Case& c : cases) {
        records.push_back(c.record);
        // Rows are appended in the order of the cases, which lets the checking loop use the case
        // index as the row number.
        const int row = Sheet().InsertItem(-1, L"");
        if (c.has_record) Sheet().SetItemData(row, &records.back());
    }
    Sheet().ReSetScrollBar();
    Render(Sheet());
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(row);
        EXPECT_EQ(Sheet().GetItemIcon(row), c.kind);
        CRect rect;
        ASSERT_TRUE(Sheet().GetItemVisibleRect(row, rect));
        // An icon starts 2 pixels from the row's left edge and is centred vertically. In a row 20
        // pixels high the 8-pixel icon begins 6 below the top and the 6-pixel one 7 below. Rows
        // without a picture are sampled at the position of the larger icon.
        const int size = c.kind == 2 ? kIconUnSize : kIconExSize;
        const COLORREF pixel = Pixel(rect.left + 2, rect.top + (rect.Height() - size) / 2);
        if (c.shown)
            EXPECT_EQ(pixel, c.shown);
        else
            EXPECT_TRUE(pixel != kIconExColor && pixel != kIconUnColor);
    }
}

TEST_F(MatrixSheetTest, TheSelectedRowIsUnderlinedInItsColour) {
    Make({{2023, 6, 1, 0, 0, 0}}, 60, 1);
    for (int r = 0; r < 3; ++r) Sheet().InsertItem(-1, L"");
    Sheet().ReSetScrollBar();
    Sheet().SelectItem(1);
    Render(Sheet());
    CRect row;
    ASSERT_TRUE(Sheet().GetItemVisibleRect(1, row));
    std::vector<int> underlined;
    // Other lines may be recorded as well, so the underline is picked out by its pen colour.
    for (const Primitive& p : Of(PrimitiveKind::LineTo))
        if (p.pen.color == XGetColor(CMatrixSheetWnd::kSelectionPenSlot)) underlined.push_back(p.points.front().y);
    // Comparing with a list of one element also rules out a second underline. The rectangle's
    // bottom is exclusive, so bottom - 1 is the last pixel line of the row.
    EXPECT_EQ(underlined, std::vector<int>{row.bottom - 1});
}

}  // namespace
