// Stroke operations: Bi computes the strokes, the others read the points it left.
#include <cmath>

#include "chan/ch_lib.h"
#include "chan/op_support.h"
#include "chan/state_line.h"

namespace ch {

namespace {

bool confirmed(const bi_point& p) { return p.flags & BI_CONFIRMED; }
// Provisional ends are doubled: a top gives 2 instead of 1, a bottom -2 instead of -1.
double point_mark(const bi_point& p) { return (p.flags & BI_PROVISIONAL) ? 2.0 * p.kind : p.kind; }

}  // namespace

// Runs the chain from merged bars through fractals to strokes. The readers below do not recompute,
// so they show the strokes of the latest Bi call.
int ch_lib::Bi(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.high || !b.low) return -1;
  if (EnsureFractals(n, b.high, b.low) != 0) return -1;
  // reset nulls the borrowed merged-bar and fractal pointers, so it must precede their binding
  // below.
  bi->reset();
  bi->set_mode(op::int_arg(params, 0, n));
  bi->set_input(n, nullptr, b.high, b.low, nullptr);
  bi->merged_bars = bh->merged.items;
  bi->merged_bar_count = bh->merged_count;
  bi->fractals = fx->fractals.items;
  bi->fractal_count = fx->fractal_count;
  if (bi->compute() != 0 || !bi->points.items) return -1;

  // The list also holds unconfirmed points, so the first confirmed one has to be searched for; it
  // decides whether there is a leading stretch to mark.
  const bi_point* first = nullptr;
  for (uint32_t i = 0; i < bi->point_count; ++i) {
    const bi_point& p = bi->points.items[i];
    if (!confirmed(p)) continue;
    if (!first) first = &p;
    if (op::in_line(p.raw_bar, n)) out[p.raw_bar] = point_mark(p);
  }
  if (first && first->raw_bar > 0) op::mark_start(n, out, b.high, b.low, first->raw_bar, first->kind, 2.0);
  return 0;
}

int ch_lib::BiSta(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out) || !strokes_readable()) return -1;
  state_line line(n, out, bh->view());
  for (uint32_t i = 0; i < bi->point_count; ++i) {
    const bi_point& p = bi->points.items[i];
    // A refused point ends the feed, but finish still runs on what was added.
    if (confirmed(p) && !line.add(p.merged_index, p.kind, p.flags & BI_PROVISIONAL)) break;
  }
  line.finish();
  return 0;
}

namespace {

// Fills bars [i, end) after a point of state c: 4 x c until price leaves the point's zone
// (a low below it after a top, a high above it after a bottom), 10 x c from then on.
int64_t fill_zone_gap(int64_t i, int64_t end, unsigned n, double* out, const ch_data& b, int c, double zone_high,
                      double zone_low) {
  // Latches: once price has left the zone, a return does not undo it. After a top with zone low
  // 9.5, lows of 9.8, 9.4 and 9.7 give 4, 10, 10.
  bool left = false;
  for (; i < end && i < static_cast<int64_t>(n); ++i) {
    if (!left) left = c == 1 ? b.low[i] < zone_low : b.high[i] > zone_high;
    out[i] = (left ? 10.0 : 4.0) * c;
  }
  return i;
}

}  // namespace

// A single cursor moves along the raw bars. Each confirmed point adds a gap fill, its own mark
// over its merged bar and 3 x kind over the next merged bar.
int ch_lib::BiSta2(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !strokes_readable() || !b.high || !b.low) return -1;
  const merged_view mv = bh->view();
  int64_t i = 0;
  int c = 0;
  double zone_high = 0, zone_low = 0;
  for (uint32_t k = 0; k < bi->point_count; ++k) {
    const bi_point& p = bi->points.items[k];
    if (!confirmed(p)) continue;
    const int64_t m = p.merged_index;
    // The zone needs the merged bar before the point, so a point on merged bar 0 ends the walk.
    if (m < 1 || !mv.has(m)) break;
    // Before the first point the state is the opposite of its kind: a first top is preceded by
    // state -1.
    if (c == 0) c = -p.kind;
    const bh_bar& bar = mv.bars[m];
    // When this point sits on the merged bar right after the previous point, that bar already
    // holds the previous point's 3s. Stepping back lets this point's mark replace them.
    if (bar.first < i) i = bar.first;
    i = fill_zone_gap(i, bar.first, n, out, b, c, zone_high, zone_low);
    for (; i <= bar.last && i < n; ++i) out[i] = point_mark(p);
    // The zone covers the point's merged bar and both neighbours: highs 10, 12, 11 and lows 8, 9,
    // 7 give 12 and 7. The following neighbour is added below when it exists.
    zone_high = std::max(mv.high(m), mv.high(m - 1));
    zone_low = std::min(mv.low(m), mv.low(m - 1));
    if (mv.has(m + 1)) {
      for (; i <= mv.bars[m + 1].last && i < n; ++i) out[i] = 3.0 * p.kind;
      zone_high = std::max(zone_high, mv.high(m + 1));
      zone_low = std::min(zone_low, mv.low(m + 1));
    }
    c = p.kind;
  }
  // Carries the last state to the end of the line. With no confirmed point c is still 0 and zeros
  // are written.
  fill_zone_gap(i, n, n, out, b, c, zone_high, zone_low);
  return 0;
}

// Fills the line with 1 and lets only the last bar differ.
int ch_lib::BiLastDrop(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out) || !strokes_readable()) return -1;
  std::fill_n(out, n, 1.0);
  const uint32_t count = bi->point_count;
  if (count == 0 || n == 0) return 0;
  const bi_point& last = bi->points.items[count - 1];
  // Both flags must be set: the question concerns a last point that is confirmed but still
  // provisional.
  if ((last.flags & (BI_CONFIRMED | BI_PROVISIONAL)) != (BI_CONFIRMED | BI_PROVISIONAL)) return 0;
  // Looks back for a dropped point of the same kind and stops at the first confirmed point, so
  // drops before that belong to older strokes and are not seen.
  for (int64_t j = static_cast<int64_t>(count) - 2; j >= 0; --j) {
    const bi_point& p = bi->points.items[j];
    if ((p.flags & BI_DROPPED) && p.kind == last.kind) {
      out[n - 1] = op::in_line(p.merged_index, n) ? static_cast<double>(n - p.merged_index) : 0.0;
      break;
    }
    if (confirmed(p)) break;
  }
  return 0;
}

// Unlike BiZj3, marks superseded points on their own raw bar, so it needs no merged bars.
int ch_lib::BiZj(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out) || !bi->points.items) return -1;
  for (uint32_t i = 0; i < bi->point_count; ++i) {
    const bi_point& p = bi->points.items[i];
    if ((p.flags & BI_SUPERSEDED) && op::in_line(p.raw_bar, n)) out[p.raw_bar] = p.kind;
  }
  return 0;
}

// Superseded points on the first raw bar after their merged bar.
int ch_lib::BiZj3(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out) || !strokes_readable()) return -1;
  const merged_view mv = bh->view();
  for (uint32_t i = 0; i < bi->point_count; ++i) {
    const bi_point& p = bi->points.items[i];
    if (!(p.flags & BI_SUPERSEDED) || !mv.has(p.merged_index)) continue;
    // A merged bar over raw bars 12 to 14 puts the mark on 15. Nothing is written when that bar is
    // beyond the line.
    const int64_t at = static_cast<int64_t>(mv.bars[p.merged_index].last) + 1;
    if (op::in_line(at, n)) out[at] = p.kind;
  }
  return 0;
}

int ch_lib::BiZjOrder(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out) || !strokes_readable()) return -1;
  auto counts = op::scratch(n);
  // BiZjNum fills a scratch line with the superseded count at each confirmed point, which is
  // looked up below by raw_bar.
  if (!counts || BiZjNum(n, counts.get(), bars, params) != 0) return -1;
  const int32_t wanted = op::int_arg(params, 0, n);
  const merged_view mv = bh->view();
  for (uint32_t i = 0; i < bi->point_count; ++i) {
    const bi_point& p = bi->points.items[i];
    if (!confirmed(p) || (p.flags & BI_PROVISIONAL)) continue;
    const int64_t m = p.merged_index;
    if (!mv.has(m)) break;
    // With wanted 2, a count of 3 passes and a count of 1 is skipped; wanted 0 lets each count
    // pass.
    if (!op::in_line(p.raw_bar, n) || op::truncate(std::fabs(counts[p.raw_bar])) < wanted) continue;
    if (!mv.has(m + 1)) break;
    // The mark goes on the first raw bar of the next merged bar, not on the extreme itself.
    const int64_t at = mv.bars[m + 1].first;
    if (op::in_line(at, n)) out[at] = p.kind;
  }
  return 0;
}

int ch_lib::BiSeq(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out) || !bi->points.items) return -1;
  double number = 0;
  for (uint32_t i = 0; i < bi->point_count; ++i) {
    const bi_point& p = bi->points.items[i];
    if (!confirmed(p)) continue;
    // Counted before the range test, so a point outside the line still uses up its number.
    number += 1;
    if (op::in_line(p.raw_bar, n)) out[p.raw_bar] = number;
  }
  return 0;
}

// Span of each stroke counted in the given index of its two ends.
int ch_lib::stroke_span(unsigned n, double* out, int32_t bi_point::*field) {
  if (!op::clear_line(n, out) || !bi->points.items) return -1;
  const bi_point* previous = nullptr;
  for (uint32_t i = 0; i < bi->point_count; ++i) {
    const bi_point& p = bi->points.items[i];
    if (!confirmed(p)) continue;
    if (previous && op::in_line(p.raw_bar, n)) {
      // Both ends count: indices 4 and 9 give 6. The first confirmed point has no predecessor and
      // gets no span.
      out[p.raw_bar] = static_cast<double>(static_cast<int64_t>(p.*field) - previous->*field + 1);
    }
    previous = &p;
  }
  return 0;
}

int ch_lib::BiBhNum(unsigned n, double* out, const ch_data* bars, double** params) {
  return stroke_span(n, out, &bi_point::merged_index);
}

// A gap point and its virtual twin share one fractal index, so the span between them is 1.
int ch_lib::BiFxNum(unsigned n, double* out, const ch_data* bars, double** params) {
  return stroke_span(n, out, &bi_point::fractal_index);
}

// Gives each confirmed point the number of superseded points of the other kind since the confirmed
// point before it. After a top, superseded bottom, top, bottom and then a confirmed bottom gives
// 2.
int ch_lib::BiZjNum(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out) || !bi->points.items) return -1;
  int superseded = 0;
  // Kind 0 matches neither tops nor bottoms, so before the first confirmed point both are counted.
  int32_t last_kind = 0;
  for (uint32_t i = 0; i < bi->point_count; ++i) {
    const bi_point& p = bi->points.items[i];
    if (confirmed(p)) {
      if (op::in_line(p.raw_bar, n)) out[p.raw_bar] = superseded;
      last_kind = p.kind;
      superseded = 0;
    } else if ((p.flags & BI_SUPERSEDED) && p.kind != last_kind) {
      superseded += 1;
    }
  }
  return 0;
}

// Price change of each stroke in thousandths of its starting price, per raw bar: from 100 to 110
// over 10 bars gives 100 / 10 = 10.
int ch_lib::BiSpeed(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out)) return -1;
  if (!bh->high || !bh->low || !bh->merged.items || !fx->fractals.items || !bi->points.items) return -1;
  const merged_view mv = bh->view();
  // The price at a point's extreme bar: high for a top, low for a bottom.
  const auto extreme = [&](const bi_point& p, double& price, int64_t& first, int64_t& last) {
    const bh_bar* m = mv.at(p.merged_index);
    if (!m) return false;
    first = m->first;
    last = m->last;
    return p.kind == 1 ? bh->raw_high_at(m->high_bar, price) : bh->raw_low_at(m->low_bar, price);
  };
  const bi_point* previous = nullptr;
  for (uint32_t i = 0; i < bi->point_count; ++i) {
    const bi_point& q = bi->points.items[i];
    if (!confirmed(q)) continue;
    if (!previous || !op::in_line(q.raw_bar, n)) {
      // A point with no predecessor, or one outside the line, only becomes the start of the next
      // stroke.
      previous = &q;
      continue;
    }
    double p_price, q_price;
    int64_t p_first, p_last, q_first, q_last;
    if (previous->kind == q.kind || !extreme(*previous, p_price, p_first, p_last) ||
        !extreme(q, q_price, q_first, q_last)) {
      // previous is kept here, so the next usable point is measured from the older start.
      continue;
    }
    // Runs from the first raw bar of the starting merged bar to the last raw bar of the ending
    // one, both included.
    const int64_t span = q_last - p_first + 1;
    if (p_price == 0 || span == 0) continue;
    out[q.raw_bar] = std::fabs((p_price - q_price) * 1000 / p_price) / static_cast<double>(span);
    previous = &q;
  }
  return 0;
}

}  // namespace ch
