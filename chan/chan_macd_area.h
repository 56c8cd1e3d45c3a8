// MACD areas: the running MACD-bar area of each section between turning marks.
#pragma once

#include "chan/chan_buffer.h"
#include "chan/chan_funcbase.h"

namespace ch {

class chan_macd_area : public chan_funcbase {
 public:
  double fast = 12;
  double slow = 26;
  double signal = 9;
  const double* price = nullptr;
  const double* marks = nullptr;
  chan_buffer<double> areas;

  chan_macd_area() = default;
  chan_macd_area(double fast_, double slow_, double signal_) : fast(fast_), slow(slow_), signal(signal_) {}
  void reset() override;
  int compute() override;
};

}  // namespace ch
