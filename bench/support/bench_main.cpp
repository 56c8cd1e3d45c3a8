// The main of the benchmark programs that need nothing before or after their benchmarks.
#include "bench/support/bench_run.h"

int main(int argc, char** argv) { return bench_support::run_benchmarks(argc, argv); }
