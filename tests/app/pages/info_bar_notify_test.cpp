/*
 * Follows a notification from the store to the info bar: a broadcast is handed to the notification
 * store, its event goes through the dispatcher to the bar, and the bar may open a pop-up and post
 * a command to its frame. The frame records those commands, and the first test uses them as the
 * sign that the bar has taken the event. The store and the dispatcher are singletons shared by the
 * tests, so SetUp and TearDown reset, start and stop them around each one.
 */
#include "app/account/notify_ids.h"
#include "app/account/notify_tip_dlg.h"
#include "app/pages/info_control_bar.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/common/text_codec.h"
#include "dmc/NotifyApi.h"
#include "dmc/dmc_NM.h"
#include "tests/platform/winui/gui_fixture.h"

#include <boost/serialization/singleton.hpp>

using namespace qen::winui::testing;

namespace {

CEventMan& EventMan() { return boost::serialization::singleton<CEventMan>::get_mutable_instance(); }

// The frame under the bar: keeps the commands posted to it.
class NotifiedFrame : public CFrameWnd {
public:
    std::vector<unsigned long> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == QEN_XWM_XMESSAGE) {
            auto* msg = reinterpret_cast<XMessage*>(lp);
            if (msg && msg->GetCode() == 1)
                if (const auto* command = msg->GetParamAs<XMsgParamULong>(0)) commands.push_back(command->GetValue());
            // Each message of this kind carries a reference that is released here, whether or not
            // its command was kept.
            if (msg) msg->Release();
            return 0;
        }
        return CFrameWnd::WindowProc(message, wp, lp);
    }
};

// A broadcast as the server sends it (GBK text), one minute after the previous one.
std::string Broadcast(int minute, int show, const std::string& title)
{
    // The minute is padded to two digits, so minute 1 gives the time 090100. The title goes in
    // unescaped and must hold no quote or backslash.
    const std::string json = "{\"date\":\"20240315\",\"time\":\"09" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) +
                             "00\",\"type\":\"A\",\"show\":\"" + std::to_string(show) +
                             "\",\"duration\":\"90\",\"notify\":{\"title\":\"" + title + "\",\"content\":\"内容\"}}";
    return qen::text::wide_to_gbk(qen::text::utf8_to_wide(json));
}

class InfoBarNotify : public GuiTest {
protected:
    NotifiedFrame* frame = nullptr;
    CInfoControlBar bar;

    void SetUp() override
    {
        dmc_NM::get_mutable_instance().recv_notify_list_recovery(std::vector<std::string>{});
        EventMan().Start();
        // A CFrameWnd deletes itself once its window is destroyed, so TearDown calls DestroyWindow
        // and no delete follows.
        frame = new NotifiedFrame;
        ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 400)));
    }
    void TearDown() override
    {
        // The dispatcher stops before the windows its events lead to are destroyed.
        EventMan().Stop();
        if (bar.GetSafeHwnd()) bar.DestroyWindow();
        frame->DestroyWindow();
        GuiTest::TearDown();
    }
    void MakeBar(int mode)
    {
        bar.SetMode(mode);
        ASSERT_TRUE(bar.Create(L"info", frame, 0xE801, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM));
        Pump();
    }
    // Stores a broadcast and waits until the bar has taken its event (the frame is told of every one).
    void Arrive(int minute, int show, const std::string& title, size_t commands_after)
    {
        ASSERT_EQ(dmc_NM::get_mutable_instance().recv_new_notify(Broadcast(minute, show, title)), 0) << "stored";
        // The count is the total since SetUp, not the number this call adds.
        ASSERT_TRUE(PumpUntil([&] { return frame->commands.size() >= commands_after; }, 60000));
    }
};

TEST_F(InfoBarNotify, TheNewestNotificationPopsUpWhenItsKindAsksAndTheFrameIsToldEachTime)
{
    MakeBar(3);
    Arrive(1, 1, "只在字幕", 1);
    EXPECT_EQ(bar.GetNotifyTip(), nullptr) << "kind 1 is a ticker line only";

    Arrive(2, 0, "弹出", 2);
    CNotifyTipDlg* tip = bar.GetNotifyTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(tip->GetNotify()->title, qen::text::wide_to_gbk(L"弹出"));
    EXPECT_EQ(tip->GetDisplaySeconds(), 90);

    // The same window shows the next one, also after it was hidden.
    tip->ShowWindow(SW_HIDE);
    Arrive(3, 2, "两者", 3);
    EXPECT_EQ(bar.GetNotifyTip(), tip);
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(tip->GetNotify()->title, qen::text::wide_to_gbk(L"两者"));
    // One command for each broadcast, also for the first, which opened no window.
    EXPECT_EQ(frame->commands, (std::vector<unsigned long>{6901, 6901, 6901}));
}

TEST_F(InfoBarNotify, OnlyTheBarWithBothLinesShowsNotifications)
{
    MakeBar(2);
    ASSERT_EQ(dmc_NM::get_mutable_instance().recv_new_notify(Broadcast(10, 0, "弹出")), 0) << "stored";
    ASSERT_TRUE(PumpUntil([] { return NotifyApi::GetNotifyCount() == 1; }, 60000));
    // This bar posts no command to wait for, so the test waits for the stored count and then pumps
    // a little longer, to give an unwanted pop-up the time to appear.
    Pump(100);
    EXPECT_EQ(bar.GetNotifyTip(), nullptr);
    EXPECT_TRUE(frame->commands.empty());
}

}  // namespace
