/*
 * Checks the chart geometry helpers and the shapes that draw candles, sticks, curves, shaded
 * boxes, dots and user lines. Drawing is checked in two ways: a PrimitiveRecorder attached to the
 * canvas DC lists the calls a shape makes, and GetPixel shows what reached the canvas. Hit tests
 * need no canvas; they return a small code, 0 for a miss. The recorder keeps collecting until it
 * is cleared, so tests that reuse one clear it between shapes. Coordinates are pixels with y
 * growing downwards.
 */
#include "app/charts/draw_curve.h"
#include "app/charts/draw_dots.h"
#include "app/charts/draw_geometry.h"
#include "app/charts/draw_kline_shape.h"
#include "app/charts/draw_line.h"
#include "app/charts/draw_mtow.h"
#include "app/charts/draw_rectangle.h"
#include "app/charts/draw_stick_line.h"
#include "app/charts/draw_transparent_rect.h"
#include "app/charts/draw_vol_stick.h"
#include "tests/app/charts/chart_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

using namespace chart_test;

namespace {

TEST(DrawGeometry, NearnessOfPointsAndSegments) {
    const POINT a{0, 0}, b{100, 0};
    struct Case {
        const char* what;
        POINT q;
        bool near;
    };
    // The limit of 10 is itself outside: 9 pixels off is near, 10 is not. Past an end, the
    // distance to the endless line is not enough: (112, 0) lies right on it but 12 pixels from the
    // end, and (108, 9) is 9 pixels from it but about 12 from the end.
    const Case cases[] = {
        {"9 pixels off the middle", {50, 9}, true},
        {"10 pixels off the middle", {50, 10}, false},
        {"5 pixels beyond an end, on the line", {105, 0}, true},
        {"5 pixels before the start", {-5, 0}, true},
        {"12 pixels beyond an end, on the line: the angle there is obtuse", {112, 0}, false},
        {"off the side beyond an end", {108, 9}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNearSegment(a, b, c.q), c.near) << c.what;
    EXPECT_TRUE(IsNearSegment({5, 5}, {5, 5}, {12, 5})) << "a segment of no length is near its point";

    // The square around a point: right and bottom edges left out.
    EXPECT_TRUE(IsPointNear({50, 50}, {40, 40}));
    // The square runs from 40 to 59 on both axes, so (59, 59) is the last near corner.
    EXPECT_TRUE(IsPointNear({50, 50}, {59, 59}));
    EXPECT_FALSE(IsPointNear({50, 50}, {60, 50}));
    EXPECT_FALSE(IsPointNear({50, 50}, {50, 60}));
    EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {3, 4}), 5.0);
    // The point comes first, then two points that fix the line.
    EXPECT_DOUBLE_EQ(DistanceToLine({0, 10}, {0, 0}, {10, 0}), 10.0);
    // Two equal points give no direction, so the distance to that point is used: 4 across and 2
    // down, the root of 16 + 4.
    EXPECT_DOUBLE_EQ(DistanceToLine({7, 1}, {3, 3}, {3, 3}), std::sqrt(20.0)) << "to the point when the line has none";
    // On the line, the square under the root rounds a hair below zero: the distance is 0, not NaN.
    EXPECT_EQ(DistanceToLine({2, 4}, {0, 0}, {1, 2}), 0.0);
    // Again a multiple of the second point, (1, 4) times 5, so it lies on the line. The comparison
    // is exact, as a NaN would fail it.
    EXPECT_EQ(DistanceToLine({5, 20}, {0, 0}, {1, 4}), 0.0);
}

class Shapes : public ChartTest {};

using Pixels = std::vector<std::pair<int, int>>;  // x, y

// The pixels in `color` of a canvas, row by row.
Pixels PixelsIn(CDC& dc, int width, int height, COLORREF color) {
    Pixels at;
    // Goes row by row, then left to right. Expected lists must be in this same order, because they
    // are compared as sequences.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dc.GetPixel(x, y) == color) at.emplace_back(x, y);
    return at;
}

TEST_F(Shapes, DottedLinesSetEverySecondPixelAndLeaveTheEndOut) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    auto canvas = Canvas(40, 40);
    DrawDottedLine(&canvas->dc, {0, 5}, {10, 5}, kRed, 2);
    // Ten pixels at spacing 2 give dots at 0, 2, 4, 6 and 8; the one due at 10 is the end and is
    // left out.
    EXPECT_EQ(PixelsIn(canvas->dc, 40, 40, kRed), (Pixels{{0, 5}, {2, 5}, {4, 5}, {6, 5}, {8, 5}}));
    canvas = Canvas(40, 40);
    DrawDottedLine(&canvas->dc, {3, 0}, {3, 9}, kRed, 3);
    // Pixel 9 is a multiple of 3 too, but it is the end point and stays empty.
    EXPECT_EQ(PixelsIn(canvas->dc, 40, 40, kRed), (Pixels{{3, 0}, {3, 3}, {3, 6}}));
    EXPECT_EQ(canvas->dc.GetCurrentPosition(), CPoint(0, 0)) << "the DC's position is not moved";

    // A dot at the start and wherever x or y has moved `spacing` pixels along the line's walk
    // since the last dot; a line of no length is its start's dot.
    const struct {
        // The lines cover flat and steep slopes, a backward direction, a single point and a line
        // whose ends lie outside the 40 by 40 canvas.
        POINT p, q;
        int spacing;
    } lines[] = {
        {{1, 2}, {38, 11}, 2}, {{30, 1}, {22, 38}, 2}, {{35, 35}, {5, 5}, 3},
        {{2, 30}, {37, 17}, 3}, {{20, 20}, {20, 20}, 2}, {{-9, 39}, {39, -9}, 2},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(::testing::Message() << l.p.x << "," << l.p.y << " to " << l.q.x << "," << l.q.y << " every " << l.spacing);
        Pixels expected;
        // LineDDA takes a plain function pointer, so its lambda cannot capture; the state travels
        // through the LPARAM instead.
        struct Walk {
            Pixels* dots;
            int spacing;
            POINT last;
        } walk{&expected, l.spacing, l.p};
        // The first dot is set before the walk. The start itself lies no distance from `last`, so
        // the callback does not add it twice.
        expected.emplace_back(l.p.x, l.p.y);
        LineDDA(l.p.x, l.p.y, l.q.x, l.q.y, [](int x, int y, LPARAM data) {
            auto* w = reinterpret_cast<Walk*>(data);
            // Testing for equality is enough because LineDDA moves at most one pixel on each axis
            // per call, so neither distance can jump past the spacing. With spacing 2, a walk to
            // the right from x = 1 has dots at x = 1, 3, 5 and so on.
            if (std::abs(x - w->last.x) == w->spacing || std::abs(y - w->last.y) == w->spacing) {
                w->dots->emplace_back(x, y);
                w->last = POINT{x, y};
            }
        }, reinterpret_cast<LPARAM>(&walk));
        // Dots outside the canvas cannot be read back, so they are dropped from the expected list
        // too.
        std::erase_if(expected, [](auto p) { return p.first < 0 || p.second < 0 || p.first >= 40 || p.second >= 40; });
        // The walk yields dots in line order; sorting by y, then x, gives the order of PixelsIn.
        std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
        canvas = Canvas(40, 40);
        DrawDottedLine(&canvas->dc, l.p, l.q, kRed, l.spacing);
        EXPECT_EQ(PixelsIn(canvas->dc, 40, 40, kRed), expected);
    }
}

// Candles rising red, falling green, flat white.
struct Candles : XDrawKLine {
    // Three different colours let a test read from a pen or a pixel which direction the shape
    // used.
    explicit Candles(int drawMode) {
        mode = drawMode;
        riseColor = RGB(255, 0, 0);
        fallColor = RGB(0, 255, 0);
        flatColor = RGB(255, 255, 255);
    }
};

TEST_F(Shapes, CandleGeometryByMode) {
    auto canvas = Canvas(100, 100);
    PrimitiveRecorder log(&canvas->dc);
    {
        SCOPED_TRACE("a body of zero width is one vertical line from high to low");
        Candles k(XDrawKLine::kHollowCandles);
        // The arguments are the high and low as y values, the body box, the direction and an
        // override colour, with kNoColor for none. The high is the smaller number, since y grows
        // downwards.
        k.Add({20, 50}, RECT{10, 30, 10, 40}, 1, XDraw::kNoColor);
        k.Draw(&canvas->dc);
        ASSERT_EQ(Segments(log.Primitives()).size(), 1u);
        // One stroke from 20 to 50 replaces the two shadows and the body.
        EXPECT_TRUE(HasSegment(log.Primitives(), {10, 20}, {10, 50}));
        EXPECT_TRUE(Only(log.Primitives(), PrimitiveKind::Rectangle).empty());
    }
    log.Clear();
    {
        SCOPED_TRACE("a flat candle: both shadows and a horizontal line for the body");
        Candles k(XDrawKLine::kSolidCandles);
        k.Add({20, 40}, RECT{8, 30, 13, 30}, 0, XDraw::kNoColor);
        k.Draw(&canvas->dc);
        const auto& all = log.Primitives();
        // The shadows stand at the whole-number middle of the body, (8 + 13) / 2 = 10.
        EXPECT_TRUE(HasSegment(all, {10, 20}, {10, 30}));
        EXPECT_TRUE(HasSegment(all, {10, 30}, {10, 40}));
        EXPECT_TRUE(HasSegment(all, {8, 30}, {13, 30}));
        for (const Primitive& p : all) EXPECT_EQ(p.pen.color, RGB(255, 255, 255)) << "the flat pen";
    }
    log.Clear();
    {
        SCOPED_TRACE("bar mode: a rising bar opens at the bottom on the left and closes at the top on the right");
        Candles k(XDrawKLine::kBars);
        k.Add({20, 50}, RECT{8, 30, 13, 40}, 1, XDraw::kNoColor);
        k.Add({20, 50}, RECT{28, 30, 33, 40}, -1, XDraw::kNoColor);
        k.Draw(&canvas->dc);
        const auto& all = log.Primitives();
        EXPECT_TRUE(HasSegment(all, {10, 20}, {10, 50}));
        // A rising bar opens low: the left tick sits at the body's bottom, y = 40, and runs to the
        // middle at x = 10.
        EXPECT_TRUE(HasSegment(all, {8, 40}, {10, 40}));
        EXPECT_TRUE(HasSegment(all, {13, 30}, {10, 30}));
        // The second bar's middle is (28 + 33) / 2 = 30, and for a fall the two ticks swap
        // heights.
        EXPECT_TRUE(HasSegment(all, {28, 30}, {30, 30})) << "a falling bar opens at the top";
        EXPECT_TRUE(HasSegment(all, {33, 40}, {30, 40}));
    }
    log.Clear();
    {
        SCOPED_TRACE("hidden: nothing");
        Candles k(XDrawKLine::kHidden);
        k.Add({20, 50}, RECT{8, 30, 13, 40}, 1, XDraw::kNoColor);
        k.Draw(&canvas->dc);
        EXPECT_TRUE(log.Primitives().empty());
    }
}

TEST_F(Shapes, CandleBodiesAreFilledByDirectionModeAndOverride) {
    struct Case {
        const char* what;
        int mode;
        int direction;
        COLORREF override_color;
        COLORREF outline, inside;
    };
    const Case cases[] = {
        {"hollow rising", XDrawKLine::kHollowCandles, 1, XDraw::kNoColor, RGB(255, 0, 0), kCanvas},
        {"solid rising", XDrawKLine::kSolidCandles, 1, XDraw::kNoColor, RGB(255, 0, 0), RGB(255, 0, 0)},
        {"falling", XDrawKLine::kHollowCandles, -1, XDraw::kNoColor, RGB(0, 255, 0), RGB(0, 255, 0)},
        {"an override keeps a hollow rising body hollow", XDrawKLine::kHollowCandles, 1, RGB(0, 0, 255), RGB(0, 0, 255), kCanvas},
        {"an override fills a falling body", XDrawKLine::kHollowCandles, -1, RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new canvas for each case, so that pixels of the previous body cannot satisfy a check.
        auto canvas = Canvas(60, 60);
        Candles k(c.mode);
        k.Add({5, 55}, RECT{10, 20, 31, 41}, c.direction, c.override_color);
        k.Draw(&canvas->dc);
        EXPECT_EQ(canvas->dc.GetPixel(10, 30), c.outline);
        // x = 20 is the middle of the body from 10 to 31. At y = 30 it shows the fill, and at y =
        // 10, between the high at 5 and the body's top at 20, it shows the shadow.
        EXPECT_EQ(canvas->dc.GetPixel(20, 30), c.inside);
        EXPECT_EQ(canvas->dc.GetPixel(20, 10), c.outline) << "the upper shadow";
    }
}

TEST_F(Shapes, HitTestsFindTheBarUnderThePoint) {
    Candles k(XDrawKLine::kHollowCandles);
    k.Add({100, 120}, RECT{10, 105, 20, 115}, 1, XDraw::kNoColor);
    k.Add({100, 120}, RECT{30, 105, 40, 115}, 1, XDraw::kNoColor);
    struct Case {
        POINT p;
        int hit;
    };
    // The high-low range of 100 to 120 is widened by 10 pixels each way, so 92 and 130 hit while
    // 89 and 131 miss. Across, x = 25 hits although it lies in the gap between the bodies, but x =
    // 5, left of the first body, does not.
    const Case candles[] = {{{15, 92}, 3}, {{15, 89}, 0}, {{35, 130}, 3}, {{35, 131}, 0}, {{5, 110}, 0}, {{25, 110}, 3}};
    for (const Case& c : candles) EXPECT_EQ(k.HitTest(c.p), c.hit) << c.p.x << "," << c.p.y;

    XDrawVolStick v;
    v.Add(RECT{10, 50, 14, 100}, 1);
    v.Add(RECT{20, 50, 24, 100}, -1);
    EXPECT_EQ(v.HitTest({12, 70}), 3) << "inside a stick";
    EXPECT_EQ(v.HitTest({17, 70}), 0) << "between two sticks";
    EXPECT_EQ(v.HitTest({22, 40}), 0) << "above a stick";

    XDrawStickLine s;
    s.sticks = {RECT{0, 10, 10, 20}, RECT{40, 10, 50, 20}};
    // The sticks span y 10 to 20, but the test looks 10 pixels further down: 25 hits, while 12,
    // inside the stick itself, misses.
    EXPECT_EQ(s.HitTest({8, 25}), 3) << "the box is tested 10 pixels lower";
    EXPECT_EQ(s.HitTest({8, 12}), 0);
    // The centres are at x = 5 and x = 45, so 42 belongs to the second stick.
    EXPECT_EQ(s.HitTest({42, 25}), 3) << "the nearer centre wins";

    XDrawCurve curve;
    curve.points = {{10, 10}, {50, 10}, {90, 50}};
    // A curve answers 2, not 3. Nine pixels off a segment hits and eleven misses. Around the last
    // point, (99, 55) is 9 across and 5 down and still hits, while (101, 50) is 11 across and
    // misses.
    const Case curves[] = {{{2, 12}, 2}, {{30, 19}, 2}, {{30, 21}, 0}, {{70, 30}, 2}, {{99, 55}, 2}, {{101, 50}, 0}};
    for (const Case& c : curves) EXPECT_EQ(curve.HitTest(c.p), c.hit) << c.p.x << "," << c.p.y;
    curve.points.resize(1);
    EXPECT_EQ(curve.HitTest({10, 10}), 0) << "fewer than two points";
}

TEST_F(Shapes, TwoBoxShapesNeedListsOfOneLength) {
    auto canvas = Canvas(60, 60);
    PrimitiveRecorder log(&canvas->dc);
    XDrawMTOW tower;
    tower.firstColor = RGB(255, 0, 0);
    tower.secondColor = RGB(0, 255, 0);
    tower.first = {RECT{10, 10, 20, 30}, RECT{30, 10, 40, 30}};
    // One box against two in `first`: the pairs do not match up, so the shape neither draws nor
    // answers a hit until the lists agree.
    tower.second = {RECT{10, 30, 20, 50}};
    tower.Draw(&canvas->dc);
    EXPECT_TRUE(log.Primitives().empty());
    EXPECT_EQ(tower.HitTest({15, 20}), 0);

    // Top and bottom of -1 mark a missing half. The entry still counts towards the length, which
    // lets a pair have one box.
    tower.second.push_back(RECT{30, -1, 40, -1});  // absent
    tower.Draw(&canvas->dc);
    EXPECT_EQ(Only(log.Primitives(), PrimitiveKind::Rectangle).size(), 3u) << "an absent box draws nothing";
    EXPECT_EQ(tower.HitTest({15, 40}), 3);
    EXPECT_EQ(canvas->dc.GetPixel(15, 20), RGB(255, 0, 0));
    EXPECT_EQ(canvas->dc.GetPixel(15, 40), RGB(0, 255, 0));
}

TEST_F(Shapes, ShadedBoxesBlendOrBecomeADarkenedLine) {
    auto canvas = Canvas(60, 60);
    PrimitiveRecorder log(&canvas->dc);
    XDrawTransparentRect shade;
    shade.color = RGB(200, 100, 50);
    shade.alpha = 128;
    shade.box = RECT{10, 10, 30, 30};
    shade.Draw(&canvas->dc);
    ASSERT_EQ(Only(log.Primitives(), PrimitiveKind::AlphaBlend).size(), 1u);
    EXPECT_EQ(Only(log.Primitives(), PrimitiveKind::AlphaBlend)[0].format, 128u);
    // Alpha 128 of 255 keeps about half of each channel over a black canvas: 200, 100 and 50
    // become 100, 50 and 25.
    EXPECT_EQ(canvas->dc.GetPixel(20, 20), RGB(100, 50, 25)) << "half over black";
    log.Clear();
    // Left equals right, so there is no area to blend and a line is drawn instead.
    shade.box = RECT{40, 10, 40, 50};
    shade.Draw(&canvas->dc);
    const auto lines = Only(log.Primitives(), PrimitiveKind::LineTo);
    ASSERT_EQ(lines.size(), 1u);
    // The pen gets the colour that the blend would leave on black, so narrow and wide boxes look
    // alike.
    EXPECT_EQ(lines[0].pen.color, RGB(100, 50, 25));
    EXPECT_TRUE(Only(log.Primitives(), PrimitiveKind::AlphaBlend).empty());
}

TEST_F(Shapes, StarDotsDrawOnlyTheirTwoPictures) {
    StudyInstallation install;
    auto canvas = Canvas(80, 40);
    XDrawStarDot stars;
    stars.points = {{10, 20}, {30, 20}, {50, 20}};
    // Runs parallel to `points`: entry i decides which picture, if any, point i gets.
    stars.values = {XDrawStarDot::kUp, 0, XDrawStarDot::kDown};
    stars.Draw(&canvas->dc);
    ASSERT_EQ(stars.pictureBoxes.size(), 2u) << "the point of value 0 is skipped";
    EXPECT_EQ(CRect(stars.pictureBoxes[0]), CRect(6, 16, 14, 24));
    // Boxes are stored only for drawn pictures, so index 1 belongs to the third point, not the
    // second. Each box reaches 4 pixels either way from its point: 50 gives 46 to 54.
    EXPECT_EQ(CRect(stars.pictureBoxes[1]), CRect(46, 16, 54, 24));
    EXPECT_EQ(canvas->dc.GetPixel(10, 20), RGB(255, 0, 0));
    EXPECT_EQ(canvas->dc.GetPixel(30, 20), kCanvas);
    EXPECT_EQ(canvas->dc.GetPixel(50, 20), RGB(0, 255, 0));
    // (35, 25) is 5 pixels across and down from the second point, which has no picture; hit
    // testing goes by the points, not by the boxes.
    EXPECT_EQ(stars.HitTest({35, 25}), 3) << "a skipped point is still a dot";
}

TEST_F(Shapes, UserLinesAndRectanglesHitHandlesFirstAndShowThemWhenSelected) {
    auto canvas = Canvas(200, 200);
    XDrawLine line;
    line.pen = XDrawPen{RGB(255, 255, 0), 1, PS_SOLID};
    // Ends and handles are separate fields, so a test has to set both.
    line.start = line.handle1 = {20, 20};
    line.end = line.handle2 = {120, 20};
    // Close to the line as well, but the handle is tested first: 1 means a handle, 2 the line
    // itself.
    EXPECT_EQ(line.HitTest({22, 24}), 1);
    EXPECT_EQ(line.HitTest({70, 25}), 2);
    EXPECT_EQ(line.HitTest({70, 35}), 0);
    PrimitiveRecorder log(&canvas->dc);
    line.Draw(&canvas->dc);
    EXPECT_TRUE(HasSegment(log.Primitives(), {20, 20}, {120, 20}));
    log.Clear();
    line.DrawSelection(&canvas->dc, {0, 0});
    EXPECT_TRUE(log.Primitives().empty()) << "no handles while not selected";
    line.SetSelected(true);
    // The second argument shifts the handles without changing the line's own points.
    line.DrawSelection(&canvas->dc, {5, 0});
    const auto handles = Only(log.Primitives(), PrimitiveKind::Rectangle);
    ASSERT_EQ(handles.size(), 2u);
    // The handle at (20, 20) moves by (5, 0) to (25, 20), and its square reaches 2 pixels each
    // way.
    EXPECT_EQ(CRect(handles[0].rect), CRect(23, 18, 27, 22));
    EXPECT_EQ(handles[0].brush.color, XGetColor(38));
    line.Reset();
    // Reset clears the pen; the selection is state of its own and survives.
    EXPECT_EQ(line.pen.color, XDraw::kNoColor);
    EXPECT_TRUE(line.IsSelected()) << "a reset keeps the selection";

    XDrawRectangle box;
    box.corner1 = {50, 50}, box.corner2 = {150, 120};
    box.handle1 = box.corner1, box.handle2 = box.corner2;
    // Two pixels from the second corner on both axes, so the handle wins over the edges close by.
    EXPECT_EQ(box.HitTest({148, 118}), 1);
    EXPECT_EQ(box.HitTest({100, 115}), 2) << "near the bottom edge";
    // At 35 pixels from the top and bottom edges and 50 from the sides, no edge is near.
    EXPECT_EQ(box.HitTest({100, 85}), 0) << "the inside is not filled";
    log.Clear();
    box.Draw(&canvas->dc);
    // The box is made of four separate lines rather than one rectangle call.
    EXPECT_EQ(Segments(log.Primitives()).size(), 4u);
    EXPECT_TRUE(HasSegment(log.Primitives(), {150, 50}, {150, 120}));
}

}  // namespace
