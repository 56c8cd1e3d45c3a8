// The chan keyword bodies over seeded random walks: strokes in each mode with their readers,
// the later stages of one formula, growth per bar, and the library bindings beside the
// library called directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "formula/chan/chan_bindings.h"

namespace {

struct Walk {
  std::vector<double> high, low, open, close, volume, amount;
  explicit Walk(size_t count) {
    std::mt19937 rng(20261217u);
    std::uniform_real_distribution<double> step(-1.0, 1.0), width(0.05, 1.5);
    double mid = 100;
    for (size_t i = 0; i < count; ++i) {
      mid = std::max(5.0, mid + step(rng));
      const double w = width(rng);
      high.push_back(mid + w);
      low.push_back(mid - w);
      open.push_back(mid);
      close.push_back(mid);
      volume.push_back(1000);
      amount.push_back(1000 * mid);
    }
  }
  ch::ch_data Data() const {
    return {high.data(), open.data(), low.data(), close.data(), volume.data(), amount.data()};
  }
};

// CHBI(H,L,mode), CHFX, CHBIKNUM as one formula evaluation.
void BM_ChanStrokeFormula(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(1));
  Walk walk(count);
  std::vector<double> mode(count, static_cast<double>(state.range(0))), out(count);
  double* params[5] = {walk.high.data(), walk.low.data(), mode.data(), nullptr, nullptr};
  const ch::ch_data data = walk.Data();
  for (auto _ : state) {
    std::unique_ptr<TAF_ChanEngine> engine;
    TAF_ChanCall call{static_cast<unsigned>(count), out.data(), params, &data, nullptr, &engine};
    for (auto body : {ChanProc_ChBi, ChanProc_ChFx, ChanProc_ChBiKNum}) {
      std::fill(out.begin(), out.end(), 0.0);
      body(call);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["time_per_bar"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChanStrokeFormula)
    ->ArgsProduct({{11, 21, 31, 51}, {1000}})
    ->ArgsProduct({{11}, {10000, 100000}})
    ->Unit(benchmark::kMicrosecond);

// CHBI(H,L,11), CHDUAN, BIZHONGSHU(2), BIMMD(C), CHNZS(1), ZOUSHIZHONGSHU(C,H,L,1) and
// ZOUSHIMMD(C,1) as one formula evaluation; items are evaluations (symbols) per second.
void BM_ChanLaterStagesFormula(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(0));
  Walk walk(count);
  const ch::ch_data data = walk.Data();
  std::vector<double> out(count), eleven(count, 11), two(count, 2), one(count, 1);
  struct Line {
    bool (*body)(const TAF_ChanCall&);
    double* args[5];
  };
  const Line lines[] = {
      {ChanProc_ChBi, {walk.high.data(), walk.low.data(), eleven.data(), nullptr, nullptr}},
      {ChanProc_ChDuan, {}},
      {ChanProc_ChZhongShu, {two.data()}},
      {ChanProc_ChBmmd, {walk.close.data()}},
      {ChanProc_Nzs, {one.data()}},
      {ChanProc_ZouShiZsAll, {walk.close.data(), walk.high.data(), walk.low.data(), one.data(), nullptr}},
      {ChanProc_ZouShiMmd, {walk.close.data(), one.data()}},
  };
  for (auto _ : state) {
    std::unique_ptr<TAF_ChanEngine> engine;
    for (const Line& line : lines) {
      std::fill(out.begin(), out.end(), 0.0);
      TAF_ChanCall call{static_cast<unsigned>(count), out.data(), line.args, &data, nullptr, &engine};
      line.body(call);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["time_per_bar"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChanLaterStagesFormula)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// NCHBI(11), NCHDUAN, NCHZS over the stroke line, NCHZSSEL(1), NCHZSSELPRI: through the
// bindings (range 0 = 1) or the library directly (0).
void BM_ChanLibraryFormula(benchmark::State& state) {
  const bool viaBindings = state.range(0) == 1;
  const size_t count = 1000;
  Walk walk(count);
  const ch::ch_data data = walk.Data();
  ch::ch_api* lib = ch::ch_api::CreateLib();
  std::vector<double> out(count), strokes(count), code(count, 11), one(count, 1);
  for (auto _ : state) {
    lib->Reset();
    std::unique_ptr<TAF_ChanEngine> engine;
    const auto run = [&](auto body, auto op, double* a0) {
      std::fill(out.begin(), out.end(), 0.0);
      double* params[5] = {a0, nullptr, nullptr, nullptr, nullptr};
      if (viaBindings) {
        TAF_ChanCall call{static_cast<unsigned>(count), out.data(), params, &data, lib, &engine};
        body(call);
      } else {
        (lib->*op)(static_cast<unsigned>(count), out.data(), &data, params);
      }
    };
    run(ChanProc_NChBi, &ch::ch_api::Bi, code.data());
    strokes = out;
    run(ChanProc_NChDuan, &ch::ch_api::Duan, nullptr);
    run(ChanProc_NChZs, &ch::ch_api::Zs, strokes.data());
    run(ChanProc_NChZsSel, &ch::ch_api::ZsSel, one.data());
    run(ChanProc_NChZsSelPri, &ch::ch_api::ZsSelPri, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  ch::ch_api::FreeLib(lib);
}
BENCHMARK(BM_ChanLibraryFormula)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
