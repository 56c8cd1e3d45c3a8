/*
 * Checks eight consecutive moves of m_StrokeList for a last move that exceeds earlier ones and is
 * then undone past the end of the sixth, and records the result in newCentreKind and
 * newCentrePrice of merged bars. ClosingTest and FinalReversal both start from the last bar marked
 * in newCentreMark and the move found there, so marks and moves must be filled in first.
 * ClosingTest goes through FullTest to one of the scans, which write three codes; FinalReversal
 * has its own conditions and walk and writes two.
 */
#include "formula/chan/chan_reversal_patterns.h"

#include <algorithm>

namespace {

float H(const TAF_ChanStroke& s) { return s.topPrice; }
float L(const TAF_ChanStroke& s) { return s.bottomPrice; }

}  // namespace

// A bar that BarOrNull does not find is skipped; otherwise a later write replaces both fields of
// an earlier one.
void ChanReversalPatterns::Write(int32_t bar, int code, float price) {
  if (TAF_ChanBar* b = m_engine.BarOrNull(bar)) {
    b->newCentreKind = code;
    b->newCentrePrice = price;
  }
}

void ChanReversalPatterns::ScanFallingBack(int p6, int p8) {
  const auto& moves = m_engine.m_StrokeList;
  const TAF_ChanStroke& six = moves[p6];
  const TAF_ChanStroke& eight = moves[p8];
  for (int64_t i = std::max<int64_t>(0, static_cast<int64_t>(eight.topBar) + 1); i < m_engine.BarCount(); ++i) {
    const TAF_ChanBar& bar = m_engine.m_Bars[i];
    if (bar.strokeMark == 1 || bar.strokeMark == -1) return;  // a vertex ends the scan first
    // With six topping at 10 and eight at 12, a first low of 9.8 writes 4 at 10 on six's top bar,
    // 5 at 10 on this bar and 6 at 12 on eight's top bar.
    if (bar.workLow < H(six)) {
      Write(six.topBar, 4, H(six));
      Write(static_cast<int32_t>(i), 5, H(six));
      Write(eight.topBar, 6, H(eight));
      return;
    }
  }
}

void ChanReversalPatterns::ScanClimbingBack(int p6, int p8) {
  const auto& moves = m_engine.m_StrokeList;
  const TAF_ChanStroke& six = moves[p6];
  const TAF_ChanStroke& eight = moves[p8];
  for (int64_t i = std::max<int64_t>(0, static_cast<int64_t>(eight.bottomBar) + 1); i < m_engine.BarCount(); ++i) {
    const TAF_ChanBar& bar = m_engine.m_Bars[i];
    if (bar.workHigh > L(six)) {  // here the price is tested first
      Write(six.bottomBar, 1, L(six));
      Write(static_cast<int32_t>(i), 2, L(six));
      Write(eight.bottomBar, 3, L(eight));
      return;
    }
    if (bar.strokeMark == 1 || bar.strokeMark == -1) return;
  }
}

void ChanReversalPatterns::FullTest(int p1, bool fallingBack) {
  const auto& m = m_engine.m_StrokeList;
  if (p1 < 0 || p1 + 7 >= static_cast<int>(m.size())) return;
  auto P = [&](int k) -> const TAF_ChanStroke& { return m[p1 + k - 1]; };
  const float h13 = std::max(H(P(1)), H(P(3))), l13 = std::min(L(P(1)), L(P(3)));
  if (fallingBack) {
    // Move 8 must top moves 1, 3, 4 and 6 while still reaching down into the range of 1 and 3.
    // With that range 8 to 10, tops of 11 for 4 and 6, and move 8 from 9 to 12, the test passes.
    if (std::max(H(P(7)), H(P(8))) > l13 && h13 > L(P(8)) && H(P(6)) < H(P(8)) && H(P(4)) < H(P(8)) &&
        h13 < H(P(8)))
      ScanFallingBack(p1 + 5, p1 + 7);
  } else {
    if (std::min(L(P(7)), L(P(8))) < h13 && l13 < H(P(8)) && L(P(6)) > L(P(8)) && L(P(4)) > L(P(8)) &&
        l13 > L(P(8)))
      ScanClimbingBack(p1 + 5, p1 + 7);
  }
}

int ChanReversalPatterns::LastTurningPoint() const {
  for (int i = m_engine.BarCount() - 1; i >= 0; --i)
    if (m_engine.m_Bars[i].newCentreMark == 1 || m_engine.m_Bars[i].newCentreMark == -1) return i;
  return -1;
}

int ChanReversalPatterns::MoveStartingAt(int n, bool atBottom) const {
  const auto& m = m_engine.m_StrokeList;
  // Direction is not compared, so among several moves with this extreme at n the lowest index
  // wins.
  for (size_t k = 0; k < m.size(); ++k)
    if ((atBottom ? m[k].bottomBar : m[k].topBar) == n) return static_cast<int>(k);
  return -1;
}

void ChanReversalPatterns::ClosingTest() {
  const int n = LastTurningPoint();
  if (n <= 0) return;
  const bool afterBottom = m_engine.m_Bars[n].newCentreMark == -1;
  const int r = MoveStartingAt(n, afterBottom);
  if (r >= 0) FullTest(r + 2, afterBottom);
}

void ChanReversalPatterns::FinalReversal() {
  const int n = LastTurningPoint();
  if (n <= 0) return;
  const auto& m = m_engine.m_StrokeList;
  const bool afterBottom = m_engine.m_Bars[n].newCentreMark == -1;
  const int r = MoveStartingAt(n, afterBottom);
  // For r = 3 the list must hold exactly 13 moves: P(8) is m[12], the same move FullTest would
  // reach from r + 2.
  if (r < 0 || r + 9 != static_cast<int>(m.size()) - 1) return;  // P8 must be the last move
  auto P = [&](int k) -> const TAF_ChanStroke& { return m[r + 1 + k]; };
  const float h13 = std::max(H(P(1)), H(P(3))), l13 = std::min(L(P(1)), L(P(3)));
  const int last = m_engine.BarCount() - 1;
  if (afterBottom) {
    if (!(L(P(7)) < h13 && l13 < std::max(H(P(7)), H(P(8))) && H(P(6)) < H(P(8)) && H(P(4)) < H(P(8)) &&
          h13 < H(P(8))))
      return;
    // Stroke vertices do not stop this walk.
    for (int64_t i = std::max<int64_t>(0, static_cast<int64_t>(P(8).topBar) + 1); i <= last; ++i)
      if (m_engine.m_Bars[i].workLow < H(P(6))) {
        Write(P(8).topBar, 3, H(P(6)));
        // The second mark goes on the last bar, not on the bar that fell below P6, and both carry
        // P6's top price.
        Write(last, 4, H(P(6)));
        return;
      }
  } else {
    if (!(std::min(L(P(7)), L(P(8))) < h13 && l13 < H(P(7)) && L(P(6)) > L(P(8)) && L(P(4)) > L(P(8)) &&
          l13 > L(P(8))))
      return;
    for (int64_t i = std::max<int64_t>(0, static_cast<int64_t>(P(8).bottomBar) + 1); i <= last; ++i)
      if (m_engine.m_Bars[i].workHigh > L(P(6))) {
        Write(P(8).bottomBar, 1, L(P(6)));
        Write(last, 2, L(P(6)));
        return;
      }
  }
}
