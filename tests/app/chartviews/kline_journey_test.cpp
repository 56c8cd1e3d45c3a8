// The K-line page in the running program, as a user reaches it: logged in against the loopback
// server, the navigation bar's "技术分析" button shows the day K-lines of the current symbol in
// the page's chart cell; keys zoom, move the cross-hair and change the symbol, and the keyboard
// wizard opens another one. Each step is saved as a picture (into $QEN_SCREENSHOT_DIR when set,
// to be looked at).
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/chartviews/ta_region_dlg.h"
#include "app/chartviews/ta_view.h"
#include "app/charts/chart_axis.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_title.h"
#include "app/charts/ta_study.h"
#include "app/pages/main_control_bar.h"
#include "app/shell/symbol_manager.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "platform/winui/stdctrls.h"
#include "tests/app/chartviews/journey_steps.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <cstdlib>
#include <list>
#include <string>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using KLineJourney = online_frame_world;

// The main pane's caption: the symbol's name, period and price adjustment.
std::wstring Caption(CTAView* view)
{
    const auto& items = view->GetPane(0)->GetTitle()->GetItems();
    return items.empty() ? std::wstring() : std::wstring(items.front().text.GetString());
}

CTAView* ChartOfPage(CMainFrame* main) { return journey::ViewOfPage<CTAView>(main); }

// Pixels of a column through the middle of the newest visible bar's slot, in a pane's plot, that
// differ from the background.
int MarkedPixelsOfNewestBar(CTAView* view, XWTAStudy* pane)
{
    CRect plot(*pane->GetAxis()->GetPlotRect());
    pane->LocalToClient(&plot);
    // The middle of the newest bar's slot (points right of the last bar also map to it, so the
    // slot is found from the bar width rather than by hit-testing).
    const int newest = view->GetLastIndex() - view->GetFirstIndex();
    const int middle = plot.left + static_cast<int>((newest + 0.5) * pane->GetAxis()->GetBarWidth());
    int marked = 0;
    for (int y = plot.top + 1; y < plot.bottom - 1; ++y)
        if (BackingPixel(view, middle, y) != XGetColor(1)) ++marked;
    return marked;
}

void Shot(const temp_folder& tree, CWnd* wnd, const std::string& name) { journey::Shot(tree, wnd, "57-kline-" + name + ".png"); }

using journey::Press;

TEST_F(KLineJourney, DayBarsZoomCrossHairAndSymbolChanges)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    CMainControlBar* nav = main->GetNavigationBar();
    Click(nav, nav->FindButton(4403)->rect.CenterPoint());
    Pump(200);
    CTAView* view = ChartOfPage(main);
    ASSERT_NE(view, nullptr) << "the page's type-7 cell holds the K-line view";
    const symbol_info symbol = single<CSymbolManager>().GetCurrentSymbol(0);
    ASSERT_TRUE(PumpUntil([view] { return view->GetDataSize() > 0; }, 20000));
    // Let the formulas be calculated by the view's timer.
    ASSERT_TRUE(PumpUntil([view] { return !view->IsCalcPending(0) && !view->IsCalcPending(2); }, 20000));
    Pump(300);

    // The bars are the server's day history of the current symbol.
    EXPECT_EQ(view->GetCurrentSymbol(), symbol);
    EXPECT_EQ(view->GetHistoryType(), 101);
    EXPECT_GE(view->GetDataSize(), 40);
    EXPECT_LE(view->GetDataSize(), 41);  // the live day may be a bar of its own
    EXPECT_EQ(view->GetPane(0)->GetFormulaName(0), "MA");
    EXPECT_EQ(view->GetPane(1)->GetFormulaName(0), "VOL");
    EXPECT_EQ(view->GetPane(2)->GetFormulaName(0), "MACD");
    EXPECT_EQ(view->GetLastIndex(), view->GetDataSize() - 1);
    EXPECT_GT(MarkedPixelsOfNewestBar(view, view->GetPane(0)), 0) << "a candle";
    const std::wstring firstCaption = Caption(view);
    EXPECT_NE(firstCaption.find(L"(日线,前复权)"), std::wstring::npos);
    EXPECT_GT(MarkedPixelsOfNewestBar(view, view->GetPane(1)), 0) << "a volume stick";
    Shot(tree, main, "1-page");

    const int visible = view->GetVisibleCount();
    Press(view, VK_UP);
    EXPECT_EQ(view->GetVisibleCount(), static_cast<int>(visible * 0.71 + 0.5));
    Shot(tree, main, "2-zoomed-in");
    Press(view, VK_DOWN);
    EXPECT_GT(view->GetVisibleCount(), static_cast<int>(visible * 0.71 + 0.5));
    EXPECT_EQ(view->GetLastIndex(), view->GetDataSize() - 1);

    Press(view, VK_LEFT);
    ASSERT_TRUE(view->IsCrossMode());
    EXPECT_EQ(view->GetCrossIndex(), view->GetDataSize() - 1);
    Press(view, VK_LEFT);
    Press(view, VK_LEFT);
    EXPECT_EQ(view->GetCrossIndex(), view->GetDataSize() - 3);
    Press(view, VK_RIGHT);
    EXPECT_EQ(view->GetCrossIndex(), view->GetDataSize() - 2);
    EXPECT_TRUE(view->IsDataWindowShown());
    Shot(tree, main, "3-cross-hair");
    Press(view, VK_ESCAPE);
    EXPECT_FALSE(view->IsCrossMode());
    EXPECT_FALSE(view->IsDataWindowShown());

    int statsCount = -1;
    OnModalLoop([&](CWnd* d) {
        if (auto* stats = dynamic_cast<CTARegionDlg*>(d)) {
            statsCount = stats->GetCount();
            Shot(tree, d, "4-statistics");
        }
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    Press(view, 'W', VK_CONTROL);
    OnModalLoop({});
    EXPECT_EQ(statsCount, view->GetLastIndex() - view->GetFirstIndex() + 1);

    Press(view, VK_NEXT);
    ASSERT_TRUE(PumpUntil([view, symbol] { return !(view->GetCurrentSymbol() == symbol) && view->GetDataSize() > 0; }, 20000));
    Pump(300);
    Shot(tree, main, "5-next-symbol");

    view->SetFocus();
    for (wchar_t c : std::wstring(L"000002")) {
        KeyPress(c, std::wstring(1, c));
        Pump();
    }
    auto* list = static_cast<CListBox*>(main->GetKeyWizard()->GetDlgItem(CKeyWizzardDlg::kResults));
    ASSERT_TRUE(PumpUntil([list] { return list->GetCount() > 0; }, 20000));
    KeyPress(VK_RETURN, L"\r");
    ASSERT_TRUE(PumpUntil([view] { return view->GetCurrentSymbol().code == "000002" && view->GetDataSize() > 0; }, 20000));
    Pump(300);
    EXPECT_GT(MarkedPixelsOfNewestBar(view, view->GetPane(0)), 0);
    EXPECT_NE(Caption(view), firstCaption) << "the caption names the new symbol";
    Shot(tree, main, "6-000002");
}

}  // namespace
