/*
 * Computes running averages, a windowed least-squares slope and areas per marked section over n
 * values, each function standing alone and writing to the caller's array.
 */
#include "chan/series_math.h"

#include <algorithm>
#include <cmath>

#include "chan/op_support.h"

namespace ch::series_math {

// Early bars average what exists so far: period 3 over 3, 6, 9, 12 gives 3, 4.5, 6, 9. The period
// must be positive, and out must not be x, whose older values are read again.
void moving_average(const double* x, uint32_t n, int32_t period, double* out) {
  double sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    sum += x[i];
    if (i >= static_cast<uint32_t>(period)) sum -= x[i - period];
    out[i] = sum / std::min<double>(i + 1.0, period);
  }
}

void exponential_average(const double* x, uint32_t n, double period, double* out) {
  if (n == 0) return;
  out[0] = x[0];
  for (uint32_t i = 1; i < n; ++i) out[i] = ((period - 1) * out[i - 1] + 2 * x[i]) / (period + 1);
}

// Offsets from the mean sum to zero, so x needs no centring: 1, 2, 6 gives (6 - 1) / 2 = 2.5. Bars
// before the first full window are left unwritten.
void rolling_slope(const double* x, uint32_t n, int32_t window, double* out) {
  if (window < 2 || static_cast<uint32_t>(window) > n) return;
  const double mean_offset = (window - 1) / 2.0;  // mean of 0..window-1
  double denominator = 0;
  for (int32_t j = 0; j < window; ++j) denominator += (j - mean_offset) * (j - mean_offset);
  for (uint32_t e = window - 1; e < n; ++e) {
    const uint32_t start = e - window + 1;
    double numerator = 0;
    for (int32_t j = 0; j < window; ++j) numerator += (j - mean_offset) * x[start + j];
    out[e] = denominator == 0 ? 1.0 : numerator / denominator;
  }
}

void section_area(const double* x, const double* marks, uint32_t n, double* out) {
  double area = 0;
  int32_t side = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if ((side < 0 && x[i] > 0) || (side > 0 && x[i] < 0)) area += std::fabs(x[i]);
    // Written before the mark is read, so a marked bar still belongs to the old section; repeating
    // the same mark does not restart the area.
    out[i] = area;
    const int32_t m = op::truncate(marks[i]);
    if (m != 0 && m != side) {
      area = 0;
      side = m;
    }
  }
}

}  // namespace ch::series_math
