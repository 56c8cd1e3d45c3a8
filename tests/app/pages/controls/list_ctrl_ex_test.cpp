/*
 * Checks the colours in which an owner-drawn list paints its rows: the grey background of a
 * selected or drop-target row, and white, black or blue text. Make builds a list of four rows in
 * which selection and marks are combined differently. Background and Text have DrawItem paint one
 * row into an off-screen bitmap and read the pixels back, so nothing is read from the screen. The
 * row states and the focus have to be set before they are called.
 */
#include "app/pages/controls/list_ctrl_ex.h"
#include "tests/platform/winui/gui_fixture.h"

using namespace qen::winui::testing;

namespace {

enum class Look { Plain, Highlighted };
enum class Ink { Black, White, Blue, None };

// Row 0 selected; row 1 selected and marked; row 2 marked only; row 3 neither.
class ListCtrlExTest : public GuiTest {
protected:
    CWnd owner;
    CListCtrlEx list;

    void Make(DWORD style) {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(60, 60, 460, 260), nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | style, CRect(0, 0, 400, 200), &owner, 7));
        list.InsertColumn(0, L"时间", LVCFMT_LEFT, 80);
        list.InsertColumn(1, L"标题", LVCFMT_LEFT, 300);
        for (int row = 0; row < 4; ++row) {
            list.InsertItem(row, L"12-17 09:30");
            list.SetItemText(row, 1, L"■■■■■■■■ 上证指数 000001");
        }
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        list.SetMarkedRows({1, 2});
        Pump();
    }
    void TearDown() override {
        // The bitmap is still selected into the DC, and GDI does not delete a selected bitmap, so
        // the DC goes before the members are destroyed.
        canvas_dc.DeleteDC();
        owner.DestroyWindow();
        GuiTest::TearDown();
    }
    // Draws the row as the list would, into a bitmap of the list's client size.
    void Draw(int row) {
        CRect client;
        list.GetClientRect(&client);
        canvas_dc.DeleteDC();
        canvas.DeleteObject();
        canvas_dc.CreateCompatibleDC(nullptr);
        canvas.CreateBitmap(client.Width(), client.Height(), 1, 32, nullptr);
        canvas_dc.SelectObject(&canvas);
        // A place DrawItem leaves unpainted keeps this colour, which is neither grey nor white, so
        // Background reports it as a failure.
        canvas_dc.FillSolidRect(&client, RGB(1, 2, 3));
        CRect bounds;
        list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        // The item state is passed as 0, so the highlight the tests expect has to come from the
        // list's own item states and focus.
        DRAWITEMSTRUCT dis{ODT_LISTVIEW, 7, static_cast<UINT>(row), ODA_DRAWENTIRE, 0, list.m_hWnd, canvas_dc.m_hDC, bounds, 0};
        list.DrawItem(&dis);
    }
    CRect Cell(int row, int column) {
        CRect r;
        list.GetSubItemRect(row, column, LVIR_LABEL, r);
        return r;
    }
    // The background at the right end of the title cell, past its text.
    Look Background(int row) {
        Draw(row);
        const CRect r = Cell(row, 1);
        // The column ends at 80 + 300 = 380, so this reads x = 376, inside the 400-pixel canvas.
        const COLORREF c = canvas_dc.GetPixel(r.right - 4, r.CenterPoint().y);
        if (c == RGB(128, 128, 128)) return Look::Highlighted;
        EXPECT_EQ(c, RGB(255, 255, 255)) << "row " << row;
        return Look::Plain;
    }
    // The colour of the title's strokes that stand out from the background.
    Ink Text(int row) {
        const bool grey = Background(row) == Look::Highlighted;
        const CRect r = Cell(row, 1);
        bool blue = false, black = false, white = false;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.left + 120; ++x) {
                const COLORREF c = canvas_dc.GetPixel(x, y);
                const int red = GetRValue(c), green = GetGValue(c), b = GetBValue(c);
                // The limits take near-pure colours only, so blended edges do not count. White
                // counts on a grey background alone, because a plain row is white all over. Blue
                // wins over white, and white over black.
                blue |= b > 180 && red < 90 && green < 90;
                black |= red < 60 && green < 60 && b < 60;
                white |= grey && red > 220 && green > 220 && b > 220;
            }
        return blue ? Ink::Blue : white ? Ink::White : black ? Ink::Black : Ink::None;
    }

    CDC canvas_dc;
    CBitmap canvas;
};

TEST_F(ListCtrlExTest, SelectedRowsAreGreyWhileTheListHasTheFocusOrAlwaysShowsThem) {
    struct Case {
        DWORD style;
        bool focused;
        Look selected;
    };
    for (const Case& c : {Case{0, true, Look::Highlighted}, Case{0, false, Look::Plain},
                          Case{LVS_SHOWSELALWAYS, false, Look::Highlighted}}) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " focused " << c.focused);
        Make(c.style);
        if (c.focused) list.SetFocus();
        else owner.SetFocus();
        Pump();
        EXPECT_EQ(Background(0), c.selected);
        EXPECT_EQ(Text(0), c.selected == Look::Highlighted ? Ink::White : Ink::Black);
        // A marked row is blue whether highlighted or not.
        EXPECT_EQ(Background(1), c.selected);
        EXPECT_EQ(Text(1), Ink::Blue);
        EXPECT_EQ(Background(2), Look::Plain);
        EXPECT_EQ(Text(2), Ink::Blue);
        EXPECT_EQ(Background(3), Look::Plain);
        EXPECT_EQ(Text(3), Ink::Black);
        // The next round's Make creates both windows again on the same objects.
        owner.DestroyWindow();
    }
}

TEST_F(ListCtrlExTest, ADropTargetIsHighlightedAndNewMarksReplaceTheOldOnes) {
    Make(0);
    // With the focus elsewhere and no LVS_SHOWSELALWAYS, the selected rows 0 and 1 stay plain, so
    // the grey of row 3 can come only from its drop highlight.
    owner.SetFocus();
    list.SetItemState(3, LVIS_DROPHILITED, LVIS_DROPHILITED);
    list.SetMarkedRows({0});
    EXPECT_EQ(Background(3), Look::Highlighted);
    EXPECT_EQ(Text(3), Ink::White);
    EXPECT_EQ(Text(0), Ink::Blue);
    EXPECT_EQ(Text(1), Ink::Black);
    EXPECT_EQ(Text(2), Ink::Black);
}

}  // namespace
