// Segments, centres and selection after the strokes, through the library interface, at n and
// 2n bars; the channel bands with their readers; and the deepest chain of nested centre
// builds on a long alternating mark series.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "chan/ch_api.h"
#include "chan/chan_zs.h"

namespace {

// Owns the price columns and lends them to the library. data() returns raw pointers into the
// vectors, so the bars must outlive the ch_data and must not grow while it is in use.
struct bars {
  std::vector<double> high, open, low, close, volume, amount;
  ch::ch_data data() const {
    return {high.data(), open.data(), low.data(), close.data(), volume.data(), amount.data()};
  }
};

// The fixed seed repeats the same walk in each run, and a longer walk begins with the same bars as
// a shorter one. Open and close lie a third of the width either side of the middle: mid 100 and
// width 0.9 give low 99.1, open 99.7, close 100.3, high 100.9.
bars random_walk(size_t n) {
  std::mt19937 rng(7);
  std::normal_distribution<double> step(0.0, 0.6);
  std::uniform_real_distribution<double> width(0.1, 1.5);
  bars b;
  double mid = 100;
  for (size_t i = 0; i < n; ++i) {
    // With the floor at 5 and a width below 1.5, the low stays above 3.5, so no price reaches
    // zero.
    mid = std::max(5.0, mid + step(rng));
    const double w = width(rng);
    b.high.push_back(mid + w);
    b.low.push_back(mid - w);
    b.open.push_back(mid - w / 3);
    b.close.push_back(mid + w / 3);
    b.volume.push_back(1000);
    b.amount.push_back(100000);
  }
  return b;
}

double seconds_per_bar_counter(benchmark::State& state, size_t n) { return static_cast<double>(n) * state.iterations(); }

void BM_SegmentsCentresSelection(benchmark::State& state) {
  const bars b = random_walk(state.range(0));
  const unsigned n = static_cast<unsigned>(b.high.size());
  const ch::ch_data data = b.data();
  ch::ch_api* lib = ch::ch_api::CreateLib();
  std::vector<double> strokes(n), segments(n), out(n);
  // These two are single doubles passed by address, unlike centre_args, whose first entry points
  // to an array of n values.
  double code = 11, type = 2;
  double* stroke_args[5] = {&code, nullptr, nullptr, nullptr, nullptr};
  double* type_args[5] = {&type, nullptr, nullptr, nullptr, nullptr};
  lib->Reset();
  lib->Bi(n, strokes.data(), &data, stroke_args);  // the strokes are not part of the timing
  for (auto _ : state) {
    // Duan gets no strokes through its arguments, so it depends on the Bi call made earlier on the
    // same lib. Zs does get the strokes array, and ZsSel then overwrites the Zs result in out.
    lib->Duan(n, segments.data(), &data, nullptr);
    double* centre_args[5] = {strokes.data(), nullptr, nullptr, nullptr, nullptr};
    lib->Zs(n, out.data(), &data, centre_args);
    lib->ZsSel(n, out.data(), &data, type_args);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["time_per_bar"] = benchmark::Counter(seconds_per_bar_counter(state, n),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ch::ch_api::FreeLib(lib);
}

void BM_ChannelWithReaders(benchmark::State& state) {
  const bars b = random_walk(state.range(0));
  const unsigned n = static_cast<unsigned>(b.high.size());
  const ch::ch_data data = b.data();
  ch::ch_api* lib = ch::ch_api::CreateLib();
  std::vector<double> out(n);
  std::vector<double> long_window(n, 60), short_window(n, 20);
  double* params[5] = {long_window.data(), short_window.data(), nullptr, nullptr, nullptr};
  for (auto _ : state) {
    // Xuech alone receives the window lengths, one value per bar; the four readers get no
    // parameters, so they must follow it on the same lib.
    lib->Xuech(n, out.data(), &data, params);
    lib->XuechLup(n, out.data(), &data, nullptr);
    lib->XuechLdn(n, out.data(), &data, nullptr);
    lib->XuechSup(n, out.data(), &data, nullptr);
    lib->XuechSdn(n, out.data(), &data, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["time_per_bar"] = benchmark::Counter(seconds_per_bar_counter(state, n),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ch::ch_api::FreeLib(lib);
}

// Alternating marks on every bar of a slow wave: centres keep growing long and being split.
void BM_CentreBuildDepth(benchmark::State& state) {
  const size_t n = state.range(0);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> wobble(-1.0, 1.0);
  std::vector<double> high(n), low(n), close(n), marks(n);
  for (size_t i = 0; i < n; ++i) {
    // One wave takes about 251 bars. Around a middle of 100, a top bar spans 99.5 to 102 and a
    // bottom bar 98 to 100.5, so neighbours mostly overlap.
    const double mid = 100 + 3 * std::sin(static_cast<double>(i) / 40) + wobble(rng);
    const bool top = i % 2;
    high[i] = mid + (top ? 2 : 0.5);
    low[i] = mid - (top ? 0.5 : 2);
    close[i] = mid;
    marks[i] = top ? 1 : -1;
  }
  ch::chan_zs zs;
  for (auto _ : state) {
    // zs is reused between passes, so it is reset before the input, the marks and the computation
    // are given again in this order.
    zs.reset();
    zs.set_input(static_cast<uint32_t>(n), nullptr, high.data(), low.data(), close.data());
    zs.build_moves(static_cast<uint32_t>(n), marks.data());
    zs.compute();
  }
  // Both counters describe the last pass, which had the same input as the others.
  state.counters["max_depth"] = zs.max_build_depth;
  state.counters["centres"] = zs.centre_count;
}

// The sizes form pairs of n and 2n, such as 5000 and 10000; a time per bar that stays level within
// a pair means linear cost.
BENCHMARK(BM_SegmentsCentresSelection)->Arg(500)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(50000)->Arg(100000);
BENCHMARK(BM_ChannelWithReaders)->Arg(500)->Arg(5000)->Arg(50000);
BENCHMARK(BM_CentreBuildDepth)->Arg(100000);

}  // namespace
