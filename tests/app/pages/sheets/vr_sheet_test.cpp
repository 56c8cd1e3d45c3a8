// The virtual-row sheet: cells, icons and marks asked of the delegate, the sort arrow, the row
// underline, and the keyboard and wheel selection that stays on the page.
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/pages/sheets/vr_sheet_wnd.h"
#include "tests/app/pages/sheets/sheet_world.h"

#include <map>
#include <optional>
#include <tuple>

using namespace sheet_world;
using namespace qen::winui::testing;

namespace {

// Given to the sheet as its window id, and expected back as the first argument of each delegate
// call.
constexpr UINT kSheetId = 77;
constexpr DWORD kNameParam = 3;
// Two columns carry this parameter, so a search by parameter has to settle on one of them; the
// sort test expects the first, column 1.
constexpr DWORD kPriceParam = 7;

// The arguments of one GetCell call. The defaulted comparison lets whole lists of calls be
// compared with EXPECT_EQ.
struct Asked {
    UINT sheet;
    int row, column;
    DWORD param;
    bool operator==(const Asked&) const = default;
};

// Answers from a table; a cell not in it answers true with "r<row>c<column>". Records every call.
class TableDelegate : public VRSheetDelegate {
public:
    // A key has three states here: absent gives the default text, an empty optional refuses the
    // cell, and a value is copied to the caller.
    std::map<std::pair<int, int>, std::optional<VRSheetCell>> cells;  // empty optional: false
    std::map<int, std::optional<VRSheetCell>> marks;                   // by row; absent: false
    std::map<int, int> icons;                                          // by row; absent: false
    std::vector<Asked> asked;

    // The sheet asks for marks, icons and texts through this one method, so the order of the tests
    // matters. A mark request names an ordinary column and is told apart by its parameter, so it
    // is handled first; column -1 then means the row's icon, and whatever is left is a cell text.
    bool GetCell(UINT sheet, int row, int column, DWORD param, VRSheetCell* cell) override {
        asked.push_back({sheet, row, column, param});
        if (param == kMarkParam) {
            const auto it = marks.find(row);
            if (it == marks.end() || !it->second) return false;
            *cell = *it->second;
            return true;
        }
        if (column == -1) {
            const auto it = icons.find(row);
            if (it == icons.end()) return false;
            // Fills in the icon alone and leaves the other fields as the caller passed them.
            cell->icon = it->second;
            return true;
        }
        const auto it = cells.find({row, column});
        if (it != cells.end()) {
            if (!it->second) return false;
            *cell = *it->second;
            return true;
        }
        cell->text.Format(L"r%dc%d", row, column);
        return true;
    }
    // Keeps the order of the calls, so comparing the result with a list checks their number and
    // sequence as well as their arguments.
    std::vector<Asked> MarkCalls() const {
        std::vector<Asked> out;
        for (const Asked& a : asked)
            if (a.param == kMarkParam) out.push_back(a);
        return out;
    }
};

// A colour of -1 means the cell brings none of its own. The mark test relies on this and expects
// the sheet's mark colour instead.
VRSheetCell Text(const wchar_t* text, int color = -1) {
    VRSheetCell cell;
    cell.text = text;
    cell.textColor = color;
    return cell;
}

// The sheet is given the address of the delegate member, which outlives it because TearDown resets
// the sheet first. After another Make the new sheet has no delegate until SetDelegate is called
// again.
class VRSheetTest : public SheetWorld {
protected:
    // Three columns of 100 pixels: name (parameter 3), price (7), and a third one (7); rows of
    // 20 pixels under a 20-pixel header.
    void Make(int height = 200, DWORD style = SSS_HGRIDLINE | SSS_VGRIDLINE, int rows = 6) {
        // On a repeated call the assignment destroys the previous sheet, so a test may build
        // several one after the other.
        sheet = std::make_unique<Probe<CVRSheetWnd>>();
        ASSERT_TRUE(sheet->Create(WS_CHILD | WS_VISIBLE, style, CRect(0, 0, 300, height), &parent, kSheetId));
        sheet->InsertColumn(0, L"名称", 0, 0, 100);
        sheet->InsertColumn(1, L"现价", 0, 1, 100);
        sheet->InsertColumn(2, L"涨幅", 0, 1, 100);
        sheet->SetColumnParam(0, kNameParam);
        sheet->SetColumnParam(1, kPriceParam);
        sheet->SetColumnParam(2, kPriceParam);
        for (int r = 0; r < rows; ++r) sheet->InsertItem(-1, L"");
        sheet->ReSetScrollBar();
        Pump();
    }
    void TearDown() override {
        sheet.reset();
        SheetWorld::TearDown();
    }
    // Measures in the bitmap's context and so needs a Render before it. The old font is selected
    // back before the local font is destroyed, because GDI doesn't delete a font that is still
    // selected.
    int Width(const LOGFONT& font, const wchar_t* text) {
        CFont made;
        made.CreateFontIndirect(&font);
        CFont* old = canvas->dc.SelectObject(&made);
        const int width = canvas->dc.GetTextExtent(text).cx;
        canvas->dc.SelectObject(old);
        return width;
    }
    CRect Cell(int row, int column) const {
        CRect r;
        EXPECT_TRUE(sheet->GetGridVisibleRect(row, column, r));
        return r;
    }
    int FirstVisible() const { return sheet->m_nFirstVisibleItem; }

    std::unique_ptr<Probe<CVRSheetWnd>> sheet;
    TableDelegate delegate;
};

TEST_F(VRSheetTest, WithoutADelegateCellsAreEmptyWithoutGridLinesOrIcons) {
    // Grid lines are switched on by the default style, so their absence below is due to the
    // missing answers and not to the style.
    Make();
    Render(*sheet);
    EXPECT_TRUE(Of(PrimitiveKind::LineTo).empty());
    for (const Primitive& p : Texts()) EXPECT_LT(p.rect.top, sheet->m_rcClient.top) << "only the header has texts";
    for (int row = 0; row < sheet->GetItemCount(); ++row) EXPECT_EQ(sheet->GetItemIcon(row), 0);
}

TEST_F(VRSheetTest, CellsComeFromTheDelegateAndAFalseAnswerDrawsNothing) {
    Make();
    sheet->SetDelegate(&delegate);
    // Cell (1, 1) is refused while its right neighbour (1, 2) gets the default text, so the two
    // can be compared within one row.
    delegate.cells[{1, 1}] = std::nullopt;
    VRSheetCell coloured = Text(L"12.50", static_cast<int>(RGB(255, 0, 255)));
    coloured.background = static_cast<int>(RGB(0, 80, 0));
    delegate.cells[{2, 1}] = coloured;
    Render(*sheet);

    EXPECT_FALSE(DrawnInside(Cell(1, 1))) << "neither text nor grid lines";
    EXPECT_TRUE(DrawnInside(Cell(1, 2)));
    const Primitive* price = TextOf(L"12.50");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->text_color, RGB(255, 0, 255));
    // Masks out the alignment bits, since the other format flags don't matter here. The price
    // column was inserted with format 1, which is drawn right-aligned.
    EXPECT_EQ(price->format & (DT_LEFT | DT_RIGHT | DT_CENTER), static_cast<UINT>(DT_RIGHT));
    EXPECT_EQ(CRect(price->rect).left, Cell(2, 1).left + 4) << "texts keep 4 pixels from the edges";
    // Two pixels from the left edge is inside the 4-pixel margin, where the text can't cover the
    // background.
    EXPECT_EQ(Pixel(Cell(2, 1).left + 2, Cell(2, 1).top + 2), RGB(0, 80, 0));
    // Grid lines (black) run along the bottom of an answered cell only.
    EXPECT_EQ(Pixel(Cell(1, 2).CenterPoint().x, Cell(1, 2).bottom - 1), RGB(0, 0, 0));
    // The refused cell still shows the background that Render filled in before painting.
    EXPECT_EQ(Pixel(Cell(1, 1).CenterPoint().x, Cell(1, 1).bottom - 1), sheet->GetBkColor());
    for (const Asked& a : delegate.asked) EXPECT_EQ(a.sheet, kSheetId);
}

TEST_F(VRSheetTest, TheMarkIsAskedOnlyInTheNameColumnAndPlacedByItsAlignment) {
    struct Case {
        const char* name;
        WORD format;  // 0 left, 1 right, 2 centred
    };
    for (const Case& c : {Case{"left", 0}, Case{"right", 1}, Case{"centred", 2}}) {
        SCOPED_TRACE(c.name);
        // A fresh sheet for each alignment, while the delegate and its tables are kept. The
        // delegate must therefore be set again and its recorded calls cleared.
        Make();
        sheet->SetDelegate(&delegate);
        sheet->SetColumnFormat(0, c.format);
        delegate.cells[{0, 0}] = Text(L"珀岚银行");
        delegate.marks[0] = Text(L"融");
        // An explicit refusal for row 1, beside the rows that are simply absent from the table.
        // Both make GetCell return false.
        delegate.marks[1] = std::nullopt;
        delegate.asked.clear();
        Render(*sheet);

        std::vector<Asked> expected;
        // The parameter is the mark parameter and not the 3 of the name column, though the column
        // number is still 0.
        for (int row = 0; row < sheet->GetItemCount(); ++row) expected.push_back({kSheetId, row, 0, VRSheetDelegate::kMarkParam});
        EXPECT_EQ(delegate.MarkCalls(), expected) << "once per row, from the name column only";

        const Primitive* mark = TextOf(L"融");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->text_color, XGetColor(CVRSheetWnd::kMarkColorSlot)) << "a mark without a colour of its own";
        // DT_LEFT and DT_TOP are both 0, so this demands that no format flag is set at all.
        EXPECT_EQ(mark->format, static_cast<UINT>(DT_LEFT | DT_TOP));
        LOGFONT mark_font{};
        XGetFont(CVRSheetWnd::kMarkFontId)->GetLogFont(&mark_font);
        EXPECT_EQ(mark->font.lfHeight, mark_font.lfHeight);
        const CRect cell = Cell(0, 0);
        EXPECT_EQ(CRect(mark->rect).right, cell.right);
        EXPECT_EQ(CRect(mark->rect).top, cell.top);
        // TextOf compares the whole string, so the two spaces have to be part of the text searched
        // for.
        const Primitive* name = TextOf(c.format == 1 ? L"珀岚银行  " : L"珀岚银行");
        ASSERT_NE(name, nullptr) << "a right-aligned name keeps two spaces for its mark";
        // The widths as the sheet measures them, in the fonts it drew with.
        const int zi = Width(mark->font, L"字");
        const int text_width = Width(name->font, L"珀岚银行");
        // For a cell from 0 to 100, a name 48 wide and a mark character 10 wide, the mark starts
        // at 48 + 4 = 52 when left-aligned, at 26 + 48 + 4 = 78 when centred and at 100 - 10 = 90
        // when right-aligned.
        const int expected_left = c.format == 1   ? cell.right - zi
                                  : c.format == 2 ? cell.left + (cell.Width() - text_width) / 2 + text_width + 4
                                                  : cell.left + text_width + 4;
        EXPECT_EQ(CRect(mark->rect).left, expected_left);
        int marks = 0;
        for (const Primitive& p : Texts()) marks += p.text == L"融";
        EXPECT_EQ(marks, 1) << "row 1 answered no mark";
    }
}

TEST_F(VRSheetTest, RowIconsComeFromTheDelegateAndPinnedRowsShowNoPicture) {
    Make();
    sheet->SetDelegate(&delegate);
    // Rows 0 to 2 get kinds 1 to 3. Row 3 is absent, so the delegate answers false and the icon
    // kind is expected to be 0.
    delegate.icons = {{0, 1}, {1, 2}, {2, 3}};
    for (int row = 0; row < 4; ++row) delegate.cells[{row, 0}] = std::nullopt;  // no text over the icons
    Render(*sheet);
    struct Case {
        int row;
        int kind;
        COLORREF colour;  // of the pixel 2 to the right of the row's left edge, centred
        int size;
    };
    const Case cases[] = {{0, 1, kIconExColor, kIconExSize}, {1, 2, kIconUnColor, kIconUnSize}, {2, 3, 0, 0}, {3, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(sheet->GetItemIcon(c.row), c.kind);
        const CRect row = Cell(c.row, 0);
        // Kind 3 is reported by GetItemIcon but has no picture, so neither icon colour may appear
        // where one would be.
        if (c.size == 0) {
            EXPECT_NE(Pixel(row.left + 2, row.top + row.Height() / 2), kIconExColor);
            EXPECT_NE(Pixel(row.left + 2, row.top + row.Height() / 2), kIconUnColor);
            continue;
        }
        // In a 20-pixel row the 8-pixel icon covers 6 to 13 below the top and 2 to 9 from the
        // left. Two opposite corners must have its colour and the pixels just left of it and above
        // it must not, which pins down both place and size.
        const int top = row.top + (row.Height() - c.size) / 2;
        EXPECT_EQ(Pixel(row.left + 2, top), c.colour);
        EXPECT_EQ(Pixel(row.left + 2 + c.size - 1, top + c.size - 1), c.colour);
        EXPECT_NE(Pixel(row.left + 1, top), c.colour);
        EXPECT_NE(Pixel(row.left + 2, top - 1), c.colour);
    }
}

TEST_F(VRSheetTest, TheSortArrowFollowsColumnParameterAndDirection) {
    struct Case {
        const char* name;
        int column;
        DWORD param;
        int direction;
        int arrow_column;  // -1: none
        const wchar_t* caption;
    };
    // Column -1 asks for a search by parameter, which finds column 1 for 7 and nothing for 999. A
    // column given outright wins even with parameter 0. Directions other than 1 and 2 still set
    // the column but draw no arrow.
    const Case cases[] = {
        {"found by parameter, ascending", -1, kPriceParam, 1, 1, L"现价↑"},
        {"given column, descending", 2, 0, 2, 2, L"涨幅↓"},
        {"parameter no column carries", -1, 999, 2, -1, nullptr},
        {"direction 0", 1, kPriceParam, 0, 1, nullptr},
        {"direction 3", 1, kPriceParam, 3, 1, nullptr},
    };
    // One sheet serves all the cases, so an arrow left over from the case before would show up in
    // the count. There is no delegate, so the header supplies the texts.
    Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->SetSortColumn(c.column, c.param, c.direction);
        EXPECT_EQ(sheet->GetSortColumn(), c.arrow_column);
        Render(*sheet);
        int arrows = 0;
        // Adds 1 for a text containing either arrow, so a second arrow or one in the wrong
        // direction doesn't go unnoticed.
        for (const Primitive& p : Texts()) arrows += p.text.find_first_of(L"↑↓") != std::wstring::npos;
        EXPECT_EQ(arrows, c.caption ? 1 : 0);
        if (!c.caption) continue;
        const Primitive* caption = TextOf(c.caption);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->format, static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
    }
}

TEST_F(VRSheetTest, TheSelectedRowIsUnderlinedInTheSelectionColour) {
    // Style 0 leaves out the grid lines, so they can't be confused with the underline.
    Make(200, 0);
    sheet->SetDelegate(&delegate);
    sheet->SelectItem(2);
    Render(*sheet);
    std::vector<std::tuple<int, int, int>> underlines;  // y, from x, to x
    for (const Primitive& p : Of(PrimitiveKind::LineTo))
        if (p.pen.color == XGetColor(CVRSheetWnd::kSelectionPenSlot))
            underlines.emplace_back(p.points.front().y, p.points.front().x, p.points.back().x);
    // One line across the three columns of 100 pixels, on the last pixel line of the row, and not
    // a piece per cell.
    const std::vector<std::tuple<int, int, int>> expected{{Cell(2, 0).bottom - 1, 0, 300}};
    EXPECT_EQ(underlines, expected);
}

// The keys on a sheet of 30 rows whose 110-pixel row area shows rows 0 to 4 whole and row 5 cut.
class VRSheetKeysTest : public VRSheetTest {
protected:
    // 130 pixels less the 20-pixel header leave 110, which is five whole rows of 20 and half of a
    // sixth. The sheet takes the focus because the tests send it key presses.
    void SetUp() override {
        VRSheetTest::SetUp();
        Make(130, 0, 30);
        sheet->SetDelegate(&delegate);
        sheet->SetFocus();
    }
    // Clears the selection first so that a single row is selected afterwards. Selecting -1 makes
    // the sheet's remembered row agree with the empty selection, which matters for the cases that
    // start without one.
    void Select(int row) {
        sheet->UnSelectItem();
        if (row >= 0) sheet->SelectItem(row);
        else sheet->SelectItem(-1);  // remembers "none"
    }
    // Gives -1 when nothing is selected and also when several rows are, so a key that adds a row
    // to the selection fails the comparison.
    int Selected() const { return sheet->GetSelectedItemCount() == 1 ? sheet->GetSelectedItem(0) : -1; }
    // Starts from the top, so the number of line steps equals the first visible row. The assertion
    // confirms that a step moves by one row.
    void ScrollTo(int first) {
        sheet->SendMessage(WM_VSCROLL, SB_TOP, 0);
        for (int i = 0; i < first; ++i) sheet->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        ASSERT_EQ(FirstVisible(), first);
    }
};

TEST_F(VRSheetKeysTest, UpAndDownStayOnThePageAndWrapWithoutScrolling) {
    struct Case {
        const char* name;
        int first;  // the first row on screen
        int selected;
        int key;
        int expected;
    };
    // The page here includes the cut row: with first row 0 it runs from 0 to 5, and with first row
    // 10 from 10 to 15. That is why down from 5 wraps to 0, up from 0 goes to 5, and down from a
    // selection at 25 lands on 15.
    const Case cases[] = {
        {"down from the last row on screen wraps", 0, 5, VK_DOWN, 0},
        {"down moves one row", 0, 2, VK_DOWN, 3},
        {"up from the first row on screen wraps", 0, 0, VK_UP, 5},
        {"up without a selection takes the first row", 3, -1, VK_UP, 3},
        {"down without a selection takes the first row", 3, -1, VK_DOWN, 3},
        {"a selection above the page: up takes the first row", 10, 2, VK_UP, 10},
        {"a selection below the page: down takes the last row", 10, 25, VK_DOWN, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollTo(c.first);
        Select(c.selected);
        KeyPress(c.key);
        EXPECT_EQ(Selected(), c.expected);
        // The remembered row must follow the selection, since both are kept by the sheet.
        EXPECT_EQ(sheet->GetSelectedRow(), c.expected);
        EXPECT_EQ(FirstVisible(), c.first) << "no scrolling";
    }
}

TEST_F(VRSheetKeysTest, PageKeysKeepThePlaceOnThePageAndDoNothingWhenOff) {
    // A page is 110 / 20 = 5 whole rows. Starting at first row 5 with row 7 selected, one page
    // down gives 10 and 12, and one page up returns to 5 and 7.
    ScrollTo(5);
    Select(7);
    KeyPress(VK_NEXT);
    EXPECT_EQ(FirstVisible(), 10) << "a page of whole rows";
    EXPECT_EQ(Selected(), 12) << "two below the first row, as before";
    KeyPress(VK_PRIOR);
    EXPECT_EQ(FirstVisible(), 5);
    EXPECT_EQ(Selected(), 7);

    // With the page keys off, neither the scroll position nor the selection may change, so both
    // keys are checked against the same state.
    sheet->SetPageKeysEnabled(false);
    for (int key : {VK_NEXT, VK_PRIOR}) {
        KeyPress(key);
        EXPECT_EQ(FirstVisible(), 5);
        EXPECT_EQ(Selected(), 7);
    }

    sheet->SetPageKeysEnabled(true);
    KeyPress(VK_HOME);
    EXPECT_EQ(FirstVisible(), 0);
    EXPECT_EQ(Selected(), 0);
    KeyPress(VK_END);
    EXPECT_EQ(Selected(), 29) << "the last row on screen after scrolling to the end";
}

TEST_F(VRSheetKeysTest, AWheelStepBelowANotchPagesDownAndANotchPagesUp) {
    ScrollTo(10);
    Select(11);
    // The cell has to be on the page for its rectangle to exist, so this follows ScrollTo. The
    // point stays valid after paging, as it is a fixed place in the window.
    const CPoint inside = Cell(11, 1).CenterPoint();
    // The first step is half of the 120 that Windows defines as one notch. It pages down although
    // it is positive; the full notch then pages back up, and the selection stays one row below the
    // first.
    Wheel(sheet.get(), inside, 60);
    Pump();
    EXPECT_EQ(FirstVisible(), 15);
    EXPECT_EQ(Selected(), 16);
    Wheel(sheet.get(), inside, 120);
    Pump();
    EXPECT_EQ(FirstVisible(), 10);
    EXPECT_EQ(Selected(), 11);
}

TEST_F(VRSheetKeysTest, ThePageRowCountCountsWholeRowsOfTheDefaultHeight) {
    // 110 / 20 leaves 10 pixels over, and the cut row isn't counted here, unlike in the arrow-key
    // page.
    EXPECT_EQ(sheet->GetPageRowCount(), 5);
    // A height of 0 must give 0 rows and not a division by zero.
    sheet->SetItemDefaultHeight(0);
    EXPECT_EQ(sheet->GetPageRowCount(), 0);
}

}  // namespace
