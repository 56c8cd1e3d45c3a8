// Centres inside each trend leg between two successive new-centre turning points, and in the
// open leg after the last one. Written for a rising leg; a falling leg runs on mirrored items
// (prices negated, top and bottom exchanged).
#include <algorithm>
#include <vector>

#include "formula/chan/chan_engine.h"

namespace {

class IntervalScan {
 public:
  explicit IntervalScan(TAF_ChanEngine& engine) : m_engine(engine), m_items(engine.m_StrokeList) {}

  // Returns whether a centre was found; `open` for the leg after the last turning point.
  bool Centres(int w, int v, bool rising, bool open);
  void SingleItems(int w, int v, bool rising, bool found);

 private:
  float H(int i) const { return m_rising ? m_items[i].topPrice : -m_items[i].bottomPrice; }
  float L(int i) const { return m_rising ? m_items[i].bottomPrice : -m_items[i].topPrice; }
  int32_t T(int i) const { return m_rising ? m_items[i].topBar : m_items[i].bottomBar; }
  int32_t B(int i) const { return m_rising ? m_items[i].bottomBar : m_items[i].topBar; }
  bool Exists(int i) const { return i >= 0 && i < static_cast<int>(m_items.size()); }
  // The overlap band (zd, zg) of the earlier item a and the later item c.
  void Band(int a, int c, float& zd, float& zg) const {
    if (H(a) > H(c) && L(a) > L(c)) zd = L(a), zg = H(c);
    else if (H(a) < H(c) && L(a) < L(c)) zd = L(c), zg = H(a);
    else if (H(a) >= H(c) && L(a) <= L(c)) zd = L(c), zg = H(c);
    else zd = L(a), zg = H(a);
  }
  // Successive items from `from` on, two apart and not beyond v, whose L is below zg.
  int CountBelow(int from, int v, float zg) const {
    int count = 0;
    for (int i = from; i <= v && L(i) < zg; i += 2) ++count;
    return count;
  }
  void Mark(int32_t bar, int mark, float zg, float zd) {
    if (TAF_ChanBar* b = m_engine.BarOrNull(bar)) {
      b->strokeCentreMark = mark;
      b->strokeCentreHigh = m_rising ? zg : -zd;
      b->strokeCentreLow = m_rising ? zd : -zg;
    }
  }
  void TradePoint(int32_t bar) {
    if (TAF_ChanBar* b = m_engine.BarOrNull(bar)) b->tradePoint = m_rising ? 1.0f : -1.0f;
  }
  int StartMark() const { return m_rising ? 1 : 3; }
  int EndMark() const { return m_rising ? 2 : 4; }
  int OpenMark() const { return m_rising ? 5 : 6; }

  TAF_ChanEngine& m_engine;
  const TAF_ChanEngine::StrokeList& m_items;
  bool m_rising = true;
};

bool IntervalScan::Centres(int w, int v, bool rising, bool open) {
  m_rising = rising;
  bool found = false;
  for (int g = w; v >= g + 2;) {
    if (v == g + 2) break;
    const int a = g + 1, c = g + 3;
    if (H(a) <= L(c)) {
      g += 2;
      continue;
    }
    float zd, zg;
    Band(a, c, zd, zg);
    const int j = CountBelow(g + 3, v, zg);
    Mark(T(a), StartMark(), zg, zd);
    const int32_t endBar = open ? B(c) : B(g + 2 * j + 1);
    Mark(endBar, EndMark(), zg, zd);
    const int leaving = g + 2 * j + 3;
    if (Exists(leaving) && zg < L(leaving)) TradePoint(B(leaving));
    if (open) {
      Mark(endBar, OpenMark(), zg, zd);
      if (g + 5 <= v) Mark(B(g + 5), OpenMark(), zg, zd);
    }
    g += 2 * j + 2;
    found = true;
  }
  return found;
}

void IntervalScan::SingleItems(int w, int v, bool rising, bool found) {
  m_rising = rising;
  if (v < w + 2) return;
  for (int m = w; v >= m + 2;) {
    const int a = m + 1;
    if (v == m + 2) {
      if (L(m) <= H(m + 2) && !found) {
        Mark(T(a), StartMark(), H(a), L(a));
        Mark(B(a), EndMark(), H(a), L(a));
        if (Exists(m + 3) && H(a) < L(m + 3)) TradePoint(B(m + 3));
      }
      m += 2;
      continue;
    }
    const int c = m + 3;
    if (H(a) <= L(c)) {
      if (!found) {
        Mark(T(a), StartMark(), H(a), L(a));
        Mark(B(a), EndMark(), H(a), L(a));
        TradePoint(B(c));
      }
      m += 2;
    } else {
      float zd, zg;
      Band(a, c, zd, zg);
      m += 2 + 2 * CountBelow(m + 3, v, zg);
    }
  }
}

}  // namespace

void TAF_ChanEngine::MarkNewCentreIntervals() {
  const int n = BarCount();
  const StrokeList& items = m_StrokeList;
  const int count = static_cast<int>(items.size());
  if (n < 3 || count < 3) return;
  std::vector<int> points;
  for (int i = 2; i <= n - 2; ++i)
    if (m_Bars[i].newCentreMark == 1 || m_Bars[i].newCentreMark == -1) points.push_back(i);
  if (points.empty()) return;
  // The first item starting at each bar in either direction (rising: from a bottom), found in
  // one pass: looking each leg's start up from the first item on made many turning points cost
  // the square of the items.
  std::vector<int> firstRising(n, -1), firstFalling(n, -1);
  for (int k = 0; k < count; ++k) {
    const TAF_ChanStroke& s = items[k];
    if (s.bottomBar < s.topBar && s.bottomBar >= 0 && s.bottomBar < n && firstRising[s.bottomBar] < 0)
      firstRising[s.bottomBar] = k;
    if (s.topBar < s.bottomBar && s.topBar >= 0 && s.topBar < n && firstFalling[s.topBar] < 0)
      firstFalling[s.topBar] = k;
  }
  auto startsAt = [&](int at, bool rising) { return (rising ? firstRising : firstFalling)[at]; };
  IntervalScan scan(*this);
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    const bool rising = m_Bars[points[k + 1]].newCentreMark == 1;
    const int w = startsAt(points[k], rising);
    if (w < 0) continue;
    int v = -1;
    for (int i = w; i < count && v < 0; ++i) {
      const TAF_ChanStroke& s = items[i];
      if (rising ? (s.topBar == points[k + 1] && s.bottomBar < s.topBar)
                 : (s.bottomBar == points[k + 1] && s.topBar < s.bottomBar))
        v = i;
    }
    if (v < 0) continue;
    scan.SingleItems(w, v, rising, scan.Centres(w, v, rising, false));
  }
  const int q = points.back();
  if (q >= n - 1) return;
  const bool rising = m_Bars[q].newCentreMark == -1;
  const int w = startsAt(q, rising);
  if (w < 0) return;
  int v = -1;
  for (int i = w; i < count; ++i)
    if (items[i].dir == (rising ? 1 : -1)) v = i;
  if (v <= 0) return;
  scan.SingleItems(w, v, rising, scan.Centres(w, v, rising, true));
}
