// The cost distribution pane on a date change: Calculate over 600 bars at 600 price levels and
// the paint, against the bare chip calculation on the same input in the same run (goal: under
// 50 ms in all).
#include "app/charts/xw_cost.h"
#include "bench/app/charts/bench_canvas.h"
#include "data/xtadata.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <cmath>

namespace {

using namespace chart_bench;

// Times a cost pane through a date set, a calculation and a paint, against TAF_CalcCostRedY called
// directly on the same bars. The turnover, price levels and periods are given once to the bare
// call and once to the pane, and must stay equal for the ratio to mean anything.
constexpr int kBars = 600;

// Prices follow a sine between 7 and 13 with 0.4 added on both sides, so highs and lows stay
// within 6.6 and 13.4, inside the pane's 14 to 6 value range.
boost::shared_ptr<XTAData> Bars() {
    auto data = boost::make_shared<XTAData>();
    data->Resize(kBars);
    int32_t first = 0;
    qen::xdate::Jul_fromDate(first, qen::xdate(20200102));
    for (int i = 0; i < kBars; ++i) {
        qen::xdate day;
        qen::xdate::Jul_toDate(first + i, day);
        const double mid = 10 + 3 * std::sin(i / 40.0);
        data->m_vDatetime[static_cast<size_t>(i)] = qen::xdatetime(day);
        data->m_bufHigh[static_cast<size_t>(i)] = mid + 0.4;
        data->m_bufLow[static_cast<size_t>(i)] = mid - 0.4;
        data->m_bufClose[static_cast<size_t>(i)] = mid;
        data->m_bufVolume[static_cast<size_t>(i)] = 30000 + i % 11 * 500;
    }
    // Needs the loop above to have run, because the single entry is dated by the first bar.
    data->m_vAllvoData = {{data->m_vDatetime[0].get_date(), 60000000.f}};
    return data;
}

void BM_CostDateChangeAgainstTheBareCalculation(benchmark::State& state) {
    Canvas canvas(300, 600);
    const auto data = Bars();
    // The parentheses matter: they make 600 entries of 600000, where braces would make a vector of
    // two values.
    const std::vector<double> capital(kBars, 600000);
    T_CostData input{kBars, data->GetHighBuffer(), data->GetLowBuffer(), data->GetVolumeBuffer(), capital.data(), 600000};
    const T_CostCalcParam param{0, 1, 0.003, 600};
    const std::vector<int> periods = {0, 5, 10, 20, 30, 60, 100};
    const double baseline = MillisecondsPerCall(5, [&] {
        // A fresh result for each call makes every call pay for filling it from empty.
        T_CostDistribution out;
        TAF_CalcCostRedY(input, periods, &param, out);
        benchmark::DoNotOptimize(out.size());
    });
    XWTACost pane(&canvas.owner);
    pane.ApplyColors();
    pane.SetRect(CRect(0, 0, 300, 600));
    pane.SetCostType(XWTACost::kOlderChips);
    pane.SetTradeRateRatio(1);
    pane.SetFixedTurnover(0.003);
    pane.SetPriceLevels(600);
    pane.SetPeriods(periods);
    pane.SetTAData(data);
    pane.SetValueRect(XValueRect(0, 14, 0, 6));
    pane.SetPlotBand(10, 450);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The date is the last bar's on each pass, so every pass asks for the same work.
        pane.SetDate(data->m_vDatetime.back());
        pane.Calculate();
        pane.Invalidate();
        pane.Draw(&canvas.dc);
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = spent.count() / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_CostDateChangeAgainstTheBareCalculation)->Unit(benchmark::kMillisecond);

}  // namespace
