/*
 * Works on the newest end of the engine's stroke list, adding, counting or dropping strokes there,
 * and then carries the stored vertices over to the bars as 1 for a top and -1 for a bottom.
 */
#include "formula/chan/chan_stroke_run.h"

// The argument is a copy, so the caller's stroke stays as it was. Its gapFlag is kept, and the
// first stroke gets seq 1.
void AppendStroke(TAF_ChanEngine::StrokeList& strokes, TAF_ChanStroke s) {
  s.seq = static_cast<int32_t>(strokes.size()) + 1;
  s.strokeAux = 0;
  s.confirmed = 0;
  s.strokeWeight = 0.0f;
  strokes.push_back(s);
}

int CountEngulfedStrokes(const TAF_ChanEngine::StrokeList& strokes, float high, float low, bool& reachedFirst) {
  int k = 0;
  int idx = static_cast<int>(strokes.size()) - 1;
  for (; idx >= 0; --idx) {
    const TAF_ChanStroke& s = strokes[idx];
    if (!(s.topPrice <= high && s.bottomPrice >= low)) break;
    ++k;
    if (idx == 0) break;
  }
  // Also true for an empty list, and when the oldest stroke was looked at but failed the test and
  // was not counted.
  reachedFirst = idx <= 0;
  return k;
}

void DropPassedLastStroke(TAF_ChanEngine& engine) {
  if (engine.m_Strokes.empty()) return;
  const TAF_ChanStroke& last = engine.m_Strokes.back();
  const int n = engine.BarCount();
  for (int k = (last.dir == 1 ? last.topBar : last.bottomBar) + 1; k < n; ++k) {
    const TAF_ChanBar& bar = engine.m_Bars[k];
    if ((last.dir == 1 && bar.workHigh >= last.topPrice) || (last.dir == -1 && bar.workLow <= last.bottomPrice)) {
      // The return has to follow at once, because last refers to the element just removed.
      engine.m_Strokes.pop_back();
      return;
    }
  }
}

void MarkStoredStrokes(TAF_ChanEngine& engine) {
  for (const TAF_ChanStroke& s : engine.m_Strokes) {
    if (s.dir != 1 && s.dir != -1) continue;
    if (TAF_ChanBar* top = engine.BarOrNull(s.topBar)) top->strokeMark = 1;
    if (TAF_ChanBar* bottom = engine.BarOrNull(s.bottomBar)) bottom->strokeMark = -1;
  }
  for (TAF_ChanBar& bar : engine.m_Bars)
    if (bar.strokeMark != 1 && bar.strokeMark != -1) bar.strokeMark = 0;
}
