// The intraday page in the running program, as a user reaches it: logged in against the
// loopback server, the navigation bar's "分时走势" button shows today's minutes of the current
// symbol; the server's pushes move the last minute's price; Alt+3 shows three days; and on the
// K-line page Enter on a day bar opens the pop-up intraday chart of that day. Each step is saved
// as a picture (into $QEN_SCREENSHOT_DIR when set, to be looked at).
#include "app/chartviews/min_chart_dlg.h"
#include "app/chartviews/min_view.h"
#include "app/chartviews/ta_view.h"
#include "app/charts/chart_axis.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_min_axis.h"
#include "app/charts/ta_study.h"
#include "app/charts/xw_min.h"
#include "app/pages/main_control_bar.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "data/xmincontext.h"
#include "tests/app/chartviews/journey_steps.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cstdlib>
#include <list>
#include <vector>
#include <string>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using MinJourney = online_frame_world;

using journey::ViewOfPage;

void Shot(const temp_folder& tree, CWnd* wnd, const std::string& name) { journey::Shot(tree, wnd, "59-min-" + name + ".png"); }

using journey::Press;

// The last minute held today and its price.
struct LastMinute {
    int index = -1;
    double price = 0;
};

LastMinute LastOf(CMinView* view)
{
    XMinContext& data = view->GetMinContext();
    std::shared_ptr<XMinData> today;
    if (data.GetMinDataSize() == 0 || !data.GetMinDataByPos(data.GetMinDataSize() - 1, today) || !today || today->m_nCount == 0)
        return {};
    return {today->m_nCount - 1, today->m_bufPrice[static_cast<size_t>(today->m_nCount - 1)]};
}

// Whether the price curve is drawn at a minute: a pixel other than the background where the
// curve puts that minute's price (or one pixel above or below it).
bool PriceDrawnAt(CMinView* view, int minute)
{
    XWMin& pane = view->GetPricePane();
    std::vector<POINT> points;
    pane.GetPriceCurve()->GetPoints(points);
    if (minute < 0 || minute >= static_cast<int>(points.size())) return false;
    POINT at = points[static_cast<size_t>(minute)];
    pane.LocalToClient(&at);
    for (int dy = -1; dy <= 1; ++dy)
        if (BackingPixel(view, at.x, at.y + dy) != XGetColor(1)) return true;
    return false;
}

TEST_F(MinJourney, TodaysMinutesFollowThePushesThreeDaysAndThePopUpOfADayBar)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    CMainControlBar* nav = main->GetNavigationBar();
    Click(nav, nav->FindButton(4402)->rect.CenterPoint());
    Pump(200);
    auto* view = ViewOfPage<CMinView>(main);
    ASSERT_NE(view, nullptr) << "the page's type-6 cell holds the intraday view";
    const symbol_info symbol = single<CSymbolManager>().GetCurrentSymbol(0);
    ASSERT_TRUE(PumpUntil([view] { return LastOf(view).index >= 0; }, 20000));
    Pump(300);
    EXPECT_EQ(view->GetCurrentSymbol(), symbol);
    EXPECT_EQ(view->GetDays(), 1);
    const LastMinute before = LastOf(view);
    EXPECT_TRUE(PriceDrawnAt(view, before.index)) << "the price curve reaches the last minute";
    Shot(tree, main, "1-today");
    // Pushes until the live price moves the last minute.
    ASSERT_TRUE(PumpUntil(
        [&] {
            server->push_now();
            Pump(50);
            const LastMinute now = LastOf(view);
            return now.index > before.index || now.price != before.price;
        },
        30000));
    Pump(300);
    const LastMinute after = LastOf(view);
    EXPECT_GE(after.index, before.index);
    EXPECT_TRUE(PriceDrawnAt(view, after.index));
    Shot(tree, main, "2-pushed");

    Press(view, '3', VK_MENU);
    EXPECT_EQ(view->GetDays(), 3);
    ASSERT_TRUE(PumpUntil([view] { return view->GetMinContext().GetMinDataSize() >= 2; }, 20000));
    Pump(300);
    Shot(tree, main, "3-three-days");

    // The K-line page: the mouse and the cross on the newest day bar, Enter opens that day's
    // pop-up.
    Click(nav, nav->FindButton(4403)->rect.CenterPoint());
    Pump(200);
    auto* chart = ViewOfPage<CTAView>(main);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(PumpUntil([chart] { return chart->GetDataSize() > 0; }, 20000));
    Pump(300);
    XWTAStudy* pane = chart->GetPane(0);
    CRect plot(*pane->GetAxis()->GetPlotRect());
    pane->LocalToClient(&plot);
    const int bar = chart->GetLastIndex() - chart->GetFirstIndex();
    const int x = plot.left + static_cast<int>((bar + 0.5) * pane->GetAxis()->GetBarWidth());
    // The middle of the longest run of marked pixels in the bar's column: its candle.
    POINT at{x, plot.top};
    int run = 0, longest = 0;
    for (int y = plot.top + 1; y < plot.bottom - 1; ++y) {
        run = BackingPixel(chart, x, y) != XGetColor(1) ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            at.y = y - run / 2;
        }
    }
    ASSERT_GT(longest, 0);
    MouseMove(chart, at);
    Pump(100);
    Press(chart, VK_LEFT);  // the cross on the newest bar, under the mouse
    std::wstring title;
    bool paneFilled = false;
    OnModalLoop([&](CWnd* d) {
        if (auto* popUp = dynamic_cast<CMinChartDlg*>(d)) {
            CString text;
            d->GetWindowText(text);
            title = text.GetString();
            // The day's minutes come with the server's answer.
            paneFilled = PumpUntil(
                [popUp] {
                    std::shared_ptr<XMinData> day;
                    return popUp->GetContext().GetMinDataByPos(0, day) && day && day->m_nCount > 0;
                },
                20000);
            Pump(200);
            Shot(tree, d, "4-pop-up");
        }
        static_cast<CDialog*>(d)->EndDialog(IDCANCEL);
    });
    Press(chart, VK_RETURN);
    OnModalLoop({});
    EXPECT_NE(title.find(L"分时图"), std::wstring::npos) << "Enter on a day bar opens the pop-up";
    EXPECT_NE(title.find(std::wstring(symbol.code.begin(), symbol.code.end())), std::wstring::npos);
    EXPECT_TRUE(paneFilled) << "the pop-up holds the minutes of that day: " << XStr::GBK2UTF8(XStr::UNC2ASC(title.c_str()));
}

}  // namespace
