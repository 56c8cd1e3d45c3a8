// Operations on plain series: averages, slope, strength levels, MACD and section areas.
#include <algorithm>
#include <cmath>

#include "chan/ch_lib.h"
#include "chan/op_support.h"
#include "chan/series_math.h"

namespace ch {

int ch_lib::Ma(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out)) return -1;
  const double* x = op::series(params, 0);
  const int32_t period = op::int_arg(params, 1, n);
  // The line has already been cleared here, so a refused call does not leave earlier values in it.
  if (!x || period <= 0) return -1;
  series_math::moving_average(x, n, period, out);
  return 0;
}

// Ema and Slope refuse a missing series (Ema also an empty line) before anything is read or
// written.
int ch_lib::Ema(unsigned n, double* out, const ch_data* bars, double** params) {
  const double* x = op::series(params, 0);
  if (n == 0 || !x || !op::clear_line(n, out)) return -1;
  series_math::exponential_average(x, n, op::real_arg(params, 1, n), out);
  return 0;
}

int ch_lib::Slope(unsigned n, double* out, const ch_data* bars, double** params) {
  const double* x = op::series(params, 0);
  if (!x || !op::clear_line(n, out)) return -1;
  const int32_t window = op::int_arg(params, 1, n);
  // A slope needs at least two points.
  if (window < 2) return -1;
  series_math::rolling_slope(x, n, window, out);
  return 0;
}

// Strength readings live in a scratch line. Slot 1 equal to 1 turns them into four fixed levels,
// and other values mark extremes and divergences.
int ch_lib::Dlm(unsigned n, double* out, const ch_data* bars, double** params) {
  const double* x = op::series(params, 0);
  if (n == 0 || !out || !x) return -1;
  op::clear_line(n, out);
  auto strength = op::scratch(n);
  if (!strength) return -1;
  double* r = strength.get();
  // A six-bar relative strength between 0 and 100.
  double up = 0, moves = 0;
  // Each step weighs the new change 1/6 and the past 5/6. For prices 10, 11, 10 the reading is 100
  // at bar 1 and (5/36) / (11/36) = 45.45 at bar 2. Bar 0 has no change, so r[0] is never set or
  // read.
  for (uint32_t i = 1; i < n; ++i) {
    const double d = x[i] - x[i - 1];
    up = (std::max(d, 0.0) + 5 * up) / 6;
    moves = (std::fabs(d) + 5 * moves) / 6;
    // A series that has not moved yet reads 0, which avoids 0 / 0 and puts it in the lowest band.
    r[i] = moves == 0 ? 0.0 : 100 * up / moves;
  }
  if (op::int_arg(params, 1, n) == 1) {
    for (uint32_t i = 1; i < n; ++i) {
      // The edges are uneven: exactly 20 or 50 gives 18.54, while exactly 80 gives 61.8.
      out[i] = r[i] < 20 ? 6.18 : r[i] <= 50 ? 18.54 : r[i] < 80 ? 49.44 : 61.8;
    }
    return 0;
  }
  // Latest bars below 20 and above 80. A divergence is tested only against the more recent of the
  // two: after price 10 at reading 15, price 9 at reading 25 gives -2.
  int64_t oversold = -1, overbought = -1;
  for (uint32_t i = 1; i < n; ++i) {
    if (r[i] < 20) {
      out[i] = -1;
      oversold = i;
    } else if (r[i] > 80) {
      out[i] = 1;
      overbought = i;
    } else if (oversold >= 0 && x[i] < x[oversold] && r[i] > r[oversold] && r[i] > 20 && overbought < oversold) {
      out[i] = -2;  // a lower price on a stronger reading: bullish divergence
    } else if (overbought >= 0 && x[i] > x[overbought] && r[i] < r[overbought] && r[i] < 80 &&
               oversold < overbought) {
      out[i] = 2;
    }
  }
  return 0;
}

int ch_lib::MacdArea(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.close) return -1;
  macd_area->reset();
  macd_area->set_input(n, b.open, b.high, b.low, b.close);
  macd_area->price = op::series(params, 0);
  macd_area->marks = op::series(params, 1);
  if (macd_area->compute() != 0 || !macd_area->areas.items) return -1;
  // Takes n values, so compute must leave an area for each bar.
  std::copy_n(macd_area->areas.items, n, out);
  return 0;
}

int ch_lib::SecArea(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out)) return -1;
  const double* x = op::series(params, 0);
  const double* marks = op::series(params, 1);
  if (!x || !marks) return -1;
  series_math::section_area(x, marks, n, out);
  return 0;
}

// Unlike its neighbours it returns 1 on success, 0 when a step fails and -1 for an empty or
// missing line.
int ch_lib::Ygj(unsigned n, double* out, const ch_data* bars, double** params) {
  if (n == 0 || !out) return -1;
  op::clear_line(n, out);
  const double* x = op::series(params, 0);
  auto slope = op::scratch(n);
  if (!slope) return 0;
  double window = op::int_arg(params, 1, n);
  // Arguments travel as pointers to doubles, so the window is held in a local double and passed by
  // address.
  double* slope_args[5] = {const_cast<double*>(x), &window, nullptr, nullptr, nullptr};
  // Slope refuses a missing series, so x is known to be present in the loop below.
  if (Slope(n, slope.get(), bars, slope_args) != 0) return 0;
  // Extends each price 13 bars along its slope: price 100 with slope 0.5 gives 106.5.
  for (uint32_t i = 0; i < n; ++i) slope[i] = 13 * slope[i] + x[i];
  double period = 42;
  double* ema_args[5] = {slope.get(), &period, nullptr, nullptr, nullptr};
  return Ema(n, out, bars, ema_args) == 0 ? 1 : 0;
}

}  // namespace ch
