// The drawing layer over real bars of the loopback server: screen points to anchors and back,
// and drawings made on one period shown on another.
#include "app/charts/chart_board.h"
#include "app/charts/draw_through_rectangle.h"
#include "app/charts/draw_time_line.h"
#include "tests/app/charts/loopback_bars.h"
#include "tests/platform/winui/gui_fixture.h"

#include <algorithm>
#include <chrono>

using namespace chart_test;

namespace {

constexpr int kWidth = 1000, kHeight = 400;

// Turns the date into a count of days, so that differences and weekdays come out right across the
// ends of months and years.
std::chrono::sys_days DaysOf(const qen::xdate& d) {
    return std::chrono::year_month_day{std::chrono::year(d.get_year()), std::chrono::month(d.get_month()),
                                       std::chrono::day(d.get_day())};
}

// Two trading days of one calendar week (Monday to Sunday).
bool SameWeek(const qen::xdate& earlier, const qen::xdate& later) {
    using std::chrono::weekday;
    // Expects the earlier date first. Monday to Friday is 4 days with weekday 1 <= 5, the same
    // week; Friday to the next Monday is only 3 days, but 5 > 1; Monday to Monday fails on the 7
    // days.
    const auto a = DaysOf(earlier), b = DaysOf(later);
    return (b - a).count() < 7 && weekday(a).iso_encoding() <= weekday(b).iso_encoding();
}

// Sets the anchors' times alone and leaves their prices as they are by default, since the tests
// using it look at x positions and labels. historyType is the period the drawing was made on,
// which may differ from that of the board showing it.
XDrawRecord Drawing(int32_t type, uint16_t historyType, std::initializer_list<qen::xdatetime> anchors) {
    XDrawRecord record;
    record.type = type;
    record.historyType = historyType;
    for (const qen::xdatetime& t : anchors) record.anchors[record.pointCount++] = t;
    return record;
}

// Adds a canvas compatible with the screen to the loopback server's bars, and helpers that lay out
// a board over a whole series and find a bar's x or the bars of a day.
class BoardOnLoopbackBars : public LoopbackBars {
protected:
    void SetUp() override {
        LoopbackBars::SetUp();
        screen.Attach(::GetDC(nullptr));
        canvas = std::make_unique<MemoryBitmap>(&screen, kWidth, kHeight);
    }
    void TearDown() override {
        // The canvas was made from the screen DC, so it goes first. Detach then takes the handle
        // out of the CDC, because a DC obtained with GetDC has to be released and not deleted.
        canvas.reset();
        ::ReleaseDC(nullptr, screen.Detach());
        LoopbackBars::TearDown();
    }

    // Laid out like the K-lines of a pane showing every bar of the series.
    static void Lay(XChartBoard& board, const BarSeries& s, const symbol_info& symbol) {
        board.SetSymbol(symbol, s.type);
        board.SetRect(CRect(0, 0, kWidth, kHeight));
        board.SetFirstIndex(0);
        board.SetVisibleCount(s.Count());
        // The value range runs from the highest high to the lowest low, so the top of the chart is
        // exactly the highest price, which the check above the chart relies on.
        const double high = *std::max_element(s.bars.high.begin(), s.bars.high.end());
        const double low = *std::min_element(s.bars.low.begin(), s.bars.low.end());
        board.SetValueRect(XValueRect(0, high, 0, low));
        // The board is given pointers into the series. The tests declare each series before its
        // board, so the series is destroyed later.
        board.SetBarTimes(s.times.data(), s.Count());
        board.SetBarPrices(s.bars.high.data(), s.bars.open.data(), s.bars.low.data(), s.bars.close.data(), s.Count());
    }
    static int X(const XChartBoard& board, int index) {
        int x = -1;
        EXPECT_TRUE(board.IndexToX(index, x)) << index;
        return x;
    }
    // The first and last bar dated on the day.
    static std::pair<int, int> BarsOfDay(const BarSeries& s, const qen::xdate& day) {
        // Both stay -1 when the series has no bar on that day, which callers have to check where
        // the day might be missing. On day bars first and last are the same.
        int first = -1, last = -1;
        for (int i = 0; i < s.Count(); ++i)
            if (s.times[static_cast<size_t>(i)].get_date() == day) last = i, first = first < 0 ? i : first;
        return {first, last};
    }

    CDC screen;
    std::unique_ptr<MemoryBitmap> canvas;
};

TEST_F(BoardOnLoopbackBars, DayAndWeekBars) {
    log_in();
    BarSeries days, weeks;
    // An ASSERT that fails inside a helper only leaves the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(ReadPeriod(101, days));
    ASSERT_NO_FATAL_FAILURE(ReadPeriod(102, weeks));
    // Enough weeks for the one in the middle to have others on both sides.
    ASSERT_GT(weeks.Count(), 4);
    XChartBoard board(nullptr);
    Lay(board, days, symbol);
    const int last = days.Count() - 1;

    {
        SCOPED_TRACE("points off the bars");
        qen::xdatetime t;
        float price = 0;
        // Points beyond the bars are not refused but answered with the nearest end of the series.
        ASSERT_TRUE(board.PointToAnchor(-40, 200, t, price));
        EXPECT_EQ(t, days.times.front()) << "left of the bars: the first bar";
        ASSERT_TRUE(board.PointToAnchor(kWidth + 300, 200, t, price));
        EXPECT_EQ(t, days.times.back()) << "right of them: the last";
        ASSERT_TRUE(board.PointToAnchor(500, -30, t, price));
        EXPECT_FLOAT_EQ(price, static_cast<float>(*std::max_element(days.bars.high.begin(), days.bars.high.end())))
            << "above the chart: the price at its top";
        for (const int i : {0, 7, last}) {
            ASSERT_TRUE(board.PointToAnchor(X(board, i), 200, t, price));
            EXPECT_EQ(t, days.times[static_cast<size_t>(i)]) << "a bar's centre gives its own time";
        }
    }
    {
        SCOPED_TRACE("anchors outside the bars");
        // Two dates meant to lie well outside the server's bars, one before the first and one
        // after the last.
        const qen::xdatetime before(20000103u, 0u), after(20991231u, 0u);
        POINT p{};
        // No bar is at or before this date, so the plain lookup fails, while the lookup across
        // periods falls back to the first bar. Past the end both find the last bar, as that one is
        // before the date.
        EXPECT_FALSE(board.AnchorToPoint(before, 10, XChartBoard::kAtOrBefore, 101, p));
        ASSERT_TRUE(board.AnchorToPoint(before, 10, XChartBoard::kAcrossPeriods, 101, p));
        EXPECT_EQ(p.x, X(board, 0));
        for (const int lookup : {XChartBoard::kAtOrBefore, XChartBoard::kAcrossPeriods}) {
            ASSERT_TRUE(board.AnchorToPoint(after, 10, lookup, 101, p)) << lookup;
            EXPECT_EQ(p.x, X(board, last)) << lookup;
        }
        EXPECT_FALSE(board.AnchorToPoint(qen::xdatetime(), 10, XChartBoard::kAcrossPeriods, 101, p))
            << "an empty anchor never maps";
    }
    {
        SCOPED_TRACE("a perspective window made on week bars, on day bars");
        // Anchored on a week bar in the middle: its left edge is the first trading day of that
        // week, its right edge that week bar's own day.
        const qen::xdatetime week = weeks.times[static_cast<size_t>(weeks.Count() / 2)];
        // The day bar that carries the week bar's own date.
        const int weekDay = BarsOfDay(days, week.get_date()).first;
        ASSERT_GE(weekDay, 0);
        // Walks back over the day bars for as long as they share the week. It ends on the week's
        // first trading day, which need not be a Monday.
        int monday = weekDay;
        while (monday > 0 && SameWeek(days.times[static_cast<size_t>(monday - 1)].get_date(), week.get_date())) --monday;
        // With a single trading day both edges would share one x, and the check could not tell
        // them apart.
        ASSERT_LT(monday, weekDay) << "the week has more than one trading day";
        // Both anchors are the same week bar. The edges still differ, because the left one takes
        // the start of the period and the right one its end.
        board.SetRecords({Drawing(kDrawPerspectiveWindow, 102, {week, week})}, false);
        // The shapes are built while drawing, so Draw has to run before GetShapes is read; the
        // picture itself is not looked at.
        board.Draw(&canvas->dc);
        const auto* window = dynamic_cast<const XDrawThroughRectangle*>(board.GetShapes().at(0).get());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->corner1.x, X(board, monday));
        EXPECT_EQ(window->corner2.x, X(board, weekDay));
    }

    XChartBoard weekly(nullptr);
    Lay(weekly, weeks, symbol);
    {
        SCOPED_TRACE("a time line made on day bars, on week bars: the first week bar on or after its day");
        // A day near the start, one in the middle and one near the end. A day inside a week goes
        // to the bar dated at the end of that week: lower_bound gives the first week bar whose
        // time is not before the day.
        for (const int d : {1, days.Count() / 2, last - 2}) {
            const qen::xdatetime day = days.times[static_cast<size_t>(d)];
            const int expected = static_cast<int>(
                std::lower_bound(weeks.times.begin(), weeks.times.end(), day) - weeks.times.begin());
            weekly.SetRecords({Drawing(kDrawTimeLine, 101, {day})}, false);
            weekly.Draw(&canvas->dc);
            const auto* line = dynamic_cast<const XDrawTimeLine*>(weekly.GetShapes().at(0).get());
            ASSERT_NE(line, nullptr) << day.tostr();
            EXPECT_EQ(line->start.x, X(weekly, expected)) << day.tostr();
            // The line moves to the week bar, but its label still shows the day it was placed on
            // and not the week bar's date.
            EXPECT_EQ(line->labels.at(0), day) << "labelled with its own day";
        }
    }
}

TEST_F(BoardOnLoopbackBars, DrawingsOfDaysOnFiveMinuteBars) {
    log_in();
    BarSeries days, fives;
    ASSERT_NO_FATAL_FAILURE(ReadPeriod(101, days));
    ASSERT_NO_FATAL_FAILURE(ReadFiveMinutes(fives));
    XChartBoard board(nullptr);
    Lay(board, fives, symbol);
    const qen::xdate d1 = fives.times.front().get_date();
    // With a fixed number of bars a day, the bar at that index is the first one of the second day.
    const qen::xdate d2 = fives.times[static_cast<size_t>(kFiveMinuteBarsPerDay)].get_date();
    ASSERT_LT(d1, d2);
    const auto [d1First, d1Last] = BarsOfDay(fives, d1);
    const auto [d2First, d2Last] = BarsOfDay(fives, d2);
    ASSERT_LT(d1Last, d2First);

    // A five-minute window anchored inside a bar (10:17 lies in the bar that ends at 10:20).
    int bar1020 = -1;
    // Five-minute bars carry the time at which they end, so 10:17 has no bar of its own and
    // belongs to the one stamped 10:20. It is searched among the second day's bars only, as each
    // day has one.
    for (int i = d2First; i <= d2Last; ++i)
        if (fives.times[static_cast<size_t>(i)].get_time() == qen::xtime(102000u)) bar1020 = i;
    ASSERT_GE(bar1020, 0);

    // Three cases on one board: a time line and a window made on day bars, whose anchors have a
    // date and no time, and a window made on five-minute bars, period 2, whose first anchor falls
    // between two bar times.
    board.SetRecords({Drawing(kDrawTimeLine, 101, {qen::xdatetime(d2)}),
                      Drawing(kDrawPerspectiveWindow, 101, {qen::xdatetime(d1), qen::xdatetime(d2)}),
                      Drawing(kDrawPerspectiveWindow, 2, {qen::xdatetime(d2, qen::xtime(101700u)),
                                                          fives.times[static_cast<size_t>(d2Last)]})},
                     false);
    board.Draw(&canvas->dc);
    const auto& shapes = board.GetShapes();
    ASSERT_EQ(shapes.size(), 3u);

    const auto* line = dynamic_cast<const XDrawTimeLine*>(shapes[0].get());
    ASSERT_NE(line, nullptr);
    // A date without a time covers all of that day's bars. The time line takes the last of them,
    // while a window takes the first for its left edge and the last for its right edge.
    EXPECT_EQ(line->start.x, X(board, d2Last)) << "a day's time line on its day's last bar";
    EXPECT_EQ(line->labels.at(0), fives.times[static_cast<size_t>(d2Last)]) << "labelled with that bar's time";

    const auto* days12 = dynamic_cast<const XDrawThroughRectangle*>(shapes[1].get());
    ASSERT_NE(days12, nullptr);
    EXPECT_EQ(days12->corner1.x, X(board, d1First)) << "from the first bar of the first day";
    EXPECT_EQ(days12->corner2.x, X(board, d2Last)) << "to the last bar of the second";

    const auto* minutes = dynamic_cast<const XDrawThroughRectangle*>(shapes[2].get());
    ASSERT_NE(minutes, nullptr);
    // The anchor is rounded forward to the bar that contains it, not back to the bar stamped
    // 10:15.
    EXPECT_EQ(minutes->corner1.x, X(board, bar1020)) << "the bar that holds 10:17";

    // The other way round: a line placed on five-minute bars shown on day bars lands on its day.
    XChartBoard daily(nullptr);
    Lay(daily, days, symbol);
    POINT p{};
    // The anchor's own period, 2, is passed along with it, so the board can match a time within
    // the day to a bar that stands for the whole day.
    ASSERT_TRUE(daily.AnchorToPoint(fives.times[static_cast<size_t>(bar1020)], 10, XChartBoard::kAcrossPeriods, 2, p));
    EXPECT_EQ(p.x, X(daily, BarsOfDay(days, d2).first));
}

}  // namespace
