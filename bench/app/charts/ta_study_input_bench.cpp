// The K-line study panes under the moving mouse: three panes of 2,000 bars at 1600 x 900 with
// 200 drawings on the main pane and the cross-hair shown. A move repaints by copying the back
// buffers and drawing the cross-hair, label and selection over them; the content is not redrawn
// (the count of content paints per move stays 0). The baseline, in the same run, only blits three
// buffers of the panes' sizes (goal: a move well under 16 ms). And the preview tracking of a
// segment being placed, per move.
#include "app/charts/chart_board.h"
#include "app/charts/ta_study.h"
#include "bench/app/charts/bench_canvas.h"
#include "bench/app/charts/study_bars.h"
#include "data/xtadata.h"
#include "tests/app/charts/ta_study_sample.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

namespace {

using namespace chart_bench;

constexpr int kWidth = 1600, kHeight = 900, kBars = 2000, kDrawings = 200;

// Counts its content paints.
class CountingStudy : public XWTAStudy {
public:
    using XWTAStudy::XWTAStudy;
    void DrawContent(CDC* dc) override {
        ++contentPaints;
        XWTAStudy::DrawContent(dc);
    }
    static inline int64_t contentPaints = 0;
};

// Segments spread over the bars, each between two closes.
std::vector<XDrawRecord> Segments(const XTAData& data) {
    std::vector<XDrawRecord> out;
    for (int k = 0; k < kDrawings; ++k) {
        XDrawRecord r;
        r.type = kDrawSegment;
        r.historyType = 101;
        r.pointCount = 2;
        const int a = (k * 9) % (kBars - 20), b = a + 15;
        r.anchors[0] = data.m_vDatetime[static_cast<size_t>(a)];
        r.anchors[1] = data.m_vDatetime[static_cast<size_t>(b)];
        r.prices[0] = static_cast<float>(data.GetCloseBuffer()[a]);
        r.prices[1] = static_cast<float>(data.GetCloseBuffer()[b]);
        out.push_back(r);
    }
    return out;
}

struct MovingChart {
    Canvas canvas{kWidth, kHeight};
    boost::shared_ptr<XTAData> data = MakeStudyBars(kBars);
    ta_study_sample::StudyChart chart;
    bool ready = false;

    MovingChart() {
        static const bool loaded = ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR);
        if (!loaded) return;
        chart.make = [](CWnd* owner, bool mainChart) { return std::make_unique<CountingStudy>(owner, mainChart); };
        chart.Build(&canvas.owner, data, CRect(0, 0, kWidth, kHeight), 0, kBars);
        chart.main->SetDrawRecords(Segments(*data), false);
        chart.main->SetDrawStyles(std::vector<XDrawStyle>(kDrawings), false);
        for (XWindow* pane : chart.Panes()) {
            pane->ShowCross(true);
            pane->Draw(&canvas.dc);
        }
        ready = true;
    }
    // One mouse move at column x: every pane hears it and is painted again.
    void Move(int x) {
        const int y = 200 + x % 400;
        for (XWindow* pane : chart.Panes()) {
            pane->OnMouseMove(0, x, y);
            pane->Draw(&canvas.dc);
        }
    }
    // Only copying the three panes' buffers.
    double BaselineMs() {
        CDC mem;
        mem.CreateCompatibleDC(&canvas.screen);
        CBitmap bitmap;
        bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        CBitmap* old = mem.SelectObject(&bitmap);
        const double spent = MillisecondsPerCall(50, [&] {
            for (XWindow* pane : chart.Panes()) {
                const RECT* r = pane->GetRect();
                canvas.dc.BitBlt(r->left, r->top, r->right - r->left, r->bottom - r->top, &mem, r->left, r->top, SRCCOPY);
            }
        });
        mem.SelectObject(old);
        return spent;
    }
};

void Report(benchmark::State& state, MovingChart& chart, double spentMs, int64_t paintsBefore) {
    const double perMove = spentMs / static_cast<double>(state.iterations());
    const double baseline = chart.BaselineMs();
    state.counters["move_ms"] = perMove;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = perMove / baseline;
    state.counters["content_paints_per_move"] =
        static_cast<double>(CountingStudy::contentPaints - paintsBefore) / static_cast<double>(state.iterations());
}

void BM_CrossHairMoveOverThreePanes(benchmark::State& state) {
    MovingChart chart;
    if (!chart.ready) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    const int64_t before = CountingStudy::contentPaints;
    int x = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) chart.Move(100 + (x++ % 1400));
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    Report(state, chart, spent.count(), before);
}
BENCHMARK(BM_CrossHairMoveOverThreePanes)->Unit(benchmark::kMillisecond);

void BM_PreviewTrackingWhilePlacing(benchmark::State& state) {
    MovingChart chart;
    if (!chart.ready) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    XWTAStudy& main = *chart.chart.main;
    main.SetDrawTool(kDrawSegment);
    main.OnMouseMove(0, 300, 200);
    main.OnLButtonDown(MK_LBUTTON, 300, 200);
    const int64_t before = CountingStudy::contentPaints;
    int x = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) chart.Move(301 + (x++ % 1200));
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    Report(state, chart, spent.count(), before);
    if (main.GetDrawState() != XWTAStudy::kPlacing) state.SkipWithError("the segment was not being placed");
}
BENCHMARK(BM_PreviewTrackingWhilePlacing)->Unit(benchmark::kMillisecond);

}  // namespace
