// The terminal against a loopback market-data server in a temporary installation folder, for the
// benchmarks that run the program itself: the start-up to the main window with its step times,
// and the stop that leaves the process ready for the next start. The server serves either a
// 50-stock world or the full market as its program does by default; a smoke run always gets the
// small one.
#pragma once

#include "bench/support/bench_run.h"
#include "bench/support/scratch_installation.h"
#include "app/account/login_dialog.h"
#include "app/account/login_ids.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/velmor_app.h"
#include "base/common/xpath.h"
#include "dmc/DmcApi.h"
#include "platform/winui/testing.h"
#include "tests/support/market_configuration.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/quote_server.h"

#include <boost/serialization/singleton.hpp>

#include <chrono>
#include <filesystem>
#include <memory>

namespace loopback_bench {

using namespace qen::winui::testing;
using bench_clock = std::chrono::steady_clock;

inline double ms_between(bench_clock::time_point a, bench_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

enum class world_size { fifty_stocks, full_market };

// The full market's server folder, one for the whole process: its first start generates the
// market, the later ones read what it kept.
inline const std::string& full_market_folder()
{
    static std::unique_ptr<temp_folder> folder;
    if (!folder) {
        folder = std::make_unique<temp_folder>();
        bench_support::close_before_exit([] { folder.reset(); });
    }
    return folder->path();
}

// An installation folder pointing at a running loopback server.
class LoopbackWorld {
public:
    explicit LoopbackWorld(world_size size = world_size::fifty_stocks)
    {
        const bool full = size == world_size::full_market && !bench_support::smoke_run();
        EnsureApplication();
        AnswerMessageBoxes([](const MessageBoxCall&) { return IDOK; });
        SetLockFolder(std::filesystem::path(locks.path()).wstring());
        DmcApi::SetLogPath(log.path() + "/");
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(tree / "bin");
        quote_server::server_options options;
        options.data_folder = full ? full_market_folder() : server_tree.path();
        options.push_interval_ms = 0;
        if (full) {
            // As the server's program starts by default.
            options.data.scale = quote_server::market_scale::full;
            options.data.market2_stocks = true;
            options.data.histories_on_demand = true;
            options.data.minute_history_days = 20;
        } else {
            options.data.stock_symbols = 50;
            options.data.day_history_days = 40;
            options.data.minute_history_days = 1;
        }
        server = std::make_unique<quote_server::quote_server>(options);
        started = server->start();
        std::filesystem::create_directories(tree / "Sys");
        write_file(tree / "Sys/Net.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n<NM Name=\"本机行情\" "
                                         "Ip=\"127.0.0.1\" Port=\"" + std::to_string(server->port()) + "\"/>\n</NET_V1>\n");
        frame_test::copy_market_configuration(options.data_folder + "/Sys", tree / "Sys");
    }
    ~LoopbackWorld()
    {
        server->stop();
        ResetHooks();
        bench_support::use_scratch_installation();
    }

    // Runs the start-up; answers the main frame (null when it failed) and the step times.
    CMainFrame* start(CVelmorApp& app, double& before_login, double& login, double& after_login)
    {
        bench_clock::time_point login_start{}, login_end{};
        bool online = false;
        OnModalLoop([&](CWnd* wnd) {
            auto* dlg = dynamic_cast<CSimpleLoginDlg*>(wnd);
            if (!dlg) return;
            login_start = bench_clock::now();
            dlg->LogonPage().SetUserName(L"bench");
            dlg->LogonPage().SetPassword(L"bench");
            dlg->SendMessage(UMESS_LOGIN_LOGON, 0, 0);
            online = PumpUntil([&] { return !::IsWindow(dlg->GetSafeHwnd()) || dlg->GetLoginResult() == LoginOnline; },
                               120000);
            login_end = bench_clock::now();
        });
        const auto begin = bench_clock::now();
        const BOOL ok = app.InitInstance();
        Pump();
        const auto end = bench_clock::now();
        OnModalLoop({});
        if (!ok || !online) return nullptr;
        before_login = ms_between(begin, login_start);
        login = ms_between(login_start, login_end);
        after_login = ms_between(login_end, end);
        return dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    }

    static void stop(CVelmorApp& app)
    {
        if (app.m_pMainWnd && app.m_pMainWnd->GetSafeHwnd()) app.m_pMainWnd->DestroyWindow();
        Pump();
        app.ExitInstance();
        boost::serialization::singleton<CFrameManager>::get_mutable_instance().Reset();
        ResetHooks();
        AnswerMessageBoxes([](const MessageBoxCall&) { return IDOK; });
    }

    temp_folder tree, server_tree, log, locks;
    std::unique_ptr<quote_server::quote_server> server;
    bool started = false;
};

}  // namespace loopback_bench
