/*
 * Drives a grid control with simulated clicks and key presses and checks what its cells hold
 * afterwards. Both fixtures open a window, lay the same 3 × 3 grid into it and type through the
 * keyboard, so the text passes through the focus and the cell's edit before the tests read it
 * back. One sets a plain edit beside the grid; the other puts the grid in a dialog, where Tab can
 * also carry the focus out.
 */
#include "gui_fixture.h"

#include "platform/winui/dialog.h"
#include "platform/winui/gridctrl.h"

#include <string>

using namespace qen::winui::testing;

namespace {

// 3 × 3 cells of 60 × 18 pixels with one fixed row and column.
void LayOut(CGridCtrl& grid)
{
    grid.SetColumnCount(3);
    grid.SetRowCount(3);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int r = 0; r < 3; ++r) grid.SetRowHeight(r, 18);
    for (int c = 0; c < 3; ++c) grid.SetColumnWidth(c, 60);
}

// A grid laid out so, beside a plain edit.
class GridTyping : public GuiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateTop(top, 0, 0, 400, 200));
        ASSERT_TRUE(grid.Create(CRect(0, 0, 180, 54), &top, 100));
        LayOut(grid);
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(200, 0, 300, 20), &top, 2));
        Pump();
    }
public:
    // Public, like the windows below, because the lambdas in the test cases reach them through a
    // GridTyping reference, which C++ does not allow a derived test class for protected members.
    CPoint Centre(int row, int column) { return grid.GetCellRect(row, column).CenterPoint(); }
protected:
    void Type(const std::wstring& text)
    {
        // A small letter is sent with the key code of its capital: 'x' goes out as 'X', 0x58.
        // Other characters serve as their own key code, which holds for digits but not for
        // punctuation: '.' is 0x2E, the code of VK_DELETE.
        for (wchar_t c : text) KeyPress(c >= L'a' && c <= L'z' ? c - L'a' + 'A' : c, std::wstring(1, c));
        Pump();
    }
    std::wstring Text(int row, int column) { return grid.GetItemText(row, column).GetString(); }

public:
    RecordingWnd top;
    CGridCtrl grid;
    CEdit other;
};

TEST_F(GridTyping, TypingIntoAClickedCellIsKeptByEnterTabOrAClickElsewhere)
{
    struct Case {
        const char* ending;
        std::function<void(GridTyping&)> end;
    };
    const Case cases[] = {
        {"enter", [](GridTyping&) { KeyPress(VK_RETURN); }},
        {"tab", [](GridTyping&) { KeyPress(VK_TAB); }},
        {"click on another control", [](GridTyping& t) { Click(&t.other, CPoint(5, 5)); }},
        {"click on another cell", [](GridTyping& t) { Click(&t.grid, t.Centre(2, 2)); }},
    };
    for (const Case& c : cases) {
        // The cases share one grid, so the old text is put back first; ending with 12 and not
        // old12 shows that typing replaces it.
        grid.SetItemText(1, 1, L"old");
        Click(&grid, Centre(1, 1));
        ASSERT_TRUE(grid.IsEditing()) << c.ending;
        Type(L"12");
        c.end(*this);
        Pump();
        EXPECT_EQ(Text(1, 1), L"12") << c.ending;
        // Tab and the click on (2, 2) can leave an edit open in another cell. Closing it without
        // keeping its text lets the next case start with no edit open.
        grid.EndEditing(false);
        EXPECT_EQ(Text(2, 2), L"") << c.ending;
    }
}

TEST_F(GridTyping, EscapeDropsTheTypingAndFixedCellsAreNotEdited)
{
    grid.SetItemText(2, 1, L"5");
    Click(&grid, Centre(2, 1));
    Type(L"77");
    KeyPress(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Text(2, 1), L"5");

    grid.SetItemText(0, 1, L"head");
    grid.SetItemText(1, 0, L"name");
    for (CPoint fixed : {Centre(0, 1), Centre(1, 0)}) {
        Click(&grid, fixed);
        Type(L"x");
        EXPECT_FALSE(grid.IsEditing());
    }
    EXPECT_EQ(Text(0, 1), L"head");
    EXPECT_EQ(Text(1, 0), L"name");
}

TEST_F(GridTyping, CountsKeepTheCellsThatStayAndShowTheBackground)
{
    grid.SetItemText(1, 2, L"a");
    grid.SetItemText(2, 1, L"b");
    grid.SetColumnCount(4);
    grid.SetRowCount(5);
    EXPECT_EQ(Text(1, 2), L"a");
    EXPECT_EQ(Text(2, 1), L"b");
    EXPECT_EQ(grid.GetRowCount(), 5);
    // Five rows are numbered 0 to 4, so writing to row 5 is refused, while reading outside the
    // grid gives an empty text.
    EXPECT_FALSE(grid.SetItemText(5, 0, L"out"));
    EXPECT_EQ(Text(9, 9), L"");
    grid.SetRowCount(2);
    EXPECT_EQ(Text(1, 2), L"a");
    EXPECT_EQ(Text(2, 1), L"");

    grid.SetGridBkColor(RGB(10, 200, 30));
    grid.RedrawColumn(3);
    grid.UpdateWindow();
    // Two rows of 18 pixels end at y = 36, so this point lies below the cells, where the
    // background colour shows.
    EXPECT_EQ(BackingPixel(&grid, 170, 50), RGB(10, 200, 30));
}

// The grid of GridTyping in a dialog, after a name field, as the formula editor holds its
// parameters.
class GridInADialog : public GuiTest {
protected:
    static constexpr UINT kTemplate = 9201;
    static constexpr int kName = 1001;

    void SetUp() override
    {
        DialogTemplate t;
        t.id = kTemplate;
        t.caption = L"参数";
        t.cx = 200, t.cy = 100;
        t.items = {dlg::EditText(kName, 4, 4, 80, 14)};
        RegisterDialogTemplate(t);
        ASSERT_TRUE(dialog.Create(kTemplate));
        dialog.ShowWindow(SW_SHOW);
        // Created after the template's controls, so the grid follows the name field in the tab
        // order.
        ASSERT_TRUE(grid.Create(CRect(0, 40, 180, 94), &dialog, 100));
        LayOut(grid);
        dialog.SetDlgItemText(kName, L"MYCROSS");
        Pump();
    }
    void TearDown() override
    {
        // The window goes before the base class pumps, so that messages left over from destroying
        // it are handled while the members still exist.
        dialog.DestroyWindow();
        GuiTest::TearDown();
    }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text) KeyPress(c >= L'a' && c <= L'z' ? c - L'a' + 'A' : c, std::wstring(1, c));
        Pump();
    }
    CPoint Centre(int row, int column) { return grid.GetCellRect(row, column).CenterPoint(); }
    std::wstring Text(int row, int column) { return grid.GetItemText(row, column).GetString(); }

    CDialog dialog{kTemplate};
    CGridCtrl grid;
};

// Tab types a row of values in one go: it moves the edit on to the next editable cell, row by
// row past the fixed column; from the last one the dialog moves the focus on, and the typing
// goes into no other field on the way. Shift+Tab moves back.
TEST_F(GridInADialog, TabMovesTheEditFromCellToCellAndLeavesTheGridAfterTheLast)
{
    // The values land in (1, 1), (1, 2), (2, 1) and (2, 2). The fourth Tab finds no editable cell
    // left and goes to the name field, whose text must stay as SetUp left it.
    Click(&grid, Centre(1, 1));
    for (const wchar_t* value : {L"a", L"b", L"c", L"d"}) {
        Type(value);
        KeyPress(VK_TAB);
        Pump();
    }
    EXPECT_EQ(Text(1, 1), L"a");
    EXPECT_EQ(Text(1, 2), L"b");
    EXPECT_EQ(Text(2, 1), L"c");
    EXPECT_EQ(Text(2, 2), L"d");
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(CWnd::GetFocus(), dialog.GetDlgItem(kName));
    CString name;
    dialog.GetDlgItemText(kName, name);
    EXPECT_EQ(name, L"MYCROSS");

    // Column 0 is fixed, so the cell before (2, 1) is (1, 2), at the end of the row above; f
    // replaces the b typed there.
    Click(&grid, Centre(2, 1));
    Type(L"e");
    KeyDown(VK_SHIFT);
    KeyPress(VK_TAB);
    KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(Text(2, 1), L"e");
    ASSERT_TRUE(grid.IsEditing());
    Type(L"f");
    grid.EndEditing(true);
    EXPECT_EQ(Text(1, 2), L"f") << "Shift+Tab goes back to the cell before";
}

}  // namespace
