/*
 * Checks the arithmetic that turns slots and values into pixels and back. One group sets a
 * rectangle, a visible count and edge alignment on an XChartObject and reads back widths, indexes
 * and validity. The other maps numbers through an XValueRect into a RECT, on linear and semi-log
 * scales. Several rectangles start away from the origin, so a forgotten offset shows as a wrong
 * answer.
 */
#include "app/charts/chart_object.h"
#include "app/charts/value_rect.h"
#include "tests/app/charts/chart_test_support.h"

#include <cfloat>
#include <cmath>

using namespace chart_test;

namespace {

class SlotGeometry : public ChartTest {};

// The bar is the width over the visible count, or over the count less one when edge-aligned,
// because the outer slots then sit on the edges: 480 / 240 = 2.0. A single edge-aligned slot would
// divide by zero and takes the full width instead. The expected bodies agree with 0.4 of the bar,
// truncated: 2.5 gives 1, 2.0 gives 0.
TEST_F(SlotGeometry, BarWidthHalfBarBodyAndSlotUnderAPixel) {
    struct Case {
        const char* what;
        int width;
        int visible;
        bool edges;
        double bar, half;
        int body;
    };
    const Case cases[] = {
        {"one slot fills the width, centred", 300, 1, false, 300, 150, 120},
        {"one edge-aligned slot sits on the left edge", 300, 1, true, 300, 0, 120},
        {"241 edge-aligned slots in 480 pixels", 480, 241, true, 2.0, 0, 0},
        {"a body narrower than 2.5 pixels has half width 0", 300, 150, false, 2.0, 1.0, 0},
        {"at 2.5 pixels it is 1", 300, 120, false, 2.5, 1.25, 1},
        {"no slots", 300, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XChartObject o(nullptr);
        o.SetRect(CRect(20, 0, 20 + c.width, 100));
        o.SetVisibleCount(c.visible);
        o.SetEdgeAligned(c.edges);
        EXPECT_DOUBLE_EQ(o.GetBarWidth(), c.bar);
        EXPECT_DOUBLE_EQ(o.GetHalfBar(), c.half);
        EXPECT_EQ(o.GetBodyHalfWidth(), c.body);
    }
    XChartObject o(nullptr);
    o.SetRect(CRect(20, 0, 500, 100));
    o.SetVisibleCount(241);
    o.SetEdgeAligned(true);
    // Slot 0 on the left edge, slot 240 on the right one.
    EXPECT_DOUBLE_EQ(o.GetRect().left + o.GetHalfBar() + 240 * o.GetBarWidth(), 500.0);
    // The quotient is cut, not rounded: with 2-pixel slots from x 20, pixel 23 gives 3 / 2 = 1 and
    // pixel 499 gives 479 / 2 = 239.
    EXPECT_EQ(o.IndexFromX(20), 0);
    EXPECT_EQ(o.IndexFromX(23), 1);
    EXPECT_EQ(o.IndexFromX(499), 239);
    o.SetVisibleCount(0);
    EXPECT_EQ(o.IndexFromX(100), -1);
}

TEST_F(SlotGeometry, InvalidValuesAreTheSentinelsNotExtremeNumbers) {
    XChartObject o(nullptr);
    o.SetInvalidValue(-7.5);
    struct Case {
        double v;
        bool invalid;
    };
    // DBL_MIN is the smallest positive normal double, not the most negative number, so -DBL_MAX
    // can stay an ordinary value. NAN equals nothing, itself included, so equality alone would
    // miss it.
    const Case cases[] = {{DBL_MAX, true},   {DBL_MIN, true},    {NAN, true}, {INFINITY, true}, {-INFINITY, true},
                          {-7.5, true},      {-DBL_MAX, false},  {0, false},  {7.5, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(o.IsInvalidValue(c.v), c.invalid) << c.v;
        EXPECT_EQ(o.IsValidValue(c.v), !c.invalid) << c.v;
    }
}

TEST(ValueMapping, LinearValuesAndPixels) {
    const RECT r{0, 100, 200, 300};
    XValueRect v(0, 50, 10, 10);  // top 50, bottom 10
    EXPECT_EQ(v.YToPixelInt(r, 50, false), 100);
    EXPECT_EQ(v.YToPixelInt(r, 10, false), 300);
    EXPECT_EQ(v.YToPixelInt(r, 30, false), 200);
    EXPECT_EQ(v.YToPixelInt(r, 60, false), 50) << "outside the range falls outside the rectangle";
    EXPECT_EQ(v.YToPixelInt(r, 60, true), 100);
    EXPECT_EQ(v.YToPixelInt(r, 0, true), 300);
    EXPECT_DOUBLE_EQ(v.PixelToY(r, 200, false), 30);
    EXPECT_DOUBLE_EQ(v.PixelToY(r, 0, true), 50);
    EXPECT_DOUBLE_EQ(v.PixelToY(r, 400, true), 10);

    // Degenerate ranges and rectangles give fixed answers, never a division by zero.
    XValueRect flat(0, 20, 10, 20);
    EXPECT_EQ(flat.YToPixelInt(r, 20, false), 100) << "a flat range maps everything to the top";
    EXPECT_DOUBLE_EQ(flat.PixelToY(r, 250, false), 20) << "and every pixel shows its one value";
    EXPECT_DOUBLE_EQ(v.PixelToY(RECT{0, 100, 200, 100}, 100, false), 0.0) << "a rectangle with no height";

    // Unbounded values are clamped to +-2^27 before they become ints.
    XValueRect tiny(0, 1e-300, 10, 0);
    // The quotient overflows to infinity, which has no defined conversion to int. The result is
    // negative because larger values lie higher up, towards smaller pixels.
    EXPECT_EQ(tiny.YToPixelInt(r, DBL_MAX, false), -134217728);
    EXPECT_EQ(v.YToPixelInt(r, -DBL_MAX, false), 134217728);
    EXPECT_EQ(v.YToPixelInt(r, NAN, false), 0);
    EXPECT_EQ(XValueRect(0, 1, 1e-300, 0).XToPixel(r, 1e300, false), 134217728);
}

TEST(ValueMapping, HorizontalValuesLeftOfTheRectangleAreMinusOne) {
    const RECT r{100, 0, 300, 50};
    XValueRect v(-1, 0, 1, 0);
    EXPECT_EQ(v.XToPixel(r, 0, false), 200);
    EXPECT_EQ(v.XToPixel(r, 2, true), 300);
    EXPECT_EQ(v.XToPixel(r, -2, false), 0);
    EXPECT_DOUBLE_EQ(v.PixelToX(r, 150, false), -0.5);
    for (bool clamp : {false, true}) {
        EXPECT_DOUBLE_EQ(v.PixelToX(r, 99, clamp), -1.0) << clamp;
        // Right of the rectangle the -1 is plainly a fixed answer: clamping would give 1 and
        // extrapolation 1.01.
        EXPECT_DOUBLE_EQ(v.PixelToX(r, 301, clamp), -1.0) << clamp;
    }
    EXPECT_DOUBLE_EQ(XValueRect(1, 0, 1, 0).PixelToX(r, 150, false), -1.0) << "an empty range";
    EXPECT_EQ(XValueRect(1, 0, 1, 0).XToPixel(r, 5, false), 100);
}

TEST(ValueMapping, SemiLogScale) {
    const RECT r{0, 0, 100, 400};
    XValueRect v(0, 8, 0, 0.5);
    v.semiLog = true;
    // A range starting between 0 and 1 multiplies by 1000 first: 0.0005 is below 0.001 and maps
    // like it.
    EXPECT_EQ(v.YToPixelInt(r, 0.0005, false), v.YToPixelInt(r, 0.001, false));
    EXPECT_EQ(v.YToPixelInt(r, 8, false), 0);
    EXPECT_EQ(v.YToPixelInt(r, 0.5, false), 400);
    // On the log scale 2 lies halfway between 0.5 and 8, at pixel 200 of 400. The cast may lose up
    // to a pixel, and a pixel is a factor of 16^(1/400), about 0.7 percent, so the tolerance
    // scales with the value.
    const double y = v.YToPixel(r, 2, false);
    const double back = v.PixelToY(r, static_cast<int>(y), false);
    EXPECT_NEAR(back, 2, 2 * (std::pow(8 / 0.5, 1.0 / 400) - 1)) << "within a pixel's precision";

    // Both ends at or below 1 and the bottom not in (0, 1): every value maps to the top.
    XValueRect low(0, 0.8, 0, -3);
    low.semiLog = true;
    for (double value : {0.8, 0.0, -3.0, 0.5}) EXPECT_EQ(low.YToPixelInt(r, value, false), 0) << value;
}

}  // namespace
