/*
 * Turns a price series into doubled MACD bars and has section_area total them between marks. The
 * caller must set price and marks itself, each with bar_count values, since set_input fills
 * neither.
 */
#include "chan/chan_macd_area.h"

#include "chan/op_support.h"
#include "chan/series_math.h"

namespace ch {

void chan_macd_area::reset() {
  chan_funcbase::reset();
  price = nullptr;
  marks = nullptr;
  areas.resize(0);
}

int chan_macd_area::compute() {
  if (!price || !marks) return -1;
  const uint32_t n = bar_count;
  if (n == 0) return 0;
  // One block holds five runs of n doubles, carved up in order below; 5ull keeps the product in 64
  // bits.
  auto work = op::scratch(5ull * n);
  if (!work || !areas.resize(n)) {
    areas.resize(0);
    return -1;
  }
  double* fast_avg = work.get();
  double* slow_avg = fast_avg + n;
  double* dif = slow_avg + n;
  double* dea = dif + n;
  double* bar = dea + n;
  series_math::exponential_average(price, n, fast, fast_avg);
  series_math::exponential_average(price, n, slow, slow_avg);
  for (uint32_t i = 0; i < n; ++i) dif[i] = fast_avg[i] - slow_avg[i];
  series_math::exponential_average(dif, n, signal, dea);
  for (uint32_t i = 0; i < n; ++i) bar[i] = (dif[i] - dea[i]) * 2;
  series_math::section_area(bar, marks, n, areas.items);
  return 0;
}

}  // namespace ch
