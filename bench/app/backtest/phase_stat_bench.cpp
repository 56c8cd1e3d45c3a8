// The phase statistics' four figures over the last 100 day bars of 5,000 stocks, against reading
// the same bars alone (the goal: under 1.5 times the reads).
#include "app/backtest/phase_stat/phase_stat_task.h"
#include "bench/app/formulas/bench_market.h"
#include "dmc/QuoApi.h"

#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

using formula_bench::Market;

namespace {

constexpr int kRecent = 100;

void Load(XTAData& data, const symbol_info& symbol)
{
    data.Clear();
    data.m_symbol = symbol;
    data.m_nType = 101;
    data.m_divMode.mode = 1;
    data.Initialize();
    data.ReadSymbolInfo();
    data.ReadHistoryData(kRecent, 0);
}

void BM_ReadBarsOnly(benchmark::State& state)
{
    if (!Market().ready) {
        state.SkipWithError("no bench market");
        return;
    }
    XTAData stock;
    for (auto _ : state)
        for (const symbol_info& s : Market().symbols) {
            Load(stock, s);
            benchmark::DoNotOptimize(stock.GetSize());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Market().symbols.size()));
}

void BM_PhaseStatFigures(benchmark::State& state)
{
    if (!Market().ready) {
        state.SkipWithError("no bench market");
        return;
    }
    XTAData stock, index;
    // The benchmark market has no index of its own: the first stock stands in for it.
    Load(index, Market().symbols.front());
    for (auto _ : state)
        for (const symbol_info& s : Market().symbols) {
            Load(stock, s);
            const int n = stock.GetSize();
            if (n < kRecent) continue;
            double value = 0;
            phase_stat::CalcRise(stock, n - kRecent, n - 1, value);
            phase_stat::CalcTurnover(stock, n - kRecent, n - 1, value);
            phase_stat::CalcBeatIndex(stock, index, n - kRecent, n - 1, value);
            phase_stat::CalcUpDays(stock, n - kRecent, n - 1, value);
            benchmark::DoNotOptimize(value);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Market().symbols.size()));
}

}  // namespace

BENCHMARK(BM_ReadBarsOnly)->Unit(benchmark::kMillisecond)->Iterations(bench_support::iterations(3));
BENCHMARK(BM_PhaseStatFigures)->Unit(benchmark::kMillisecond)->Iterations(bench_support::iterations(3));
