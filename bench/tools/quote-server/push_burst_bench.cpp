// A push round of the loopback server for many registered symbols, as one client connection
// receives it: snapshots built, taken into the server's stores, framed, sent and reassembled.
// Reports received packets per second and the p50 and p99 latency from the round's start to
// each packet's arrival.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "bench/support/bench_run.h"
#include "bench/tools/quote-server/bench_client.h"
#include "net/wsock_comm_manager.h"
#include "tests/support/temp_folder.h"
#include "platform/codec/pkt/packets.h"
#include "tools/quote-server/quote_server.h"

namespace {

using bench_client::steady;
using bench_client::wait_for;

void BM_push_burst(benchmark::State& state)
{
    const int symbols = static_cast<int>(state.range(0));
    // Inside the session whatever the hour: the server pushes only while the market trades.
    qen::manual_clock clock;
    clock.set_local(2024, 3, 15, 10, 0, 0);
    qen::scoped_clock in_session{clock};
    // A folder of its own: a fixed name would be shared with any other run at the same time, and
    // kept the market of another size.
    const temp_folder folder;
    quote_server::server_options options;
    options.data_folder = folder.path();
    options.push_interval_ms = 0;
    options.data.stock_symbols = symbols;
    options.data.day_history_days = 5;
    options.data.minute_history_days = 0;
    quote_server::quote_server server(options);
    bench_client::logged_in_clients clients;
    if (const char* failed = clients.start(server)) {
        state.SkipWithError(failed);
        return;
    }
    const auto& quote = clients.quote;
    register_symbol_request_pkt2 reg;
    for (int i = 0; i < symbols; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%06d", 100000 + i);
        reg.syms.push_back({1, code});
    }
    const auto registered = quote->ask<register_symbol_response_pkt2>(reg);
    if (!registered || registered->syms.size() != reg.syms.size()) {
        state.SkipWithError("login or registration failed");
        return;
    }

    // A first round makes every symbol's stores; the measured rounds find them made.
    server.push_now();
    wait_for([&] { return quote->arrived() >= reg.syms.size(); }, 60);
    quote->take_arrivals();

    std::vector<double> latencies_ms;
    double seconds = 0;
    size_t packets = 0;
    for (auto _ : state) {
        const auto start = steady::now();
        server.push_now();
        if (!wait_for([&] { return quote->arrived() >= reg.syms.size(); }, 60)) {
            state.SkipWithError("pushes did not arrive");
            break;
        }
        const auto arrivals = quote->take_arrivals();
        seconds += std::chrono::duration<double>(arrivals.back() - start).count();
        packets += arrivals.size();
        for (const auto& at : arrivals)
            latencies_ms.push_back(std::chrono::duration<double, std::milli>(at - start).count());
    }
    if (latencies_ms.empty())
        return;
    std::sort(latencies_ms.begin(), latencies_ms.end());
    state.counters["packets_per_s"] = packets / seconds;
    state.counters["p50_ms"] = latencies_ms[latencies_ms.size() / 2];
    state.counters["p99_ms"] = latencies_ms[latencies_ms.size() * 99 / 100];
    state.SetItemsProcessed(static_cast<int64_t>(packets));
}

}  // namespace

// A smoke run pushes 50 symbols once.
BENCHMARK(BM_push_burst)
    ->Arg(bench_support::smoke_run() ? 50 : 5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench_support::iterations(10));
