// The scatter pane: a paint of 5,000 dots against the same dot picture drawn 5,000 times into a
// memory DC in the same run, and the hover hit test of a mouse move at 5,000 points (a linear
// search: it should stay well under 1 ms).
#include "app/charts/study_pictures.h"
#include "app/charts/xw_star.h"
#include "base/common/xpath.h"
#include "bench/app/charts/bench_canvas.h"
#include "bench/support/scratch_installation.h"
#include "data/xstardata.h"
#include "platform/image/ximage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace chart_bench;

constexpr int kWidth = 1200, kHeight = 800, kPoints = 5000;

void Fill(XStarData& data) {
    data.SetItemNo(202, 203);
    for (int i = 0; i < kPoints; ++i) {
        xstar_point_t p;
        p.symbol = symbol_info{1, std::to_string(600000 + i)};
        p.x = std::sin(i * 0.37) * 10;
        // The upper half of the plot only (the first point marks the bottom), so that a mouse in
        // the lower half is near no dot and the search runs through all of them.
        p.y = i == 0 ? 0 : 10 + std::fabs(std::cos(i * 0.11)) * 10;
        p.change_ratio = p.x;
        data.m_vPoints.push_back(p);
    }
}

struct ScatterPane {
    explicit ScatterPane(Canvas& canvas) : pane(&canvas.owner) {
        Fill(data);
        pane.ApplyColors();
        pane.GetAxis()->SetMargins(80, 30, 80, 30);
        pane.GetAxis()->ModifyStyle(0, XChartAxis::kLabelsLeft);
        pane.SetRect(CRect(0, 0, kWidth, kHeight));
        pane.SetData(&data);
        pane.Recalc();
    }
    XStarData data;
    XWStar pane;
};

void BM_StarPaintAgainstTheDotPictures(benchmark::State& state) {
    // The shipped dot pictures, copied into the scratch installation: the source tree is only read.
    const std::filesystem::path study = std::filesystem::path(bench_support::scratch_installation()) / "Sys/Res/study";
    std::filesystem::create_directories(study);
    std::filesystem::copy(QEN_SOURCE_DIR "/app/install/Sys/Res/study", study,
                          std::filesystem::copy_options::overwrite_existing);
    bench_support::use_scratch_installation();
    Canvas canvas(kWidth, kHeight);
    ScatterPane scatter(canvas);
    CxImage* dot = XStudyPicture("draw_up_dot.png");
    const double baseline = MillisecondsPerCall(10, [&] {
        for (int i = 0; i < kPoints; ++i)
            if (dot && dot->IsValid()) dot->Draw(canvas.dc.GetSafeHdc(), 100 + i % 1000, 100 + i % 600);
    });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scatter.pane.Invalidate();
        scatter.pane.Draw(&canvas.dc);
        benchmark::DoNotOptimize(canvas.dc.GetPixel(600, 400));
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = spent.count() / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_StarPaintAgainstTheDotPictures)->Unit(benchmark::kMillisecond);

void BM_StarHoverHitTest(benchmark::State& state) {
    Canvas canvas(kWidth, kHeight);
    ScatterPane scatter(canvas);
    scatter.pane.Invalidate();
    scatter.pane.Draw(&canvas.dc);
    const RECT inner = scatter.pane.GetAxis()->GetInnerRect();
    const int y = inner.bottom - (inner.bottom - inner.top) / 4;  // the pane's corner is the window's
    int x = 0;
    for (auto _ : state) benchmark::DoNotOptimize(scatter.pane.OnMouseMove(0, kWidth / 2 + (x++ & 1), y));
    state.counters["hit"] = scatter.pane.OnMouseMove(0, kWidth / 2 + 3, y);
    std::vector<XChartDot::ScatterPoint> dots;
    scatter.pane.Dots().GetScatter(dots);
    state.counters["dots"] = static_cast<double>(dots.size());
}
BENCHMARK(BM_StarHoverHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
