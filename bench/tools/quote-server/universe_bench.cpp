// Building the full market's universe from the seed (every security, its names, share capital,
// blocks and index members), which the server does once at its first start; and the symbol
// tables made from it. A plain baseline in the same run: copying the built universe, which
// touches the same records without drawing them.
#include <benchmark/benchmark.h>

#include "tools/quote-server/market_data_generator.h"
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

void full_installation_tables(benchmark::State& state)
{
    quote_server::data_options options;
    options.scale = quote_server::market_scale::full;
    options.today = today;
    quote_server::universe_of(options);  // built once, as the server keeps it
    for (auto _ : state) {
        const auto installation = quote_server::server_installation(options);
        benchmark::DoNotOptimize(installation.markets.data());
    }
}
BENCHMARK(full_installation_tables)->Unit(benchmark::kMillisecond);

}  // namespace
