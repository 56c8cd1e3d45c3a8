// The matrix row: items of the row's period mapped onto the pane's columns, icons in cells, and
// the cells found again by point and by time. The client's quote module knows the loopback
// server's markets, whose trading day tells how many bars of a period a day holds.
#include "app/charts/chart_color.h"
#include "app/charts/chart_matrix.h"
#include "dmc/QuoApi.h"
#include "platform/winui/testing.h"
#include "tests/app/charts/chart_test_support.h"
#include "tests/data/kline_fixture.h"

using namespace chart_test;
using Item = XChartMatrix::Item;

namespace {

constexpr COLORREF kA = RGB(200, 10, 10), kB = RGB(10, 200, 10), kC = RGB(10, 10, 200);

// Holds one matrix row and an off-screen canvas to read pixels from. A test lays out the columns,
// sets the two period codes and the items, and then draws; the drawn cells and the lookups by
// point or time are checked after Draw. The member order matters, since members are initialised in
// the order they are declared.
class MatrixRow : public kline_test::local_world {
protected:
    void SetUp() override {
        local_world::SetUp();
        qen::winui::testing::EnsureApplication();
        screen.Attach(::GetDC(nullptr));
        canvas = std::make_unique<MemoryBitmap>(&screen, 300, 100);
        row.SetSymbol(symbol);
    }
    void TearDown() override {
        // The canvas was made from the screen DC, so it goes first. The DC came from GetDC and
        // must go back through ReleaseDC; Detach also keeps the CDC destructor from deleting a
        // handle it no longer owns.
        canvas.reset();
        ::ReleaseDC(nullptr, screen.Detach());
        local_world::TearDown();
    }

    // Columns of `width` pixels each in a row at (0, 10) - (n x width, 50).
    void Columns(const std::vector<qen::xdatetime>& times, int width = 10) {
        // The rectangle's width, the visible count and the number of times must agree, or a column
        // would not be exactly `width` pixels and the pixel positions in the tests would miss
        // their cells.
        row.SetRect(CRect(0, 10, static_cast<int>(times.size()) * width, 50));
        row.SetVisibleCount(static_cast<int>(times.size()));
        row.SetColumnTimes(times);
    }
    // Row 30 is the vertical middle of the row's 10 to 50, so a colour read here belongs to a cell
    // and not to its edge.
    COLORREF At(int x) { return canvas->dc.GetPixel(x, 30); }

    static std::vector<qen::xdatetime> Days(std::initializer_list<int> days) {
        std::vector<qen::xdatetime> out;
        for (const int d : days) out.emplace_back(qen::xdate(static_cast<uint32_t>(20240300 + d)));
        return out;
    }
    static qen::xdatetime Minute(int hour, int minute) { return qen::xdatetime(qen::xdate(20240315), qen::xtime(hour, minute, 0)); }

    const symbol_info symbol{1, "000001"};
    // The row makes its font when it is made: the application comes first.
    const bool application = (qen::winui::testing::EnsureApplication(), true);
    CDC screen;
    std::unique_ptr<MemoryBitmap> canvas;
    XChartMatrix row{nullptr};
};

TEST_F(MatrixRow, ItemsOfTheColumnsPeriodFillOneWholeColumnEach) {
    const auto days = Days({4, 5, 6, 7, 8});
    Columns(days, 12);
    row.SetPaneType(101);
    row.SetItemType(101);
    row.SetItems({{days[0], kA}, {days[1], kB}, {days[2], kC}, {days[3], kA}, {days[4], kB}});
    row.Draw(&canvas->dc);

    const auto cells = row.GetDrawnCells();
    ASSERT_EQ(cells.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CRect(cells[static_cast<size_t>(i)].cell), CRect(i * 12, 10, i * 12 + 12, 50)) << i;
        EXPECT_EQ(cells[static_cast<size_t>(i)].time, days[static_cast<size_t>(i)]);
        EXPECT_EQ(At(i * 12), At(i * 12 + 11)) << "column " << i << " filled edge to edge";
    }
    EXPECT_EQ(At(0), kA);
    EXPECT_EQ(At(30), kC);
    EXPECT_EQ(static_cast<COLORREF>(cells[1].value), kB) << "a cell's value is its colour";
}

TEST_F(MatrixRow, WeeklyItemsColourEveryDayOfTheirWeekAndAWeekWithoutItemStaysBackground) {
    // Three trading weeks; the middle one has no item.
    const auto days = Days({4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22});
    Columns(days);
    row.SetPaneType(102);
    row.SetItemType(101);
    // An item is dated by the last day of its week and colours back to the first: the item of the
    // 8th fills columns 0 to 4, the 4th to the 8th. kC is dated the 1st, before the first column;
    // were it not skipped, its colour would turn up in the first week.
    row.SetItems({{Days({1})[0], kC}, {days[4], kA}, {days[14], kB}});  // the week before the columns is passed over
    row.Draw(&canvas->dc);

    for (int d = 0; d < 5; ++d) EXPECT_EQ(At(d * 10 + 5), kA) << "first week, day " << d;
    for (int d = 5; d < 10; ++d) EXPECT_EQ(At(d * 10 + 5), XGetColor(2)) << "empty week, day " << d;
    for (int d = 10; d < 15; ++d) EXPECT_EQ(At(d * 10 + 5), kB) << "third week, day " << d;
}

TEST_F(MatrixRow, FiveMinuteItemsUnderMinuteColumnsCoverTheColumnsUpToTheirTime) {
    ASSERT_GT(QuoApi::GetMinbaseHistoryCountPreday(symbol, 1), QuoApi::GetMinbaseHistoryCountPreday(symbol, 2))
        << "the market's day holds more minute bars than five-minute bars";
    std::vector<qen::xdatetime> minutes;
    for (int m = 1; m <= 15; ++m) minutes.push_back(Minute(10, m));
    Columns(minutes);
    // The coarser period goes to SetPaneType and the finer one to SetItemType: by the bar counts
    // asserted above, 2 is five minutes, the period of the items, and 1 is one minute, that of the
    // columns. The weekly test pairs 102 and 101 the same way.
    row.SetPaneType(2);
    row.SetItemType(1);
    row.SetItems({{Minute(10, 5), kA}, {Minute(10, 10), kB}, {Minute(10, 15), kC}});
    row.Draw(&canvas->dc);

    const auto cells = row.GetDrawnCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(CRect(cells[0].cell), CRect(0, 10, 50, 50)) << "10:01 to 10:05";
    EXPECT_EQ(CRect(cells[1].cell), CRect(50, 10, 100, 50)) << "10:06 to 10:10";
    EXPECT_EQ(CRect(cells[2].cell), CRect(100, 10, 150, 50));
    // Pixel 45 is in the 10:05 column, the last of the first item, and pixel 55 in the 10:06
    // column, the first of the second. Together they pin the boundary at 50.
    EXPECT_EQ(At(45), kA);
    EXPECT_EQ(At(55), kB);
    EXPECT_EQ(At(149), kC);

    // The cell of a time is that of the first bar not earlier than its bar's first minute.
    const struct {
        qen::xdatetime time;
        size_t cell;
    } cases[] = {{Minute(10, 7), 1}, {Minute(10, 5), 0}, {Minute(10, 6), 1}, {Minute(10, 11), 2}};
    for (const auto& c : cases) {
        POINT centre{};
        ASSERT_TRUE(row.CellCenterOf(c.time, &centre)) << c.time.tostr();
        const RECT& r = cells[c.cell].cell;
        // For 10:07 the cell is 50 to 100, so the centre is x 75, although the minute's own column
        // is 60 to 70.
        EXPECT_EQ(centre.x, (r.left + r.right) / 2) << c.time.tostr();
        EXPECT_EQ(centre.y, 30);
    }
    POINT centre{};
    EXPECT_FALSE(row.CellCenterOf(Minute(10, 16), &centre)) << "after the last cell";
}

TEST_F(MatrixRow, CellsAreFoundByTheirLeftEdgeInsideTheRowOnly) {
    const auto days = Days({4, 5, 6, 7, 8});
    Columns(days);
    row.SetPaneType(101);
    row.SetItemType(101);
    row.SetItems({{days[2], kA}, {days[3], kB}, {days[4], kC}});  // the first two columns stay empty
    row.Draw(&canvas->dc);

    // The cells are 20 to 30, 30 to 40 and 40 to 50. Pixels 5 and 19 are inside the row but left
    // of the first cell, so they find nothing. Pixel 50 is past the last cell's exclusive right
    // edge yet still finds it, because the row's own right edge counts as inside; 51 does not.
    const struct {
        int x;
        bool found;
        int cell;
    } cases[] = {{5, false, -1}, {19, false, -1}, {20, true, 2}, {29, true, 2}, {35, true, 3}, {49, true, 4},
                 {50, true, 4}, {51, false, -1}};
    for (const auto& c : cases) {
        qen::xdatetime time;
        int value = 0;
        EXPECT_EQ(row.CellAt(POINT{c.x, 30}, &time, &value), c.found) << "x " << c.x;
        if (c.found) EXPECT_EQ(time, days[static_cast<size_t>(c.cell)]) << "x " << c.x;
    }
    row.Clear();
    qen::xdatetime time;
    EXPECT_FALSE(row.CellAt(POINT{35, 30}, &time, nullptr)) << "a cleared row has no cells";
}

TEST_F(MatrixRow, AnItemWithoutColourButWithAnIconDrawsOnlyTheIconAtTheBottomForOddAndTheTopForEven) {
    StudyInstallation install;
    const auto days = Days({4, 5});
    Columns(days, 40);
    row.SetPaneType(101);
    row.SetItemType(101);
    row.SetItems({{days[0], XChartObject::kNoColor, 1}, {days[1], XChartObject::kNoColor, 2}});
    // The recorder has to exist before Draw to log its calls. Pixels alone could not show that no
    // cell fill was made under an icon.
    PrimitiveRecorder log(&canvas->dc);
    row.Draw(&canvas->dc);

    const auto fills = log.Of(PrimitiveKind::FillSolidRect);
    ASSERT_EQ(fills.size(), 1u) << "the background only";
    EXPECT_EQ(fills[0].color, XGetColor(2));
    const auto icons = log.Of(PrimitiveKind::AlphaBlend);
    ASSERT_EQ(icons.size(), 2u);
    // The cells span y 10 to 50, so icon 1 ends flush with the lower edge and icon 2 starts flush
    // with the upper one. Column 0 is 40 pixels wide, which puts its centre at 20.
    EXPECT_EQ(icons[0].rect.bottom, 50) << "odd icon at the bottom";
    EXPECT_EQ(icons[1].rect.top, 10) << "even icon at the top";
    EXPECT_EQ((icons[0].rect.left + icons[0].rect.right) / 2, 20) << "centred in its cell";
}

}  // namespace
