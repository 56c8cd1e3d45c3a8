// Chip distribution over 5,000 bars, whole and with three day counts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "formula/calc/chip_distribution.h"

namespace {

// Builds synthetic bars once, outside the timed loop, and hands the chip distribution a view of
// them on each pass. Capital stays 0 on every bar, while Data passes 1e8 as a separate last value.
struct Series {
  std::vector<double> high, low, volume, capital;
  explicit Series(int n) : high(n), low(n), volume(n), capital(n, 0) {
    double price = 10;
    for (int i = 0; i < n; ++i) {
      price *= 1 + 0.02 * std::sin(i * 0.37);
      high[i] = price * 1.02;
      low[i] = price * 0.98;
      // The cosine keeps volume between 0.5e6 and 2.5e6, so no bar has zero volume.
      volume[i] = 1e6 * (1.5 + std::cos(i * 0.11));
    }
  }
  // Copies only pointers into the vectors, so the Series must outlive the returned value.
  T_CostData Data() const {
    return {static_cast<int>(high.size()), high.data(), low.data(), volume.data(), capital.data(),
            1e8};
  }
};

void BM_ChipDistribution(benchmark::State& state) {
  const Series series(5000);
  // An argument of 0 gives an empty list, leaving just the whole distribution.
  const std::vector<int> days = state.range(0) ? std::vector<int>{5, 20, 60} : std::vector<int>{};
  T_CostCalcParam param;
  param.shape = static_cast<int>(state.range(1));
  T_CostDistribution out;
  for (auto _ : state) {
    if (!TAF_CalcCostRedY(series.Data(), days, &param, out)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ChipDistribution)
    ->ArgNames({"days", "shape"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
