// The stroke search as it was before the confirmed points got an index: every look-up of the
// last confirmed point walks back one point at a time. The reference the library's strokes are
// held equal to.
#pragma once

#include <cstdint>

#include "chan/chan_bi.h"

namespace chan_bi_reference {

class plain_bi : public ch::chan_funcbase {
 public:
  int32_t mode = 0;
  const ch::bh_bar* merged_bars = nullptr;
  uint32_t merged_bar_count = 0;
  const ch::fx_point* fractals = nullptr;
  uint32_t fractal_count = 0;
  ch::chan_buffer<ch::bi_point> points;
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
  bool copy_confirmed(ch::chan_buffer<ch::bi_point>& out) const;

 private:
  enum class pending_result { not_handled, handled };

  int compute_every_fractal();
  void walk_fractals(uint32_t bound);
  void fill_point(int32_t d, uint32_t k);

  // Index-checked views of points and merged bars.
  ch::merged_view merged() const { return {merged_bars, merged_bar_count}; }
  bool has_point(int64_t i) const { return i >= 0 && i < static_cast<int64_t>(point_count); }
  bool is_confirmed(int64_t i) const { return has_point(i) && (points.items[i].flags & ch::BI_CONFIRMED); }
  double point_high(int64_t i) const;  // high of point i's merged bar
  double point_low(int64_t i) const;
  const ch::fx_point* fractal_of(int64_t i) const;
  int32_t prev_confirmed(int64_t i, int32_t kind = 0) const;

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
};

}  // namespace chan_bi_reference
