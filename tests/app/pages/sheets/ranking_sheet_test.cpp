// The ranking sheet: "name=value:flag" cells, date captions with their weekday, and the line
// after the tenth row.
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/pages/sheets/ranking_sheet_wnd.h"
#include "tests/app/pages/sheets/sheet_world.h"

#include <optional>

using namespace sheet_world;
using namespace qen::winui::testing;

namespace {

constexpr COLORREF kSheetText = RGB(200, 200, 200);
// Differs from the sheet's text colour and from both flag colours, so a text's recorded colour
// tells which source it came from.
constexpr COLORREF kCellColour = RGB(10, 20, 30);
constexpr COLORREF kGrid = RGB(1, 2, 3);
constexpr UINT kLine = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Make builds the columns and blank rows, the tests fill in cells or dates, and Render records the
// painting. Results are then matched to a cell or caption by rectangle, which is what Cell and
// Inset are for.
class RankingSheetTest : public SheetWorld {
protected:
    // Column 0 fixed, then a column per date; rows of 20 pixels.
    void Make(int rows, int dated_columns = 3) {
        made = std::make_unique<Probe<CRankingSheetWnd>>();
        ASSERT_TRUE(Sheet().Create(WS_CHILD | WS_VISIBLE, SSS_HGRIDLINE | SSS_VGRIDLINE, CRect(0, 0, 900, 320), &parent, 9));
        Sheet().SetGridLine(PS_SOLID, 1, kGrid);
        Sheet().SetTextColor(kSheetText);
        Sheet().InsertColumn(0, L"排名", SHEET_COLUMN_FIXED, 2, 60);
        // Dated columns start at 1 because column 0 holds the rank. Their captions stay blank
        // here; the date test fills them through SetDates.
        for (int c = 1; c <= dated_columns; ++c) Sheet().InsertColumn(c, L"", 0, 0, 150);
        for (int r = 0; r < rows; ++r) Sheet().InsertItem(-1, L"");
        Sheet().ReSetScrollBar();
        Pump();
    }
    void TearDown() override {
        // The child window has to be gone before the base class destroys its parent.
        made.reset();
        SheetWorld::TearDown();
    }
    // Uses EXPECT_TRUE because an ASSERT macro can't be used in a function that returns a value.
    CRect Cell(int row, int column) const {
        CRect r;
        EXPECT_TRUE(Sheet().GetGridVisibleRect(row, column, r));
        return r;
    }
    // Texts are drawn in the cell's rectangle less 4 pixels on the left and right, at full height.
    // The tests compare with this rectangle to find the texts of one cell or caption.
    CRect Inset(CRect r) const {
        r.DeflateRect(4, 0);
        return r;
    }

    std::unique_ptr<Probe<CRankingSheetWnd>> made;
    Probe<CRankingSheetWnd>& Sheet() const { return *made; }
};

TEST_F(RankingSheetTest, CellsShowTheNameLeftAndTheValueRightInTheFlagsColour) {
    struct Case {
        const wchar_t* cell;
        const wchar_t* name;   // null: nothing drawn
        const wchar_t* value;
        COLORREF colour;
    };
    // The text is split at the first equals sign, so "白酒=1=2" gives the value "1=2". What follows
    // the colon is cut off and picks the value's colour: 1 and 0 have a colour each, while x or a
    // missing flag leaves the cell's own. Without an equals sign nothing is drawn.
    const Case cases[] = {
        {L"银行(42)=1.23%:1", L"银行(42)", L"1.23%", RGB(255, 45, 28)},
        {L"证券(18)=-0.56%:0", L"证券(18)", L"-0.56%", RGB(0, 199, 48)},
        {L"银行(42)=7", L"银行(42)", L"7", kCellColour},
        {L"保险(5)=3:x", L"保险(5)", L"3", kCellColour},
        {L"白酒=1=2", L"白酒", L"1=2", kCellColour},
        {L"无等号", nullptr, nullptr, 0},
    };
    Make(static_cast<int>(std::size(cases)), 1);
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        // TextOf returns the first text that matches anywhere on the sheet. The # keeps a rank
        // from being mistaken for a value such as the "3" in the fourth row.
        Sheet().SetItemText(row, 0, (L"#" + std::to_wstring(row + 1)).c_str());
        Sheet().SetItemText(row, 1, cases[row].cell);
        Sheet().SetItemTextColor(row, 1, kCellColour);
    }
    Render(Sheet());
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(row);
        const CRect cell = Cell(row, 1);
        std::vector<Primitive> inside;
        // Name and value share one rectangle and differ in alignment alone, so a cell with content
        // yields two matches.
        for (const Primitive& p : Texts())
            if (CRect(p.rect) == Inset(cell)) inside.push_back(p);
        if (!c.name) {
            EXPECT_TRUE(inside.empty());
            EXPECT_FALSE(DrawnInside(cell)) << "and no grid lines";
            continue;
        }
        // Stops here on a wrong count, since the next checks index both elements. The name is
        // expected to be drawn before the value.
        ASSERT_EQ(inside.size(), 2u);
        EXPECT_EQ(inside[0].text, c.name);
        EXPECT_EQ(inside[0].format, DT_LEFT | kLine);
        EXPECT_EQ(inside[0].text_color, kCellColour);
        EXPECT_EQ(inside[1].text, c.value);
        EXPECT_EQ(inside[1].format, DT_RIGHT | kLine);
        EXPECT_EQ(inside[1].text_color, c.colour);
        EXPECT_EQ(Pixel(cell.CenterPoint().x, cell.bottom - 1), kGrid);
        // Column 0 is a plain text, centred, in the sheet's colour.
        const Primitive* rank = TextOf(L"#" + std::to_wstring(row + 1));
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->format, DT_CENTER | kLine);
        EXPECT_EQ(rank->text_color, kSheetText);
    }
}

TEST_F(RankingSheetTest, DateColumnsReadMonthDayAndTheWeekdayOnWorkingDaysOnly) {
    // Five dated columns but four dates, so column 5 shows what happens when the dates run out.
    Make(1, 5);
    Sheet().SetDates({{2023, 6, 2, 0, 0, 0}, {2023, 6, 3, 0, 0, 0}, {2023, 6, 4, 0, 0, 0}, {2023, 6, 5, 15, 0, 0}});
    Render(Sheet());
    LOGFONT date_font{};
    XGetFont(CRankingSheetWnd::kDateFontId)->GetLogFont(&date_font);
    struct Case {
        int column;
        const wchar_t* caption;  // null: none
    };
    // 2 June 2023 is a Friday and 5 June a Monday. The two weekend captions in between keep the
    // space that would come before the weekday, and the 15:00 time of the last date doesn't show.
    const Case cases[] = {
        {1, L"06月02日 周五"}, {2, L"06月03日 "}, {3, L"06月04日 "}, {4, L"06月05日 周一"}, {5, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        CRect header;
        ASSERT_TRUE(Sheet().GetColumnVisibleRect(c.column, header));
        std::optional<Primitive> found;
        for (const Primitive& p : Texts())
            if (CRect(p.rect) == Inset(header)) found = p;
        if (!c.caption) {
            EXPECT_FALSE(found);
            continue;
        }
        // The optional is dereferenced below, so a missing caption must end the test here.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->text, c.caption);
        EXPECT_EQ(found->font.lfHeight, date_font.lfHeight);
        // Three pixels below the corner, the pixel belongs to the left edge of the box and not to
        // its top line.
        EXPECT_EQ(Pixel(header.left, header.top + 3), kGrid) << "a box around the caption";
    }
    EXPECT_NE(TextOf(L"排名"), nullptr);
}

TEST_F(RankingSheetTest, OnlyTheTenthRowIsUnderlinedAndOnlyWhenAsked) {
    // Two rows follow the tenth, so a line drawn after the last row instead would be noticed.
    Make(12, 1);
    // The same sheet is painted with the separator on and then off, which also checks that
    // switching it off takes effect.
    for (bool separator : {true, false}) {
        SCOPED_TRACE(separator);
        Sheet().SetTenRowSeparator(separator);
        Render(Sheet());
        std::vector<int> underlined;
        // Grid lines are drawn with LineTo too, so they are excluded by colour, even if the
        // separator slot should hold the grid colour. Row index 9 is the tenth row.
        for (const Primitive& p : Of(PrimitiveKind::LineTo))
            if (p.pen.color == XGetColor(CRankingSheetWnd::kSeparatorPenSlot) && p.pen.color != kGrid)
                underlined.push_back(p.points.front().y);
        if (separator)
            EXPECT_EQ(underlined, std::vector<int>{Cell(9, 0).bottom - 1});
        else
            EXPECT_TRUE(underlined.empty());
    }
}

}  // namespace
