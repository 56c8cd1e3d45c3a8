// The K-line object with many bars: 100,000 bars in 1,500 pixels (primitives per column, time
// against 1,500 lines drawn straight), and the gap search over gaps that stay open to the last
// bar (a walk per gap would be quadratic) against the candle paint of the same bars.
#include "app/charts/chart_kline.h"
#include "app/config/config.h"
#include "bench/app/charts/bench_canvas.h"
#include "platform/winui/primitive_log.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>

namespace {

using namespace chart_bench;
using namespace chart_sample;

std::unique_ptr<XChartKLine> MakeKLine(const Bars& bars, const CRect& rect, double top, double bottom) {
    auto kline = std::make_unique<XChartKLine>(nullptr);
    kline->SetRect(rect);
    kline->SetValueRect(XValueRect(0, top, 0, bottom));
    kline->SetData(bars.high.data(), bars.open.data(), bars.low.data(), bars.close.data(), bars.Count());
    kline->SetVisibleCount(bars.Count());
    kline->SetDigits(2);
    return kline;
}

void BM_HundredThousandBarsInFifteenHundredPixels(benchmark::State& state) {
    Canvas canvas(1500, 600);
    const Bars bars = ToBars(kline_sample::MakeCandles(100000, 5));
    double low = bars.low[0], high = bars.high[0];
    for (int i = 0; i < bars.Count(); ++i) low = std::min(low, bars.low[i]), high = std::max(high, bars.high[i]);
    auto kline = MakeKLine(bars, CRect(0, 0, 1500, 600), high, low);
    double primitives = 0;
    {
        qen::winui::testing::PrimitiveRecorder log(&canvas.dc);
        kline->Draw(&canvas.dc);
        primitives = static_cast<double>(log.Primitives().size());
    }
    const double lines = MillisecondsForColumns(canvas, 1500);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) kline->Draw(&canvas.dc);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    state.counters["primitives_per_column"] = primitives / 1500;
    state.counters["lines_ms"] = lines;
    state.counters["ratio"] = spent.count() / static_cast<double>(state.iterations()) / lines;
}
BENCHMARK(BM_HundredThousandBarsInFifteenHundredPixels)->Unit(benchmark::kMillisecond);

// Rising and falling gaps in turn: two bands that close in on each other, one bar from each in
// turn, so that every pair of neighbours leaves a gap; only the last bar, spanning both bands,
// closes them. A search that walked on from every gap would follow each one to the end.
Bars AlternatingGaps(int n) {
    Bars bars;
    for (int i = 0; i + 1 < n; ++i) {
        const int k = i / 2;
        const double low = i % 2 == 0 ? 10 + k : 10 + 3 * n - k;
        bars.open.push_back(low), bars.low.push_back(low), bars.high.push_back(low + 0.5), bars.close.push_back(low + 0.5);
    }
    bars.open.push_back(0), bars.low.push_back(0), bars.high.push_back(20 + 3 * n), bars.close.push_back(20 + 3 * n);
    return bars;
}

void BM_GapSearchAgainstTheCandlePaint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    boost::serialization::singleton<CConfig>::get_mutable_instance().GetTAConfig().ShowGap = 5;
    Canvas canvas(1600, 600);
    const Bars bars = AlternatingGaps(n);
    auto kline = MakeKLine(bars, CRect(0, 0, 1600, 600), 30 + 3 * n, -10);
    const double paint = MillisecondsPerCall(10, [&] { kline->Draw(&canvas.dc); });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(kline->FindGaps());
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    state.counters["gaps_found"] = static_cast<double>(kline->FindGaps().size());
    state.counters["paint_ms"] = paint;
    state.counters["ratio"] = spent.count() / static_cast<double>(state.iterations()) / paint;
}
BENCHMARK(BM_GapSearchAgainstTheCandlePaint)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
