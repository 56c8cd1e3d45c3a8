// The series built-ins over long bar series: whole formulas through the calculator beside a plain
// loop over plain arrays computing the same values by the same rules, the routines alone as the
// window lengths grow, and a screening load over many symbols on one, two and four threads.
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/bench_run.h"
#include "data/xtadata.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/compiler/compiler.h"

namespace {

// The long series' length; a smoke run's is short, its figures are not read.
const int kMillion = bench_support::smoke_run() ? 10000 : 1000000;

// A random walk of `count` day bars.
boost::shared_ptr<XTAData> WalkData(int count, unsigned seed) {
  auto data = boost::make_shared<XTAData>();
  data->m_symbol = {1, "600000"};
  data->Resize(count);
  std::mt19937 gen(seed);
  std::normal_distribution<double> move(0.0, 0.01);
  double price = 20;
  for (int i = 0; i < count; ++i) {
    const double open = price;
    price = std::max(1.0, price * (1 + move(gen)));
    data->m_vDatetime[i] = qen::xdatetime(20000101 + static_cast<unsigned>(i % 28), 0);
    data->m_bufOpen[i] = open;
    data->m_bufClose[i] = price;
    data->m_bufHigh[i] = std::max(open, price) * 1.005;
    data->m_bufLow[i] = std::min(open, price) * 0.995;
    data->m_bufVolume[i] = 1000 + i % 777;
  }
  return data;
}

const boost::shared_ptr<XTAData>& MillionBars() {
  static const boost::shared_ptr<XTAData> data = WalkData(kMillion, 7);
  return data;
}

TAF_CompileResult CompileOrDie(const std::string& source) {
  TAF_Compiler compiler;
  TAF_CompileResult result;
  TAF_CompileError error;
  if (!compiler.CompileStudyFormula("BENCH", source.c_str(), {}, result, error, nullptr)) std::abort();
  return result;
}

// A formula compiled once and calculated over the million bars on every iteration.
void RunFormula(benchmark::State& state, const std::string& source) {
  TAF_CompileResult result = CompileOrDie(source);
  TAF_Context context;
  context.m_pSymbolData = MillionBars();
  TAF_Calculator calc;
  TAF_StudyData out;
  for (auto _ : state) {
    if (!calc.CalcStudyFormula(&context, {}, &result, &out)) state.SkipWithError("calculation failed");
    benchmark::DoNotOptimize(out.Line(0));
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}

bool Invalid(double v) { return v == DBL_MAX || v == DBL_MIN || std::isnan(v); }

// MA(C,5) as a plain loop: invalid values count 0 in the running sum, the first N-1 bars and a
// bar whose own value is invalid have no value.
void PlainMa(const double* x, double* y, int count, int n) {
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    sum += Invalid(x[i]) ? 0 : x[i];
    if (i < n - 1) {
      y[i] = DBL_MAX;
      continue;
    }
    if (i >= n) sum -= Invalid(x[i - n]) ? 0 : x[i - n];
    y[i] = Invalid(x[i]) ? DBL_MAX : sum / n;
  }
}

// EMA(C,N): the first bar as it is, then (prev × (N - 1) + 2 × X) / (N + 1) with its weights
// as two products, from 0 after an invalid result.
void PlainEma(const double* x, double* y, int count, double n) {
  const double keep = (n - 1) / (n + 1), take = 2 / (n + 1);
  y[0] = x[0];
  for (int i = 1; i < count; ++i) {
    const double prev = Invalid(y[i - 1]) ? 0 : y[i - 1];
    y[i] = Invalid(x[i]) ? DBL_MAX : prev * keep + x[i] * take;
  }
}

void RunPlain(benchmark::State& state, void (*body)(const double*, double*, int)) {
  const double* close = MillionBars()->GetCloseBuffer();
  std::vector<double> y(kMillion);
  for (auto _ : state) {
    body(close, y.data(), kMillion);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}

void BM_Formula_Ma5(benchmark::State& state) { RunFormula(state, "X:MA(C,5);"); }
void BM_Plain_Ma5(benchmark::State& state) {
  RunPlain(state, [](const double* x, double* y, int n) { PlainMa(x, y, n, 5); });
}
void BM_Formula_Ema12(benchmark::State& state) { RunFormula(state, "X:EMA(C,12);"); }
void BM_Plain_Ema12(benchmark::State& state) {
  RunPlain(state, [](const double* x, double* y, int n) { PlainEma(x, y, n, 12); });
}
// MACD as plain loops, one per function of the formula: two EMAs, the difference (invalid where
// either side is), the EMA of it, and twice the second difference.
void PlainDifference(const double* a, const double* b, double* y, int count, double factor) {
  for (int i = 0; i < count; ++i) y[i] = (Invalid(a[i]) || Invalid(b[i])) ? DBL_MAX : (a[i] - b[i]) * factor;
}

void BM_Formula_Macd(benchmark::State& state) {
  RunFormula(state, "DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2;");
}
void BM_Plain_Macd(benchmark::State& state) {
  const double* close = MillionBars()->GetCloseBuffer();
  std::vector<double> fast(kMillion), slow(kMillion), dif(kMillion), dea(kMillion), macd(kMillion);
  for (auto _ : state) {
    PlainEma(close, fast.data(), kMillion, 12);
    PlainEma(close, slow.data(), kMillion, 26);
    PlainDifference(fast.data(), slow.data(), dif.data(), kMillion, 1);
    PlainEma(dif.data(), dea.data(), kMillion, 9);
    PlainDifference(dif.data(), dea.data(), macd.data(), kMillion, 2);
    benchmark::DoNotOptimize(macd.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}

BENCHMARK(BM_Formula_Ma5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_Ma5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formula_Ema12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_Ema12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formula_Macd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_Macd)->Unit(benchmark::kMillisecond);

// One routine called directly over the million closes, with a window length argument.
void RunRoutine(benchmark::State& state, TAF_CalcProc proc, std::vector<double> length) {
  const double* close = MillionBars()->GetCloseBuffer();
  std::vector<double> x(close, close + kMillion);
  length.resize(kMillion, length.back());
  std::vector<double> y(kMillion);
  double* const in[5] = {x.data(), length.data(), nullptr, nullptr, nullptr};
  TAF_Calculator calc;
  for (auto _ : state) {
    (calc.*proc)(kMillion, y.data(), in);
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}

void BM_Routine_Ma(benchmark::State& state) {
  RunRoutine(state, &TAF_Calculator::CalcProc_Ma, {double(state.range(0))});
}
void BM_Routine_Ema(benchmark::State& state) {
  RunRoutine(state, &TAF_Calculator::CalcProc_Ema, {double(state.range(0))});
}
void BM_Routine_Hhv(benchmark::State& state) {
  RunRoutine(state, &TAF_Calculator::CalcProc_Hhv, {double(state.range(0))});
}
void BM_Routine_Llv(benchmark::State& state) {
  RunRoutine(state, &TAF_Calculator::CalcProc_Llv, {double(state.range(0))});
}
void BM_Routine_Std(benchmark::State& state) {
  RunRoutine(state, &TAF_Calculator::CalcProc_Std, {double(state.range(0))});
}
void BM_Routine_Avedev(benchmark::State& state) {
  RunRoutine(state, &TAF_Calculator::CalcProc_Avedev, {double(state.range(0))});
}

// Lengths that change from bar to bar around `range(0)`: every other bar one longer.
std::vector<double> VaryingLength(int around) {
  std::vector<double> n(kMillion);
  for (int i = 0; i < kMillion; ++i) n[i] = around + (i / 3) % 2;
  return n;
}
void BM_Routine_SumVarying(benchmark::State& state) {
  RunRoutine(state, &TAF_Calculator::CalcProc_Sum, VaryingLength(static_cast<int>(state.range(0))));
}
void BM_Routine_CountVarying(benchmark::State& state) {
  RunRoutine(state, &TAF_Calculator::CalcProc_Count, VaryingLength(static_cast<int>(state.range(0))));
}
void BM_Routine_HhvVarying(benchmark::State& state) {
  RunRoutine(state, &TAF_Calculator::CalcProc_Hhv, VaryingLength(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_Routine_Ma)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Routine_Ema)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Routine_Hhv)->Arg(10)->Arg(250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Routine_Llv)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Routine_Std)->Arg(20)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Routine_Avedev)->Arg(14)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Routine_SumVarying)->Arg(10)->Arg(250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Routine_CountVarying)->Arg(10)->Arg(250)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Routine_HhvVarying)->Arg(10)->Arg(250)->Arg(5000)->Unit(benchmark::kMillisecond);

// Screening: a five-function formula over 5,000 symbols of 1,000 bars, loaded beforehand; each
// thread has its own calculator and makes a fresh context for every symbol.
const int kSymbols = bench_support::smoke_run() ? 100 : 5000;
constexpr int kScreenBars = 1000;

const std::vector<boost::shared_ptr<XTAData>>& ScreeningSymbols() {
  static const std::vector<boost::shared_ptr<XTAData>> symbols = [] {
    std::vector<boost::shared_ptr<XTAData>> s;
    for (int i = 0; i < kSymbols; ++i) s.push_back(WalkData(kScreenBars, 100 + i));
    return s;
  }();
  return symbols;
}

// What one screening thread writes as it calculates: a calculator, its compiled form and its
// output, on cache lines of their own. Side by side in one array, the ends of one thread's
// objects and the starts of the next one's share lines that both threads write at every symbol.
struct alignas(64) ScreeningThread {
  explicit ScreeningThread(const TAF_CompileResult& compiled) : result(compiled) {}
  TAF_Calculator calc;
  TAF_CompileResult result;
  TAF_StudyData out;
  char tail[64] = {};
};

// One iteration screens every symbol once, the symbols shared out among `range(0)` threads.
void BM_Screening(benchmark::State& state) {
  const auto& symbols = ScreeningSymbols();
  static const TAF_CompileResult result =
      CompileOrDie("SIG:COUNT(CROSS(MA(C,5),EMA(C,12)),20);TOP:HHV(C,20);");
  const int threads = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<ScreeningThread>> own;
  for (int t = 0; t < threads; ++t) own.push_back(std::make_unique<ScreeningThread>(result));
  const double cpu_start = bench_support::process_cpu_seconds();
  for (auto _ : state) {
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        for (int i = t; i < kSymbols; i += threads) {
          TAF_Context context;
          context.m_pSymbolData = symbols[i];
          own[t]->calc.CalcStudyFormula(&context, {}, &own[t]->result, &own[t]->out);
        }
      });
    }
    for (std::thread& w : workers) w.join();
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
  // The processor time of all threads per pass: equal to the one-thread figure when the threads
  // share nothing; a loaded machine then shows in the wall time alone.
  state.counters["cpu_ms_per_pass"] =
      (bench_support::process_cpu_seconds() - cpu_start) * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Screening)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
