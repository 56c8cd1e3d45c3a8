/*
 * Finds turning points in one pass over the merged bars, comparing the high and low of each bar
 * with its neighbours. compute needs merged_bars and its count set first; the raw arrays from
 * set_input serve just the gap tests, which report no gap without them. Results are appended to
 * fractals, and the gap tests look back at the last entry there.
 */
#include "chan/chan_fx.h"

#include <algorithm>

namespace ch {

void chan_fx::reset() {
  chan_funcbase::reset();
  merged_bars = nullptr;
  merged_bar_count = 0;
  fractals.resize(0);
  fractal_count = 0;
}

int chan_fx::compute() {
  if (merged_bar_count == 0 || !merged_bars) return -1;
  computed = 1;
  fractal_count = 0;
  // Each merged bar yields at most one fractal, so this size lets the loop append without a bounds
  // check.
  if (!fractals.resize(merged_bar_count)) return -1;

  const bh_bar* m = merged_bars;
  for (uint32_t i = 1; i < merged_bar_count; ++i) {
    const bh_bar& p = m[i - 1];
    const bh_bar& c = m[i];
    if (i + 1 < merged_bar_count) {
      const bh_bar& nx = m[i + 1];
      fx_point f{};
      if (p.high < c.high && p.low < c.low && nx.high < c.high && nx.low < c.low) {
        f = {+1, 0, static_cast<int32_t>(i), c.high_bar, c.high, std::min(p.low, nx.low)};
        // f is not appended yet, so the test looks at the fractal before it; the first fractal
        // never gets the flag.
        if (gap_after_top(i)) f.flags = FX_GAP;
      } else if (p.high > c.high && p.low > c.low && nx.high > c.high && nx.low > c.low) {
        f = {-1, 0, static_cast<int32_t>(i), c.low_bar, std::max(p.high, nx.high), c.low};
        if (gap_after_bottom(i)) f.flags = FX_GAP;
      } else {
        continue;
      }
      fractals.items[fractal_count++] = f;
    } else if (provisional_enabled && fractal_count > 0) {
      // The last merged bar may stand as a fractal that its next bar has yet to close.
      if (p.high < c.high && p.low < c.low) {
        fractals.items[fractal_count++] = {+1, FX_PROVISIONAL, static_cast<int32_t>(i), c.high_bar, c.high, p.low};
      } else if (p.high > c.high && p.low > c.low) {
        fractals.items[fractal_count++] = {-1, FX_PROVISIONAL, static_cast<int32_t>(i), c.low_bar, p.high, c.low};
      }
    }
  }
  return 0;
}

// Raw values of the fractal's last raw bar (a) and of the first raw bar after it (b).
bool chan_fx::gap_bars(uint32_t i, double& after_low, double& after_high, double& last_low,
                       double& last_high) const {
  if (fractal_count == 0 || i + 1 >= merged_bar_count) return false;
  const int64_t a = merged_bars[i].last;
  const int64_t b = merged_bars[i + 1].first;
  return raw_low_at(b, after_low) && raw_high_at(b, after_high) && raw_low_at(a, last_low) &&
         raw_high_at(a, last_high);
}

bool chan_fx::gap_after_top(uint32_t i) const {
  double bl, bh, al, ah;
  if (!gap_bars(i, bl, bh, al, ah)) return false;
  // With al 10 and the previous fractal's low at 9, a next bar from 8.8 to 9.5 passes both tests.
  return bh < al && bl < fractals.items[fractal_count - 1].low;
}

bool chan_fx::gap_after_bottom(uint32_t i) const {
  double bl, bh, al, ah;
  if (!gap_bars(i, bl, bh, al, ah)) return false;
  return bl > ah && bh > fractals.items[fractal_count - 1].high;
}

}  // namespace ch
