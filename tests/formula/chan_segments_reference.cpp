// The segment search as it stood before its scans jumped over the records that cannot matter:
// every scan walks its list from the first record. Kept only as the reference the faster
// search must agree with.
#include "tests/formula/chan_segments_reference.h"

#include <cstddef>

namespace chan_segments_reference {
namespace {

using StrokeList = TAF_ChanEngine::StrokeList;

// The search is written once, for an up segment (feature sequence of down strokes ending at a
// top fractal). A down segment runs the same search on mirrored records: prices negated with
// top and bottom exchanged, and the two vertex bars exchanged.
struct SegmentSide {
  bool up;
  float Hi(const TAF_ChanStroke& s) const { return up ? s.topPrice : -s.bottomPrice; }
  float Lo(const TAF_ChanStroke& s) const { return up ? s.bottomPrice : -s.topPrice; }
  // The vertex a segment of this side ends at, and the other one.
  int32_t Far(const TAF_ChanStroke& s) const { return up ? s.topBar : s.bottomBar; }
  int32_t Near(const TAF_ChanStroke& s) const { return up ? s.bottomBar : s.topBar; }
  float Mirror(float price) const { return up ? price : -price; }
};

struct Element {
  float hi = 0, lo = 0;
};

struct SearchResult {
  bool confirmed = false;
  bool dropped = false;
  int e2 = -1;     // E2's record in the searched list
  int third = -1;  // the record that completed the fractal
  int32_t anchor = 0;
};

class SegmentSearch {
 public:
  SegmentSearch(const SegmentSide& side, const StrokeList& main, const StrokeList& opposite, bool initial,
                int32_t threshold, float ref1, float ref2)
      : m_side(side), m_main(main), m_opposite(opposite), m_initial(initial), m_threshold(threshold),
        m_ref1(side.Mirror(ref1)), m_ref2(side.Mirror(ref2)), m_ref1IsZero(ref1 == 0.0f) {}

  SearchResult Run();

 private:
  enum class Outcome { Confirmed, Dropped, ContinueAfterThird, ShiftE2 };

  Element Of(const TAF_ChanStroke& s) const { return {m_side.Hi(s), m_side.Lo(s)}; }
  void TakeE2(size_t index) {
    m_e2 = Of(m_main[index]);
    m_e2Record = static_cast<int>(index);
    m_anchor = m_side.Near(m_main[index]);
  }
  Outcome EndTest(size_t third, size_t& shiftTo) const;
  // The record of the searched list that starts at bar n1, looked up from `from` on.
  bool FindStartingAt(int32_t n1, size_t from, size_t& found) const;

  const SegmentSide& m_side;
  const StrokeList& m_main;
  const StrokeList& m_opposite;
  bool m_initial;
  int32_t m_threshold;
  float m_ref1, m_ref2;
  bool m_ref1IsZero;

  Element m_e1, m_e2;
  int m_e2Record = -1;
  int32_t m_anchor = 0;
};

SearchResult SegmentSearch::Run() {
  bool hasE1 = false;
  SearchResult result;
  for (size_t i = 0; i < m_main.size(); ++i) {
    const TAF_ChanStroke& r = m_main[i];
    if (m_side.Far(r) < m_threshold) continue;
    const float rh = m_side.Hi(r), rl = m_side.Lo(r);
    if (!hasE1) {
      m_e1 = {rh, rl};
      hasE1 = true;
    } else if (m_e2Record < 0) {
      if (rh > m_e1.hi && rl > m_e1.lo) TakeE2(i);
      else if (rh < m_e1.hi && rl < m_e1.lo) continue;
      else if (rh > m_e1.hi) TakeE2(i);
      else m_e1.lo = rl;
    } else if (rh < m_e2.hi && rl < m_e2.lo) {
      size_t shiftTo = i;
      switch (EndTest(i, shiftTo)) {
        case Outcome::Confirmed:
          result.confirmed = true;
          result.third = static_cast<int>(i);
          result.e2 = m_e2Record;
          result.anchor = m_anchor;
          return result;
        case Outcome::Dropped:
          result.dropped = true;
          result.e2 = m_e2Record;
          result.anchor = m_anchor;
          return result;
        case Outcome::ContinueAfterThird: break;
        case Outcome::ShiftE2:
          m_e1 = m_e2;
          TakeE2(shiftTo);
          i = shiftTo;
          break;
      }
    } else if (rh > m_e2.hi && rl > m_e2.lo) {
      m_e1 = m_e2;
      TakeE2(i);
    } else if (rh < m_e2.hi) {
      m_e2.lo = rl;  // merged: E2 keeps its record
      m_anchor = m_side.Near(r);
    } else {
      m_e1 = m_e2;
      TakeE2(i);
    }
  }
  result.e2 = m_e2Record;
  result.anchor = m_anchor;
  return result;
}

bool SegmentSearch::FindStartingAt(int32_t n1, size_t from, size_t& found) const {
  // The record starting at n1 never lies before the third record of a fractal: looking from
  // there on also keeps the search moving forward on any list.
  for (size_t k = from; k < m_main.size(); ++k)
    if (m_side.Far(m_main[k]) == n1) {
      found = k;
      return true;
    }
  return false;
}

SegmentSearch::Outcome SegmentSearch::EndTest(size_t third, size_t& shiftTo) const {
  const TAF_ChanStroke& r2 = m_main[m_e2Record];
  bool gap;
  if (m_initial) {
    gap = m_e2.lo > m_e1.hi;
  } else {
    // A zero reference never counts for the up side; for the down side it cannot pass.
    gap = m_e1.hi < m_side.Lo(r2) && m_ref1 < m_side.Lo(r2) && !(m_side.up && m_ref1IsZero);
  }
  if (!gap) return Outcome::Confirmed;

  // Pre-scan of the following segment's feature sequence.
  int32_t n1 = 0, n2 = 0, n3 = 0;
  for (const TAF_ChanStroke& s : m_opposite) {
    if (m_side.Near(s) < m_anchor) continue;
    if (n1 == 0 && m_side.Hi(s) > m_e2.hi) n1 = m_side.Far(s);
    if (!m_initial) {
      if (n2 == 0 && (m_side.Lo(s) < m_e1.hi || m_side.Lo(s) < m_ref1)) n2 = m_side.Near(s);
      if (n3 == 0 && m_side.Lo(s) < m_ref2) n3 = m_side.Near(s);
    }
    if (n1 != 0 && (m_initial || n2 != 0)) break;
  }

  // The confirming sequence looks for the opposite fractal.
  bool hasF1 = false, hasF2 = false, found = false;
  Element f1, f2;
  const TAF_ChanStroke* confirming = nullptr;
  const TAF_ChanStroke* f2Record = nullptr;
  for (const TAF_ChanStroke& s : m_opposite) {
    if (m_side.Near(s) < m_anchor) continue;
    const float sh = m_side.Hi(s), sl = m_side.Lo(s);
    if (!hasF1) {
      f1 = {sh, sl};
      hasF1 = true;
    } else if (!hasF2) {
      if (sh < f1.hi && sl < f1.lo) {
        f2 = {sh, sl};
        f2Record = &s;
        hasF2 = true;
      } else if (sh > f1.hi && sl > f1.lo) {
        continue;
      } else if (f1.lo > sl) {
        f1.lo = sl;
      } else {
        f1.hi = sh;
      }
    } else if (sh > f2.hi && sl > f2.lo) {
      found = true;
      confirming = &s;
      break;
    } else if (sh < f2.hi && sl < f2.lo) {
      f1 = f2;
      f2 = {sh, sl};
      f2Record = &s;
    } else if (sl > f2.lo) {
      f2.hi = sh;
    } else {
      f2.lo = sl;
      f2Record = &s;
    }
  }

  bool confirmed;
  if (m_initial) {
    confirmed = found && (n1 == 0 || m_side.Far(*confirming) < n1);
    // A late confirmation of the first up segment is passed over without the look-up.
    if (!confirmed && found && m_side.up) return Outcome::ContinueAfterThird;
  } else {
    confirmed = found && (m_side.Far(*confirming) < n1 || n1 == 0 ||
                          (n2 != 0 && n2 < n1 && (m_side.Far(*f2Record) < n1 || (n3 > 0 && n3 < n1))));
  }
  if (confirmed) return Outcome::Confirmed;
  if (n1 == 0) return Outcome::Dropped;
  return FindStartingAt(n1, third, shiftTo) ? Outcome::ShiftE2 : Outcome::ContinueAfterThird;
}

}  // namespace

void BuildSegments(TAF_ChanEngine& engine) {
  const int n = engine.BarCount();
  if (n < 22) return;
  engine.FinishStrokes();
  const SegmentSide upSide{true}, downSide{false};
  StrokeList& ups = engine.m_UpStrokes;
  StrokeList& downs = engine.m_DownStrokes;

  // The first segment: whichever of the two initial candidates ends first.
  const SearchResult upFirst = SegmentSearch(upSide, downs, ups, true, 0, 0.0f, 0.0f).Run();
  const SearchResult downFirst = SegmentSearch(downSide, ups, downs, true, 0, 0.0f, 0.0f).Run();
  const int upCandidate = downs.empty() || upFirst.dropped ? -1 : (upFirst.e2 >= 0 ? upFirst.e2 : 0);
  const int downCandidate = ups.empty() || downFirst.dropped ? -1 : (downFirst.e2 >= 0 ? downFirst.e2 : 0);
  const int64_t topEnd = upCandidate >= 0 ? downs[upCandidate].topBar : n;
  const int64_t bottomEnd = downCandidate >= 0 ? ups[downCandidate].bottomBar : n;

  bool seekUp = false, running = true;
  int32_t threshold = 0;
  float ref1 = 0.0f, ref2 = 0.0f;
  if (bottomEnd < topEnd) {
    ups[downCandidate].strokeAux = -1;
    seekUp = true;
    threshold = downFirst.anchor;
    ref2 = ups[downCandidate].bottomPrice;
  } else if (topEnd < bottomEnd) {
    downs[upCandidate].strokeAux = 1;
    seekUp = false;
    threshold = upFirst.anchor;
    ref2 = downs[upCandidate].topPrice;
  } else {
    running = false;
  }

  // Each confirmed end takes at least one record, so the phases are bounded by the lists.
  for (size_t phase = 0; running && phase <= ups.size() + downs.size(); ++phase) {
    const SegmentSide& side = seekUp ? upSide : downSide;
    StrokeList& main = seekUp ? downs : ups;
    const StrokeList& opposite = seekUp ? ups : downs;
    const SearchResult found = SegmentSearch(side, main, opposite, false, threshold, ref1, ref2).Run();
    if (!found.confirmed) {
      // The unfinished last segment stands at its furthest known extreme.
      if (!found.dropped && found.e2 >= 0) {
        const TAF_ChanStroke& r2 = main[found.e2];
        int32_t j = side.Far(r2);
        if (!opposite.empty() && side.Far(opposite.back()) > j && side.Hi(opposite.back()) > side.Hi(r2))
          j = side.Far(opposite.back());
        if (TAF_ChanBar* bar = engine.BarOrNull(j)) bar->segmentMark = seekUp ? 2 : -2;
      }
      break;
    }
    TAF_ChanStroke& r2 = main[found.e2];
    const TAF_ChanStroke& third = main[found.third];
    TAF_ChanBar* low = engine.BarOrNull(third.bottomBar);
    TAF_ChanBar* high = engine.BarOrNull(third.topBar);
    if (seekUp) {
      r2.strokeAux = 1;
      if (low) low->featureMark = 1;
      if (high) high->featureMark = 2;
      ref1 = r2.bottomPrice;
      ref2 = r2.topPrice;
    } else {
      r2.strokeAux = -1;
      if (low) low->featureMark = 3;
      if (high) high->featureMark = 4;
      ref1 = r2.topPrice;
      ref2 = r2.bottomPrice;
    }
    threshold = found.anchor;
    seekUp = !seekUp;
  }

  for (const TAF_ChanStroke& s : ups)
    if (s.strokeAux == -1)
      if (TAF_ChanBar* bar = engine.BarOrNull(s.bottomBar)) bar->segmentMark = -1;
  for (const TAF_ChanStroke& s : downs)
    if (s.strokeAux == 1)
      if (TAF_ChanBar* bar = engine.BarOrNull(s.topBar)) bar->segmentMark = 1;
}

}  // namespace chan_segments_reference
