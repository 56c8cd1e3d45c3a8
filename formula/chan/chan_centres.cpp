// Centres: zones where three or more successive strokes (or segments) overlap. Two passes
// alternate: the upward pass walks the down list (a centre of a rising move), the downward
// pass the up list. The downward pass is the upward one on mirrored records (prices negated,
// top and bottom exchanged), except where noted.
#include <algorithm>

#include "formula/chan/chan_engine.h"

namespace {

using StrokeList = TAF_ChanEngine::StrokeList;

// The bar fields a search writes; the level, point and end-of-list marks are shared.
struct CentreFields {
  int32_t TAF_ChanBar::*mark;
  int32_t TAF_ChanBar::*aux;
  float TAF_ChanBar::*high;
  float TAF_ChanBar::*low;
};

constexpr CentreFields kStrokeFields{&TAF_ChanBar::strokeCentreMark, &TAF_ChanBar::strokeCentreAux,
                                     &TAF_ChanBar::strokeCentreHigh, &TAF_ChanBar::strokeCentreLow};
constexpr CentreFields kSegmentFields{&TAF_ChanBar::segmentCentreMark, &TAF_ChanBar::segmentCentreAux,
                                      &TAF_ChanBar::segmentCentreHigh, &TAF_ChanBar::segmentCentreLow};

class CentreSearch {
 public:
  CentreSearch(TAF_ChanEngine& engine, const CentreFields& fields, int type)
      : m_engine(engine), m_fields(fields), m_type(type) {}
  void Run();

 private:
  enum class Next { SamePass, SwitchPass, End };
  enum class State { None, NewHigh, Breakout };

  // Accessors of the current pass.
  const StrokeList& Walk() const { return m_up ? m_engine.m_DownStrokes : m_engine.m_UpStrokes; }
  const StrokeList& Entry() const { return m_up ? m_engine.m_UpStrokes : m_engine.m_DownStrokes; }
  int& WalkPos() { return m_up ? m_downPos : m_upPos; }
  int& EntryPos() { return m_up ? m_upPos : m_downPos; }
  float Hi(const TAF_ChanStroke& s) const { return m_up ? s.topPrice : -s.bottomPrice; }
  float Lo(const TAF_ChanStroke& s) const { return m_up ? s.bottomPrice : -s.topPrice; }
  int32_t Peak(const TAF_ChanStroke& s) const { return m_up ? s.topBar : s.bottomBar; }
  int32_t Base(const TAF_ChanStroke& s) const { return m_up ? s.bottomBar : s.topBar; }

  Next Sweep();
  // The entry-list stroke from e to e+4 reaching furthest; with a stop bar, the look ends
  // after the candidate that peaks there.
  int Best(int e, bool useStop, int32_t stopBar) const;
  Next RecordAfterBest(int best, int a, int b, bool searchEnd, int endBarIndex);
  void RecordStart(int a);
  void RecordEnd(int32_t bar, int b);
  void SetTradePoint(int32_t bar, float value) {
    if (TAF_ChanBar* p = m_engine.BarOrNull(bar)) p->tradePoint = value;
  }
  void SetLevelMark(int32_t bar) {
    if (TAF_ChanBar* p = m_engine.BarOrNull(bar)) p->levelMark = m_up ? 5 : 6;
  }

  TAF_ChanEngine& m_engine;
  const CentreFields& m_fields;
  int m_type;
  bool m_up = true;
  int m_downPos = 0, m_upPos = 0;
  // The centre being recorded, in mirrored prices.
  float m_zg = 0, m_zd = 0, m_extreme = 0;
};

void CentreSearch::Run() {
  TAF_ChanEngine& e = m_engine;
  if (e.m_DownStrokes.empty() || e.m_UpStrokes.empty()) return;
  // A series that begins with a downward stroke starts with the downward pass.
  m_up = !(e.m_DownStrokes.front().topBar <= e.m_UpStrokes.front().bottomBar);
  for (TAF_ChanBar& bar : e.m_Bars) {
    bar.*m_fields.mark = 0;
    bar.tradePoint = 0.0f;
    bar.levelMark = 0;
  }
  // Every sweep moves one of the two positions forward, so the loop ends.
  for (;;) {
    const Next next = Sweep();
    if (next == Next::End) return;
    if (next == Next::SwitchPass) m_up = !m_up;
  }
}

int CentreSearch::Best(int e, bool useStop, int32_t stopBar) const {
  const StrokeList& v = Entry();
  int best = e;
  for (int k = e + 1; k <= e + 4 && k < static_cast<int>(v.size()); ++k) {
    if (Hi(v[k]) > Hi(v[best])) best = k;
    if (useStop && Peak(v[k]) == stopBar) break;
  }
  return best;
}

void CentreSearch::RecordStart(int a) {
  TAF_ChanBar* bar = m_engine.BarOrNull(Peak(Walk()[a]));
  if (!bar) return;
  bar->*m_fields.mark = m_up ? 1 : 3;
  bar->*m_fields.high = m_up ? m_zg : -m_zd;
  bar->*m_fields.low = m_up ? m_zd : -m_zg;
  if (m_up) bar->centreLevelHigh = m_extreme;
  else bar->centreLevelLow = -m_extreme;
}

void CentreSearch::RecordEnd(int32_t endBar, int b) {
  auto mark = [&](TAF_ChanBar& bar) {
    bar.*m_fields.mark = m_up ? 2 : 4;
    bar.*m_fields.high = m_up ? m_zg : -m_zd;
    bar.*m_fields.low = m_up ? m_zd : -m_zg;
  };
  auto level = [&](TAF_ChanBar& bar) {
    if (m_up) bar.centreLevelHigh = m_extreme;
    else bar.centreLevelLow = -m_extreme;
  };
  if (TAF_ChanBar* bar = m_engine.BarOrNull(endBar)) {
    bar->*m_fields.aux = m_up ? 2 : 4;
    level(*bar);
    if (m_type == 2) mark(*bar);
  }
  if (m_type == 1)
    if (TAF_ChanBar* bar = m_engine.BarOrNull(Base(Walk()[b]))) {
      mark(*bar);
      level(*bar);
    }
}

// Records a centre whose next sweep starts after the best entry stroke (the pass switches);
// the end bar is either found from that stroke or given.
CentreSearch::Next CentreSearch::RecordAfterBest(int best, int a, int b, bool searchEnd, int endBarIndex) {
  const StrokeList& w = Walk();
  const StrokeList& v = Entry();
  if (best == static_cast<int>(v.size()) - 1) return Next::End;
  EntryPos() = best + 1;
  RecordStart(a);
  int endIndex = endBarIndex;
  if (searchEnd) {
    // The walk-list stroke ending where the stroke after the best one starts; the centre
    // ends at the stroke before it.
    int d = WalkPos();
    while (d < static_cast<int>(w.size()) && Base(w[d]) != Base(v[best + 1])) ++d;
    endIndex = d - 1;
  }
  if (endIndex >= 0 && endIndex < static_cast<int>(w.size())) RecordEnd(Base(w[endIndex]), b);
  return Next::SwitchPass;
}

CentreSearch::Next CentreSearch::Sweep() {
  const StrokeList& w = Walk();
  const StrokeList& v = Entry();
  const int wn = static_cast<int>(w.size());
  const int vn = static_cast<int>(v.size());
  int a = WalkPos(), b = 0, e = -1;
  for (;;) {
    if (a >= wn - 1) return Next::End;
    b = a + 1;
    if (!(Lo(w[a]) < Hi(w[b]) && Hi(w[a]) > Lo(w[b]))) {
      a = b;
      continue;
    }
    if (b == wn - 1) {
      SetLevelMark(Base(w[b]));
    } else if (b + 1 == wn - 1) {
      SetLevelMark(Base(w[b + 1]));
      SetLevelMark(Base(w[b]));
    }
    e = -1;
    for (int k = EntryPos(); k < vn; ++k)
      if (Peak(v[k]) == Peak(w[a])) {
        e = k;
        break;
      }
    if (e < 0) return Next::End;

    if (Lo(w[a]) < Lo(v[e])) {
      bool flag = false;
      for (int k = b + 1; k < wn && k <= b + 4; ++k)
        if (Hi(w[k]) > Hi(w[b]) && Hi(w[k]) > Hi(w[b + 1])) flag = true;
      if (flag) {
        WalkPos() = b;
        return Next::SamePass;
      }
      if (e == vn - 1) return Next::End;
      EntryPos() = e + 1;
      return Next::SwitchPass;
    }
    if (Lo(w[b]) < Lo(v[e])) {
      if (e + 3 >= vn) return Next::End;
      bool flag = false;
      for (int k = e + 3; k < vn && k <= e + 6; ++k)
        if (Hi(v[k]) > Hi(v[e + 2]) && Hi(v[k]) > Hi(v[e + 3])) flag = true;
      if (flag) {
        if (b + 1 >= wn) return Next::End;
        WalkPos() = b + 1;
        return Next::SamePass;
      }
      EntryPos() = e + 1;
      return Next::SwitchPass;
    }
    m_zg = std::min(Hi(w[a]), Hi(w[b]));
    m_zd = std::max(Lo(w[a]), Lo(w[b]));
    m_extreme = std::max(Hi(w[a]), Hi(w[b]));
    if (m_zg < Lo(v[e]) || m_zd > Hi(v[e])) {
      a = b;
      continue;
    }
    break;
  }

  // Extension over the following walk-list strokes.
  int count = 0, x = -1, last = -1, firstExit = -1;
  State state = State::None;
  bool aboveWithoutNewHigh = false, fellBelow = false, ranPast = true;
  const float hiA = Hi(w[a]), hiB = Hi(w[b]);
  for (int c = b + 1; c < wn; ++c) {
    const float hi = Hi(w[c]), lo = Lo(w[c]);
    if (lo <= m_zg && hi >= m_zd) {
      ++count;
      if (hi > hiA && hi > hiB) state = State::NewHigh;
      m_extreme = std::max(m_extreme, hi);
      if (count == 3) {
        ranPast = false;
        break;
      }
    } else if (lo > m_zg) {
      if (firstExit < 0) last = firstExit = c - 1;
      ++count;
      if (hi > hiA && hi > hiB) {
        state = State::Breakout;
        x = c;
        ranPast = false;
        break;
      }
      aboveWithoutNewHigh = true;
      if (count == 3) {
        ranPast = false;
        break;
      }
    } else {
      if (firstExit < 0) firstExit = c - 1;
      last = c - 1;
      fellBelow = true;
      x = c;
      ranPast = false;
      break;
    }
  }

  bool endOfData = false;
  if (ranPast) {
    if (state == State::NewHigh) endOfData = true;
    else if (state == State::None && Base(v.back()) == Base(w.back()) && Hi(v.back()) > hiA && Hi(v.back()) > hiB)
      endOfData = true;
  }

  if (endOfData) {
    RecordStart(a);
    RecordEnd(Base(w.back()), b);
    return Next::End;  // the last sweep
  }
  if (state == State::None) {
    if (e == vn - 1) return Next::End;
    EntryPos() = e + 1;
    return Next::SwitchPass;
  }
  const bool r2 = state == State::Breakout || (fellBelow && aboveWithoutNewHigh);
  if (!r2) {
    if (fellBelow) {
      // The stroke that fell back below marks the opposite point; the upward pass stops its
      // best-stroke look at the stroke into the last inside one, the downward pass at the
      // stroke into the one that fell back.
      SetTradePoint(Peak(w[x]), m_up ? -1.0f : 1.0f);
      return RecordAfterBest(Best(e, true, m_up ? Peak(w[last]) : Peak(w[x])), a, b, true, -1);
    }
    return RecordAfterBest(Best(e, false, 0), a, b, true, -1);
  }
  SetTradePoint(Base(w[x]), m_up ? 1.0f : -1.0f);
  int k = last - a;
  for (int next = last + 1; k < 3; ++next, ++k) {
    if (next >= wn) break;
    if (Lo(w[next]) < m_zg) return RecordAfterBest(Best(e, false, 0), a, b, false, firstExit);
  }
  WalkPos() = last + 1;
  RecordStart(a);
  RecordEnd(Base(w[firstExit]), b);
  return Next::SamePass;
}

}  // namespace

void TAF_ChanEngine::BuildStrokeCentres(int type) { CentreSearch(*this, kStrokeFields, type).Run(); }

void TAF_ChanEngine::BuildSegmentCentres(int type) { CentreSearch(*this, kSegmentFields, type).Run(); }

void TAF_ChanEngine::BuildSegmentLists() {
  m_DownStrokes.clear();
  m_UpStrokes.clear();
  for (TAF_ChanStroke& s : RecordsBetweenMarks(&TAF_ChanBar::segmentMark)) {
    s.dir = 0;  // a segment record tells its side by strokeAux
    (s.strokeAux == 1 ? m_UpStrokes : m_DownStrokes).push_back(s);
  }
}
