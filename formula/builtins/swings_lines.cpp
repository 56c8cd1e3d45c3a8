/*
 * Draws a zigzag through a series in one forward pass and measures how far back its corners lie.
 * ZigLine first copies each bar, then has ZigSegment overwrite the bars between two pivots once a
 * reversal confirms the later one. SwingBarCounts expects that finished line as its input, and no
 * state is kept between calls.
 */
#include "formula/builtins/swings_lines.h"

namespace taf {

void ZigSegment(int64_t from, int64_t to, const double* x, double* out) {
  // Neighbouring or equal ends have nothing between them; leaving here also keeps the divisor from
  // being 0.
  if (to - from < 2) return;
  const double slope = (x[to] - x[from]) / static_cast<double>(to - from);
  for (int64_t k = from + 1; k < to; ++k) out[k] = x[from] + slope * static_cast<double>(k - from);
}

// With 10 percent, 100, 105, 111, 99 turns rising at 111 (over 110) and falling at 99 (under
// 99.9), which makes bar 2 a pivot and moves bar 1 to 105.5.
void ZigLine(unsigned count, const double* x, double percent, double* out) {
  const double up = 1 + percent / 100;
  const double down = 1 - percent / 100;
  enum { undecided, rising, falling } state = undecided;
  unsigned pivot = 0, high = 0, low = 0;
  for (unsigned i = 0; i < count; ++i) {
    out[i] = x[i];
    // A new extreme needs a strict improvement; a reversal is inclusive.
    switch (state) {
      case undecided:
        if (x[i] > x[high]) {
          if (x[i] >= up * x[pivot]) state = rising;
          high = i;
        } else if (x[i] < x[low]) {
          if (x[i] <= down * x[pivot]) state = falling;
          low = i;
        }
        break;
      case rising:
        if (x[i] > x[high]) {
          high = i;
        } else if (x[i] <= down * x[high]) {
          low = i;
          state = falling;
          if (high != 0) {
            ZigSegment(pivot, high, x, out);
            pivot = high;
          }
        }
        break;
      case falling:
        if (x[i] < x[low]) {
          low = i;
        } else if (x[i] >= up * x[low]) {
          state = rising;
          if (low != 0) {
            ZigSegment(pivot, low, x, out);
            pivot = low;
          }
          high = i;
        }
        break;
    }
    // The last leg has no reversal to confirm it, so it is drawn to its extreme and from there to
    // the last bar.
    if (i + 1 == count && i != pivot) {
      if (state == rising) {
        ZigSegment(pivot, high, x, out);
        pivot = high;
      } else if (state == falling) {
        ZigSegment(pivot, low, x, out);
        pivot = low;
      }
      ZigSegment(pivot, i, x, out);
    }
  }
}

void SwingBarCounts(unsigned count, const double* z, int64_t m, bool peaks, double* out,
                    std::vector<uint32_t>& positions) {
  if (m <= 0) {
    for (unsigned k = 0; k < count; ++k) out[k] = 0;
    return;
  }
  // Bar 0 stands in as the oldest turn, so with m = 1 the count runs from bar 0 until a real turn
  // is listed.
  positions.assign(1, 0);
  for (unsigned k = 0; k < count; ++k) {
    // A turn at k is seen at k itself, by looking at the next bar of the line.
    if (k > 0 && k + 1 < count) {
      const bool turn = peaks ? (z[k - 1] < z[k] && z[k] > z[k + 1]) : (z[k - 1] > z[k] && z[k] < z[k + 1]);
      if (turn) positions.push_back(k);
    }
    const uint64_t listed = positions.size();
    out[k] = listed >= static_cast<uint64_t>(m) ? static_cast<double>(k - positions[listed - static_cast<uint64_t>(m)])
                                                : static_cast<double>(k);
  }
}

}  // namespace taf
