// The terminal's start-up against the loopback market-data server, from the start-up sequence to
// the maximised main window, split by step: before the login (installation files, configuration,
// single-instance lock, services), the login through the login window (online, every market),
// and after the login (dictionaries, keyboard-wizard catalogue, main frame and its bars). Then a
// full repaint of the main window with its bars and page area.
#include "app/shell/frame/main_frame.h"
#include "bench/app/shell/loopback_world.h"

#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

namespace {

using namespace loopback_bench;

// Argument 0: the 50-stock world; 1: the full market.
void BM_StartUpToMainWindow(benchmark::State& state)
{
    LoopbackWorld world(state.range(0) == 0 ? world_size::fifty_stocks : world_size::full_market);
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
BENCHMARK(BM_StartUpToMainWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(bench_support::iterations(5));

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
