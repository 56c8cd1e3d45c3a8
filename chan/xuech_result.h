// Result block of the channel-smoothing operations: the bars it was computed for and the
// four band lines.
#pragma once

#include <cstdint>

#include "chan/chan_buffer.h"

namespace ch {

struct ohlc_bar {
  double open;
  double high;
  double low;
  double close;
};

struct xuech_result {
  const double* high = nullptr;
  const double* open = nullptr;
  const double* low = nullptr;
  const double* close = nullptr;
  uint32_t count = 0;
  chan_buffer<ohlc_bar> bars;
  chan_buffer<double> upper_l;
  chan_buffer<double> lower_l;
  chan_buffer<double> upper_s;
  chan_buffer<double> lower_s;

  // Empties the block, keeping the memory of its buffers.
  void clear() {
    high = open = low = close = nullptr;
    count = 0;
    bars.resize(0);
    upper_l.resize(0);
    lower_l.resize(0);
    upper_s.resize(0);
    lower_s.resize(0);
  }
};

}  // namespace ch
