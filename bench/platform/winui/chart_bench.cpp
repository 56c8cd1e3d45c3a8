// A full repaint of a 1600 x 900 chart window: 2,000 candles, three curves and an axis drawn
// through CDC into a memory DC and blitted. Goal: under 6 ms a frame.
#include "platform/winui/testing.h"
#include "tests/platform/winui/kline_sample.h"

#include <benchmark/benchmark.h>

namespace {
using namespace kline_sample;

void BM_FullRepaintThroughWmPaint(benchmark::State& state) {
    qen::winui::testing::EnsureApplication();
    KLineWnd w;
    w.candles = MakeCandles(2000, 11);
    w.CreateEx(0, nullptr, L"chart", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 900, nullptr, nullptr);
    qen::winui::testing::Pump();
    for (auto _ : state) {
        w.Invalidate(FALSE);
        w.UpdateWindow();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    w.DestroyWindow();
}
BENCHMARK(BM_FullRepaintThroughWmPaint)->Unit(benchmark::kMillisecond);

void BM_ChartIntoMemoryDC(benchmark::State& state) {
    qen::winui::testing::EnsureApplication();
    const auto candles = MakeCandles(2000, 11);
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateBitmap(1600, 900, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bitmap);
    const CRect client(0, 0, 1600, 900);
    for (auto _ : state) {
        DrawChart(mem, client, candles);
        benchmark::DoNotOptimize(mem.GetPixel(800, 450));
    }
    mem.SelectObject(old);
    ::ReleaseDC(nullptr, screen.Detach());
}
BENCHMARK(BM_ChartIntoMemoryDC)->Unit(benchmark::kMillisecond);
}  // namespace
