// The grids of small K-line cells in the running program: logged in against the loopback server,
// Ctrl+M on "技术分析" shows a page of the list in small charts, Ctrl+X the current symbol in
// several periods, and Up zooms every cell. The pages are saved as pictures (into
// $QEN_SCREENSHOT_DIR when set, to be looked at).
#include "app/chartviews/mini_ta_view.h"
#include "app/chartviews/multi_cycle_ta_view.h"
#include "app/chartviews/multi_symbol_ta_view.h"
#include "app/chartviews/ta_view.h"
#include "app/shell/symbol_manager.h"
#include "tests/app/chartviews/journey_steps.h"
#include "tests/app/shell/frame/online_frame_world.h"

#include <boost/serialization/singleton.hpp>

#include <string>

namespace ta_cells_journey_test {

using namespace frame_test;
using namespace qen::winui::testing;

using TACellsJourney = online_frame_world;

using journey::ViewOfPage;

void Shot(const temp_folder& tree, CWnd* wnd, const std::string& name) { journey::Shot(tree, wnd, "60-" + name + ".png"); }

// True once every cell showing a symbol has calculated its bars.
bool AllCalculated(const CCellView* grid)
{
    for (CBaseView* cell : grid->GetCells()) {
        const auto* mini = dynamic_cast<CMiniTAView*>(cell);
        if (!mini) return false;
        const symbol_info s = cell->GetCurrentSymbol();
        if (!(s.market == 0 && s.code.empty()) && mini->GetCalculations() == 0) return false;
    }
    return true;
}

TEST_F(TACellsJourney, CtrlMShowsTheListInSmallChartsAndCtrlXTheCurrentSymbolsPeriods)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    main->OnPageCommand(4403);
    Pump(300);
    auto* chart = ViewOfPage<CTAView>(main);
    ASSERT_NE(chart, nullptr);

    journey::Press(chart, 'M', VK_CONTROL);
    auto* symbols = ViewOfPage<CMultiSymbolTAView>(main);
    ASSERT_NE(symbols, nullptr) << "Ctrl+M on the K-line page opens 多股同列";
    ASSERT_EQ(symbols->GetCells().size(), 9u);
    ASSERT_TRUE(PumpUntil([symbols] { return AllCalculated(symbols); }, 20000));
    const symbol_info current = boost::serialization::singleton<CSymbolManager>::get_mutable_instance().GetCurrentSymbol();
    EXPECT_EQ(symbols->GetCells()[0]->GetCurrentSymbol(), current) << "the active first cell is the current symbol";
    Pump(300);
    Shot(tree, main, "cells-1-symbols");

    journey::Press(symbols, 'X', VK_CONTROL);
    auto* cycles = ViewOfPage<CMultiCycleTAView>(main);
    ASSERT_NE(cycles, nullptr) << "Ctrl+X opens 多周期同列";
    ASSERT_TRUE(PumpUntil([cycles] { return AllCalculated(cycles); }, 20000));
    for (CBaseView* cell : cycles->GetCells()) EXPECT_EQ(cell->GetCurrentSymbol(), current);
    std::vector<int> counts;
    for (CBaseView* cell : cycles->GetCells()) counts.push_back(static_cast<CMiniTAView*>(cell)->GetVisibleCount());
    Pump(300);
    Shot(tree, main, "cells-2-periods");

    journey::Press(cycles->GetCells()[0], VK_UP);
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(static_cast<CMiniTAView*>(cycles->GetCells()[i])->GetVisibleCount(), CMiniTAView::ZoomedInCount(counts[i])) << i;
    Pump(300);
    Shot(tree, main, "cells-3-zoomed");
}

}  // namespace ta_cells_journey_test
