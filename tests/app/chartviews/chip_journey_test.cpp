// The chip-distribution page in the running program: logged in against the loopback server,
// "筹码分布" shows the K-lines of the current symbol beside the chip view, and moving the mouse
// over the candles makes the chip view show the distribution of the bar under it. The page is
// saved as pictures (into $QEN_SCREENSHOT_DIR when set, to be looked at).
#include "app/chartviews/hot_spot_star_view.h"
#include "app/chartviews/star_view.h"
#include "app/chartviews/ta_cost_view.h"
#include "app/chartviews/ta_view.h"
#include "app/charts/chart_axis.h"
#include "app/charts/ta_study.h"
#include "app/charts/xw_cost.h"
#include "app/charts/xw_star.h"
#include "data/xstardata.h"
#include "data/xtadata.h"
#include "tests/app/chartviews/journey_steps.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cstdlib>
#include <list>
#include <string>

namespace chip_journey_test {

using namespace frame_test;
using namespace qen::winui::testing;

using ChipJourney = online_frame_world;

using journey::ViewOfPage;

void Shot(const temp_folder& tree, CWnd* wnd, const std::string& name) { journey::Shot(tree, wnd, "60-" + name + ".png"); }

// The client point of the K-line view over the middle of bar `bar` (from the first visible one)
// of its main pane.
CPoint OverBar(CTAView* view, int bar)
{
    XWTAStudy* pane = view->GetPane(0);
    CRect plot(*pane->GetAxis()->GetPlotRect());
    pane->LocalToClient(&plot);
    const int x = plot.left + static_cast<int>((bar + 0.5) * pane->GetAxis()->GetBarWidth());
    return CPoint(x, plot.CenterPoint().y);
}

TEST_F(ChipJourney, TheHistogramFollowsTheMouseOverTheCandles)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    main->OnPageCommand(4426);
    Pump(200);
    auto* chart = ViewOfPage<CTAView>(main);
    auto* chips = ViewOfPage<CTACostView>(main);
    ASSERT_NE(chart, nullptr) << "the page's K-line cell";
    ASSERT_NE(chips, nullptr) << "the page's chip cell";
    ASSERT_TRUE(PumpUntil([chart] { return chart->GetDataSize() > 0; }, 20000));
    ASSERT_TRUE(PumpUntil([chips, chart] { return chips->GetCount() == chart->GetDataSize(); }, 20000))
        << "the chart state reached the chip view";
    Pump(300);
    EXPECT_EQ(chips->GetCurrentSymbol(), chart->GetCurrentSymbol());
    Shot(tree, main, "chip-1-page");

    for (const int bar : {5, 20}) {
        const int calculations = chips->GetCalculations();
        MouseMove(chart, OverBar(chart, bar));
        const qen::xdatetime wanted = chart->GetTAData()->GetHisDatetime(static_cast<unsigned>(chart->GetFirstIndex() + bar));
        ASSERT_TRUE(PumpUntil([chips, wanted] { return chips->GetBarTime() == wanted; }, 60000)) << bar;
        EXPECT_GT(chips->GetCalculations(), calculations) << bar;
        EXPECT_EQ(chips->GetPane().GetDate(), wanted) << bar;
        EXPECT_GT(chips->GetPane().GetWindowCount(), 0) << bar;
        Pump(200);
        Shot(tree, main, "chip-2-bar-" + std::to_string(bar));
    }
}

TEST_F(ChipJourney, TheHotSpotPageScattersTheServersAnswerAndADragZooms)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    main->OnPageCommand(4463);
    Pump(200);
    auto* hotSpot = ViewOfPage<CHotSpotStarView>(main);
    ASSERT_NE(hotSpot, nullptr) << "the page's hot-spot cell";
    CStarView* star = hotSpot->GetStar();
    ASSERT_NE(star, nullptr);
    ASSERT_TRUE(PumpUntil([star] { return star->GetPane().GetPoints().size() >= 2; }, 20000))
        << "the server's answer for the market list";
    Pump(300);
    Shot(tree, main, "star-1-page");

    // A drag over the middle of the plot zooms into it.
    const XValueRect full = star->GetPane().GetRange();
    const CRect plot(star->GetPane().Dots().GetRect());
    MouseDown(star, CPoint(plot.left + plot.Width() / 4, plot.top + plot.Height() / 4));
    MouseMove(star, CPoint(plot.CenterPoint()));
    MouseUp(star, CPoint(plot.right - plot.Width() / 4, plot.bottom - plot.Height() / 4));
    Pump(200);
    EXPECT_TRUE(star->GetPane().IsZoomed());
    EXPECT_LT(star->GetPane().GetRange().right - star->GetPane().GetRange().left, full.right - full.left);
    Shot(tree, main, "star-2-zoomed");
}

}  // namespace chip_journey_test
