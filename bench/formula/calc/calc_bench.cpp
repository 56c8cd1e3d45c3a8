// The calculator on whole arrays: 30 instructions of operators and quote fields against a plain
// C++ loop of the same expressions, per bar and per instruction, with the heap allocations of one
// calculation after warm-up; and the fixed cost of a calculation on a chart's 250 bars.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/formula/calc/bench_bars.h"
#include "bench/support/allocation_counter.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/compiler/compiler.h"

namespace {

// Thirty instructions (output assignments included) of operators and quote fields.
const char* kFormula =
    "A1:(H+L)/2; A2:(C-O)/O*100; A3:IF(C>O,C-O,O-C); A4:C>O AND V>1200;";

TAF_CompileResult Compiled() {
  TAF_CompileResult result;
  TAF_CompileError error;
  TAF_Compiler compiler;
  compiler.CompileStudyFormula("BENCH", kFormula, {}, result, error, nullptr);
  return result;
}

void BM_CalcOperatorsAndFields(benchmark::State& state) {
  TAF_CompileResult result = Compiled();
  TAF_Context context;
  context.m_pSymbolData = BenchBars(static_cast<int>(state.range(0)));
  TAF_Calculator calc;
  TAF_StudyData out;
  calc.CalcStudyFormula(&context, {}, &result, &out);  // warm-up: registers and outputs sized
  long allocations = 0;
  for (auto _ : state) {
    const long before = allocation_count();
    benchmark::DoNotOptimize(calc.CalcStudyFormula(&context, {}, &result, &out));
    allocations += allocation_count() - before;
  }
  const double work = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) *
                      static_cast<double>(result.steps.size());
  state.counters["instructions"] = static_cast<double>(result.steps.size());
  state.counters["ns/bar/instr"] = benchmark::Counter(work, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/calc"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["ns/bar"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalcOperatorsAndFields)->Arg(500)->Arg(10000)->Arg(100000)->Arg(1000000);

// The same four lines written by hand over the columns, in plain double arithmetic: faster than
// the extended arithmetic the formula language takes, and on some bars other values (the exact
// loop beside the calculator is in loop_speed_bench.cpp).
void BM_PlainLoopOfTheSameExpressions(benchmark::State& state) {
  auto data = BenchBars(static_cast<int>(state.range(0)));
  const size_t n = static_cast<size_t>(data->GetSize());
  const double *o = data->GetOpenBuffer(), *h = data->GetHighBuffer(), *l = data->GetLowBuffer(),
               *c = data->GetCloseBuffer(), *v = data->GetVolumeBuffer();
  std::vector<double> lines(4 * n);
  for (auto _ : state) {
    double* a = lines.data();
    for (size_t i = 0; i < n; ++i) {
      a[i] = (h[i] + l[i]) / 2;
      a[n + i] = (c[i] - o[i]) / o[i] * 100;
      a[2 * n + i] = c[i] > o[i] ? c[i] - o[i] : o[i] - c[i];
      a[3 * n + i] = c[i] > o[i] && v[i] > 1200;
    }
    benchmark::DoNotOptimize(a);
    benchmark::ClobberMemory();
  }
  state.counters["ns/bar"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoopOfTheSameExpressions)->Arg(500)->Arg(10000)->Arg(100000)->Arg(1000000);

// What a calculation costs beyond its work: X:C; on a chart's 250 bars.
void BM_CalcFixedCost250Bars(benchmark::State& state) {
  TAF_CompileResult result;
  TAF_CompileError error;
  TAF_Compiler compiler;
  compiler.CompileStudyFormula("BENCH", "X:C;", {}, result, error, nullptr);
  TAF_Context context;
  context.m_pSymbolData = BenchBars(250);
  TAF_Calculator calc;
  TAF_StudyData out;
  calc.CalcStudyFormula(&context, {}, &result, &out);
  long allocations = 0;
  for (auto _ : state) {
    const long before = allocation_count();
    benchmark::DoNotOptimize(calc.CalcStudyFormula(&context, {}, &result, &out));
    allocations += allocation_count() - before;
  }
  state.counters["allocs/calc"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CalcFixedCost250Bars);

}  // namespace
