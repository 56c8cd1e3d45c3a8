// The matrix study pane: a paint of 8 day rows under 2,000 columns, against filling the same
// cells straight into the DC in the same run.
#include "app/charts/xw_matrix_study.h"
#include "bench/app/charts/bench_canvas.h"

#include <benchmark/benchmark.h>

namespace {

using namespace chart_bench;

// Times a full repaint of a matrix pane against FillSolidRect calls for the same rows and colours.
// Both sides share `items` and the pane's own row rectangles.
constexpr int kWidth = 1600, kHeight = 600, kColumns = 2000;

void BM_MatrixPaintAgainstFillingTheCells(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    std::vector<qen::xdatetime> dates;
    int32_t day = 0;
    qen::xdate::Jul_fromDate(day, qen::xdate(20150105));
    while (static_cast<int>(dates.size()) < kColumns) {
        qen::xdate d;
        // The day is used before it is advanced, so the first column is the start date itself and
        // the rest are consecutive calendar days.
        qen::xdate::Jul_toDate(day++, d);
        dates.emplace_back(d);
    }
    XWMatrixStudy pane(&canvas.owner);
    pane.SetBkColor(RGB(0, 0, 0));
    pane.SetParams(0, 50);
    // Eight periods for the eight rows that the loops below index as 0 to 7.
    pane.SetPeriods({101, 101, 101, 101, 101, 101, 101, 101});
    pane.SetRect(CRect(0, 0, kWidth, kHeight));
    pane.SetVisibleCount(kColumns);
    pane.SetHistoryType(101);
    pane.SetDates(dates.data(), kColumns);
    std::vector<XChartMatrix::Item> items;
    for (int i = 0; i < kColumns; ++i) items.push_back({dates[static_cast<size_t>(i)], i % 3 ? RGB(200, 0, 0) : RGB(0, 160, 0)});
    for (int r = 0; r < 8; ++r) pane.Row(r).SetItems(items);
    // 1550 pixels over 2,000 columns give 0.775 pixels per column.
    const double bar = (kWidth - 50.0) / kColumns;
    const double baseline = MillisecondsPerCall(10, [&] {
        for (int r = 0; r < 8; ++r) {
            const RECT row = pane.Row(r).GetRect();
            // Each width is the difference of two truncated edges, so cells meet without gaps or
            // overlap: column 0 spans 0 to 0 and is empty, column 1 spans 0 to 1.
            for (int i = 0; i < kColumns; ++i)
                canvas.dc.FillSolidRect(static_cast<int>(i * bar), row.top, static_cast<int>((i + 1) * bar) - static_cast<int>(i * bar),
                                        row.bottom - row.top, items[static_cast<size_t>(i)].color);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        pane.Invalidate();
        pane.Draw(&canvas.dc);
        // Reading a pixel makes GDI carry out its batched calls, so the drawing is finished inside
        // the timed pass.
        benchmark::DoNotOptimize(canvas.dc.GetPixel(400, 100));
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = spent.count() / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_MatrixPaintAgainstFillingTheCells)->Unit(benchmark::kMillisecond);

}  // namespace
