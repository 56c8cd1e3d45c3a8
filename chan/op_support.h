// Shared steps of the library operations: clearing the output line and reading arguments.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "chan/ch_api.h"

namespace ch::op {

// The bar arrays, with a missing block read as all arrays absent.
inline const ch_data& bars_of(const ch_data* bars) {
  static const ch_data none{};
  return bars ? *bars : none;
}

// Clears out[0..n); false when there is a line to fill but no array to fill it.
inline bool clear_line(unsigned n, double* out) {
  if (!out) return n == 0;
  std::fill_n(out, n, 0.0);
  return true;
}

// Truncation toward zero that stays defined for NaN and values beyond the int range.
inline int32_t truncate(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Argument row i, or null when absent.
inline const double* series(double** params, unsigned i) { return params ? params[i] : nullptr; }

// The bar-0 value of argument i; 0 when the row is absent or there are no bars to read.
inline double real_arg(double** params, unsigned i, unsigned n) {
  const double* row = series(params, i);
  return (row && n > 0) ? row[0] : 0.0;
}

inline int32_t int_arg(double** params, unsigned i, unsigned n) { return truncate(real_arg(params, i, n)); }

inline bool in_line(int64_t i, unsigned n) { return i >= 0 && i < static_cast<int64_t>(n); }

// Zero-filled scratch line; null when it cannot be allocated.
inline std::unique_ptr<double[]> scratch(size_t n) {
  return std::unique_ptr<double[]>(new (std::nothrow) double[n > 0 ? n : 1]());
}

// The start of the first stroke or segment: before a first bottom the earliest highest high
// gets +magnitude, before a first top the earliest lowest low gets -magnitude.
inline void mark_start(unsigned n, double* out, const double* high, const double* low, int64_t first_bar,
                       int first_kind, double magnitude) {
  const int64_t end = std::min<int64_t>(first_bar, n);
  if (end <= 0) return;
  int64_t best = 0;
  for (int64_t b = 1; b < end; ++b) {
    if (first_kind < 0 ? high[b] > high[best] : low[b] < low[best]) best = b;
  }
  out[best] = first_kind < 0 ? magnitude : -magnitude;
}

}  // namespace ch::op
