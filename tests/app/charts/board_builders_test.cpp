// The shapes the drawing layer builds from drawings, over bars laid out on whole pixels (bar i
// at x = 5 + 10 i, price p at y = 300 - p, 400 x 300 pixels).
#include "app/charts/draw_arc.h"
#include "app/charts/draw_hor_line_text.h"
#include "app/charts/draw_level_shapes.h"
#include "app/charts/draw_line_arrow.h"
#include "app/charts/draw_marker.h"
#include "app/charts/draw_parallel_line.h"
#include "app/charts/draw_period_lines.h"
#include "app/charts/draw_text_note.h"
#include "app/charts/draw_triangle.h"
#include "app/charts/draw_wave_ruler.h"
#include "app/charts/fibonacci_offset.h"
#include "tests/app/charts/board_test_support.h"
#include "tests/app/charts/chart_test_support.h"

#include <cmath>

using namespace chart_test;

namespace {

using P = PixelBoard;

// Build paints a single record and hands back the shape the board made of it, typed as the test
// expects. The board keeps the shape, so the tests read one before they build the next.
class Builders : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        canvas = Canvas(P::kWidth, P::kHeight);
    }
    // The shape of one drawing painted alone.
    template <class Shape>
    const Shape* Build(const XDrawRecord& record, const XDrawStyle& style = XDrawStyle()) {
        // One record and one style make a list of one, so the shape sits at index 0. The answer is
        // nullptr if that slot holds no shape of the type asked for.
        pixels.Paint(&canvas->dc, {record}, {style});
        return pixels.ShapeAt<Shape>(0);
    }
    PixelBoard pixels;
    std::unique_ptr<MemoryBitmap> canvas;
};

TEST_F(Builders, LinesAndRays) {
    struct Case {
        const char* what;
        XDrawRecord record;
        POINT start, end, handle1;
    };
    // Bar 10 at price 100 is the pixel (105, 200), and bar 20 at 150 is (205, 150). The line
    // through them rises half a pixel per pixel: at x 0 it is at 200 + 52.5, which rounds to 253,
    // and at x 400 at 200 - 147.5, which rounds to 53. The ray to the left reaches x 0 at 200 -
    // 102.5, rounded to 98. Horizontal kinds take their price from the first anchor and ignore the
    // second.
    const Case cases[] = {
        {"segment", P::Record(kDrawSegment, {{10, 100}, {20, 150}}), {105, 200}, {205, 150}, {105, 200}},
        {"horizontal segment on one bar: one pixel long", P::Record(kDrawHorSegment, {{10, 100}, {10, 150}}),
         {105, 200}, {106, 200}, {105, 200}},
        {"line: from edge to edge", P::Record(kDrawLine, {{10, 100}, {20, 150}}), {0, 253}, {400, 53}, {105, 200}},
        {"horizontal line", P::Record(kDrawHorLine, {{10, 100}, {20, 150}}), {0, 200}, {400, 200}, {105, 200}},
        {"vertical line on equal prices: full height", P::Record(kDrawVerLine, {{10, 100}, {20, 100}}), {105, 0},
         {105, 300}, {105, 200}},
        {"ray to the right", P::Record(kDrawRay, {{10, 100}, {20, 150}}), {105, 200}, {400, 53}, {105, 200}},
        {"ray with its second anchor on the left: to the left edge", P::Record(kDrawRay, {{20, 100}, {10, 150}}),
         {205, 200}, {0, 98}, {205, 200}},
        {"horizontal ray to the left", P::Record(kDrawHorRay, {{20, 100}, {10, 150}}), {205, 200}, {0, 200}, {205, 200}},
        {"arrow", P::Record(kDrawArrow, {{10, 100}, {20, 150}}), {105, 200}, {205, 150}, {105, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* line = Build<XDrawLine>(c.record);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(Same(line->start, c.start)) << line->start.x << "," << line->start.y;
        EXPECT_TRUE(Same(line->end, c.end)) << line->end.x << "," << line->end.y;
        EXPECT_TRUE(Same(line->handle1, c.handle1));
        // Checks both directions: an arrow must be built as the arrow class, and no other kind may
        // be.
        EXPECT_EQ(dynamic_cast<const XDrawLineArrow*>(line) != nullptr, c.record.type == kDrawArrow);
    }
    // The record has one of the two anchors a segment needs, as it does between the user's two
    // clicks.
    XDrawRecord placing = P::Record(kDrawSegment, {{10, 100}});
    EXPECT_EQ(Build<XDrawLine>(placing), nullptr) << "a second anchor not placed yet: nothing";
}

TEST_F(Builders, PriceLabelLine) {
    // The second anchor lies to the left at another price, bar 5 at 120, to show that neither its
    // side nor its price changes the line.
    const auto* line = Build<XDrawHorLineText>(P::Record(kDrawPriceLabelLine, {{10, 100}, {5, 120}}));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(Same(line->start, {105, 200}));
    EXPECT_TRUE(Same(line->end, {400, 200})) << "always to the right, at the first price";
    EXPECT_EQ(line->label, CString(L"100.00"));
    // The label box stands on the line and starts at the anchor. Its width and height are only
    // bounded from below, since they depend on the font.
    EXPECT_EQ(line->labelBox.left, 105);
    EXPECT_EQ(line->labelBox.bottom, 200);
    EXPECT_GT(line->labelBox.right - line->labelBox.left, 16);
    EXPECT_LT(line->labelBox.top, 200);
    // The recorder is set up after Build has painted, so it holds the primitives of this one Draw.
    PrimitiveRecorder log(&canvas->dc);
    pixels.board.Draw(&canvas->dc);
    EXPECT_EQ(Texts(log.Primitives()), (std::vector<std::wstring>{L"100.00"}));
}

TEST_F(Builders, ParallelsAndChannels) {
    {
        SCOPED_TRACE("the first two anchors on one bar: both lines vertical, the second at the third anchor");
        // Two anchors at x 105 give a line without a slope, so both lines run from the bottom,
        // 300, to the top, 0. The third anchor, bar 20 at price 120, sets the second line's x to
        // 205 and its handle to (205, 180).
        const auto* lines = Build<XDrawParallelLine>(P::Record(kDrawParallelLines, {{10, 100}, {10, 150}, {20, 120}}));
        ASSERT_NE(lines, nullptr);
        ASSERT_TRUE(lines->hasThird);
        EXPECT_TRUE(Same(lines->lineAStart, {105, 300}));
        EXPECT_TRUE(Same(lines->lineAEnd, {105, 0}));
        EXPECT_TRUE(Same(lines->lineBStart, {205, 300}));
        EXPECT_TRUE(Same(lines->lineBEnd, {205, 0}));
        EXPECT_TRUE(Same(lines->handle3, {205, 180}));
    }
    {
        SCOPED_TRACE("a horizontal channel at y 200 with its third anchor at 180: the third line at 220");
        const auto* channel =
            Build<XDrawParallelLine3>(P::Record(kDrawPriceChannel, {{5, 100}, {15, 100}, {10, 120}}));
        ASSERT_NE(channel, nullptr);
        // Line A is at 200 and the third anchor 20 pixels above it at 180, so line C lies 20
        // below, at 220.
        EXPECT_EQ(channel->lineBStart.y, 180);
        EXPECT_EQ(channel->lineCStart.y, 220);
        EXPECT_EQ(channel->lineCEnd.y, 220);
        // The channel's lines do not stop at the anchors' bars, x 55 and 155, but run from edge to
        // edge.
        EXPECT_EQ(channel->lineCStart.x, 0);
        EXPECT_EQ(channel->lineCEnd.x, 400);
    }
    {
        SCOPED_TRACE("a sloped channel: the third line as far on the other side");
        // A through (55, 200) and (155, 150); the third anchor (105, 230) lies 55 pixels below it.
        const auto* channel =
            Build<XDrawParallelLine3>(P::Record(kDrawPriceChannel, {{5, 100}, {15, 150}, {10, 70}}));
        ASSERT_NE(channel, nullptr);
        // B runs 55 below A, C 55 above: y = 145 - (x - 55) / 2.
        const auto lineC = [](int x) { return 145 - (x - 55) / 2.0; };
        // The expected y is computed at whatever x the builder chose as an end, so the check holds
        // wherever the line is cut. At x 105 line A is at 175, the anchor at 230 is 55 lower, and
        // so C starts from 200 - 55 = 145 at x 55. One pixel is allowed for rounding.
        EXPECT_NEAR(channel->lineCStart.y, lineC(channel->lineCStart.x), 1.0);
        EXPECT_NEAR(channel->lineCEnd.y, lineC(channel->lineCEnd.x), 1.0);
        const auto lineB = [](int x) { return 255 - (x - 55) / 2.0; };
        EXPECT_NEAR(channel->lineBStart.y, lineB(channel->lineBStart.x), 1.0);
        EXPECT_NEAR(channel->lineBEnd.y, lineB(channel->lineBEnd.x), 1.0);
    }
    {
        SCOPED_TRACE("while the third anchor is being placed: line A alone");
        // Unlike a segment with one anchor, a channel with two of its three is built already, with
        // hasThird telling the painter to leave out lines B and C.
        const auto* lines = Build<XDrawParallelLine3>(P::Record(kDrawPriceChannel, {{5, 100}, {15, 150}}));
        ASSERT_NE(lines, nullptr);
        EXPECT_FALSE(lines->hasThird);
        PrimitiveRecorder log(&canvas->dc);
        pixels.board.Draw(&canvas->dc);
        EXPECT_EQ(Segments(log.Primitives()).size(), 1u);
    }
}

TEST_F(Builders, PeriodLines) {
    const auto* period = Build<XDrawPeriod>(P::Record(kDrawPeriodLines, {{10, 100}, {15, 120}}));
    ASSERT_NE(period, nullptr);
    // The period is the distance between the anchors in bars, 15 - 10, and not in pixels.
    EXPECT_EQ(period->period, 5);
    EXPECT_EQ(period->baseStart.x, 105) << "the base line at the first anchor";
    // The last line is at bar 35, x 355; the next would be bar 40 at x 405, beyond the 400 pixels
    // of the chart. The base line at 105 is kept apart and is not in this list.
    EXPECT_EQ(period->lineXs, (std::vector<int>{155, 205, 255, 305, 355})) << "from the second anchor on, every 5 bars";
    EXPECT_EQ(period->top, 0);
    EXPECT_EQ(period->bottom, 300);
    PrimitiveRecorder log(&canvas->dc);
    pixels.board.Draw(&canvas->dc);
    // The period is written once, however many lines are drawn.
    EXPECT_EQ(Texts(log.Primitives()), (std::vector<std::wstring>{L"周期:5"}));

    XDrawStyle between;
    between.VerExtend = XDrawStyle::kBetweenPrices;
    period = Build<XDrawPeriod>(P::Record(kDrawPeriodLines, {{10, 100}, {15, 120}}), between);
    ASSERT_NE(period, nullptr);
    // Between the prices the lines run from 300 - 120 = 180 down to 300 - 100 = 200 instead of
    // over the full height.
    EXPECT_EQ(period->top, 180);
    EXPECT_EQ(period->bottom, 200);

    // A distance of 0 bars, or of -5 as in the next case, gives no step to repeat to the right, so
    // no shape is built.
    EXPECT_EQ(Build<XDrawPeriod>(P::Record(kDrawPeriodLines, {{10, 100}, {10, 120}})), nullptr) << "one bar";
    EXPECT_EQ(Build<XDrawPeriod>(P::Record(kDrawPeriodLines, {{15, 100}, {10, 120}})), nullptr) << "reversed";
}

TEST_F(Builders, FibonacciLinesStopAtTheLastBar) {
    const int last = P::kBars - 1;
    // The base lies ten bars before the last one. Offset 8 still falls on a bar, while the next
    // Fibonacci number, 13, would be three bars past the end.
    const auto* fibonacci = Build<XDrawFibonacci>(P::Record(kDrawFibonacciLines, {{last - 10, 100}, {last, 150}}));
    ASSERT_NE(fibonacci, nullptr);
    EXPECT_EQ(fibonacci->labels, (std::vector<int>{0, 1, 2, 3, 5, 8}));
    std::vector<int> xs;
    for (const int k : fibonacci->labels) xs.push_back(P::X(last - 10 + k));
    EXPECT_EQ(fibonacci->lineXs, xs);
    // The sequence is state shared between builds, and asking for the next offset uses one up.
    // This call takes the 0, so the sequence is reset before the board draws again.
    EXPECT_EQ(NextFibonacciOffset(), 0) << "the next build starts over";
    ResetFibonacciOffset();
    pixels.board.Draw(&canvas->dc);
    // Still six after a second painting: the labels are made anew and not appended to the old
    // ones.
    EXPECT_EQ(pixels.ShapeAt<XDrawFibonacci>(0)->labels.size(), 6u) << "and so does a repaint";
}

TEST_F(Builders, LevelLinesReachByTheirExtent) {
    struct Case {
        int extent;
        int left, right;
    };
    // The anchors are at x 205 and 105, the first to the right of the second. Left and right
    // therefore mean the outer anchors by position: reaching to the left still ends at 205, and
    // reaching to the right still begins at 105.
    const Case cases[] = {{XDrawStyle::kBothEdges, 0, 400},
                          {XDrawStyle::kToLeft, 0, 205},
                          {XDrawStyle::kToRight, 105, 400},
                          {XDrawStyle::kBetweenAnchors, 105, 205}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extent);
        XDrawStyle style;
        style.HorExtend = c.extent;
        const auto* golden = Build<XDrawGoldenSection>(P::Record(kDrawGoldenSection, {{20, 200}, {10, 100}}), style);
        ASSERT_NE(golden, nullptr);
        EXPECT_TRUE(Same(golden->baseStart, {c.left, 100}));
        EXPECT_TRUE(Same(golden->baseEnd, {c.right, 100}));
        EXPECT_TRUE(Same(golden->topStart, {c.left, 200}));
        // The base is the first anchor's price even when it is the higher one: 200 gives the base
        // line at y 100, and 100 the top line at y 200.
        EXPECT_EQ(golden->basePrice, 200.0f);
        EXPECT_EQ(golden->topPrice, 100.0f);
        // Percent lines must follow the same four extents as the golden section.
        const auto* percent = Build<XDrawPercent>(P::Record(kDrawPercentLines, {{20, 200}, {10, 100}}), style);
        ASSERT_NE(percent, nullptr);
        EXPECT_TRUE(Same(percent->baseEnd, {c.right, 100}));
    }
}

TEST_F(Builders, PlacedAndClosedShapes) {
    const auto* triangle = Build<XDrawTriangle>(P::Record(kDrawTriangle, {{10, 100}, {20, 100}, {10, 200}}));
    ASSERT_NE(triangle, nullptr);
    // The default style is in use here, so it has the angles switched on.
    EXPECT_TRUE(triangle->showAngles);
    EXPECT_TRUE(triangle->hasThird);
    EXPECT_TRUE(Same(triangle->vertex3, {105, 100}));

    const auto* arc = Build<XDrawArc>(P::Record(kDrawArc, {{10, 100}, {15, 150}}));
    ASSERT_NE(arc, nullptr);
    EXPECT_TRUE(Same(arc->point2, {155, 150}));
    const auto* circle = Build<XDrawCircular>(P::Record(kDrawCircle, {{10, 100}, {15, 150}}));
    ASSERT_NE(circle, nullptr);
    // The first anchor is the centre; the second one does not move it.
    EXPECT_TRUE(Same(circle->centre, {105, 200}));

    const auto* rise = Build<XDrawRiseFallMaker>(P::Record(kDrawRiseMarker, {{10, 100}}));
    ASSERT_NE(rise, nullptr);
    // The marker's box reaches five pixels to each side of its anchor at (105, 200).
    EXPECT_EQ(CRect(rise->box), CRect(100, 195, 110, 205));
    EXPECT_TRUE(rise->rise);
    const auto* fall = Build<XDrawRiseFallMaker>(P::Record(kDrawFallMarker, {{10, 100}}));
    ASSERT_NE(fall, nullptr);
    EXPECT_FALSE(fall->rise);

    XDrawStyle style;
    style.Clr = RGB(1, 2, 3);
    style.Ft = 16;
    XDrawRecord note = P::Record(kDrawTextNote, {{10, 100}});
    note.text = "\xD7\xA2\xCA\xCD";  // "注释" in code page 936
    const auto* text = Build<XDrawText>(note, style);
    ASSERT_NE(text, nullptr);
    // The record holds code page 936 bytes, and the shape holds the wide text converted from them.
    EXPECT_EQ(text->text, CString(L"注释"));
    EXPECT_EQ(text->fontHeight, 16);
    EXPECT_EQ(text->color, RGB(1, 2, 3));
    EXPECT_TRUE(Same(text->handle, {105, 200}));

    // A wave ruler takes three anchors and has two here, so it is built without its third price.
    const auto* ruler = Build<XDrawWaveRuler>(P::Record(kDrawWaveRuler, {{5, 100}, {10, 150}}));
    ASSERT_NE(ruler, nullptr);
    EXPECT_FALSE(ruler->hasThird);
    EXPECT_EQ(ruler->price3, 0.0f) << "no levels while the third point is being placed";

    // A note without text and the two commands paint nothing but keep their index.
    XDrawRecord empty = P::Record(kDrawTextNote, {{10, 100}});
    // This recorder is set up before Paint, so it sees all that painting the five records draws.
    PrimitiveRecorder log(&canvas->dc);
    pixels.Paint(&canvas->dc, {empty, P::Record(kDrawDeleteAll, {}), P::Record(kDrawHideAll, {}),
                               P::Record(29, {{5, 100}, {10, 100}}), P::Record(kDrawSegment, {{5, 100}, {15, 100}})});
    ASSERT_EQ(pixels.board.GetShapes().size(), 5u);
    // A record that draws nothing, type 29 among them, gets an empty shape of type 0, so that
    // shape i always belongs to record i.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(pixels.board.GetShapes()[i]->GetType(), 0) << i;
    EXPECT_EQ(Segments(log.Primitives()).size(), 1u);
    // The point (105, 200) is on the segment from x 55 to x 155. Its index is 4, its place among
    // all records, although it is the only one visible.
    EXPECT_EQ(pixels.board.IndexAt(POINT{P::X(10), P::Y(100)}), 4);
}

}  // namespace
