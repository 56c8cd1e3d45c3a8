// A drawing of a trader's day: on the K-line page Alt+F12 shows the drawing palette, its "线段"
// button and a drag from one bar to another on the main pane draw a trend line between those
// bars; it is still on the pane, at the same bars and prices, after the page went to another
// symbol and back, and after a restart of the program (the user's drawing file).
#include "app/chartviews/ta_view.h"
#include "app/charts/chart_axis.h"
#include "app/charts/chart_board.h"
#include "app/charts/draw_record.h"
#include "app/charts/draw_tool_dlg.h"
#include "app/charts/ta_study.h"
#include "data/xtadata.h"
#include "tests/app/journeys/journey_world.h"

#include <filesystem>

using namespace qen::winui::testing;

namespace {

constexpr UINT kSegmentTool = 6002;

std::vector<XDrawRecord> drawings_of(CTAView* view)
{
    std::vector<XDrawRecord> records;
    view->GetPane(0)->GetBoard()->GetRecords(records);
    return records;
}

bool same_line(const XDrawRecord& a, const XDrawRecord& b)
{
    return a.type == b.type && a.pointCount == b.pointCount && a.anchors[0] == b.anchors[0] && a.anchors[1] == b.anchors[1] &&
           a.prices[0] == b.prices[0] && a.prices[1] == b.prices[1];
}

class DrawingJourney : public journey::journey_world {
protected:
    CTAView* kline_on(const std::string& code)
    {
        CTAView* view = wait_for_view<CTAView>([](CTAView* v) { return v->GetDataSize() > 0; });
        if (!view) return nullptr;
        if (view->GetCurrentSymbol().code != code) {
            EXPECT_TRUE(has_focus(view)) << "the K-line view takes what is typed";
            if (!wizard_for(std::wstring(code.begin(), code.end()))) return nullptr;
            KeyPress(VK_RETURN, L"\r");
        }
        return wait_for_view<CTAView>([&](CTAView* v) { return v->GetCurrentSymbol().code == code && v->GetDataSize() > 0; });
    }

    // The palette shown with Alt+F12 and its segment button clicked.
    void pick_segment_tool(CTAView* view)
    {
        ASSERT_TRUE(has_focus(view)) << "the keyboard is back on the view once the wizard chose the symbol";
        KeyDown(VK_MENU);
        KeyPress(VK_F12);
        KeyUp(VK_MENU);
        Pump(200);
        CDrawToolDlg* palette = view->GetDrawToolDlg();
        ASSERT_NE(palette, nullptr);
        ASSERT_TRUE(palette->IsWindowVisible());
        CToolBar& buttons = palette->GetToolBar();
        CRect button;
        buttons.GetItemRect(buttons.CommandToIndex(kSegmentTool), &button);
        ASSERT_FALSE(button.IsRectEmpty());
        MouseMove(&buttons, button.CenterPoint());
        Click(&buttons, button.CenterPoint());
        Pump(100);
        ASSERT_EQ(palette->GetCurrentTool(), kSegmentTool) << "a click on the palette's button picks its tool";
    }

    // The bars of the main pane a drag runs between, as a trader draws a line from one bar to
    // another: a third and two thirds of the way along the bars shown (which fill only part of a
    // wide pane when the symbol has few).
    struct Drag {
        int from_bar, to_bar;
    };
    static Drag drag_bars(CTAView* view)
    {
        const int first = view->GetFirstIndex(), shown = view->GetLastIndex() - first + 1;
        return {first + shown / 3, first + shown * 2 / 3};
    }

    // The drag over the main pane from low at the one bar to high at the other.
    static void drag_across_main_pane(CTAView* view, const Drag& drag)
    {
        XWTAStudy* pane = view->GetPane(0);
        XChartAxis* axis = pane->GetAxis();
        CRect plot(*axis->GetPlotRect());
        pane->LocalToClient(&plot);
        const auto centre_of = [&](int bar) {
            return plot.left + static_cast<int>(axis->GetHalfBar() + (bar - view->GetFirstIndex()) * axis->GetBarWidth());
        };
        const CPoint from(centre_of(drag.from_bar), plot.top + plot.Height() * 2 / 3);
        const CPoint to(centre_of(drag.to_bar), plot.top + plot.Height() / 3);
        MouseMove(view, from);
        MouseDown(view, from);
        for (int step = 1; step <= 4; ++step) MouseMove(view, from + CSize((to.x - from.x) * step / 4, (to.y - from.y) * step / 4));
        MouseUp(view, to);
        Pump(200);
    }
};

TEST_F(DrawingJourney, ATrendLineStaysOverASymbolSwitchAndARestart)
{
    ASSERT_TRUE(start());
    click_navigation(4403);
    CTAView* view = kline_on("000002");
    ASSERT_NE(view, nullptr);
    pick_segment_tool(view);
    const Drag drag = drag_bars(view);
    ASSERT_LT(drag.from_bar, drag.to_bar);
    drag_across_main_pane(view, drag);
    const std::vector<XDrawRecord> drawn = drawings_of(view);
    ASSERT_EQ(drawn.size(), 1u) << "one line drawn";
    EXPECT_EQ(drawn[0].pointCount, 2);
    const qen::xdatetime* times = view->GetTAData()->GetDateTimeBuffer();
    EXPECT_EQ(drawn[0].anchors[0], times[drag.from_bar]) << "from the bar where the drag began";
    EXPECT_EQ(drawn[0].anchors[1], times[drag.to_bar]) << "to the bar where it ended";
    EXPECT_LT(drawn[0].prices[0], drawn[0].prices[1]) << "rising";
    shot("kline-trend-line.png");

    view = kline_on("000001");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(drawings_of(view).empty()) << "the line belongs to 000002";
    view = kline_on("000002");
    ASSERT_NE(view, nullptr);
    std::vector<XDrawRecord> back = drawings_of(view);
    ASSERT_EQ(back.size(), 1u) << "back on the symbol";
    EXPECT_TRUE(same_line(back[0], drawn[0]));

    ASSERT_TRUE(restart());
    click_navigation(4403);
    view = kline_on("000002");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([view] { return !drawings_of(view).empty(); }, 10000)) << "after a restart";
    back = drawings_of(view);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(same_line(back[0], drawn[0]));
}

}  // namespace
