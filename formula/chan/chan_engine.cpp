/*
 * Bounds-checked access to the merged bars, the vertex marking built on it, and a test for a price
 * gap on the way into a vertex.
 */
#include "formula/chan/chan_engine.h"

std::unique_ptr<TAF_ChanEngine> TAF_ChanEngine::Create() { return std::make_unique<TAF_ChanEngine>(); }

TAF_ChanEngine::BarList::iterator TAF_ChanEngine::BarAt(int64_t n) {
  if (n < 0 || n >= static_cast<int64_t>(m_Bars.size())) return m_Bars.end();
  return m_Bars.begin() + n;
}

// The pointer refers into m_Bars, so it must not be kept across a reload or resize.
TAF_ChanBar* TAF_ChanEngine::BarOrNull(int64_t n) {
  auto it = BarAt(n);
  return it == m_Bars.end() ? nullptr : &*it;
}

// Each end is checked separately, so a stale record may mark just one vertex.
void TAF_ChanEngine::MarkStrokeVertices(const TAF_ChanStroke& s) {
  if (TAF_ChanBar* top = BarOrNull(s.topBar)) top->strokeMark = 1;
  if (TAF_ChanBar* bottom = BarOrNull(s.bottomBar)) bottom->strokeMark = -1;
}

bool TAF_ChanEngine::HasGapBeyond(int reference, int vertex) const {
  const int n = BarCount();
  if (reference < 0 || reference >= n || vertex < 0 || vertex >= n) return false;
  const TAF_ChanBar& a = m_Bars[reference];
  const int kind = m_Bars[vertex].fractal;
  if (kind != 1 && kind != -1) return false;
  // The nearest opposite fractal before the vertex; bar 0 is not looked at.
  int k = vertex - 1;
  while (k >= 1 && m_Bars[k].fractal != -kind) --k;
  if (k < 1) return false;
  for (int y = k + 1; y <= vertex; ++y) {
    const TAF_ChanBar& cur = m_Bars[y];
    const TAF_ChanBar& prev = m_Bars[y - 1];
    // Only the bar's first raw low must pass the reference, not the whole gap: reference low 10,
    // previous low 10.5, current 9.8 to 10.2 counts.
    if (kind == -1 && a.workLow > cur.firstRawLow && cur.firstRawHigh < prev.lastRawLow) return true;
    if (kind == 1 && a.workHigh < cur.firstRawHigh && prev.lastRawHigh < cur.firstRawLow) return true;
  }
  return false;
}
