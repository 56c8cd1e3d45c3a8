/*
 * Tests the windows that accompany the K-line chart: the data window, the bar tip, the
 * right-button menu, the go-to-date dialog and the statistics of the visible bars. Dialogs and
 * menus run their own loop inside the call that opens them, so a test installs its answer
 * beforehand and replaces it with an empty one afterwards. The tip's hover time runs on a clock
 * that the test moves by hand.
 */
#include "app/chartviews/goto_date_dlg.h"
#include "app/chartviews/ta_data_dlg.h"
#include "app/chartviews/ta_float_dlg.h"
#include "app/chartviews/ta_region_dlg.h"
#include "app/charts/ta_study.h"
#include "base/clock.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <gtest/gtest.h>

namespace ta_view_test {
namespace {

using namespace qen::winui::testing;

class TAViewCompanions : public TAViewWorld {
protected:
    // A point on a candle of the main pane at that x; (-1, -1) when there is none.
    POINT OnCandle(int x) const
    {
        XWTAStudy* main = view->GetPane(0);
        // Scans down from the top edge, so the result is the highest point at x that hits a
        // candle. Callers check y, which is -1 on failure.
        for (int y = main->GetRect()->top; y < main->GetRect()->bottom; ++y)
            if (main->HitKLine(POINT{x, y})) return POINT{x, y};
        return POINT{-1, -1};
    }
};

TEST_F(TAViewCompanions, TheDataWindowFollowsTheCrossHair)
{
    ASSERT_TRUE(MakeView(500, 120));
    EXPECT_FALSE(view->IsDataWindowShown());
    view->OnKeyLeft();
    Pump();
    ASSERT_TRUE(view->IsDataWindowShown());
    view->OnKeyLeft();
    view->UpdateWindow();
    Pump();
    const TADataRecord& shown = view->GetDataWindow()->GetRecord();
    // The first Left key opens the window with the cross hair; the second brings it to bar 498,
    // whose previous close is that of bar 497.
    EXPECT_FLOAT_EQ(shown.close, static_cast<float>(data->m_bufClose[498]));
    EXPECT_FLOAT_EQ(shown.preClose, static_cast<float>(data->m_bufClose[497]));
    EXPECT_EQ(shown.symbol, (symbol_info{1, "600000"}));
    view->OnKeyEscape();
    EXPECT_FALSE(view->IsDataWindowShown());
}

// The tip reads the view's current data object, also after the view replaced it.
TEST_F(TAViewCompanions, TheTipShowsTheBarUnderTheMouseFromTheCurrentData)
{
    ASSERT_TRUE(MakeView(500, 120));
    view->UpdateWindow();
    Pump();
    XWTAStudy* main = view->GetPane(0);
    const POINT point = OnCandle(300);
    ASSERT_GE(point.y, 0) << "a candle under x 300";
    view->ShowFloatTip(point);
    ASSERT_TRUE(view->IsFloatTipShown());
    POINT probe = point;
    // IndexFromPoint counts from the left edge of the view, so the first visible bar, 383, is
    // added: slot 40 is bar 423.
    EXPECT_EQ(view->GetFloatTip()->GetBar(), 383 + main->IndexFromPoint(&probe));

    boost::shared_ptr<MemoryBars> other(new MemoryBars);
    other->available = 500;
    // Filled before it is handed over, so the view has 500 bars to show at once.
    other->ReadHistoryData(500, 0);
    view->ReplaceTAData(other);
    view->ShowFloatTip(point);
    EXPECT_EQ(view->GetFloatTip()->GetData(), other);

    view->ShowFloatTip(POINT{300, 590});  // off the bars
    EXPECT_FALSE(view->IsFloatTipShown());
}

// A right click opens its menu where the bar tip stands: the tip is gone while the menu is up,
// whether it showed before the click or its hover time ran out inside the menu's loop.
TEST_F(TAViewCompanions, TheBarTipGivesWayToTheRightButtonMenu)
{
    qen::manual_clock clock;
    // Declared after the clock, so it is taken out before the clock is destroyed.
    qen::scoped_clock installed(clock);
    ASSERT_TRUE(MakeView(500, 120));
    view->UpdateWindow();
    Pump();
    for (const bool shownBefore : {true, false}) {
        SCOPED_TRACE(shownBefore ? "tip shown before the click" : "tip due during the menu");
        // Another x in the second round makes the mouse move to a new place and hover there
        // afresh.
        const POINT at = OnCandle(shownBefore ? 300 : 400);
        ASSERT_GE(at.y, 0);
        MouseMove(view, CPoint(at));
        if (shownBefore) {
            clock.advance(std::chrono::milliseconds(400));
            Pump();
            ASSERT_TRUE(view->IsFloatTipShown());
        }
        int menus = 0;
        bool tipOverMenu = false;
        // Runs while the menu is up. Moving the clock here makes the hover time run out inside the
        // menu's loop; returning 0 chooses no item.
        AnswerPopupMenus([&](HMENU, UINT, POINT) {
            ++menus;
            clock.advance(std::chrono::milliseconds(400));
            Pump();
            tipOverMenu = view->IsFloatTipShown();
            return 0u;
        });
        Click(view, CPoint(at), MouseButton::Right);
        // The callback holds references to this round's locals, so it must not outlast the round.
        AnswerPopupMenus({});
        EXPECT_EQ(menus, 1);
        EXPECT_FALSE(tipOverMenu);
    }
}

TEST_F(TAViewCompanions, GoToDatePutsTheCrossHairOnTheDay)
{
    ASSERT_TRUE(MakeView(500, 300));
    const qen::xdatetime day = data->GetHisDatetime(200);
    for (const bool ok : {false, true}) {
        OnModalLoop([&](CWnd* d) {
            SYSTEMTIME st{};
            st.wYear = day.get_year();
            st.wMonth = day.get_month();
            st.wDay = day.get_day();
            // The date is set in both rounds, so only the closing button decides whether the view
            // moves.
            static_cast<CDateTimeCtrl*>(d->GetDlgItem(CGotoDateDlg::kPicker))->SetTime(&st);
            d->SendMessage(WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        view->OnCommand(6112);
        OnModalLoop({});
        Pump();
        if (!ok) {
            EXPECT_FALSE(view->IsCrossMode()) << "cancel changes nothing";
            EXPECT_EQ(view->GetVisibleCount(), 300);
            continue;
        }
        ASSERT_TRUE(view->IsCrossMode());
        EXPECT_EQ(view->GetCrossIndex(), 200);
        EXPECT_EQ(view->GetVisibleCount(), 240);
        // The view changes from 300 to 240 bars and puts the day in the middle: 200 - 240 / 2 =
        // 80.
        EXPECT_EQ(view->GetFirstIndex(), 80);
    }
}

TEST_F(TAViewCompanions, CtrlWCountsTheVisibleBars)
{
    ASSERT_TRUE(MakeView(500, 120));
    int first = -1, count = -1;
    OnModalLoop([&](CWnd* d) {
        // Both values stay at -1 if some other dialog opens, and the checks below then fail.
        if (auto* stats = dynamic_cast<CTARegionDlg*>(d)) first = stats->GetFirst(), count = stats->GetCount();
        d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    view->OnKeyCtrlW();
    OnModalLoop({});
    EXPECT_EQ(first, 383);
    // 500 - 383 = 117, although the view has 120 slots.
    EXPECT_EQ(count, 117);  // cut at the newest bar
}

}  // namespace
}  // namespace ta_view_test
