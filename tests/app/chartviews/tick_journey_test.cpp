// The tick and multi-symbol intraday pages in the running program, as a user reaches them: logged
// in against the loopback server, F1 shows the tick page, whose list grows with the server's
// pushes; PgDn on its small intraday chart moves the page to the next symbol; Ctrl+M shows the
// multi-symbol intraday page with a page of the screen's list. Each step is saved as a picture
// (into $QEN_SCREENSHOT_DIR when set, to be looked at).
#include "app/chartviews/mini_min_view.h"
#include "app/chartviews/multi_symbol_min_view.h"
#include "app/chartviews/tick_view.h"
#include "app/charts/chart_color.h"
#include "app/charts/xw_tick.h"
#include "app/shell/symbol_manager.h"
#include "data/xmincontext.h"
#include "data/xtickdata.h"
#include "tests/app/chartviews/journey_steps.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <list>
#include <string>

using namespace frame_test;
using namespace qen::winui::testing;

namespace tick_journey_test {

using TickJourney = online_frame_world;

using journey::ViewOfPage;

void Shot(const temp_folder& tree, CWnd* wnd, const std::string& name) { journey::Shot(tree, wnd, "59-tick-" + name + ".png"); }

using journey::Press;

// Pixels of the list's first column, below the title, that differ from the background.
int MarkedListPixels(CTickView* view)
{
    const CRect list = view->GetPane().GetListRect();
    int marked = 0;
    for (int y = list.top + 1; y < list.bottom - 1; y += 2)
        for (int x = list.left + 1; x < list.left + list.Width() / view->GetPane().GetColumnCount() - 1; x += 3)
            if (BackingPixel(view, x, y) != XGetColor(1)) ++marked;
    return marked;
}

TEST_F(TickJourney, TickRowsGrowWithThePushesAndPgDnMovesToTheNextSymbol)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    main->OnPageCommand(4407);
    Pump(200);
    CTickView* ticks = ViewOfPage<CTickView>(main);
    ASSERT_NE(ticks, nullptr) << "the tick page's type-9 cell holds the tick list";
    const symbol_info symbol = single<CSymbolManager>().GetCurrentSymbol(0);
    EXPECT_EQ(ticks->GetCurrentSymbol(), symbol);

    server->push_now();
    ASSERT_TRUE(PumpUntil([ticks] { return !ticks->GetTickData().m_ticks.empty(); }, 20000));
    Pump(200);
    EXPECT_GT(MarkedListPixels(ticks), 0) << "rows are drawn";
    Shot(tree, main, "1-page");

    // The list holds the newest ticks of the day: the pushes' trades come last.
    const qen::xtime newest = ticks->GetTickData().m_ticks.back().time;
    for (int round = 0; round < 3; ++round) server->push_now();
    EXPECT_TRUE(PumpUntil([ticks, newest] {
        const auto& held = ticks->GetTickData().m_ticks;
        return !held.empty() && held.back().time > newest;
    }, 20000)) << "the pushes add ticks to the list";
    Pump(200);
    Shot(tree, main, "2-grown");

    CMiniMinView* mini = ViewOfPage<CMiniMinView>(main);
    ASSERT_NE(mini, nullptr) << "the column's small intraday chart";
    EXPECT_EQ(mini->GetCurrentSymbol(), symbol);
    Press(mini, VK_NEXT);
    ASSERT_TRUE(PumpUntil([ticks, mini, symbol] {
        return !(ticks->GetCurrentSymbol() == symbol) && ticks->GetCurrentSymbol() == mini->GetCurrentSymbol();
    }, 20000)) << "PgDn moves the page to the next symbol";
    EXPECT_EQ(ticks->GetCurrentSymbol(), single<CSymbolManager>().GetCurrentSymbol(0));
    Pump(300);
    Shot(tree, main, "3-next-symbol");

    Press(ticks, 'M', VK_CONTROL);
    Pump(300);
    CMultiSymbolMinView* grid = ViewOfPage<CMultiSymbolMinView>(main);
    ASSERT_NE(grid, nullptr) << "Ctrl+M shows the multi-symbol intraday page";
    ASSERT_FALSE(grid->GetCells().empty());
    EXPECT_TRUE(PumpUntil([grid] {
        auto* first = dynamic_cast<CMiniMinView*>(grid->GetCells().front());
        return first && first->GetMinContext().GetMinDataSize() > 0;
    }, 20000)) << "the first cell holds its symbol's day";
    Pump(300);
    Shot(tree, main, "4-multi-symbol");
}

}  // namespace tick_journey_test
