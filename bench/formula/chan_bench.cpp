// The chan keywords over seeded random walks: 5,000 symbols of 1,000 bars through the formula
// calculator beside the same bodies and library operations called directly, growth per bar of
// the stroke builders, the later stages of one formula, and the library's strokes beside the
// engine's.
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/bench_run.h"
#include "data/xtadata.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/chan/chan_bindings.h"
#include "formula/compiler/compiler.h"

namespace {

// Builds seeded random-walk bars and times the chan stages over them along two routes: formulas
// compiled once and run by the calculator, and direct calls to the stage bodies or the library's
// operations. The market-wide runs draw on walks and bar objects built once and shared, while the
// per-bar runs make a walk of their own. Within one evaluation the order of calls matters, because
// the stages share one engine or one library object, which starts afresh for the next evaluation.
// Bars stay positive: the middle never falls below 5 and the half-width stays under 1.5, so a low
// is above 3.5.
struct Walk {
  std::vector<double> high, low, open, close, volume, amount;
  explicit Walk(size_t count, uint32_t seed = 20261217u) {
    std::mt19937 rng(seed);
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
  // Hands out pointers into the vectors without copying, so the result holds only while the walk
  // lives and its vectors keep their storage. The order is high, open, low, close, volume, amount,
  // not the usual open first.
  ch::ch_data Data() const {
    return {high.data(), open.data(), low.data(), close.data(), volume.data(), amount.data()};
  }
};

// The symbols of the market-wide runs. 5,000 distinct series of 1,000 bars would hold some
// 400 MB of bar data, so 100 seeded walks are taken in turn; every evaluation still starts
// from an empty engine and a reset library. A smoke run goes over each walk once.
constexpr int kDistinctWalks = 100;
const int kSymbols = bench_support::smoke_run() ? kDistinctWalks : 5000;
constexpr size_t kSymbolBars = 1000;

// Walk k is seeded with 1000 + k, so seeds 1000 to 1099 give the same bars on each run. The static
// is filled at the first call, which the benchmarks make before their timed loops.
const std::vector<Walk>& SymbolWalks() {
  static const std::vector<Walk> walks = [] {
    std::vector<Walk> w;
    for (int k = 0; k < kDistinctWalks; ++k) w.emplace_back(kSymbolBars, 1000u + static_cast<uint32_t>(k));
    return w;
  }();
  return walks;
}

// Copies the walks into the bar objects the calculator takes, index for index, so data[k] holds
// the same prices as SymbolWalks()[k] and both routes compute over equal input.
const std::vector<boost::shared_ptr<XTAData>>& SymbolData() {
  static const std::vector<boost::shared_ptr<XTAData>> data = [] {
    std::vector<boost::shared_ptr<XTAData>> all;
    for (const Walk& w : SymbolWalks()) {
      auto d = boost::make_shared<XTAData>();
      d->m_symbol = {1, "000001"};
      d->m_nType = 101;
      d->Resize(static_cast<int>(kSymbolBars));
      for (size_t i = 0; i < kSymbolBars; ++i) {
        // Dates cycle through 1 to 28 January 2000 and stay valid calendar days. Bar 28 carries
        // the date of bar 0 again, so a date neither identifies a bar nor rises along the series.
        d->m_vDatetime[i] = qen::xdatetime(20000101u + static_cast<uint32_t>(i % 28), 0u);
        d->m_bufOpen[i] = w.open[i];
        d->m_bufHigh[i] = w.high[i];
        d->m_bufLow[i] = w.low[i];
        d->m_bufClose[i] = w.close[i];
        d->m_bufVolume[i] = w.volume[i];
        d->m_bufAmount[i] = w.amount[i];
      }
      all.push_back(d);
    }
    return all;
  }();
  return data;
}

TAF_CompileResult CompileFormula(const std::string& source) {
  TAF_CompileResult result;
  TAF_CompileError error;
  TAF_Compiler compiler;
  compiler.CompileStudyFormula("BENCH", source.c_str(), {}, result, error, nullptr);
  return result;
}

// One formula over every symbol with one calculator; items are symbols.
void RunOverSymbols(benchmark::State& state, const std::string& source) {
  TAF_CompileResult result = CompileFormula(source);
  const auto& data = SymbolData();
  TAF_Context context;
  TAF_Calculator calc;
  TAF_StudyData out;
  for (auto _ : state) {
    for (int s = 0; s < kSymbols; ++s) {
      // Symbol 250 takes walk 50; in a full run each walk comes up 50 times per iteration.
      context.m_pSymbolData = data[s % kDistinctWalks];
      benchmark::DoNotOptimize(calc.CalcStudyFormula(&context, {}, &result, &out));
    }
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}

// CHBI(H,L,mode), CHFX, CHBIKNUM through the calculator.
void BM_ChanStrokesCalculator(benchmark::State& state) {
  const std::string mode = std::to_string(state.range(0));
  RunOverSymbols(state, "A:CHBI(H,L," + mode + ");B:CHFX;K:CHBIKNUM;");
}
BENCHMARK(BM_ChanStrokesCalculator)->Arg(11)->Arg(21)->Arg(31)->Arg(51)->Unit(benchmark::kMillisecond);

// The same three bodies called directly over the same symbols.
void BM_ChanStrokesDirect(benchmark::State& state) {
  const auto& walks = SymbolWalks();
  // A body takes each argument as a series, so the constant mode is spread over all bars.
  std::vector<double> mode(kSymbolBars, static_cast<double>(state.range(0))), out(kSymbolBars);
  for (auto _ : state) {
    for (int s = 0; s < kSymbols; ++s) {
      const Walk& w = walks[s % kDistinctWalks];
      const ch::ch_data data = w.Data();
      // The casts only fit the parameter type. The walks are shared by later symbols and
      // benchmarks, so a body that wrote through these pointers would change their input.
      double* params[5] = {const_cast<double*>(w.high.data()), const_cast<double*>(w.low.data()), mode.data(),
                           nullptr, nullptr};
      // Declared inside the symbol loop so that each symbol begins with a null engine. The three
      // bodies reach the same one through the call, and its destruction is part of the timed work.
      std::unique_ptr<TAF_ChanEngine> engine;
      TAF_ChanCall call{static_cast<unsigned>(kSymbolBars), out.data(), params, &data, nullptr, &engine};
      for (auto body : {ChanProc_ChBi, ChanProc_ChFx, ChanProc_ChBiKNum}) {
        // Clears what the previous body left, so a bar that a body does not write reads 0 rather
        // than an older result.
        std::fill(out.begin(), out.end(), 0.0);
        body(call);
      }
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_ChanStrokesDirect)->Arg(11)->Arg(21)->Arg(31)->Arg(51)->Unit(benchmark::kMillisecond);

// NCHBI(11), NCHDUAN, NCHZS over the stroke line, NCHZSSEL(1), NCHZSSELPRI through the calculator.
void BM_ChanLibraryCalculator(benchmark::State& state) {
  RunOverSymbols(state, "A:NCHBI(11);B:NCHDUAN;Z:NCHZS(A);S:NCHZSSEL(1);P:NCHZSSELPRI;");
}
BENCHMARK(BM_ChanLibraryCalculator)->Unit(benchmark::kMillisecond);

// The same library operations called directly (stroke rule 11 is the library's mode 2).
void BM_ChanLibraryDirect(benchmark::State& state) {
  const auto& walks = SymbolWalks();
  ch::ch_api* lib = ch::ch_api::CreateLib();
  std::vector<double> out(kSymbolBars), strokes(kSymbolBars), mode(kSymbolBars, 2), one(kSymbolBars, 1);
  for (auto _ : state) {
    for (int s = 0; s < kSymbols; ++s) {
      const ch::ch_data data = walks[s % kDistinctWalks].Data();
      lib->Reset();
      // Runs one operation on a zeroed output with at most one argument series; the other
      // parameter slots stay null.
      const auto run = [&](auto op, double* a0) {
        std::fill(out.begin(), out.end(), 0.0);
        double* params[5] = {a0, nullptr, nullptr, nullptr, nullptr};
        (lib->*op)(static_cast<unsigned>(kSymbolBars), out.data(), &data, params);
      };
      run(&ch::ch_api::Bi, mode.data());
      // The strokes are copied because the next run clears the output, and Zs needs them as its
      // input, just as the formula passes A to NCHZS.
      strokes = out;
      run(&ch::ch_api::Duan, nullptr);
      run(&ch::ch_api::Zs, strokes.data());
      run(&ch::ch_api::ZsSel, one.data());
      run(&ch::ch_api::ZsSelPri, nullptr);
      benchmark::DoNotOptimize(out.data());
    }
  }
  ch::ch_api::FreeLib(lib);
  state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_ChanLibraryDirect)->Unit(benchmark::kMillisecond);

// CHBI(H,L,mode), CHFX, CHBIKNUM on one walk of 1k, 10k and 100k bars: ns per bar.
void BM_ChanStrokeFormula(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(1));
  // The seed is the default for every length, so the 1,000-bar walk is the beginning of the
  // 10,000-bar one.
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
  // The rate is bars times iterations over the elapsed time, and inverting it gives seconds per
  // bar. With 1,000 bars and 10 iterations in 0.02 s, that is 500,000 bars per second, or 2
  // microseconds per bar. A figure that stays level as the count grows means linear cost.
  state.counters["time_per_bar"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChanStrokeFormula)
    ->ArgsProduct({{11, 21, 31, 51}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMicrosecond);

// The library's strokes (rule 11) on the same walks, beside the engine's above.
void BM_ChanLibraryStrokes(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(0));
  Walk walk(count);
  const ch::ch_data data = walk.Data();
  ch::ch_api* lib = ch::ch_api::CreateLib();
  std::vector<double> out(count), mode(count, 2);
  double* params[5] = {mode.data(), nullptr, nullptr, nullptr, nullptr};
  for (auto _ : state) {
    // One library object serves all iterations, so the reset keeps an iteration from starting on
    // the strokes of the one before.
    lib->Reset();
    std::fill(out.begin(), out.end(), 0.0);
    lib->Bi(static_cast<unsigned>(count), out.data(), &data, params);
    benchmark::DoNotOptimize(out.data());
  }
  ch::ch_api::FreeLib(lib);
  // Covers the stroke operation alone, while the figure of BM_ChanStrokeFormula covers three
  // bodies.
  state.counters["time_per_bar"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChanLibraryStrokes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// CHBI(H,L,11), CHDUAN, BIZHONGSHU(2), BIMMD(C), CHNZS(1), ZOUSHIZHONGSHU(C,H,L,1) and
// ZOUSHIMMD(C,1) as one formula evaluation; items are evaluations (symbols) per second.
void BM_ChanLaterStagesFormula(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(0));
  Walk walk(count);
  const ch::ch_data data = walk.Data();
  std::vector<double> out(count), eleven(count, 11), two(count, 2), one(count, 1);
  struct Line {
    bool (*body)(const TAF_ChanCall&);
    // Arguments in the order the formula gives them; slots left out of an initializer become null.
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
    // Lives across all seven lines, so the later stages work with the engine the stroke line was
    // given first. Moving it into the inner loop would hand each stage an empty one.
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

}  // namespace
