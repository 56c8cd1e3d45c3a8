/*
 * Tests the chart objects that show a series of values: curves, sticks, dots, icons and lines from
 * a start to an end, and one kind that draws nothing. The tests feed small arrays to an object,
 * place it with a rectangle, a value range and a run of visible slots, and draw it on a canvas.
 * Results are read from the geometry the object keeps, the primitives a recorder logs on the same
 * device context, single pixels and hit tests. Most expected coordinates follow from simple slot
 * and value scales, so a changed rectangle or range changes them too.
 */
#include "app/charts/chart_color_stick.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_dot.h"
#include "app/charts/chart_icon.h"
#include "app/charts/chart_line.h"
#include "app/charts/draw_curve.h"
#include "app/charts/draw_dots.h"
#include "app/charts/draw_icon.h"
#include "tests/app/charts/chart_test_support.h"

#include <cfloat>
#include <cmath>

using namespace chart_test;

namespace {

class SeriesTest : public ChartTest {
protected:
    // Splits the rectangle into `visible` equal slots, with bar `first` in slot 0 and points at
    // slot centres: 400 pixels and 4 slots give x 50, 150, 250 and 350. Rows run linearly from
    // `top` to `bottom`, so value 1 in a range of 4 to 0 over 200 rows lies at row 150. The value
    // rectangle's left and right stay 0 because x comes from the slots.
    template <class Object>
    void Place(Object& o, CRect rect, double top, double bottom, int visible, int first = 0) {
        o.SetRect(rect);
        o.SetValueRect(XValueRect(0, top, 0, bottom));
        o.SetVisibleCount(visible);
        o.SetFirstIndex(first);
    }
};

// Pieces exist only once the curve has been drawn; before that the list is empty.
std::vector<int> PieceSizes(const XChartCurve& curve) {
    std::vector<int> sizes;
    for (const auto& piece : curve.GetPieces()) sizes.push_back(static_cast<int>(piece->points.size()));
    return sizes;
}

TEST_F(SeriesTest, CurvesBridgeDblMaxAndBreakAtTheSentinelAndAtSegments) {
    auto canvas = Canvas(1200, 200);
    {
        SCOPED_TRACE("DBL_MAX repeats the value before it");
        XChartCurve curve(nullptr);
        const double values[] = {DBL_MAX, 1, DBL_MAX, 3};
        curve.SetValues(values, 4);
        EXPECT_EQ(curve.GetValue(0), DBL_MAX) << "a leading one stays";
        EXPECT_EQ(curve.GetValue(2), 1);
        EXPECT_EQ(curve.GetValue(-5), DBL_MAX) << "indexes are clamped";
        EXPECT_EQ(curve.GetValue(99), 3);
        Place(curve, CRect(0, 0, 400, 200), 4, 0, 4);
        curve.Draw(&canvas->dc);
        // The leading DBL_MAX has no earlier value to repeat, so slot 0 gets no point. Slots 1 to
        // 3 hold 1, 1 and 3, which gives rows 150, 150 and 50.
        ASSERT_EQ(PieceSizes(curve), std::vector<int>{3});
        const auto& p = curve.GetPieces()[0]->points;
        EXPECT_EQ(p[0].y, 150);
        EXPECT_EQ(p[1].y, 150);
        EXPECT_EQ(p[2].y, 50);
        EXPECT_EQ(p[0].x, 150);
    }
    {
        SCOPED_TRACE("the object's sentinel splits the curve");
        XChartCurve curve(nullptr);
        curve.SetInvalidValue(-1);
        const double values[] = {1, 2, -1, 3, 2};
        curve.SetValues(values, 5);
        Place(curve, CRect(0, 0, 500, 200), 4, 0, 5);
        curve.Draw(&canvas->dc);
        // The -1 belongs to neither side: 1, 2 form one piece and 3, 2 the other.
        EXPECT_EQ(PieceSizes(curve), (std::vector<int>{2, 2}));
    }
    {
        SCOPED_TRACE("segments of 241 break before 241 and 482");
        std::vector<double> values(600);
        for (size_t i = 0; i < values.size(); ++i) values[i] = 10 + std::sin(i / 10.0);
        XChartCurve curve(nullptr);
        curve.SetValues(values.data(), 600);
        curve.SetSegment(241);
        Place(curve, CRect(0, 0, 1200, 200), 12, 8, 600);
        PrimitiveRecorder log(&canvas->dc);
        curve.Draw(&canvas->dc);
        EXPECT_EQ(PieceSizes(curve), (std::vector<int>{241, 241, 118}));
        // Taken before the second Draw below, which would add its own polylines to the same log.
        const auto lines = Only(log.Primitives(), PrimitiveKind::Polyline);
        ASSERT_EQ(lines.size(), 3u);
        // Slots are 1200 / 600 = 2 pixels wide, so the centre of slot 241 is 241 * 2 + 1 = 483.
        EXPECT_EQ(lines[1].points.front().x, 483) << "slot 241's centre";
        EXPECT_EQ(lines[0].pen.color, XGetColor(38)) << "the default colour";
        // A start value adds one point at x 0 in front of each piece, even the third, whose own
        // first slot has its centre at 965.
        curve.SetStartValue(10);
        curve.Draw(&canvas->dc);
        EXPECT_EQ(PieceSizes(curve), (std::vector<int>{242, 242, 119})) << "each piece starts at the left edge";
        EXPECT_EQ(curve.GetPieces()[2]->points.front().x, 0);
    }
    {
        SCOPED_TRACE("slots left of the data stay empty");
        XChartCurve curve(nullptr);
        const double values[] = {1, 2, 3};
        curve.SetValues(values, 3);
        // Slots 0 and 1 stand for bars -2 and -1. Drawing must not use GetValue's clamping for
        // them, or value 0 would be repeated there and the piece would have five points.
        Place(curve, CRect(0, 0, 500, 200), 4, 0, 5, -2);
        curve.Draw(&canvas->dc);
        ASSERT_EQ(PieceSizes(curve), std::vector<int>{3});
        EXPECT_EQ(curve.GetPieces()[0]->points.front().x, 250) << "value 0 in the third slot";
    }
    {
        SCOPED_TRACE("a flat value range draws nothing");
        XChartCurve curve(nullptr);
        const double values[] = {1, 2};
        curve.SetValues(values, 2);
        // Top and bottom are equal, so there is no scale to turn a value into a row.
        Place(curve, CRect(0, 0, 100, 100), 5, 5, 2);
        curve.Draw(&canvas->dc);
        EXPECT_TRUE(curve.GetPieces().empty());
    }
}

// Each pixel column gets 12.5 values on average, and the curve reduces them to the column's lowest
// and highest. That keeps every peak while the number of points depends on the width, not on the
// data.
TEST_F(SeriesTest, FiveThousandValuesInFourHundredPixelsGiveTwoPointsAColumn) {
    std::vector<double> values(5000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = 50 + 40 * std::sin(i / 7.0);
    XChartCurve curve(nullptr);
    curve.SetValues(values.data(), 5000);
    Place(curve, CRect(0, 0, 400, 200), 100, 0, 5000);
    std::vector<POINT> points;
    curve.GetPoints(points);
    ASSERT_EQ(points.size(), 1u + 2u * 400u) << "the first point, then two a column";
    EXPECT_TRUE(curve.GetPieces().empty()) << "laid out, not painted";
    // The columns as the slots fall: the centre moves on a bar width per value.
    const XValueRect v(0, 100, 0, 0);
    const CRect area(0, 0, 400, 200);
    std::vector<double> low(400, 1e9), high(400, -1e9);
    // Slot centres start at 0.04 and step by 0.08, so value 12 lands on 1.0, right on a column
    // edge, where rounding decides the column. The step is therefore added up value by value;
    // multiplying by the index could round differently and put such a value in the neighbouring
    // column.
    double x = 400.0 / 5000 / 2;
    for (double value : values) {
        const int col = static_cast<int>(x);
        low[col] = std::min(low[col], value), high[col] = std::max(high[col], value);
        x += 400.0 / 5000;
    }
    EXPECT_EQ(points[0].y, v.YToPixelInt(area, values[0], false));
    for (int col = 0; col < 400; ++col) {
        // Point 0 is the first value alone, which shifts the pairs by one: column 0 has points 1
        // and 2, column 399 has points 799 and 800.
        const POINT lowest = points[1 + 2 * col], highest = points[2 + 2 * col];
        ASSERT_EQ(lowest.x, col);
        ASSERT_EQ(highest.x, col);
        ASSERT_EQ(lowest.y, v.YToPixelInt(area, low[col], false)) << col;
        ASSERT_EQ(highest.y, v.YToPixelInt(area, high[col], false)) << col;
    }
    curve.SetStartValue(50);
    curve.GetPoints(points);
    // The count also shows that GetPoints replaces what the vector held rather than appending to
    // the 801 points from before.
    EXPECT_EQ(points.size(), 2u + 2u * 400u) << "and the start point";
    double min = 0, max = 0;
    ASSERT_TRUE(curve.GetMinMax(&min, &max));
    EXPECT_DOUBLE_EQ(max, *std::max_element(values.begin(), values.end()));

    // An invalid value drops the column being merged and ends the piece.
    values[2003] = DBL_MIN;
    // The centre of value 2003 is 0.04 + 2003 * 0.08 = 160.28, so it breaks into column 160 after
    // values 2000 to 2002 were merged there. No SetInvalidValue was called on this curve, so
    // DBL_MIN splits it by default.
    curve.SetValues(values.data(), 5000);
    curve.SetStartValue(DBL_MAX);
    auto canvas = Canvas(400, 200);
    curve.Draw(&canvas->dc);
    EXPECT_EQ(curve.GetPieces().size(), 2u);
}

TEST_F(SeriesTest, NodrawSeriesAnswerReadOutsOnly) {
    XChartNodraw series(nullptr);
    const double values[] = {1, DBL_MAX, 3};
    series.SetValues(values, 3);
    EXPECT_EQ(series.GetValue(1), DBL_MAX) << "no bridging";
    EXPECT_EQ(series.GetType(), 0);
    Place(series, CRect(0, 0, 300, 100), 4, 0, 3);
    double min = 0, max = 0;
    // Returning false keeps the series out of a pane's common range, as SamplePane::Recalc skips
    // such objects.
    EXPECT_FALSE(series.GetMinMax(&min, &max));
    auto canvas = Canvas(300, 100);
    PrimitiveRecorder log(&canvas->dc);
    series.Draw(&canvas->dc);
    EXPECT_TRUE(log.Primitives().empty());
    const POINT inside{10, 10};
    // The other series here answer 1 for a point inside them that misses the drawing; this one
    // answers 0.
    EXPECT_EQ(series.HitTest(&inside), 0);
}

TEST_F(SeriesTest, ColourSticksRiseAndFallFromADottedZeroLine) {
    XChartColorStick sticks(nullptr);
    const double values[] = {2, 0, -1, DBL_MAX};
    sticks.SetValues(values, 4);
    Place(sticks, CRect(0, 0, 400, 200), 4, -4, 4);  // zero at row 100
    auto canvas = Canvas(400, 200);
    PrimitiveRecorder log(&canvas->dc);
    sticks.Draw(&canvas->dc);
    const XDrawVolStick& s = sticks.GetSticks();
    // The DBL_MAX bar gets no stick, while the zero bar keeps an entry with no height, so sticks
    // and directions stay in step.
    ASSERT_EQ(s.sticks.size(), 3u);
    // The range of 8 over 200 rows gives 25 rows a unit: value 2 rises from row 100 to 50, and -1
    // reaches down to 125.
    EXPECT_EQ(CRect(s.sticks[0]), CRect(50, 50, 51, 100));
    EXPECT_EQ(CRect(s.sticks[1]), CRect(150, 100, 151, 100)) << "zero: no height";
    EXPECT_EQ(CRect(s.sticks[2]), CRect(250, 100, 251, 125));
    EXPECT_EQ(std::vector<int8_t>(s.directions.begin(), s.directions.end()), (std::vector<int8_t>{1, 0, -1}));
    // The zero line: a pixel every 3 in the axis border colour, from the left edge (the falling
    // stick at 250 crosses it).
    for (int x = 0; x < 400; ++x)
        if (x != 250) ASSERT_EQ(canvas->dc.GetPixel(x, 100) == XGetColor(22), x % 3 == 0) << x;
    // Zero falls: drawn, if at all, with the falling pen.
    std::vector<COLORREF> pens;
    for (const Primitive& p : Only(log.Primitives(), PrimitiveKind::LineTo))
        if (p.pen.BaseStyle() == PS_SOLID) pens.push_back(p.pen.color);  // the zero line's pen is dotted
    EXPECT_EQ(pens, (std::vector<COLORREF>{XGetColor(29), XGetColor(30), XGetColor(30)}));
    EXPECT_EQ(canvas->dc.GetPixel(50, 70), XGetColor(29));
    EXPECT_EQ(canvas->dc.GetPixel(250, 110), XGetColor(30));
    const POINT on{50, 70}, off{100, 70};
    // 3 means the point is on the drawn shape, 1 that it is elsewhere in the object.
    EXPECT_EQ(sticks.HitTest(&on), 3);
    EXPECT_EQ(sticks.HitTest(&off), 1);
    double min = 0, max = 0;
    ASSERT_TRUE(sticks.GetMinMax(&min, &max));
    EXPECT_EQ(min, -1);
    // The DBL_MAX bar must stay out of the range, or it would flatten every other stick.
    EXPECT_EQ(max, 2);
}

TEST_F(SeriesTest, ScatterPointsOnTheEdgeAreDrawnAndOnesJustOutsideAreNot) {
    StudyInstallation install;
    XChartDot dots(nullptr);
    dots.SetStyle(XChartDot::kScatter);
    dots.SetRect(CRect(0, 0, 200, 100));
    // Scatter points carry their own x value, so left and right count here: 20 units over 200
    // pixels and 10 units over 100 rows, both 10 pixels a unit.
    dots.SetValueRect(XValueRect(-10, 5, 10, -5));
    dots.SetScatter({{1, "edge", 10, 5, XDrawStarDot::kUp},
                     {2, "corner", -10, -5, XDrawStarDot::kDown},
                     {3, "just outside", 10.0001, 0, XDrawStarDot::kUp},
                     {4, "no value", DBL_MAX, 0, XDrawStarDot::kUp},
                     {5, "middle", 0, 0, XDrawStarDot::kUp}});
    auto canvas = Canvas(200, 100);
    dots.Draw(&canvas->dc);
    std::vector<XChartDot::DrawnPoint> drawn;
    dots.GetDrawnScatter(drawn);
    std::vector<int> ids;
    for (const auto& d : drawn) ids.push_back(d.id);
    // Point 3 would come out at x 200.001, the same pixel as point 1, so the edge test has to
    // compare values before they are rounded to pixels. Point 4 has no x value and is left out as
    // well.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 5}));
    ASSERT_NE(dots.GetShape(), nullptr);
    const auto& points = dots.GetShape()->points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 200);
    EXPECT_EQ(points[0].y, 0);
    EXPECT_EQ(points[2].x, 100);
    EXPECT_EQ(points[2].y, 50);
    // The index counts drawn points, not ids or places in the scatter list: the middle point is 2
    // here, though its id is 5. The hit lies 5 pixels off its centre each way, so a near miss
    // still counts.
    EXPECT_EQ(dots.IndexOfDotAt({105, 55}), 2);
    EXPECT_EQ(dots.IndexOfDotAt({150, 20}), -1);
    EXPECT_EQ(canvas->dc.GetPixel(100, 50), RGB(255, 0, 0)) << "the up picture";
    std::vector<XChartDot::ScatterPoint> kept;
    dots.Clear();
    dots.GetScatter(kept);
    EXPECT_EQ(kept.size(), 5u) << "clearing the data keeps the scatter";
}

TEST_F(SeriesTest, DotsMarkEveryValidVisibleValue) {
    struct Case {
        int style;
        PrimitiveKind kind;
        // Primitives logged for one dot: a cross takes two lines, a point one pixel.
        size_t perDot;
    };
    const Case cases[] = {{XChartDot::kCross, PrimitiveKind::LineTo, 2}, {XChartDot::kPoint, PrimitiveKind::SetPixel, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        XChartDot dots(nullptr);
        dots.SetStyle(c.style);
        dots.SetColor(RGB(1, 2, 3));
        const double values[] = {1, NAN, 3, 2};
        dots.SetValues(values, 4);
        Place(dots, CRect(0, 0, 300, 100), 4, 0, 3, 1);  // bars 1 to 3
        auto canvas = Canvas(300, 100);
        PrimitiveRecorder log(&canvas->dc);
        dots.Draw(&canvas->dc);
        // The view holds NAN, 3 and 2, so slot 0 stays empty and the first dot is value 3 at x
        // 150, row 25. The point tested as near below is 2 pixels away from it each way.
        ASSERT_EQ(dots.GetShape()->points.size(), 2u);
        EXPECT_EQ(dots.GetShape()->points[0].x, 150);
        EXPECT_EQ(Only(log.Primitives(), c.kind).size(), 2 * c.perDot);
        const POINT near{152, 27}, away{50, 90};
        EXPECT_EQ(dots.HitTest(&near), 3);
        EXPECT_EQ(dots.HitTest(&away), 1);
    }
}

TEST_F(SeriesTest, IconsNeedAFlagAPriceAndAPictureTheirNumberNames) {
    StudyInstallation install;
    const double flags[] = {1, 1, 1, 1, 0, 1, 1};
    const double prices[] = {10, DBL_MAX, 10, 10, 10, 10, 12};
    const double numbers[] = {1, 1, 7, DBL_MAX, 1, 1.5, 2};
    const unsigned char placement[] = {1, 1, 1, 1, 1, 1, 0};
    XChartIcon icons(nullptr);
    icons.SetData(flags, prices, numbers, placement, 7);
    Place(icons, CRect(0, 0, 700, 200), 20, 0, 7);
    auto canvas = Canvas(700, 200);
    PrimitiveRecorder log(&canvas->dc);
    icons.Draw(&canvas->dc);
    // Bar 0: picture 1 above its price; bar 6: picture 2 below. Bar 1 has no price, bar 2 no
    // picture 7, bar 3 no number, bar 4 no flag, bar 5 no whole number.
    ASSERT_EQ(icons.GetIcons().size(), 2u);
    // Price 10 in a range of 20 to 0 over 200 rows is row 100, where the picture's bottom rests,
    // 16 rows below its top. Slot 0 has its centre at 50, and 13 / 2 cut to 6 on each side gives
    // 44 to 56.
    EXPECT_EQ(CRect(icons.GetIcons()[0]->box), CRect(44, 84, 56, 100)) << "13 x 16, halved width 6";
    // Price 12 is row 80, and with placement 0 the picture hangs down from there to 96.
    EXPECT_EQ(CRect(icons.GetIcons()[1]->box), CRect(644, 80, 656, 96));
    EXPECT_EQ(log.Primitives().size(), 2u) << "one blend per picture, nothing else";
    EXPECT_EQ(canvas->dc.GetPixel(50, 98), RGB(240, 40, 40));
    const POINT on{50, 90}, off{150, 90};
    EXPECT_EQ(icons.HitTest(&on), 3);
    EXPECT_EQ(icons.HitTest(&off), 1);
    double min = 0, max = 0;
    EXPECT_TRUE(icons.GetMinMax(&min, &max));
    EXPECT_EQ(min, 10);
    // The DBL_MAX price of bar 1 does not widen the range, although its flag is set.
    EXPECT_EQ(max, 12);

    struct Number {
        double value;
        bool names;
    };
    // IconNumber only asks for a whole number that fits an int, not whether a picture exists, so
    // -3 passes. 2147483648 is one more than the largest 32-bit int and must be refused before the
    // conversion.
    const Number cases[] = {{1, true}, {-3, true}, {1.5, false}, {DBL_MAX, false}, {NAN, false}, {INFINITY, false},
                            {2147483648.0, false}};
    for (const Number& c : cases) {
        int n = 0;
        EXPECT_EQ(XChartIcon::IconNumber(c.value, &n), c.names) << c.value;
    }
}

TEST_F(SeriesTest, LinesRunFromAStartToTheFirstEndAfterIt) {
    struct Case {
        const char* what;
        int count;
        std::vector<int> starts, ends;
        std::vector<std::pair<int, int>> segments;
    };
    // In the first case the end at 5 closes the start at 2, the end at 7 finds nothing open, and
    // the start at 10 has no end after it. The third case is the exception to taking the first
    // end: bar 10 gives way to bar 11, the last bar.
    const Case cases[] = {
        {"starts at 2 and 10, ends at 5 and 7", 12, {2, 10}, {5, 7}, {{2, 5}}},
        {"a start at the last bar begins nothing", 12, {11}, {}, {}},
        {"ends at the last two bars after a start end at the last", 12, {3}, {10, 11}, {{3, 11}}},
        {"an end at the last bar closes the open start", 12, {3}, {11}, {{3, 11}}},
        {"an end before any start is nothing", 12, {6}, {2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> start(c.count), startPrice(c.count, 10), end(c.count), endPrice(c.count, 12), fifth(c.count);
        // The vectors start out as zeros, which means no flag, so only the listed bars are set.
        for (int i : c.starts) start[i] = 1;
        for (int i : c.ends) end[i] = 1;
        XChartLine line(nullptr);
        line.SetData(start.data(), startPrice.data(), end.data(), endPrice.data(), fifth.data(), c.count);
        std::vector<std::pair<int, int>> found;
        // Segments are found from the data alone; the line has been neither placed nor drawn.
        for (const auto& s : line.FindSegments()) found.emplace_back(s.start, s.end);
        EXPECT_EQ(found, c.segments);
    }
    // Drawn across the data, clipped to the object.
    std::vector<double> start(12), price(12, 10), end(12), endPrice(12, 12), fifth(12);
    start[2] = start[10] = 1;
    end[5] = end[7] = 1;
    XChartLine line(nullptr);
    line.SetData(start.data(), price.data(), end.data(), endPrice.data(), fifth.data(), 12);
    Place(line, CRect(0, 0, 400, 200), 20, 0, 4, 3);  // bars 3 to 6 visible
    auto canvas = Canvas(400, 200);
    PrimitiveRecorder log(&canvas->dc);
    line.Draw(&canvas->dc);
    const auto lines = Only(log.Primitives(), PrimitiveKind::LineTo);
    ASSERT_EQ(lines.size(), 1u);
    // Slots are 100 pixels wide from bar 3, so bar 2 is slot -1 with its centre at -50 and bar 5
    // is slot 2 at 250. The start keeps its true place outside the object; moving it to the left
    // edge would change the slope of the visible part.
    EXPECT_EQ(lines[0].points[0].x, -50) << "bar 2 lies left of the object";
    EXPECT_EQ(lines[0].points[0].y, 100);
    EXPECT_EQ(lines[0].points[1].x, 250);
    EXPECT_EQ(lines[0].points[1].y, 80);
    EXPECT_EQ(lines[0].pen.width, 2);
    double min = 0, max = 0;
    ASSERT_TRUE(line.GetMinMax(&min, &max));
    // The start price 10 belongs to bar 2, outside bars 3 to 6, so it does not count even though
    // its line is partly in view.
    EXPECT_EQ(min, 12) << "only the end at bar 5 is visible";
    EXPECT_EQ(max, 12);
}

}  // namespace
