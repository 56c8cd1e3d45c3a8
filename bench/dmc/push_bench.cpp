// Pushed snapshots from the loopback server to events in the client's queue: one round pushes a
// snapshot of each of 5,000 registered symbols; the benchmark measures the packets per second
// the client turns into snapshot events (1106), and the delay of each event after the round
// began (p50, p99). The server pushes from the benchmark's thread; the client receives on the
// transport's threads and dispatches on its processing thread.
#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "bench/support/loopback_client.h"
#include "base/evtbase.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/SymbolRegister.h"
#include "dmc/dmc_events.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/quote_server.h"

namespace {

using steady = std::chrono::steady_clock;
using event_ptr = std::shared_ptr<qen::evt::evtbase>;

// A smoke run registers a few symbols only.
int BurstSymbols() { return bench_support::smoke_run() ? 100 : 5000; }

using qen_bench::wait_for_kind;
using qen_bench::wait_until;

// The server and a logged-in client with every stock registered, made once for the process.
class market_open {
public:
    market_open()
    {
        clock.set_local(2024, 3, 15, 10, 0, 0);
        DmcApi::SetLogPath(logs.path() + "/");
        quote_server::data_options data;
        data.seed = 5;
        data.stock_symbols = BurstSymbols();
        data.futures_symbols = 0;
        data.day_history_days = 2;
        data.minute_history_days = 0;
        server = std::make_unique<quote_server::quote_server>(qen_bench::quiet_server(server_tree.path(), data));
        ready = server->start();

        ready = ready && qen_bench::log_in_to(*server, data, client_tree.path());
        const quote_fixture::installation inst = quote_server::server_installation(data);
        for (const auto& spec : inst.markets.front().symbols)
            if (spec.secid == 0x0102)
                symbols.push_back({1, spec.code});
        ready = ready && view.RequestRegisterSymbol(symbols);
        // The registration's snapshot answers, one per symbol.
        ready = ready && wait_for_kind(1107, static_cast<int>(symbols.size()));
    }

    ~market_open()
    {
        NetApi::Stop();
        QuoApi::Uninitialize();
        if (server)
            server->stop();
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder logs, server_tree, client_tree;
    std::unique_ptr<quote_server::quote_server> server;
    std::vector<symbol_info> symbols;
    SymbolRegister view;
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

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

void BM_PushedSnapshotsToClientEvents(benchmark::State& state)
{
    market_open& w = world();
    if (!w.ready) {
        state.SkipWithError("the server or the client did not come up");
        return;
    }
    const size_t expected = w.symbols.size();
    std::vector<double> delays_ms;
    double busy_s = 0;
    double server_push_s = 0;
    size_t packets = 0;
    std::vector<event_ptr> batch;
    for (auto _ : state) {
        std::vector<event_ptr> drained;
        while (DmcApi::PopEvent(drained, 4096)) {
        }
        const auto start = steady::now();
        w.server->push_now();
        server_push_s += std::chrono::duration<double>(steady::now() - start).count();
        size_t arrived = 0;
        const bool complete = wait_until([&] {
            while (DmcApi::PopEvent(batch, 1024)) {
                const auto now = steady::now();
                for (const auto& e : batch) {
                    if (e->kind() != 1106)
                        continue;
                    ++arrived;
                    delays_ms.push_back(std::chrono::duration<double, std::milli>(now - start).count());
                }
            }
            return arrived >= expected;
        });
        busy_s += std::chrono::duration<double>(steady::now() - start).count();
        packets += arrived;
        if (!complete) {
            state.SkipWithError("not every snapshot arrived");
            return;
        }
    }
    state.counters["packets_per_s"] = static_cast<double>(packets) / busy_s;
    state.counters["p50_ms"] = percentile(delays_ms, 0.50);
    state.counters["p99_ms"] = percentile(delays_ms, 0.99);
    state.counters["server_push_ms"] = 1000 * server_push_s / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PushedSnapshotsToClientEvents)->Iterations(bench_support::iterations(5))->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
