/*
 * Decides whether two merged bars may be the ends of a stroke. A pair is accepted when at least
 * one of the shape rules chosen in the bit mask holds and the bars also lie far enough apart. The
 * downward rules mirror the upward ones, with highs and lows exchanged.
 */
#include "formula/chan/chan_stroke_shapes.h"

#include <cstdint>

// The limit itself is too near: with a distance of 3, bars 10 and 13 fail and 10 and 14 pass. The
// raw span is tested the same way, so extremeBar must differ by at least 4.
bool TAF_StrokeShapes::FarEnough(int earlier, int later) const {
  if (!(later - earlier > m_distance)) return false;
  return !m_rawSpan || static_cast<int64_t>(m_bars[later].extremeBar) - m_bars[earlier].extremeBar > 3;
}

bool TAF_StrokeShapes::UpAccepted(int b, int t, unsigned rules, bool opening) const {
  return UpShape(b, t, rules, opening) && FarEnough(b, t);
}

// The opening flag has no effect here; only the gap test of the upward rule C depends on it.
bool TAF_StrokeShapes::DownAccepted(int t, int b, unsigned rules, bool opening) const {
  return DownShape(t, b, rules) && FarEnough(t, b);
}

// Reads the neighbours of both vertices without a range check, and does so before the distance is
// tested. Callers must therefore keep both indexes between 1 and size - 2, even for pairs that are
// too close.
bool TAF_StrokeShapes::UpShape(int bi, int ti, unsigned rules, bool opening) const {
  const TAF_ChanBar& b = m_bars[bi];
  const TAF_ChanBar& bPrev = m_bars[bi - 1];
  const TAF_ChanBar& bNext = m_bars[bi + 1];
  const TAF_ChanBar& t = m_bars[ti];
  const TAF_ChanBar& tPrev = m_bars[ti - 1];
  const TAF_ChanBar& tNext = m_bars[ti + 1];
  const bool lowsAbove = t.workLow > b.workLow && tPrev.workLow > b.workLow;
  const bool clearsBottom = t.workHigh > bPrev.workHigh && t.workHigh > bNext.workHigh;
  if ((rules & kRuleA) && lowsAbove && tNext.workLow > b.workLow && clearsBottom) return true;
  if ((rules & kRuleB) && lowsAbove && tNext.firstRawLow < b.workLow && tNext.firstRawHigh < t.lastRawLow &&
      clearsBottom)
    return true;
  if ((rules & kRuleB0) && lowsAbove && tNext.workHigh < b.workLow && clearsBottom) return true;
  if (rules & kRuleC) {
    // An opening stroke measures the gap against the whole merged bar before the bottom, a later
    // one against that bar's last raw bar only.
    const bool gapIn = opening ? b.firstRawHigh < bPrev.workLow : b.firstRawHigh < bPrev.lastRawLow;
    if (gapIn && lowsAbove && tNext.workLow > b.workLow && t.workHigh > bNext.workHigh) return true;
  }
  return false;
}

bool TAF_StrokeShapes::DownShape(int ti, int bi, unsigned rules) const {
  const TAF_ChanBar& t = m_bars[ti];
  const TAF_ChanBar& tPrev = m_bars[ti - 1];
  const TAF_ChanBar& tNext = m_bars[ti + 1];
  const TAF_ChanBar& b = m_bars[bi];
  const TAF_ChanBar& bPrev = m_bars[bi - 1];
  const TAF_ChanBar& bNext = m_bars[bi + 1];
  const bool highsBelow = b.workHigh < t.workHigh && bPrev.workHigh < t.workHigh;
  const bool clearsTop = b.workLow < tPrev.workLow && b.workLow < tNext.workLow;
  if ((rules & kRuleA) && highsBelow && bNext.workHigh < t.workHigh && clearsTop) return true;
  if ((rules & kRuleB) && highsBelow && bNext.firstRawHigh > t.workHigh && bNext.firstRawLow > b.lastRawHigh &&
      clearsTop)
    return true;
  if ((rules & kRuleB0) && highsBelow && bNext.workLow > t.workHigh && clearsTop) return true;
  // The gap already puts the top above the bar before it, so only the bar after the top is left to
  // clear.
  if ((rules & kRuleC) && t.firstRawLow > tPrev.lastRawHigh && highsBelow && bNext.workHigh < t.workHigh &&
      b.workLow < tNext.workLow)
    return true;
  return false;
}
