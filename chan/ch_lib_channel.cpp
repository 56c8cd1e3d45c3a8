// Channel smoothing operations: Xuech smooths the average price and builds a long and a short
// band pair around it; the readers copy one band each.
#include <cmath>
#include <vector>

#include "chan/ch_lib.h"
#include "chan/channel_fit.h"
#include "chan/op_support.h"

namespace ch {

namespace {

struct band_stats {
  double mean;
  double spread;
};

// Mean and spread of the bars' excursions beyond the line over [from, to): above it by the
// highs, or below it by the lows. Excursions beyond three means count as three means.
band_stats excursions(const ohlc_bar* bars, const double* line, uint32_t from, uint32_t to, bool upper) {
  const double k = static_cast<double>(to - from);
  double sum = 0;
  for (uint32_t i = from; i < to; ++i) {
    const double e = upper ? bars[i].high - line[i] : line[i] - bars[i].low;
    if (e > 0) sum += e;
  }
  const double mean = sum / k;
  double spread = 0;
  for (uint32_t i = from; i < to; ++i) {
    const double e = upper ? bars[i].high - line[i] : line[i] - bars[i].low;
    if (e > 0) spread += (std::min(e, 3 * mean) - mean) * (std::min(e, 3 * mean) - mean);
  }
  return {mean, std::sqrt(spread / k)};
}

// Turns the smoothed line into its upper band (written over it) and its lower band; more than
// 200 bars use a sliding window of 201 bars.
void build_bands(const ohlc_bar* bars, uint32_t n, double* line, double* lower, int32_t window, int degree,
                 double width) {
  const std::vector<double> centre(line, line + n);
  const auto window_of = [&](uint32_t i, uint32_t& from, uint32_t& to) {
    if (n <= 200) {
      from = 0;
      to = n;
    } else if (i < 100) {
      from = 0;
      to = 100;
    } else if (i + 100 >= n) {
      from = n - 100;
      to = n;
    } else {
      from = i - 100;
      to = i + 101;
    }
  };
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t from, to;
    window_of(i, from, to);
    const band_stats up = excursions(bars, centre.data(), from, to, true);
    const band_stats down = excursions(bars, centre.data(), from, to, false);
    line[i] = centre[i] + up.mean + width * up.spread;
    lower[i] = centre[i] - down.mean - width * down.spread;
  }
  channel_fit::smooth_piecewise(window, line, n, degree);
  channel_fit::smooth_piecewise(window, lower, n, degree);
}

}  // namespace

// The block's count is set only once its lines are computed, so the readers never copy lines
// that were not made for n bars.
int ch_lib::Xuech(unsigned n, double* out, const ch_data* bars, double** params) {
  if (n == 0 || !out) return -1;
  const ch_data& b = op::bars_of(bars);
  xuech_result& x = *xuech;
  x.clear();
  x.high = b.high;
  x.open = b.open;
  x.low = b.low;
  x.close = b.close;
  if (!b.open || !b.high || !b.low || !b.close) return -1;
  if (!x.bars.resize(n) || !x.upper_l.resize_cleared(n) || !x.lower_l.resize_cleared(n) ||
      !x.upper_s.resize_cleared(n) || !x.lower_s.resize_cleared(n)) {
    return -1;
  }
  for (uint32_t i = 0; i < n; ++i) {
    x.bars.items[i] = {b.open[i], b.high[i], b.low[i], b.close[i]};
    const double average = (b.open[i] + b.high[i] + b.low[i] + b.close[i]) / 4;
    x.upper_l.items[i] = average;
    x.upper_s.items[i] = average;
  }
  const int32_t long_window = op::int_arg(params, 0, n);
  const int32_t short_window = op::int_arg(params, 1, n);
  if (long_window != 0) {
    channel_fit::smooth_piecewise(long_window, x.upper_l.items, n, 4);
    if (short_window != 0) {
      channel_fit::smooth_piecewise(short_window, x.upper_s.items, n, 3);
      build_bands(x.bars.items, n, x.upper_l.items, x.lower_l.items, long_window, 4, 4.0);
      build_bands(x.bars.items, n, x.upper_s.items, x.lower_s.items, short_window, 3, 2.0);
    }
  }
  x.count = n;
  return 0;
}

namespace {

int copy_band(unsigned n, double* out, const xuech_result& x, const chan_buffer<double>& band) {
  if (n == 0 || !out) return -1;
  op::clear_line(n, out);
  if (n != x.count || !band.items || band.size < n) return -1;
  std::copy_n(band.items, n, out);
  return 0;
}

}  // namespace

int ch_lib::XuechLup(unsigned n, double* out, const ch_data* bars, double** params) {
  return copy_band(n, out, *xuech, xuech->upper_l);
}

int ch_lib::XuechLdn(unsigned n, double* out, const ch_data* bars, double** params) {
  return copy_band(n, out, *xuech, xuech->lower_l);
}

int ch_lib::XuechSup(unsigned n, double* out, const ch_data* bars, double** params) {
  return copy_band(n, out, *xuech, xuech->upper_s);
}

int ch_lib::XuechSdn(unsigned n, double* out, const ch_data* bars, double** params) {
  return copy_band(n, out, *xuech, xuech->lower_s);
}

}  // namespace ch
