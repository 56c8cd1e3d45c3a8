// Building the full market's universe from the seed (every security, its names, share capital,
// blocks and index members), which the server does once at its first start; the symbol tables
// made from it; and walking every history of it. A plain baseline in the same run: copying the built universe, which
// touches the same records without drawing them.
#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/universe/security_universe.h"

namespace {

const qen::xdate today(2026, 12, 18);

void build_universe(benchmark::State& state)
{
    uint64_t seed = 1;
    size_t securities = 0;
    for (auto _ : state) {
        const auto universe = quote_server::build_universe(seed++, today);
        securities = universe.securities.size();
        benchmark::DoNotOptimize(universe.securities.data());
    }
    state.counters["securities"] = static_cast<double>(securities);
}
BENCHMARK(build_universe)->Unit(benchmark::kMillisecond);

void copy_universe_baseline(benchmark::State& state)
{
    const auto built = quote_server::build_universe(1, today);
    for (auto _ : state) {
        const quote_server::security_universe copy = built;
        benchmark::DoNotOptimize(copy.securities.data());
    }
}
BENCHMARK(copy_universe_baseline)->Unit(benchmark::kMillisecond);

// The full market's symbol tables (a smoke run's are the small market's).
void full_installation_tables(benchmark::State& state)
{
    quote_server::data_options options;
    options.scale = bench_support::smoke_run() ? quote_server::market_scale::small : quote_server::market_scale::full;
    options.today = today;
    quote_server::universe_of(options);  // built once, as the server keeps it
    for (auto _ : state) {
        const auto installation = quote_server::server_installation(options);
        benchmark::DoNotOptimize(installation.markets.data());
    }
}
BENCHMARK(full_installation_tables)->Unit(benchmark::kMillisecond);

// Every history of the full market walked once from its listing day, as a first start does for
// the indexes' bars and every symbol's newest bar (a smoke run walks the small market's).
void full_market_walk(benchmark::State& state)
{
    quote_server::data_options options;
    options.scale = bench_support::smoke_run() ? quote_server::market_scale::small : quote_server::market_scale::full;
    options.today = today;
    options.histories_from_listing = true;
    const auto installation = quote_server::server_installation(options);
    size_t bars = 0;
    for (auto _ : state) {
        const auto model = quote_server::model_of(options, installation, today);
        benchmark::DoNotOptimize(model->last_bar({2, "000001"}).close);
        bars = model->day_bars({2, "000001"}).size();
    }
    state.counters["index_bars"] = static_cast<double>(bars);
}
BENCHMARK(full_market_walk)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(bench_support::iterations(2));

}  // namespace
