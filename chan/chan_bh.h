// Inclusion merge: raw bars grouped into merged bars under the K-line inclusion rule.
#pragma once

#include <cstdint>

#include "chan/chan_buffer.h"
#include "chan/chan_funcbase.h"

namespace ch {

struct bh_bar {
  int32_t first;
  int32_t last;
  int32_t high_bar;  // raw bar of the highest high in the group (earliest on ties)
  int32_t low_bar;   // raw bar of the lowest low in the group (earliest on ties)
  double high;
  double low;
};

// Checked reading of merged bars bound into a later calculator: indices outside the list
// read as absent (null) or 0.
struct merged_view {
  const bh_bar* bars = nullptr;
  uint32_t count = 0;

  bool has(int64_t m) const { return bars && m >= 0 && m < static_cast<int64_t>(count); }
  const bh_bar* at(int64_t m) const { return has(m) ? &bars[m] : nullptr; }
  double high(int64_t m) const { return has(m) ? bars[m].high : 0.0; }
  double low(int64_t m) const { return has(m) ? bars[m].low : 0.0; }
};

class chan_bh : public chan_funcbase {
 public:
  chan_buffer<bh_bar> merged;
  uint32_t merged_count = 0;

  void reset() override;
  int compute() override;
  merged_view view() const { return {merged.items, merged_count}; }
};

}  // namespace ch
