// The later chan stages as formulas through the calculator: symbols per second over many
// seeded walks beside the chan library's chain of the same stages, time per bar as the series
// grows, the heap bytes and peak heap of one evaluation, and series laid out to make single
// stages work hardest (reported as they come, without caps).
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "bench/support/bench_run.h"
#include "data/xtadata.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/chan/chan_engine.h"
#include "formula/compiler/compiler.h"

namespace {

// The engine's stages: strokes, segments, stroke centres, buy and sell points, new centres,
// trend centres and trend points.
const char* kEngineStages =
    "S1:CHBI(H,L,11);S2:CHDUAN;S3:BIZHONGSHU(2);S4:BIMMD(C);S5:CHNZS(1);"
    "S6:ZOUSHIZHONGSHU(C,H,L,1);S7:ZOUSHIMMD(C,1);";
// The chan library's chain of the same stages.
const char* kLibraryStages = "L1:NCHBI(11);L2:NCHDUAN;L3:NCHZS(L1);L4:NCHZSSEL(1);";

TAF_CompileResult Compiled(const char* source) {
  TAF_CompileResult result;
  TAF_CompileError error;
  TAF_Compiler compiler;
  if (!compiler.CompileStudyFormula("BENCH", source, {}, result, error, nullptr)) std::abort();
  return result;
}

boost::shared_ptr<XTAData> NewData() {
  auto data = boost::make_shared<XTAData>();
  data->m_symbol = {1, "000001"};
  return data;
}

// Fills `data` with a seeded random walk of `count` day bars (prices on a 0.01 grid).
void FillWalk(XTAData& data, uint32_t seed, int count) {
  data.Resize(count);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> step(-1.0, 1.0), width(0.05, 1.5);
  double mid = 100;
  for (int i = 0; i < count; ++i) {
    mid = std::max(5.0, mid + step(rng));
    const double w = width(rng);
    data.m_vDatetime[i] = qen::xdatetime(20000101u + static_cast<uint32_t>(i % 28), 0u);
    data.m_bufHigh[i] = std::round((mid + w) * 100) / 100;
    data.m_bufLow[i] = std::round((mid - w) * 100) / 100;
    data.m_bufOpen[i] = data.m_bufClose[i] = mid;
    data.m_bufVolume[i] = 1000;
    data.m_bufAmount[i] = 1000 * mid;
  }
}

// Fills `data` with one bar per level (high and low half a point around it), so neighbouring
// bars never include one another; opens carry the given marks.
void FillLevels(XTAData& data, const std::vector<double>& levels, const std::vector<double>& marks) {
  const int count = static_cast<int>(levels.size());
  data.Resize(count);
  for (int i = 0; i < count; ++i) {
    data.m_vDatetime[i] = qen::xdatetime(20000101u + static_cast<uint32_t>(i % 28), 0u);
    data.m_bufHigh[i] = levels[i] + 0.5;
    data.m_bufLow[i] = levels[i] - 0.5;
    data.m_bufClose[i] = levels[i];
    data.m_bufOpen[i] = marks.empty() ? levels[i] : marks[i];
    data.m_bufVolume[i] = 1000;
    data.m_bufAmount[i] = 1000 * levels[i];
  }
}

// Heap use of evaluations: bytes handed out, blocks, and the highest live bytes above the
// level at the start of each evaluation.
struct HeapUse {
  long long bytes = 0, blocks = 0, peak = 0;
  int evaluations = 0;
  template <class F>
  void Measure(F&& evaluate) {
    const long long bytes0 = allocated_bytes(), live0 = live_bytes();
    const long blocks0 = allocation_count();
    reset_peak_live_bytes();
    evaluate();
    bytes += allocated_bytes() - bytes0;
    blocks += allocation_count() - blocks0;
    peak = std::max(peak, peak_live_bytes() - live0);
    ++evaluations;
  }
  void Report(benchmark::State& state) const {
    const double n = std::max(evaluations, 1);
    state.counters["heap_bytes/eval"] = static_cast<double>(bytes) / n;
    state.counters["heap_blocks/eval"] = static_cast<double>(blocks) / n;
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  }
};

// Merged bars of the data as the stroke keywords load them: every reading line copies this
// many records of `bar_record_bytes`.
void ReportMergedBars(benchmark::State& state, const XTAData& data) {
  const int count = data.GetSize();
  std::vector<float> highs(data.GetHighBuffer(), data.GetHighBuffer() + count);
  std::vector<float> lows(data.GetLowBuffer(), data.GetLowBuffer() + count);
  TAF_ChanEngine engine;
  engine.LoadBars(count, highs.data(), lows.data());
  state.counters["merged_bars"] = engine.BarCount();
  state.counters["bar_record_bytes"] = static_cast<double>(sizeof(TAF_ChanBar));
}

// 5,000 symbols of 1,000 bars in turn on one calculator: the engine's stages (0) or the
// library's chain (1). Items are symbols.
void BM_ChanStagesOverSymbols(benchmark::State& state) {
  const bool library = state.range(0) == 1;
  // A smoke run goes over a hundred.
  const int symbols = bench_support::smoke_run() ? 100 : 5000, bars = 1000;
  TAF_CompileResult formula = Compiled(library ? kLibraryStages : kEngineStages);
  TAF_Context context;
  context.m_pSymbolData = NewData();
  TAF_Calculator calc;
  TAF_StudyData out;
  HeapUse heap;
  for (auto _ : state) {
    for (int s = 0; s < symbols; ++s) {
      state.PauseTiming();
      FillWalk(*context.m_pSymbolData, 1000u + static_cast<uint32_t>(s), bars);
      state.ResumeTiming();
      // Every 50th symbol is measured for its heap use; the counting costs little either way.
      if (s % 50 == 0) heap.Measure([&] { calc.CalcStudyFormula(&context, {}, &formula, &out); });
      else calc.CalcStudyFormula(&context, {}, &formula, &out);
      benchmark::DoNotOptimize(out.Line(0));
    }
  }
  state.SetItemsProcessed(state.iterations() * symbols);
  state.counters["us/symbol"] = benchmark::Counter(static_cast<double>(symbols) * 1e-6,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
  heap.Report(state);
}
BENCHMARK(BM_ChanStagesOverSymbols)->ArgNames({"library"})->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Evaluates `source` over `data` in the timed loop: time per bar and the heap use of one
// evaluation.
void EvaluateRepeatedly(benchmark::State& state, const boost::shared_ptr<XTAData>& data, const char* source) {
  TAF_CompileResult formula = Compiled(source);
  TAF_Context context;
  context.m_pSymbolData = data;
  TAF_Calculator calc;
  TAF_StudyData out;
  HeapUse heap;
  heap.Measure([&] { calc.CalcStudyFormula(&context, {}, &formula, &out); });
  for (auto _ : state) {
    calc.CalcStudyFormula(&context, {}, &formula, &out);
    benchmark::DoNotOptimize(out.Line(0));
  }
  state.counters["ns/bar"] = benchmark::Counter(static_cast<double>(data->GetSize()) * 1e-9,
                                                benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
  heap.Report(state);
  ReportMergedBars(state, *data);
}

// One seeded walk of 1k, 10k or 100k bars.
void BM_ChanStagesPerBar(benchmark::State& state) {
  const boost::shared_ptr<XTAData> data = NewData();
  FillWalk(*data, 7u, static_cast<int>(state.range(1)));
  EvaluateRepeatedly(state, data, state.range(0) == 1 ? kLibraryStages : kEngineStages);
}
BENCHMARK(BM_ChanStagesPerBar)
    ->ArgNames({"library", "bars"})
    ->ArgsProduct({{0, 1}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMicrosecond);

// Series laid out against single stages.
enum Fixture {
  // A zigzag turning on every bar: each bar is a fractal, none far enough from the last to end
  // a stroke of mode 11.
  kStrokesNeverConfirm,
  // A rising staircase of one-bar vertices whose down strokes repeat a top fractal with a gap
  // (the middle one's low above the first one's high): every segment candidate needs the
  // confirmation scan over the following strokes.
  kGapSegmentCandidates,
  // Vertex marks alternating on every bar of a zigzag: one move per bar for the new-centre
  // scan and the reversal patterns.
  kAlternatingMarks,
};

struct Layout {
  std::vector<double> levels, marks;
  const char* source;
};

Layout LayOut(Fixture fixture, int bars) {
  Layout l;
  std::mt19937 rng(20261217u);
  std::uniform_real_distribution<double> swing(1.0, 6.0);
  switch (fixture) {
    case kStrokesNeverConfirm:
      for (int i = 0; i < bars; ++i) l.levels.push_back(100 + (i % 2 == 0 ? 0 : 3) + 0.001 * i);
      l.source = "S1:CHBI(H,L,11);S2:CHDUAN;S3:BIZHONGSHU(2);";
      break;
    case kGapSegmentCandidates: {
      // Per step of ten: down strokes 10>8, 16>12 (gap over 10), 15>11 (a lower one), then a
      // climb to the next step.
      const double motif[] = {10, 8, 16, 12, 15, 11, 20, 18, 19, 17};
      for (int i = 0; i < bars; ++i) l.levels.push_back(100 + motif[i % 10] + 10.0 * (i / 10));
      l.source = "S1:CHBI(H,L,51);S2:CHDUAN;S3:DZHONGSHU(1);";
      break;
    }
    case kAlternatingMarks: {
      double level = 100;
      for (int i = 0; i < bars; ++i) {
        // Tops on even bars, bottoms on odd ones, swings of random size around a slow drift.
        level += (i % 2 == 0 ? 1 : -1) * swing(rng) + (rng() % 2 == 0 ? 0.3 : -0.3);
        l.levels.push_back(level);
      }
      for (int i = 0; i < bars; ++i) {
        const bool top = (i == 0 || l.levels[i] > l.levels[i - 1]) && (i + 1 == bars || l.levels[i] > l.levels[i + 1]);
        const bool bottom =
            (i == 0 || l.levels[i] < l.levels[i - 1]) && (i + 1 == bars || l.levels[i] < l.levels[i + 1]);
        l.marks.push_back(top ? 1 : bottom ? -1 : 0);
      }
      l.source = "S1:CHBI(H,L,13);S2:CHZSDG(O);S3:CHWNMR(O);S4:CHNZSQJ;";
      break;
    }
  }
  return l;
}

void BM_ChanAdversarial(benchmark::State& state) {
  const Layout layout = LayOut(static_cast<Fixture>(state.range(0)), static_cast<int>(state.range(1)));
  const boost::shared_ptr<XTAData> data = NewData();
  FillLevels(*data, layout.levels, layout.marks);
  EvaluateRepeatedly(state, data, layout.source);
}
BENCHMARK(BM_ChanAdversarial)
    ->ArgNames({"fixture", "bars"})
    ->ArgsProduct({{kStrokesNeverConfirm, kGapSegmentCandidates, kAlternatingMarks}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
