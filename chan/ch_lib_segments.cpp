// Segment operations: Duan computes the segments from the last Bi's confirmed points, the
// others read what it left.
#include "chan/ch_lib.h"
#include "chan/op_support.h"

namespace ch {

namespace {
// A rule divisible by 100 gives the plain kind; with any other remainder the mark is doubled, so
// kind -1 with rule 203 gives -2.
double segment_mark(const duan_point& p) { return p.rule % 100 != 0 ? 2.0 * p.kind : p.kind; }
}  // namespace

// Works on what an earlier Bi left in bh, fx and bi and does not rebuild it, so Bi has to run
// first on the same bars.
int ch_lib::Duan(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.high || !b.low) return -1;
  chan_buffer<bi_point> confirmed;
  if (!bi->points.items || !bi->copy_confirmed(confirmed)) return -1;
  if (!bh->merged.items || bh->merged_count == 0 || !fx->fractals.items || fx->fractal_count == 0 ||
      !confirmed.items || confirmed.size == 0) {
    return -1;
  }
  // The reset comes after the input checks, so a call refused above leaves the earlier segments
  // readable.
  duan->reset();
  duan->set_input(n, nullptr, b.high, b.low, nullptr);
  // The merged bars and fractals are borrowed from bh and fx, not copied; these pointers hold only
  // as long as those blocks keep their lists.
  duan->merged_bars = bh->merged.items;
  duan->merged_bar_count = bh->merged_count;
  duan->fractals = fx->fractals.items;
  duan->fractal_count = fx->fractal_count;
  duan->strokes = confirmed.items;
  duan->stroke_count = confirmed.size;
  const int computed = duan->compute();
  duan->strokes = nullptr;  // the copy goes with this call
  duan->stroke_count = 0;
  if (computed != 0 || !duan->points.items || duan->point_count == 0) return -1;

  const duan_point& first = duan->points.items[0];
  for (uint32_t i = 0; i < duan->point_count; ++i) {
    const duan_point& p = duan->points.items[i];
    if (op::in_line(p.bar, n)) out[p.bar] = segment_mark(p);
  }
  // Bars lie before the first segment point only when its bar is above 0.
  if (first.bar > 0) op::mark_start(n, out, b.high, b.low, first.bar, first.kind, 3.0);
  return 0;
}

int ch_lib::DuanSta(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.high || !b.low) return -1;
  if (!duan->points.items || duan->point_count == 0 || !duan->breaks.items || duan->line_total == 0) return -1;
  // One cursor runs through all points, so each bar gets its background once and marks already
  // written behind the cursor are not filled over.
  int64_t i = 0;
  int kind = 0;
  for (uint32_t k = 0; k < duan->point_count; ++k) {
    const duan_point& p = duan->points.items[k];
    // For a point of kind 1 at bar 20 confirmed at bar 24, the bars up to 24 get -10, then bar 24
    // becomes 3 and bar 20 its segment mark. The point mark is written last, so it wins when both
    // bars coincide.
    for (; i <= p.confirm_bar && i < n; ++i) out[i] = -10.0 * p.kind;
    if (op::in_line(p.confirm_bar, n)) out[p.confirm_bar] = 3.0 * p.kind;
    if (op::in_line(p.bar, n)) out[p.bar] = segment_mark(p);
    kind = p.kind;
  }
  for (; i < n; ++i) out[i] = -10.0 * kind;
  return 0;
}

namespace {

// The end bar of a stroke line (its top for a rising line, its bottom for a falling one).
int ends_of_lines(const chan_duan& duan, unsigned n, double* out, double (*value)(const chan_line&)) {
  if (!op::clear_line(n, out) || !duan.lines.items || duan.line_count == 0) return -1;
  for (uint32_t i = 0; i < duan.line_count; ++i) {
    const chan_line& l = duan.lines.items[i];
    const int64_t end = l.kind == -1 ? l.high_bar : l.low_bar;
    if (op::in_line(end, n)) out[end] = value(l);
  }
  return 0;
}

}  // namespace

// Writes the line's high at its end bar, even for a falling line, whose end is its low bar.
int ch_lib::DuanKh(unsigned n, double* out, const ch_data* bars, double** params) {
  return ends_of_lines(*duan, n, out, [](const chan_line& l) { return l.high; });
}

// Counterpart of DuanKh: a rising line gets its low written at its top bar.
int ch_lib::DuanKl(unsigned n, double* out, const ch_data* bars, double** params) {
  return ends_of_lines(*duan, n, out, [](const chan_line& l) { return l.low; });
}

// Rising lines have kind -1, so a top is marked -1 here.
int ch_lib::DuanKd(unsigned n, double* out, const ch_data* bars, double** params) {
  return ends_of_lines(*duan, n, out, [](const chan_line& l) { return static_cast<double>(l.kind); });
}

}  // namespace ch
