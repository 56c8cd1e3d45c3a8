/*
 * Turns fractals into a working list of candidate stroke ends and decides which are confirmed.
 * Mode 0 confirms every fractal; the other modes walk the fractals in order, writing a point, then
 * confirming it or trying to replace the last one, while a pending case may send the walk back.
 * Confirmed points are also kept in index sets, overall and by kind, so the previous one is found
 * without scanning. Bars and fractals are borrowed and must be bound after reset and before
 * compute.
 */
#include "chan/chan_bi.h"

#include <limits>

namespace ch {

void chan_bi::set_mode(int32_t code) {
  switch (code) {
    case 11: mode = 2; break;
    case 12: mode = 1; break;
    case 21: mode = 4; break;
    case 22: mode = 3; break;
    case 31: mode = 6; break;
    case 32: mode = 5; break;
    case 51: mode = 0; break;
    // Other codes pass through, so 0 to 6 can be given directly; a value outside that range is
    // refused by compute.
    default: mode = code; break;
  }
}

void chan_bi::reset() {
  chan_funcbase::reset();
  merged_bars = nullptr;
  merged_bar_count = 0;
  fractals = nullptr;
  fractal_count = 0;
  points.resize(0);
  point_count = 0;
  // -1 stands for no confirmed or pending point, since 0 is a valid index.
  last_confirmed = -1;
  pending_index = -1;
  pending_state = 0;
}

int chan_bi::compute() {
  if (mode < 0 || mode > 6) return -1;
  if (merged_bar_count == 0 || fractal_count == 0 || !merged_bars || !fractals) return -1;
  if (mode == 0) return compute_every_fractal();

  // A gap fractal takes two slots, its own point and a virtual one, so 5 fractals need at most 10.
  // The check below keeps these indices within int32.
  const uint64_t bound = 2ull * fractal_count;
  if (bound > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
  computed = 1;
  min_span = 3;
  last_confirmed = -1;
  pending_index = -1;
  pending_state = 0;
  point_count = 0;
  if (!points.resize_cleared(static_cast<uint32_t>(bound))) return -1;
  // The index sets cover the same range as the points, as both are addressed by the same index.
  for (index_set* set : {&confirmed_all_, &confirmed_tops_, &confirmed_bottoms_}) {
    if (!set->reset(static_cast<uint32_t>(bound))) return -1;
  }
  walk_fractals(static_cast<uint32_t>(bound));
  return 0;
}

// Every fractal is a stroke end. The flag values 0x20 (on a gap fractal's own point) and 0x10
// (on the point right after it, on the next merged bar) are kept as this mode has always
// written them; the segment rules read them.
int chan_bi::compute_every_fractal() {
  computed = 1;
  point_count = 0;
  if (!points.resize(fractal_count)) return -1;
  for (uint32_t j = 0; j < fractal_count; ++j) {
    const fx_point& f = fractals[j];
    uint8_t flags = BI_CONFIRMED;
    // The first fractal has none before it and is stored as confirmed only, even when it is
    // provisional.
    if (j > 0) {
      const fx_point& before = fractals[j - 1];
      // A fractal's own gap is tested first, so a gap fractal right after another gets 0x20, not
      // 0x10.
      if (f.flags & FX_GAP) {
        flags |= 0x20;
      } else if ((before.flags & FX_GAP) && before.merged_index + 1 == f.merged_index) {
        flags |= 0x10;
      }
      if (f.flags & FX_PROVISIONAL) flags |= BI_PROVISIONAL;
    }
    points.items[j] = {f.kind, flags, static_cast<int32_t>(j), f.merged_index, f.high, f.low, f.raw_bar};
  }
  point_count = fractal_count;
  return 0;
}

// Writes fractal k into slot d and, for a gap fractal, its virtual opposite into slot d + 1.
// Prices and bars start at 0 and are filled in by place_point.
void chan_bi::fill_point(int32_t d, uint32_t k) {
  const fx_point& f = fractals[k];
  const int32_t fk = static_cast<int32_t>(k);
  // Without a slot for the virtual point the fractal is treated as having no gap.
  const bool gap = (f.flags & FX_GAP) && has_point(d + 1);
  const uint8_t provisional = (f.flags & FX_PROVISIONAL) ? BI_PROVISIONAL : 0;
  set_point(d, {f.kind, static_cast<uint8_t>(provisional | (gap ? BI_GAP : 0)), fk, 0, 0.0, 0.0, 0});
  if (gap) {
    set_point(d + 1, {-f.kind, BI_VIRTUAL, fk, 0, 0.0, 0.0, 0});
    place_point(d + 1);
  }
  place_point(d);
}

void chan_bi::walk_fractals(uint32_t bound) {
  // The helpers see the whole working list while the walk runs.
  point_count = bound;
  const fx_point& first = fractals[0];
  // Point 0 is stored without gap or provisional flags and confirmed at once, which gives the walk
  // a first end to measure from.
  set_point(0, {first.kind, 0, 0, first.merged_index, first.high, first.low, first.raw_bar});
  confirm(0);

  int32_t k = 1;
  int32_t d = 1;
  const int32_t limit = static_cast<int32_t>(bound);
  while (k < static_cast<int32_t>(fractal_count) && d < limit) {
    const fx_point& f = fractals[k];
    const bool gap = f.flags & FX_GAP;
    fill_point(d, static_cast<uint32_t>(k));

    // A fractal on the merged bar of the last confirmed point (its virtual twin) adds nothing.
    bool same_place = false;
    if (last_confirmed >= 0) {
      if (f.merged_index == points.items[last_confirmed].merged_index && !gap) {
        // The remembered point may have lost its confirmation in the meantime; the nearest
        // confirmed one below d takes its place.
        same_place = true;
      } else if (!is_confirmed(last_confirmed)) {
        last_confirmed = prev_confirmed(d);
      }
    }
    if (!same_place) {
      if (pending_state != 0 && pending_index >= 0) {
        int32_t restart = -1;
        // A handled pending case may name a point to restart from. The walk then continues behind
        // it and later slots are written again.
        if (resolve_pending(d, restart) == pending_result::handled) {
          pending_index = -1;
          pending_state = 0;
          if (restart >= 0 && restart < limit) {
            d = restart;
            const fx_point* rf = fractal_of(d);
            if (rf && (rf->flags & FX_GAP) && d + 1 < limit) d += 1;  // stand on its virtual point
            // Resumes with the fractal after the restart point: restart 6 on fractal 4 gives k = 5
            // and d = 7. If that fractal has a gap, d first moves to the virtual point 7 and ends
            // at 8.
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
      // confirm clears the pending state, so a point confirmed just above can be examined as a new
      // pending case.
      if (pending_state == 0) {
        pending_index = -1;
        pending_state = detect_pending(d);
        if (pending_state == 1 || pending_state == 2) pending_index = d;
      }
    }
    // A gap fractal used two slots, so d advances by 2 while k advances by 1.
    if (gap) d += 1;
    k += 1;
    d += 1;
  }
  // Cuts the count back from the full working range to the slots used; d can step past the limit
  // after a gap, hence the clamp.
  point_count = static_cast<uint32_t>(d < limit ? d : limit);
}

bool chan_bi::copy_confirmed(chan_buffer<bi_point>& out) const {
  // Room is made for the worst case first, then the list is cut to the number copied. Order is
  // kept, and false means the buffer could not be sized.
  if (!out.resize(point_count)) return false;
  uint32_t copied = 0;
  for (uint32_t i = 0; i < point_count; ++i) {
    if (points.items[i].flags & BI_CONFIRMED) out.items[copied++] = points.items[i];
  }
  out.resize(copied);
  return true;
}

// Reads the merged bar under the point, not the point's own high, which place_point may have taken
// from a gap's neighbour.
double chan_bi::point_high(int64_t i) const {
  return has_point(i) ? merged().high(points.items[i].merged_index) : 0.0;
}

double chan_bi::point_low(int64_t i) const {
  return has_point(i) ? merged().low(points.items[i].merged_index) : 0.0;
}

const fx_point* chan_bi::fractal_of(int64_t i) const {
  if (!has_point(i)) return nullptr;
  const int64_t f = points.items[i].fractal_index;
  return (f >= 0 && f < static_cast<int64_t>(fractal_count)) ? &fractals[f] : nullptr;
}

void chan_bi::set_point(int32_t i, const bi_point& p) {
  // Whatever stood at i leaves the index first.
  unindex_confirmed(i);
  points.items[i] = p;
  if (p.flags & BI_CONFIRMED) index_confirmed(i, p.kind);
}

void chan_bi::index_confirmed(int32_t i, int32_t kind) {
  confirmed_all_.insert(static_cast<uint32_t>(i));
  // A kind without a set of its own is entered only in the overall set; prev_confirmed finds it by
  // scanning.
  if (index_set* own = confirmed_of_kind(kind)) own->insert(static_cast<uint32_t>(i));
}

void chan_bi::unindex_confirmed(int32_t i) {
  // Erases from all three sets, so the kind the slot held before need not be known.
  for (index_set* set : {&confirmed_all_, &confirmed_tops_, &confirmed_bottoms_}) set->erase(static_cast<uint32_t>(i));
}

// Searches strictly below i; kind 0 accepts any kind.
int32_t chan_bi::prev_confirmed(int64_t i, int32_t kind) const {
  if (!has_point(i)) return -1;
  const uint32_t below = static_cast<uint32_t>(i);
  if (kind == 0) return static_cast<int32_t>(confirmed_all_.last_below(below));
  if (const index_set* own = confirmed_of_kind(kind)) return static_cast<int32_t>(own->last_below(below));
  for (int64_t j = i - 1; j >= 0; --j) {
    const bi_point& p = points.items[j];
    if ((p.flags & BI_CONFIRMED) && p.kind == kind) return static_cast<int32_t>(j);
  }
  return -1;
}

// Derives position and prices again from the fractal, leaving kind and flags alone, so it can be
// repeated after a flag changes.
void chan_bi::place_point(int32_t i) {
  const fx_point* f = fractal_of(i);
  if (!f) return;
  bi_point& p = points.items[i];
  const merged_view mv = merged();
  p.merged_index = f->merged_index;
  p.raw_bar = f->raw_bar;
  if (p.flags & BI_VIRTUAL) {
    // A virtual point stands one merged bar after its fractal, on that bar's high or low according
    // to its own kind.
    p.merged_index = f->merged_index + 1;
    if (const bh_bar* b = mv.at(p.merged_index)) p.raw_bar = p.kind == 1 ? b->high_bar : b->low_bar;
  }
  p.high = f->high;
  p.low = f->low;
  // A gap top takes its low from the merged bar before the fractal, a gap bottom its high; the
  // other side stays the fractal's.
  if (p.flags & BI_GAP) {
    if (const bh_bar* b = mv.at(f->merged_index - 1)) {
      if (p.kind == 1) {
        p.low = b->low;
      } else {
        p.high = b->high;
      }
    }
  }
  if (p.flags & BI_VIRTUAL) {
    if (const bh_bar* b = mv.at(f->merged_index + 1)) {
      p.high = b->high;
      p.low = b->low;
    }
  }
}

// Makes i the last confirmed point and drops any pending case. For a gap point it also tries the
// virtual twin, and if that succeeds the twin becomes last_confirmed instead.
void chan_bi::confirm(int32_t i) {
  if (!has_point(i)) return;
  bi_point& p = points.items[i];
  p.flags = static_cast<uint8_t>((p.flags | BI_CONFIRMED) & ~BI_DROPPED);
  index_confirmed(i, p.kind);
  last_confirmed = i;
  pending_index = -1;
  pending_state = 0;
  if ((p.flags & BI_GAP) && has_point(i + 1) && (points.items[i + 1].flags & BI_VIRTUAL)) {
    confirm_virtual(i + 1);
    if (!(points.items[i + 1].flags & BI_CONFIRMED)) {
      // The gap did not hold: the point goes back to its fractal's zone.
      p.flags = static_cast<uint8_t>(p.flags & ~BI_GAP);
      place_point(i);
    }
  }
}

void chan_bi::confirm_virtual(int32_t j) {
  if (j <= 0 || !has_point(j)) return;
  const bi_point& v = points.items[j];
  const bi_point& real = points.items[j - 1];
  // The real point must be confirmed with its gap flag still set, so confirm sets its own flags
  // before calling here.
  if (!(v.flags & BI_VIRTUAL) || (real.flags & (BI_GAP | BI_CONFIRMED)) != (BI_GAP | BI_CONFIRMED)) return;
  const int32_t p = prev_confirmed(j - 1);
  const fx_point* f = fractal_of(j);
  const bh_bar* gap_bar = f ? merged().at(f->merged_index + 1) : nullptr;
  if (p < 0 || !gap_bar) return;
  const int32_t b = gap_bar->first;
  double value = 0;
  if (real.kind == 1) {
    // The gap must open beyond the confirmed point before the real one. With that point's merged
    // low at 9.0, a gap bar low of 8.8 confirms the twin, while 9.0 or 9.1 does not.
    if (!raw_low_at(b, value) || !(point_low(p) > value)) return;
  } else {
    if (!raw_high_at(b, value) || !(point_high(p) < value)) return;
  }
  confirm(j);
}

void chan_bi::unconfirm(int32_t i) {
  if (!is_confirmed(i)) return;
  bi_point& p = points.items[i];
  // BI_DROPPED records that the point was once confirmed, which BiLastDrop looks for; confirm
  // clears it again.
  p.flags = static_cast<uint8_t>((p.flags & ~(BI_CONFIRMED | BI_SUPERSEDED)) | BI_DROPPED);
  unindex_confirmed(i);
  // Falls back to the nearest confirmed point below i, so last_confirmed does not keep naming the
  // dropped one.
  if (i >= last_confirmed) last_confirmed = prev_confirmed(i);
}

}  // namespace ch
