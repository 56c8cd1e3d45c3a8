// The K-line study panes with many bars. The full repaint of a main pane with the three moving
// averages over a volume and a MACD pane, 2,000 visible bars at 1600 x 900, against the plain
// candle chart of the platform benchmark grown by the same volume and MACD sticks, drawn in the
// same run (goal: well under 8 ms). And the calculation after one appended bar against the first
// one at 2,000 and 10,000 bars: the panes recalculate every bar, so the two should cost the same;
// the counters split the time between the formulas and the range.
#include "app/charts/ta_study.h"
#include "bench/app/charts/bench_canvas.h"
#include "bench/app/charts/study_bars.h"
#include "data/xtadata.h"
#include "tests/app/charts/ta_study_sample.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <algorithm>

namespace {

using namespace chart_bench;

constexpr int kWidth = 1600, kHeight = 900;

bool FormulasLoaded() {
    static const bool loaded = ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR);
    return loaded;
}

// The baseline: the plain candle chart in the top half, then one stick a bar from the bottom for
// the volumes and one from a zero line for the MACD, each in a quarter.
void DrawBaseline(CDC& dc, const std::vector<kline_sample::Candle>& candles, const boost::shared_ptr<XTAData>& data) {
    const CRect price(0, 0, kWidth, kHeight / 2);
    kline_sample::DrawChart(dc, price, candles);
    const int n = static_cast<int>(candles.size());
    const double* volume = data->GetVolumeBuffer();
    const double top = *std::max_element(volume, volume + n);
    const double bar = static_cast<double>(kWidth - kline_sample::kAxisWidth) / n;
    dc.FillSolidRect(0, kHeight / 2, kWidth, kHeight / 2, kline_sample::kBackground);
    CPen rise(PS_SOLID, 1, kline_sample::kRise), fall(PS_SOLID, 1, kline_sample::kFall);
    CPen* old = dc.SelectObject(&rise);
    const int volumeBottom = kHeight * 3 / 4, macdZero = kHeight * 7 / 8;
    for (int i = 0; i < n; ++i) {
        const int x = static_cast<int>((i + 0.5) * bar);
        const bool up = candles[static_cast<size_t>(i)].close >= candles[static_cast<size_t>(i)].open;
        dc.SelectObject(up ? &rise : &fall);
        dc.MoveTo(x, volumeBottom);
        dc.LineTo(x, volumeBottom - static_cast<int>(volume[i] / top * (kHeight / 4 - 4)));
        dc.MoveTo(x, macdZero);
        dc.LineTo(x, macdZero - ((i % 40) - 20));
    }
    dc.SelectObject(old);
}

void BM_StudyPanesRepaintAgainstPlainChart(benchmark::State& state) {
    if (!FormulasLoaded()) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    const int n = 2000;
    Canvas canvas(kWidth, kHeight);
    const auto data = MakeStudyBars(n);
    const auto candles = kline_sample::MakeCandles(n, 7);
    ta_study_sample::StudyChart chart;
    chart.Build(&canvas.owner, data, CRect(0, 0, kWidth, kHeight), 0, n);
    // The baseline also draws into a buffer and blits it.
    CDC mem;
    mem.CreateCompatibleDC(&canvas.screen);
    CBitmap bitmap;
    bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bitmap);
    const double baseline = MillisecondsPerCall(10, [&] {
        DrawBaseline(mem, candles, data);
        canvas.dc.BitBlt(0, 0, kWidth, kHeight, &mem, 0, 0, SRCCOPY);
    });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (XWindow* pane : chart.Panes()) {
            pane->Invalidate();
            pane->Draw(&canvas.dc);
        }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    mem.SelectObject(old);
    const double perPaint = spent.count() / static_cast<double>(state.iterations());
    state.counters["panes_ms"] = perPaint;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = perPaint / baseline;
}
BENCHMARK(BM_StudyPanesRepaintAgainstPlainChart)->Unit(benchmark::kMillisecond);

// Calculate and Recalc of the three panes: the first time over n bars, and after one bar more.
void BM_StudyPanesCalculateAfterOneAppendedBar(benchmark::State& state) {
    if (!FormulasLoaded()) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    const int n = static_cast<int>(state.range(0)), visible = 2000;
    Canvas canvas(kWidth, kHeight);
    const auto bars = MakeStudyBars(n + 1);
    ta_study_sample::StudyChart chart;
    double first = 0, appended = 0, calc = 0, recalc = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto data = MakeStudyBars(n);
        chart.Build(&canvas.owner, data, CRect(0, 0, kWidth, kHeight), n - visible, visible);
        state.ResumeTiming();
        // The first calculation over n bars.
        first += MillisecondsPerCall(1, [&] {
            for (XWindow* pane : chart.Panes()) {
                auto* study = static_cast<XWTAStudy*>(pane);
                study->SetTAData(data);
                study->Calculate();
                study->Recalc();
            }
        });
        // One bar more, as the live quote appends it.
        data->Resize(n + 1);
        data->CopyData(n, *bars, n);
        data->m_vDatetime[static_cast<size_t>(n)] = bars->m_vDatetime[static_cast<size_t>(n)];
        appended += MillisecondsPerCall(1, [&] {
            for (XWindow* pane : chart.Panes()) {
                auto* study = static_cast<XWTAStudy*>(pane);
                study->SetTAData(data);
                study->SetFirstIndex(n + 1 - visible);
                study->Calculate();
                study->Recalc();
            }
        });
        calc += MillisecondsPerCall(1, [&] {
            for (XWindow* pane : chart.Panes()) static_cast<XWTAStudy*>(pane)->Calculate();
        });
        recalc += MillisecondsPerCall(1, [&] {
            for (XWindow* pane : chart.Panes()) pane->Recalc();
        });
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["first_ms"] = first / runs;
    state.counters["appended_ms"] = appended / runs;
    state.counters["ratio"] = appended / first;
    state.counters["calculate_ms"] = calc / runs;
    state.counters["recalc_ms"] = recalc / runs;
}
BENCHMARK(BM_StudyPanesCalculateAfterOneAppendedBar)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
