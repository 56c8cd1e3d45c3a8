// A set of indexes below a fixed bound that answers "the largest member below i" in a few
// word steps: one bit per index, and above it levels of one bit per non-empty word of the level
// below, so that a search climbs to the first word with a member on its left and descends again.
#pragma once

#include <cstdint>

#include "chan/chan_buffer.h"

namespace ch {

class index_set {
 public:
  // Empties the set and lets it hold indexes below `bound`; false when out of memory.
  bool reset(uint32_t bound);
  // i and the i of last_below are below the bound of the last reset.
  void insert(uint32_t i);
  void erase(uint32_t i);
  // The largest member below i, or -1.
  int64_t last_below(uint32_t i) const;

 private:
  // 64^6 words cover every 32-bit index.
  static constexpr int kMaxLevels = 6;
  chan_buffer<uint64_t> levels_[kMaxLevels];
  int level_count_ = 0;
};

}  // namespace ch
