// The whole start-up as scripts/run does it: the login window, answered by routed input, then the
// main window. The login starts offline (the loopback server does not hold every market an online
// login waits for); the test then connects the client to the loopback server itself, so the
// information bar shows the connection. The window is saved as a picture (into $QEN_SCREENSHOT_DIR
// when set, to be looked at) and its bars are probed by pixel.
#include "app/account/login_ids.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/pages/info_control_bar.h"
#include "app/pages/main_control_bar.h"
#include "base/common/xstr.h"
#include "dmc/NetApi.h"
#include "platform/titlebar/custom_title.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tools/quote-server/quote_server.h"

#include <cstdlib>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

class MainWindow : public frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.log_folder = server_tree / "Log";
        options.push_interval_ms = 0;
        options.data.seed = 11;
        options.data.stock_symbols = 6;
        options.data.futures_symbols = 2;
        options.data.day_history_days = 40;
        options.data.minute_history_days = 1;
        server = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(server->start());
        write_sys("Net.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n<NM Name=\"本机行情\" Ip=\"127.0.0.1\" Port=\"" +
                                 std::to_string(server->port()) + "\"/>\n</NET_V1>\n");
    }

    void TearDown() override
    {
        if (app) {
            if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) app->m_pMainWnd->DestroyWindow();
            Pump();
            app->ExitInstance();
            app.reset();
        }
        if (server) server->stop();
        frame_world::TearDown();
    }

    temp_folder server_tree;
    std::unique_ptr<quote_server::quote_server> server;
};

TEST_F(MainWindow, LogsInAndShowsTheMaximisedFrameWithItsBars)
{
    int login_result = -1;
    OnModalLoop([&login_result](CWnd* wnd) {
        auto* login = dynamic_cast<CSimpleLoginDlg*>(wnd);
        if (!login) return;
        login->LogonPage().SetUserName(L"tester");
        login->SendMessage(UMESS_LOGIN_OFFLINE, 0, 0);
        login_result = login->GetLoginResult();
    });
    app = std::make_unique<CVelmorApp>();
    const BOOL started = app->InitInstance();
    for (const MessageBoxCall& box : boxes) ADD_FAILURE() << "message: " << XStr::GBK2UTF8(XStr::UNC2ASC(box.text.c_str()));
    ASSERT_TRUE(started) << "login result " << login_result;
    auto* main = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsZoomed());
    NetApi::SetUserInfo("tester", "");
    ASSERT_TRUE(NetApi::Start());
    ASSERT_TRUE(NetApi::ConnectNM("127.0.0.1", server->port()));
    Pump(500);
    ASSERT_TRUE(NetApi::RequestServerList());
    Pump(500);
    ASSERT_TRUE(NetApi::ConnectSvr());
    ASSERT_TRUE(PumpUntil([] { return NetApi::IsConnected(); }, 30000));
    Pump(1500);

    CInfoControlBar* info = main->GetInfoBar();
    CMainControlBar* nav = main->GetNavigationBar();
    ASSERT_EQ(nav->FindButton(4401)->state, 2) << "the quote list's button is checked";
    EXPECT_EQ(main->GetTitleBar()->GetToolButtonCount(), 7);
    EXPECT_EQ(::GetMenuItemCount(main->GetFrameMenu()), 6);

    // Pixel probes: the navigation bar's background below its buttons, its head strip, the
    // ticker line's background, the page area.
    CRect nav_client;
    nav->GetClientRect(&nav_client);
    EXPECT_EQ(BackingPixel(nav, 3, nav_client.bottom - 4), XGetColor(96));
    EXPECT_EQ(BackingPixel(nav, 1, 1), XGetColor(97));
    const CRect ticker = info->GetTickerRect(2);
    EXPECT_EQ(BackingPixel(info, ticker.right + 3, ticker.bottom - 3), XGetColor(111));
    CRect page;
    main->GetPageFrame()->GetClientRect(&page);
    EXPECT_EQ(BackingPixel(main->GetPageFrame(), page.CenterPoint().x, page.CenterPoint().y), XGetColor(1));

    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    const std::string shot = dir ? std::string(dir) + "/35-main-window.png" : tree / "main-window.png";
    EXPECT_TRUE(SaveScreenshot(main, shot));
}

}  // namespace
