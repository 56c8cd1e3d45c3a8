/*
 * Checks when the view calculates panes marked as pending. A mark is set by the test or by a data
 * refresh; a timer tick or a history answer then leads to a posted message, and handling that
 * message clears the mark. The tests therefore have to run the message queue before they look at a
 * mark. Machine load comes from a made-up source, so the pace of the ticks doesn't depend on the
 * computer running the tests.
 */
#include "app/shell/shell_messages.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ta_view_test {
namespace {

class TAViewTimer : public TAViewWorld {
protected:
    // The machine's times move by 100 a tick, `load` percent of it busy.
    void MachineAt(double load)
    {
        // The counters are shared with the source, so they keep growing from call to call. Kernel
        // and user together grow by 100 and idle by the rest: a load of 95 adds 5 to idle, which
        // leaves 95 of 100 busy.
        auto times = std::make_shared<SystemTimes>();
        view->SetSystemTimesSource([times, load](SystemTimes& out) {
            times->kernel += 60;
            times->user += 40;
            times->idle += static_cast<uint64_t>(100 - load);
            out = *times;
            return true;
        });
    }
    // For each tick: the pane marked, the tick, the posted messages handled; 'x' where the pane
    // was calculated.
    std::string Ticks(int pane, int ticks)
    {
        std::string seen;
        for (int i = 0; i < ticks; ++i) {
            // The pane is marked again before each tick, since a pane calculated once would
            // otherwise read as 'x' on all later ticks.
            view->SetCalcPending(pane, true);
            view->OnCalcTimer();
            qen::winui::testing::Pump();
            seen += view->IsCalcPending(pane) ? '.' : 'x';
        }
        return seen;
    }
};

TEST_F(TAViewTimer, PendingPanesAreCalculatedAsTheLoadAllows)
{
    struct Case {
        double load;
        const char* expected;
    };
    // Seven ticks show the rhythm more than once: at 95 the pane is calculated on ticks 1, 4 and
    // 7, at 75 on every second one, at 20 on each. The first tick calculates at any of these
    // loads. Each case makes a new view, so no skipped ticks carry over.
    for (const Case& c : {Case{95, "x..x..x"}, Case{75, "x.x.x.x"}, Case{20, "xxxxxxx"}}) {
        ASSERT_TRUE(MakeView(500, 120));
        MachineAt(c.load);
        EXPECT_EQ(Ticks(1, 7), c.expected) << "load " << c.load;
    }
}

TEST_F(TAViewTimer, OnlyShownWindowsCalculate)
{
    ASSERT_TRUE(MakeView(500, 120));
    MachineAt(0);
    // With no load to hold it back, pane 5 stays pending only because it isn't shown. Six windows
    // include index 5, and the next tick calculates it.
    EXPECT_EQ(Ticks(5, 3), "...");
    view->SetWindowCount(6);
    EXPECT_EQ(Ticks(5, 1), "x");
}

TEST_F(TAViewTimer, ADataRefreshMarksTheShownPanes)
{
    ASSERT_TRUE(MakeView(500, 120));
    // Marks left by the setup are cleared, so those found afterwards come from RefreshData. Pane 3
    // is the first one not shown.
    for (int i = 0; i < CTAView::kMaxPanes; ++i) view->SetCalcPending(i, false);
    view->RefreshData();
    EXPECT_TRUE(view->IsCalcPending(0) && view->IsCalcPending(1) && view->IsCalcPending(2));
    EXPECT_FALSE(view->IsCalcPending(3));
}

TEST_F(TAViewTimer, AHistoryAnswerOfTheChartsSymbolIsCalculatedWithoutATimerTick)
{
    struct Case {
        const char* what;
        symbol_info symbol;
        unsigned short type;
        bool calculated;
    };
    const Case cases[] = {
        {"the chart's own day bars", symbol_info{1, "600000"}, 101, true},
        {"another symbol's", symbol_info{1, "600001"}, 101, false},
        {"another period's", symbol_info{1, "600000"}, 1, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeView(200, 120));
        // Messages left over from the setup are handled here, or they would be counted below.
        qen::winui::testing::Pump();
        for (int i = 0; i < CTAView::kMaxPanes; ++i) view->SetCalcPending(i, false);
        view->SetCalcPending(1, true);
        data->available = 400;
        view->OnHistoryData(c.symbol, c.type);
        view->OnHistoryData(c.symbol, c.type);  // a second answer before the queue ran
        MSG posted;
        int queued = 0;
        // Only the calculation message of this window is taken out, and it is handled at once
        // through SendMessage. Pump would handle it too, but without a count, and the count is
        // what shows that two answers share one message.
        while (::PeekMessage(&posted, view->GetSafeHwnd(), QEN_XWM_CALC_TASTUDY, QEN_XWM_CALC_TASTUDY, PM_REMOVE)) {
            ++queued;
            view->SendMessage(posted.message, posted.wParam, posted.lParam);
        }
        EXPECT_EQ(queued, c.calculated ? 1 : 0) << c.what;
        EXPECT_EQ(!view->IsCalcPending(1), c.calculated) << c.what;
    }
}

}  // namespace
}  // namespace ta_view_test
