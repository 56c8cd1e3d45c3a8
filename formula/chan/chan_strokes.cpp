// Mode 51 strokes (one stroke between each two successive fractals) and stroke finishing.
#include "formula/chan/chan_engine.h"

// Each fractal after the first closes one stroke. The list is cleared before the length test, so
// fewer than 6 bars leave it empty.
void TAF_ChanEngine::BuildStrokesAllFractals() {
  m_Strokes.clear();
  const int n = BarCount();
  if (n < 6) return;
  int first = -1;
  for (int i = 2; i <= n - 2; ++i) {
    const TAF_ChanBar& bar = m_Bars[i];
    if (bar.fractal != 1 && bar.fractal != -1) continue;
    if (m_Strokes.empty() && first < 0) {
      first = i;
      continue;
    }
    TAF_ChanStroke s;
    if (m_Strokes.empty()) {
      // The first fractal is the other vertex whatever its own kind.
      if (bar.fractal == 1) {
        s.bottomBar = first;
        s.bottomPrice = m_Bars[first].workLow;
      } else {
        s.topBar = first;
        s.topPrice = m_Bars[first].workHigh;
      }
    } else {
      // Starting from the previous stroke carries its vertices over, and only the side of the new
      // fractal is replaced. With a bottom at 3 and tops at 5 and 8, the strokes are 3 to 5 and 3
      // to 8, both upward.
      s = m_Strokes.back();
    }
    if (bar.fractal == 1) {
      s.topBar = i;
      s.topPrice = bar.workHigh;
      s.dir = 1;
    } else {
      s.bottomBar = i;
      s.bottomPrice = bar.workLow;
      s.dir = -1;
    }
    s.seq = static_cast<int32_t>(m_Strokes.size()) + 1;
    s.strokeAux = 0;
    s.gapFlag = 0;
    s.confirmed = 0;
    s.strokeWeight = -1.0f;
    m_Strokes.push_back(s);
  }
  for (TAF_ChanStroke& s : m_Strokes) {
    s.confirmed = 1;
    if (s.dir == 1 || s.dir == -1) MarkStrokeVertices(s);
  }
}

// Splits the strokes by direction while numbering them in one sequence, which starts at 2 because
// the counter is raised before use. Up, down, up gives 2 and 4 in the up list and 3 in the down
// list. Strokes without a direction take no number.
void TAF_ChanEngine::FinishStrokes() {
  m_DownStrokes.clear();
  m_UpStrokes.clear();
  int32_t number = 1;
  for (TAF_ChanStroke& s : m_Strokes) {
    s.confirmed = 0;
    if (s.dir != 1 && s.dir != -1) continue;
    ++number;
    MarkStrokeVertices(s);
    TAF_ChanStroke copy = s;
    copy.seq = number;
    copy.strokeAux = 0;
    copy.confirmed = 0;
    copy.strokeWeight = 0.0f;
    (s.dir == 1 ? m_UpStrokes : m_DownStrokes).push_back(copy);
  }
}

// Unlike the split lists, this one takes strokes without a direction too and clears gapFlag in the
// copies. Numbering again starts at 2.
void TAF_ChanEngine::RebuildStrokeList() {
  m_StrokeList.clear();
  int32_t number = 1;
  for (TAF_ChanStroke& s : m_Strokes) {
    ++number;
    s.confirmed = 0;
    MarkStrokeVertices(s);
    TAF_ChanStroke copy = s;
    copy.seq = number;
    copy.strokeAux = 0;
    copy.gapFlag = 0;
    copy.confirmed = 0;
    copy.strokeWeight = 0.0f;
    m_StrokeList.push_back(copy);
  }
}
