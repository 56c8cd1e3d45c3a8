// The shapes of the user drawings and the line geometry they are built with.
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/draw_arc.h"
#include "app/charts/draw_hor_line_text.h"
#include "app/charts/draw_level_shapes.h"
#include "app/charts/draw_line_arrow.h"
#include "app/charts/draw_marker.h"
#include "app/charts/draw_parallel_line.h"
#include "app/charts/draw_record.h"
#include "app/charts/draw_period_lines.h"
#include "app/charts/draw_text_note.h"
#include "app/charts/draw_time_line.h"
#include "app/charts/draw_triangle.h"
#include "app/charts/draw_wave_ruler.h"
#include "app/charts/line_geometry.h"
#include "tests/app/charts/chart_test_support.h"

#include <cmath>

using namespace chart_test;

namespace {

constexpr COLORREF kInk = RGB(255, 255, 0);
const XDrawPen kPen{kInk, 1, PS_SOLID};

TEST(LineGeometry, ExtendingToTheEdgeAndParallels) {
    const RECT chart{0, 0, 400, 300};
    struct Case {
        const char* what;
        POINT p, q, edge;
    };
    // The line runs from q through p and on to the edge on p's side; q gives only the direction.
    // For p (100,50) and q (300,0) it falls 50 pixels over 200, so 100 pixels further left y is 50
    // + 25 = 75. For q (110,100) the slope is 5 and y becomes 50 - 500 = -450: x is held to the
    // edge but y isn't clipped, so callers must be ready for points outside the chart.
    const Case cases[] = {
        {"down-right line, extended up-left past p", {100, 50}, {200, 100}, {0, 0}},
        {"vertical, q below: the top", {100, 50}, {100, 80}, {100, 0}},
        {"vertical, q above: the bottom", {100, 80}, {100, 50}, {100, 300}},
        {"horizontal, q right: the left edge", {100, 50}, {200, 50}, {0, 50}},
        {"horizontal, q left: the right edge", {200, 50}, {100, 50}, {400, 50}},
        {"p on the edge already", {0, 50}, {100, 100}, {0, 50}},
        {"a negative step ending inside lands on the line's pixel", {100, 150}, {200, 200}, {0, 100}},
        {"a positive step rounds to the nearest pixel", {100, 50}, {300, 0}, {0, 75}},
        {"the answer may lie above the rectangle", {100, 50}, {110, 100}, {0, -450}},
        {"to the right edge", {300, 100}, {200, 150}, {400, 50}},
    };
    for (const Case& c : cases) {
        const POINT got = ExtendToEdge(chart, c.p, c.q);
        EXPECT_TRUE(Same(got, c.edge)) << c.what << ": (" << got.x << "," << got.y << ")";
    }
    // A rectangle without width has no edge to reach, and the answer is the origin.
    EXPECT_TRUE(Same(ExtendToEdge(RECT{10, 10, 10, 50}, {20, 20}, {30, 40}), {0, 0})) << "an empty rectangle";

    // Screen y grows downwards, so the sign is turned round: from (0,0) to (10,-5) gives 0.5. A
    // vertical line answers 0 to avoid dividing by zero, the same as a horizontal one, so the
    // slope alone can't tell the two apart.
    EXPECT_DOUBLE_EQ(LineSlope({0, 0}, {10, -5}), 0.5) << "up and to the right is positive";
    EXPECT_DOUBLE_EQ(LineSlope({0, 0}, {10, 5}), -0.5);
    EXPECT_DOUBLE_EQ(LineSlope({3, 0}, {3, 9}), 0.0) << "vertical";

    struct Parallel {
        const char* what;
        POINT a, b, p;
        int x, y;
        POINT at;
    };
    // The line through p parallel to a-b is asked for at x, or at y if a-b is vertical; the other
    // argument is then ignored. For a (0,0), b (100,-50) and p (0,100), y falls by half a pixel
    // per pixel of x, so at x = 100 it is 100 - 50 = 50.
    const Parallel parallels[] = {
        {"sloped: the point of the parallel at x", {0, 0}, {100, -50}, {0, 100}, 100, 0, {100, 50}},
        {"sloped, to the left", {0, 0}, {100, -50}, {100, 100}, 0, 0, {0, 150}},
        {"a vertical line: p's x at the given y", {5, 0}, {5, 50}, {40, 10}, 0, 77, {40, 77}},
        {"a horizontal line: p's y at the given x", {0, 5}, {50, 5}, {40, 10}, 90, 0, {90, 10}},
    };
    for (const Parallel& c : parallels) {
        const POINT got = ParallelPointAt(c.a, c.b, c.p, c.x, c.y);
        EXPECT_TRUE(Same(got, c.at)) << c.what << ": (" << got.x << "," << got.y << ")";
    }
}

// The first point is the vertex, and the angle is in degrees between the directions to the other
// two.
TEST(LineGeometry, VertexAnglesStayNumbers) {
    EXPECT_NEAR(VertexAngle({0, 0}, {100, 0}, {0, 100}), 90, 1e-4);
    EXPECT_NEAR(VertexAngle({0, 0}, {100, 0}, {100, 100}), 45, 1e-4);
    // The cosine of this flat angle rounds to just below -1: the angle is 180 degrees, not NaN.
    const double flat = VertexAngle({0, 0}, {-20, -20}, {60, 60});
    EXPECT_FALSE(std::isnan(flat));
    EXPECT_NEAR(flat, 180, 1e-4);
    // A side of length zero has no direction, and dividing by its length would not give a number.
    // The answer is 0 instead.
    EXPECT_EQ(VertexAngle({5, 5}, {5, 5}, {9, 9}), 0) << "a vertex on another point";
}

class UserShapes : public ChartTest {};

// The answers are 1 for a handle, 2 for a line or outline, 3 for the inside of a box and 0 for a
// miss. Handles are asked first because they lie on the lines: a point near both must give 1.
TEST_F(UserShapes, HitTestsFindHandlesBeforeLines) {
    XDrawCircular circle;
    circle.centre = {200, 200};
    circle.point = {250, 200};  // radius 50
    // hasThird is left at its default, so line B and handle 3 must not answer although their
    // points are filled in. The channel below has the same lines with the flag set.
    XDrawParallelLine parallels;
    parallels.lineAStart = {0, 100}, parallels.lineAEnd = {400, 100};
    parallels.lineBStart = {0, 150}, parallels.lineBEnd = {400, 150};
    parallels.handle1 = {100, 100}, parallels.handle2 = {300, 100}, parallels.handle3 = {200, 150};
    XDrawParallelLine3 channel;
    channel.lineAStart = {0, 100}, channel.lineAEnd = {400, 100};
    channel.lineBStart = {0, 150}, channel.lineBEnd = {400, 150};
    channel.lineCStart = {0, 50}, channel.lineCEnd = {400, 50};
    channel.handle1 = {100, 100}, channel.handle2 = {300, 100}, channel.handle3 = {200, 150};
    channel.hasThird = true;
    XDrawFibonacci fibonacci;
    fibonacci.top = 0, fibonacci.bottom = 300;
    fibonacci.lineXs = {50, 60, 70};
    fibonacci.handle1 = {50, 200};
    XDrawPeriod period;
    period.top = 0, period.bottom = 300;
    period.lineXs = {100, 150};
    period.handle1 = {50, 80}, period.handle2 = {100, 120};
    XDrawRiseFallMaker marker;
    marker.box = RECT{95, 95, 105, 105};
    XDrawText note;
    note.box = RECT{10, 10, 60, 34};

    struct Case {
        const char* what;
        const XDraw* shape;
        POINT at;
        int hit;
    };
    // The circle's radius is 50, so the points at 58 and 41 pixels are 8 and 9 off the outline and
    // hit, while the one at 40 is 10 off and misses. Channel lines B and C lie at y = 150 and 50
    // beside A at 100: y = 55 is near C, and 75 is 25 pixels from both neighbours. Boxes leave out
    // their right and bottom edges, so x = 105 is outside the marker and (59,33) is the note's
    // last pixel.
    const Case cases[] = {
        {"circle: 58 pixels from the centre is on the outline", &circle, {200, 258}, 2},
        {"circle: 40 pixels from the centre is inside, not on it", &circle, {200, 240}, 0},
        {"circle: near the centre is its handle", &circle, {205, 203}, 1},
        {"circle: 41 pixels off is on the outline", &circle, {200, 241}, 2},
        {"parallels without a third anchor: line B is not there", &parallels, {50, 152}, 0},
        {"parallels without a third anchor: nor its handle", &parallels, {200, 150}, 0},
        {"parallels: line A", &parallels, {50, 104}, 2},
        {"channel: handle 3", &channel, {203, 148}, 1},
        {"channel: line C", &channel, {350, 55}, 2},
        {"channel: between the lines", &channel, {350, 75}, 0},
        {"fibonacci: its handle", &fibonacci, {52, 198}, 1},
        {"fibonacci: a line", &fibonacci, {67, 20}, 2},
        {"fibonacci: right of the last line", &fibonacci, {85, 20}, 0},
        {"period lines are hit on their handles only", &period, {150, 20}, 0},
        {"period: a handle", &period, {98, 118}, 1},
        {"marker: inside its box", &marker, {100, 104}, 3},
        {"marker: its box's right edge is outside", &marker, {105, 100}, 0},
        {"note: inside its box", &note, {59, 33}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shape->HitTest(c.at), c.hit) << c.what;
}

TEST_F(UserShapes, GoldenSectionAndPercentLevels) {
    auto canvas = Canvas(400, 300);
    PrimitiveRecorder log(&canvas->dc);
    XDrawGoldenSection golden;
    golden.pen = kPen;
    golden.baseStart = {0, 200}, golden.baseEnd = {400, 200};
    golden.topStart = {0, 100}, golden.topEnd = {400, 100};
    golden.basePrice = 10.00f;
    golden.topPrice = 20.00f;
    golden.digits = 2;
    golden.Draw(&canvas->dc);
    // A level's price is the base plus its share of the distance to the top: 10 + 0.236 x 10 =
    // 12.36, and 261.8 % gives 36.18. Levels above 100 % continue past the top line. 261.8 % would
    // lie at about y = -62, outside the canvas, and its label is still drawn.
    EXPECT_EQ(Texts(log.Primitives()),
              (std::vector<std::wstring>{L"Base 10.00", L"100% 20.00", L"23.6% 12.36", L"38.2% 13.82", L"50.0% 15.00",
                                         L"61.8% 16.18", L"80.9% 18.09", L"138.2% 23.82", L"161.8% 26.18",
                                         L"200.0% 30.00", L"238.2% 33.82", L"261.8% 36.18"}));
    // Each label sits right above its level, from 10 pixels in to the right end.
    const auto labels = Only(log.Primitives(), PrimitiveKind::DrawText);
    // Each label's box is 20 pixels high and ends at its level, here y = 200, with the text set
    // against the bottom.
    EXPECT_EQ(CRect(labels[0].rect), CRect(10, 180, 400, 200));
    EXPECT_EQ(CRect(labels[2].rect), CRect(10, 156, 400, 176)) << "23.6 %: trunc(-100 x 0.236 + 200)";
    // The text takes the pen's colour and a transparent background, so it doesn't wipe out what
    // lies behind it.
    for (const Primitive& p : labels) {
        EXPECT_EQ(p.text_color, kInk);
        EXPECT_EQ(p.bk_mode, TRANSPARENT);
        EXPECT_EQ(p.format & (DT_SINGLELINE | DT_BOTTOM), UINT(DT_SINGLELINE | DT_BOTTOM));
    }
    EXPECT_TRUE(HasSegment(log.Primitives(), {0, 200}, {400, 200})) << "the base line with the pen";
    EXPECT_TRUE(HasSegment(log.Primitives(), {0, 100}, {400, 100})) << "the 100 % line";
    EXPECT_EQ(canvas->dc.GetPixel(2, 176), kInk) << "levels are dotted";
    EXPECT_EQ(canvas->dc.GetPixel(3, 176), kCanvas);

    log.Clear();
    XDrawPercent percent;
    percent.pen = kPen;
    percent.baseStart = {0, 200}, percent.baseEnd = {400, 200};
    percent.topStart = {0, 100}, percent.topEnd = {400, 100};
    percent.Draw(&canvas->dc);
    // The percent tool writes the share without a price, and puts no label on its base and top
    // lines.
    EXPECT_EQ(Texts(log.Primitives()), (std::vector<std::wstring>{L"25.0%", L"33.0%", L"50.0%"}));
}

TEST_F(UserShapes, TimeLineLabelsKeepInsideTheChart) {
    auto canvas = Canvas(400, 300);
    XDrawTimeLine line;
    line.pen = kPen;
    line.rect = RECT{0, 0, 400, 300};
    line.labels = {qen::xdatetime(20240315u, 93500u)};
    const CString label = L"2024/03/15 09:35:00";
    CSize size;
    {
        // The label is measured in the font its drawing is expected to use, so the boxes below
        // don't depend on the installed fonts. The inner scope ends the selection before anything
        // is drawn.
        XFontSelector font(&canvas->dc, XGetFont(14));
        size = canvas->dc.GetTextExtent(label);
    }
    ASSERT_GT(size.cx, 30) << "the label is wider than the room left of the line";
    struct Case {
        const char* what;
        int x, level;
        CRect box;
    };
    // The label stands one pixel from the line: its right edge is at 299 for a line at 300, or its
    // left edge at 31 for a line at 30, where the left side hasn't enough room. At level 0 its top
    // is 20 pixels above the chart's bottom. Each level lifts it by one label height, so level 2
    // moves the top from 280 to 280 - 2 x cy.
    const Case cases[] = {
        {"30 pixels from the left: right of the line", 30, 0, CRect(31, 280, 31 + size.cx, 280 + size.cy)},
        {"far from the left: left of the line", 300, 0, CRect(299 - size.cx, 280, 299, 280 + size.cy)},
        {"stagger level 2: two label lines higher", 300, 2, CRect(299 - size.cx, 280 - 2 * size.cy, 299, 280 - size.cy)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A recorder for each case, so that exactly one text can be asked for.
        PrimitiveRecorder log(&canvas->dc);
        line.start = line.handle1 = {c.x, 0};
        line.end = line.handle2 = {c.x, 300};
        line.level = c.level;
        line.Draw(&canvas->dc);
        const auto texts = Only(log.Primitives(), PrimitiveKind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, label.str());
        EXPECT_EQ(CRect(texts[0].rect), c.box);
        EXPECT_TRUE(HasSegment(log.Primitives(), {c.x, 0}, {c.x, 300}));
    }
    PrimitiveRecorder log(&canvas->dc);
    // x = 401 is past the chart's right edge at 400. Neither the line nor its label may appear.
    line.start = {401, 0}, line.end = {401, 300};
    line.Draw(&canvas->dc);
    EXPECT_TRUE(log.Primitives().empty()) << "a line right of the chart draws nothing";
    line.start = {200, 0}, line.end = {200, 300};
    line.labels = {qen::xdatetime()};
    line.Draw(&canvas->dc);
    EXPECT_TRUE(Texts(log.Primitives()).empty()) << "no label for an empty date-time";
}

TEST_F(UserShapes, NotesGrowALineOfFontHeightPerLineOfText) {
    auto canvas = Canvas(300, 200);
    PrimitiveRecorder log(&canvas->dc);
    struct Case {
        const wchar_t* text;
        int height;
    };
    // The box must be as high as the number of text lines times the font height: two lines of 12
    // give 24.
    const Case cases[] = {{L"one line", 12}, {L"first\nsecond", 24}, {L"a\nb\nc", 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height);
        log.Clear();
        XDrawText note;
        note.color = kInk;
        note.fontHeight = 12;
        note.text = c.text;
        // The box starts one pixel wide and high. Draw measures the text and writes the size back,
        // keeping the left top corner. Hit tests use this box, so it is right for a text only
        // after the note has been drawn.
        note.box = RECT{20, 30, 21, 31};
        note.Draw(&canvas->dc);
        EXPECT_EQ(note.box.left, 20);
        EXPECT_EQ(note.box.top, 30);
        EXPECT_EQ(note.box.bottom - note.box.top, c.height);
        // The width depends on the font in use, so the test asks only that the box has grown.
        EXPECT_GT(note.box.right - note.box.left, 1);
        const auto texts = Only(log.Primitives(), PrimitiveKind::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_EQ(texts[0].text_color, kInk);
        EXPECT_EQ(texts[0].font.lfHeight, 12);
        EXPECT_STREQ(texts[0].font.lfFaceName, L"宋体");
        EXPECT_EQ(texts[0].format & (DT_WORDBREAK | DT_BOTTOM), UINT(DT_WORDBREAK | DT_BOTTOM));
    }
    XDrawText longNote;
    longNote.text = CString(L'x', 1500);
    // Draw shortens the note's own text, not just a copy for the screen: of 1500 characters
    // kMaxLength remain.
    longNote.Draw(&canvas->dc);
    EXPECT_EQ(longNote.text.GetLength(), XDrawText::kMaxLength);
}

// True when a pixel of the colour lies within 2 pixels of p (the ellipse's right and bottom
// edges lie inside its box).
bool InkNear(CDC& dc, POINT p, COLORREF ink) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dc.GetPixel(p.x + dx, p.y + dy) == ink) return true;
    return false;
}

TEST_F(UserShapes, ArcsStartAtTheFirstPointAndTurnAtTheSecond) {
    struct Case {
        const char* what;
        POINT p1, p2, mirror, away;
    };
    // All four ellipses are centred on (100,100). Where the arc starts above or below the centre,
    // the centre takes x from the first point and y from the second, and the arc ends at the
    // vertical mirror. Where it starts left or right, the two swap roles: from (50,100) by
    // (100,150) it ends at (150,100). The last column is the point opposite the apex, on the half
    // that must stay empty.
    const Case cases[] = {
        {"apex up and right", {100, 150}, {150, 100}, {100, 50}, {50, 100}},
        {"apex down and left", {100, 50}, {50, 100}, {100, 150}, {150, 100}},
        {"apex down and right", {50, 100}, {100, 150}, {150, 100}, {100, 50}},
        {"apex up and left", {150, 100}, {100, 50}, {50, 100}, {100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a clean canvas, since all of them use the same four points and old ink
        // would pass or fail the wrong one.
        auto canvas = Canvas(200, 200);
        XDrawArc arc;
        arc.pen = kPen;
        arc.point1 = c.p1;
        arc.point2 = c.p2;
        arc.Draw(&canvas->dc);
        EXPECT_TRUE(InkNear(canvas->dc, c.p1, kInk)) << "starts at the first point";
        EXPECT_TRUE(InkNear(canvas->dc, c.p2, kInk)) << "passes the second";
        EXPECT_TRUE(InkNear(canvas->dc, c.mirror, kInk)) << "ends at the first point's mirror";
        EXPECT_FALSE(InkNear(canvas->dc, c.away, kInk)) << "only half of the ellipse";
    }
}

TEST_F(UserShapes, ArrowHeadsPointBackAlongTheLine) {
    auto canvas = Canvas(200, 200);
    PrimitiveRecorder log(&canvas->dc);
    XDrawLineArrow arrow;
    arrow.pen = kPen;
    arrow.start = arrow.handle1 = {0, 50};
    arrow.end = arrow.handle2 = {100, 50};
    arrow.Draw(&canvas->dc);
    EXPECT_TRUE(HasSegment(log.Primitives(), {0, 50}, {100, 50}));
    // For a line going right, both strokes of the head run back to x = 92, one to 8 pixels above
    // the line and the other to 7 below. The exact pixels are compared, so a change in rounding
    // shows here.
    EXPECT_TRUE(HasSegment(log.Primitives(), {100, 50}, {92, 42}));
    EXPECT_TRUE(HasSegment(log.Primitives(), {100, 50}, {92, 57}));
    EXPECT_EQ(arrow.GetType(), 5);

    log.Clear();
    // A line of length zero would mean dividing by zero for the head's direction. The line itself
    // is still drawn, which is the one segment counted.
    arrow.start = arrow.end = {60, 60};
    arrow.Draw(&canvas->dc);
    EXPECT_EQ(Segments(log.Primitives()).size(), 1u) << "two points alike have no direction: no head";
}

TEST_F(UserShapes, TrianglesShowTheirAngles) {
    auto canvas = Canvas(300, 300);
    PrimitiveRecorder log(&canvas->dc);
    XDrawTriangle triangle;
    triangle.pen = kPen;
    triangle.showAngles = true;
    triangle.vertex1 = {100, 200};
    triangle.vertex2 = {200, 200};
    triangle.vertex3 = {100, 100};
    triangle.hasThird = true;
    triangle.Draw(&canvas->dc);
    // The labels come in the order of the vertices. The first has a side going right and one going
    // up, hence 90; the two others share the rest equally.
    EXPECT_EQ(Texts(log.Primitives()), (std::vector<std::wstring>{L"90°", L"45°", L"45°"}));
    EXPECT_EQ(Segments(log.Primitives()).size(), 3u);
    const auto labels = Only(log.Primitives(), PrimitiveKind::DrawText);
    EXPECT_EQ(labels[0].rect.left, 100) << "beside the first vertex";
    EXPECT_EQ(labels[0].rect.bottom, 200);

    log.Clear();
    // The three points lie on one line, with the first between the others. This is the case whose
    // cosine rounds past -1.
    triangle.vertex1 = {0, 0};
    triangle.vertex2 = {-20, -20};
    triangle.vertex3 = {60, 60};
    triangle.Draw(&canvas->dc);
    for (const std::wstring& text : Texts(log.Primitives()))
        EXPECT_EQ(text.find(L"nan"), std::wstring::npos) << "a flat triangle's angles are numbers";

    log.Clear();
    // showAngles is still on, but without the third point there is no angle to write.
    triangle.hasThird = false;
    triangle.Draw(&canvas->dc);
    EXPECT_EQ(Segments(log.Primitives()).size(), 1u) << "while placing: the first side only";
    EXPECT_TRUE(Texts(log.Primitives()).empty());
}

TEST_F(UserShapes, WaveRulerProjectsTheFirstWaveFromTheThirdPoint) {
    auto canvas = Canvas(400, 300);
    PrimitiveRecorder log(&canvas->dc);
    XDrawWaveRuler ruler;
    ruler.pen = kPen;
    ruler.rect = RECT{0, 0, 400, 300};
    ruler.point1 = {100, 250}, ruler.point2 = {150, 150}, ruler.point3 = {200, 200};
    // The first wave rises from 10 to 20, and the levels add shares of that 10 to the third price:
    // 100 % is 15 + 10 = 25, and 261.8 % is 15 + 26.18 = 41.18.
    ruler.price1 = 10, ruler.price2 = 20, ruler.price3 = 15;
    ruler.hasThird = true;
    ruler.digits = 2;
    // Keeps the levels between the outer points, so the base line runs from x = 100 to 200 at the
    // height of the third point and not across the whole chart.
    ruler.horExtend = XDrawStyle::kBetweenAnchors;
    ruler.Draw(&canvas->dc);
    const auto texts = Texts(log.Primitives());
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[0], L"Base 15.00");
    EXPECT_EQ(texts[6], L"100.0% 25.00");
    EXPECT_EQ(texts[11], L"261.8% 41.18");
    EXPECT_TRUE(HasSegment(log.Primitives(), {100, 200}, {200, 200})) << "the base level, solid, between the points";
    // The wave is one polyline through the three points, so it is counted apart from the levels'
    // segments.
    const auto wave = Only(log.Primitives(), PrimitiveKind::Polyline);
    ASSERT_EQ(wave.size(), 1u);
    EXPECT_EQ(wave[0].points.size(), 3u);

    log.Clear();
    // A price of 0 counts as not known, even with hasThird set.
    ruler.price3 = 0;
    ruler.Draw(&canvas->dc);
    EXPECT_TRUE(Texts(log.Primitives()).empty()) << "no levels without a third price";
}

TEST_F(UserShapes, LabelLinesPeriodsAndMarkers) {
    StudyInstallation install;
    auto canvas = Canvas(400, 300);
    PrimitiveRecorder log(&canvas->dc);
    XDrawHorLineText label;
    label.pen = kPen;
    label.start = label.handle1 = {100, 150};
    label.end = {400, 150};
    label.label = L"12.34";
    label.Draw(&canvas->dc);
    EXPECT_TRUE(Texts(log.Primitives()).empty()) << "an empty label box";
    // The label needs a box with an area. With the default one the first Draw wrote no text, so
    // the single text found now comes from this second call.
    label.labelBox = RECT{100, 130, 150, 150};
    label.Draw(&canvas->dc);
    ASSERT_EQ(Texts(log.Primitives()), (std::vector<std::wstring>{L"12.34"}));
    EXPECT_EQ(Only(log.Primitives(), PrimitiveKind::DrawText)[0].format & DT_VCENTER, UINT(DT_VCENTER));
    EXPECT_EQ(label.GetType(), 7);

    log.Clear();
    XDrawPeriod period;
    period.pen = kPen;
    period.top = 0, period.bottom = 300;
    period.baseStart = {50, 0}, period.baseEnd = {50, 300};
    period.lineXs = {100, 150};
    period.period = 5;
    period.Draw(&canvas->dc);
    EXPECT_EQ(Texts(log.Primitives()), (std::vector<std::wstring>{L"周期:5"}));
    EXPECT_EQ(CRect(Only(log.Primitives(), PrimitiveKind::DrawText)[0].rect), CRect(50, 150, 150, 250));
    // The base line and the two lines in lineXs.
    EXPECT_EQ(Segments(log.Primitives()).size(), 3u);
    log.Clear();
    // The shape isn't selected, yet both handles are drawn. They are also what a hit test answers
    // to, since the period's lines don't.
    period.DrawSelection(&canvas->dc, POINT{0, 0});
    EXPECT_EQ(Only(log.Primitives(), PrimitiveKind::Rectangle).size(), 2u) << "handles also while not selected";

    log.Clear();
    // The counterpart: a line that isn't selected draws nothing for its selection.
    XDrawLine plain;
    plain.DrawSelection(&canvas->dc, POINT{0, 0});
    EXPECT_TRUE(log.Primitives().empty()) << "other shapes show handles only while selected";

    XDrawRiseFallMaker rise, fall;
    rise.box = RECT{20, 20, 30, 30};
    fall.box = RECT{60, 20, 70, 30};
    fall.rise = false;
    rise.Draw(&canvas->dc);
    fall.Draw(&canvas->dc);
    // The pixels are compared with the background and with each other, not with fixed colours, so
    // the pictures may change. The last check looks between the two boxes, where nothing may have
    // been painted.
    EXPECT_NE(canvas->dc.GetPixel(25, 25), kCanvas) << "the rise picture stretched into its box";
    EXPECT_NE(canvas->dc.GetPixel(65, 25), kCanvas);
    EXPECT_NE(canvas->dc.GetPixel(25, 25), canvas->dc.GetPixel(65, 25)) << "two pictures";
    EXPECT_EQ(canvas->dc.GetPixel(45, 25), kCanvas);
}

}  // namespace
