// The terminal's start-up against the loopback market-data server, from the start-up sequence to
// the maximised main window, split by step: before the login (installation files, configuration,
// single-instance lock, services), the login through the login window (online, every market),
// and after the login (dictionaries, keyboard-wizard catalogue, main frame and its bars). Then a
// full repaint of the main window with its bars and page area.
#include "app/account/login_dialog.h"
#include "app/account/login_ids.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/velmor_app.h"
#include "base/common/xpath.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/quote_server.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

using namespace qen::winui::testing;
using bench_clock = std::chrono::steady_clock;

double ms_between(bench_clock::time_point a, bench_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// An installation folder pointing at a running loopback server.
class LoopbackWorld {
public:
    LoopbackWorld()
    {
        EnsureApplication();
        AnswerMessageBoxes([](const MessageBoxCall&) { return IDOK; });
        SetLockFolder(std::filesystem::path(locks.path()).wstring());
        DmcApi::SetLogPath(log.path() + "/");
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(tree / "bin");
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.push_interval_ms = 0;
        options.data.stock_symbols = 50;
        options.data.day_history_days = 40;
        options.data.minute_history_days = 1;
        server = std::make_unique<quote_server::quote_server>(options);
        started = server->start();
        std::filesystem::create_directories(tree / "Sys");
        write_file(tree / "Sys/Net.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n<NM Name=\"本机行情\" "
                                         "Ip=\"127.0.0.1\" Port=\"" + std::to_string(server->port()) + "\"/>\n</NET_V1>\n");
    }
    ~LoopbackWorld()
    {
        server->stop();
        ResetHooks();
        XPath::SetProgramFileSource(nullptr);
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

void BM_StartUpToMainWindow(benchmark::State& state)
{
    LoopbackWorld world;
    if (!world.started) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    double before = 0, login = 0, after = 0;
    for (auto _ : state) {
        CVelmorApp app;
        double b = 0, l = 0, a = 0;
        CMainFrame* main = world.start(app, b, l, a);
        state.PauseTiming();
        if (!main) state.SkipWithError("the start-up did not reach the main window");
        before += b, login += l, after += a;
        LoopbackWorld::stop(app);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["before_login_ms"] = before / n;
    state.counters["login_ms"] = login / n;
    state.counters["after_login_ms"] = after / n;
}
BENCHMARK(BM_StartUpToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MainWindowFullRepaint(benchmark::State& state)
{
    LoopbackWorld world;
    CVelmorApp app;
    double b = 0, l = 0, a = 0;
    CMainFrame* main = world.started ? world.start(app, b, l, a) : nullptr;
    if (!main) {
        state.SkipWithError("the start-up did not reach the main window");
        LoopbackWorld::stop(app);
        return;
    }
    Pump(200);
    for (auto _ : state)
        main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    LoopbackWorld::stop(app);
}
BENCHMARK(BM_MainWindowFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
