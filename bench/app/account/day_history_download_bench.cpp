// 盘后数据下载 of every A share's whole day history on the full market, over loopback, as a
// trader's first download and as the next trading day's: the first from the market's first day,
// the next from each symbol's recorded date against a server that has moved on by one trading
// day. The download engine runs as the window runs it (its events, its once-a-second tick); the
// process clock stands at each day's evening so that server and client agree on the trade date.
// A smoke run uses the small made-up market instead.
#include "app/account/download_engine.h"
#include "app/account/download_info.h"
#include "app/account/download_services.h"
#include "bench/app/account/download_run.h"
#include "base/clock.h"
#include "bench/support/bench_run.h"
#include "bench/support/loopback_client.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_events.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/universe/security_universe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using steady = std::chrono::steady_clock;

// A run that gets no answer for this long has lost requests: it is reported, not waited for.
constexpr auto kStallLimit = std::chrono::seconds(90);

// The server's defaults: the full market, histories written when first asked for.
quote_server::data_options Market()
{
    quote_server::data_options d;
    if (bench_support::smoke_run()) {
        d.stock_symbols = 20;
        d.day_history_days = 40;
        d.minute_history_days = 1;
        return d;
    }
    d.scale = quote_server::market_scale::full;
    d.market2_stocks = true;
    d.histories_on_demand = true;
    // Each stock's history from its listing day, as the program serves it: the next day's
    // download then appends the day since to each kept day file, as a later day's start does.
    d.histories_from_listing = true;
    // One day of minutes, not the server's 20: the download asks for day bars only, and the
    // server's start on a past evening makes every stock's minute files of every minute day
    // (minutes of set-up per day, out of the time but in the run's way).
    d.minute_history_days = 1;
    return d;
}

// The A shares of Shanghai and Shenzhen (沪深A股): the main boards, 中小板, 创业板 and 科创板.
std::vector<symbol_info> AShares(const quote_server::data_options& data)
{
    std::vector<symbol_info> all, part;
    if (data.scale != quote_server::market_scale::full) {
        QuoApi::GetMarketSymbolInfoVector(all, 1, 15);
        return all;
    }
    namespace sec = quote_server::universe_section;
    const uint16_t sections[] = {sec::shenzhen_main, sec::shenzhen_sme, sec::shenzhen_growth, sec::shanghai_main,
                                 sec::shanghai_science};
    // By section: the market's list takes a status mask, and a section number there gave every
    // symbol of both markets (indexes, block indexes, funds, bonds), some twice.
    constexpr uint8_t kAllStatuses = 15;
    for (const uint16_t section : sections) {
        part.clear();
        QuoApi::GetSectionSymbolInfoVector(part, section, kAllStatuses);
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

struct download_figures {
    double seconds = 0;
    int done = 0, total = 0;
    bool stalled = false, timed_out = false;
};

// One run of the engine to its end (or to a stall).
download_figures RunDownload(qen::manual_clock& clock, _DownloadInfo& records, const CDownloadEngine::run_t& run)
{
    CDownloadEngine engine(ClientDownloadServices(), records);
    engine.SetItemNos({104, 105, 107, 108, 212, 216});
    const auto start = steady::now();
    engine.Begin(run);
    engine.Step();
    download_figures f;
    f.stalled = download_bench::RunToEnd(engine, clock, kStallLimit);
    f.seconds = std::chrono::duration<double>(steady::now() - start).count();
    f.done = engine.GetDone();
    f.total = engine.GetTotal();
    f.timed_out = engine.GetTimeouts() != 0;
    if (f.stalled) {
        const auto keys = engine.GetPendingKeys();
        std::fprintf(stderr, "no answer for %lld s: %d of %d done, waiting for %s\n",
                     static_cast<long long>(kStallLimit.count()), f.done, f.total,
                     keys.empty() ? "nothing" : keys.front().c_str());
    }
    return f;
}

// The client logged in to a server over `server_tree` for the clock's day, with markets 1 and 2.
bool LogIn(std::unique_ptr<quote_server::quote_server>& server, const std::string& server_tree,
           const std::string& client_tree, const quote_server::data_options& data)
{
    server = std::make_unique<quote_server::quote_server>(qen_bench::quiet_server(server_tree, data));
    if (!server->start()) return false;
    // The market's status brings the trade date, as the program's start-up asks for it.
    return qen_bench::log_in_to(*server, data, client_tree) && QuoApi::AddMarket(2) && NetApi::RequestMarketStatus(1) &&
           qen_bench::wait_for_kind(dm_evt_market_status::KIND, 1);
}

void LogOut(std::unique_ptr<quote_server::quote_server>& server)
{
    NetApi::Stop();
    QuoApi::Uninitialize();
    if (server) server->stop();
    server.reset();
}

void BM_DayHistoryOfEveryAShare(benchmark::State& state)
{
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder server_tree, client_tree, log, records_folder;
    DmcApi::SetLogPath(log.path() + "/");
    const quote_server::data_options data = Market();
    std::unique_ptr<quote_server::quote_server> server;
    download_figures first, next;
    size_t symbols = 0;
    for (auto _ : state) {
        // A Friday's evening, then the Monday's.
        clock.set_local(2024, 3, 15, 17, 0, 0);
        if (!LogIn(server, server_tree.path(), client_tree.path(), data)) {
            state.SkipWithError("no login to the loopback server");
            break;
        }
        CDownloadEngine::run_t run;
        run.symbols = AShares(data);
        symbols = run.symbols.size();
        run.types = {2};
        run.start = qen::xdate(19900101u);
        run.restart = true;
        {
            _DownloadInfo records(records_folder / "DownloadInfo.dn");
            first = RunDownload(clock, records, run);
        }
        LogOut(server);
        if (first.stalled || first.timed_out) {
            state.SkipWithError("the first download did not complete");
            break;
        }
        clock.set_local(2024, 3, 18, 17, 0, 0);
        if (!LogIn(server, server_tree.path(), client_tree.path(), data)) {
            state.SkipWithError("no login to the loopback server on the next day");
            break;
        }
        run.start = qen::xdate();
        run.restart = false;
        {
            _DownloadInfo records(records_folder / "DownloadInfo.dn");
            next = RunDownload(clock, records, run);
        }
        LogOut(server);
        if (next.stalled || next.timed_out) {
            state.SkipWithError("the next day's download did not complete");
            break;
        }
        state.SetIterationTime(first.seconds);
    }
    LogOut(server);
    state.counters["symbols"] = static_cast<double>(symbols);
    state.counters["first_s"] = first.seconds;
    state.counters["first_requests"] = first.done;
    state.counters["next_day_s"] = next.seconds;
    state.counters["next_day_requests"] = next.done;
}
BENCHMARK(BM_DayHistoryOfEveryAShare)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
