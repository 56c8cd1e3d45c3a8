// From the login start (ConnectNM) to LoginOnline: session login, server list, quote-server
// logins and every market's section, symbol and snapshot tables, against the loopback server.
#include "bench/support/scratch_installation.h"
#include "app/account/login_dialog.h"
#include "app/account/login_ids.h"
#include "app/config/config.h"
#include "base/common/xpath.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/quote_server.h"

#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"
#include <boost/serialization/singleton.hpp>

#include <filesystem>

namespace {

// Setup happens once, outside the timed loop: a quote server on loopback, an installation written
// to match it, the loaded net configuration and the running event dispatcher. Each iteration opens
// a fresh login dialog, and a callback run inside its modal loop enters the user, sends the logon
// message and pumps messages until the dialog reports LoginOnline. The setup order matters: the
// server must have started before its port is known, and Net.xml must hold that port before the
// configuration loads.
void BM_LoginToOnline(benchmark::State& state)
{
    using namespace qen::winui::testing;
    EnsureApplication();
    AnswerMessageBoxes([](const MessageBoxCall&) { return IDOK; });
    temp_folder tree, server_tree, log;
    DmcApi::SetLogPath(log.path() + "/");
    // The path is captured by value, so the source stays callable after tree has gone out of
    // scope.
    XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
    std::filesystem::create_directories(tree / "bin");
    quote_server::server_options options;
    options.data_folder = server_tree.path();
    options.push_interval_ms = 0;
    // A smoke run logs in to a few stocks: the server and the client write and sync files per stock.
    options.data.stock_symbols = bench_support::smoke_run() ? 6 : 50;
    options.data.day_history_days = 40;
    options.data.minute_history_days = 1;
    quote_server::quote_server quote(options);
    if (!quote.start()) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    // Built from the same options.data as the server, so the installation and the server describe
    // the same symbols.
    quote_fixture::write_installation(tree.path(), quote_server::server_installation(options.data));
    write_file(XPath::GetSysPath(0) + "/Net.xml", "<NET_V1><NM Name=\"local\" Ip=\"127.0.0.1\" Port=\"" +
                                                      std::to_string(quote.port()) + "\"/></NET_V1>");
    auto& config = boost::serialization::singleton<CConfig>::get_mutable_instance();
    config.GetNetConfig().Load();
    auto& dispatcher = boost::serialization::singleton<CEventMan>::get_mutable_instance();
    dispatcher.Start();

    for (auto _ : state) {
        CSimpleLoginDlg dialog(false);
        bool online = false;
        // Has to be set before DoModal, which does not return until the dialog closes; the login
        // can only be driven from inside it.
        OnModalLoop([&](CWnd* wnd) {
            auto* dlg = static_cast<CSimpleLoginDlg*>(wnd);
            dlg->LogonPage().SetUserName(L"bench");
            dlg->LogonPage().SetPassword(L"bench");
            dlg->SendMessage(UMESS_LOGIN_LOGON, 0, 0);
            online = PumpUntil([&] { return dlg->GetLoginResult() == LoginOnline; }, 120000);
            if (!online)
                dlg->SendMessage(UMESS_LOGIN_CANCEL, 0, 0);
        });
        dialog.DoModal();
        state.PauseTiming();
        if (!online)
            state.SkipWithError("the login did not finish");
        // Both calls also run after a failed login, since SkipWithError does not leave the loop
        // body. Without them the next iteration would start on a client that is already connected.
        NetApi::Stop();
        QuoApi::Uninitialize();
        state.ResumeTiming();
    }
    // The last callback still refers to online, a local of an iteration that has ended, so it is
    // replaced with an empty one.
    OnModalLoop({});
    dispatcher.Stop();
    quote.stop();
    bench_support::use_scratch_installation();
}
BENCHMARK(BM_LoginToOnline)->Unit(benchmark::kMillisecond)->Iterations(bench_support::iterations(5));

}  // namespace
