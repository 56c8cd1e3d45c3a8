// Merge, fractals and strokes (rule 11) through the library interface: time per bar on a
// realistic random walk at n and 2n bars (the ratio should stay near 2), and separately on an
// adversarial zig-zag whose strokes never confirm.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "chan/ch_api.h"

namespace {

struct series {
  std::vector<double> high, low;
  ch::ch_data data() const { return {high.data(), nullptr, low.data(), nullptr, nullptr, nullptr}; }
};

series random_walk(size_t n) {
  std::mt19937 rng(42);
  std::normal_distribution<double> step(0.0, 0.6);
  std::uniform_real_distribution<double> width(0.1, 1.5);
  series s;
  double mid = 100;
  for (size_t i = 0; i < n; ++i) {
    mid = std::max(5.0, mid + step(rng));
    const double w = width(rng);
    s.high.push_back(mid + w);
    s.low.push_back(mid - w);
  }
  return s;
}

// One-bar legs drifting down after an early top: every bar is a fractal, no stroke is long
// enough to confirm, so every candidate is checked against all the points before it.
series zig_zag(size_t n) {
  series s;
  for (size_t i = 0; i < n; ++i) {
    const double mid = 1000.0 - 0.01 * static_cast<double>(i) + ((i % 2) ? 0.5 : 0.0);
    s.high.push_back(mid + 0.3);
    s.low.push_back(mid - 0.3);
  }
  return s;
}

void run_strokes(benchmark::State& state, const series& s) {
  ch::ch_api* lib = ch::ch_api::CreateLib();
  const unsigned n = static_cast<unsigned>(s.high.size());
  std::vector<double> out(n);
  double code = 11;
  double* params[5] = {&code, nullptr, nullptr, nullptr, nullptr};
  const ch::ch_data data = s.data();
  for (auto _ : state) {
    lib->Reset();  // merge and fractals are computed anew on every pass
    benchmark::DoNotOptimize(lib->Bi(n, out.data(), &data, params));
  }
  // Seconds per bar, printed with its SI prefix (31n: 31 ns per bar).
  state.counters["time_per_bar"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ch::ch_api::FreeLib(lib);
}

void BM_StrokesRandomWalk(benchmark::State& state) { run_strokes(state, random_walk(state.range(0))); }
void BM_StrokesZigZag(benchmark::State& state) { run_strokes(state, zig_zag(state.range(0))); }

BENCHMARK(BM_StrokesRandomWalk)->Arg(500)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(50000)->Arg(100000);
BENCHMARK(BM_StrokesZigZag)->Arg(500)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(50000)->Arg(100000);

}  // namespace
