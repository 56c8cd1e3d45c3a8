// The main of the benches over the bench market: the market is closed before the process exits,
// while everything the quote module stands on is still alive.
#include "bench/app/formulas/bench_market.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    formula_bench::CloseMarket();
    benchmark::Shutdown();
    return 0;
}
