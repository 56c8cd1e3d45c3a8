// Merged-bar and fractal operations.
#include <cmath>

#include "chan/ch_lib.h"
#include "chan/op_support.h"
#include "chan/state_line.h"

namespace ch {

int ch_lib::Bh(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.high || !b.low) return -1;
  if (ensure_merged(n, b.high, b.low) != 0 || !bh->merged.items) return -1;
  // Each raw bar gets the position of the merged bar that holds it, counted from 0: if merged bar
  // 2 spans raw bars 4 to 6, out[4..6] become 2. The first merged bar writes 0, the same value a
  // cleared bar has.
  for (uint32_t k = 0; k < bh->merged_count; ++k) {
    const bh_bar& m = bh->merged.items[k];
    for (int64_t j = m.first; j <= m.last && op::in_line(j, n); ++j) out[j] = k;
  }
  return 0;
}

int ch_lib::merged_edge(unsigned n, double* out, const ch_data* bars, double** params, bool upper) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.high || !b.low) return -1;
  if (ensure_merged(n, b.high, b.low) != 0 || !bh->merged.items) return -1;
  // With 1 as the first argument, merged bars made of a single raw bar are left at 0, so just the
  // real merges show an edge.
  const bool skip_single = op::int_arg(params, 0, n) == 1;
  for (uint32_t k = 0; k < bh->merged_count; ++k) {
    const bh_bar& m = bh->merged.items[k];
    if (skip_single && m.first == m.last) continue;
    for (int64_t j = m.first; j <= m.last && op::in_line(j, n); ++j) out[j] = upper ? m.high : m.low;
  }
  return 0;
}

int ch_lib::Bhh(unsigned n, double* out, const ch_data* bars, double** params) {
  return merged_edge(n, out, bars, params, true);
}

int ch_lib::Bhl(unsigned n, double* out, const ch_data* bars, double** params) {
  return merged_edge(n, out, bars, params, false);
}

int ch_lib::Ref(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.high || !b.low || !b.volume || !b.amount) return -1;
  // Unlike Bh, this does not build the merged bars. An operation that does must have run earlier
  // in the same evaluation, or the call refuses.
  if (!bh->merged.items) return -1;
  const uint32_t count = bh->merged_count;
  if (count == 0) return 0;
  const int32_t selector = op::int_arg(params, 0, n);
  const int64_t offset = op::int_arg(params, 1, n);
  // One block holds both sum arrays: the first count entries are volume, the next count are
  // amount.
  auto sums = op::scratch(2ull * count);
  if (!sums) return -1;
  double* volume_sum = sums.get();
  double* amount_sum = volume_sum + count;
  const bh_bar* merged = bh->merged.items;
  for (int64_t k = 0; k < count; ++k) {
    const bh_bar& m = merged[k];
    for (int64_t i = m.first; i <= m.last && op::in_line(i, n); ++i) {
      if (i < 0) continue;
      volume_sum[k] += b.volume[i];
      amount_sum[k] += b.amount[i];
      // A positive offset looks back and a negative one looks ahead: in merged bar 5, offset 2
      // refers to merged bar 3 and offset -1 to merged bar 6.
      const int64_t r = k - offset;  // the referenced merged bar; outside the list nothing is read
      if (r < 0 || r >= count) continue;
      switch (selector) {
        case 1: out[i] = merged[r].high; break;
        case 2: out[i] = merged[r].low; break;
        // The sums grow as the loop moves on. With offset 0 this is a running total, so volumes
        // 10, 20, 30 inside one merged bar show as 10, 30, 60. With a positive offset the
        // referenced bar is already complete and its full total is shown.
        case 3: out[i] = volume_sum[r]; break;
        case 4: out[i] = amount_sum[r]; break;
        case 5: out[i] = static_cast<double>(i - merged[r].first); break;
        // Counts raw bars since the referenced merged bar ended: if its last bar is 6, bar 9 gets
        // 3. Inside that merged bar the answer is 0.
        case 6: out[i] = i > merged[r].last ? static_cast<double>(i - merged[r].last) : 0.0; break;
        default: break;
      }
    }
  }
  return 0;
}

int ch_lib::Fx(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.high || !b.low) return -1;
  if (EnsureFractals(n, b.high, b.low) != 0 || !fx->fractals.items) return -1;
  for (uint32_t i = 0; i < fx->fractal_count; ++i) {
    const fx_point& f = fx->fractals.items[i];
    // Doubling marks a fractal as provisional while its sign still tells the kind: kind 1 gives 2,
    // kind -1 gives -2.
    if (op::in_line(f.raw_bar, n)) out[f.raw_bar] = (f.flags & FX_PROVISIONAL) ? 2.0 * f.kind : f.kind;
  }
  return 0;
}

int ch_lib::FxSta(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.high || !b.low) return -1;
  if (EnsureFractals(n, b.high, b.low) != 0 || !fx->fractals.items || !bh->merged.items) return -1;
  state_line line(n, out, bh->view());
  for (uint32_t i = 0; i < fx->fractal_count; ++i) {
    const fx_point& f = fx->fractals.items[i];
    // Fractals go in list order, and the first one the line refuses ends the feed. finish() still
    // runs after that.
    if (!line.add(f.merged_index, f.kind, f.flags & FX_PROVISIONAL)) break;
  }
  line.finish();
  return 0;
}

int ch_lib::FxUpDn(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.high || !b.low) return -1;
  if (EnsureFractals(n, b.high, b.low) != 0 || !fx->fractals.items) return -1;
  // 0 stands for "none seen yet", which is why the comparisons below first ask for a value above
  // 0.
  double last_bottom = 0, last_top = 0;
  int bottoms = 0, tops = 0;
  for (uint32_t i = 0; i < fx->fractal_count; ++i) {
    const fx_point& f = fx->fractals.items[i];
    // Provisional fractals neither extend a run nor become the value that the next fractal is
    // compared with.
    if ((f.flags & FX_PROVISIONAL) || !op::in_line(f.raw_bar, n)) continue;
    if (f.kind != 1) {
      // Rising bottoms count downwards from 0: lows 10, 11, 12, 9 give 0, -1, -2, 0. An equal low
      // also ends the run. Tops mirror this with positive counts for falling highs, so 20, 19, 18
      // give 0, 1, 2.
      if (last_bottom > 0 && last_bottom < f.low) {
        out[f.raw_bar] = -(++bottoms);
      } else {
        bottoms = 0;
      }
      last_bottom = f.low;
    } else {
      if (last_top > 0 && last_top > f.high) {
        out[f.raw_bar] = ++tops;
      } else {
        tops = 0;
      }
      last_top = f.high;
    }
  }
  return 0;
}

int ch_lib::FxOrder(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out)) return -1;
  // The run counts go to a line of their own, because out may hold nothing but the marks set
  // below.
  auto runs = op::scratch(n);
  if (!runs || FxUpDn(n, runs.get(), bars, params) != 0 || !bh->merged.items) return -1;
  const int32_t wanted = op::int_arg(params, 0, n);
  const merged_view mv = bh->view();
  for (uint32_t i = 0; i < fx->fractal_count; ++i) {
    const fx_point& f = fx->fractals.items[i];
    const int64_t m = f.merged_index;
    if (!mv.has(m) || !mv.has(m + 1)) break;
    // The sign is dropped, so wanted 2 matches the second higher bottom as well as the second
    // lower top. Wanted 0 matches fractals that start a run, and provisional ones too, since
    // FxUpDn leaves them at 0.
    if (!op::in_line(f.raw_bar, n) || op::truncate(std::fabs(runs[f.raw_bar])) != wanted) continue;
    // The mark goes on the first raw bar of the merged bar after the fractal's, not on the extreme
    // itself. A fractal without such a following bar ends the loop above.
    const int64_t at = mv.bars[m + 1].first;
    if (op::in_line(at, n)) out[at] = f.kind;
  }
  return 0;
}

}  // namespace ch
