// The calculator beside plain C++ loops that compute the same values: MA(C,5), EMA(C,12), MACD
// against its five loops, what `X:C;` costs beside one copy of the close series, and four lines
// of operators and bar columns (30 instructions) beside one loop over the bars. Each
// iteration runs the calculation and the loops one after the other, so the ratio comes from the
// same moments of the machine; the loops' results are checked against the calculator's, bit for
// bit, before timing.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/formula/calc/bench_bars.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/compiler/compiler.h"

namespace {

using Lines = std::vector<std::vector<double>>;

// The plain loops of one goal: they fill `lines` (sized by the caller) from the bar columns.
using PlainLoops = std::function<void(const XTAData& bars, size_t n, Lines& lines)>;

void Ma(const double* x, size_t n, int period, double* out) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += x[i];
    if (i + 1 < static_cast<size_t>(period)) {
      out[i] = DBL_MAX;
      continue;
    }
    if (i >= static_cast<size_t>(period)) sum -= x[i - period];
    out[i] = sum / period;
  }
}

// The weights of (prev × (N - 1) + 2 × X) / (N + 1) as two products.
void Ema(const double* x, size_t n, double period, double* out) {
  const double keep = (period - 1) / (period + 1), take = 2 / (period + 1);
  double prev = x[0];
  out[0] = prev;
  for (size_t i = 1; i < n; ++i) out[i] = prev = prev * keep + x[i] * take;
}

struct Goal {
  const char* source;
  int lines;
  PlainLoops plain;
};

// a + b, a - b and a / b as the formula language takes them: in extended precision, then
// rounded to a double. Plain double arithmetic rounds once and differs on some bars (about one
// quotient in 5,000 of the bench's bars).
double ExtendedSum(double a, double b) { return static_cast<double>(static_cast<long double>(a) + b); }
double ExtendedDifference(double a, double b) { return static_cast<double>(static_cast<long double>(a) - b); }
double ExtendedQuotient(double a, double b) { return static_cast<double>(static_cast<long double>(a) / b); }

// The four lines in one pass. Halving and a product by 100 are exact in plain doubles (the
// extended result has no bits to round), the sums, differences and quotient are not.
void OperatorsAndColumns(const XTAData& bars, size_t n, Lines& l) {
  const double *o = bars.GetOpenBuffer(), *h = bars.GetHighBuffer(), *lo = bars.GetLowBuffer(),
               *c = bars.GetCloseBuffer(), *v = bars.GetVolumeBuffer();
  double *a1 = l[0].data(), *a2 = l[1].data(), *a3 = l[2].data(), *a4 = l[3].data();
  for (size_t i = 0; i < n; ++i) {
    const double rise = ExtendedDifference(c[i], o[i]);
    a1[i] = ExtendedSum(h[i], lo[i]) / 2;
    a2[i] = ExtendedQuotient(rise, o[i]) * 100;
    a3[i] = c[i] > o[i] ? rise : ExtendedDifference(o[i], c[i]);
    a4[i] = (c[i] > o[i]) & (v[i] > 1200);
  }
}

const Goal kGoals[] = {
    {"X:MA(C,5);", 1, [](const XTAData& b, size_t n, Lines& l) { Ma(b.GetCloseBuffer(), n, 5, l[0].data()); }},
    {"X:EMA(C,12);", 1, [](const XTAData& b, size_t n, Lines& l) { Ema(b.GetCloseBuffer(), n, 12, l[0].data()); }},
    {"DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2;", 3,
     [](const XTAData& b, size_t n, Lines& l) {
       const double* c = b.GetCloseBuffer();
       // Five loops: two averages, their difference, its average, the histogram. The
       // differences are taken in extended precision, as the formula language takes them.
       Ema(c, n, 12, l[3].data());
       Ema(c, n, 26, l[4].data());
       for (size_t i = 0; i < n; ++i) l[0][i] = static_cast<double>(static_cast<long double>(l[3][i]) - l[4][i]);
       Ema(l[0].data(), n, 9, l[1].data());
       for (size_t i = 0; i < n; ++i)
         l[2][i] = static_cast<double>(static_cast<long double>(static_cast<double>(
                                           static_cast<long double>(l[0][i]) - l[1][i])) * 2);
     }},
    {"X:C;", 1,
     [](const XTAData& b, size_t n, Lines& l) { std::memcpy(l[0].data(), b.GetCloseBuffer(), n * sizeof(double)); }},
    {"A1:(H+L)/2; A2:(C-O)/O*100; A3:IF(C>O,C-O,O-C); A4:C>O AND V>1200;", 4, OperatorsAndColumns},
};

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void BM_CalculatorBesidePlainLoops(benchmark::State& state) {
  const Goal& goal = kGoals[state.range(0)];
  const auto data = BenchBars(static_cast<int>(state.range(1)));
  const size_t n = static_cast<size_t>(data->GetSize());
  TAF_CompileResult result;
  TAF_CompileError error;
  TAF_Compiler compiler;
  if (!compiler.CompileStudyFormula("BENCH", goal.source, {}, result, error, nullptr)) {
    state.SkipWithError("the formula does not compile");
    return;
  }
  TAF_Context context;
  context.m_pSymbolData = data;
  TAF_Calculator calc;
  TAF_StudyData out;
  Lines lines(static_cast<size_t>(goal.lines) + 2, std::vector<double>(n));
  // Two warm-up runs: the calculator and the output trade their blocks, so both are sized then.
  if (!calc.CalcStudyFormula(&context, {}, &result, &out) || !calc.CalcStudyFormula(&context, {}, &result, &out)) {
    state.SkipWithError("the calculation fails");
    return;
  }
  goal.plain(*data, n, lines);
  for (int k = 0; k < goal.lines; ++k)
    if (std::memcmp(out.Line(k), lines[k].data(), n * sizeof(double)) != 0) {
      state.SkipWithError(("the plain loops compute other values than " + std::string(goal.source)).c_str());
      return;
    }

  double calc_seconds = 0, plain_seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(calc.CalcStudyFormula(&context, {}, &result, &out));
    const auto t1 = std::chrono::steady_clock::now();
    goal.plain(*data, n, lines);
    benchmark::DoNotOptimize(lines.data());
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    calc_seconds += Seconds(t0, t1);
    plain_seconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t2));
  }
  const double runs = static_cast<double>(state.iterations());
  state.SetLabel(goal.source);
  state.counters["calc_ms"] = calc_seconds / runs * 1e3;
  state.counters["plain_ms"] = plain_seconds / runs * 1e3;
  state.counters["ratio"] = calc_seconds / plain_seconds;
}
BENCHMARK(BM_CalculatorBesidePlainLoops)
    ->ArgNames({"goal", "bars"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {10000, 1000000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
