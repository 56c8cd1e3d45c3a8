// The keywords over MACD of a price row: divergence points and running areas of the strokes
// and segments that earlier keywords of the formula left in the engine.
#include "formula/chan/chan_call.h"

namespace {

using PointRoutine = void (TAF_ChanEngine::*)(int, double*, const double*) const;
using AreaRoutine = void (TAF_ChanEngine::*)(int, double*, const double*, int) const;

const double* PriceRow(const TAF_ChanCall& call) { return call.params ? call.params[0] : nullptr; }

bool RunPoints(const TAF_ChanCall& call, PointRoutine routine) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call)) return true;
  (engine.*routine)(static_cast<int>(call.count), call.out, PriceRow(call));
  return true;
}

// The stroke forms read the mode at the second bar, the segment forms at the first; a mode
// that cannot be read (a single bar for the stroke forms) leaves the output at 0.
bool RunAreas(const TAF_ChanCall& call, AreaRoutine routine, unsigned modeAt) {
  TAF_ChanEngine& engine = ChanEngineOf(call);
  if (!ChanHasBars(call) || modeAt >= call.count) return true;
  const int mode = ChanFloatIntArg(call, 1, modeAt).value_or(0);
  (engine.*routine)(static_cast<int>(call.count), call.out, PriceRow(call), mode);
  return true;
}

}  // namespace

bool ChanProc_ChBmmd(const TAF_ChanCall& call) { return RunPoints(call, &TAF_ChanEngine::StrokeTradePoints); }
bool ChanProc_ChBmmdT(const TAF_ChanCall& call) { return RunPoints(call, &TAF_ChanEngine::StrokeTradePointsT); }
bool ChanProc_DMmd(const TAF_ChanCall& call) { return RunPoints(call, &TAF_ChanEngine::SegmentTradePoints); }
bool ChanProc_DMmdT(const TAF_ChanCall& call) { return RunPoints(call, &TAF_ChanEngine::SegmentTradePointsT); }
bool ChanProc_DNum(const TAF_ChanCall& call) { return RunPoints(call, &TAF_ChanEngine::SegmentCount); }

bool ChanProc_ChBiMacds(const TAF_ChanCall& call) { return RunAreas(call, &TAF_ChanEngine::StrokeMacdAreas, 1); }
bool ChanProc_ChBiMacdsT(const TAF_ChanCall& call) { return RunAreas(call, &TAF_ChanEngine::StrokeMacdAreasT, 1); }
bool ChanProc_ChDuanMacds(const TAF_ChanCall& call) { return RunAreas(call, &TAF_ChanEngine::SegmentMacdAreas, 0); }
bool ChanProc_ChDuanMacdsT(const TAF_ChanCall& call) {
  return RunAreas(call, &TAF_ChanEngine::SegmentMacdAreasT, 0);
}
