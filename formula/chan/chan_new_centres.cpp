// New centres: a scan through a window of ten moves that marks where the price turned, from
// where two moves of the same direction stop overlapping. The rules are written for an
// upward first move; a downward one runs them on mirrored moves (prices negated, top and
// bottom exchanged), except where noted.
#include <algorithm>
#include <initializer_list>

#include "formula/chan/chan_engine.h"
#include "formula/chan/chan_reversal_patterns.h"

TAF_ChanEngine::StrokeList TAF_ChanEngine::RecordsBetweenMarks(int32_t TAF_ChanBar::*mark) const {
  StrokeList records;
  const int n = BarCount();
  int anchor = -1, anchorMark = 0;
  int32_t count = 0;
  // The first two bars and the last one are never vertices.
  for (int i = 2; i <= n - 2; ++i) {
    const int m = m_Bars[i].*mark;
    if (m != 1 && m != -1) continue;
    if (count <= 0) {
      count = 1;
    } else if (m == anchorMark) {
      continue;  // the earlier vertex of the same kind stays the anchor, whatever its price
    } else {
      // An upward record takes a new number; the downward one after it shares it.
      TAF_ChanStroke s;
      if (m == 1) ++count;
      s.seq = count;
      s.topBar = m == 1 ? i : anchor;
      s.bottomBar = m == 1 ? anchor : i;
      s.topPrice = m_Bars[s.topBar].workHigh;
      s.bottomPrice = m_Bars[s.bottomBar].workLow;
      s.dir = m;
      s.strokeAux = m;
      records.push_back(s);
    }
    anchor = i;
    anchorMark = m;
  }
  return records;
}

void TAF_ChanEngine::BuildMovesFromMarks(int32_t TAF_ChanBar::*mark) { m_StrokeList = RecordsBetweenMarks(mark); }

void TAF_ChanEngine::BuildMovesFromSegmentMarks() { BuildMovesFromMarks(&TAF_ChanBar::segmentMark); }
void TAF_ChanEngine::BuildMovesFromStrokeMarks() { BuildMovesFromMarks(&TAF_ChanBar::strokeMark); }
void TAF_ChanEngine::BuildMovesFromInputMarks() { BuildMovesFromMarks(&TAF_ChanBar::newCentreAux); }

void TAF_ChanEngine::SetInputMarks(int count, const float* marks) {
  for (TAF_ChanBar& bar : m_Bars) bar.newCentreAux = 0;
  size_t p = 0;
  for (int i = 0; i < count; ++i) {
    if (marks[i] != 1.0f && marks[i] != -1.0f) continue;
    while (p < m_Bars.size() && m_Bars[p].extremeBar != i + 1) ++p;
    if (p == m_Bars.size()) return;  // a mark off the merged bars ends the copying
    m_Bars[p].newCentreAux = marks[i] == 1.0f ? 1 : -1;
  }
}

namespace {

class NewCentreScan {
 public:
  explicit NewCentreScan(TAF_ChanEngine& engine)
      : m_engine(engine), m_moves(engine.m_StrokeList), m_count(static_cast<int>(m_moves.size())),
        m_patterns(engine) {}
  void Run();

 private:
  // Prices and vertices of move i in the frame of the current first move.
  float H(int i) const { return m_up ? m_moves[i].topPrice : -m_moves[i].bottomPrice; }
  float L(int i) const { return m_up ? m_moves[i].bottomPrice : -m_moves[i].topPrice; }
  int32_t T(int i) const { return m_up ? m_moves[i].topBar : m_moves[i].bottomBar; }
  int32_t B(int i) const { return m_up ? m_moves[i].bottomBar : m_moves[i].topBar; }
  int M(int k) const { return m_m0 + k; }
  bool Exists(int i) const { return i >= 0 && i < m_count; }
  bool Overlap(int x, int y) const { return L(y) <= H(x) && H(y) >= L(x); }
  void Mark(int32_t bar, int value) {
    if (TAF_ChanBar* b = m_engine.BarOrNull(bar)) b->newCentreMark = value;
  }
  void MarkTop(int i) { Mark(T(i), m_up ? 1 : -1); }
  void MarkBottom(int i) { Mark(B(i), m_up ? -1 : 1); }
  // The move with the highest H, the earliest on ties.
  int Highest(std::initializer_list<int> moves) const {
    int best = *moves.begin();
    for (int i : moves)
      if (H(i) > H(best)) best = i;
    return best;
  }
  void Restart(int i) {
    m_m0 = i;
    m_flag = 0;
  }
  void Advance() {
    if (m_flag == 0) m_anchor = m_m0;
    m_m0 = M(2);
    m_flag = 1;
  }
  void MarkAndRestart(int i) {
    MarkTop(i);
    Restart(i);
  }

  bool FirstTurningPoint();
  void Window();
  void ZoneAbove(float h13);
  void HighestLast(std::initializer_list<int> candidates, float h13, float l13, float h79);

  TAF_ChanEngine& m_engine;
  const TAF_ChanEngine::StrokeList& m_moves;
  int m_count;
  ChanReversalPatterns m_patterns;
  bool m_up = true;
  int m_m0 = 0, m_flag = 0, m_anchor = 0;
};

bool NewCentreScan::FirstTurningPoint() {
  for (;;) {
    if (m_count - m_m0 < 9) return false;
    m_up = m_moves[m_m0].dir == 1;
    if (L(M(0)) > L(M(2))) {
      m_m0 = M(2);
      continue;
    }
    for (int k = 4; k <= 8; ++k)
      if (H(M(k)) > H(M(0))) {
        MarkBottom(M(0));
        m_flag = 0;
        return true;
      }
    m_m0 = M(1);
  }
}

void NewCentreScan::HighestLast(std::initializer_list<int> candidates, float h13, float l13, float h79) {
  const int m9 = M(9), m11 = M(11), m13 = M(13);
  if (Exists(M(10)) && Exists(m11) &&
      (H(m11) >= H(m9) ||
       (Exists(M(12)) && Exists(m13) && H(m13) > H(m9) && H(m13) > H(m11) && L(m13) < L(m11)))) {
    MarkAndRestart(Highest(candidates));
    return;
  }
  // M9 stands as the turning point; the window's own moves may show a reversal pattern.
  const bool up = m_up;
  const int m6 = M(6), m8 = M(8);
  const bool pattern = h79 > l13 && h13 > L(m8);
  MarkTop(m9);
  Restart(m9);
  if (pattern) {
    if (up) m_patterns.ScanFallingBack(m6, m8);
    else m_patterns.ScanClimbingBack(m6, m8);
  }
}

void NewCentreScan::ZoneAbove(float h13) {
  const int m1 = M(1), m3 = M(3);
  const float zd = std::max(L(m1), L(m3)), zg = std::min(H(m1), H(m3));
  const float a = m_flag == 1 ? L(m_anchor) : L(M(0));
  if (zd > H(M(4)) && (a > L(M(4)) || a > L(M(6)))) {
    m_flag = 0;
    MarkTop(M(2));
    m_m0 = M(3);
    return;
  }
  if (zd > H(M(6)) && (a > L(M(6)) || a > L(M(8)))) {
    const int best = m_flag == 0 ? (H(M(5)) >= H(m3) ? M(5) : m3) : Highest({m1, m3, M(5)});
    MarkAndRestart(best);
    return;
  }
  // A zone below compares its lower bound with the lows, not the mirrored highs.
  const float zdReal = std::max(m_moves[m1].bottomPrice, m_moves[m3].bottomPrice);
  const bool third = m_up ? (zg < L(M(5)) || zg < L(M(7)))
                          : (zdReal > m_moves[M(5)].bottomPrice || zdReal > m_moves[M(7)].bottomPrice);
  if (!third) {
    Advance();
    return;
  }
  // Look ahead at up to nine moves after M9 for the first that comes back under the zone.
  int back = -1;
  for (int k = 0; k < 9 && Exists(M(10 + k)); ++k)
    if (L(M(10 + k)) < h13) {
      back = k;
      break;
    }
  if (back < 1) {
    Advance();
    return;
  }
  int best = M(3);
  for (int i : {M(3), M(5), M(7), M(9)})
    if (H(i) > H(best)) best = i;
  for (int k = 0; k < back; k += 2)
    if (H(M(10 + k)) > H(best)) best = M(10 + k);
  MarkTop(best);
  Restart(best <= M(9) ? best : best + 1);
}

void NewCentreScan::Window() {
  m_up = m_moves[m_m0].dir == 1;
  const int m0 = M(0), m1 = M(1), m3 = M(3), m5 = M(5), m7 = M(7), m9 = M(9);
  if (!Overlap(m1, m3)) return Advance();
  if (m_flag == 1) {
    const float a = L(m_anchor);
    if (a > L(m3)) return MarkAndRestart(m1);
    if (a > L(m5)) return MarkAndRestart(Highest({m1, m3}));
    if (a > L(m7)) return MarkAndRestart(Highest({m1, m3, m5}));
    if (a > L(m9)) return MarkAndRestart(Highest({m1, m3, m5, m7}));
  } else {
    const float a = L(m0);
    if (a > L(m5)) return MarkAndRestart(m3);
    if (a > L(m7)) return MarkAndRestart(Highest({m3, m5}));
    if (a > L(m9)) return MarkAndRestart(Highest({m3, m5, m7}));
  }
  const float h13 = std::max(H(m1), H(m3)), l13 = std::min(L(m1), L(m3));
  const float h79 = std::max(H(m7), H(m9)), l79 = std::min(L(m7), L(m9));
  {
    // The containment test is guarded by the same condition for both directions, on the
    // prices as they stand.
    auto hi = [&](int i) { return m_moves[i].topPrice; };
    auto lo = [&](int i) { return m_moves[i].bottomPrice; };
    const float rh13 = std::max(hi(m1), hi(m3)), rl13 = std::min(lo(m1), lo(m3));
    const float rh79 = std::max(hi(m7), hi(m9)), rl79 = std::min(lo(m7), lo(m9));
    const bool guarded = Overlap(m7, m9) && ((rl79 <= rh13 && rh79 >= rl13) || rh79 <= rl13);
    if (!guarded && m_flag == 1) {
      bool containsAll = true;
      for (int i : {m3, m5, m7, m9}) containsAll &= hi(m1) > hi(i) && lo(m1) < lo(i);
      if (containsAll) return MarkAndRestart(m1);
    }
  }
  if (!Overlap(m7, m9)) return Advance();
  if (l79 > h13 && h79 > l13) return ZoneAbove(h13);
  if (m_flag == 1) {
    // The highest upward move from two past the anchor to the one before M0.
    int best = m_anchor + 2;
    for (int i = m_anchor + 3; i < m0; ++i)
      if (T(i) > B(i) && H(i) > H(best)) best = i;
    const int k = Highest({m1, m3, m5, m7, m9});
    const float limit = k == m9 ? H(Highest({m1, m3, m5, m7})) : H(k);
    if (Exists(best) && H(best) > limit) {
      MarkTop(best);
      return Restart(best + 1);
    }
    if (k != m9) return MarkAndRestart(k);
    return HighestLast({m1, m3, m5, m7}, h13, l13, h79);
  }
  const int k = Highest({m3, m5, m7, m9});
  if (k != m9) return MarkAndRestart(k);
  HighestLast({m3, m5, m7}, h13, l13, h79);
}

void NewCentreScan::Run() {
  if (m_moves.empty()) return;
  for (TAF_ChanBar& bar : m_engine.m_Bars) bar.newCentreMark = 0;
  bool finalWindow = false;
  if (FirstTurningPoint()) {
    // Restarts can step back; the bound only stops a list that would never leave the loop.
    const int64_t passes = 16 * static_cast<int64_t>(m_count) + 64;
    for (int64_t pass = 0; pass < passes; ++pass) {
      const int left = m_count - m_m0;
      if (left >= 10) {
        Window();
        continue;
      }
      if (left == 9) {
        m_patterns.FullTest(M(1), m_moves[m_m0].dir == 1);
        finalWindow = true;
      }
      break;
    }
  }
  if (!finalWindow) m_patterns.ClosingTest();
}

}  // namespace

void TAF_ChanEngine::FindNewCentres() { NewCentreScan(*this).Run(); }

void TAF_ChanEngine::CheckFinalReversal() { ChanReversalPatterns(*this).FinalReversal(); }
