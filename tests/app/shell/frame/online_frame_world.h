// The program started as scripts/run starts it: a loopback market-data server of small data
// named in Net.xml, its markets' configuration in the installation, and the login window
// filled in and clicked by routed input, so that the login initialises every market the server
// announces.
#pragma once

#include "app/account/login_ids.h"
#include "base/common/xstr.h"
#include "platform/winui/testing.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/app/shell/frame/loopback_login.h"
#include "tests/support/trading_hours_clock.h"
#include "tools/quote-server/quote_server.h"

#include <memory>
#include <string>

namespace frame_test {

class online_frame_world : public frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        previous_clock = qen::clock::install(&session_clock);
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.log_folder = server_tree / "Log";
        options.push_interval_ms = 0;
        options.data.seed = 11;
        options.data.stock_symbols = 6;
        options.data.futures_symbols = 2;
        options.data.day_history_days = 40;
        options.data.minute_history_days = 1;
        adjust_server(options);
        server_setup = options;
        server = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(server->start());
        write_sys("Net.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n<NM Name=\"本机行情\" Ip=\"127.0.0.1\" Port=\"" +
                                 std::to_string(server->port()) + "\"/>\n</NET_V1>\n");
        copy_market_configuration(server_tree / "Sys", XPath::GetSysPath(0));
    }

    void TearDown() override
    {
        shut_down();
        if (server) server->stop();
        frame_world::TearDown();
        qen::clock::install(previous_clock);
    }

    // A test's changes to what the server serves, before it starts.
    virtual void adjust_server(quote_server::server_options&) {}

    // Runs the start-up, logging in through the login window as a user does: the user name and
    // password typed into their fields and the login button clicked. The main frame, null when
    // the start-up failed (the login's result and status text are kept).
    CMainFrame* start_online()
    {
        qen::winui::testing::OnModalLoop([this](CWnd* wnd) {
            auto* login = dynamic_cast<CSimpleLoginDlg*>(wnd);
            if (!login) return;
            CLogonTabDlg& page = login->LogonPage();
            EXPECT_TRUE(page.IsWindowVisible()) << "the login window opens on its login page";
            type_over(page.GetDlgItem(login_ids::kUser), L"tester");
            type_over(page.GetDlgItem(login_ids::kPassword), L"any");
            EXPECT_EQ(page.GetUserName(), L"tester") << "the typed user name is in its field";
            EXPECT_EQ(page.GetPassword(), L"any") << "the typed password is in its field";
            const HWND window = login->GetSafeHwnd();
            click_middle(page.GetDlgItem(login_ids::kLogin));
            // The attempt runs until the window closes; a refused one stays open and is cancelled.
            const bool ended = qen::winui::testing::PumpUntil(
                [login, window] { return !::IsWindow(window) || login->GetLoginResult() == LoginOnline; }, 120000);
            login_result = login->GetLoginResult();
            login_status = login->GetStatusText();
            if (!ended) click_middle(page.GetDlgItem(IDCANCEL));
        });
        app = std::make_unique<CVelmorApp>();
        const BOOL started = app->InitInstance();
        qen::winui::testing::OnModalLoop({});
        for (const qen::winui::testing::MessageBoxCall& box : boxes)
            ADD_FAILURE() << "message: " << XStr::GBK2UTF8(XStr::UNC2ASC(box.text.c_str()));
        EXPECT_EQ(login_result, LoginOnline) << XStr::GBK2UTF8(XStr::UNC2ASC(login_status.c_str()));
        return started ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
    }

    // Keys typed on whatever has the keyboard focus, one by one as a user types them: letters
    // and digits on their own keys, any other character on a punctuation key (its character
    // message carries it).
    static void type_keys(const std::wstring& text)
    {
        for (wchar_t c : text) {
            int key = 0xBA;
            if (c >= L'a' && c <= L'z') key = c - L'a' + L'A';
            else if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) key = c;
            qen::winui::testing::KeyPress(key, std::wstring(1, c));
            qen::winui::testing::Pump();
        }
    }

    // A click in the middle of a window's client area (a button, a field).
    static void click_middle(CWnd* wnd)
    {
        ASSERT_NE(wnd, nullptr);
        CRect rect;
        wnd->GetClientRect(&rect);
        qen::winui::testing::Click(wnd, rect.CenterPoint());
        qen::winui::testing::Pump(100);
    }

    // A field clicked, all its text selected (Ctrl+A) and typed over, as a user replaces what a
    // field holds.
    static void type_over(CWnd* field, const std::wstring& text)
    {
        click_middle(field);
        qen::winui::testing::KeyDown(VK_CONTROL);
        qen::winui::testing::KeyPress('A');
        qen::winui::testing::KeyUp(VK_CONTROL);
        type_keys(text);
    }

    // Installed before the server makes its data, for the whole test.
    trading_hours_clock session_clock;
    qen::clock* previous_clock = nullptr;
    temp_folder server_tree;
    std::unique_ptr<quote_server::quote_server> server;
    quote_server::server_options server_setup;  // what the server was started with
    int login_result = -1;
    std::wstring login_status;
};

}  // namespace frame_test
