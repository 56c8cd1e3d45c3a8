// A line between two turning points, shared by the segment and centre calculators: a stroke
// line of the segments, a move of the centres.
#pragma once

#include <cstdint>

namespace ch {

struct chan_line {
  int32_t kind;  // +1 falling (from a top), -1 rising (from a bottom)
  int32_t start;
  int32_t end;
  uint8_t strong;
  int32_t anchor;
  int32_t high_bar;
  int32_t low_bar;
  double high;
  double low;
  double area;
};

}  // namespace ch
