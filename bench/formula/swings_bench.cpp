// ZIG and TROUGHBARS over 1M bars through the calculator, beside a plain loop of the same rules.
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <vector>

#include "bench/support/bench_run.h"
#include "data/xtadata.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/compiler/compiler.h"

namespace {

// A smoke run's series is short: its figures are not read.
const int kBars = bench_support::smoke_run() ? 10'000 : 1'000'000;

// A linear congruential generator with a fixed seed: the unsigned state wraps at 32 bits, so each
// call returns the same series and the calculator and the plain loop work on equal prices.
std::vector<double> Walk() {
  std::vector<double> close(kBars);
  double price = 100;
  uint32_t state = 12345;
  for (double& c : close) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits of the state over 2^24 lie in [0, 1), so a bar moves the price by a factor
    // from 0.98 up to just under 1.02 and the price stays positive: 0 gives 0.98, a half gives 1.
    price *= 1 + ((state >> 8) / double(1 << 24) - 0.5) * 0.04;
    c = price;
  }
  return close;
}

boost::shared_ptr<XTAData> Data(const std::vector<double>& close) {
  auto data = boost::make_shared<XTAData>();
  data->m_symbol = {1, "000001"};
  data->Resize(kBars);
  for (int i = 0; i < kBars; ++i) {
    // The day runs from 1 to 28 and starts again, so bar 28 carries the date of bar 0: the dates
    // are real but neither unique nor ascending.
    data->m_vDatetime[i] = qen::xdatetime(qen::xdate(20000101u + static_cast<uint32_t>(i % 28)), qen::xtime(0u));
    data->m_bufOpen[i] = data->m_bufHigh[i] = data->m_bufLow[i] = data->m_bufClose[i] = close[i];
  }
  return data;
}

void Calculator(benchmark::State& state, const char* source) {
  // Static, so the walk is made once and serves both formulas and repeated calls; it is built
  // before the timed loop.
  static const std::vector<double> close = Walk();
  TAF_Context context;
  context.m_pSymbolData = Data(close);
  TAF_Compiler compiler;
  TAF_CompileResult result;
  TAF_CompileError error;
  // Compiled once, ahead of the loop: the time covers the calculation alone.
  if (!compiler.CompileStudyFormula("B", source, {}, result, error, nullptr)) {
    state.SkipWithError(error.message.c_str());
    return;
  }
  TAF_Calculator calc;
  TAF_StudyData out;
  for (auto _ : state) {
    if (!calc.CalcStudyFormula(&context, {}, &result, &out)) state.SkipWithError("calculation failed");
    benchmark::DoNotOptimize(out.m_bufValues.data());
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

// The zigzag rules written out in one loop, and the trough count over it.
void PlainZig(const std::vector<double>& x, double n, std::vector<double>& out) {
  const size_t count = x.size();
  // n is a percentage: 5 gives the factors 1.05 and 0.95.
  const double up = 1 + n / 100, down = 1 - n / 100;
  // Fills only the bars strictly between two pivots, whose own values out[i] = x[i] has already
  // set. From 10 at bar 2 to 18 at bar 6 it writes 12, 14 and 16.
  auto line = [&](size_t from, size_t to) {
    for (size_t k = from + 1; k < to; ++k) out[k] = x[from] + (x[to] - x[from]) / double(to - from) * double(k - from);
  };
  // s is 0 before the first swing, 1 while rising and 2 while falling; d is the last fixed pivot,
  // h and l the bars of the running high and low.
  int s = 0;
  size_t d = 0, h = 0, l = 0;
  for (size_t i = 0; i < count; ++i) {
    out[i] = x[i];
    // Until a swing is found, the move is measured from bar 0, as d is still 0; a smaller new
    // extreme only shifts h or l.
    if (s == 0) {
      if (x[i] > x[h]) { if (x[i] >= up * x[d]) s = 1; h = i; }
      else if (x[i] < x[l]) { if (x[i] <= down * x[d]) s = 2; l = i; }
    } else if (s == 1) {
      if (x[i] > x[h]) h = i;
      else if (x[i] <= down * x[h]) { l = i; s = 2; if (h) { line(d, h); d = h; } }
    } else {
      // A lower price moves the candidate trough; a rise of n percent from it fixes it. With a low
      // of 100 and n = 5, a price of 105 draws the leg down to l and starts a new high at this
      // bar.
      if (x[i] < x[l]) l = i;
      else if (x[i] >= up * x[l]) { s = 1; if (l) { line(d, l); d = l; } h = i; }
    }
    // The last bar closes the line: first the leg to the running extreme, then one to the bar
    // itself, which is empty if that bar is the extreme. With a single bar i equals d and nothing
    // is drawn.
    if (i + 1 == count && i != d) {
      if (s == 1) { line(d, h); d = h; } else if (s == 2) { line(d, l); d = l; }
      line(d, i);
    }
  }
}

void BM_ZigCalculator(benchmark::State& state) { Calculator(state, "X:ZIG(C,5);"); }
void BM_TroughBarsCalculator(benchmark::State& state) { Calculator(state, "X:TROUGHBARS(C,5,2);"); }

void BM_ZigPlainLoop(benchmark::State& state) {
  const std::vector<double> close = Walk();
  std::vector<double> out(kBars);
  for (auto _ : state) {
    PlainZig(close, 5, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

void BM_TroughBarsPlainLoop(benchmark::State& state) {
  const std::vector<double> close = Walk();
  std::vector<double> zig(kBars), out(kBars);
  std::vector<size_t> troughs;
  for (auto _ : state) {
    PlainZig(close, 5, zig);
    // Bar 0 stands as the first trough; assign also drops the troughs of the previous iteration.
    troughs.assign(1, 0);
    for (size_t k = 0; k < zig.size(); ++k) {
      // A trough is strictly below both neighbours, so the first and last bars never count here.
      // It reads zig[k + 1], hence the whole line is drawn first.
      if (k > 0 && k + 1 < zig.size() && zig[k - 1] > zig[k] && zig[k] < zig[k + 1]) troughs.push_back(k);
      // Distance to the last trough but one, the 2 of the formula: with troughs 0, 40 and 90, bar
      // 100 gives 60. With bar 0 alone it is k.
      out[k] = troughs.size() >= 2 ? double(k - troughs[troughs.size() - 2]) : double(k);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

BENCHMARK(BM_ZigCalculator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZigPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TroughBarsCalculator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TroughBarsPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
