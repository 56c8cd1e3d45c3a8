// Fractals: tops and bottoms found on the merged bars.
#pragma once

#include <cstdint>

#include "chan/chan_bh.h"
#include "chan/chan_buffer.h"
#include "chan/chan_funcbase.h"

namespace ch {

enum : uint8_t {
  FX_GAP = 0x01,          // the first raw bar after the fractal gaps away from it
  FX_PROVISIONAL = 0x02,  // stands on the last merged bar, not yet closed by a neighbour
};

struct fx_point {
  int32_t kind;  // +1 top, -1 bottom
  uint8_t flags;
  int32_t merged_index;
  int32_t raw_bar;  // raw bar of the extreme
  double high;      // upper edge of the fractal's zone
  double low;       // lower edge of the fractal's zone
};

class chan_fx : public chan_funcbase {
 public:
  uint8_t provisional_enabled = 1;
  const bh_bar* merged_bars = nullptr;
  uint32_t merged_bar_count = 0;
  chan_buffer<fx_point> fractals;
  uint32_t fractal_count = 0;

  void reset() override;
  int compute() override;

 private:
  bool gap_after_top(uint32_t i) const;
  bool gap_after_bottom(uint32_t i) const;
  bool gap_bars(uint32_t i, double& after_low, double& after_high, double& last_low, double& last_high) const;
};

}  // namespace ch
