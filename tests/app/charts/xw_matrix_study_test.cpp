// The matrix study pane in a host window: rows laid out per period, the title, the date label
// under the mouse, and the cross moved to a date.
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/xw_matrix_study.h"
#include "base/common/xstr.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/chart_test_support.h"
#include "tests/app/charts/xw_pane_host.h"
#include "tests/data/kline_fixture.h"

using namespace chart_test;
using Item = XChartMatrix::Item;

namespace {

// Places an XWMatrixStudy in a real 400 by 300 host window and checks it from three sides: the
// rectangles and items of its rows, pixels the host has painted, and the drawing calls recorded
// while the pane draws onto a memory bitmap. SetUp builds window, pane and bitmap. LoadHalfHours
// then fills a 30-minute row and a day row over sixteen shared columns for the tests that need
// cells; the layout tests only set the periods and then the rectangle. The label tests move the
// mouse in the window first and draw afterwards.
constexpr COLORREF kA = RGB(200, 10, 10), kB = RGB(10, 200, 10);

qen::xdatetime At(uint32_t date, int hour, int minute) {
    return qen::xdatetime(qen::xdate(date), qen::xtime(static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), 0));
}

class MatrixStudy : public kline_test::local_world {
protected:
    void SetUp() override {
        local_world::SetUp();
        qen::winui::testing::EnsureApplication();
        ASSERT_TRUE(CreateTop(host, 0, 0, 400, 300));
        host.panes = {&pane};
        pane.SetBkColor(XGetColor(1));
        // The 50 is the inset right of the rows for the period names: 400 - 50 puts their right
        // edge at 350, which ColumnX and the expected rectangles count on.
        pane.SetParams(0, 50);
        pane.SetSymbol(symbol);
        screen.Attach(::GetDC(nullptr));
        canvas = std::make_unique<MemoryBitmap>(&screen, 400, 300);
    }
    void TearDown() override {
        // The screen DC came from GetDC and has to go back through ReleaseDC, so it is detached
        // from its wrapper. The bitmap made from it goes first.
        canvas.reset();
        ::ReleaseDC(nullptr, screen.Detach());
        host.DestroyWindow();
        qen::winui::testing::Pump();
        local_world::TearDown();
    }

    // Two days of 30-minute columns under a 30-minute row and a day row, as the view loads them.
    void LoadHalfHours() {
        // The jump from 11:30 to 13:30 is the midday break. Eight times a day put the second day
        // at columns 8 to 15, so column 9 is its 10:30.
        const int times[8][2] = {{10, 0}, {10, 30}, {11, 0}, {11, 30}, {13, 30}, {14, 0}, {14, 30}, {15, 0}};
        for (const uint32_t day : {20240314u, 20240315u})
            for (const auto& t : times) columns.push_back(At(day, t[0], t[1]));
        pane.SetPeriods({4, 101});
        pane.SetRect(CRect(0, 0, 400, 300));
        pane.SetVisibleCount(static_cast<int>(columns.size()));
        pane.SetHistoryType(4);
        pane.SetDates(columns.data(), static_cast<int>(columns.size()));
        std::vector<Item> halfHours;
        // Odd columns are kA and even ones kB, while the day row has kA for the first day and kB
        // for the second. Column 9 therefore differs between the rows, and a pixel tells which row
        // was painted.
        for (size_t i = 0; i < columns.size(); ++i) halfHours.push_back({columns[i], i % 2 ? kA : kB});
        ASSERT_TRUE(pane.SetPeriodData(4, halfHours));
        ASSERT_TRUE(pane.SetPeriodData(101, {{qen::xdatetime(qen::xdate(20240314)), kA},
                                             {qen::xdatetime(qen::xdate(20240315)), kB}}));
        Paint();
    }
    void Paint() {
        // UpdateWindow paints at once instead of waiting for the message loop, so pixels can be
        // read as soon as this returns.
        pane.Invalidate();
        host.Invalidate(FALSE);
        host.UpdateWindow();
    }
    // The date label drawn on the screen with the mouse at the point: its text and box.
    std::optional<Primitive> LabelAt(POINT p) {
        qen::winui::testing::MouseMove(&host, CPoint(p.x, p.y));
        PrimitiveRecorder log(&canvas->dc);
        pane.Draw(&canvas->dc);
        // The label is recognised by the slash in its date; a further text with a slash in the
        // pane would be mistaken for it.
        for (const Primitive& text : log.Of(PrimitiveKind::DrawText))
            if (text.text.find(L'/') != std::wstring::npos) return text;
        return std::nullopt;
    }
    // The middle of column i on the 350 pixels of the rows. With 16 columns each is 21.875 wide,
    // so i = 9 gives 207 and i = 15 gives 339.
    int ColumnX(int i) const { return static_cast<int>(350.0 / static_cast<double>(columns.size()) * (i + 0.5)); }

    const symbol_info symbol{1, "000001"};
    // The panes make their fonts when they are made: the application comes first.
    const bool application = (qen::winui::testing::EnsureApplication(), true);
    PaneHost host;
    // Takes the host's address, so it is declared after the host and destroyed before it.
    XWMatrixStudy pane{&host};
    std::vector<qen::xdatetime> columns;
    CDC screen;
    std::unique_ptr<MemoryBitmap> canvas;
};

// Between y = 18 and y = 282 lie 264 pixels, 88 for each of three rows; four of them stay empty
// above the row, which leaves 84: 22 to 106, 110 to 194, 198 to 282.
TEST_F(MatrixStudy, RowsShareTheHeightBetweenTitleAndDateAxisWithFourPixelsAboveEach) {
    pane.SetPeriods({3, 4, 101});
    pane.SetRect(CRect(0, 0, 400, 300));
    EXPECT_EQ(pane.RowsInUse(), 3);
    const std::pair<LONG, LONG> rows[] = {{22, 106}, {110, 194}, {198, 282}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CRect(pane.Row(i).GetRect()), CRect(0, rows[i].first, 350, rows[i].second)) << "row " << i;
        EXPECT_EQ(pane.Row(i).GetPaneType(), (std::array<short, 3>{3, 4, 101})[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(CRect(pane.DateAxis().GetRect()), CRect(0, 284, 350, 300));
    EXPECT_EQ(CRect(pane.Title().GetRect()), CRect(0, 0, 400, 16));
}

// The names' column keeps the owner's inset while the names fit it, and grows for one that does
// not: right-aligned in too narrow a column, "120分钟" lost its first digit.
TEST_F(MatrixStudy, ThePeriodNamesColumnGrowsForALongName) {
    pane.SetPeriods({101});
    pane.SetRect(CRect(0, 0, 400, 300));
    EXPECT_EQ(pane.Row(0).GetRect().right, 350);
    pane.SetPeriods({6, 1234});  // "120分钟" and "234分钟"
    pane.SetRect(CRect(0, 0, 400, 300));
    CClientDC dc(&host);
    CFont* font = XGetFont(12);
    CFont* old = dc.SelectObject(font);
    const LONG wide = dc.GetTextExtent(CString(L"120分钟")).cx;
    dc.SelectObject(old);
    for (int i = 0; i < 2; ++i) {
        // The name needs 2 pixels of space on its left and 4 on its right, within the pane's 400.
        EXPECT_LE(pane.Row(i).GetRect().right + 2 + wide, 400 - 4) << "row " << i;
        // The date axis has to end where the rows end, or its dates would drift away from the
        // columns.
        EXPECT_EQ(pane.Row(i).GetRect().right, pane.DateAxis().GetRect().right);
    }
}

TEST_F(MatrixStudy, MoreThanEightPeriodsGiveEightRowsButTheTitleNamesThemAll) {
    pane.SetCaption(XStr::UTF82GBK("珀岚银行"));
    pane.SetName("MTX");
    pane.SetPeriods({1, 2, 3, 4, 5, 6, 101, 102, 103});
    pane.SetRect(CRect(0, 0, 400, 300));
    EXPECT_TRUE(pane.BuildTitle());
    EXPECT_EQ(pane.RowsInUse(), 8);
    EXPECT_FALSE(CRect(pane.Row(7).GetRect()).IsRectEmpty());
    const auto& items = pane.Title().GetItems();
    // One item for caption and name, then one for each of the nine periods, with the period code
    // as its id.
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0].text, CString(L"珀岚银行 MTX"));
    EXPECT_EQ(items[1].text, CString(L"1分钟"));
    EXPECT_EQ(items[9].id, 103);
    EXPECT_EQ(items[9].text, CString(L"月"));
    EXPECT_FALSE(pane.SetPeriodData(103, {{At(20240315, 0, 0), kA}})) << "the ninth period has no row";
}

TEST_F(MatrixStudy, PeriodDataGoesToTheRowOfItsPeriodOnly) {
    LoadHalfHours();
    EXPECT_FALSE(pane.SetPeriodData(5, {{columns[0], kA}})) << "no row shows 60 minutes";
    EXPECT_EQ(pane.Row(0).GetItems().size(), columns.size());
    EXPECT_EQ(pane.Row(1).GetItems().size(), 2u);
    EXPECT_EQ(qen::winui::testing::BackingPixel(&host, ColumnX(1), 60), kA);
    EXPECT_EQ(qen::winui::testing::BackingPixel(&host, ColumnX(9), 200), kB) << "the day row colours the second day";
    pane.ResetPeriod(101);
    EXPECT_TRUE(pane.Row(1).GetItems().empty());
    EXPECT_EQ(pane.Row(0).GetItems().size(), columns.size());
}

TEST_F(MatrixStudy, TheDateLabelNamesTheCellUnderTheMouseInTheRowsPeriod) {
    LoadHalfHours();
    const RECT row0 = pane.Row(0).GetRect(), row1 = pane.Row(1).GetRect();
    // The gap is checked first because a case below puts the mouse 2 pixels into it.
    ASSERT_EQ(row1.top - row0.bottom, 4);
    const struct {
        POINT mouse;
        const wchar_t* text;  // null: no label
    } cases[] = {
        {{ColumnX(9), 60}, L"24/03/15/五 10:30"},
        {{ColumnX(9), 200}, L"2024/03/15/五"},
        {{ColumnX(2), 200}, L"2024/03/14/四"},
        {{ColumnX(9), row0.bottom + 2}, nullptr},  // the gap between the rows
        {{ColumnX(9), 8}, nullptr},                // the title
    };
    for (const auto& c : cases) {
        const auto label = LabelAt(c.mouse);
        if (!c.text) {
            EXPECT_FALSE(label) << "at " << c.mouse.x << "," << c.mouse.y;
            continue;
        }
        ASSERT_TRUE(label) << "at " << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->rect.left, c.mouse.x) << "opens right of the mouse";
        EXPECT_EQ(label->rect.top, 284);
    }
    // At the right edge the label would pass the axis: it ends at the mouse.
    const auto last = LabelAt({ColumnX(15), 200});
    // Column 15 is at x = 339, only 11 pixels before the axis ends at 350, too few for the label
    // to open to the right.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->rect.right, ColumnX(15));
    EXPECT_LT(last->rect.left, ColumnX(15));
}

// The first argument is the lowest period code a row may have. From 0 the 30-minute row answers,
// from 5 only the day row (101) is left, and from 102 none is.
TEST_F(MatrixStudy, TheCrossMovesToTheFirstRowFromThePeriodOnThatHasTheDate) {
    LoadHalfHours();
    const qen::xdatetime when = At(20240315, 10, 30);
    EXPECT_FALSE(pane.MoveCrossToDate(102, when)) << "no row of a week or longer";
    ASSERT_TRUE(pane.MoveCrossToDate(0, when));
    const auto halfHourCells = pane.Row(0).GetDrawnCells();
    ASSERT_EQ(halfHourCells.size(), columns.size());
    const RECT& cell = halfHourCells[9].cell;
    EXPECT_EQ(pane.GetMousePoint().x, (cell.left + cell.right) / 2);
    EXPECT_EQ(pane.GetMousePoint().y, (cell.top + cell.bottom) / 2);
    EXPECT_FALSE(pane.MoveCrossToDate(0, when)) << "already there";
    ASSERT_TRUE(pane.MoveCrossToDate(5, when)) << "the day row, from 60 minutes on";
    // Drawn cells are counted by column even in the day row, which holds just two items; index 8
    // is the first column of the second day.
    const RECT day = pane.Row(1).GetDrawnCells()[8].cell;
    EXPECT_EQ(pane.GetMousePoint().x, (day.left + day.right) / 2) << "the first column of the day";
}

TEST_F(MatrixStudy, UnchangedTimeMarginsLeaveTheDateAxisAlone) {
    pane.SetPeriods({101});
    pane.SetRect(CRect(0, 0, 400, 300));
    pane.SetTimeMargins(10, 20);
    RECT r;
    EXPECT_EQ(CRect(*pane.DateAxis().GetDrawRect(&r)), CRect(10, 284, 330, 300));
    // The axis is changed behind the pane's back. If the pane passed on equal margins again, the
    // rectangle would return to 10 to 330 instead of staying at 0 to 350.
    pane.DateAxis().SetMargins(0, 0);
    pane.SetTimeMargins(10, 20);
    EXPECT_EQ(CRect(*pane.DateAxis().GetDrawRect(&r)), CRect(0, 284, 350, 300)) << "not given again";
    pane.SetTimeMargins(10, 21);
    EXPECT_EQ(CRect(*pane.DateAxis().GetDrawRect(&r)), CRect(10, 284, 329, 300));
}

}  // namespace
