// Segments: the confirmed stroke points grouped into segments by feature sequences.
#pragma once

#include <cstdint>

#include "chan/chan_bh.h"
#include "chan/chan_bi.h"
#include "chan/chan_buffer.h"
#include "chan/chan_funcbase.h"
#include "chan/chan_fx.h"
#include "chan/chan_line.h"

namespace ch {

struct duan_point {
  int32_t kind;  // +1 top, -1 bottom
  int32_t rule;  // 100, 200 confirmed; 101, 201 tentative; 102 final unconfirmed extreme
  uint8_t mark;  // 1 quick top rule, 2 quick follow-up point
  int32_t line;
  int32_t bar;          // raw bar of the extreme
  int32_t confirm_bar;  // raw bar where the confirming element ends
  double high;
  double low;
};

struct duan_break {
  int32_t line;
  int32_t bar;   // -1 when none
  uint8_t kind;  // 1 below the last top's confirmation low, 2 above the last bottom's confirmation high
};

class chan_duan : public chan_funcbase {
 public:
  const bh_bar* merged_bars = nullptr;
  uint32_t merged_bar_count = 0;
  const fx_point* fractals = nullptr;
  uint32_t fractal_count = 0;
  const bi_point* strokes = nullptr;
  uint32_t stroke_count = 0;
  chan_buffer<chan_line> lines;
  uint32_t line_count = 0;
  chan_buffer<duan_point> points;
  uint32_t point_count = 0;
  chan_buffer<duan_break> breaks;
  uint32_t line_total = 0;

  void reset() override;
  int compute() override;

 private:
  bool build_lines();
  bool has_line(int64_t i) const { return i >= 0 && i < static_cast<int64_t>(line_count); }
  const chan_line& line_at(int64_t i) const { return lines.items[i]; }
  const duan_point* last_point() const { return point_count ? &points.items[point_count - 1] : nullptr; }
  const duan_point* point_before_last() const { return point_count >= 2 ? &points.items[point_count - 2] : nullptr; }
  double raw_high(int64_t i) const;
  double raw_low(int64_t i) const;

  int32_t highest_line(int32_t i, int32_t lo) const;
  int32_t lowest_line(int32_t i, int32_t lo) const;
  chan_line merge_forward(int32_t a, int32_t n) const;
  chan_line merge_backward(int32_t n, int32_t a) const;
  chan_line element_at(int32_t r) const;
  chan_line two_sided_element(int32_t r) const;
  bool find_after(const chan_line& a, bool lower, chan_line& found) const;
  bool find_before(const chan_line& a, bool lower, chan_line& found) const;

  int32_t open_point(int32_t r, bool top);
  int32_t next_after_gap(int32_t r, bool top);
  int32_t quick_top(int32_t r);
  int32_t add_point(int32_t r, int32_t r2, int32_t rule, uint8_t mark);
  bool append_point(int32_t r, int32_t r2, int32_t rule, uint8_t mark);
  int32_t gap_follow_line() const;
  int32_t maybe_pop(int32_t r);
  void mark_break(int32_t r);
  void add_final_point();
};

}  // namespace ch
