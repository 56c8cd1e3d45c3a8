// Rule set 1 strokes: fractals joined left to right under the shape, distance and gap rules,
// with the look-ahead that can take stored strokes back and the rollback of one stored stroke.
#include <cstdlib>

#include "formula/chan/chan_engine.h"
#include "formula/chan/chan_stroke_run.h"
#include "formula/chan/chan_stroke_shapes.h"

namespace {

// Marks an unset guard. As an upper guard it lies below any positive price and needs no special
// case; as a lower guard it has to be tested for explicitly.
constexpr float kNoGuard = -1.0f;

// Turns the fractals into alternating strokes as a state machine driven by Run. After the first
// one, a stroke starts as m_pend, moves to m_cur when the next one forms and reaches m_strokes
// through Shift, so the two newest can still change. The step methods extend, open or refuse
// strokes; a refused fractal can tighten a guard, and Rollback and the look-aheads can take stored
// strokes back. An instance is meant for a single Run, since the state is not reset at its start.
class RuleSet1Builder {
 public:
  RuleSet1Builder(TAF_ChanEngine& engine, int variant)
      : m_engine(engine), m_bars(engine.m_Bars), m_strokes(engine.m_Strokes), m_n(engine.BarCount()),
        m_shapes(engine.m_Bars, variant == 1 ? 2 : 3, variant == 1) {}

  void Run() {
    m_strokes.clear();
    if (m_n > 5) {
      // m_i is a member because the steps move it: a look-ahead can jump to a later fractal it has
      // used up, and Rollback steps back by one so that ++m_i returns to the same bar.
      for (m_i = 2; m_i <= m_n - 2; ++m_i) {
        if (m_bars[m_i].fractal == 1) TopStep();
        else if (m_bars[m_i].fractal == -1) BottomStep();
      }
      // The last one or two strokes are still outside the list here; m_cur goes first to keep them
      // in order.
      if (m_state >= 1) Append(m_cur);
      if (m_state == 2) Append(m_pend);
      DropPassedLastStroke(m_engine);
    }
    for (TAF_ChanStroke& s : m_strokes) s.confirmed = std::abs(s.topBar - s.bottomBar) <= m_shapes.Distance() ? 1 : 0;
    MarkStoredStrokes(m_engine);
  }

 private:
  const TAF_ChanBar& Bar(int k) const { return m_bars[k]; }
  bool Opening() const { return m_strokes.empty(); }

  void Append(const TAF_ChanStroke& s) { AppendStroke(m_strokes, s); }
  // Leaves m_pend a copy of the new m_cur, so callers must assign m_pend at once; they start it
  // from the end of that m_cur.
  void Shift() {
    Append(m_cur);
    m_cur = m_pend;
  }
  TAF_ChanStroke PopStored() {
    TAF_ChanStroke s = m_strokes.back();
    m_strokes.pop_back();
    return s;
  }
  void ResetGuards() { m_guardHigh = m_guardLow = kNoGuard; }

  static TAF_ChanStroke Up(int bottom, float bottomPrice, int top, float topPrice, int gap) {
    TAF_ChanStroke s;
    s.bottomBar = bottom;
    s.bottomPrice = bottomPrice;
    s.topBar = top;
    s.topPrice = topPrice;
    s.dir = 1;
    s.gapFlag = gap;
    return s;
  }
  static TAF_ChanStroke Down(int top, float topPrice, int bottom, float bottomPrice, int gap) {
    TAF_ChanStroke s = Up(bottom, bottomPrice, top, topPrice, gap);
    s.dir = -1;
    return s;
  }

  // Guards: a new stroke may not end at a top below guardHigh or a bottom above guardLow.
  bool GuardTop(int t) const {
    // While no stroke is stored, a top equal to the guard passes; later it must be higher. With
    // the guard at 10, a top of 10 can end a stroke in the opening and is refused afterwards.
    return Opening() ? m_guardHigh <= Bar(t).workHigh : m_guardHigh < Bar(t).workHigh;
  }
  bool GuardBottom(int b) const { return m_guardLow == kNoGuard || m_guardLow >= Bar(b).workLow; }
  bool ExtensionGuardTop(int t) const { return m_guardHigh < Bar(t).workHigh; }
  bool ExtensionGuardBottom(int b) const { return m_guardLow == kNoGuard || m_guardLow > Bar(b).workLow; }
  void RaiseGuardHigh(int t) {
    if (m_guardHigh < Bar(t).workHigh) m_guardHigh = Bar(t).workHigh;
  }
  void LowerGuardLow(int b) {
    if (m_guardLow == kNoGuard || Bar(b).workLow < m_guardLow) m_guardLow = Bar(b).workLow;
  }

  bool UpAccepted(int b, int t, unsigned rules) const { return m_shapes.UpAccepted(b, t, rules, Opening()); }
  bool DownAccepted(int t, int b, unsigned rules) const {
    return m_shapes.DownAccepted(t, b, rules, Opening());
  }
  // Rule C is added when the stroke before the one being tested carries a gap: m_cur when m_pend
  // is extended, m_pend when a new stroke is to follow it.
  static unsigned WithC(bool gap) { return kRuleA | kRuleB | (gap ? kRuleC : 0u); }

  // Rule G: a gap between two merged bars since the nearest opposite fractal, beyond R.
  bool GapWalkTop(int t, float reference) const {
    int k = t - 1;
    while (k >= 1 && Bar(k).fractal != -1) --k;
    if (k < 1) return false;
    for (int m = k; m < t; ++m) {
      const TAF_ChanBar& x = Bar(m);
      const TAF_ChanBar& y = Bar(m + 1);
      // With reference 10, a last raw high of 10.2 followed by a first raw bar of 10.5 to 10.9
      // qualifies: that bar reaches past the reference and does not overlap the one before.
      if (GuardTop(t) && reference < y.firstRawHigh && x.lastRawHigh < y.firstRawLow) return true;
    }
    return false;
  }
  bool GapWalkBottom(int b, float reference) const {
    int k = b - 1;
    while (k >= 1 && Bar(k).fractal != 1) --k;
    if (k < 1) return false;
    for (int m = k; m < b; ++m) {
      const TAF_ChanBar& x = Bar(m);
      const TAF_ChanBar& y = Bar(m + 1);
      if (GuardBottom(b) && reference > y.firstRawLow && x.lastRawLow > y.firstRawHigh) return true;
    }
    return false;
  }

  void TopStep();
  void BottomStep();
  void LookAheadTop();
  void LookAheadBottom();
  void Rollback();

  TAF_ChanEngine& m_engine;
  TAF_ChanEngine::BarList& m_bars;
  TAF_ChanEngine::StrokeList& m_strokes;
  const int m_n;
  const TAF_StrokeShapes m_shapes;
  // 0 while the first stroke is sought, 1 with m_cur alone, 2 with m_cur and m_pend. A refused
  // extension can go back from 2 to 1, but 0 is never entered again.
  int m_state = 0;
  TAF_ChanStroke m_cur, m_pend;
  int m_f1 = -1, m_f2 = -1;
  float m_guardHigh = kNoGuard, m_guardLow = kNoGuard;
  // Set by Rollback so that the same fractal, seen again, cannot form a gap stroke while strokes
  // are stored.
  bool m_reexamine = false;
  int m_i = 0;
};

void RuleSet1Builder::TopStep() {
  const int i = m_i;
  const float high = Bar(i).workHigh;
  if (m_state == 0) {
    if (m_f1 < 0) {
      m_f1 = i;
    } else if (Bar(m_f1).fractal == 1) {
      if (m_f2 < 0) return;
      if (GuardTop(i) && UpAccepted(m_f2, i, kRuleA | kRuleB0)) {
        m_cur = Up(m_f2, Bar(m_f2).workLow, i, high, 0);
        m_state = 1;
        ResetGuards();
      } else if (Bar(m_f1).workHigh <= high) {
        m_f1 = i;
        m_guardHigh = high;
      } else {
        RaiseGuardHigh(i);
      }
    } else if (GuardTop(i) && UpAccepted(m_f1, i, kRuleA | kRuleB0)) {
      m_cur = Up(m_f1, Bar(m_f1).workLow, i, high, 0);
      m_state = 1;
      ResetGuards();
    } else if (m_f2 < 0 || Bar(m_f2).workHigh <= high) {
      m_f2 = i;
      m_guardHigh = high;
    }
    return;
  }
  if (m_state == 1) {
    if (m_cur.dir == 1) {
      // A top of equal height also extends the stroke here, whereas the pending stroke in state 2
      // needs a strictly higher one. The guard is not consulted.
      if (Bar(m_cur.topBar).workHigh <= high && UpAccepted(m_cur.bottomBar, i, kRuleA | kRuleB)) {
        const int oldTop = m_cur.topBar;
        m_cur.topBar = i;
        m_cur.topPrice = high;
        m_cur.strokeAux = 0;
        m_cur.gapFlag = m_engine.HasGapBeyond(oldTop, i) ? 1 : 0;
        ResetGuards();
      }
    } else if (GuardTop(i) && UpAccepted(m_cur.bottomBar, i, kRuleA | kRuleB)) {
      m_pend = Up(m_cur.bottomBar, m_cur.bottomPrice, i, high, m_engine.HasGapBeyond(m_cur.topBar, i) ? 1 : 0);
      m_state = 2;
      ResetGuards();
    } else if (GapWalkTop(i, m_cur.topPrice)) {
      m_pend = Up(m_cur.bottomBar, m_cur.bottomPrice, i, high, 1);
      m_state = 2;
      ResetGuards();
    } else {
      RaiseGuardHigh(i);
    }
    return;
  }
  if (m_pend.dir == 1) {
    if (Bar(m_pend.topBar).workHigh < high && ExtensionGuardTop(i)) {
      if (UpAccepted(m_pend.bottomBar, i, WithC(m_cur.gapFlag == 1))) {
        m_pend.topBar = i;
        m_pend.topPrice = high;
        m_pend.strokeAux = 0;
        m_pend.gapFlag = m_engine.HasGapBeyond(m_cur.topBar, i) ? 1 : 0;
        ResetGuards();
      } else if (m_strokes.empty()) {
        // With nothing stored to fall back on, m_pend is dropped by the state alone, and the
        // refused top becomes the guard that the next up stroke must reach.
        m_state = 1;
        m_guardHigh = high;
        m_guardLow = kNoGuard;
      } else {
        Rollback();
      }
    }
    return;
  }
  if (GuardTop(i) && UpAccepted(m_pend.bottomBar, i, WithC(m_pend.gapFlag == 1))) {
    const int a0 = m_pend.topBar;
    Shift();
    m_pend = Up(m_cur.bottomBar, m_cur.bottomPrice, i, high, m_engine.HasGapBeyond(a0, i) ? 1 : 0);
    ResetGuards();
  } else if (!(!Opening() && m_reexamine) && GapWalkTop(i, m_cur.topPrice)) {
    Shift();
    m_pend = Up(m_cur.bottomBar, m_cur.bottomPrice, i, high, 1);
    ResetGuards();
  } else {
    RaiseGuardHigh(i);
    if (!Opening()) m_reexamine = false;
    // The refused top is above the one that m_pend fell from, so the pending down stroke no longer
    // fits the prices; later bars decide how to settle it.
    if (Bar(m_cur.topBar).workHigh < high) LookAheadTop();
  }
}

// Mirrors TopStep with highs and lows exchanged. GuardBottom accepts an equal low in every state,
// where GuardTop turns strict once a stroke is stored.
void RuleSet1Builder::BottomStep() {
  const int i = m_i;
  const float low = Bar(i).workLow;
  if (m_state == 0) {
    if (m_f1 < 0) {
      m_f1 = i;
    } else if (Bar(m_f1).fractal == -1) {
      if (m_f2 < 0) return;
      if (GuardBottom(i) && DownAccepted(m_f2, i, kRuleA | kRuleB0)) {
        m_cur = Down(m_f2, Bar(m_f2).workHigh, i, low, 0);
        m_state = 1;
        ResetGuards();
      } else if (Bar(m_f1).workLow >= low) {
        m_f1 = i;
        m_guardLow = low;
      } else {
        LowerGuardLow(i);
      }
    } else if (GuardBottom(i) && DownAccepted(m_f1, i, kRuleA | kRuleB0)) {
      m_cur = Down(m_f1, Bar(m_f1).workHigh, i, low, 0);
      m_state = 1;
      ResetGuards();
    } else if (m_f2 < 0 || Bar(m_f2).workLow >= low) {
      m_f2 = i;
      m_guardLow = low;
    }
    return;
  }
  if (m_state == 1) {
    if (m_cur.dir == -1) {
      if (Bar(m_cur.bottomBar).workLow >= low && DownAccepted(m_cur.topBar, i, kRuleA | kRuleB)) {
        const int oldBottom = m_cur.bottomBar;
        m_cur.bottomBar = i;
        m_cur.bottomPrice = low;
        m_cur.strokeAux = 0;
        m_cur.gapFlag = m_engine.HasGapBeyond(oldBottom, i) ? 1 : 0;
        ResetGuards();
      }
    } else if (GuardBottom(i) && DownAccepted(m_cur.topBar, i, kRuleA | kRuleB)) {
      m_pend = Down(m_cur.topBar, m_cur.topPrice, i, low, m_engine.HasGapBeyond(m_cur.bottomBar, i) ? 1 : 0);
      m_state = 2;
      ResetGuards();
    } else if (GapWalkBottom(i, m_cur.bottomPrice)) {
      m_pend = Down(m_cur.topBar, m_cur.topPrice, i, low, 1);
      m_state = 2;
      ResetGuards();
    } else {
      LowerGuardLow(i);
    }
    return;
  }
  if (m_pend.dir == -1) {
    if (Bar(m_pend.bottomBar).workLow > low && ExtensionGuardBottom(i)) {
      if (DownAccepted(m_pend.topBar, i, WithC(m_cur.gapFlag == 1))) {
        m_pend.bottomBar = i;
        m_pend.bottomPrice = low;
        m_pend.strokeAux = 0;
        m_pend.gapFlag = m_engine.HasGapBeyond(m_cur.bottomBar, i) ? 1 : 0;
        ResetGuards();
      } else if (m_strokes.empty()) {
        m_state = 1;
        m_guardLow = low;
        m_guardHigh = kNoGuard;
      } else {
        Rollback();
      }
    }
    return;
  }
  if (GuardBottom(i) && DownAccepted(m_pend.topBar, i, WithC(m_pend.gapFlag == 1))) {
    const int a0 = m_pend.bottomBar;
    Shift();
    m_pend = Down(m_cur.topBar, m_cur.topPrice, i, low, m_engine.HasGapBeyond(a0, i) ? 1 : 0);
    ResetGuards();
  } else if (!(!Opening() && m_reexamine) && GapWalkBottom(i, m_cur.bottomPrice)) {
    Shift();
    m_pend = Down(m_cur.topBar, m_cur.topPrice, i, low, 1);
    ResetGuards();
  } else {
    LowerGuardLow(i);
    if (!Opening()) m_reexamine = false;
    if (Bar(m_cur.bottomBar).workLow > low) LookAheadBottom();
  }
}

// Scans ahead for a higher top that the shape rules accept from the end of m_pend, or a bottom
// below that end. The first becomes the next stroke; the second forces a stroke to i or takes
// stored strokes back. If neither turns up, nothing changes and the main scan goes on.
void RuleSet1Builder::LookAheadTop() {
  const int i = m_i;
  const float topHigh = Bar(i).workHigh;
  const int b = m_pend.bottomBar;
  for (int j = i + 1; j <= m_n - 2; ++j) {
    const TAF_ChanBar& y = Bar(j);
    if (y.fractal == 1 && y.workHigh > topHigh) {
      if (!UpAccepted(b, j, WithC(m_pend.gapFlag == 1))) continue;
      const int a0 = m_pend.topBar;
      Shift();
      m_pend = Up(b, m_cur.bottomPrice, j, y.workHigh, m_engine.HasGapBeyond(a0, j) ? 1 : 0);
      m_i = j;
      ResetGuards();
      return;
    }
    if (y.fractal != -1 || !(y.workLow < Bar(b).workLow)) continue;
    bool reachedFirst = false;
    const int k = CountEngulfedStrokes(m_strokes, topHigh, Bar(b).workLow, reachedFirst);
    if (m_strokes.empty() || reachedFirst || k > 5) {
      // Forced stroke: no distance condition.
      Shift();
      m_pend = Up(b, m_cur.bottomPrice, i, topHigh, 0);
      ResetGuards();
      return;
    }
    m_strokes.resize(m_strokes.size() - k);
    // Copies, because the list is shortened below. At least two strokes must be left at this point
    // for both reads.
    const TAF_ChanStroke sStar = m_strokes.back();
    const TAF_ChanStroke r = m_strokes[m_strokes.size() - 2];
    // With sStar rising from 5 to 20, a topHigh of 15 and a low of 4 at j, the top at 20 stands
    // and m_pend becomes the fall from 20 to 4, replacing the smaller moves between.
    if (sStar.dir == 1 && topHigh < sStar.topPrice) {
      m_cur = sStar;
      m_pend = Down(sStar.topBar, sStar.topPrice, j, y.workLow, 0);
      m_strokes.pop_back();
      m_i = j;
    } else if (sStar.dir == 1 && Bar(b).workLow > sStar.bottomPrice) {
      // topHigh is at least sStar's top here, so sStar is absorbed: r becomes current and one up
      // stroke runs from its bottom to i. m_i stays, because the bars after i are not used yet.
      m_cur = r;
      m_pend = Up(r.bottomBar, r.bottomPrice, i, topHigh, 0);
      m_strokes.resize(m_strokes.size() - 2);
    } else if (sStar.dir == -1 && Bar(b).workLow > sStar.bottomPrice) {
      m_cur = sStar;
      m_pend = Up(sStar.bottomBar, sStar.bottomPrice, i, topHigh, 0);
      m_strokes.pop_back();
    } else if (sStar.dir == -1 && topHigh < sStar.topPrice) {
      m_cur = r;
      m_pend = Down(r.topBar, r.topPrice, j, y.workLow, 0);
      m_strokes.resize(m_strokes.size() - 2);
      m_i = j;
    } else {
      continue;
    }
    ResetGuards();
    return;
  }
}

// Mirrors LookAheadTop: a lower accepted bottom continues from the top of m_pend, while a top
// above it forces a stroke or takes stored ones back. CountEngulfedStrokes still takes the high
// first and the low second.
void RuleSet1Builder::LookAheadBottom() {
  const int i = m_i;
  const float bottomLow = Bar(i).workLow;
  const int t = m_pend.topBar;
  for (int j = i + 1; j <= m_n - 2; ++j) {
    const TAF_ChanBar& y = Bar(j);
    if (y.fractal == -1 && y.workLow < bottomLow) {
      if (!DownAccepted(t, j, WithC(m_pend.gapFlag == 1))) continue;
      const int a0 = m_pend.bottomBar;
      Shift();
      m_pend = Down(t, m_cur.topPrice, j, y.workLow, m_engine.HasGapBeyond(a0, j) ? 1 : 0);
      m_i = j;
      ResetGuards();
      return;
    }
    if (y.fractal != 1 || !(y.workHigh > Bar(t).workHigh)) continue;
    bool reachedFirst = false;
    const int k = CountEngulfedStrokes(m_strokes, Bar(t).workHigh, bottomLow, reachedFirst);
    if (m_strokes.empty() || reachedFirst || k > 5) {
      Shift();
      m_pend = Down(t, m_cur.topPrice, i, bottomLow, 0);
      ResetGuards();
      return;
    }
    m_strokes.resize(m_strokes.size() - k);
    const TAF_ChanStroke sStar = m_strokes.back();
    const TAF_ChanStroke r = m_strokes[m_strokes.size() - 2];
    if (sStar.dir == -1 && bottomLow > sStar.bottomPrice) {
      m_cur = sStar;
      m_pend = Up(sStar.bottomBar, sStar.bottomPrice, j, y.workHigh, 0);
      m_strokes.pop_back();
      m_i = j;
    } else if (sStar.dir == -1 && Bar(t).workHigh < sStar.topPrice) {
      m_cur = r;
      m_pend = Down(r.topBar, r.topPrice, i, bottomLow, 0);
      m_strokes.resize(m_strokes.size() - 2);
    } else if (sStar.dir == 1 && Bar(t).workHigh < sStar.topPrice) {
      m_cur = sStar;
      m_pend = Down(sStar.topBar, sStar.topPrice, i, bottomLow, 0);
      m_strokes.pop_back();
    } else if (sStar.dir == 1 && bottomLow > sStar.bottomPrice) {
      m_cur = r;
      m_pend = Up(r.bottomBar, r.bottomPrice, j, y.workHigh, 0);
      m_strokes.resize(m_strokes.size() - 2);
      m_i = j;
    } else {
      continue;
    }
    ResetGuards();
    return;
  }
}

// Drops m_pend and moves the rest back one place: stored A, B with m_cur C becomes stored A, m_cur
// B, m_pend C. C runs opposite to the dropped stroke, so the second look at the fractal takes the
// other branch of the step and cannot roll back again at once. The guards are kept.
void RuleSet1Builder::Rollback() {
  m_pend = m_cur;
  m_cur = PopStored();
  m_reexamine = true;
  --m_i;  // the main scan looks at the same fractal again
}

}  // namespace

// The builder keeps references into this engine and lives for one run, so none of its own state
// carries over between calls.
void TAF_ChanEngine::BuildStrokesRuleSet1(int variant) { RuleSet1Builder(*this, variant).Run(); }
