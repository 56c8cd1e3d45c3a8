/*
 * Checks the chart objects built from condition and price series: poly lines through marked bars,
 * outlined and translucent boxes from a start to an end, and boxes round runs of equal pairs, plus
 * the test for prices that show as zero. Place gives an object its rectangle, visible bars and a
 * scale on which a value v lies at y = 100 - 10v. The tests then draw into the fixture's bitmap
 * and compare the recorded calls or the object's own shapes. One table of cases serves the
 * outlined and the translucent boxes, which keep the same boxes but do not paint the same ones.
 */
#include "app/charts/chart_poly_line.h"
#include "app/charts/chart_price.h"
#include "app/charts/chart_qenbox.h"
#include "app/charts/chart_rect_box.h"
#include "app/charts/draw_rectangle.h"
#include "app/charts/draw_transparent_rect.h"
#include "tests/app/charts/chart_test_support.h"

#include <cfloat>
#include <cmath>

using namespace chart_test;

namespace {

// Marks a bar without a value: the objects under test treat DBL_MAX as missing, not as a price.
constexpr double M = DBL_MAX;

class BoxesTest : public ChartTest {
protected:
    // Values 0 to 10 over the rectangle's height.
    template <class Object>
    void Place(Object& o, CRect rect, int visible, int first = 0) {
        // The last two arguments are the values at the top and the bottom of the rectangle.
        PlaceObject(o, rect, visible, first, 10, 0);
    }
    // The bitmap is not cleared between the cases of one test, so the looping tests compare
    // recorded calls and shapes, not pixels.
    std::unique_ptr<MemoryBitmap> canvas = Canvas(500, 100);
};

TEST_F(BoxesTest, APolyLineRunsOnToItsNearestPointsOutsideTheView) {
    // Points at bars 3 and 50 only; bars 10 to 40 shown, 10 pixels apart (centre 5 + 10n).
    std::vector<double> presence(60, 0), values(60, 0);
    presence[3] = presence[50] = 1;
    values[3] = 2, values[50] = 8;
    XChartPloyLine line(nullptr);
    line.SetData(presence.data(), values.data(), 60);
    line.SetColor(RGB(9, 9, 200));
    // Bar 10 is the first shown, which puts bar 3 seven bars to the left of the view and bar 50
    // ten bars past the last one shown. Without these two outside points there would be no segment
    // to draw across the pane.
    Place(line, CRect(0, 0, 310, 100), 31, 10);
    PrimitiveRecorder log(&canvas->dc);
    line.Draw(&canvas->dc);
    const auto& points = line.GetCurve().points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 5 - 70);
    EXPECT_EQ(points[0].y, 80);
    EXPECT_EQ(points[1].x, 5 + 400);
    EXPECT_EQ(points[1].y, 20);
    ASSERT_EQ(log.Of(PrimitiveKind::Polyline).size(), 1u);
    // At x 155 the segment from (-65, 80) to (405, 20) passes y 51.9.
    int lit = 0;
    // Looks at a few rows round 51.9, since which pixel the pen lights there depends on how the
    // line is rasterised.
    for (int y = 49; y <= 55; ++y) lit += canvas->dc.GetPixel(155, y) == RGB(9, 9, 200);
    EXPECT_GE(lit, 1) << "one segment across the pane";
    EXPECT_EQ(canvas->dc.GetPixel(311, 20), kCanvas) << "clipped to the rectangle";
    // Hit 3 is on the line, 1 elsewhere in the rectangle and 0 beyond its right edge at 310.
    const POINT on{155, 52}, off{155, 5}, outside{400, 50};
    EXPECT_EQ(line.HitTest(&on), 3);
    EXPECT_EQ(line.HitTest(&off), 1);
    EXPECT_EQ(line.HitTest(&outside), 0);
    double min = 0, max = 0;
    // Bars 10 to 40 all hold 0, and the 2 and 8 that the line runs through lie outside them, so
    // the range does not cover the drawn points.
    ASSERT_TRUE(line.GetMinMax(&min, &max));
    EXPECT_EQ(max, 0) << "the visible values, present or not";

    // An invalid value is skipped like an absent one.
    presence[20] = 1, values[20] = M;
    line.SetData(presence.data(), values.data(), 60);
    line.Draw(&canvas->dc);
    EXPECT_EQ(line.GetCurve().points.size(), 2u);
}

TEST_F(BoxesTest, SeveralPointsABarSpreadOverThePlot) {
    struct Case {
        bool edgeAligned;
        LONG first, last;
    };
    // 60 bars of 4 points over 478 pixels: 239 steps of 2 edge to edge, else 240 steps from a
    // quarter of the half bar.
    const Case cases[] = {{true, 0, 478}, {false, 0, 477}};
    // Edge to edge the step is 478 / 239 = 2, and the last point lands on 478. Otherwise it is 478
    // / 240, about 1.99, and the first point lies half a step in, at 0.996; the ends 0.996 and
    // 477.004 become pixels 0 and 477.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edgeAligned);
        std::vector<double> presence(240, 1), values(240);
        for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 10);
        XChartPloyLine line(nullptr);
        line.SetPointsPerBar(4);
        line.SetEdgeAligned(c.edgeAligned);
        line.SetData(presence.data(), values.data(), 240);
        Place(line, CRect(0, 0, 478, 100), 60);
        line.Draw(&canvas->dc);
        const auto& points = line.GetCurve().points;
        ASSERT_EQ(points.size(), 240u);
        EXPECT_EQ(points.front().x, c.first);
        EXPECT_EQ(points.back().x, c.last);
        if (c.edgeAligned) {
            EXPECT_EQ(points[100].x, 200);
        }
    }
}

TEST_F(BoxesTest, PointsAreSetOnlyInsideTheSeriesAndGrowingAddsZeros) {
    XChartPloyLine line(nullptr);
    line.Resize(3);
    // The arguments are presence, value and position. A position must be at least 0 and below the
    // length, here 3; the two calls after this one change nothing.
    line.SetPoint(1, 5, 2);
    line.SetPoint(1, 9, 3);   // the length: nothing
    line.SetPoint(1, 9, -1);
    EXPECT_EQ(line.GetCount(), 3);
    EXPECT_EQ(line.GetValue(2), 5);
    EXPECT_EQ(line.GetValue(7), 5) << "past the end: the last";
    line.Resize(1);
    line.Resize(3);
    EXPECT_EQ(line.GetValue(2), 0) << "a grown position is 0, not what it held before";
    line.Clear();
    EXPECT_EQ(line.GetValue(0), DBL_MAX) << "the sentinel without values";
    double min = 0, max = 0;
    EXPECT_FALSE(line.GetMinMax(&min, &max));
}

// One set of start and end marks with the boxes it must give. A price counts only where its
// condition is set. The spans are the boxes the object keeps, while drawn counts those painted as
// outlines. That can be fewer: the box from bar 0 to bar 9 is kept, but with both corners outside
// the view it has no outline.
struct BoxCase {
    const char* what;
    std::vector<double> startCondition, startPrice, endCondition, endPrice;
    std::vector<std::pair<int, int>> spans;  // start bar, end bar
    size_t drawn;
};

// Ten bars, bars 3 to 7 shown 100 pixels apart (centre 50 + 100n).
const BoxCase kBoxCases[] = {
    {"a box from before the view into it is drawn",
     {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 4, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 6, 0, 0, 0, 0, 0}, {{1, 4}}, 1},
    {"one wholly left of the view is neither drawn nor kept",
     {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 6, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 0},
    {"one with both corners outside is not drawn",
     {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 6}, {{0, 9}}, 0},
    {"an invalid start opens nothing and ignores its own end",
     {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, M, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 5, 0, 0, 0, 0, 0, 0}, {}, 0},
    {"an open box stays open over an invalid start",
     {0, 0, 1, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 3, 0, M, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 1, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 9, 0, 7, 0, 0, 0}, {{2, 6}}, 1},
    {"two starts before an end: the second",
     {0, 0, 0, 1, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 3, 0, 4, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 8, 0, 0, 0}, {{5, 6}}, 1},
    {"a box is closed by its first end",
     {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 3, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 1, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 8, 0, 6, 0, 0, 0}, {{3, 4}}, 1},
    {"an end with an invalid price leaves the box open",
     {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 3, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 1, 0, 1, 0, 0, 0}, {0, 0, 0, 0, M, 0, 6, 0, 0, 0}, {{3, 6}}, 1},
};

// A valid start opens a box, or replaces one already open, and the first end with a valid price
// closes it. A bar whose start has no valid price is passed over whole, its end included: with a
// start at bar 2 and such a bar at 4, the end at 4 is ignored and the box closes at 6.
TEST_F(BoxesTest, BoxesOpenAtAStartAndCloseAtTheFirstEnd) {
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.what);
        XChartRectBox boxes(nullptr);
        boxes.SetColor(RGB(1, 2, 3));
        boxes.SetData(c.startCondition.data(), c.startPrice.data(), c.endCondition.data(), c.endPrice.data(), 10);
        Place(boxes, CRect(0, 0, 500, 100), 5, 3);
        PrimitiveRecorder log(&canvas->dc);
        boxes.Draw(&canvas->dc);
        std::vector<std::pair<int, int>> spans;
        for (const auto& box : boxes.GetBoxes()) {
            // Undoes the layout: bar b is centred on 50 + 100 (b - 3), so a corner at x = -150 is
            // bar 1. The differences are whole hundreds, so the division is exact for bars left of
            // the view too.
            spans.emplace_back((box->corner1.x - 50) / 100 + 3, (box->corner2.x - 50) / 100 + 3);
            const int start = spans.back().first, end = spans.back().second;
            EXPECT_EQ(box->corner1.y, 100 - 10 * static_cast<int>(c.startPrice[static_cast<size_t>(start)]));
            EXPECT_EQ(box->corner2.y, 100 - 10 * static_cast<int>(c.endPrice[static_cast<size_t>(end)]));
        }
        EXPECT_EQ(spans, c.spans);
        const auto lines = log.Of(PrimitiveKind::LineTo);
        EXPECT_EQ(lines.size(), 4 * c.drawn) << "four edges a box drawn";
        for (const Primitive& p : lines) EXPECT_EQ(p.pen.color, RGB(1, 2, 3));
    }

    // The range: the valid start prices where a start holds and the valid end prices where an
    // end holds, over the visible bars.
    const double start[] = {1, 0, 1, 0}, startPrice[] = {9, 1, M, 1}, end[] = {0, 1, 0, 1}, endPrice[] = {8, 2, 8, 7};
    XChartRectBox boxes(nullptr);
    boxes.SetData(start, startPrice, end, endPrice, 4);
    // Shows bars 1 to 3, so the start price 9 at bar 0 is out. Bar 2 has a start without a price,
    // and its end price 8 has no end condition. What remains are the end prices 2 and 7.
    Place(boxes, CRect(0, 0, 500, 100), 3, 1);
    double min = 0, max = 0;
    ASSERT_TRUE(boxes.GetMinMax(&min, &max));
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 7);

    // The shapes of one paint are taken again at the next, but one that is still held elsewhere
    // is left as it was.
    boxes.Draw(&canvas->dc);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    const auto held = boxes.GetBoxes()[0];
    const POINT corner = held->corner2;
    // Moves the end at bar 1 from price 2 to 1, so the new box's corner goes from y 80 to y 90
    // while the held one must stay at 80.
    const double later[] = {0, 1, 0, 6};
    boxes.SetData(start, startPrice, end, later, 4);
    boxes.Draw(&canvas->dc);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(held->corner2.y, corner.y);
    EXPECT_NE(boxes.GetBoxes()[0]->corner2.y, corner.y);
}

// The state at the first visible bar must be the same as if every earlier bar had been walked in
// order. That includes an end on the start's own bar, which closes the box there, so the valid end
// at bar 32 finds nothing open.
TEST_F(BoxesTest, WhatOpenedLongBeforeTheViewDecidesWhatReachesIntoIt) {
    // 40 bars, bars 30 to 34 shown 100 pixels apart; the bars before the view set on the way.
    struct Early {
        const char* what;
        std::vector<std::pair<int, double>> starts, ends;  // bar, price
        std::vector<std::pair<int, int>> spans;
    };
    const Early cases[] = {
        {"a box open from bar 5 over an invalid start (and its end) at 20", {{5, 4}, {20, M}}, {{20, 5}, {32, 6}},
         {{5, 32}}},
        {"one closed at its own bar is not reopened by a later end", {{5, 4}}, {{5, 2}, {32, 6}}, {}},
        {"one closed before the view leaves nothing open", {{5, 4}}, {{12, 2}, {32, 6}}, {}},
        {"the later of two starts before the view", {{5, 4}, {25, 3}}, {{32, 6}}, {{25, 32}}},
        {"an end with no price before the view leaves the box open", {{5, 4}}, {{12, M}, {32, 6}}, {{5, 32}}},
    };
    for (const Early& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> start(40, 0), startPrice(40, 0), end(40, 0), endPrice(40, 0);
        // Spreads the listed marks over the full series. A price of M still sets its condition,
        // which is what makes a start or an end invalid and not just absent.
        const auto set = [](const auto& marks, std::vector<double>& condition, std::vector<double>& prices) {
            for (const auto& [bar, price] : marks)
                condition[static_cast<size_t>(bar)] = 1, prices[static_cast<size_t>(bar)] = price;
        };
        set(c.starts, start, startPrice);
        set(c.ends, end, endPrice);
        XChartRectBox boxes(nullptr);
        boxes.SetData(start.data(), startPrice.data(), end.data(), endPrice.data(), 40);
        Place(boxes, CRect(0, 0, 500, 100), 5, 30);
        boxes.Draw(&canvas->dc);
        std::vector<std::pair<int, int>> spans;
        for (const auto& box : boxes.GetBoxes())
            spans.emplace_back((box->corner1.x - 50) / 100 + 30, (box->corner2.x - 50) / 100 + 30);
        EXPECT_EQ(spans, c.spans);
    }
}

// Takes the cases of the outlined boxes with a different rule for painting: every box kept is
// blended, also the one from bar 0 to bar 9 that covers the view with both corners outside it. An
// outline has no edge to show there, but a filled area does.
TEST_F(BoxesTest, TranslucentBoxesAreNormalisedAndBlendedOnce) {
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> alpha(10, 80);
        XChartTransparentRect boxes(nullptr);
        boxes.SetData(c.startCondition.data(), c.startPrice.data(), c.endCondition.data(), c.endPrice.data(),
                      alpha.data(), 10);
        Place(boxes, CRect(0, 0, 500, 100), 5, 3);
        PrimitiveRecorder log(&canvas->dc);
        boxes.Draw(&canvas->dc);
        EXPECT_EQ(boxes.GetBoxes().size(), c.spans.size());
        // The corners come in time order and the end price may be above or below the start price,
        // so top and bottom have to be put in order before the area is filled.
        for (const auto& box : boxes.GetBoxes()) EXPECT_LE(box->box.top, box->box.bottom) << "normalised";
        // A box whose corners both lie outside still reaches across the view: it is blended.
        const size_t touching = c.spans.size();
        EXPECT_EQ(log.Of(PrimitiveKind::AlphaBlend).size(), touching) << "each box blended once";
    }

    // The opacity: its low 8 bits, 125 when the formula has none.
    struct Alpha {
        double value;
        int alpha;
    };
    // 300 is 256 + 44, so its low 8 bits give 44. NaN and DBL_MAX of either sign count as no
    // opacity and give 125.
    const Alpha alphas[] = {{80, 80}, {300, 44}, {M, 125}, {std::nan(""), 125}, {-DBL_MAX, 125}};
    for (const Alpha& a : alphas) {
        const double start[] = {1, 0}, startPrice[] = {3, 0}, end[] = {0, 1}, endPrice[] = {0, 8};
        // The opacity is read at bar 0, where the box starts; the 0 at its end bar must not make
        // it invisible.
        const double alpha[] = {a.value, 0};
        XChartTransparentRect boxes(nullptr);
        boxes.SetColor(RGB(250, 0, 0));
        boxes.SetData(start, startPrice, end, endPrice, alpha, 2);
        Place(boxes, CRect(0, 0, 500, 100), 2);
        PrimitiveRecorder log(&canvas->dc);
        boxes.Draw(&canvas->dc);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0]->alpha, a.alpha) << a.value;
        // Two bars of 250 pixels are centred on 125 and 375. The end price 8 gives y 20 and the
        // start price 3 gives y 70.
        EXPECT_EQ(CRect(boxes.GetBoxes()[0]->box), CRect(125, 20, 375, 70)) << "the end above the start is the top";
        const auto blends = log.Of(PrimitiveKind::AlphaBlend);
        ASSERT_EQ(blends.size(), 1u);
        // The recorder reports the opacity of a blend in its format field.
        EXPECT_EQ(blends[0].format, static_cast<UINT>(a.alpha));
        const POINT inside{200, 50}, outside{450, 50};
        EXPECT_EQ(boxes.HitTest(&inside), 3);
        EXPECT_EQ(boxes.HitTest(&outside), 1);
    }
}

// A box spans a run of bars with the same pair, from the left edge of its first bar to the right
// edge of its last, with the first value as its top and the second as its bottom. Pairs (5, 3) on
// bars 0 to 2 give x 0 to 300 and y 50 to 70. An invalid bar neither ends a run nor starts one, so
// the run goes on across it.
TEST_F(BoxesTest, ValueBoxesFollowRunsOfEqualPairs) {
    struct Case {
        const char* what;
        std::vector<double> first, second;
        std::vector<CRect> boxes;
    };
    // Five bars 100 pixels wide: bar a's left edge is 100 a; values map y = 100 - 10 v.
    const Case cases[] = {
        {"two runs", {5, 5, 5, 6, 6}, {3, 3, 3, 2, 2}, {{0, 50, 300, 70}, {300, 40, 500, 80}}},
        {"a zero pair draws nothing", {0, 0, 5, 5, 5}, {0, 0, 3, 3, 3}, {{200, 50, 500, 70}}},
        {"the first below the second: one pixel at the first", {4, 4, 4, 4, 4}, {7, 7, 7, 7, 7}, {{0, 60, 500, 61}}},
        {"an invalid bar ends nothing", {5, M, 5, 6, 6}, {3, 3, 3, 2, 2}, {{0, 50, 300, 70}, {300, 40, 500, 80}}},
        {"the run open at an invalid last bar reaches the end", {5, 5, 6, 6, M}, {3, 3, 2, 2, 2},
         {{0, 50, 200, 70}, {200, 40, 500, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XChartQenbox boxes(nullptr);
        // A width of 3 is asked for to show that only the style and the colour of the pen are
        // taken over.
        boxes.SetPen(PS_DOT, 3, RGB(4, 5, 6));
        boxes.SetData(c.first.data(), c.second.data(), 5);
        Place(boxes, CRect(0, 0, 500, 100), 5);
        PrimitiveRecorder log(&canvas->dc);
        boxes.Draw(&canvas->dc);
        std::vector<CRect> drawn;
        for (const Primitive& p : log.Of(PrimitiveKind::Rectangle)) {
            drawn.emplace_back(p.rect);
            EXPECT_EQ(p.pen.color, RGB(4, 5, 6));
            EXPECT_EQ(p.pen.width, 1) << "always one pixel";
            EXPECT_EQ(p.pen.BaseStyle(), PS_DOT);
            EXPECT_TRUE(p.brush.hollow);
        }
        EXPECT_EQ(drawn, c.boxes);
    }
    XChartQenbox boxes(nullptr);
    // The zero pair at bar 0 is no box and must not pull the minimum down to 0. At bar 2 the valid
    // 7 still counts although its partner is missing.
    const double first[] = {0, 5, 7}, second[] = {0, 2, M};
    boxes.SetData(first, second, 3);
    Place(boxes, CRect(0, 0, 500, 100), 3);
    double min = 0, max = 0;
    ASSERT_TRUE(boxes.GetMinMax(&min, &max));
    EXPECT_EQ(min, 2) << "not the zero pair";
    EXPECT_EQ(max, 7);
}

// A price counts as zero when it would be shown as zero with the given number of decimals,
// whatever its sign, so callers must pass the digits the chart displays.
TEST(PriceIsZero, ZeroAtTheShownDecimals) {
    struct Case {
        float price;
        int digits;
        bool zero;
    };
    // At two decimals 0.004 shows as 0.00 and 0.005 does not. Nine decimals are enough to show
    // 0.00000001, and a negative count must still give an answer: 0.4 is zero there, as it is with
    // no decimals.
    const Case cases[] = {{0.004f, 2, true}, {0.005f, 2, false}, {-0.004f, 2, true}, {0.4f, 0, true},
                          {0.6f, 0, false}, {0.00000001f, 9, false}, {0.4f, -1, true}, {0.0f, 3, true}};
    for (const Case& c : cases) EXPECT_EQ(XPriceIsZero(c.price, c.digits), c.zero) << c.price << " " << c.digits;
}

}  // namespace
