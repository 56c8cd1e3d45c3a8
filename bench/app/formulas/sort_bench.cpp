// The formula sort of 5,000 symbols over 720 day bars against the direct loop of the same reads
// and calculations (goal: at most 1.1 times); the compiled-form cache read from 8 threads
// against one.
#include "app/formulas/calc/bar_reader.h"
#include "app/formulas/calc/formula_sort.h"
#include "app/formulas/store/formula_store.h"
#include "bench/app/formulas/bench_market.h"
#include "data/xtadata.h"
#include "data/xtamemory.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/compiler/compile_result.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace formula_bench;
using steady = std::chrono::steady_clock;

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

void AddSortFormula()
{
    // A function-local static runs its initializer once per process, so the formula is added a
    // single time even if the library calls the benchmark function again.
    static const bool added = [] {
        auto s = std::make_shared<TAF_StudyInfo>();
        s->name = "RISE";
        // The percentage change over N bars: with N at 5, a C of 11 against 10 five bars back
        // gives (11-10)/10*100 = 10.
        s->source = "SORT((C-REF(C,N))/REF(C,N)*100);";
        s->params = {{"N", 1, 250, 5}};
        s->flags = kStudySystem | kStudySort;
        return Store().AddStudy(s);
    }();
    (void)added;
}

void BM_SortAgainstDirectLoop(benchmark::State& state)
{
    if (!Market().ready) {
        state.SkipWithError("the local market did not come up");
        return;
    }
    AddSortFormula();
    const std::vector<symbol_info>& symbols = Market().symbols;
    for (auto _ : state) {
        // The direct loop: the same objects per symbol, one calculator for all.
        const auto direct_start = steady::now();
        TAF_CompileResultPtr compiled;
        // Compiled once ahead of the symbol loop but inside the timed span, so the direct figure
        // carries one compilation, not one per symbol.
        Store().CompileStudy([] { TAF_StudyPtr s; Store().FindStudy("RISE", s); return s; }(), compiled);
        std::vector<double> params;
        Store().GetStudyParams("RISE", kUsageKLine, params, 101);
        TAF_Calculator calculator;
        TAF_StudyData data;
        double total = 0;
        for (const symbol_info& s : symbols) {
            auto bars = taf_calc::MakeBars(s, 101, {}, false);
            auto snapshot = taf_calc::MakeSnapshot(s);
            bars->ReadHistoryData(720, 1);
            snapshot->ReadMemoryData(0);
            TAF_Context context;
            context.m_strName = "RISE";
            context.m_pSymbolData = bars;
            context.m_pSymbolMemory = snapshot;
            // The one result object serves all symbols, so the last symbol's output is cleared
            // before the next calculation.
            data.Clear();
            // A symbol counts with its value at the last bar, index 719 when 720 bars came out.
            // The count check keeps 0 - 1 from turning into a huge index.
            if (calculator.CalcStudyFormula(&context, params, compiled.get(), &data) && data.m_nBarCount > 0)
                total += data.m_bufSort[static_cast<size_t>(data.m_nBarCount - 1)];
        }
        // Uses the sum, so that the compiler cannot drop the loop as dead work.
        benchmark::DoNotOptimize(total);
        const double direct_s = std::chrono::duration<double>(steady::now() - direct_start).count();

        const auto sort_start = steady::now();
        TAF_Sort sort("RISE", 101, {});
        std::vector<symbol_info> out;
        sort.Sort(symbols, out);
        const double sort_s = std::chrono::duration<double>(steady::now() - sort_start).count();
        // Only the sort is reported as the iteration's time; the direct loop shows up in the
        // counters alone. A sort of 2.2 s against a direct 2.0 s gives a ratio of 1.1, the limit
        // of the goal.
        state.SetIterationTime(sort_s);
        state.counters["sort_s"] = sort_s;
        state.counters["direct_s"] = direct_s;
        state.counters["sort_to_direct"] = sort_s / direct_s;
    }
}
BENCHMARK(BM_SortAgainstDirectLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Every engine asks for the compiled form at each calculation: the cache is read under the
// store's lock.
void BM_GetCompileResult(benchmark::State& state)
{
    // Thread 0 alone builds the market and warms the cache. The library holds all threads at the
    // start of the timed loop, so none measures this first compilation.
    if (state.thread_index() == 0) {
        Market();
        TAF_CompileResultPtr warm;
        Store().GetCompileResult("MACD", warm);
    }
    for (auto _ : state) {
        TAF_CompileResultPtr compiled;
        benchmark::DoNotOptimize(Store().GetCompileResult("MACD", compiled));
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time makes the item rates of one and eight threads comparable, as time spent waiting for
// the lock counts too.
BENCHMARK(BM_GetCompileResult)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
