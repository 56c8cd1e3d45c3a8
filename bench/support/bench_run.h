// How every benchmark program runs: its command line read, its benchmarks run, and a non-zero
// exit when any of them could not measure (it reported an error), so that a runner of the whole
// set sees the failure.
//
// A smoke run (QEN_BENCH_SMOKE=1 in the environment) proves each program still works without
// paying for its figures: each benchmark family runs once, at its smallest arguments, one
// iteration, one repetition. Benchmarks whose size is not an argument ask smoke_run() for it.
#pragma once

#include <functional>

namespace bench_support {

// True when the process makes a smoke run.
bool smoke_run();
// `n` iterations in a measuring run, one in a smoke run.
int iterations(int n);
// Has `close` run once the benchmarks have run, before main returns: for what benchmarks keep
// between runs and must let go while everything it stands on is alive (objects of static
// duration go at exit in an order nobody chose). The latest registered runs first.
void close_before_exit(std::function<void()> close);
// The processor time of every thread of the process, in seconds: on a machine that other work
// shares, the wall time of a run says as much of the other processes as of the run.
double process_cpu_seconds();
// Runs the benchmarks the command line names, then what close_before_exit registered; the exit
// code of the program.
int run_benchmarks(int argc, char** argv);

}  // namespace bench_support
