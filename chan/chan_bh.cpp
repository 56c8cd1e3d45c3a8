/*
 * Folds raw bars into merged bars in one pass. A bar that contains or is contained by the open
 * group is absorbed; any other bar closes the group and opens a new one. The closed list is what
 * fractals, strokes and segments index into.
 */
#include "chan/chan_bh.h"

namespace ch {

void chan_bh::reset() {
  chan_funcbase::reset();
  merged.resize(0);
  merged_count = 0;
}

int chan_bh::compute() {
  if (bar_count == 0 || !high || !low) return -1;
  computed = 1;
  merged_count = 0;
  if (!merged.resize(bar_count)) return -1;

  bh_bar group{0, 0, 0, 0, high[0], low[0]};
  for (uint32_t i = 1; i < bar_count; ++i) {
    const double h = high[i];
    const double l = low[i];
    // Equal highs or lows count as inclusion, so two identical bars merge.
    const bool included = (group.high >= h && group.low <= l) || (group.high <= h && group.low >= l);
    if (!included) {
      merged.items[merged_count++] = group;
      const int32_t at = static_cast<int32_t>(i);
      group = bh_bar{at, at, at, at, h, l};
      continue;
    }
    group.last = static_cast<int32_t>(i);
    const bh_bar* closed = merged_count ? &merged.items[merged_count - 1] : nullptr;
    // The direction comes from the last closed group. After a closed high of 10, an open group
    // 12/9 that absorbs a bar 11/10 becomes 12/10.
    if (!closed || closed->high <= group.high) {  // the first group always merges upward
      if (h > group.high) group.high = h;
      if (l > group.low) group.low = l;
    } else if (group.low <= closed->low) {
      if (h < group.high) group.high = h;
      if (l < group.low) group.low = l;
    }
    // The extreme bars follow the raw values whatever the merge direction.
    if (high[group.high_bar] < h) group.high_bar = static_cast<int32_t>(i);
    if (low[group.low_bar] > l) group.low_bar = static_cast<int32_t>(i);
  }
  // The last group is still open when the bars run out and is stored here.
  merged.items[merged_count++] = group;
  return 0;
}

}  // namespace ch
