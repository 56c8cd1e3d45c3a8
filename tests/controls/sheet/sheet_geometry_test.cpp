// What is in view, what lies under a point, and how the sheet scrolls with its own bars or with
// bars that belong to its parent.
#include "sheet_fixture.h"

using namespace qen::winui::testing;

namespace {
// Rows are 20 pixels high, so 200 pixels hold 10 whole rows and 195 hold 9 with 15 pixels left
// over; the count that includes partly seen rows is one more in both cases. The range normally
// ends where the last page fills the view, 100 - 10 = 90 or 100 - 9 = 91, but with
// SSS_VSCROLLTOLAST it ends at the last row, 99. A page down moves by whole rows only, so at 195
// pixels the cut-off row 9 comes first on the next page.
TEST_F(SheetTest, RowsInViewFollowTheRowAreaAndTheScrollStyles) {
    struct Case {
        const char* name;
        int rows, area;
        DWORD style;
        int partly, whole, last_visible, max, after_page_down;
    };
    const Case cases[] = {
        {"200 pixels", 100, 200, 0, 11, 10, 9, 90, 10},
        {"range to the last row", 100, 200, SSS_VSCROLLTOLAST, 11, 10, 9, 99, 10},
        {"195 pixels", 100, 195, 0, 10, 9, 8, 91, 9},
        {"no rows", 0, 200, SSS_DISABLENOSCROLL, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateSheet(300, 20 + c.area, c.style);
        AddColumns(3);
        AddRows(c.rows);
        EXPECT_EQ(sheet->m_rcClient.Height(), c.area);
        EXPECT_EQ(sheet->GetVisibleItemCount(0, FALSE, FALSE, FALSE), c.partly);
        EXPECT_EQ(sheet->GetVisibleItemCount(0, TRUE, FALSE, FALSE), c.whole);
        EXPECT_EQ(sheet->m_nLastVisibleItem, c.last_visible);
        EXPECT_EQ(sheet->m_nVScrollMax, c.max);
        EXPECT_EQ(sheet->GetVScrollPos(), 0);
        if (c.style & SSS_DISABLENOSCROLL) {
            EXPECT_TRUE(sheet->GetStyle() & WS_VSCROLL) << "kept, with nothing to scroll";
        }
        sheet->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
        EXPECT_EQ(sheet->m_nFirstVisibleItem, c.after_page_down);
        // Only the window goes here; the TestSheet object lives on until the next CreateSheet
        // replaces it or TearDown resets it.
        sheet->DestroyWindow();
    }
}

TEST_F(SheetTest, FixedRowsStayAndCountInEveryView) {
    CreateSheet(300, 220);
    AddColumns(3);
    AddRows(30, 2);
    // Ten rows fit: the 2 fixed ones and 8 that scroll, so the scrolling part in view runs from
    // row 2 to row 9.
    EXPECT_EQ(sheet->GetVisibleItemCount(0, TRUE, TRUE, FALSE), 10);
    EXPECT_EQ(sheet->m_nFirstVisibleItem, 2);
    EXPECT_EQ(sheet->m_nLastVisibleItem, 9);
    sheet->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    // The position counts scrolled lines and is not a row index: at 1 the first scrolling row is 2
    // + 1 = 3, and row 2 is the one hidden.
    EXPECT_EQ(sheet->GetVScrollPos(), 1);
    EXPECT_TRUE(sheet->ItemIsVisible(0));
    EXPECT_FALSE(sheet->ItemIsVisible(2));
    CRect r;
    ASSERT_TRUE(sheet->GetItemVisibleRect(3, r));
    EXPECT_EQ(r.top, 20 + 2 * 20) << "the first scrolling row in view comes right below the fixed ones";
    int row = -1;
    // y 45 is 25 pixels into the row area, in the second slot, which fixed row 1 keeps. y 65 is in
    // the third slot, which row 3 holds now that row 2 is scrolled out.
    EXPECT_EQ(sheet->HitTestClient(CPoint(5, 20 + 25), row), SHT_ITEM);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(sheet->HitTestClient(CPoint(5, 20 + 45), row), SHT_ITEM);
    EXPECT_EQ(row, 3);
}

TEST_F(SheetTest, PagingWrapsAroundWithTheWrappingStyle) {
    // 25 rows at 10 to a page give the page starts 0, 10 and 20, with only rows 20 to 24 on the
    // last page. Start 20 depends on SSS_VSCROLLTOLAST: without it the range would end at 25 - 10
    // = 15.
    CreateSheet(300, 220, SSS_WRAPPAGES | SSS_VSCROLLTOLAST);
    AddColumns(3);
    AddRows(25);
    sheet->SendMessage(WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(sheet->m_nFirstVisibleItem, 20) << "the start of the last page";
    EXPECT_EQ(sheet->m_nLastVisibleItem, 24);
    sheet->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(sheet->m_nFirstVisibleItem, 0);
    sheet->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(sheet->m_nFirstVisibleItem, 10);
    sheet->SendMessage(WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(sheet->m_nFirstVisibleItem, 0);
    // Each of the four page steps is told once, the two that wrap included.
    EXPECT_EQ(parent.Count(SSN_VSCROLLED), 4);
}

TEST_F(SheetTest, HeaderHitsFindDividersBeforeTheNextColumn) {
    CreateSheet(400, 220);
    AddColumns(4, 50, 1);  // fixed c0 at 0..50, then c1 50..100, c2 100..150, c3 150..200
    // The fixed part reaches 2 pixels past the fixed columns; scrolling dividers reach 2 either side.
    struct Case {
        int x, y, code, column;
    };
    // The fixed c0 ends at 50, so 51 is still its divider and 52 already belongs to c1. The last
    // column ends at 200: 202 still hits its divider, 210 hits nothing. The point at y 30 is below
    // the header, so it gets no column although x 25 is inside c0.
    const Case cases[] = {
        {25, 10, SHT_COLUMN, 0}, {48, 10, SHT_DIVIDER, 0}, {51, 10, SHT_DIVIDER, 0}, {52, 10, SHT_COLUMN, 1},
        {98, 10, SHT_DIVIDER, 1}, {101, 10, SHT_DIVIDER, 1}, {103, 10, SHT_COLUMN, 2}, {202, 10, SHT_DIVIDER, 3},
        {210, 10, SHT_NOWHERE, -1}, {25, 30, SHT_NOWHERE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        // 99 is no column here, so a miss passes only if the hit test really writes -1.
        int column = 99;
        EXPECT_EQ(sheet->HitTestHeader(CPoint(c.x, c.y), column), c.code);
        EXPECT_EQ(column, c.column);
    }
    // Scrolled by one column: c2 comes right after the fixed one.
    sheet->SetColumnWidth(3, 400);
    // The widened c3 makes 550 pixels of columns in a 400-pixel sheet, which gives it something to
    // scroll.
    sheet->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(sheet->GetHScrollPos(), 1);
    int column = -1;
    // The fixed c0 keeps 0..50 and c2 now takes 50..100, so x 75 is in the middle of c2.
    EXPECT_EQ(sheet->HitTestHeader(CPoint(75, 10), column), SHT_COLUMN);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(sheet->PtInSubItem(CPoint(75, 30)), 2);
    EXPECT_EQ(sheet->PtInSubItem(CPoint(75, 10)), -1) << "only over the rows";
}

TEST_F(SheetTest, ScrollingRightStopsWhenTheLastColumnEndsInside) {
    CreateSheet(300, 220);
    AddColumns(4, 100);  // 400 pixels in 300
    AddRows(3);
    // With the first column scrolled out, 3 * 100 = 300 pixels are left and just fit, so a single
    // step is the whole range.
    EXPECT_EQ(sheet->m_nHScrollMax, 1);
    sheet->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(sheet->GetHScrollPos(), 1);
    EXPECT_EQ(sheet->m_nFirstVisibleColumn, 1);
    EXPECT_EQ(parent.Count(SSN_HSCROLLED), 1);
    sheet->SendMessage(WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(sheet->GetHScrollPos(), 1);
    EXPECT_EQ(parent.Count(SSN_HSCROLLED), 1) << "nothing was left to scroll";
    sheet->SendMessage(WM_HSCROLL, SB_LEFT);
    EXPECT_EQ(sheet->GetHScrollPos(), 0);
    EXPECT_EQ(parent.Count(SSN_HSCROLLED), 2);
}

TEST_F(SheetTest, TheWheelPostsALineScrollPerNotch) {
    CreateSheet(300, 220);
    AddColumns(3);
    AddRows(100);
    // Starting at the bottom leaves room for the two lines up, and these leave room for the line
    // down in the last case. The net move is one row above the bottom.
    sheet->SendMessage(WM_VSCROLL, SB_BOTTOM);
    const int bottom = sheet->m_nFirstVisibleItem;
    struct Case {
        int delta;
        std::vector<UINT> posted;
    };
    // A notch is 120: 240 gives two lines up and -120 one line down, while 60 and -119 fall short
    // of a notch and post nothing.
    for (const Case& c : {Case{240, {SB_LINEUP, SB_LINEUP}}, Case{60, {}}, Case{-119, {}}, Case{-120, {SB_LINEDOWN}}}) {
        SCOPED_TRACE(c.delta);
        // Drops the SB_BOTTOM sent above and the codes left by the case before.
        sheet->vscroll_codes.clear();
        sheet->SetFocus();
        Wheel(sheet.get(), CPoint(50, 100), c.delta);
        EXPECT_TRUE(sheet->vscroll_codes.empty()) << "posted, not sent";
        Pump();
        EXPECT_EQ(sheet->vscroll_codes, c.posted);
    }
    EXPECT_EQ(sheet->m_nFirstVisibleItem, bottom - 1);
}

// A parent that keeps the sheet's bars: a vertical and a horizontal scroll bar control.
class ExternalBarsTest : public SheetTest {
protected:
    // The bars' windows are children of the parent, so TearDown destroys them with it while these
    // two objects still exist.
    CScrollBar vbar, hbar;
    void SetUp() override {
        SheetTest::SetUp();
        // Created without WS_VISIBLE: a bar seen later was shown by a request from the sheet or by
        // the test itself.
        ASSERT_TRUE(vbar.Create(WS_CHILD | SBS_VERT, CRect(300, 0, 317, 220), &parent, 201));
        ASSERT_TRUE(hbar.Create(WS_CHILD | SBS_HORZ, CRect(0, 220, 300, 237), &parent, 202));
    }
};

TEST_F(ExternalBarsTest, TheParentGivesTheBarsAndHearsEveryStep) {
    // CreateSheet clears the logged requests but leaves the bars alone, so they can be set ahead
    // of it.
    parent.bars[SB_VERT] = &vbar;
    parent.bars[SB_HORZ] = &hbar;
    CreateSheet(300, 220, SSS_EXTERNALSCROLL);
    AddColumns(3);
    AddRows(100);
    EXPECT_FALSE(sheet->GetStyle() & WS_VSCROLL) << "no bar of its own";
    EXPECT_TRUE(vbar.IsWindowVisible());
    EXPECT_FALSE(hbar.IsWindowVisible()) << "nothing to scroll sideways";
    SCROLLINFO si{};
    vbar.GetScrollInfo(&si, SIF_ALL);
    EXPECT_EQ(si.nMax, 90);
    // A Windows scroll bar stops at nMax - nPage + 1, so with a page of 1 the thumb can reach nMax
    // itself, here 100 - 10 = 90.
    EXPECT_EQ(si.nPage, 1u);
    const auto ops = parent.Operations();
    for (BYTE op : {SSBR_GETCONTROL, SSBR_SHOW, SSBR_SETINFO})
        EXPECT_NE(std::find(ops.begin(), ops.end(), op), ops.end()) << "operation " << int(op);
    for (const auto& r : parent.bar_requests) EXPECT_EQ(r.sender, sheet.get());

    parent.bar_requests.clear();
    // The bar's own arrow: the parent passes its scroll message on to the sheet->
    parent.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(vbar.m_hWnd));
    // The parent's WindowProc passed the message on because its lParam holds a bar's handle and
    // CreateSheet had made the sheet the scroll target. The sheet then moved the parent's bar to
    // match.
    EXPECT_EQ(sheet->GetVScrollPos(), 1);
    EXPECT_EQ(vbar.GetScrollPos(), 1);
    const SheetParent::BarRequest* scrolled = nullptr;
    // The last match is kept. The pointer leads into bar_requests, so it is good only until
    // another request is logged.
    for (const auto& r : parent.bar_requests)
        if (r.operation == SSBR_VSCROLLED) scrolled = &r;
    ASSERT_NE(scrolled, nullptr);
    EXPECT_EQ(scrolled->bar, SB_VERT);
    // The request carries the scroll message's whole wParam, code in the low word and thumb
    // position in the high word, not the new scroll position.
    EXPECT_EQ(scrolled->value, static_cast<int>(MAKELONG(SB_LINEDOWN, 0)));
    EXPECT_EQ(parent.Count(SSN_VSCROLLED), 1);
}

// Thousands of rows given at once rebuild the bar once, as one row does.
TEST_F(ExternalBarsTest, ARowCountOfThousandsTellsTheParentOnce) {
    parent.bars[SB_VERT] = &vbar;
    CreateSheet(300, 220, SSS_EXTERNALSCROLL);
    AddColumns(3);
    AddRows(1);
    parent.bar_requests.clear();
    // This insertion is the yardstick: what one row more makes the sheet ask, in order and with
    // repeats, must equal what the jump to 5000 rows makes it ask.
    AddRows(1);
    const auto one_row = parent.Operations();
    parent.bar_requests.clear();
    sheet->SetItemCount(5000);
    EXPECT_EQ(parent.Operations(), one_row);
    SCROLLINFO si{};
    vbar.GetScrollInfo(&si, SIF_ALL);
    EXPECT_EQ(si.nMax, 4990);
    EXPECT_TRUE(vbar.IsWindowVisible());
}

TEST_F(ExternalBarsTest, StylesThatNeverShowABarHideTheParentsBar) {
    parent.bars[SB_VERT] = &vbar;
    // Shown beforehand, so that finding it hidden later proves the sheet had it hidden.
    vbar.ShowWindow(SW_SHOW);
    CreateSheet(300, 220, SSS_EXTERNALSCROLL | SSS_NOVSCROLL);
    AddColumns(3);
    AddRows(100);
    EXPECT_FALSE(vbar.IsWindowVisible());
    bool asked_to_hide = false;
    for (const auto& r : parent.bar_requests) asked_to_hide |= r.operation == SSBR_SHOW && r.bar == SB_VERT && r.value == 0;
    EXPECT_TRUE(asked_to_hide);
    sheet->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(sheet->m_nFirstVisibleItem, 10) << "it still scrolls";
}

TEST_F(ExternalBarsTest, WithoutABarFromTheParentTheSheetKeepsItsOwnCopy) {
    // With no bars set, the parent answers SSBR_GETCONTROL with null, so the range and position
    // can be read back only from the sheet itself.
    CreateSheet(300, 220, SSS_EXTERNALSCROLL);
    AddColumns(3);
    AddRows(100);
    EXPECT_FALSE(sheet->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
    const auto ops = parent.Operations();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), SSBR_SHOW), 0) << "nothing to show";
    EXPECT_GT(std::count(ops.begin(), ops.end(), SSBR_SETINFO), 0);
    sheet->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    SCROLLINFO si{};
    ASSERT_TRUE(sheet->GetScrollInfo(SB_VERT, &si, SIF_RANGE | SIF_POS | SIF_PAGE));
    EXPECT_EQ(si.nMax, 90);
    EXPECT_EQ(si.nPos, 1);
    EXPECT_EQ(si.nPage, 1u);
    // The size of SCROLLINFO: seven 4-byte fields.
    EXPECT_EQ(si.cbSize, 28u);
}

TEST_F(SheetTest, OwnBarsAppearWhenThereIsSomethingToScroll) {
    CreateSheet(300, 220);
    AddColumns(3);
    AddRows(5);
    // 5 rows take 100 of the 200 pixels. The 20 added next make 25 rows, 500 pixels, so the bar
    // has to appear.
    EXPECT_FALSE(sheet->GetStyle() & WS_VSCROLL);
    AddRows(20);
    EXPECT_TRUE(sheet->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(sheet->GetScrollPos(SB_VERT), 0);
    sheet->SendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(sheet->GetScrollPos(SB_VERT), sheet->m_nVScrollMax);
    sheet->DeleteAllItems();
    EXPECT_FALSE(sheet->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(sheet->GetVScrollPos(), 0);
}
}  // namespace
