/*
 * Checks how the frame manager divides extra monitors among sub-screen frames, counts those
 * monitors, and passes broadcasts between frames. Fake monitors are set first, then the main frame
 * is opened, and only after that does the manager report sub screens and open frames on them. The
 * manager is a singleton shared by the tests, so the counting test resets it before each round.
 */
#include "app/shell/shell_messages.h"
#include "tests/app/shell/frame/frame_world.h"

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

// The second rectangle is 40 pixels shorter at the bottom, and frames are placed inside it: a
// height of 741 leaves 701 to split.
ScreenSpec screen(int left, int width, int height)
{
    return {{left, 0, left + width, height}, {left, 0, left + width, height - 40}};
}

TEST(SplitArea, HalvesAreEqualSoOddSizesLeaveTheLastPixel)
{
    const RECT work{0, 0, 1001, 701};
    struct Case {
        int type;
        std::vector<RECT> rects;
    };
    // Halves use integer division: 1001 / 2 = 500, so the two columns end at 1000 and the last
    // pixel column stays uncovered. Type 7 is no known split and yields the whole area, as type 0
    // does.
    const Case cases[] = {
        {0, {{0, 0, 1001, 701}}},
        {12, {{0, 0, 500, 701}, {500, 0, 1000, 701}}},
        {21, {{0, 0, 1001, 350}, {0, 350, 1001, 700}}},
        {22, {{0, 0, 500, 350}, {500, 0, 1000, 350}, {0, 350, 500, 700}, {500, 350, 1000, 700}}},
        {7, {{0, 0, 1001, 701}}},
    };
    for (const Case& c : cases) {
        const std::vector<RECT> got = CFrameManager::SplitArea(work, c.type);
        ASSERT_EQ(got.size(), c.rects.size()) << c.type;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(CRect(got[i]).EqualRect(&c.rects[i])) << c.type << " rect " << i;
    }
}

class SubScreens : public frame_world {};

TEST_F(SubScreens, CountsFollowTheMonitorsUpToEight)
{
    struct Case {
        int monitors, count;
    };
    // The main frame's monitor is not counted: 1 gives 0, 3 gives 2, and 10 would give 9 but is
    // capped at 8.
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{10, 8}}) {
        std::vector<ScreenSpec> screens;
        for (int i = 0; i < c.monitors; ++i) screens.push_back(screen(i * 1000, 1000, 700));
        SetScreens(screens);
        CFrameManager& frames = single<CFrameManager>();
        frames.Reset();
        EXPECT_EQ(frames.GetSubScreenCount(), 0) << "no monitors before the main frame is given";
        CMainFrame* main = open_main_frame();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(frames.GetSubScreenCount(), c.count);
        if (c.count == 0) {
            // With a count of zero even index 0 is out of range and must be refused.
            EXPECT_FALSE(frames.ShowSubScreen(0));
        }
        close_all();
    }
}

TEST_F(SubScreens, SplitSettingsPlaceTheFramesAndShowingAgainDoesNotMoveThem)
{
    std::string iface = ::read_file(XPath::GetSysPath(0) + "/Interface.xml");
    // 9 is the length of "</CONFIG>", which the inserted text puts back at its end. Item 3 gives
    // the first sub screen four frames, item 1 gives the second one two side by side.
    iface.replace(iface.find("</CONFIG>"), 9,
                  "<MultiMonitor><SpType><Item>3</Item><Item>1</Item></SpType></MultiMonitor></CONFIG>");
    write_sys("Interface.xml", iface);
    SetScreens({screen(0, 1000, 700), screen(1000, 1001, 741), screen(2001, 800, 600)});
    CMainFrame* main = open_main_frame();
    ASSERT_NE(main, nullptr);
    CFrameManager& frames = single<CFrameManager>();
    ASSERT_TRUE(frames.ShowSubScreen(0));
    ASSERT_TRUE(frames.ShowSubScreen(1));
    for (int i = 0; i < 4; ++i) ASSERT_NE(frames.GetFrame(0, i), nullptr) << i;
    EXPECT_EQ(frames.GetFrame(1, 2), nullptr) << "side by side: two frames";
    CRect r;
    frames.GetFrame(0, 3)->GetWindowRect(&r);
    // The area is 1000..2001 by 0..701, so each quarter is 500 by 350 and the last one starts at
    // 1500, 350.
    EXPECT_EQ(r, CRect(1500, 350, 2000, 700));
    frames.GetFrame(1, 1)->GetWindowRect(&r);
    // 800 wide splits into 400 and 400, so the right half starts at 2001 + 400 = 2401; the height
    // is 600 - 40 = 560.
    EXPECT_EQ(r, CRect(2401, 0, 2801, 560));
    // Stands for a user moving the window: showing the sub screen again must succeed and leave
    // this position alone.
    frames.GetFrame(0, 0)->MoveWindow(10, 10, 300, 200);
    ASSERT_TRUE(frames.ShowSubScreen(0));
    frames.GetFrame(0, 0)->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(10, 10, 310, 210));
}

TEST_F(SubScreens, BroadcastsReachEveryFrameButTheSender)
{
    SetScreens({screen(0, 1000, 700), screen(1000, 1000, 700)});
    CMainFrame* main = open_main_frame();
    ASSERT_NE(main, nullptr);
    CFrameManager& frames = single<CFrameManager>();
    ASSERT_TRUE(frames.ShowSubScreen(0));
    auto* sub = dynamic_cast<CMainFrame*>(frames.GetFrame(0, 0));
    ASSERT_NE(sub, nullptr);
    // Both frames have to be visible first, or finding one hidden later would prove nothing.
    main->ShowWindow(SW_SHOW);
    ASSERT_TRUE(sub->IsWindowVisible());
    // The boss-key message hides a frame that gets it.
    frames.BroadcastMessage(sub, QEN_XWM_BOSS_KEY, 0, 0);
    Pump();
    EXPECT_FALSE(main->IsWindowVisible()) << "the main frame got it";
    EXPECT_TRUE(sub->IsWindowVisible()) << "the sender did not";
    // The main frame is still hidden from the first broadcast, so the new evidence in this round
    // is that the sub frame disappears.
    frames.BroadcastMessage(main, QEN_XWM_BOSS_KEY, 0, 0);
    Pump();
    EXPECT_FALSE(main->IsWindowVisible());
    EXPECT_FALSE(sub->IsWindowVisible());
}

}  // namespace
