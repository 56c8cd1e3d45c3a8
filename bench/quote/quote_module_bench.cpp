// Loading a market of 20,000 symbols, trading-time lookups, and the service queue working off
// 20,000 symbol checks.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "base/clock.h"
#include "bench/support/allocation_counter.h"
#include "bench/support/bench_run.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/module/q_task.h"
#include "tools/quote-fixture/quote_fixture.h"


namespace {

constexpr int market_symbols = 20000;

class bench_module final : public q_module {
public:
    ~bench_module() override { stop(); }
    using q_module::get_market;
    using q_module::get_symbol;
    using q_module::process_serv_thread;
};

// One installation for the whole run: the three markets, the stock market with 20,000 symbols.
const std::string& installation_root()
{
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qen-quote-bench-XXXXXX").string();
        const std::string path = ::mkdtemp(pattern.data());
        quote_fixture::installation inst = quote_fixture::three_markets();
        inst.markets[0] = quote_fixture::stock_market(market_symbols);
        quote_fixture::write_installation(path, inst);
        // Removed by its own copy of the path: this string is gone by the time exit handlers run.
        bench_support::close_before_exit([path] { std::filesystem::remove_all(path); });
        return path;
    }();
    return root;
}

void BM_LoadMarket20000Symbols(benchmark::State& state)
{
    const std::string& root = installation_root();
    size_t symbols = 0;
    for (auto _ : state) {
        bench_module module;
        module.set_main_path(root);
        module.add_market(1);
        std::shared_ptr<q_market> market;
        module.get_market(1, market);
        symbols = market->get_symbol_count();
    }
    state.counters["symbols"] = static_cast<double>(symbols);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(symbols));
}
BENCHMARK(BM_LoadMarket20000Symbols)->Unit(benchmark::kMillisecond);

void BM_RebuildSymbolTable20000(benchmark::State& state)
{
    bench_module module;
    module.set_main_path(installation_root());
    module.add_market(1);
    std::shared_ptr<q_market> market;
    module.get_market(1, market);
    for (auto _ : state)
        benchmark::DoNotOptimize(market->load_symbols());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(market->get_symbol_count()));
}
BENCHMARK(BM_RebuildSymbolTable20000)->Unit(benchmark::kMillisecond);

// Every minute of the futures day (night session across midnight) to a position and back.
void BM_TradingTimeLookups(benchmark::State& state)
{
    bench_module module;
    module.set_main_path(installation_root());
    module.add_market(5);
    std::shared_ptr<q_symbol> symbol;
    module.get_symbol(symbol_info{5, "CU2401"}, symbol);
    std::vector<qen::xtime> times;
    symbol->get_min_trade_time_list(times);
    const long before = allocation_count();
    int64_t lookups = 0;
    for (auto _ : state) {
        for (const qen::xtime& t : times) {
            const int pos = symbol->get_min_pos_by_trade_time(t);
            benchmark::DoNotOptimize(symbol->get_min_trade_time_by_pos(pos));
            benchmark::DoNotOptimize(symbol->get_tmk5s_pos_by_time(t));
        }
        lookups += 3 * static_cast<int64_t>(times.size());
    }
    state.counters["allocations"] = static_cast<double>(allocation_count() - before);
    state.SetItemsProcessed(lookups);
}
BENCHMARK(BM_TradingTimeLookups);

// The market's check queues one task per symbol; the service passes run them ten at a time.
void BM_DrainCheckTasks20000(benchmark::State& state)
{
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    bench_module module;
    module.set_main_path(installation_root());
    module.add_market(1);
    std::shared_ptr<q_market> market;
    module.get_market(1, market);
    market_status_broadcast_pkt2 status;
    status.market = 1;
    status.date = qen::xdate(20240105);
    status.time = qen::xtime(100000);
    status.status = 1;
    module.recv_new_market_status(status);
    module.process_serv_thread();  // stamps the periodic checks; the clock then stands still

    int64_t passes = 0;
    for (auto _ : state) {
        market->check_rt_data();
        const int64_t start = passes;
        for (int i = 0; i < market_symbols / 10 + 1; ++i, ++passes)
            module.process_serv_thread();
        benchmark::DoNotOptimize(passes - start);
    }
    state.counters["passes"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(market->get_symbol_count()));
}
BENCHMARK(BM_DrainCheckTasks20000)->Unit(benchmark::kMillisecond);

}  // namespace
