// The main of the benches over the bench market: the market is closed before the process exits,
// while everything the quote module stands on is still alive.
#include "bench/app/formulas/bench_market.h"

#include <benchmark/benchmark.h>

#include "bench/support/bench_run.h"

int main(int argc, char** argv)
{
    const int code = bench_support::run_benchmarks(argc, argv);
    formula_bench::CloseMarket();
    return code;
}
