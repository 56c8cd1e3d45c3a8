// Centres: overlap zones of three or more consecutive moves of a marked series, with the
// first, second and third kind signals and divergences on the moves, division points
// between centres and the selection of entry bars.
#pragma once

#include <cstdint>
#include <vector>

#include "chan/build_task.h"
#include "chan/chan_buffer.h"
#include "chan/chan_funcbase.h"
#include "chan/chan_line.h"
#include "chan/chan_macd_area.h"

namespace ch {

enum : uint8_t {
  ZS_VALID = 0x01,   // a valid closed centre
  ZS_SPLIT = 0x02,   // withdrawn by a split
  ZS_TURNED = 0x04,  // left by a third-kind point against the direction it was entered
  ZS_MERGED = 0x08,  // withdrawn by a merge or regroup
};

enum : uint8_t {
  ZP_VALID = 0x01,
  ZP_WITHDRAWN = 0x02,
};

constexpr int32_t kNoCentre = -1;

struct zs_centre {
  int32_t parent;  // index of the centre whose rebuild created this one, or kNoCentre
  int32_t index;
  int32_t first_move;
  int32_t last_move;
  int32_t dir;  // kind of the first move
  uint8_t flags;
  int32_t zg_move;
  double zg;  // the lower of the overlapping highs
  int32_t zd_move;
  double zd;  // the higher of the overlapping lows
  int32_t gg_move;
  double gg;
  int32_t dd_move;
  double dd;
  int32_t signal_moves[4];
  int32_t start_bar;
  int32_t end_bar;
};

struct zs_signal {
  int32_t raw_bar;
  int32_t centres[4];  // centre index per slot, kNoCentre when empty
  int8_t codes[4];
};

struct zs_point {
  int32_t kind;  // +1 the top ending a rising move, -1 the bottom ending a falling move
  uint8_t flags;
  int32_t move_index;
  int32_t raw_bar;
  double high;
  double low;
};

struct zs_pick {
  uint8_t tag;
  int32_t raw_bar;
  double price;
  double stop;
  double target;
};

class chan_zs : public chan_funcbase {
 public:
  int32_t mode = 0;
  int32_t long_span = 9;
  chan_buffer<chan_line> moves;
  uint32_t move_count = 0;
  chan_buffer<zs_centre> centres;
  uint32_t centre_count = 0;
  chan_buffer<zs_signal> signals;
  chan_buffer<zs_point> div_points;
  std::vector<zs_pick> picks;
  // Deepest chain of nested centre builds of the last compute (they live on the heap).
  uint32_t max_build_depth = 0;

  void reset() override;
  int compute() override;
  void build_moves(uint32_t n, const double* marks);
  virtual int select(int type);
  const zs_pick* first_pick() const { return picks.empty() ? nullptr : &picks.front(); }

  static int signal_slot(int code);

 private:
  using task = build_task<int32_t>;
  struct variant_answer {
    bool yes;
    int variant;
  };
  struct depth_guard {
    chan_zs& zs;
    explicit depth_guard(chan_zs& z);
    ~depth_guard();
  };

  // Moves and ranges.
  bool has_move(int64_t i) const { return i >= 0 && i < static_cast<int64_t>(move_count); }
  const chan_line& mv(int64_t i) const { return moves.items[i]; }
  bool overlap(int64_t a, int64_t b) const;
  int32_t end_bar_of(int64_t i) const;
  double highest_high(int64_t a, int64_t b) const;
  double lowest_low(int64_t a, int64_t b) const;
  double area_sum(int64_t a, int64_t b) const;
  double area_sum_of_kind(int64_t a, int32_t kind, int64_t b) const;
  std::vector<int32_t> sorted_highs(int64_t a, int64_t b) const;
  std::vector<int32_t> sorted_lows(int64_t a, int64_t b) const;

  // Centre list.
  static int32_t span(const zs_centre& c) { return c.last_move - c.first_move + 1; }
  static int32_t adjusted_length(const zs_centre& c) { return span(c) > 3 ? span(c) - 1 : 3; }
  static bool closed(const zs_centre& c) { return c.flags & ZS_VALID; }
  zs_centre* centre(int32_t i) { return i >= 0 && i < static_cast<int32_t>(centre_count) ? &centres.items[i] : nullptr; }
  zs_centre* last_closed(int32_t kind);
  zs_centre* first_closed_of_run(int32_t kind);
  zs_centre* last_closed_long(int32_t before, int32_t kind);
  void register_centre(zs_centre& c);

  // Division points and signals.
  void mark_point(int64_t a);
  void withdraw_points(int64_t a, int64_t b);
  int32_t prev_point(int64_t a) const;
  int32_t move_after_prev_point(int64_t a) const;
  int third_code_at(int64_t a) const;
  int32_t third_buy(int64_t i, zs_centre& c);
  int32_t third_sell(zs_centre& c, int64_t i);
  void formation_divergence(zs_centre& c);
  void leave_divergence(zs_centre& c);
  void set_signal(int code, int64_t b, zs_centre& c);
  void put_signal(int code, int64_t b, zs_centre& c);

  // Building and rebuilding.
  task build_centre(int32_t a, int32_t n, int32_t parent);
  bool open_centre(zs_centre& c, int32_t a, int32_t n);
  int32_t extend_centre(zs_centre& c, int32_t i);
  variant_answer split_needed(zs_centre& c, int32_t i);
  bool new_extreme_test(const zs_centre& c, int32_t r_first) const;
  task reorganize(zs_centre& c, int v);
  int32_t split_start(const zs_centre& c);
  int32_t split_point(const zs_centre& c, int32_t a, int32_t b) const;
  task split_at(zs_centre& c, int32_t s);
  task split_long(zs_centre& c);
  task merge_with_previous(zs_centre& c);
  task regroup_after_break(zs_centre& c);
  task regroup(zs_centre& p, zs_centre& c, int32_t a);
  task restart_after_third(zs_centre& c);
  task restart_inside(zs_centre& c);
  task rebuild_around(int32_t first, int32_t s, zs_centre& c);
  void withdraw_centres(int32_t from, const zs_centre& c);

  void pick_first_buy();
  void pick_second(bool buy);
  int32_t scan_bars(int64_t from, int64_t to, bool rising_to, double level) const;

  uint32_t build_depth_ = 0;
};

}  // namespace ch
