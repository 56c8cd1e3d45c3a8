// Strokes: the fractal list turned into alternating confirmed stroke points.
#pragma once

#include <cstdint>

#include "chan/chan_bh.h"
#include "chan/chan_buffer.h"
#include "chan/chan_funcbase.h"
#include "chan/chan_fx.h"
#include "chan/index_set.h"

namespace ch {

enum : uint8_t {
  BI_CONFIRMED = 0x01,
  BI_DROPPED = 0x02,     // was confirmed and has been withdrawn
  BI_SUPERSEDED = 0x04,  // withdrawn for a more extreme point of the same kind
  BI_PROVISIONAL = 0x08,
  BI_GAP = 0x10,
  BI_VIRTUAL = 0x20,   // opposite point inserted on the gap bar after a gap fractal
  BI_ADJUSTED = 0x40,  // a zone edge was moved by a gap rule
};

struct bi_point {
  int32_t kind;  // +1 top, -1 bottom
  uint8_t flags;
  int32_t fractal_index;
  int32_t merged_index;
  double high;
  double low;
  int32_t raw_bar;
};

class chan_bi : public chan_funcbase {
 public:
  int32_t mode = 0;
  const bh_bar* merged_bars = nullptr;
  uint32_t merged_bar_count = 0;
  const fx_point* fractals = nullptr;
  uint32_t fractal_count = 0;
  chan_buffer<bi_point> points;
  uint32_t point_count = 0;
  int32_t min_span = 3;
  int32_t last_confirmed = -1;
  int32_t pending_index = -1;
  uint32_t pending_state = 0;

  // Rule codes 11, 12, 21, 22, 31, 32, 51 become the internal modes; other values stay.
  void set_mode(int32_t code);
  void reset() override;
  int compute() override;
  // The confirmed points, whole records in order; false (nothing copied) when out of memory.
  bool copy_confirmed(chan_buffer<bi_point>& out) const;

 private:
  enum class pending_result { not_handled, handled };

  int compute_every_fractal();
  void walk_fractals(uint32_t bound);
  void fill_point(int32_t d, uint32_t k);
  // Stores a working point, keeping the index of confirmed points in step.
  void set_point(int32_t i, const bi_point& p);

  // Index-checked views of points and merged bars.
  merged_view merged() const { return {merged_bars, merged_bar_count}; }
  bool has_point(int64_t i) const { return i >= 0 && i < static_cast<int64_t>(point_count); }
  bool is_confirmed(int64_t i) const { return has_point(i) && (points.items[i].flags & BI_CONFIRMED); }
  double point_high(int64_t i) const;  // high of point i's merged bar
  double point_low(int64_t i) const;
  const fx_point* fractal_of(int64_t i) const;
  int32_t prev_confirmed(int64_t i, int32_t kind = 0) const;
  // i itself when confirmed, else the confirmed point before it.
  int32_t confirmed_at_or_before(int32_t i) const { return is_confirmed(i) ? i : prev_confirmed(i); }

  void place_point(int32_t i);
  void confirm(int32_t i);
  void confirm_virtual(int32_t j);
  void unconfirm(int32_t i);

  bool stroke_ok(int32_t c, int32_t d);
  bool length_ok(int32_t c, int32_t d);
  bool gap_ok(int32_t c, int32_t d);
  void mark_gap_edge(int32_t c, int32_t d);
  bool price_ok(int32_t c, int32_t d) const;
  bool no_more_extreme(int32_t c, int32_t d) const;
  bool replace_last(int32_t d);
  uint32_t detect_pending(int32_t d);
  void settle_same_kind(int32_t d, int32_t i);
  pending_result resolve_pending(int32_t d, int32_t& restart);
  bool pair_valid(int32_t c, int32_t d) const;

  // The confirmed points of the walk, all of them and by kind, so that a look-up of the last
  // confirmed point does not walk back over long runs of candidates that never confirmed.
  index_set confirmed_all_, confirmed_tops_, confirmed_bottoms_;
  // The set of a top's or a bottom's kind; null for any other kind (the fractals give none).
  index_set* confirmed_of_kind(int32_t kind) {
    return kind == 1 ? &confirmed_tops_ : kind == -1 ? &confirmed_bottoms_ : nullptr;
  }
  const index_set* confirmed_of_kind(int32_t kind) const { return const_cast<chan_bi*>(this)->confirmed_of_kind(kind); }
  void index_confirmed(int32_t i, int32_t kind);
  void unindex_confirmed(int32_t i);
};

}  // namespace ch
