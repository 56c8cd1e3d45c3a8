// Segments: runs of strokes that end where the feature sequence (the strokes against the
// segment's direction) forms a fractal. A fractal whose first two elements leave a gap needs
// the feature sequence of the following segment to confirm it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "formula/chan/chan_engine.h"
#include "formula/chan/chan_first_below.h"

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

// Where a search's scans begin and how they move on. Every scan passes over the records
// before a bar (the phase's threshold, a candidate's anchor); on lists in bar order those
// records are a prefix, found by bisection. The scans of the following segment's feature
// sequence can also pass over long runs of records that change nothing (a long rise holds no
// confirming fractal): on long lists they jump to the next record that may matter, so a series
// of many segment candidates costs n log n rather than the square of the strokes. Lists out of
// bar order or holding a NaN price (never built by the stroke builders) are scanned record by
// record.
class SegmentScans {
 public:
  // A side's opposite list as rows of its mirrored prices.
  struct Rows {
    TAF_ChanFirstBelow hi, lo, negatedHi;
  };

  SegmentScans(const StrokeList& ups, const StrokeList& downs, const SegmentSide& upSide,
               const SegmentSide& downSide)
      : m_ordered(Usable(ups) && Usable(downs)) {
    // Short lists scan quickly enough record by record.
    constexpr size_t kJumpFrom = 64;
    if (!m_ordered || ups.size() + downs.size() < kJumpFrom) return;
    m_rows[1] = RowsOf(ups, upSide);  // the opposite list of an up segment
    m_rows[0] = RowsOf(downs, downSide);
  }

  // The first record whose vertex (Far or Near of the side) is not before `bar`.
  template <class Vertex>
  size_t From(const StrokeList& list, int32_t bar, Vertex vertex) const {
    if (!m_ordered) return 0;
    const auto at = std::partition_point(list.begin(), list.end(),
                                         [&](const TAF_ChanStroke& s) { return vertex(s) < bar; });
    return static_cast<size_t>(at - list.begin());
  }
  bool Ordered() const { return m_ordered; }
  // The rows of the side's opposite list, or null when its scans go record by record.
  const Rows* OppositeRows(const SegmentSide& side) const {
    const std::optional<Rows>& rows = m_rows[side.up ? 1 : 0];
    return rows ? &*rows : nullptr;
  }

 private:
  static bool Usable(const StrokeList& list) {
    for (size_t k = 0; k < list.size(); ++k) {
      const TAF_ChanStroke& s = list[k];
      if (std::isnan(s.topPrice) || std::isnan(s.bottomPrice)) return false;
      if (k > 0 && (s.topBar < list[k - 1].topBar || s.bottomBar < list[k - 1].bottomBar)) return false;
    }
    return true;
  }
  static Rows RowsOf(const StrokeList& list, const SegmentSide& side) {
    std::vector<float> hi, lo, negatedHi;
    hi.reserve(list.size());
    lo.reserve(list.size());
    negatedHi.reserve(list.size());
    for (const TAF_ChanStroke& s : list) {
      hi.push_back(side.Hi(s));
      lo.push_back(side.Lo(s));
      negatedHi.push_back(-side.Hi(s));
    }
    return {TAF_ChanFirstBelow(hi), TAF_ChanFirstBelow(lo), TAF_ChanFirstBelow(negatedHi)};
  }

  bool m_ordered;
  std::optional<Rows> m_rows[2];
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
  SegmentSearch(const SegmentSide& side, const StrokeList& main, const StrokeList& opposite, const SegmentScans& scans,
                bool initial, int32_t threshold, float ref1, float ref2)
      : m_side(side), m_main(main), m_opposite(opposite), m_scans(scans), m_initial(initial), m_threshold(threshold),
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
  const SegmentScans& m_scans;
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
  const size_t first = m_scans.From(m_main, m_threshold, [this](const TAF_ChanStroke& s) { return m_side.Far(s); });
  for (size_t i = first; i < m_main.size(); ++i) {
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
  auto far = [this](const TAF_ChanStroke& s) { return m_side.Far(s); };
  for (size_t k = std::max(from, m_scans.From(m_main, n1, far)); k < m_main.size(); ++k) {
    if (m_side.Far(m_main[k]) == n1) {
      found = k;
      return true;
    }
    if (m_scans.Ordered() && m_side.Far(m_main[k]) > n1) break;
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

  // Both scans below pass over the records before the anchor.
  const size_t following = m_scans.From(m_opposite, m_anchor, [this](const TAF_ChanStroke& s) { return m_side.Near(s); });

  const SegmentScans::Rows* rows = m_scans.OppositeRows(m_side);
  const size_t end = m_opposite.size();

  // Pre-scan of the following segment's feature sequence.
  int32_t n1 = 0, n2 = 0, n3 = 0;
  // The next record from `from` on that meets a test whose number is not yet found.
  auto preScanNext = [&](size_t from) {
    if (!rows) return from;
    size_t next = end;
    if (n1 == 0) next = rows->negatedHi.First(from, -m_e2.hi, true);
    if (!m_initial && (n2 == 0 || n3 == 0)) {
      // Below either of two levels is below the higher one (the prices are never NaN here).
      float level = -std::numeric_limits<float>::infinity();
      if (n2 == 0) level = std::max({level, m_e1.hi, m_ref1});
      if (n3 == 0) level = std::max(level, m_ref2);
      next = std::min(next, rows->lo.First(from, level, true));
    }
    return next;
  };
  for (size_t k = preScanNext(following); k < end; k = preScanNext(k + 1)) {
    const TAF_ChanStroke& s = m_opposite[k];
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
  // Before its second element the sequence passes over every record wholly above the first.
  auto confirmNext = [&](size_t from) {
    if (!rows || !hasF1 || hasF2) return from;
    return std::min(rows->hi.First(from, f1.hi, false), rows->lo.First(from, f1.lo, false));
  };
  for (size_t k = following; k < end; k = confirmNext(k + 1)) {
    const TAF_ChanStroke& s = m_opposite[k];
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

void TAF_ChanEngine::BuildSegments() {
  const int n = BarCount();
  if (n < 22) return;
  FinishStrokes();
  const SegmentSide upSide{true}, downSide{false};
  StrokeList& ups = m_UpStrokes;
  StrokeList& downs = m_DownStrokes;
  const SegmentScans scans(ups, downs, upSide, downSide);

  // The first segment: whichever of the two initial candidates ends first.
  const SearchResult upFirst = SegmentSearch(upSide, downs, ups, scans, true, 0, 0.0f, 0.0f).Run();
  const SearchResult downFirst = SegmentSearch(downSide, ups, downs, scans, true, 0, 0.0f, 0.0f).Run();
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
    const SearchResult found = SegmentSearch(side, main, opposite, scans, false, threshold, ref1, ref2).Run();
    if (!found.confirmed) {
      // The unfinished last segment stands at its furthest known extreme.
      if (!found.dropped && found.e2 >= 0) {
        const TAF_ChanStroke& r2 = main[found.e2];
        int32_t j = side.Far(r2);
        if (!opposite.empty() && side.Far(opposite.back()) > j && side.Hi(opposite.back()) > side.Hi(r2))
          j = side.Far(opposite.back());
        if (TAF_ChanBar* bar = BarOrNull(j)) bar->segmentMark = seekUp ? 2 : -2;
      }
      break;
    }
    TAF_ChanStroke& r2 = main[found.e2];
    const TAF_ChanStroke& third = main[found.third];
    TAF_ChanBar* low = BarOrNull(third.bottomBar);
    TAF_ChanBar* high = BarOrNull(third.topBar);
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
      if (TAF_ChanBar* bar = BarOrNull(s.bottomBar)) bar->segmentMark = -1;
  for (const TAF_ChanStroke& s : downs)
    if (s.strokeAux == 1)
      if (TAF_ChanBar* bar = BarOrNull(s.topBar)) bar->segmentMark = 1;
}
