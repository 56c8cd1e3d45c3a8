// The alert engine's cost beside the push rounds it watches. 5,000 stocks registered with the
// loopback server; 125 of them watched with 4 limits each (500 quote conditions, none crossed).
//   BM_PushRound: the bare handling of one push round, the server's push until the client has
//     turned every snapshot into its event (as the push benchmark of the client measures it);
//   BM_AlerterCheckPass: the engine's checks of all 500 conditions, one snapshot answer per
//     watched stock taken from its queue and checked (the goal: at most half a push round);
//   BM_AlerterEventIntake: the engine's receiver offered one push round's 5,000 events (the goal:
//     at most a twentieth of a push round).
#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

#include "app/alerts/tas_alerter.h"
#include "base/clock.h"
#include "bench/support/loopback_client.h"
#include "dmc/SymbolRegister.h"
#include "quote/module/q_events.h"
#include "tests/support/temp_folder.h"

#include <memory>
#include <vector>

namespace {

// A smoke run registers a few hundred.
const int kStocks = bench_support::smoke_run() ? 200 : 5000;
constexpr int kWatched = 125;

// The engine without its own requests: the benchmark hands it the answers.
class quiet_alerter : public TAS_Alerter {
protected:
    void RequestData(const symbol_info&, bool) override {}
};

class market_open {
public:
    market_open()
    {
        // The server replays each registered stock's session up to the clock at its first
        // answer: a smoke run's session opened minutes ago.
        const bool smoke = bench_support::smoke_run();
        clock.set_local(2024, 3, 15, smoke ? 9 : 10, smoke ? 35 : 0, 0);
        DmcApi::SetLogPath(logs.path() + "/");
        quote_server::data_options data;
        data.seed = 5;
        data.stock_symbols = kStocks;
        data.futures_symbols = 0;
        data.day_history_days = 2;
        data.minute_history_days = 0;
        server = std::make_unique<quote_server::quote_server>(qen_bench::quiet_server(server_tree.path(), data));
        ready = server->start() && qen_bench::log_in_to(*server, data, client_tree.path());
        // Held: a range over front() of a temporary outlives the temporary.
        const quote_fixture::installation installation = quote_server::server_installation(data);
        for (const auto& spec : installation.markets.front().symbols)
            if (spec.secid == 0x0102) symbols.push_back({1, spec.code});
        ready = ready && view.RequestRegisterSymbol(symbols) &&
                qen_bench::wait_for_kind(1107, static_cast<int>(symbols.size())) && NetApi::RequestMarketStatus(1) &&
                qen_bench::wait_for_kind(1101, 1);
        server->push_now();
        ready = ready && qen_bench::wait_for_kind(1106, static_cast<int>(symbols.size()));

        // Limits no price reaches: every condition is evaluated on every answer.
        for (int i = 0; i < kWatched && i < static_cast<int>(symbols.size()); ++i) {
            TAS_AlertSymbolPtr entry;
            alerter.AddSymbol(symbols[static_cast<size_t>(i)], entry);
            TAS_AlertSymbol limits = *entry;
            limits.up_price = 1e6f;
            limits.down_price = 1e-3f;
            limits.change_limit = 1000;
            limits.turnover_limit = 1000;
            alerter.SetSymbolLimits(limits);
        }
        ready = ready && alerter.Start();
        alerter.Stop();
        ready = ready && Checks();
    }

    // Whether the engine evaluates what it is handed (the market trades): a limit the price
    // has crossed fires.
    bool Checks()
    {
        TAS_AlertSymbolPtr entry;
        if (!alerter.FindSymbol(symbols.front(), entry)) return false;
        const TAS_AlertSymbol kept = *entry;
        TAS_AlertSymbol crossed = kept;
        crossed.up_price = 1e-3f;
        alerter.SetSymbolLimits(crossed);
        auto answer = std::make_shared<dm_evt_memory_recovery>();
        answer->symbol = symbols.front();
        alerter.Receiver().OnEvent(answer);
        alerter.Tick();
        TAS_AlertInfoPtr hit;
        const bool fired = alerter.PopAlert(hit);
        alerter.SetSymbolLimits(kept);
        alerter.ClearAlerts();
        return fired;
    }

    ~market_open()
    {
        NetApi::Stop();
        QuoApi::Uninitialize();
        if (server) server->stop();
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder logs, server_tree, client_tree;
    std::unique_ptr<quote_server::quote_server> server;
    std::vector<symbol_info> symbols;
    SymbolRegister view;
    quiet_alerter alerter;
    bool ready = false;
};

// Closed before the process exits: stopping the client's transport waits for its threads,
// which need the process's statics still standing.
market_open& world()
{
    static std::unique_ptr<market_open> instance;
    if (!instance) {
        instance = std::make_unique<market_open>();
        bench_support::close_before_exit([] { instance.reset(); });
    }
    return *instance;
}

void BM_PushRound(benchmark::State& state)
{
    market_open& w = world();
    if (!w.ready) return state.SkipWithError("the server or the client did not come up");
    for (auto _ : state) {
        qen_bench::drain_events();
        w.server->push_now();
        if (!qen_bench::wait_for_kind(1106, static_cast<int>(w.symbols.size())))
            return state.SkipWithError("a push round did not arrive");
    }
}

void BM_AlerterCheckPass(benchmark::State& state)
{
    market_open& w = world();
    if (!w.ready) return state.SkipWithError("the server or the client did not come up");
    std::vector<std::shared_ptr<qen::evt::evtbase>> answers;
    for (int i = 0; i < kWatched; ++i) {
        auto e = std::make_shared<dm_evt_memory_recovery>();
        e->symbol = w.symbols[static_cast<size_t>(i)];
        answers.push_back(e);
    }
    for (auto _ : state) {
        for (const auto& e : answers) w.alerter.Receiver().OnEvent(e);
        while (w.alerter.Receiver().GetCount() > 0) w.alerter.Tick();
    }
    TAS_AlertInfoPtr hit;
    if (w.alerter.PopAlert(hit)) state.SkipWithError("a limit fired: the pass did not ask every condition");
    state.counters["conditions"] = 4 * kWatched;
}

void BM_AlerterEventIntake(benchmark::State& state)
{
    market_open& w = world();
    if (!w.ready) return state.SkipWithError("the server or the client did not come up");
    std::vector<std::shared_ptr<qen::evt::evtbase>> round;
    for (const symbol_info& s : w.symbols) {
        auto e = std::make_shared<dm_evt_new_memory>();
        e->symbol = s;
        round.push_back(e);
    }
    for (auto _ : state)
        for (const auto& e : round) w.alerter.Receiver().OnEvent(e);
    if (w.alerter.Receiver().GetCount() != 0) state.SkipWithError("pushed updates were queued");
}

BENCHMARK(BM_PushRound)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AlerterCheckPass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AlerterEventIntake)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
