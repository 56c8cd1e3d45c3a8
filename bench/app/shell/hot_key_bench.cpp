// The keyboard wizard's catalogue over 20,000 symbols: the time, the heap and the number of keys
// of BuildAll, and Search with 1 to 6 typed characters and the popup's limit of 100. Over the same
// markets, the build time of the largest symbol-list pages.
#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

#include "app/shell/cmd_ids.h"
#include "app/shell/hot_key.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "dmc/QuoApi.h"
#include "bench/support/quote_client_folder.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <malloc.h>

#include <string>
#include <vector>

namespace {

// 14,000 stocks with initials and 6,000 futures contracts named by their codes, loaded once (a
// smoke run's market is a tenth of that).
class Market {
public:
    Market() {
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        quote_fixture::installation inst;
        const int part = bench_support::smoke_run() ? 10 : 1;
        inst.markets = {quote_fixture::stock_market(14000 / part - 5), quote_fixture::futures_market(6000 / part - 6)};
        quote_fixture::write_installation(tree.path(), inst);
        QuoApi::Initialize(tree.path());
        bench_support::stop_quote_client_and_remove_before_exit(tree.path());
        for (const auto& m : inst.markets) QuoApi::AddMarket(m.id);
        BuildSectionCmdIds();
        BuildBlockCmdIds();
    }
    temp_folder tree;
};

Market& World() {
    static Market market;
    return market;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_BuildAll(benchmark::State& state) {
    World();
    std::size_t keys = 0, entries = 0, heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto hot_key = std::make_unique<CHotKey>();
        const std::size_t before = HeapInUse();
        state.ResumeTiming();
        hot_key->BuildAll();
        state.PauseTiming();
        heap = HeapInUse() - before;
        keys = hot_key->SymbolIndex().size();
        entries = 0;
        for (const auto& [key, list] : hot_key->SymbolIndex()) entries += list.size();
        hot_key.reset();
        state.ResumeTiming();
    }
    state.counters["symbol_keys"] = static_cast<double>(keys);
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["heap_MB"] = static_cast<double>(heap) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildAll)->Unit(benchmark::kMillisecond)->Iterations(bench_support::iterations(3));

void BM_Search(benchmark::State& state) {
    World();
    static CHotKey hot_key;
    static const bool built = hot_key.BuildAll();
    (void)built;
    // Stock codes run from 100000; futures codes are CU0000 and on.
    const std::string typed = std::string("100012").substr(0, static_cast<std::size_t>(state.range(0)));
    std::vector<std::shared_ptr<CHotKeyData>> out;
    for (auto _ : state) {
        hot_key.Search(typed, out, 100);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = static_cast<double>(out.size());
}
BENCHMARK(BM_Search)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

// A page built afresh each time (its cached list dropped first): 1201 lists both stock markets,
// 1203 the 14,000 stocks of market 1.
void BM_PageBuild(benchmark::State& state) {
    World();
    static CSymbolManager manager;
    const int page = static_cast<int>(state.range(0));
    std::vector<symbol_info> out;
    for (auto _ : state) {
        manager.ResetSymbolList(page);
        out.clear();
        manager.GetSymbolList(page, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["symbols"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PageBuild)->Arg(1201)->Arg(1203)->Unit(benchmark::kMillisecond);

}  // namespace
