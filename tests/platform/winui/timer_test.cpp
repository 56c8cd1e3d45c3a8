/*
 * Checks when WM_TIMER messages reach a window, by counting them in the window's log. Most tests
 * run on real time and pump until a count is reached, with 3000 ms as the limit. One installs a
 * manual clock and gets exact counts by advancing it and then pumping.
 */
#include "gui_fixture.h"

#include "base/clock.h"

#include <chrono>

using namespace qen::winui::testing;

namespace {
// Counts over the whole log, so a test that asks whether a timer still fires must compare with an
// earlier count.
int Ticks(const RecordingWnd& w, UINT_PTR id) {
    int n = 0;
    for (const Received& r : w.log) n += r.message == WM_TIMER && r.wp == id;
    return n;
}

TEST_F(GuiTest, TimersFireWithTheirIdsUntilKilled) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    EXPECT_EQ(w.SetTimer(20210714, 10), 20210714u);
    EXPECT_EQ(w.SetTimer(31, 25), 31u);
    ASSERT_TRUE(PumpUntil([&] { return Ticks(w, 20210714) >= 3 && Ticks(w, 31) >= 1; }, 3000));
    EXPECT_TRUE(w.KillTimer(20210714));
    EXPECT_FALSE(w.KillTimer(20210714));
    const int fast = Ticks(w, 20210714);
    const int slow = Ticks(w, 31);
    // Two more ticks of the 25 ms timer leave the killed 10 ms one time to show itself if it still
    // ran.
    ASSERT_TRUE(PumpUntil([&] { return Ticks(w, 31) >= slow + 2; }, 3000));
    EXPECT_EQ(Ticks(w, 20210714), fast);
    w.KillTimer(31);
}

TEST_F(GuiTest, SettingATimerAgainRestartsIt) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    w.SetTimer(5, 10000);
    // With the first period of 10000 ms still in force, the 3000 ms wait would run out.
    w.SetTimer(5, 10);
    EXPECT_TRUE(PumpUntil([&] { return Ticks(w, 5) >= 1; }, 3000));
    w.KillTimer(5);
}

TEST_F(GuiTest, UnderAManualClockTimersTickWhenTheClockReachesThemAndNotBefore) {
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    w.SetTimer(1, 10);
    w.SetTimer(2, 1000);
    Pump(80);
    EXPECT_EQ(Ticks(w, 1), 0) << "time passed but the clock did not move";
    clock.advance(std::chrono::milliseconds(10));
    Pump();
    EXPECT_EQ(Ticks(w, 1), 1);
    // 10 + 989 = 999 ms, one short of the second timer's period.
    clock.advance(std::chrono::milliseconds(989));
    Pump();
    EXPECT_EQ(Ticks(w, 2), 0);
    clock.advance(std::chrono::milliseconds(1));
    Pump();
    EXPECT_EQ(Ticks(w, 2), 1);
    // Ticks that fell due while nobody looked come as one.
    clock.advance(std::chrono::milliseconds(5000));
    Pump();
    EXPECT_EQ(Ticks(w, 2), 2);
    w.SetTimer(2, 1000);
    clock.advance(std::chrono::milliseconds(999));
    Pump();
    EXPECT_EQ(Ticks(w, 2), 2) << "setting a timer again starts its period again";
    w.KillTimer(1);
    w.KillTimer(2);
    clock.advance(std::chrono::milliseconds(5000));
    Pump();
    EXPECT_EQ(Ticks(w, 2), 2);
}

TEST_F(GuiTest, AWindowsTimersDieWithIt) {
    int after = 0;
    {
        // On the heap and deleted by hand, so the log can still be read after the window is
        // destroyed.
        auto* w = new RecordingWnd;
        ASSERT_TRUE(CreateTop(*w, 0, 0, 20, 20));
        w->SetTimer(1, 10);
        ASSERT_TRUE(PumpUntil([&] { return Ticks(*w, 1) >= 1; }, 3000));
        w->DestroyWindow();
        after = Ticks(*w, 1);
        // Six periods of the 10 ms timer.
        Pump(60);
        EXPECT_EQ(Ticks(*w, 1), after);
        delete w;
    }
    EXPECT_GE(after, 1);
}
}  // namespace
