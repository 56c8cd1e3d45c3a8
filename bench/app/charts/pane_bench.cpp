// A chart pane's paint: 2,000 candles with three averages and the axis at 1600 x 900 drawn
// through the pane base with a dirty buffer, against the plain drawing of the same bars in the
// same run (goal: well under 8 ms); and a mouse move over a clean pane against a bare blit of it.
#include "bench/app/charts/bench_canvas.h"

#include <benchmark/benchmark.h>

namespace {

using namespace chart_bench;
using namespace chart_sample;

constexpr int kWidth = 1600, kHeight = 900;

// The price pane of the chart views: axis, candles and three moving averages.
struct PricePane {
    explicit PricePane(Canvas& canvas, const Bars& bars) : pane(&canvas.owner) {
        AddCandles(pane, bars, false);
        AddCurves(pane, {MovingAverage(bars.close, 5), MovingAverage(bars.close, 10), MovingAverage(bars.close, 20)});
        pane.SetRect(CRect(0, 0, kWidth, kHeight));
        pane.SetView(0, bars.Count());
    }
    SamplePane pane;
};

void BM_PanePaintAgainstPlainDrawing(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    const auto candles = kline_sample::MakeCandles(2000, 11);
    PricePane price(canvas, ToBars(candles));
    const CRect client(0, 0, kWidth, kHeight);
    const double baseline = MillisecondsPerCall(20, [&] { kline_sample::DrawChart(canvas.dc, client, candles); });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        price.pane.Invalidate();
        price.pane.Draw(&canvas.dc);
        benchmark::DoNotOptimize(canvas.dc.GetPixel(800, 450));
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double perPaint = spent.count() / static_cast<double>(state.iterations());
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = perPaint / baseline;
}
BENCHMARK(BM_PanePaintAgainstPlainDrawing)->Unit(benchmark::kMillisecond);

// Counts the content paints: a mouse move over a clean pane must not make one.
class CountingPane : public SamplePane {
public:
    using SamplePane::SamplePane;
    void DrawContent(CDC* dc) override {
        ++contentPaints;
        SamplePane::DrawContent(dc);
    }
    int contentPaints = 0;
};

void BM_MouseMoveOverACleanPaneAgainstABlit(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    const Bars bars = ToBars(kline_sample::MakeCandles(2000, 11));
    CountingPane pane(&canvas.owner);
    AddCandles(pane, bars, false);
    pane.SetRect(CRect(0, 0, kWidth, kHeight));
    pane.SetView(0, bars.Count());
    pane.Draw(&canvas.dc);  // the buffer is clean from here on
    CDC copy;
    copy.CreateCompatibleDC(&canvas.screen);
    CBitmap bitmap;
    bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    CBitmap* old = copy.SelectObject(&bitmap);
    const double blit = MillisecondsPerCall(50, [&] { canvas.dc.BitBlt(0, 0, kWidth, kHeight, &copy, 0, 0, SRCCOPY); });
    pane.contentPaints = 0;
    int x = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        pane.OnMouseMove(0, 100 + (x++ % 1000), 300);
        pane.Draw(&canvas.dc);
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    state.counters["content_paints"] = pane.contentPaints;
    state.counters["blit_ms"] = blit;
    state.counters["ratio"] = spent.count() / static_cast<double>(state.iterations()) / blit;
    copy.SelectObject(old);
}
BENCHMARK(BM_MouseMoveOverACleanPaneAgainstABlit)->Unit(benchmark::kMillisecond);

}  // namespace
