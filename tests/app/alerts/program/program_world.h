// The running program over a loopback quote server, as scripts/run starts it: the installation
// tree with the server's market files, and a start-up whose login window is answered.
#pragma once

#include "app/account/login_dialog.h"
#include "app/account/login_ids.h"
#include "base/common/xstr.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/dmc/client_world.h"
#include "tests/support/trading_hours_clock.h"
#include "tools/quote-server/quote_server.h"

#include <filesystem>
#include <memory>

namespace alerts_program {

class program_world : public frame_test::frame_world {
protected:
    void SetUp() override
    {
        frame_world::SetUp();
        previous_clock = qen::clock::install(&session_clock);
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.log_folder = server_tree / "Log";
        options.push_interval_ms = 0;
        options.data = dmc_test::small_data();
        server = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(server->start());
        write_sys("Net.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n<NM Name=\"loopback\" Ip=\"127.0.0.1\" Port=\"" +
                                 std::to_string(server->port()) + "\"/>\n</NET_V1>\n");
        // The markets' configuration goes with the server, as scripts/run copies it.
        namespace fs = std::filesystem;
        for (const auto& market : fs::directory_iterator(server_tree / "Sys"))
            if (market.is_directory())
                fs::copy(market.path(), fs::path(XPath::GetSysPath(0)) / market.path().filename(),
                         fs::copy_options::recursive | fs::copy_options::skip_existing);
    }

    void TearDown() override
    {
        shut_down();
        if (server) server->stop();
        frame_world::TearDown();
        qen::clock::install(previous_clock);
    }

    // The start-up with the login window answered: user and password typed, logged on.
    CMainFrame* StartProgram()
    {
        qen::winui::testing::OnModalLoop([](CWnd* wnd) {
            auto* login = dynamic_cast<CSimpleLoginDlg*>(wnd);
            if (!login) return;
            login->LogonPage().SetUserName(L"tester");
            login->LogonPage().SetPassword(L"any");
            login->SendMessage(UMESS_LOGIN_LOGON, 0, 0);
            const HWND window = login->GetSafeHwnd();
            if (!qen::winui::testing::PumpUntil([login, window] { return !::IsWindow(window) || login->GetLoginResult() == LoginOnline; },
                           120000))
                login->SendMessage(UMESS_LOGIN_CANCEL, 0, 0);
        });
        app = std::make_unique<CVelmorApp>();
        const BOOL started = app->InitInstance();
        qen::winui::testing::OnModalLoop({});
        return started ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
    }

    static std::string Message(const qen::winui::testing::MessageBoxCall& box) { return XStr::GBK2UTF8(XStr::UNC2ASC(box.text.c_str())); }

    // The market must be trading whatever the hour of the run.
    trading_hours_clock session_clock;
    qen::clock* previous_clock = nullptr;
    temp_folder server_tree;
    std::unique_ptr<quote_server::quote_server> server;
};

}  // namespace alerts_program
