// The shape rules and the distance condition that a candidate stroke must meet.
#pragma once

#include "formula/chan/chan_engine.h"

enum : unsigned {
  kRuleA = 1u,   // plain: the far vertex clears both neighbours of the near one
  kRuleB = 2u,   // a gap right after the end vertex
  kRuleB0 = 4u,  // the opening form of B: the bar after the end vertex lies beyond the start vertex
  kRuleC = 8u,   // a gap into the start vertex
};

class TAF_StrokeShapes {
 public:
  // distance: the least number of merged bars between the vertices, exclusive;
  // rawSpan: the vertices' raw bars must also lie more than three apart.
  TAF_StrokeShapes(const TAF_ChanEngine::BarList& bars, int distance, bool rawSpan)
      : m_bars(bars), m_distance(distance), m_rawSpan(rawSpan) {}

  int Distance() const { return m_distance; }
  bool FarEnough(int earlier, int later) const;
  // An upward stroke from bottom b to top t (t later), or a downward one from top t to bottom b.
  bool UpAccepted(int b, int t, unsigned rules, bool opening) const;
  bool DownAccepted(int t, int b, unsigned rules, bool opening) const;

 private:
  bool UpShape(int b, int t, unsigned rules, bool opening) const;
  bool DownShape(int t, int b, unsigned rules) const;

  const TAF_ChanEngine::BarList& m_bars;
  int m_distance;
  bool m_rawSpan;
};
