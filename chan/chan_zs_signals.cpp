// Centres: third-kind points, divergences and the signal slots of the moves.
#include <cstdlib>

#include "chan/chan_zs.h"

namespace ch {

// A falling move that stays above the centre's upper edge: a third-kind buy at its low.
int32_t chan_zs::third_buy(int64_t i, zs_centre& c) {
  if (!has_move(i) || mv(i).kind != 1 || !(mv(i).low > c.zg)) return -1;
  if (!mv(i).strong) put_signal(-3, i, c);
  if (c.dir == 1) c.flags |= ZS_TURNED;
  return static_cast<int32_t>(i - 1);
}

int32_t chan_zs::third_sell(zs_centre& c, int64_t i) {
  if (!has_move(i) || mv(i).kind != -1 || !(mv(i).high < c.zd)) return -1;
  if (!mv(i).strong) put_signal(3, i, c);
  if (c.dir == -1) c.flags |= ZS_TURNED;
  return static_cast<int32_t>(i - 1);
}

// Stores a code in its slot of move b; no checks.
void chan_zs::put_signal(int code, int64_t b, zs_centre& c) {
  const int slot = signal_slot(code);
  zs_signal& s = signals.items[b];
  s.raw_bar = end_bar_of(b);
  s.centres[slot] = c.index;
  s.codes[slot] = static_cast<int8_t>(code);
  c.signal_moves[slot] = static_cast<int32_t>(b);
}

void chan_zs::set_signal(int code, int64_t b, zs_centre& c) {
  const int magnitude = std::abs(code);
  if (magnitude < 1 || magnitude > 9 || !has_move(b) || mv(b).strong) return;
  if (code > 0 ? mv(b).kind != -1 : mv(b).kind != 1) return;
  put_signal(code, b, c);
  if (magnitude != 6 && magnitude != 8) return;
  // The next move the same way that fails to make a new extreme carries the second kind.
  const int64_t next = b + 2;
  if (!has_move(next) || mv(next).strong) return;
  if (code > 0 ? mv(next).high < mv(b).high : mv(next).low > mv(b).low) {
    const int follow = magnitude == 6 ? 9 : 2;
    put_signal(code > 0 ? follow : -follow, next, c);
  }
}

void chan_zs::formation_divergence(zs_centre& c) {
  if (span(c) != 3) return;
  const int32_t a = c.first_move;
  const chan_line& first = mv(a);
  const chan_line& third = mv(a + 2);
  int code = 0;
  if (c.dir == -1 && third.high > first.high && third.area < first.area) code = 4;
  if (c.dir == 1 && third.low < first.low && third.area < first.area) code = -4;
  if (code == 0) return;
  const zs_centre* p = last_closed_long(static_cast<int32_t>(centre_count), c.dir);
  const bool beyond = p && (c.dir == -1 ? third.high > p->gg && third.high > highest_high(p->last_move, a + 1)
                                        : third.low < p->dd && third.low < lowest_low(p->last_move, a + 1));
  if (beyond) {
    // The trend leg into this centre is weaker than the leg into the long centre before it.
    const zs_centre* q = last_closed_long(p->index, c.dir);
    const int64_t s = q ? q->last_move + 1 : move_after_prev_point(c.first_move);
    const double before = area_sum_of_kind(s, c.dir, p->first_move);
    const double now = area_sum_of_kind(p->last_move + 1, c.dir, a + 2);
    if (now < before) code = (q ? 8 : 7) * (c.dir == -1 ? 1 : -1);
  }
  set_signal(code, a + 2, c);
}

void chan_zs::leave_divergence(zs_centre& c) {
  if (span(c) <= 3 || c.last_move - c.first_move >= long_span) return;
  const int32_t j = c.last_move + 1;
  if (!has_move(j)) return;
  const chan_line& leave = mv(j);
  if (!(c.dir == -1 ? leave.high > c.gg : leave.low < c.dd)) return;
  const int sign = c.dir == -1 ? 1 : -1;
  int code = 0;
  if (!first_closed_of_run(c.dir)) {
    if (leave.area < mv(c.first_move).area) code = 5 * sign;
  } else if (const zs_centre* p = last_closed_long(static_cast<int32_t>(centre_count), c.dir)) {
    if (area_sum(p->last_move + 1, c.first_move) > leave.area) code = 6 * sign;
  } else {
    const int64_t s = move_after_prev_point(c.first_move);
    if (area_sum_of_kind(s, c.dir, c.first_move) > leave.area) code = 5 * sign;
  }
  if (code != 0) set_signal(code, j, c);
}

}  // namespace ch
