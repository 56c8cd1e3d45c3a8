/*
 * Checks the chart drawing helpers: arrays that keep their block when shrunk, label stacking per
 * key, a stepped colour ramp, and guards that select GDI objects for one scope. The array and
 * label checks build on state left by earlier calls on the same object, so the order of statements
 * and table rows is part of the test. Only the selector test needs a device context, which it
 * takes from its fixture's canvas; the others work on plain values.
 */
#include "app/charts/chart_arrays.h"
#include "app/charts/chart_color_ramp.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_selectors.h"
#include "tests/app/charts/chart_test_support.h"

#include <type_traits>

using namespace chart_test;

namespace {

TEST(ChartArrays, GrowExactlyKeepContentsWhenShrunkAndRefuseNegativeSizes) {
    XDoubleArray a;
    ASSERT_TRUE(a.Resize(3));
    EXPECT_EQ(a.Capacity(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], 0.0) << "grown memory is zero-filled";
    a[0] = 1, a[1] = 2, a[2] = 3;
    // Down to nothing and back: the values are still there, and nothing was allocated.
    const double* block = a.Data();
    // Size and capacity are separate: going from 3 to 0 to 2 changes the size alone, so the
    // pointer and the old 1 and 2 survive. Code that wants zeros after shrinking and growing again
    // within the capacity has to write them itself.
    ASSERT_TRUE(a.Resize(0));
    ASSERT_TRUE(a.Resize(2));
    EXPECT_EQ(a.Data(), block);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_EQ(a[1], 2.0);
    // Growing copies the old size's values into a block of exactly the new size.
    ASSERT_TRUE(a.Resize(5));
    EXPECT_EQ(a.Capacity(), 5);
    EXPECT_EQ(a[1], 2.0);
    // The 3 stored in a[2] at the start lay past the size of 2 when the block grew, so it was not
    // carried over.
    EXPECT_EQ(a[2], 0.0) << "beyond the old size (2) the new block is zero";

    EXPECT_FALSE(a.Resize(-1));
    EXPECT_EQ(a.Size(), 5) << "a refused size leaves the array as it was";
    XByteArray b;
    EXPECT_FALSE(b.Resize(-7));
    EXPECT_EQ(b.Size(), 0);

    a.Free();
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(a.Capacity(), 0);
}

TEST(ChartArrays, AreMovedNeverCopied) {
    static_assert(!std::is_copy_constructible_v<XDoubleArray> && !std::is_copy_assignable_v<XDoubleArray>);
    static_assert(!std::is_copy_constructible_v<XByteArray>);
    XByteArray a;
    ASSERT_TRUE(a.Resize(4));
    a[3] = 9;
    XByteArray b(std::move(a));
    EXPECT_EQ(b.Size(), 4);
    EXPECT_EQ(b[3], 9);
    // The source gives up its block, so one array at a time refers to it.
    EXPECT_EQ(a.Data(), nullptr);
    XByteArray c;
    c = std::move(b);
    EXPECT_EQ(c[3], 9);
}

TEST(LabelLayout, StacksLabelsOfOneKeyAndLeavesOnesThatWouldFallOutside) {
    XLabelLayout layout;
    layout.SetBounds(CRect(0, 0, 200, 100));
    RECT out;
    struct Case {
        const char* what;
        int key;
        CRect wanted;
        int direction;
        CRect placed;
    };
    // The rows share one layout and must run in this order, because each placed label widens its
    // key's area. Key 7 grows from 10..40 to 10..100 across. For key 8 the label above takes
    // 28..40, so the one below starts at 52, and the left one shifts sideways only, to -20..10.
    // That one still overlaps the bounds, so being partly outside does not stop the move.
    const Case cases[] = {
        {"a key seen first stays as wanted", 7, CRect(10, 40, 40, 52), 3, CRect(10, 40, 40, 52)},
        {"the second goes right of it", 7, CRect(10, 40, 40, 52), 3, CRect(40, 40, 70, 52)},
        {"the third right of both", 7, CRect(10, 40, 40, 52), 3, CRect(70, 40, 100, 52)},
        {"another key is free", 8, CRect(10, 40, 40, 52), 1, CRect(10, 40, 40, 52)},
        {"above the key's labels", 8, CRect(10, 40, 40, 52), 1, CRect(10, 28, 40, 40)},
        {"below the key's labels", 8, CRect(10, 40, 40, 52), 2, CRect(10, 52, 40, 64)},
        {"left of the key's labels", 8, CRect(10, 40, 40, 52), 4, CRect(-20, 40, 10, 52)},
        {"unknown direction: unmoved", 8, CRect(10, 40, 40, 52), 9, CRect(10, 40, 40, 52)},
    };
    for (const Case& c : cases) EXPECT_EQ(CRect(*layout.Place(&out, c.key, c.wanted, c.direction)), c.placed) << c.what;

    // Pushed wholly outside the bounds: stays where wanted, and the key's area is unchanged.
    XLabelLayout edge;
    edge.SetBounds(CRect(0, 0, 100, 100));
    edge.Place(&out, 1, CRect(60, 10, 100, 20), 3);
    // Right of the first label would be 100..140, past the right bound of 100, so the wanted place
    // is returned. The 10 wide label after it goes left of 60, to 50..60.
    EXPECT_EQ(CRect(*edge.Place(&out, 1, CRect(60, 10, 100, 20), 3)), CRect(60, 10, 100, 20));
    EXPECT_EQ(CRect(*edge.Place(&out, 1, CRect(0, 30, 10, 40), 4)), CRect(50, 30, 60, 40))
        << "the next label still stacks against the first one only";
    layout.Clear();
    // Without the Clear, key 7's area would still reach 100 and this label would land at 100..130.
    EXPECT_EQ(CRect(*layout.Place(&out, 7, CRect(10, 40, 40, 52), 3)), CRect(10, 40, 40, 52));
}

TEST(ColorRamp, RunsFromOneColourToTheOtherAndBackWhenMirrored) {
    XColorRamp ramp;
    ramp.Init(RGB(0, 100, 200), RGB(100, 100, 0), 4, true);
    struct Case {
        int i;
        COLORREF color;
    };
    // Four steps give five colours a pass, so index 5 opens the second pass. Each step adds 25 to
    // red and takes 50 from blue: index 1 is 25 and 150. In the mirrored pass index 6 is one step
    // back from the end, 75 and 50.
    const Case cases[] = {
        {0, RGB(0, 100, 200)},   {1, RGB(25, 100, 150)}, {4, RGB(100, 100, 0)},
        {5, RGB(100, 100, 0)},   {6, RGB(75, 100, 50)},  {9, RGB(0, 100, 200)},  // the second pass runs back
        {10, RGB(0, 100, 200)},  {11, RGB(25, 100, 150)},
    };
    for (const Case& c : cases) EXPECT_EQ(ramp.ColorAt(c.i), c.color) << c.i;
    // Next keeps its own position from 0; the ColorAt calls above have not moved it.
    EXPECT_EQ(ramp.Next(), RGB(0, 100, 200));
    EXPECT_EQ(ramp.Next(), RGB(25, 100, 150));

    XColorRamp forward;
    forward.Init(RGB(0, 0, 0), RGB(200, 0, 0), 2, false);
    EXPECT_EQ(forward.ColorAt(4), RGB(100, 0, 0)) << "without mirror every pass runs forward";

    // Degenerate step counts: unbounded (0) moves by steps of almost nothing, a negative count is
    // one step; neither divides by zero.
    XColorRamp unbounded;
    unbounded.Init(RGB(10, 20, 30), RGB(250, 20, 30), 0, true);
    EXPECT_EQ(unbounded.ColorAt(0), RGB(10, 20, 30));
    EXPECT_EQ(unbounded.ColorAt(1000), RGB(10, 20, 30));
    XColorRamp one;
    one.Init(RGB(0, 0, 0), RGB(100, 0, 0), -1, false);
    // One step makes a pass of two colours, so index 2 is already the start of the next pass.
    EXPECT_EQ(one.ColorAt(1), RGB(100, 0, 0));
    EXPECT_EQ(one.ColorAt(2), RGB(0, 0, 0));
}

class SelectorTest : public ChartTest {};

TEST_F(SelectorTest, PutThePreviousObjectBackAndAllowANullDc) {
    auto canvas = Canvas(10, 10);
    CDC& dc = canvas->dc;
    CPen outer(PS_SOLID, 1, RGB(1, 1, 1)), inner(PS_SOLID, 1, RGB(2, 2, 2));
    CBrush brush(RGB(3, 3, 3));
    dc.SelectObject(&outer);
    // Handles are compared, not object pointers, since MFC may return a temporary wrapper for the
    // current object.
    const HGDIOBJ brushBefore = dc.GetCurrentBrush()->GetSafeHandle();
    const HGDIOBJ fontBefore = dc.GetCurrentFont()->GetSafeHandle();
    {
        // The inner braces matter: the guards put the old objects back in their destructors, which
        // run before the checks below.
        XPenSelector pen(&dc, &inner);
        XBrushSelector fill(&dc, &brush);
        XFontSelector font(&dc, XGetFont(12));
        EXPECT_EQ(dc.GetCurrentPen()->GetSafeHandle(), inner.GetSafeHandle());
        EXPECT_EQ(dc.GetCurrentBrush()->GetSafeHandle(), brush.GetSafeHandle());
        EXPECT_EQ(dc.GetCurrentFont()->GetSafeHandle(), XGetFont(12)->GetSafeHandle());
    }
    EXPECT_EQ(dc.GetCurrentPen()->GetSafeHandle(), outer.GetSafeHandle());
    EXPECT_EQ(dc.GetCurrentBrush()->GetSafeHandle(), brushBefore);
    EXPECT_EQ(dc.GetCurrentFont()->GetSafeHandle(), fontBefore);
    XPenSelector nothing(nullptr, &inner);  // drawing code may run without a target
}

}  // namespace
