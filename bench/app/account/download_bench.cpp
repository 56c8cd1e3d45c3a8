// The after-hours download of 5,000 symbols (day, week and one-minute bars from a start date)
// against the loopback market-data server: wall time of a whole run of the download engine,
// fed with the client's events as the window would be. The process clock stands at a trading
// day's evening, so that the server and the client agree on the trade date whatever the hour of
// the run (today's minute bars are only answered for the server's own trade date); it moves on
// with the real seconds so that the engine's time-outs keep their meaning.
#include "app/account/download_engine.h"
#include "bench/app/account/download_run.h"
#include "bench/support/bench_run.h"
#include "bench/support/loopback_client.h"
#include "base/clock.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_events.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kSymbols = 5000;
// A run that gets no answer for this long has lost requests: it is reported, not waited for.
constexpr auto kStallLimit = std::chrono::seconds(90);

quote_server::data_options Data()
{
    quote_server::data_options d;
    // A smoke run downloads a few stocks: every symbol's history is a file written and synced.
    d.stock_symbols = bench_support::smoke_run() ? 10 : kSymbols;
    d.futures_symbols = 2;
    d.day_history_days = 250;
    d.minute_history_days = 1;
    return d;
}

void BM_AfterHoursDownload(benchmark::State& state)
{
    qen::manual_clock clock;
    clock.set_local(2024, 3, 15, 17, 0, 0);
    qen::scoped_clock installed{clock};
    temp_folder server_tree, client_tree, log;
    DmcApi::SetLogPath(log.path() + "/");
    const quote_server::data_options data = Data();
    quote_server::quote_server server(qen_bench::quiet_server(server_tree.path(), data));
    if (!server.start()) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    // The market's status brings the trade date, as the program's start-up asks for it: without
    // it today's minute bars would be asked for no day.
    if (!qen_bench::log_in_to(server, data, client_tree.path()) || !NetApi::RequestMarketStatus(1) ||
        !qen_bench::wait_for_kind(dm_evt_market_status::KIND, 1)) {
        std::fprintf(stderr, "no login to the loopback server on port %u\n", static_cast<unsigned>(server.port()));
        state.SkipWithError("no login");
        QuoApi::Uninitialize();
        return;
    }
    std::vector<symbol_info> symbols;
    QuoApi::GetMarketSymbolInfoVector(symbols, 1, 15);
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        temp_folder records_folder;
        _DownloadInfo records(records_folder / "DownloadInfo.dn");
        CDownloadEngine engine(ClientDownloadServices(), records);
        engine.SetItemNos({104, 105, 107, 108, 212, 216});
        CDownloadEngine::run_t run;
        run.symbols = symbols;
        run.types = {2, 3, 5};
        run.start = qen::xdate(20000101u);
        run.restart = true;  // every pass fetches the whole history again
        state.ResumeTiming();

        engine.Begin(run);
        engine.Step();
        const bool stalled = download_bench::RunToEnd(engine, clock, kStallLimit);
        requests = engine.GetDone();
        if (stalled) {
            const auto keys = engine.GetPendingKeys();
            std::fprintf(stderr, "no answer for %lld s: %d of %d done, waiting for %s\n",
                         static_cast<long long>(kStallLimit.count()), engine.GetDone(), engine.GetTotal(),
                         keys.empty() ? "nothing" : keys.front().c_str());
            state.SkipWithError("the run stalled");
        } else if (engine.GetTimeouts() != 0) {
            state.SkipWithError("requests timed out");
        }
    }
    state.counters["symbols"] = static_cast<double>(symbols.size());
    state.counters["done"] = requests;
    NetApi::Stop();
    QuoApi::Uninitialize();
}
BENCHMARK(BM_AfterHoursDownload)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
