// The intraday view at 1600 x 900 with its minutes held in memory.
//
// The view's UI work per event of the main symbol once its read has succeeded: per snapshot
// (1106: bind, value range) and per new minute (1112: bind, value range, sub-pane), each
// followed by the repaint of the view, at one and ten days with three overlays; against a
// plain repaint of the same view (every pane laid out and drawn again). Goal: the event's own work under one repaint (ratio < 2).
#include "app/chartviews/min_view.h"
#include "bench/app/charts/bench_canvas.h"
#include "data/xmincontext.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/app/charts/xw_min_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace chart_bench;

constexpr int kWidth = 1600, kHeight = 900, kMinutesPerDay = 240;
const symbol_info kMain{1, "600000"};
const symbol_info kOverlays[] = {{1, "000001"}, {1, "000002"}, {1, "000004"}};

struct MinBench {
    explicit MinBench(int days)
    {
        view = new CMinView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &canvas.owner, 1);
        view->ApplySymbol(kMain);
        std::vector<int> counts(static_cast<size_t>(days), kMinutesPerDay);
        counts.back() = 150;  // today, in the afternoon
        view->ReplaceMinContext(xw_min_test::Minutes(kMain, kMinutesPerDay, counts));
        for (const symbol_info& overlay : kOverlays) view->AddChosenOverlay(overlay);
        view->OnQuickBarCommand(CMinView::kIndicator);
    }
    ~MinBench() { view->DestroyWindow(); }

    void Paint() { view->Draw(&canvas.dc); }

    Canvas canvas{kWidth, kHeight};
    CMinView* view = nullptr;
};

template <class Event>
void EventAgainstRepaint(benchmark::State& state, Event&& event)
{
    // The indicator sub-pane calculates the shipped KDJ.
    static const bool formulas = ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR);
    if (!formulas) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    MinBench bench(static_cast<int>(state.range(0)));
    // The plain repaint: every pane laid out again and drawn.
    const double repaint = MillisecondsPerCall(20, [&] {
        bench.view->Layout();
        bench.Paint();
    });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        event(*bench.view);
        bench.Paint();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double perEvent = spent.count() / static_cast<double>(state.iterations());
    state.counters["event_ms"] = perEvent;
    state.counters["repaint_ms"] = repaint;
    state.counters["ratio"] = perEvent / repaint;
}

void BM_SnapshotAgainstRepaint(benchmark::State& state)
{
    EventAgainstRepaint(state, [](CMinView& view) { view.ShowMainSnapshot(); });
}
BENCHMARK(BM_SnapshotAgainstRepaint)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_NewMinuteAgainstRepaint(benchmark::State& state)
{
    EventAgainstRepaint(state, [](CMinView& view) { view.ShowMainMinutes(); });
}
BENCHMARK(BM_NewMinuteAgainstRepaint)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
