/*
 * Checks how the view divides its height among the shown panes and the time axis, and what a
 * change of window count or size does to them. Weights set the pane heights, and the expected
 * rectangles are exact pixels for the view that MakeView builds.
 */
#include "app/charts/pane_ta_time.h"
#include "app/charts/ta_study.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ta_view_test {
namespace {

using Rows = std::vector<std::pair<int, int>>;  // top and bottom of each pane

Rows PaneRows(const CTAView& v)
{
    Rows rows;
    for (const RECT& r : v.GetPaneRects()) rows.emplace_back(r.top, r.bottom);
    return rows;
}

class TAViewLayout : public TAViewWorld {};

TEST_F(TAViewLayout, PanesShareTheChartByTheirWeightsBetweenTheBarRows)
{
    ASSERT_TRUE(MakeView(500));
    // The chart is 549 pixels high and the weights add up to 4.5: the main pane gets 549 * 2.5 /
    // 4.5 = 305, the next one 122. Each pane starts a pixel below the one before, and the last
    // takes what is left, 120.
    EXPECT_EQ(PaneRows(*view), (Rows{{17, 322}, {323, 445}, {446, 566}}));
    EXPECT_EQ(view->GetTimeAxisRect(), CRect(0, 567, 800, 583));
    EXPECT_EQ(view->GetChartRect(), CRect(0, 17, 800, 566));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CRect(*view->GetPane(i)->GetRect()), CRect(view->GetPaneRects()[i]));
    EXPECT_EQ(CRect(*view->GetTimeAxis()->GetRect()), view->GetTimeAxisRect());

    view->SetWindowCount(1);
    EXPECT_EQ(PaneRows(*view), (Rows{{17, 566}}));

    view->SetWindowCount(12);
    const Rows twelve = PaneRows(*view);
    ASSERT_EQ(twelve.size(), 12u);
    EXPECT_EQ(twelve.back().second, 566);
    // 2.5 : 1 : 1 ...: the main pane is two and a half times as high as the others.
    EXPECT_NEAR(twelve[0].second - twelve[0].first, 2.5 * (twelve[1].second - twelve[1].first), 3);
}

TEST_F(TAViewLayout, WeightsSummingToNothingKeepThePaneRectangles)
{
    ASSERT_TRUE(MakeView(500));
    const CRect before(*view->GetPane(1)->GetRect());
    // A zero sum leaves nothing to divide the height by, so the list of rectangles is empty while
    // each pane keeps its old one.
    for (int i = 0; i < 3; ++i) view->SetWeight(i, 0);
    view->SetWindowPos(nullptr, 0, 0, 800, 500, SWP_NOZORDER | SWP_NOMOVE);
    qen::winui::testing::Pump();
    EXPECT_TRUE(view->GetPaneRects().empty());
    EXPECT_EQ(CRect(*view->GetPane(1)->GetRect()), before);
    EXPECT_EQ(view->GetTimeAxisRect(), CRect(0, 467, 800, 483));  // the bars and axis still move
}

TEST_F(TAViewLayout, ShowingMoreWindowsMarksTheNewPanesForCalculation)
{
    ASSERT_TRUE(MakeView(500));
    // Marks left from building the view are cleared first, so those found later come from the
    // change from 3 to 5 windows.
    for (int i = 0; i < CTAView::kMaxPanes; ++i) view->SetCalcPending(i, false);
    view->SetWindowCount(5);
    EXPECT_FALSE(view->IsCalcPending(2));
    EXPECT_TRUE(view->IsCalcPending(3));
    EXPECT_TRUE(view->IsCalcPending(4));
    view->SetWindowCount(0);  // outside 1 to 12: nothing
    view->SetWindowCount(13);
    EXPECT_EQ(view->GetWindowCount(), 5);
}

}  // namespace
}  // namespace ta_view_test
