/*
 * Feeds keys, drags and double clicks to a K-line view and reads the outcome back through its
 * getters. Key tests go through Press, which ends by pumping the message queue, or call a key
 * handler directly when its return value matters. Mouse tests use fixed points that rely on the
 * default layout: the main pane starts at y 17, the borders lie at 323 and 446, and the chart ends
 * at 566. A change to that layout moves the points off their targets.
 */
#include "app/charts/ta_study.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace ta_view_test {
namespace {

using namespace qen::winui::testing;

class TAViewKeys : public TAViewWorld {
protected:
    // Focus is set first because keys go to the focused window, and the modifier stays down around
    // the key press so that the handler can see it.
    void Press(int vk, int modifier = 0)
    {
        view->SetFocus();
        if (modifier) KeyDown(modifier);
        KeyPress(vk);
        if (modifier) KeyUp(modifier);
        Pump();
    }
};

TEST_F(TAViewKeys, UpAndDownZoomThroughTheViewsOwnCommands)
{
    ASSERT_TRUE(MakeView(500, 120));
    Press(VK_UP);
    // The counts fit a factor of 1.4 with the fraction dropped: 120 / 1.4 gives 85, 85 / 1.4 gives
    // 60, and 60 * 1.4 gives 84. The last bar stays in place, so bars come and go at the left.
    EXPECT_EQ(view->GetVisibleCount(), 85);
    Press(VK_UP);
    EXPECT_EQ(view->GetVisibleCount(), 60);
    Press(VK_DOWN);
    EXPECT_EQ(view->GetVisibleCount(), 84);
    EXPECT_EQ(view->GetLastIndex(), 499);
}

TEST_F(TAViewKeys, LeftAndRightWalkTheCrossHairAndScrollPastTheEdge)
{
    ASSERT_TRUE(MakeView(500, 120));
    Press(VK_LEFT);  // off cross: the cross-hair comes up on the last bar
    ASSERT_TRUE(view->IsCrossMode());
    EXPECT_EQ(view->GetCrossIndex(), 499);
    Press(VK_LEFT);
    EXPECT_EQ(view->GetCrossIndex(), 498);
    Press(VK_LEFT, VK_CONTROL);
    EXPECT_EQ(view->GetCrossIndex(), 493);
    Press(VK_HOME);
    // The first visible bar is 383, not 380: bars 383 to 499 are 117, although the visible count
    // is 120.
    EXPECT_EQ(view->GetCrossIndex(), 383);
    Press(VK_LEFT);  // past the first visible bar: the range scrolls
    EXPECT_EQ(view->GetFirstIndex(), 382);
    EXPECT_EQ(view->GetCrossIndex(), 382);
    Press(VK_END);
    EXPECT_EQ(view->GetCrossIndex(), view->GetLastIndex());
    // Right is pressed at the edge of a range that has already scrolled, so the check after Escape
    // compares with GetLastIndex() instead of a fixed number.
    Press(VK_RIGHT);
    Press(VK_ESCAPE);
    EXPECT_FALSE(view->IsCrossMode());
    EXPECT_EQ(view->GetCrossIndex(), view->GetLastIndex());

    const int first = view->GetFirstIndex();
    Press(VK_LEFT, VK_SHIFT);  // Shift scrolls without the cross-hair
    EXPECT_EQ(view->GetFirstIndex(), first - 1);
    EXPECT_FALSE(view->IsCrossMode());
    Press(VK_RIGHT);  // off cross: the cross-hair comes up on the first bar
    EXPECT_EQ(view->GetCrossIndex(), view->GetFirstIndex());
}

TEST_F(TAViewKeys, KeysWithoutBarsAreLeftToTheFrame)
{
    ASSERT_TRUE(MakeView(0, 120));
    // The handlers are called directly for their result: 0 leaves the key to the frame, 1 takes
    // it.
    EXPECT_EQ(view->OnKeyLeft(), 0);
    EXPECT_EQ(view->OnKeyRight(), 0);
    EXPECT_FALSE(view->IsCrossMode());
}

TEST_F(TAViewKeys, F12AloneIsTakenAndInertAltF12TogglesThePalette)
{
    ASSERT_TRUE(MakeView(500, 120));
    EXPECT_EQ(view->OnKeyF12(), 1);
    EXPECT_FALSE(view->IsDrawToolShown());
    // OnKeyF12 has no argument for Alt, so the key must be held down during both calls.
    KeyDown(VK_MENU);
    EXPECT_EQ(view->OnKeyF12(), 1);
    EXPECT_TRUE(view->IsDrawToolShown());
    EXPECT_EQ(view->OnKeyF12(), 1);
    KeyUp(VK_MENU);
    EXPECT_FALSE(view->IsDrawToolShown());
}

class TAViewMouse : public TAViewWorld {};

TEST_F(TAViewMouse, SplitterHitTestNamesBordersAxisAndPlots)
{
    ASSERT_TRUE(MakeView(500, 120));
    struct Case {
        CPoint point;
        int hit;
    };
    // A border answers within 3 pixels of its line, here 320 to 326, and wins over the plot it
    // overlaps: y 320 is still inside the main pane, yet gives 1 and not 12.
    for (const Case& c : {Case{{400, 320}, 1}, Case{{400, 323}, 1}, Case{{400, 326}, 1}, Case{{10, 446}, 2},
                          Case{{400, 575}, 31}, Case{{100, 200}, 12}, Case{{100, 400}, 13}, Case{{100, 520}, 14},
                          Case{{780, 200}, 0}, Case{{400, 590}, 0}})
        EXPECT_EQ(view->HitTestSplitter(c.point), c.hit) << c.point.x << "," << c.point.y;
    EXPECT_NE(view->HitTestSplitter(CPoint(400, 319)), 1);
    EXPECT_NE(view->HitTestSplitter(CPoint(400, 327)), 1);
}

TEST_F(TAViewMouse, ABorderDraggedTooFarStopsTwentyPixelsShortAndKeepsTheWeightSum)
{
    ASSERT_TRUE(MakeView(500, 120));
    MouseMove(view, CPoint(400, 323));
    MouseDown(view, CPoint(400, 323));
    ASSERT_TRUE(view->IsDragging());
    MouseMove(view, CPoint(400, 30));
    MouseUp(view, CPoint(400, 30));
    Pump();
    EXPECT_FALSE(view->IsDragging());
    // The border stops at y 37, 20 pixels below the chart's top at 17. The two panes share about
    // 428 pixels and a weight of 3.5, so the upper one gets 20 / 428 * 3.5, about 0.164, and the
    // lower one the rest.
    EXPECT_NEAR(view->GetWeight(0), 0.164, 0.001);
    EXPECT_NEAR(view->GetWeight(1), 3.336, 0.001);
    EXPECT_DOUBLE_EQ(view->GetWeight(0) + view->GetWeight(1), 3.5);
    EXPECT_EQ(view->GetPaneRects()[1].top, 37);
}

TEST_F(TAViewMouse, ADragCancelledOrLosingTheCaptureAppliesNothing)
{
    for (const bool cancel : {true, false}) {
        ASSERT_TRUE(MakeView(500, 120));
        MouseDown(view, CPoint(400, 323));
        MouseMove(view, CPoint(400, 200));
        ASSERT_TRUE(view->IsDragging());
        if (cancel)
            view->SendMessage(WM_CANCELMODE);
        else
            ::ReleaseCapture();
        Pump();
        EXPECT_FALSE(view->IsDragging());
        // The button is released only after the drag has ended, and this late release must not
        // apply the new position either.
        MouseUp(view, CPoint(400, 200));
        EXPECT_DOUBLE_EQ(view->GetWeight(0), 2.5) << (cancel ? "cancel mode" : "capture lost");
        EXPECT_DOUBLE_EQ(view->GetWeight(1), 1.0);
    }
}

TEST_F(TAViewMouse, TheBorderBandDrawnTwiceRestoresThePixels)
{
    ASSERT_TRUE(MakeView(500, 120));
    // Painting has to be finished before the first sample, or a late repaint would count as a
    // change made by the band.
    view->UpdateWindow();
    Pump();
    // The band is inverted through a checkerboard: half of its pixels change.
    const auto rows = [this] {
        std::vector<COLORREF> pixels;
        for (int y = 321; y <= 324; ++y)
            for (int x = 390; x < 400; ++x) pixels.push_back(ShownPixel(view, x, y));
        return pixels;
    };
    const std::vector<COLORREF> before = rows();
    view->BeginDrag(1);
    const std::vector<COLORREF> during = rows();
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] != during[i];
    EXPECT_EQ(changed, 10);  // 2 rows of 10, every other pixel
    view->EndDrag(false);
    EXPECT_EQ(rows(), before);
}

TEST_F(TAViewMouse, SmallBoxesDoNotZoom)
{
    ASSERT_TRUE(MakeView(500, 120));
    // Each box is ample in the other respects, so a single limit has to refuse it.
    for (const auto& [from, to] : {std::pair{CPoint(100, 100), CPoint(300, 102)},    // 2 px high
                                   std::pair{CPoint(100, 100), CPoint(102, 250)},    // 2 px wide
                                   std::pair{CPoint(100, 100), CPoint(118, 250)}}) {  // 3 bars
        MouseMove(view, from);
        MouseDown(view, from);
        MouseMove(view, to);
        MouseUp(view, to);
        Pump();
        EXPECT_EQ(view->GetVisibleCount(), 120) << to.x << "," << to.y;
    }
}

TEST_F(TAViewMouse, ABoxOverTheBarsShowsJustThoseBars)
{
    ASSERT_TRUE(MakeView(500, 120));
    POINT from{100, 150}, to{400, 250};
    // Both indexes count from the first visible bar, 383, and are taken before the drag because
    // the zoom changes which bar lies under a point.
    const int lo = view->GetPane(0)->IndexFromPoint(&from), hi = view->GetPane(0)->IndexFromPoint(&to);
    ASSERT_GT(hi - lo, 3);
    MouseMove(view, from);
    MouseDown(view, from);
    MouseMove(view, to);
    MouseUp(view, to);
    Pump();
    EXPECT_EQ(view->GetVisibleCount(), hi - lo + 1);
    EXPECT_EQ(view->GetFirstIndex(), 383 + lo);
    EXPECT_EQ(view->GetLastIndex(), 383 + hi);
}

TEST_F(TAViewMouse, DoubleClickOnAnIndicatorPaneTogglesItAloneUnderTheMainPane)
{
    ASSERT_TRUE(MakeView(500, 120));
    DoubleClick(view, CPoint(400, 500));
    Pump();
    ASSERT_EQ(view->GetShownPanes().size(), 2u);
    EXPECT_EQ(view->GetShownPanes()[1], view->GetPane(2));
    EXPECT_EQ(view->GetPaneRects()[0].bottom, 322);  // the main pane keeps its height
    EXPECT_EQ(view->GetPaneRects()[1].bottom, 566);
    DoubleClick(view, CPoint(400, 500));
    Pump();
    EXPECT_EQ(view->GetShownPanes().size(), 3u);

    view->SetWindowCount(2);
    // With two windows y 500 falls in pane 1, which is already alone under the main pane, so the
    // count stays at 2.
    DoubleClick(view, CPoint(400, 500));
    Pump();
    EXPECT_EQ(view->GetShownPanes().size(), 2u);
    EXPECT_EQ(view->GetShownPanes()[1], view->GetPane(1));
}

}  // namespace
}  // namespace ta_view_test
