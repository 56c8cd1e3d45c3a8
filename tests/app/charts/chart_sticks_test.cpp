/*
 * Checks how formula sticks, volume sticks and ex-rights marks turn series of numbers into shapes
 * and pixels. The tests pass arrays to SetData, set the geometry with PlaceObject, paint onto an
 * in-memory canvas and compare the resulting shapes, and in places single pixels, with coordinates
 * worked out by hand. Painting has to come before the shapes, icons and marks are read, since
 * these describe the last paint. The value range is mostly 0 to 100 over 100 pixels, so a value v
 * lies at y = 100 - v.
 */
#include "app/charts/chart_stick_line.h"
#include "app/charts/chart_vol_stick.h"
#include "app/charts/chart_xdr.h"
#include "app/charts/draw_icon.h"
#include "tests/app/charts/chart_test_support.h"

#include <cfloat>
#include <algorithm>
#include <cmath>

using namespace chart_test;

namespace {

// Marks a missing value in a series; as a width or an empty flag it must give the same stick as
// NaN.
constexpr double M = DBL_MAX;

class SticksTest : public ChartTest {
protected:
    std::unique_ptr<MemoryBitmap> canvas = Canvas(400, 100);
};

TEST_F(SticksTest, StickWidthsAndKinds) {
    // A positive width counts quarters to each side of the centre. Width 4 reaches 4 x 11.9 = 47.6
    // pixels, so 2.4 and 97.6 are cut to 2 and 97; width 2 reaches 23.8 and gives 26 and 73.
    struct Case {
        const char* what;
        double width, empty;
        LONG left, right;
        int kind;
    };
    // One bar 100 pixels wide, centre 50: a body is 2 x 40 wide, a quarter is 100 / 2.1 / 4.
    const Case cases[] = {
        {"width -1: a candle body, empty 0: filled", -1, 0, 10, 90, XDrawStickLine::kFilled},
        {"width 4: the whole bar, empty -1: dotted", 4, -1, 2, 97, XDrawStickLine::kDotted},
        {"width 2, empty 1: outlined", 2, 1, 26, 73, 0},
        {"a missing width is a body, a missing empty outlined", M, M, 10, 90, 0},
        {"NaN alike", std::nan(""), std::nan(""), 10, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double condition = 1, first = 80, second = 20;
        XChartStickLine sticks(nullptr);
        sticks.SetColor(RGB(7, 70, 170));
        sticks.SetData(&condition, &first, &second, &c.width, &c.empty, 1);
        PlaceObject(sticks, CRect(0, 0, 100, 100), 1);
        // The cases share one canvas, so it is wiped before each paint; otherwise the filled stick
        // of the first case would still colour the middle pixel of the later ones.
        canvas->dc.FillSolidRect(0, 0, 400, 100, kCanvas);
        sticks.Draw(&canvas->dc);
        const XDrawStickLine& shape = sticks.GetShape();
        ASSERT_EQ(shape.sticks.size(), 1u);
        // The higher price gives the top edge: 80 lies at y 20 and 20 at y 80, whichever series it
        // came from.
        EXPECT_EQ(CRect(shape.sticks[0]), CRect(c.left, 20, c.right, 80));
        EXPECT_EQ(shape.kinds[0], c.kind);
        const COLORREF middle = canvas->dc.GetPixel(50, 50);
        // The point (50, 50) lies inside the stick in every case, so it keeps the canvas colour
        // unless the body is filled.
        EXPECT_EQ(middle == RGB(7, 70, 170), c.kind == XDrawStickLine::kFilled) << "only a filled stick fills";
        // A dotted outline sets every second pixel of the top edge from its left end.
        const bool dotted = canvas->dc.GetPixel(c.left, 20) == RGB(7, 70, 170) &&
                            canvas->dc.GetPixel(c.left + 1, 20) != RGB(7, 70, 170) &&
                            canvas->dc.GetPixel(c.left + 2, 20) == RGB(7, 70, 170);
        // A solid outline or a filled body also colours the second pixel of the edge, so the
        // alternating pattern is found for the dotted kind alone.
        EXPECT_EQ(dotted, c.kind == XDrawStickLine::kDotted);
    }
}

TEST_F(SticksTest, SticksNeedAConditionAndTwoValidPrices) {
    // Bar 1 fails on its condition and bar 2 on its missing first price, which leaves bars 0 and 3
    // with a stick.
    const double conditions[] = {1, 0, 1, 1}, first[] = {80, 80, M, 70}, second[] = {20, 20, 20, 30};
    const double widths[] = {-1, -1, -1, -1}, empties[] = {0, 0, 0, 0};
    XChartStickLine sticks(nullptr);
    sticks.SetData(conditions, first, second, widths, empties, 4);
    PlaceObject(sticks, CRect(0, 0, 400, 100), 4);
    sticks.Draw(&canvas->dc);
    EXPECT_EQ(sticks.GetShape().sticks.size(), 2u);
    // SetColor was not called here, so the stick takes its default from palette slot 38.
    EXPECT_EQ(sticks.GetShape().color, XGetColor(38));
    double min = 0, max = 0;
    ASSERT_TRUE(sticks.GetMinMax(&min, &max));
    EXPECT_EQ(min, 20);
    EXPECT_EQ(max, 80);
    // The first point lies on the stick of bar 3, which spans y 30 to 70 around x 350. The second
    // is over bar 1, which has no stick, but still inside the object's rectangle.
    const POINT on{350, 50}, off{150, 5};
    EXPECT_EQ(sticks.HitTest(&on), 3);
    EXPECT_EQ(sticks.HitTest(&off), 1);
    // An index before the series yields 80, the first price of bar 0, and not the 70 of the last
    // bar.
    EXPECT_EQ(sticks.GetValue(-1), 80);
    // Without one of the two price series nothing can be drawn, so the object ends up empty and
    // reports no range, even though a count of 4 is passed.
    sticks.SetData(conditions, first, nullptr, widths, empties, 4);
    EXPECT_EQ(sticks.GetCount(), 0);
    EXPECT_FALSE(sticks.GetMinMax(&min, &max));
}

TEST_F(SticksTest, VolumeSticksStandOnTheZeroLineAndKeepAPixel) {
    struct Case {
        const char* what;
        CRect rect;
        int visible;
        double bottom, volume;
        CRect stick;
    };
    // With the bottom at -25 the range is 125 over 100 pixels: volume 60 lies at (100 - 60) / 125
    // x 100 = 32 and the zero line at 80, where the stick ends instead of at the rectangle's foot.
    const Case cases[] = {
        // 100 pixels a bar, body half width 40; 0 .. 100 over 100 pixels.
        {"from the bottom", {0, 0, 100, 100}, 1, 0, 60, {10, 40, 90, 100}},
        {"a range below zero: from the zero line", {0, 0, 100, 100}, 1, -25, 60, {10, 32, 90, 80}},
        {"no height: one pixel", {0, 0, 100, 100}, 1, 0, 0, {10, 99, 90, 100}},
        // Two pixels a bar: no body half width, one pixel wide.
        {"no width: one pixel", {0, 0, 4, 100}, 2, 0, 60, {1, 40, 2, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two equal bars are supplied because the last case shows two; the others show only the
        // first.
        const double opens[] = {1, 1}, closes[] = {2, 2}, volumes[] = {c.volume, c.volume};
        XChartVolStick sticks(nullptr);
        sticks.SetData(opens, closes, volumes, 2);
        PlaceObject(sticks, c.rect, c.visible, 0, 100, c.bottom);
        sticks.Draw(&canvas->dc);
        ASSERT_FALSE(sticks.GetShape().sticks.empty());
        EXPECT_EQ(CRect(sticks.GetShape().sticks[0]), c.stick);
        EXPECT_EQ(sticks.GetShape().directions[0], 1) << "closed at or above the open";
    }
    // A flat range draws nothing; the range is 0 up to the largest visible volume.
    const double opens[] = {2, 1, 1}, closes[] = {1, 1, 1}, volumes[] = {50, -5, 30};
    XChartVolStick sticks(nullptr);
    sticks.SetData(opens, closes, volumes, 3);
    // Top and bottom are both 5, a range of no height that offers no scale to place a volume on.
    PlaceObject(sticks, CRect(0, 0, 300, 100), 3, 0, 5, 5);
    sticks.Draw(&canvas->dc);
    EXPECT_TRUE(sticks.GetShape().sticks.empty());
    // Starting from -1 shows that the 0 is really written. The range comes from the volumes, so it
    // is available although the placed value range is flat.
    double min = -1, max = 0;
    ASSERT_TRUE(sticks.GetMinMax(&min, &max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 50);
    // The same data is painted again with the default range 0 to 100, so the empty result above
    // was due to the range alone.
    PlaceObject(sticks, CRect(0, 0, 300, 100), 3);
    sticks.Draw(&canvas->dc);
    EXPECT_EQ(sticks.GetShape().sticks.size(), 2u) << "a negative volume takes no part";
    EXPECT_EQ(sticks.GetShape().directions[0], -1);
}

TEST_F(SticksTest, NarrowVolumeBarsMergeIntoAColumnPerPixelAndDirection) {
    struct Case {
        const char* what;
        int bars, visible, first;
    };
    const Case cases[] = {
        {"1,000 bars in 300 pixels", 1000, 1000, 0},
        {"the last column also with bars after the view", 1000, 600, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At 1,000 bars in 300 pixels a bar is 0.3 pixels wide, and at 600 visible bars 0.5, so
        // several bars fall on one pixel.
        std::vector<double> opens(static_cast<size_t>(c.bars)), closes(opens.size()), volumes(opens.size());
        for (size_t i = 0; i < opens.size(); ++i) {
            opens[i] = 10;
            closes[i] = (i * 7) % 5 < 2 ? 9 : 11;  // falls now and then
            // The volumes are whole numbers from 0 to 99, so on a scale of one pixel per unit the
            // column heights need no rounding.
            volumes[i] = static_cast<double>((i * 37) % 100);
        }
        XChartVolStick sticks(nullptr);
        sticks.SetData(opens.data(), closes.data(), volumes.data(), c.bars);
        PlaceObject(sticks, CRect(0, 0, 300, 100), c.visible, c.first);
        sticks.Draw(&canvas->dc);
        // One column per pixel and direction, the directions of a pixel in the order they came.
        struct Column {
            int x, direction;
            double largest;
        };
        std::vector<Column> expected;
        const double bar = 300.0 / c.visible;
        for (int n = 0; n < c.visible; ++n) {
            const size_t i = static_cast<size_t>(c.first + n);
            // The bar's centre is cut to a whole pixel. In the first case bars 0, 1 and 2 have
            // centres 0.15, 0.45 and 0.75, all pixel 0: a fall of volume 0 and rises of 37 and 74,
            // hence two columns of 0 and 74.
            const int x = static_cast<int>(bar / 2 + n * bar), direction = opens[i] <= closes[i] ? 1 : -1;
            auto same = std::find_if(expected.begin(), expected.end(),
                                     [&](const Column& k) { return k.x == x && k.direction == direction; });
            if (same == expected.end()) expected.push_back({x, direction, volumes[i]});
            else same->largest = std::max(same->largest, volumes[i]);
        }
        const XDrawVolStick& shape = sticks.GetShape();
        ASSERT_EQ(shape.sticks.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            // Merged columns have equal left and right edges, and one of volume 0 has no height;
            // the one-pixel minimum of the wider sticks does not apply here.
            EXPECT_EQ(CRect(shape.sticks[k]), CRect(expected[k].x, 100 - static_cast<int>(expected[k].largest),
                                                    expected[k].x, 100))
                << k;
            EXPECT_EQ(shape.directions[k], expected[k].direction) << k;
        }
        EXPECT_EQ(shape.sticks.back().left, 299) << "the last visible column";
        // Somewhere a rise, a fall and a rise again share a pixel: still two columns there.
        EXPECT_LE(shape.sticks.size(), 2u * 300u);
        // Guards the test itself: without two neighbouring columns on one pixel, the separation by
        // direction would go untested.
        bool shared = false;
        for (size_t k = 1; k < expected.size(); ++k) shared |= expected[k].x == expected[k - 1].x;
        EXPECT_TRUE(shared);
    }
}

TEST_F(SticksTest, ExRightsMarksStandAtTheFootAndAnswerTheirMark) {
    // Must outlive the paint, because its destructor resets the program path through which the
    // mark's picture is found.
    StudyInstallation install;
    const int marks[] = {0, 7, 0, -3, 12};
    XChartXdr xdr(nullptr);
    xdr.SetData(marks, 5);
    PlaceObject(xdr, CRect(0, 0, 500, 100), 5);  // centres 50, 150, ...
    xdr.Draw(&canvas->dc);
    // Refers to the object's own list, so it is read only before Clear.
    const auto& icons = xdr.GetIcons();
    ASSERT_EQ(icons.size(), 2u) << "marks above 0 only";
    // The shipped picture is 11 x 11.
    EXPECT_EQ(CRect(icons[0]->box), CRect(145, 100 - 11 - 8, 155, 100 - 8));
    // Bar 4 is centred on x 450, beyond the 400 pixel canvas, so only its box can be checked and
    // no pixel.
    EXPECT_EQ(CRect(icons[1]->box), CRect(445, 81, 455, 92));
    EXPECT_NE(canvas->dc.GetPixel(150, 86), kCanvas);
    struct Case {
        POINT at;
        int mark, hit;
    };
    // The hits tell three places apart: 3 on an icon, 1 inside the rectangle but off any icon, 0
    // outside it. Bar 3 at x 350 carries -3 and so has no icon, and y 120 lies below the
    // rectangle.
    const Case cases[] = {{{150, 86}, 7, 3}, {{450, 90}, 12, 3}, {{350, 86}, 0, 1}, {{150, 40}, 0, 1}, {{150, 120}, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(xdr.GetMarkAt(c.at), c.mark) << c.at.x << "," << c.at.y;
        EXPECT_EQ(xdr.HitTest(&c.at), c.hit) << c.at.x << "," << c.at.y;
    }
    EXPECT_EQ(xdr.GetValue(1), 7.0);
    // Index 5 is one past the last of the five marks and reads as 0.
    EXPECT_EQ(xdr.GetValue(5), 0.0);
    xdr.Clear();
    EXPECT_EQ(xdr.GetMarkAt({150, 86}), 0) << "after Clear, until the next paint";
    EXPECT_EQ(xdr.GetCount(), 0);
}

}  // namespace
