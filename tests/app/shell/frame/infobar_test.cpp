/*
 * Checks which tickers the information bar shows as time passes, in its three-ticker and
 * five-ticker layouts. A manual clock stands in for real time: the tests advance it and then pump,
 * so that the bar's timers can fire. The clock is installed before the frame opens.
 */
#include "app/pages/info_control_bar.h"
#include "base/clock.h"
#include "tests/app/shell/frame/frame_world.h"

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

class InfoBar : public frame_world {};

TEST_F(InfoBar, WithThreeTickersTheThirdSlotRotatesEveryFiveSeconds)
{
    qen::manual_clock clock;
    clock.set_local(2024, 3, 15, 10, 0, 0);
    qen::scoped_clock installed(clock);
    CMainFrame* frame = open_main_frame();
    ASSERT_NE(frame, nullptr);
    CInfoControlBar* bar = frame->GetInfoBar();
    ASSERT_EQ(bar->GetMode(), 3);
    EXPECT_EQ(bar->GetBarHeight(), 48);
    EXPECT_EQ(bar->GetTickerCount(), 3);
    // Slot 2 starts at 000300. Each pass stops 1 ms short of five seconds, then completes them,
    // giving 399005, 399006 and 000300 again.
    std::vector<std::string> third = {bar->GetShownRecord(2)->symbol.code};
    for (int i = 0; i < 3; ++i) {
        clock.advance(std::chrono::milliseconds(4999));
        Pump();
        EXPECT_EQ(bar->GetShownRecord(2)->symbol.code, third.back()) << "not before five seconds";
        clock.advance(std::chrono::milliseconds(1));
        Pump();
        third.push_back(bar->GetShownRecord(2)->symbol.code);
    }
    EXPECT_EQ(third, (std::vector<std::string>{"000300", "399005", "399006", "000300"}));
    EXPECT_EQ(bar->GetShownRecord(0)->symbol.code, "000001");
    EXPECT_EQ(bar->GetShownRecord(1)->symbol.code, "399001");
}

TEST_F(InfoBar, InModeTwoFiveTickersNeverRotate)
{
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    std::string sys = ::read_file(XPath::GetSysPath(0) + "/SysConfig.xml");
    // 26 is the length of the replaced element. If the shipped file no longer held that text,
    // replace would throw and fail the test.
    sys.replace(sys.find("<InfoControlBar Mode=\"0\"/>"), 26, "<InfoControlBar Mode=\"2\"/>");
    write_sys("SysConfig.xml", sys);
    CMainFrame* frame = open_main_frame();
    ASSERT_NE(frame, nullptr);
    CInfoControlBar* bar = frame->GetInfoBar();
    EXPECT_EQ(bar->GetBarHeight(), 26);
    ASSERT_EQ(bar->GetTickerCount(), 5);
    // Eleven seconds would cover two turns of the rotation, yet slot 2 keeps its ticker.
    clock.advance(std::chrono::seconds(11));
    Pump();
    EXPECT_EQ(bar->GetShownRecord(2)->symbol.code, "000300");
    EXPECT_EQ(bar->GetShownRecord(4)->symbol.code, "399006");
    EXPECT_EQ(bar->GetButton(101), nullptr) << "no status line, no buttons";
}

}  // namespace
