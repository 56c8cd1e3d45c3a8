// The notification list in the running program: a notification that the loopback server pushes
// pops up in the tip at the bottom of the main window; the tip's "更多" opens the list over the
// frame with the notification at the top, and notifications that arrive while the list is shown
// join it.
#include "app/account/notify_ids.h"
#include "app/account/notify_list_dlg.h"
#include "app/account/notify_tip_dlg.h"
#include "app/pages/info_control_bar.h"
#include "base/clock.h"
#include "base/common/text_codec.h"
#include "dmc/NotifyApi.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/app/shell/frame/loopback_login.h"

#include <cstdio>
#include <cstdlib>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

// A notification as the service announces it (GBK JSON), shown as a pop-up. The store takes a
// notification only when it is later than those it holds: the server's are of the days before
// today, and each of the test's a second after the one before.
std::string Announcement(const std::string& utf8_title)
{
    static int second = 0;
    const std::tm now = qen::clock::local_now();
    char date[16], time[16];
    std::snprintf(date, sizeof(date), "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    std::snprintf(time, sizeof(time), "10%02d%02d", second / 60 % 60, second % 60);
    ++second;
    const std::string json = std::string(R"({"type":"公告","show":0,"duration":60,"date":")") + date +
                             R"(","time":")" + time + R"(","notify":{"title":")" + utf8_title +
                             R"(","content":"盘中消息","url":""}})";
    return qen::text::wide_to_gbk(qen::text::utf8_to_wide(json));
}

std::string Gbk(const char* utf8) { return qen::text::wide_to_gbk(qen::text::utf8_to_wide(utf8)); }

class NotifyList : public frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        ASSERT_NO_FATAL_FAILURE(loopback.start("tester"));
        frame = open_main_frame();
        ASSERT_NE(frame, nullptr);
        // The frame asks for the stored notifications a second after it is made: the pushes of the
        // test come after that answer.
        ASSERT_TRUE(PumpUntil([] { return NotifyApi::GetNotifyCount() > 0; }, 60000));
        Pump(300);
    }

    void TearDown() override
    {
        close_all();
        loopback.stop();
        frame_world::TearDown();
    }

    // Pushes the notification and waits until the tip shows it.
    CNotifyTipDlg* push(const char* title)
    {
        EXPECT_TRUE(loopback.server->push_notification(Announcement(title)));
        CInfoControlBar* bar = frame->GetInfoBar();
        const bool shown = PumpUntil(
            [&] {
                CNotifyTipDlg* tip = bar->GetNotifyTip();
                return tip && tip->IsWindowVisible() && tip->GetNotify() && tip->GetNotify()->title == Gbk(title);
            },
            60000);
        EXPECT_TRUE(shown) << title;
        return shown ? bar->GetNotifyTip() : nullptr;
    }

    static void press_more(CNotifyTipDlg* tip)
    {
        CWnd* more = tip->GetDlgItem(notify_ids::kTipMore);
        ASSERT_NE(more, nullptr);
        CRect r;
        more->GetClientRect(&r);
        Click(more, r.CenterPoint());
        Pump();
    }

    // The row showing the title, -1 when none does.
    static int row_of(const CNotifyListDlg* list, const char* title)
    {
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetRow(row) && list->GetRow(row)->title == Gbk(title)) return row;
        return -1;
    }

    loopback_login loopback;
    CMainFrame* frame = nullptr;
};

TEST_F(NotifyList, ThePushedNotificationOpensFromTheTipAndLaterOnesJoinTheShownList)
{
    CNotifyTipDlg* tip = push("新闻一");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(frame->GetNotifyListWindow(), nullptr) << "made on first use";
    ASSERT_NO_FATAL_FAILURE(press_more(tip));
    CNotifyListDlg* list = frame->GetNotifyListWindow();
    ASSERT_NE(list, nullptr) << "the tip's button opens the list";
    EXPECT_TRUE(list->IsWindowVisible());
    ASSERT_TRUE(PumpUntil([&] { return row_of(list, "新闻一") == 0; }, 60000)) << "the newest is the first row";
    const int rows = list->GetRowCount();

    // Told through the frame while shown: the next one is appended below the rows there are.
    push("新闻二");
    EXPECT_TRUE(PumpUntil([&] { return row_of(list, "新闻二") == rows; }, 60000));
    if (const char* dir = std::getenv("QEN_SCREENSHOT_DIR")) {
        EXPECT_TRUE(SaveScreenshot(list, std::string(dir) + "/43-notification-list.png"));
    }

    // Hidden, the list is not told; opened again, it takes every notification afresh.
    list->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(list->IsWindowVisible());
    tip = push("新闻三");
    ASSERT_NE(tip, nullptr);
    Pump(300);
    EXPECT_EQ(row_of(list, "新闻三"), -1);
    ASSERT_NO_FATAL_FAILURE(press_more(tip));
    EXPECT_EQ(frame->GetNotifyListWindow(), list) << "the same window, shown again";
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_TRUE(PumpUntil([&] { return row_of(list, "新闻三") == 0; }, 60000));
}

}  // namespace
