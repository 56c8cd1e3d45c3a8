// The training view at 1600 x 900 with MA, VOL and MACD over 5,000 revealed day bars: one "next
// day" (a bar revealed, the panes recalculated, the chart and panel repainted) against a plain
// repaint of the same chart; goal: a ratio under 2.
#include "app/backtest/drill/drill_ta_view.h"
#include "app/backtest/drill_tadata.h"
#include "app/charts/chart_kline.h"
#include "app/charts/ta_study.h"
#include "bench/app/charts/bench_canvas.h"
#include "tests/app/charts/ta_study_sample.h"
#include "tests/data/kline_fixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace chart_bench;

constexpr int kWidth = 1600, kHeight = 900, kShown = 5000, kHidden = 2000;

void BM_NextDayAgainstRepaint(benchmark::State& state)
{
    if (!ta_study_sample::LoadChartFormulas(QEN_SOURCE_DIR)) {
        state.SkipWithError("the shipped formulas could not be read");
        return;
    }
    Canvas canvas(kWidth, kHeight);
    auto* view = new CDrillTAView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &canvas.owner, 1);
    view->SetSystemTimesSource({});
    const auto candles = kline_sample::MakeCandles(kShown + kHidden, 7);
    std::vector<std::vector<double>> rows;
    int32_t day = 0;
    qen::xdate::Jul_fromDate(day, qen::xdate(19900103));
    for (size_t i = 0; i < candles.size(); ++i) {
        qen::xdate date;
        qen::xdate::Jul_toDate(day + static_cast<int32_t>(i), date);
        const auto& c = candles[i];
        rows.push_back({double(date.get_date()), c.open, c.high, c.low, c.close, 1000.0 + double(i % 977), 1e4 * c.close});
    }
    XDrillTAData* data = view->GetDrillData();
    data->LoadDrillRecordset(kline_test::records({102, 104, 107, 108, 105, 211, 214}, rows));
    data->ShowFirst(kShown);
    for (int i = 0; i < 20 && view->GetVisibleCount() < kShown; ++i) view->ZoomOut();
    auto paint = [&] {
        view->InvalidatePanes();
        view->DrawContent(&canvas.dc);
    };
    for (int i = 0; i < CTAView::kMaxPanes; ++i) view->SetCalcPending(i, false);
    view->SetCalcPending(0, true), view->SetCalcPending(1, true), view->SetCalcPending(2, true);
    // Each step is followed by a plain repaint of the chart it left: both are measured on the
    // same bars and under the same load of the machine.
    using Ms = std::chrono::duration<double, std::milli>;
    int steps = 0;
    Ms reveal{}, calc{}, painted{}, repainted{};
    for (auto _ : state) {
        if (data->GetLastShown() + 1 >= data->GetTotal()) data->ShowFirst(kShown);
        const auto t0 = std::chrono::steady_clock::now();
        view->ShowNextBar();
        const auto t1 = std::chrono::steady_clock::now();
        view->CalcPendingPanes();
        const auto t2 = std::chrono::steady_clock::now();
        paint();
        const auto t3 = std::chrono::steady_clock::now();
        paint();
        repainted += std::chrono::steady_clock::now() - t3;
        reveal += t1 - t0;
        calc += t2 - t1;
        painted += t3 - t2;
        ++steps;
    }
    if (view->GetPane(0)->GetKLine()->GetCount() != data->GetSize()) state.SkipWithError("the chart lacks revealed bars");
    state.counters["reveal_ms"] = reveal.count() / steps;
    state.counters["calc_ms"] = calc.count() / steps;
    state.counters["paint_ms"] = painted.count() / steps;
    const double perStep = (reveal + calc + painted).count() / steps;
    state.counters["next_day_ms"] = perStep;
    state.counters["repaint_ms"] = repainted.count() / steps;
    state.counters["ratio"] = perStep / (repainted.count() / steps);
    view->DestroyWindow();  // frees the view
}
BENCHMARK(BM_NextDayAgainstRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
