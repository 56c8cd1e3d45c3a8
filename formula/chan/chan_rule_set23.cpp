// Rule sets 2 and 3: fractals joined under the validity checks (distance and price, or a
// price gap for short strokes), with look-ahead and take-back of up to five stored strokes.
// Rule set 3 is rule set 2 with the strict checks and the check's gap flag on every
// downward stroke.
#include "formula/chan/chan_engine.h"
#include "formula/chan/chan_stroke_run.h"

namespace {

// Marks a guard as unset. The value lies below any non-negative price, so the high guard needs no
// special test, but the low guard must be compared with it explicitly, or an unset guard would
// shut out a bottom at 10.
constexpr float kNoGuard = -1.0f;

// Walks the bars and hands top and bottom fractals to a state machine that keeps the two newest
// strokes, m_cur and m_pend, outside the stored list, because later fractals may still move or
// drop them. An accepted fractal extends the newest stroke or starts the opposite one, which
// pushes m_cur into the list once both places are taken. Many refused fractals leave their price
// in a guard, and a refused extreme beyond the pending stroke's start can trigger a look-ahead
// that rebuilds the end of the list. Run appends whatever is still held.
class RuleSet23Builder {
 public:
  RuleSet23Builder(TAF_ChanEngine& engine, int variant, bool strict)
      : m_engine(engine), m_bars(engine.m_Bars), m_strokes(engine.m_Strokes), m_count(engine.BarCount()),
        m_distance(variant == 1 ? 2 : 3), m_strict(strict) {}

  void Run() {
    m_strokes.clear();
    if (m_count >= 6) {
      // The bounds keep the neighbours i - 1 and i + 1 valid for the checks; with 6 bars the loop
      // visits 2, 3 and 4. Handlers may change m_i: a step back repeats the bar, a jump to k
      // resumes at k + 1.
      for (m_i = 2; m_i <= m_count - 2; ++m_i) {
        if (m_bars[m_i].fractal == 1) TopVertex();
        else if (m_bars[m_i].fractal == -1) BottomVertex();
      }
      if (m_state >= 1) AppendStroke(m_strokes, m_cur);
      if (m_state == 2) AppendStroke(m_strokes, m_pend);
      DropPassedLastStroke(m_engine);
    }
    MarkStoredStrokes(m_engine);
  }

 private:
  float H(int k) const { return m_bars[k].workHigh; }
  float L(int k) const { return m_bars[k].workLow; }
  bool Stored() const { return !m_strokes.empty(); }
  void ResetGuards() { m_guardHigh = m_guardLow = kNoGuard; }
  void RaiseGuardHigh(int i) {
    if (m_guardHigh < H(i)) m_guardHigh = H(i);
  }
  void LowerGuardLow(int i) {
    if (m_guardLow == kNoGuard || L(i) < m_guardLow) m_guardLow = L(i);
  }
  // An equal low passes here but not in the strict form: with the guard at 10, a bottom at 10 is
  // open only for this test.
  bool LowOpen(int i) const { return m_guardLow == kNoGuard || m_guardLow >= L(i); }
  bool LowOpenStrict(int i) const { return m_guardLow == kNoGuard || m_guardLow > L(i); }

  // Overwrites m_g on every call, even a refused one. The waiver matters only under the strict
  // checks; callers pass the gap flag of an earlier stroke, or 0 for a first stroke.
  bool Up(float reference, int b, int t, int waiver) {
    return m_strict ? m_engine.CheckUpStrokeStrict(reference, b, t, m_distance, m_g, waiver)
                    : m_engine.CheckUpStroke(reference, b, t, m_distance, m_g);
  }
  bool Down(float reference, int a, int b, int waiver) {
    return m_strict ? m_engine.CheckDownStrokeStrict(reference, a, b, m_distance, m_g, waiver)
                    : m_engine.CheckDownStroke(reference, a, b, m_distance, m_g);
  }
  // Rule set 2 takes the gap flag of a downward stroke from the gap test, rule set 3 from the check.
  int DownGap(int reference, int vertex) const {
    return m_strict ? m_g : (m_engine.HasGapBeyond(reference, vertex) ? 1 : 0);
  }

  TAF_ChanStroke UpStroke(int b, int t, int gap) const {
    TAF_ChanStroke s;
    s.bottomBar = b;
    s.bottomPrice = L(b);
    s.topBar = t;
    s.topPrice = H(t);
    s.dir = 1;
    s.gapFlag = gap;
    return s;
  }
  // Takes the top first, in the order the stroke runs. The record stores its ends as bottom and
  // top, so UpStroke can fill it and only the direction differs.
  TAF_ChanStroke DownStroke(int t, int b, int gap) const {
    TAF_ChanStroke s = UpStroke(b, t, gap);
    s.dir = -1;
    return s;
  }
  // Appends current; current becomes pending and pending becomes next.
  void AppendCurrent(const TAF_ChanStroke& next) {
    AppendStroke(m_strokes, m_cur);
    m_cur = m_pend;
    m_pend = next;
    m_state = 2;
  }
  TAF_ChanStroke PopStored() {
    TAF_ChanStroke s = m_strokes.back();
    m_strokes.pop_back();
    return s;
  }

  void TopVertex();
  void BottomVertex();
  void SearchTop();
  void SearchBottom();
  void LookAheadTop();
  void LookAheadBottom();

  TAF_ChanEngine& m_engine;
  TAF_ChanEngine::BarList& m_bars;
  TAF_ChanEngine::StrokeList& m_strokes;
  const int m_count;
  const int m_distance;
  const bool m_strict;
  // 0: no stroke yet; 1: only m_cur is valid; 2: m_cur and m_pend are both valid and m_pend
  // follows m_cur.
  int m_state = 0;
  TAF_ChanStroke m_cur, m_pend;
  // Highest top and lowest bottom refused since the last reset. A new stroke must reach or pass
  // them, so a lesser extreme cannot end a stroke where a greater one failed.
  float m_guardHigh = kNoGuard, m_guardLow = kNoGuard;
  // Used only in state 0: m_first is the vertex a first stroke may start from, m_second the best
  // opposite vertex seen since. Both return to -1 once a stroke is found.
  int m_first = -1, m_second = -1;
  // Gap flag of the latest check; read it before calling Up or Down again.
  int m_g = 0;
  int m_i = 0;
};

void RuleSet23Builder::TopVertex() {
  const int i = m_i;
  if (m_state == 0) return SearchTop();
  // While strokes are stored the state is 2, so this branch may read m_pend without testing
  // m_state.
  if (Stored()) {
    if (m_pend.dir == 1) {
      if (H(m_pend.topBar) < H(i) && m_guardHigh < H(i) && Up(m_cur.topPrice, m_pend.bottomBar, i, m_cur.gapFlag)) {
        m_pend.topBar = i;
        m_pend.topPrice = H(i);
        m_pend.gapFlag = m_g;
        ResetGuards();
      }
    } else if (m_guardHigh < H(i) && Up(m_pend.topPrice, m_pend.bottomBar, i, m_pend.gapFlag)) {
      AppendCurrent(UpStroke(m_pend.bottomBar, i, m_g));
      ResetGuards();
    } else {
      RaiseGuardHigh(i);
      // This top is above the start of the pending downward stroke, yet no upward stroke to it was
      // allowed. Later bars decide which of the two gives way.
      if (H(i) > H(m_cur.topBar) && i + 1 < m_count - 1) LookAheadTop();
    }
    return;
  }
  if (m_state == 1) {
    if (m_cur.dir == 1) {
      // An equal top also moves the end, so the later of two tops at 12 wins. Reference 0 switches
      // off the short-stroke route in the check.
      if (H(m_cur.topBar) <= H(i) && Up(0.0f, m_cur.bottomBar, i, 0)) {
        m_cur.topBar = i;
        m_cur.topPrice = H(i);
        m_cur.gapFlag = m_g;
        ResetGuards();
      }
    } else if (m_guardHigh <= H(i) && Up(m_cur.topPrice, m_cur.bottomBar, i, m_cur.gapFlag)) {
      m_pend = UpStroke(m_cur.bottomBar, i, m_g);
      m_state = 2;
      ResetGuards();
    } else {
      RaiseGuardHigh(i);
    }
    return;
  }
  if (m_pend.dir == 1) {
    if (H(m_pend.topBar) < H(i) && m_guardHigh < H(i)) {
      if (Up(m_cur.topPrice, m_pend.bottomBar, i, m_cur.gapFlag)) {
        m_pend.topBar = i;
        m_pend.topPrice = H(i);
        m_pend.gapFlag = m_g;
        ResetGuards();
      } else {
        // With nothing stored to take back, only m_pend is dropped. The refused top becomes the
        // guard, so the next upward stroke from m_cur's bottom must reach at least this price.
        m_state = 1;
        m_guardHigh = H(i);
        m_guardLow = kNoGuard;
      }
    }
  } else if (m_guardHigh <= H(i) && Up(m_pend.topPrice, m_pend.bottomBar, i, m_cur.gapFlag)) {
    AppendCurrent(UpStroke(m_pend.bottomBar, i, m_g));
    ResetGuards();
  } else {
    RaiseGuardHigh(i);
  }
}

void RuleSet23Builder::BottomVertex() {
  const int i = m_i;
  if (m_state == 0) return SearchBottom();
  if (Stored()) {
    if (m_pend.dir == -1) {
      if (L(m_pend.bottomBar) > L(i) && LowOpenStrict(i)) {
        if (Down(m_cur.bottomPrice, m_pend.topBar, i, m_cur.gapFlag)) {
          m_pend.bottomBar = i;
          m_pend.bottomPrice = L(i);
          m_pend.gapFlag = DownGap(m_cur.bottomBar, i);
          ResetGuards();
        } else {
          // Take back the newest stored stroke and look at this bottom again.
          m_pend = m_cur;
          m_cur = PopStored();
          m_state = 2;
          // Cancels the loop's increment. On the second pass m_pend is the former m_cur, an upward
          // stroke, and that branch does not step back, so the bar is not repeated endlessly.
          --m_i;
        }
      }
    } else if (LowOpen(i) && Down(m_pend.bottomPrice, m_pend.topBar, i, m_pend.gapFlag)) {
      // Saved first because AppendCurrent overwrites m_pend, and the gap test needs the bottom of
      // the stroke before the new one.
      const int formerBottom = m_pend.bottomBar;
      const int g = m_g;
      AppendCurrent(DownStroke(m_pend.topBar, i, 0));
      m_pend.gapFlag = m_strict ? g : DownGap(formerBottom, i);
      ResetGuards();
    } else {
      LowerGuardLow(i);
      if (L(i) < L(m_cur.bottomBar) && i + 1 < m_count - 1) LookAheadBottom();
    }
    return;
  }
  if (m_state == 1) {
    if (m_cur.dir == -1) {
      if (L(m_cur.bottomBar) >= L(i) && Down(0.0f, m_cur.topBar, i, 0)) {
        m_cur.bottomBar = i;
        m_cur.bottomPrice = L(i);
        m_cur.gapFlag = m_g;
        ResetGuards();
      }
    } else if (LowOpen(i) && Down(m_cur.bottomPrice, m_cur.topBar, i, m_cur.gapFlag)) {
      m_pend = DownStroke(m_cur.topBar, i, m_g);
      m_state = 2;
      ResetGuards();
    } else {
      LowerGuardLow(i);
    }
    return;
  }
  if (m_pend.dir == -1) {
    if (L(m_pend.bottomBar) > L(i) && LowOpenStrict(i)) {
      if (Down(m_cur.bottomPrice, m_pend.topBar, i, m_pend.gapFlag)) {
        m_pend.bottomBar = i;
        m_pend.bottomPrice = L(i);
        m_pend.gapFlag = m_g;
        ResetGuards();
      } else {
        m_state = 1;
        m_guardLow = L(i);
        m_guardHigh = kNoGuard;
      }
    }
  } else if (LowOpen(i) && Down(m_pend.bottomPrice, m_pend.topBar, i, m_pend.gapFlag)) {
    AppendCurrent(DownStroke(m_pend.topBar, i, m_g));
    ResetGuards();
  } else {
    LowerGuardLow(i);
    if (L(i) < L(m_cur.bottomBar) && i + 1 < m_count - 1) LookAheadBottom();
  }
}

void RuleSet23Builder::SearchTop() {
  const int i = m_i;
  if (m_first < 0) {
    m_first = i;
  } else if (m_bars[m_first].fractal == 1) {
    // Without a bottom in between there is nothing to start an upward stroke from, and the first
    // top stays.
    if (m_second < 0) return;
    if (m_guardHigh <= H(i) && Up(0.0f, m_second, i, 0)) {
      m_cur = UpStroke(m_second, i, 0);
      m_state = 1;
      m_first = m_second = -1;
      ResetGuards();
    } else if (H(m_first) <= H(i)) {
      m_first = i;
      m_guardHigh = H(i);
    } else {
      RaiseGuardHigh(i);
    }
  } else if (m_guardHigh <= H(i) && Up(0.0f, m_first, i, 0)) {
    m_cur = UpStroke(m_first, i, 0);
    m_state = 1;
    m_first = m_second = -1;
    ResetGuards();
  } else if (m_second < 0 || H(m_second) <= H(i)) {
    m_second = i;
    m_guardHigh = H(i);
  }
}

void RuleSet23Builder::SearchBottom() {
  const int i = m_i;
  if (m_first < 0) {
    m_first = i;
  } else if (m_bars[m_first].fractal == -1) {
    if (m_second < 0) return;
    if (LowOpen(i) && Down(0.0f, m_second, i, 0)) {
      m_cur = DownStroke(m_second, i, 0);
      m_state = 1;
      m_first = m_second = -1;
      ResetGuards();
    } else if (L(m_first) >= L(i)) {
      m_first = i;
      m_guardLow = L(i);
    } else {
      LowerGuardLow(i);
    }
  } else if (LowOpen(i) && Down(0.0f, m_first, i, 0)) {
    m_cur = DownStroke(m_first, i, 0);
    m_state = 1;
    m_first = m_second = -1;
    ResetGuards();
  } else if (m_second < 0 || L(m_second) >= L(i)) {
    m_second = i;
    m_guardLow = L(i);
  }
}

// Scans for whichever comes first: a higher top that passes the check, or a bottom below the
// pending one. If neither turns up, nothing changes and the raised guard stands.
void RuleSet23Builder::LookAheadTop() {
  const int i = m_i;
  const int b = m_pend.bottomBar;
  for (int k = i + 1; k < m_count - 1; ++k) {
    if (m_bars[k].fractal == 1 && H(k) > H(i)) {
      if (!Up(m_pend.topPrice, b, k, m_pend.gapFlag)) continue;
      AppendCurrent(UpStroke(b, k, m_g));
      ResetGuards();
      m_i = k;
      return;
    }
    if (m_bars[k].fractal != -1 || !(L(k) < L(b))) continue;
    bool reachedFirst = false;
    const int counted = CountEngulfedStrokes(m_strokes, H(i), L(b), reachedFirst);
    if (m_strokes.empty() || reachedFirst || counted > 5) {
      AppendCurrent(UpStroke(b, i, 0));  // forced, although the check refused it
      ResetGuards();
      return;
    }
    // Drops the counted strokes; the held m_cur and m_pend are replaced below. With 10 stored and
    // 2 counted, 8 remain, then 7 or 6 after one or two pops.
    m_strokes.resize(m_strokes.size() - counted);
    const TAF_ChanStroke s = PopStored();
    if (s.dir == 1) {
      // If s tops at 12 and H(i) is 11, s stays current and the new pending stroke falls from 12
      // to bar k. At 13, s is dropped too and the stroke before it is followed by a rise to i.
      if (H(i) < s.topPrice) {
        m_cur = s;
        m_pend = DownStroke(s.topBar, k, 0);
        m_i = k;
      } else {
        m_cur = PopStored();
        m_pend = UpStroke(m_cur.bottomBar, i, 0);
      }
    } else if (L(b) > s.bottomPrice) {
      m_cur = s;
      m_pend = UpStroke(s.bottomBar, i, 0);
    } else {
      m_cur = PopStored();
      m_pend = DownStroke(m_cur.topBar, k, 0);
      m_i = k;
    }
    m_state = 2;
    ResetGuards();
    return;
  }
}

void RuleSet23Builder::LookAheadBottom() {
  const int i = m_i;
  const int t = m_pend.topBar;
  // Must be read before AppendCurrent, which makes the list non-empty. Rule set 2 uses the gap
  // test only if strokes were stored on entry; otherwise the check's flag stays.
  const bool stored = Stored();
  for (int k = i + 1; k < m_count - 1; ++k) {
    if (m_bars[k].fractal == -1 && L(k) < L(i)) {
      if (!Down(m_pend.bottomPrice, t, k, m_pend.gapFlag)) continue;
      const int formerBottom = m_pend.bottomBar;
      const int g = m_g;
      AppendCurrent(DownStroke(t, k, 0));
      m_pend.gapFlag = (!m_strict && stored) ? DownGap(formerBottom, k) : g;
      ResetGuards();
      m_i = k;
      return;
    }
    if (m_bars[k].fractal != 1 || !(H(k) > H(t))) continue;
    bool reachedFirst = false;
    const int counted = CountEngulfedStrokes(m_strokes, H(t), L(i), reachedFirst);
    if (m_strokes.empty() || reachedFirst || counted > 5) {
      AppendCurrent(DownStroke(t, i, 0));
      ResetGuards();
      return;
    }
    m_strokes.resize(m_strokes.size() - counted);
    const TAF_ChanStroke s = PopStored();
    // Mirror of LookAheadTop. Where the new pending stroke ends at k, m_i jumps there; where it
    // ends at i, the loop goes on at i + 1 and meets k again.
    if (s.dir == -1) {
      if (L(i) > s.bottomPrice) {
        m_cur = s;
        m_pend = UpStroke(s.bottomBar, k, 0);
        m_i = k;
      } else {
        m_cur = PopStored();
        m_pend = DownStroke(m_cur.topBar, i, 0);
      }
    } else if (H(t) < s.topPrice) {
      m_cur = s;
      m_pend = DownStroke(s.topBar, i, 0);
    } else {
      m_cur = PopStored();
      m_pend = UpStroke(m_cur.bottomBar, k, 0);
      m_i = k;
    }
    m_state = 2;
    ResetGuards();
    return;
  }
}

}  // namespace

bool TAF_ChanEngine::LongEnough(int i, int j, int distance) const {
  if (!(j - i > distance)) return false;
  // With distance 2, bars 10 and 13 are far enough apart by index, but their extremeBar values
  // must also differ by at least 4. Distance 3 needs no second test. The cast keeps the
  // subtraction from overflowing.
  return distance == 3 || static_cast<int64_t>(m_Bars[j].extremeBar) - m_Bars[i].extremeBar > 3;
}

int TAF_ChanEngine::CheckUpStroke(float reference, int b, int t, int distance, int& gap) const {
  // Waiver 1 skips the comparison with the bar before the start, the only thing that sets the
  // strict check apart.
  return CheckUpStrokeStrict(reference, b, t, distance, gap, 1);
}

// Needs valid bars at b - 1, b + 1 and t - 1. A long enough stroke is decided by its prices alone
// and leaves gap at 0, so failing them does not fall through to the gap route. That route also
// needs a non-zero reference below the next bar's high.
int TAF_ChanEngine::CheckUpStrokeStrict(float reference, int b, int t, int distance, int& gap, int waiver) const {
  gap = 0;
  const TAF_ChanBar &bottom = m_Bars[b], &next = m_Bars[b + 1], &before = m_Bars[b - 1], &top = m_Bars[t];
  if (LongEnough(b, t, distance))
    return top.workLow > bottom.workLow && m_Bars[t - 1].workLow > bottom.workLow && top.workHigh > next.workHigh &&
           (waiver == 1 || top.workHigh > before.workHigh);
  // A short stroke that starts with a price gap away from its bottom.
  if (bottom.lastRawHigh < next.firstRawLow && reference < next.workHigh && reference != 0.0f) {
    gap = 1;
    return 1;
  }
  return 0;
}

int TAF_ChanEngine::CheckDownStroke(float reference, int a, int b, int distance, int& gap) const {
  return CheckDownStrokeStrict(reference, a, b, distance, gap, 1);
}

// Mirror of the upward check: for the gap route the reference must lie above the low of the bar
// after the top, and 0 again rules the route out.
int TAF_ChanEngine::CheckDownStrokeStrict(float reference, int a, int b, int distance, int& gap, int waiver) const {
  gap = 0;
  const TAF_ChanBar &top = m_Bars[a], &next = m_Bars[a + 1], &before = m_Bars[a - 1], &bottom = m_Bars[b];
  if (LongEnough(a, b, distance))
    return bottom.workHigh < top.workHigh && m_Bars[b - 1].workHigh < top.workHigh && bottom.workLow < next.workLow &&
           (waiver == 1 || bottom.workLow < before.workLow);
  if (top.lastRawLow > next.firstRawHigh && reference > next.workLow && reference != 0.0f) {
    gap = 1;
    return 1;
  }
  return 0;
}

void TAF_ChanEngine::BuildStrokesRuleSet2(int variant) { RuleSet23Builder(*this, variant, false).Run(); }
void TAF_ChanEngine::BuildStrokesRuleSet3(int variant) { RuleSet23Builder(*this, variant, true).Run(); }
