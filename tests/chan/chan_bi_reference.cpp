/*
 * Turns a series of fractals, tops and bottoms on merged bars, into stroke ends. In mode 0 compute
 * takes every fractal as an end; in the other modes it walks them through a working list, where
 * fill_point writes an entry and stroke_ok judges it against the last confirmed point. A candidate
 * that outdoes an earlier extreme without forming a stroke can be left pending, and
 * resolve_pending may later send the walk back to it. Entries are flagged, not removed, so the
 * flags and last_confirmed must change together. Inputs have to be set after reset and before
 * compute, and copy_confirmed then extracts the result.
 */
#include "tests/chan/chan_bi_reference.h"

#include <algorithm>
#include <limits>

namespace chan_bi_reference {


// Codes ending in 1 map to the even modes, which measure stroke length in raw bars too, and 12, 22
// and 32 to the odd ones, which count merged bars only. An unlisted code passes through unchanged,
// so 7 stays 7 and compute refuses it.
void plain_bi::set_mode(int32_t code) {
  switch (code) {
    case 11: mode = 2; break;
    case 12: mode = 1; break;
    case 21: mode = 4; break;
    case 22: mode = 3; break;
    case 31: mode = 6; break;
    case 32: mode = 5; break;
    case 51: mode = 0; break;
    default: mode = code; break;
  }
}

void plain_bi::reset() {
  chan_funcbase::reset();
  merged_bars = nullptr;
  merged_bar_count = 0;
  fractals = nullptr;
  fractal_count = 0;
  points.resize(0);
  point_count = 0;
  last_confirmed = -1;
  pending_index = -1;
  pending_state = 0;
}

int plain_bi::compute() {
  if (mode < 0 || mode > 6) return -1;
  if (merged_bar_count == 0 || fractal_count == 0 || !merged_bars || !fractals) return -1;
  if (mode == 0) return compute_every_fractal();

  // A gap fractal can take two entries, its own and a virtual one, hence twice the fractal count.
  // Entry indices are int32_t, so a larger bound is refused before anything is allocated.
  const uint64_t bound = 2ull * fractal_count;
  if (bound > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
  computed = 1;
  min_span = 3;
  last_confirmed = -1;
  pending_index = -1;
  pending_state = 0;
  point_count = 0;
  // The entries must start cleared, because the helpers can look at entries the walk has not
  // filled yet and would take leftover flags for real ones.
  if (!points.resize_cleared(static_cast<uint32_t>(bound))) return -1;
  walk_fractals(static_cast<uint32_t>(bound));
  return 0;
}

// Every fractal is a stroke end. The flag values 0x20 (on a gap fractal's own point) and 0x10
// (on the point right after it, on the next merged bar) are kept as this mode has always
// written them; the segment rules read them.
int plain_bi::compute_every_fractal() {
  computed = 1;
  point_count = 0;
  if (!points.resize(fractal_count)) return -1;
  for (uint32_t j = 0; j < fractal_count; ++j) {
    const ch::fx_point& f = fractals[j];
    uint8_t flags = ch::BI_CONFIRMED;
    if (j > 0) {
      const ch::fx_point& before = fractals[j - 1];
      // The gap test comes first, so a gap fractal directly after another gap fractal gets 0x20
      // and not 0x10. The first fractal gets neither flag, nor the provisional one.
      if (f.flags & ch::FX_GAP) {
        flags |= 0x20;
      } else if ((before.flags & ch::FX_GAP) && before.merged_index + 1 == f.merged_index) {
        flags |= 0x10;
      }
      if (f.flags & ch::FX_PROVISIONAL) flags |= ch::BI_PROVISIONAL;
    }
    points.items[j] = {f.kind, flags, static_cast<int32_t>(j), f.merged_index, f.high, f.low, f.raw_bar};
  }
  point_count = fractal_count;
  return 0;
}

// Overwrites entry d completely, which is what lets the walk reuse entries after going back. A gap
// fractal also fills d + 1 with a virtual point of the opposite kind that refers to the same
// fractal. The flags are set before place_point runs, since they decide where the point stands and
// which zone it gets.
void plain_bi::fill_point(int32_t d, uint32_t k) {
  const ch::fx_point& f = fractals[k];
  const int32_t fk = static_cast<int32_t>(k);
  ch::bi_point& p = points.items[d];
  p = {f.kind, static_cast<uint8_t>((f.flags & ch::FX_PROVISIONAL) ? ch::BI_PROVISIONAL : 0), fk, 0, 0.0, 0.0, 0};
  if ((f.flags & ch::FX_GAP) && has_point(d + 1)) {
    p.flags |= ch::BI_GAP;
    points.items[d + 1] = {-f.kind, ch::BI_VIRTUAL, fk, 0, 0.0, 0.0, 0};
    place_point(d + 1);
  }
  place_point(d);
}

// k counts fractals and d counts list entries, and they drift apart because a gap fractal uses two
// entries. The first fractal is confirmed without a test, which gives later candidates something
// to be measured from.
void plain_bi::walk_fractals(uint32_t bound) {
  // The helpers see the whole working list while the walk runs.
  point_count = bound;
  const ch::fx_point& first = fractals[0];
  points.items[0] = {first.kind, 0, 0, first.merged_index, first.high, first.low, first.raw_bar};
  confirm(0);

  int32_t k = 1;
  int32_t d = 1;
  const int32_t limit = static_cast<int32_t>(bound);
  while (k < static_cast<int32_t>(fractal_count) && d < limit) {
    const ch::fx_point& f = fractals[k];
    const bool gap = f.flags & ch::FX_GAP;
    fill_point(d, static_cast<uint32_t>(k));

    // A fractal on the merged bar of the last confirmed point (its virtual twin) adds nothing.
    bool same_place = false;
    if (last_confirmed >= 0) {
      if (f.merged_index == points.items[last_confirmed].merged_index && !gap) {
        same_place = true;
      } else if (!is_confirmed(last_confirmed)) {
        // The remembered point may have been withdrawn since, so it is looked up again from the
        // flags.
        last_confirmed = prev_confirmed(d);
      }
    }
    if (!same_place) {
      if (pending_state != 0 && pending_index >= 0) {
        int32_t restart = -1;
        if (resolve_pending(d, restart) == pending_result::handled) {
          pending_index = -1;
          pending_state = 0;
          // Going back to a restart entry resumes with the fractal after it. If entry 5 holds
          // plain fractal 4, the walk continues with fractal 5 in entry 6; if fractal 4 is a gap,
          // entry 6 is its virtual point and the walk continues in entry 7. Later entries are then
          // written afresh.
          if (restart >= 0 && restart < limit) {
            d = restart;
            const ch::fx_point* rf = fractal_of(d);
            if (rf && (rf->flags & ch::FX_GAP) && d + 1 < limit) d += 1;  // stand on its virtual point
            k = points.items[d].fractal_index + 1;
            d += 1;
            continue;
          }
        }
      }
      if (stroke_ok(last_confirmed, d)) {
        confirm(d);
      } else {
        replace_last(d);
      }
      // A candidate still waiting blocks a new one. confirm clears the pending state, so after a
      // successful stroke this runs with d confirmed and detect_pending returns 0.
      if (pending_state == 0) {
        pending_index = -1;
        pending_state = detect_pending(d);
        if (pending_state == 1 || pending_state == 2) pending_index = d;
      }
    }
    if (gap) d += 1;
    k += 1;
    d += 1;
  }
  // Cuts the list to the entries used: with three fractals of which the second is a gap, d goes 1,
  // 3, 4 and four entries remain of the six allocated.
  point_count = static_cast<uint32_t>(d < limit ? d : limit);
}

// Sizes the output for the whole working list, then shrinks it to the number copied. Confirmed
// virtual points are included, and list order is kept. Returns false if the first resize fails.
bool plain_bi::copy_confirmed(ch::chan_buffer<ch::bi_point>& out) const {
  if (!out.resize(point_count)) return false;
  uint32_t copied = 0;
  for (uint32_t i = 0; i < point_count; ++i) {
    if (points.items[i].flags & ch::BI_CONFIRMED) out.items[copied++] = points.items[i];
  }
  out.resize(copied);
  return true;
}

// Reads the merged bar the point stands on, not the high field of the point, which is a zone edge
// that the gap rules may have moved. Comparisons of extremes use this value; zone comparisons use
// the fields.
double plain_bi::point_high(int64_t i) const {
  return has_point(i) ? merged().high(points.items[i].merged_index) : 0.0;
}

double plain_bi::point_low(int64_t i) const {
  return has_point(i) ? merged().low(points.items[i].merged_index) : 0.0;
}

const ch::fx_point* plain_bi::fractal_of(int64_t i) const {
  if (!has_point(i)) return nullptr;
  const int64_t f = points.items[i].fractal_index;
  return (f >= 0 && f < static_cast<int64_t>(fractal_count)) ? &fractals[f] : nullptr;
}

// Searches strictly before i, and kind 0 accepts either kind. An i that is no point gives -1, so
// the result of one lookup can be fed to the next and tested afterwards.
int32_t plain_bi::prev_confirmed(int64_t i, int32_t kind) const {
  if (!has_point(i)) return -1;
  for (int64_t j = i - 1; j >= 0; --j) {
    const ch::bi_point& p = points.items[j];
    if ((p.flags & ch::BI_CONFIRMED) && (kind == 0 || p.kind == kind)) return static_cast<int32_t>(j);
  }
  return -1;
}

void plain_bi::place_point(int32_t i) {
  const ch::fx_point* f = fractal_of(i);
  if (!f) return;
  ch::bi_point& p = points.items[i];
  const ch::merged_view mv = merged();
  p.merged_index = f->merged_index;
  p.raw_bar = f->raw_bar;
  // A virtual point stands one merged bar after its fractal, on the raw bar that made the extreme
  // of its own kind there.
  if (p.flags & ch::BI_VIRTUAL) {
    p.merged_index = f->merged_index + 1;
    if (const ch::bh_bar* b = mv.at(p.merged_index)) p.raw_bar = p.kind == 1 ? b->high_bar : b->low_bar;
  }
  p.high = f->high;
  p.low = f->low;
  // A gap point's zone reaches back to the merged bar before its fractal: a top takes that bar's
  // low as its lower edge, a bottom takes its high as its upper edge.
  if (p.flags & ch::BI_GAP) {
    if (const ch::bh_bar* b = mv.at(f->merged_index - 1)) {
      if (p.kind == 1) {
        p.low = b->low;
      } else {
        p.high = b->high;
      }
    }
  }
  if (p.flags & ch::BI_VIRTUAL) {
    if (const ch::bh_bar* b = mv.at(f->merged_index + 1)) {
      p.high = b->high;
      p.low = b->low;
    }
  }
}

// Confirming a gap point also tries its virtual partner. If that succeeds, last_confirmed ends on
// i + 1 and not on i, so callers should read last_confirmed and not assume it is the index they
// passed.
void plain_bi::confirm(int32_t i) {
  if (!has_point(i)) return;
  ch::bi_point& p = points.items[i];
  p.flags = static_cast<uint8_t>((p.flags | ch::BI_CONFIRMED) & ~ch::BI_DROPPED);
  last_confirmed = i;
  pending_index = -1;
  pending_state = 0;
  if ((p.flags & ch::BI_GAP) && has_point(i + 1) && (points.items[i + 1].flags & ch::BI_VIRTUAL)) {
    confirm_virtual(i + 1);
    if (!(points.items[i + 1].flags & ch::BI_CONFIRMED)) {
      // The gap did not hold: the point goes back to its fractal's zone.
      p.flags = static_cast<uint8_t>(p.flags & ~ch::BI_GAP);
      place_point(i);
    }
  }
}

// The virtual point stands only if the first raw bar of the merged bar after the fractal goes
// beyond the confirmed point before the real one. After a bottom with low 10, a gap top's partner
// is confirmed when that raw bar's low is 9.5, but not at 10. The real point must already be
// confirmed.
void plain_bi::confirm_virtual(int32_t j) {
  if (j <= 0 || !has_point(j)) return;
  const ch::bi_point& v = points.items[j];
  const ch::bi_point& real = points.items[j - 1];
  const uint8_t confirmed_gap = ch::BI_GAP | ch::BI_CONFIRMED;
  if (!(v.flags & ch::BI_VIRTUAL) || (real.flags & confirmed_gap) != confirmed_gap) return;
  const int32_t p = prev_confirmed(j - 1);
  const ch::fx_point* f = fractal_of(j);
  const ch::bh_bar* gap_bar = f ? merged().at(f->merged_index + 1) : nullptr;
  if (p < 0 || !gap_bar) return;
  const int32_t b = gap_bar->first;
  double value = 0;
  if (real.kind == 1) {
    if (!raw_low_at(b, value) || !(point_low(p) > value)) return;
  } else {
    if (!raw_high_at(b, value) || !(point_high(p) < value)) return;
  }
  confirm(j);
}

void plain_bi::unconfirm(int32_t i) {
  if (!is_confirmed(i)) return;
  ch::bi_point& p = points.items[i];
  p.flags = static_cast<uint8_t>((p.flags & ~(ch::BI_CONFIRMED | ch::BI_SUPERSEDED)) | ch::BI_DROPPED);
  // last_confirmed only moves back when the withdrawn point is at or after it; withdrawing an
  // older point leaves it alone.
  if (i >= last_confirmed) last_confirmed = prev_confirmed(i);
}



namespace {
bool old_stroke(int32_t mode) { return mode == 1 || mode == 3 || mode == 5; }
}  // namespace

bool plain_bi::pair_valid(int32_t c, int32_t d) const {
  return c >= 0 && has_point(d) && c < d && points.items[c].kind != points.items[d].kind;
}

// A gap can stand in for length: when gap_ok holds, length_ok is not asked. mark_gap_edge has to
// run before price_ok, because it may move the zone edge that price_ok reads. These edits to d
// remain even when the stroke is refused.
bool plain_bi::stroke_ok(int32_t c, int32_t d) {
  if (!gap_ok(c, d)) {
    mark_gap_edge(c, d);
    if (!length_ok(c, d)) return false;
  }
  return price_ok(c, d) && no_more_extreme(c, d);
}

bool plain_bi::length_ok(int32_t c, int32_t d) {
  if (c < 0) return true;
  if (!pair_valid(c, d)) return false;
  const ch::bi_point& pc = points.items[c];
  ch::bi_point& pd = points.items[d];
  // Merged bars strictly between the two ends. With min_span 3, ends on merged bars 10 and 14 pass
  // in the odd modes, and 10 and 13 do not.
  const int64_t between = static_cast<int64_t>(pd.merged_index) - pc.merged_index - 1;
  if (old_stroke(mode)) return between >= min_span;

  const ch::merged_view mv = merged();
  const ch::bh_bar* mc = mv.at(pc.merged_index);
  const ch::bh_bar* md = mv.at(pd.merged_index);
  if (between < 2 || !mc || !md) return false;
  const bool from_top = pc.kind == 1;
  const int64_t e = from_top ? mc->high_bar : mc->low_bar;
  int64_t f = from_top ? md->low_bar : md->high_bar;
  // The raw extremes must be at least four bars apart, so 20 and 24 pass while 20 and 23 go on to
  // the search below.
  if (f - e >= 4) return true;
  // A later raw bar of the candidate's merged bar that repeats its extreme can lengthen the stroke.
  double extreme = 0;
  if (!(from_top ? raw_low_at(f, extreme) : raw_high_at(f, extreme))) return false;
  for (int64_t j = f + 1; j <= md->last && in_bars(j); ++j) {
    double v = 0;
    if (from_top ? (raw_low_at(j, v) && v <= extreme) : (raw_high_at(j, v) && v >= extreme)) {
      f = j;
      extreme = v;
    }
  }
  // If raw bar 24 repeats the low of bar 23 within the same merged bar, a stroke from bar 20 now
  // measures 4 and passes. raw_bar is moved only on success, so it names the bar that made the
  // length sufficient.
  if (f - e < 4) return false;
  pd.raw_bar = static_cast<int32_t>(f);
  return true;
}

bool plain_bi::gap_ok(int32_t c, int32_t d) {
  if (c < 0) return true;
  // The first entry cannot start a gap stroke, since the gap must also go beyond a confirmed point
  // before c.
  if (c < 1 || !pair_valid(c, d)) return false;
  const ch::fx_point* f = fractal_of(d);
  if (!f) return false;
  const int64_t m = f->merged_index;
  if (m < 2) return false;
  const ch::merged_view mv = merged();
  ch::bi_point& pd = points.items[d];
  const bool top_to_bottom = points.items[c].kind == 1;
  const int32_t p = prev_confirmed(c);
  const ch::bh_bar* before = mv.at(m - 1);
  const ch::bh_bar* at = mv.at(m);
  const ch::bh_bar* mc = mv.at(points.items[c].merged_index);
  const ch::bh_bar* md = mv.at(pd.merged_index);
  if (p < 0 || !before || !at || !mc || !md) return false;
  // Merging can change a bar's range, so the gap has to exist twice: between merged bars m - 1 and
  // m, and between the last raw bar of the one and the first raw bar of the other.
  const int64_t a = before->last;
  const int64_t b = at->first;
  double a_low, a_high, b_low, b_high;
  if (!raw_low_at(a, a_low) || !raw_high_at(a, a_high) || !raw_low_at(b, b_low) || !raw_high_at(b, b_high)) {
    return false;
  }
  const bool from_edge = pd.flags & (ch::BI_PROVISIONAL | ch::BI_GAP);
  if (top_to_bottom) {
    // For a fall, the raw extremes must also be four bars apart and the first raw bar after the
    // gap must go below the low of the previous confirmed point. The rising case below mirrors
    // this.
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
  pd.flags |= ch::BI_ADJUSTED;
  return true;
}

// Moves the same zone edge as gap_ok but asks for neither distance nor a break of an earlier
// extreme. In return the merged bar after the fractal must also stay clear of the bar before the
// gap. Unlike gap_ok, it accepts c and d of the same kind, unless d falls short of c's extreme.
void plain_bi::mark_gap_edge(int32_t c, int32_t d) {
  if (c < 1 || c >= d || !has_point(d)) return;
  ch::bi_point& pd = points.items[d];
  const bool top = pd.kind == 1;
  if (points.items[c].kind == pd.kind) {
    if (top ? point_high(d) < point_high(c) : point_low(d) > point_low(c)) return;
  }
  const ch::fx_point* f = fractal_of(d);
  if (!f) return;
  const int64_t m = f->merged_index;
  const ch::merged_view mv = merged();
  if (m < 2 && m + 1 >= static_cast<int64_t>(mv.count)) return;
  const ch::bh_bar* before = mv.at(m - 1);
  const ch::bh_bar* at = mv.at(m);
  if (!before || !at) return;
  double a_value, b_value;
  const bool from_edge = pd.flags & (ch::BI_PROVISIONAL | ch::BI_GAP);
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
  pd.flags |= ch::BI_ADJUSTED;
}

// Modes 1 and 2 want both edges of the bottom's zone below those of the top's, and modes 3 and 4
// use only the final comparison of the merged bars. With no earlier point (c below 0) there is
// nothing to compare, so the price passes.
bool plain_bi::price_ok(int32_t c, int32_t d) const {
  if (c < 0) return true;
  if (!pair_valid(c, d)) return false;
  const bool c_top = points.items[c].kind == 1;
  const int32_t t = c_top ? c : d;
  const int32_t b = c_top ? d : c;
  const ch::bi_point& top = points.items[t];
  const ch::bi_point& bottom = points.items[b];
  const ch::merged_view mv = merged();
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
      // Modes 5 and 6 add the neighbouring merged bar. If the bottom's bar has high 12 and the one
      // before it 13, a top with high 12.5 is refused, because 13 is not below it.
      const double x = bm < 1 ? bottom.high : std::max(mv.high(bm), mv.high(bm - 1));
      const double y = tm < 1 ? top.low : std::min(mv.low(tm), mv.low(tm - 1));
      if (!(x < top.high && bottom.low < y)) return false;
      break;
    }
    default:
      break;
  }
  return point_high(b) < point_high(t) && point_low(b) < point_low(t);
}

// Looks at every entry between c and d, confirmed or not, so a dropped point can still block d. An
// equal extreme does not block.
bool plain_bi::no_more_extreme(int32_t c, int32_t d) const {
  if (!has_point(d)) return false;
  const ch::bi_point& pd = points.items[d];
  for (int64_t j = std::max<int64_t>(c + 1, 0); j < d; ++j) {
    if (points.items[j].kind != pd.kind) continue;
    if (pd.kind == 1 ? point_high(j) > point_high(d) : point_low(j) < point_low(d)) return false;
  }
  return true;
}

// Lets d take over from the last confirmed point of its own kind when it is strictly more extreme:
// a top at 21 replaces one at 20, another at 20 does not. The price rule is tested against the
// point before the replaced one, since that is where the new stroke would start.
bool plain_bi::replace_last(int32_t d) {
  if (d <= 1 || !has_point(d) || is_confirmed(d)) return false;
  const int32_t a = prev_confirmed(d);
  if (a >= 0) {
    const bool top = points.items[d].kind == 1;
    if (points.items[a].kind != points.items[d].kind) return false;
    if (!(top ? point_high(d) > point_high(a) : point_low(d) < point_low(a))) return false;
    if (!price_ok(prev_confirmed(a), d)) return false;
    unconfirm(a);
    // Has to follow unconfirm, which clears this flag.
    points.items[a].flags |= ch::BI_SUPERSEDED;
  }
  confirm(d);
  return true;
}



namespace {
// Bounds how many confirmed points one backward walk may withdraw, so a single candidate cannot
// undo the whole list.
constexpr int kMaxWithdrawals = 6;
}

// State 1 means that d is a top above the last confirmed top, yet makes no stroke from the bottom
// in between: after a top at 20 and a bottom at 15, a top at 21 too close to that bottom waits.
// State 2 is the mirror. A candidate of the same kind as the last confirmed point is settled at
// once and leaves nothing pending.
uint32_t plain_bi::detect_pending(int32_t d) {
  if (d < 2 || !has_point(d)) return 0;
  const int32_t i = prev_confirmed(d);
  if (i < 0 || is_confirmed(d)) return 0;
  const ch::bi_point& pd = points.items[d];
  if (points.items[i].kind != pd.kind) {
    if (pd.kind == 1) {
      const int32_t t = prev_confirmed(i, +1);
      return (t >= 0 && point_high(d) > point_high(t)) ? 1 : 0;
    }
    const int32_t b = prev_confirmed(i, -1);
    return (b >= 0 && point_low(d) < point_low(b)) ? 2 : 0;
  }
  settle_same_kind(d, i);
  return 0;
}

// d outdoes the last confirmed point i of its own kind: walk back withdrawing points until an
// earlier point lets d (or a stroke towards it) stand.
void plain_bi::settle_same_kind(int32_t d, int32_t i) {
  const ch::bi_point& pd = points.items[d];
  const bool top = pd.kind == 1;
  if (!(top ? point_high(d) > point_high(i) : point_low(d) < point_low(i))) return;
  const int32_t f = prev_confirmed(i, -pd.kind);
  if (f < 0) return;
  if (!(top ? pd.low <= points.items[f].low : pd.high >= points.items[f].high)) return;

  int withdrawals = 0;
  for (int32_t cur = i; cur >= 0; --cur) {
    if (!is_confirmed(cur)) continue;
    const ch::bi_point& pc = points.items[cur];
    // An earlier point of d's kind that is more extreme than i is kept as the new base. The
    // entries after it are tried again as opposite ends, and d is confirmed only if one of them
    // held. Point i itself fails this strict test, so it is withdrawn first.
    if (pc.kind == pd.kind && (top ? point_high(cur) > point_high(i) : point_low(cur) < point_low(i))) {
      int32_t h = cur;
      for (int32_t k = cur + 1; k < d; ++k) {
        const ch::bi_point& pk = points.items[k];
        if (pk.kind == pd.kind) continue;
        if (!(top ? pd.low >= pk.low : pd.high <= pk.high)) continue;
        if (stroke_ok(h, k)) {
          confirm(k);
        } else {
          replace_last(k);
        }
        if (is_confirmed(k)) h = k;
      }
      if (h != cur) confirm(d);
      break;
    }
    if (pc.kind != pd.kind && price_ok(cur, d)) {
      confirm(d);
      break;
    }
    unconfirm(cur);
    if (++withdrawals >= kMaxWithdrawals) break;
  }
  // If no confirmed point remains, the entry just before d becomes the new starting point.
  if (last_confirmed < 0 && d >= 1) confirm(d - 1);
}

// Returns not_handled while the candidate must keep waiting. handled makes the caller clear the
// pending state, whether or not the candidate was taken; only a restart of 0 or more sends the
// walk back.
plain_bi::pending_result plain_bi::resolve_pending(int32_t d, int32_t& restart) {
  restart = -1;
  const int32_t a = pending_index;
  if (d < 2 || a <= 0 || pending_state == 0) return pending_result::handled;
  const int32_t b = prev_confirmed(d);
  if (b < 0 || !is_confirmed(b) || !has_point(a) || is_confirmed(a)) return pending_result::handled;
  if (pending_state != 1 && pending_state != 2) return pending_result::not_handled;

  // State 1 waits on a top (a) after a bottom (b); state 2 is the mirror.
  const bool top = pending_state == 1;
  const int32_t kind = top ? 1 : -1;
  const int32_t nb = prev_confirmed(b, kind);
  const int32_t e = prev_confirmed(nb, -kind);
  if (nb < 0 || e < 0) return pending_result::handled;
  const ch::bi_point& pd = points.items[d];
  const ch::bi_point& pb = points.items[b];
  // Nothing is decided until d's zone goes beyond that of b, the confirmed point the pending one
  // could not form a stroke with.
  if (top ? pd.low >= pb.low : pd.high <= pb.high) return pending_result::not_handled;

  // b is withdrawn before a is confirmed, so that the virtual partner of a gap point is measured
  // against the point before b and not against b.
  const auto take_a = [&]() {
    unconfirm(b);
    restart = a;
    confirm(a);
  };
  // With e at 10, nb at 20, b at 15 and a at 21, a later bottom below 15 lets a replace nb: b is
  // not below e, so nb and b are withdrawn, the stroke runs from 10 to 21, and the walk resumes
  // after a.
  if ((top ? point_low(b) >= point_low(e) : point_high(b) <= point_high(e)) && price_ok(e, a)) {
    unconfirm(nb);
    take_a();
    return pending_result::handled;
  }
  int withdrawals = 0;
  for (int32_t cur = nb; cur >= 0; --cur) {
    if (!is_confirmed(cur)) continue;
    if (points.items[cur].kind == kind) {
      // A confirmed point of a's kind that is more extreme than a ends the search without taking
      // a; points withdrawn on the way stay withdrawn. An opposite point beyond b lets a stand
      // instead.
      if (top ? point_high(a) < point_high(cur) : point_low(a) > point_low(cur)) break;
    } else if (top ? point_low(b) > point_low(cur) : point_high(b) < point_high(cur)) {
      take_a();
      break;
    }
    unconfirm(cur);
    if (++withdrawals >= kMaxWithdrawals) break;
  }
  return pending_result::handled;
}

}  // namespace chan_bi_reference
