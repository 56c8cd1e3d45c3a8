// The zigzag line and the bar counts of its turning points, over plain arrays. The swing
// built-ins of the calculator run these on their argument rows and pool buffers.
#pragma once

#include <cstdint>
#include <vector>

namespace taf {

// The straight line between (from, x[from]) and (to, x[to]) into out[from + 1] .. out[to - 1];
// the end points are not written.
void ZigSegment(int64_t from, int64_t to, const double* x, double* out);

// The zigzag of x for a reversal of `percent` percent: every turning point, the first and the
// last bar keep x, the bars between lie on straight lines.
void ZigLine(unsigned count, const double* x, double percent, double* out);

// Bars since the m-th most recent trough (peak when `peaks`) of the line z detected up to each
// bar; the bar index while fewer than m exist. `positions` is working storage.
void SwingBarCounts(unsigned count, const double* z, int64_t m, bool peaks, double* out,
                    std::vector<uint32_t>& positions);

}  // namespace taf
