// Reversal patterns around new-centre turning points: after a new high (P8) the price falls
// back under the earlier peak P6, or, mirrored, climbs back over the earlier trough.
#pragma once

#include "formula/chan/chan_engine.h"

class ChanReversalPatterns {
 public:
  explicit ChanReversalPatterns(TAF_ChanEngine& engine) : m_engine(engine) {}

  // The pattern scans from P8 on: falling back (P6, P8 upward moves) or climbing back.
  void ScanFallingBack(int p6, int p8);
  void ScanClimbingBack(int p6, int p8);
  // The full test over the moves p1 .. p1+7, then the scan of that form.
  void FullTest(int p1, bool fallingBack);
  // From the last turning point: the full test on the moves two past the one starting there.
  void ClosingTest();
  // The end-of-data check: only when the eighth move stands last in the list.
  void FinalReversal();

 private:
  // The last merged bar holding a turning point; -1 when none.
  int LastTurningPoint() const;
  // The first move that starts at bar n (its bottom, or its top); -1 when none.
  int MoveStartingAt(int n, bool atBottom) const;
  void Write(int32_t bar, int code, float price);

  TAF_ChanEngine& m_engine;
};
