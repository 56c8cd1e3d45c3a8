/*
 * Sends menu commands and key calls to a K-line view and checks what they change in its panes and
 * in the drawing store, and which messages reach the frame around it. A test first calls MakeView
 * with the number of bars and the number of visible slots. Chart states and visible periods arrive
 * as queued messages, so the tests call Pump before they read the frame's records. The drawing
 * store is a singleton that the view and the test both work on.
 */
#include "app/charts/draw_manager.h"
#include "app/charts/ta_study.h"
#include "tests/app/chartviews/ta_view_world.h"

#include <gtest/gtest.h>

namespace ta_view_test {
namespace {

using qen::winui::testing::Pump;

class TAViewCommands : public TAViewWorld {};

TEST_F(TAViewCommands, PaletteCommandsGiveEveryPaneTheirTool)
{
    ASSERT_TRUE(MakeView(500, 120));
    struct Case {
        UINT command;
        int tool;
    };
    // The tool is not the command less a fixed offset: 6014 gives 13, but 6016 gives 16 and 6017
    // gives 15. The inner loop runs to kMaxPanes, so the panes beyond the visible ones must follow
    // too.
    for (const Case& c : {Case{6002, 1}, Case{6001, 0}, Case{6013, 12}, Case{6014, 13}, Case{6015, 14}, Case{6016, 16},
                          Case{6017, 15}, Case{6018, 17}, Case{6020, 19}, Case{6022, 21}, Case{6023, 22},
                          Case{6026, 24}, Case{6028, 25}, Case{6031, 28}}) {
        ASSERT_EQ(view->OnCommand(c.command), 1) << c.command;
        for (int i = 0; i < CTAView::kMaxPanes; ++i) EXPECT_EQ(view->GetPane(i)->GetDrawTool(), c.tool) << c.command;
    }
    // Closing the palette leaves the tools alone; hiding the drawings needs the palette.
    view->OnCommand(6031);
    view->OnCommand(6027);
    EXPECT_EQ(view->GetPane(3)->GetDrawTool(), 28);
    view->OnCommand(6024);
    EXPECT_EQ(view->GetPane(3)->GetDrawTool(), 28);
    EXPECT_TRUE(view->GetPane(0)->IsDrawingsShown());
    // Keep-pen toggles and selects.
    view->OnCommand(6025);
    EXPECT_TRUE(view->GetPane(0)->IsKeepPen());
    // The tool was still 28 after 6031, so the 0 here comes from 6025 itself.
    EXPECT_EQ(view->GetPane(5)->GetDrawTool(), 0);
}

TEST_F(TAViewCommands, ClearingTheSymbolsDrawingsKeepsTheSetEverySymbolShows)
{
    ASSERT_TRUE(MakeView(500, 120));
    // Three sets with different keys: symbol and period 101, symbol alone, and no symbol at all.
    // The command must empty the first two and spare the third.
    auto& store = page_test::single<XDrawManager>();
    XDrawRecord line;
    line.type = 1;
    std::shared_ptr<XDrawData> pane, own, shared;
    ASSERT_TRUE(store.GetDrawData(symbol_info{1, "600000"}, 101, pane));
    ASSERT_TRUE(store.GetDrawData(symbol_info{1, "600000"}, own));
    ASSERT_TRUE(store.GetAnySymbolDrawData(shared));
    for (auto* set : {pane.get(), own.get(), shared.get()}) set->AssignRecords({line}, false);

    // The refusal comes first, while there is still a record to lose; the same command is then
    // repeated with OK.
    boxAnswer = IDCANCEL;
    view->OnCommand(6021);
    EXPECT_FALSE(pane->IsEmpty());
    boxAnswer = IDOK;
    view->OnCommand(6021);
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), L"您要删除当前品种的所有画线吗？");
    EXPECT_TRUE(pane->IsEmpty());
    EXPECT_TRUE(own->IsEmpty());
    EXPECT_FALSE(shared->IsEmpty());
    EXPECT_EQ(view->GetPane(0)->GetDrawTool(), 20);
    ASSERT_FALSE(frame->broadcasts.empty());
    EXPECT_EQ(frame->broadcasts.back(), "study 1:600000");
    // The store outlives the test, so the record left in the shared set would show up for later
    // symbols.
    shared->Clear();
}

TEST_F(TAViewCommands, WindowCountCommandsShowThatManyPanes)
{
    ASSERT_TRUE(MakeView(500, 120));
    // Going from 1 to 12 and back to 4 covers both growing and shrinking; the commands are 6181,
    // 6192 and 6184.
    for (const int n : {1, 12, 4}) {
        view->OnCommand(static_cast<UINT>(6180 + n));
        EXPECT_EQ(view->GetWindowCount(), n);
        EXPECT_EQ(view->GetShownPanes().size(), static_cast<size_t>(n));
    }
}

class TAViewMessages : public TAViewWorld {};

TEST_F(TAViewMessages, ChartStateTellsWhyItWasSent)
{
    ASSERT_TRUE(MakeView(500, 120));
    auto* ask = new XMessage(19);
    XMsgSender(view).Post(ask);
    // This gives up the reference that new created; the queued message lives on until Pump
    // delivers it.
    ask->Release();
    Pump();
    ASSERT_FALSE(frame->states.empty());
    EXPECT_EQ(frame->states.back().origin, 0);
    view->OnKeyLeft();
    Pump();
    EXPECT_EQ(frame->states.back().origin, 1);
    EXPECT_TRUE(frame->states.back().cross);
    view->RefreshData();
    Pump();
    // A reference into the frame's list, good only as long as no further state is delivered;
    // nothing is pumped after this.
    const ChartState& s = frame->states.back();
    EXPECT_EQ(s.origin, 2);
    EXPECT_EQ(s.symbol, (symbol_info{1, "600000"}));
    EXPECT_EQ(s.historyType, 101);
    EXPECT_EQ(s.count, 500);
    EXPECT_EQ(s.barCount, 120);
    EXPECT_FALSE(s.time.isempty());
    EXPECT_LT(s.top, s.bottom);
}

TEST_F(TAViewMessages, WithoutBarsTheCountIsZeroAndTheTimeEmpty)
{
    ASSERT_TRUE(MakeView(0, 120));
    view->SendChartState(0);
    Pump();
    ASSERT_FALSE(frame->states.empty());
    EXPECT_EQ(frame->states.back().count, 0);
    EXPECT_TRUE(frame->states.back().time.isempty());
}

TEST_F(TAViewMessages, ACursorPastTheBarsGivesTheNewestBarsTime)
{
    ASSERT_TRUE(MakeView(500, 120));
    qen::winui::testing::MouseMove(view, CPoint(745, 200));  // over the empty slots
    Pump();
    ASSERT_FALSE(frame->states.empty());
    EXPECT_EQ(frame->states.back().origin, 1);
    // Bar 499 is the last of the 500. The first visible bar is 383, so it stands in slot 116 and
    // slots 117 to 119 are empty.
    EXPECT_EQ(frame->states.back().time.get_time_t(), data->GetHisDatetime(499).get_time_t());
}

TEST_F(TAViewMessages, EveryChangeOfTheFirstBarSendsTheVisiblePeriod)
{
    ASSERT_TRUE(MakeView(500, 120));
    ASSERT_TRUE(view->Scroll(-10));
    Pump();
    ASSERT_FALSE(frame->periods.empty());
    // 383, the first bar at the start, less the 10 bars scrolled.
    EXPECT_EQ(frame->periods.back().first.get_time_t(), data->GetHisDatetime(373).get_time_t());
    const size_t sent = frame->periods.size();
    view->ZoomIn();
    Pump();
    EXPECT_GT(frame->periods.size(), sent);
}

}  // namespace
}  // namespace ta_view_test
