// The stroke keywords: they load the formula's highs and lows, build strokes in the chosen
// mode and report the vertices, or read what such a call left in the engine.
#include <limits>
#include <vector>

#include "formula/chan/chan_call.h"
#include "formula/chan/chan_output.h"

namespace {

std::vector<float> ToFloats(const double* row, unsigned count) {
  std::vector<float> values(count, 0.0f);
  if (row)
    for (unsigned i = 0; i < count; ++i) values[i] = static_cast<float>(row[i]);
  return values;
}

// Loads the bars, marks fractals and builds the strokes of a known mode; finishing only
// when asked. An unknown mode leaves the strokes of an earlier call as they were.
void LoadAndBuild(TAF_ChanEngine& engine, const TAF_ChanCall& call, std::optional<int> mode, bool finish) {
  const std::vector<float> highs = ToFloats(call.params ? call.params[0] : nullptr, call.count);
  const std::vector<float> lows = ToFloats(call.params ? call.params[1] : nullptr, call.count);
  engine.LoadBars(static_cast<int>(call.count), highs.data(), lows.data());
  engine.MarkFractals();
  if (!mode) return;
  switch (*mode) {
    case 11: engine.BuildStrokesRuleSet1(1); break;
    case 12: engine.BuildStrokesRuleSet1(2); break;
    case 21: engine.BuildStrokesRuleSet2(1); break;
    case 22: engine.BuildStrokesRuleSet2(2); break;
    case 31: engine.BuildStrokesRuleSet3(1); break;
    case 32: engine.BuildStrokesRuleSet3(2); break;
    case 51: engine.BuildStrokesAllFractals(); break;
    default: return;
  }
  if (finish) {
    engine.FinishStrokes();
    engine.RebuildStrokeList();
  }
}

bool StrokeVertices(const TAF_ChanCall& call, std::optional<int> mode) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  LoadAndBuild(engine, call, mode, true);
  const TAF_ChanEngine::BarList& bars = engine.Bars();
  TAF_ChanOutput output(call.out, call.count);
  for (size_t k = 0; k + 1 < bars.size(); ++k)
    output.Put(bars[k].extremeBar, bars[k].isLast == 1 ? 2.0 * bars[k].strokeMark : bars[k].strokeMark);
  return true;
}

}  // namespace

bool ChanProc_ChBi(const TAF_ChanCall& call) { return StrokeVertices(call, ChanIntArg(call, 2)); }

bool ChanProc_ChFxbi(const TAF_ChanCall& call) { return StrokeVertices(call, 51); }

bool ChanProc_ChBis(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  LoadAndBuild(engine, call, ChanIntArg(call, 2), false);
  const TAF_ChanEngine::BarList& bars = engine.Bars();
  TAF_ChanOutput output(call.out, call.count);
  // 2 fills the run after a bottom vertex (rising), 3 the run after a top (falling).
  double fill = 0.0;
  for (size_t k = 0; k + 1 < bars.size(); ++k) {
    const int mark = bars[k].strokeMark;
    if ((mark != 1 && mark != -1) || bars[k].isLast == 1) continue;
    output.Put(bars[k].extremeBar, mark, fill);
    fill = mark == -1 ? 2.0 : 3.0;
  }
  if (fill != 0.0) output.FillToEnd(fill);
  return true;
}

bool ChanProc_ChFx(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  TAF_ChanOutput output(call.out, call.count);
  for (const TAF_ChanBar& bar : engine.Bars()) output.Put(bar.extremeBar, bar.fractal);
  return true;
}

bool ChanProc_ChBiKNum(const TAF_ChanCall& call) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  TAF_ChanOutput output(call.out, call.count);
  int64_t previous = 0;
  for (const TAF_ChanBar& bar : engine.Bars()) {
    if (bar.strokeMark != 1 && bar.strokeMark != -1) continue;
    const int64_t target = static_cast<int64_t>(bar.extremeBar) - 1;
    output.Put(bar.extremeBar, static_cast<double>(target - previous + 1));
    previous = target;
  }
  return true;
}
