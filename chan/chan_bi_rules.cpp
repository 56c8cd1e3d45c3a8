// The tests that decide whether a candidate point ends a stroke.
#include <algorithm>

#include "chan/chan_bi.h"

namespace ch {

namespace {
// Modes 1, 3 and 5 measure length in merged bars against min_span; the others use raw bars.
bool old_stroke(int32_t mode) { return mode == 1 || mode == 3 || mode == 5; }
}  // namespace

bool chan_bi::pair_valid(int32_t c, int32_t d) const {
  return c >= 0 && has_point(d) && c < d && points.items[c].kind != points.items[d].kind;
}

// A gap that passes replaces the length test. Both gap steps can rewrite d's stored high or low,
// which price_ok reads in some modes, so the price test must follow them; a failure does not undo
// the rewrite.
bool chan_bi::stroke_ok(int32_t c, int32_t d) {
  if (!gap_ok(c, d)) {
    mark_gap_edge(c, d);
    if (!length_ok(c, d)) return false;
  }
  return price_ok(c, d) && no_more_extreme(c, d);
}

bool chan_bi::length_ok(int32_t c, int32_t d) {
  if (c < 0) return true;
  if (!pair_valid(c, d)) return false;
  const bi_point& pc = points.items[c];
  bi_point& pd = points.items[d];
  // Merged indexes 10 and 14 leave 3 bars between, which just meets the default min_span.
  const int64_t between = static_cast<int64_t>(pd.merged_index) - pc.merged_index - 1;
  if (old_stroke(mode)) return between >= min_span;

  const merged_view mv = merged();
  const bh_bar* mc = mv.at(pc.merged_index);
  const bh_bar* md = mv.at(pd.merged_index);
  if (between < 2 || !mc || !md) return false;
  const bool from_top = pc.kind == 1;
  const int64_t e = from_top ? mc->high_bar : mc->low_bar;
  int64_t f = from_top ? md->low_bar : md->high_bar;
  if (f - e >= 4) return true;
  // A later raw bar of the candidate's merged bar that repeats its extreme can lengthen the stroke.
  double extreme = 0;
  if (!(from_top ? raw_low_at(f, extreme) : raw_high_at(f, extreme))) return false;
  // With e = 20 and f = 23 the stroke is one bar short; if raw bar 24 is in the same merged bar
  // and repeats the low, f becomes 24 and the stroke passes.
  for (int64_t j = f + 1; j <= md->last && in_bars(j); ++j) {
    double v = 0;
    if (from_top ? (raw_low_at(j, v) && v <= extreme) : (raw_high_at(j, v) && v >= extreme)) {
      f = j;
      extreme = v;
    }
  }
  if (f - e < 4) return false;
  pd.raw_bar = static_cast<int32_t>(f);
  return true;
}

// Also writes: on success the edge of d that faces c, a bottom's high or a top's low, can be
// replaced. The test needs a confirmed point before c, so c = 0 fails.
bool chan_bi::gap_ok(int32_t c, int32_t d) {
  if (c < 0) return true;
  if (c < 1 || !pair_valid(c, d)) return false;
  const fx_point* f = fractal_of(d);
  if (!f) return false;
  const int64_t m = f->merged_index;
  if (m < 2) return false;
  const merged_view mv = merged();
  bi_point& pd = points.items[d];
  const bool top_to_bottom = points.items[c].kind == 1;
  const int32_t p = prev_confirmed(c);
  const bh_bar* before = mv.at(m - 1);
  const bh_bar* at = mv.at(m);
  const bh_bar* mc = mv.at(points.items[c].merged_index);
  const bh_bar* md = mv.at(pd.merged_index);
  if (p < 0 || !before || !at || !mc || !md) return false;
  const int64_t a = before->last;
  const int64_t b = at->first;
  double a_low, a_high, b_low, b_high;
  if (!raw_low_at(a, a_low) || !raw_high_at(a, a_high) || !raw_low_at(b, b_low) || !raw_high_at(b, b_high)) {
    return false;
  }
  const bool from_edge = pd.flags & (BI_PROVISIONAL | BI_GAP);
  if (top_to_bottom) {
    // For a fall, a low of 10.5 on bar m - 1 and a high of 10.2 on bar m make the gap. If p's low
    // is 10.3, the first raw bar of m must also trade below 10.3.
    if (!(mv.low(m - 1) > mv.high(m)) || md->low_bar - mc->high_bar < 4 || !(a_low > b_high) ||
        !(point_low(p) > b_low)) {
      return false;
    }
    if (from_edge) {
      pd.high = mv.high(m);
    } else if (mv.has(m + 1)) {
      pd.high = mv.high(m + 1);
    }
  } else {
    if (!(mv.high(m - 1) < mv.low(m)) || md->high_bar - mc->low_bar < 4 || !(a_high < b_low) ||
        !(point_high(p) < b_high)) {
      return false;
    }
    if (from_edge) {
      pd.low = mv.low(m);
    } else if (mv.has(m + 1)) {
      pd.low = mv.low(m + 1);
    }
  }
  pd.flags |= BI_ADJUSTED;
  return true;
}

// Decides nothing and only resets d's edge after gap_ok refused. It ignores the distance and the
// point before c, but the gap must hold against bar m + 1 as well.
void chan_bi::mark_gap_edge(int32_t c, int32_t d) {
  if (c < 1 || c >= d || !has_point(d)) return;
  bi_point& pd = points.items[d];
  const bool top = pd.kind == 1;
  if (points.items[c].kind == pd.kind) {
    if (top ? point_high(d) < point_high(c) : point_low(d) > point_low(c)) return;
  }
  const fx_point* f = fractal_of(d);
  if (!f) return;
  const int64_t m = f->merged_index;
  const merged_view mv = merged();
  if (m < 2 && m + 1 >= static_cast<int64_t>(mv.count)) return;
  const bh_bar* before = mv.at(m - 1);
  const bh_bar* at = mv.at(m);
  if (!before || !at) return;
  double a_value, b_value;
  const bool from_edge = pd.flags & (BI_PROVISIONAL | BI_GAP);
  if (top) {
    if (!(mv.high(m - 1) < mv.low(m)) || !(mv.high(m - 1) < mv.low(m + 1))) return;
    if (!raw_high_at(before->last, a_value) || !raw_low_at(at->first, b_value) || !(a_value < b_value)) return;
    if (from_edge) {
      pd.low = mv.low(m);
    } else if (mv.has(m + 1)) {
      pd.low = mv.low(m + 1);
    }
  } else {
    if (!(mv.low(m - 1) > mv.high(m)) || !(mv.low(m - 1) > mv.high(m + 1))) return;
    if (!raw_low_at(before->last, a_value) || !raw_high_at(at->first, b_value) || !(a_value > b_value)) return;
    if (from_edge) {
      pd.high = mv.high(m);
    } else if (mv.has(m + 1)) {
      pd.high = mv.high(m + 1);
    }
  }
  pd.flags |= BI_ADJUSTED;
}

bool chan_bi::price_ok(int32_t c, int32_t d) const {
  if (c < 0) return true;
  if (!pair_valid(c, d)) return false;
  const bool c_top = points.items[c].kind == 1;
  const int32_t t = c_top ? c : d;
  const int32_t b = c_top ? d : c;
  const bi_point& top = points.items[t];
  const bi_point& bottom = points.items[b];
  const merged_view mv = merged();
  switch (mode) {
    case 0:
    case 1:
    case 2:
      if (!(bottom.high < top.high && bottom.low < top.low)) return false;
      break;
    case 5:
    case 6: {
      const int64_t bm = bottom.merged_index;
      const int64_t tm = top.merged_index;
      // Highs of 10.4 and 10.7 on the bottom's bar and the one before it give x = 10.7, which the
      // top's high must exceed.
      const double x = bm < 1 ? bottom.high : std::max(mv.high(bm), mv.high(bm - 1));
      const double y = tm < 1 ? top.low : std::min(mv.low(tm), mv.low(tm - 1));
      if (!(x < top.high && bottom.low < y)) return false;
      break;
    }
    default:
      break;
  }
  // Runs in each mode on the merged bars, so an edge moved by a gap rule cannot carry a stroke
  // alone.
  return point_high(b) < point_high(t) && point_low(b) < point_low(t);
}

// Counts unconfirmed candidates too. A top at 12.0 fails if one of its kind after c reached 12.5,
// but an equal 12.0 does not block it.
bool chan_bi::no_more_extreme(int32_t c, int32_t d) const {
  if (!has_point(d)) return false;
  const bi_point& pd = points.items[d];
  for (int64_t j = std::max<int64_t>(c + 1, 0); j < d; ++j) {
    if (points.items[j].kind != pd.kind) continue;
    if (pd.kind == 1 ? point_high(j) > point_high(d) : point_low(j) < point_low(d)) return false;
  }
  return true;
}

// Length is not tested again for d; with no earlier confirmed point, d is confirmed outright.
bool chan_bi::replace_last(int32_t d) {
  if (d <= 1 || !has_point(d) || is_confirmed(d)) return false;
  const int32_t a = prev_confirmed(d);
  if (a >= 0) {
    const bool top = points.items[d].kind == 1;
    if (points.items[a].kind != points.items[d].kind) return false;
    if (!(top ? point_high(d) > point_high(a) : point_low(d) < point_low(a))) return false;
    // With a withdrawn, the stroke to d will start at the point before a, so that one is tested,
    // before anything changes.
    if (!price_ok(prev_confirmed(a), d)) return false;
    unconfirm(a);
    points.items[a].flags |= BI_SUPERSEDED;
  }
  confirm(d);
  return true;
}

}  // namespace ch
