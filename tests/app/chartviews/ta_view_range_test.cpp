/*
 * Checks which bars the K-line view shows when bars are added, the view is scrolled or zoomed, or
 * older history arrives. MakeView takes the number of bars held and of slots visible; a test then
 * changes the in-memory data or drives the view and compares the first and last index. At the
 * newest bar three slots stay empty, so the first index is bars + 3 - slots, but not below 0. The
 * data source also records its reads, which shows when the view asks for more history.
 */
#include "app/config/config.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

namespace ta_view_test {
namespace {

class TAViewRange : public TAViewWorld {};

TEST_F(TAViewRange, NewestBarsShowWithThreeEmptySlotsAfterThem)
{
    // Of the 120 slots 3 are empty, which leaves 117 bars: 383 to 499.
    ASSERT_TRUE(MakeView(500, 120));
    EXPECT_EQ(view->GetFirstIndex(), 383);
    EXPECT_EQ(view->GetLastIndex(), 499);
    ASSERT_TRUE(MakeView(50, 120));  // fewer bars than slots: from bar 0
    EXPECT_EQ(view->GetFirstIndex(), 0);
    EXPECT_EQ(view->GetLastIndex(), 49);
}

TEST_F(TAViewRange, ANewBarIsFollowedOnlyByAViewAtTheNewestBar)
{
    ASSERT_TRUE(MakeView(500, 120));
    data->Fill(501, 0);
    view->UpdateVisibleRange(2);
    EXPECT_EQ(view->GetLastIndex(), 500);

    // Away from the newest bar the view must hold its place, so the bar added next changes neither
    // index.
    ASSERT_TRUE(view->Scroll(-50));
    const int last = view->GetLastIndex(), first = view->GetFirstIndex();
    data->Fill(502, 0);
    view->UpdateVisibleRange(2);
    EXPECT_EQ(view->GetLastIndex(), last);
    EXPECT_EQ(view->GetFirstIndex(), first);
}

TEST_F(TAViewRange, ScrollingBackFirstEatsTheEmptySlots)
{
    ASSERT_TRUE(MakeView(500, 120));
    ASSERT_TRUE(view->Scroll(-1));
    EXPECT_EQ(view->GetFirstIndex(), 382);
    EXPECT_EQ(view->GetLastIndex(), 499);  // the empty slot went, the newest bar stays
    EXPECT_FALSE(view->Scroll(5));  // already at the end
}

TEST_F(TAViewRange, HistoryArrivingWithOlderBarsKeepsTheFirstBarsTime)
{
    ASSERT_TRUE(MakeView(200, 120));
    // The first index goes from 200 + 3 - 120 = 83 back to 43. The 140 older bars put in front
    // later move the same bar to 183.
    ASSERT_TRUE(view->Scroll(-40));
    const qen::xdatetime firstTime = data->GetHisDatetime(static_cast<unsigned>(view->GetFirstIndex()));
    data->available = 1000;  // older bars arrived
    data->bonus = 100;
    view->OnHistoryData(symbol_info{1, "600000"}, 101);
    ASSERT_EQ(data->GetSize(), 340);  // 120 visible + 120 read ahead + the 100 that came with them
    EXPECT_EQ(view->GetFirstIndex(), 43 + 140);
    EXPECT_EQ(data->GetHisDatetime(static_cast<unsigned>(view->GetFirstIndex())).get_time_t(), firstTime.get_time_t());
    ASSERT_EQ(data->reads.size(), 1u);
    EXPECT_EQ(data->reads[0].second, 0);  // local data only

    view->OnHistoryData(symbol_info{1, "600001"}, 101);  // another symbol's history
    view->OnHistoryData(symbol_info{1, "600000"}, 1);    // another period's
    EXPECT_EQ(data->reads.size(), 1u);
}

TEST_F(TAViewRange, ZoomKeepsItsBoundsAndAnchor)
{
    struct Case {
        int bars, visible;
        double factor;
        int expected;
    };
    const Case cases[] = {
        {500, 120, CTAView::kZoomInFactor, 85},
        {500, 10, CTAView::kZoomInFactor, 8},    // never below 8
        {500, 120, CTAView::kZoomOutFactor, 168},
        {500, 600, CTAView::kZoomOutFactor, 700},  // trunc(500 × 1.4)
        {50, 120, CTAView::kZoomOutFactor, 120},   // the default count when larger
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeView(c.bars, c.visible));
        // Zooming out starts from the smaller of bars and slots: 50 bars give 70, which is raised
        // to the default of 120.
        ASSERT_TRUE(view->Zoom(c.factor));
        EXPECT_EQ(view->GetVisibleCount(), c.expected) << c.bars << " bars, " << c.visible << " × " << c.factor;
        EXPECT_EQ(view->GetLastIndex(), c.bars - 1);  // anchored at the newest bar
    }
}

TEST_F(TAViewRange, DefaultVisibleCountComesFromTheOptionsThenThePlotWidth)
{
    ASSERT_TRUE(MakeView(500, 0));
    EXPECT_EQ(view->GetDefaultVisibleCount(), 93);  // plot 750 wide
    EXPECT_EQ(view->GetVisibleCount(), 93);
    boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig().ShowKNum = 200;
    EXPECT_EQ(view->GetDefaultVisibleCount(), 200);
    CTAView unplaced;  // no plot yet
    // With the option at 0 and no plot width to divide, the fixed fallback of 120 is left.
    boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig().ShowKNum = 0;
    EXPECT_EQ(unplaced.GetDefaultVisibleCount(), 120);
}

TEST_F(TAViewRange, ZoomingOutPastTheHeldBarsReadsMoreHistoryFirst)
{
    ASSERT_TRUE(MakeView(5000, 4000));
    view->ZoomOut();
    ASSERT_EQ(data->reads.size(), 1u);
    EXPECT_EQ(data->reads[0], std::make_pair(5320, 1));  // 4000 × 1.3 + the 120 read ahead
    EXPECT_EQ(view->GetVisibleCount(), 5200);

    ASSERT_TRUE(MakeView(500, 120));
    // 168 slots and the 120 read ahead need 288 bars; 500 are held, so nothing is read.
    view->ZoomOut();
    EXPECT_TRUE(data->reads.empty());
    EXPECT_EQ(view->GetVisibleCount(), 168);
}

}  // namespace
}  // namespace ta_view_test
