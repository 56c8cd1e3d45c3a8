// Centres: opening a centre on three moves, extending it, and deciding when it must be split.
#include <algorithm>

#include "chan/chan_zs.h"

namespace ch {

// Answers the move after which the caller goes on, or -1 when no centre opens at a.
chan_zs::task chan_zs::build_centre(int32_t a, int32_t n, int32_t parent) {
  depth_guard guard(*this);
  if (centre_count >= centres.size) co_return -1;
  zs_centre& c = centres.items[centre_count];
  c = zs_centre{};
  c.parent = parent;
  c.index = static_cast<int32_t>(centre_count);
  for (int32_t& m : c.signal_moves) m = -1;
  if (!open_centre(c, a, n)) co_return -1;
  formation_divergence(c);

  for (int32_t i = a + 3; i < n; ++i) {
    if (extend_centre(c, i) >= 0) {
      leave_divergence(c);
      const variant_answer split = split_needed(c, i);
      if (split.yes) co_return co_await reorganize(c, split.variant);
      continue;
    }
    leave_divergence(c);
    const bool buy = third_buy(i, c) >= 0;
    if (buy || third_sell(c, i) >= 0) {
      // Left against the direction it was entered: a long centre is rebuilt first.
      if (span(c) > 3 && c.dir == (buy ? 1 : -1)) co_return co_await reorganize(c, 1);
      c.flags |= ZS_VALID;
      register_centre(c);
      co_return i - 2;
    }
    if (mv(i).kind != c.dir) break;
  }
  if (n < static_cast<int32_t>(move_count)) {
    for (int32_t i = c.last_move + 1; i <= c.last_move + 2 && has_move(i); ++i) {
      if (third_buy(i, c) >= 0 || third_sell(c, i) >= 0) break;
    }
  }
  c.flags |= ZS_VALID;
  register_centre(c);
  co_return c.last_move;
}

bool chan_zs::open_centre(zs_centre& c, int32_t a, int32_t n) {
  if (a < 0 || static_cast<int64_t>(n) < static_cast<int64_t>(a) + 3 || !has_move(a + 2)) return false;
  if (!overlap(a, a + 2)) return false;
  const chan_line& x = mv(a);
  const chan_line& y = mv(a + 2);
  c.first_move = a;
  c.last_move = a + 2;
  c.dir = x.kind;
  c.zg_move = y.high < x.high ? a + 2 : a;
  c.zg = std::min(x.high, y.high);
  c.zd_move = y.low > x.low ? a + 2 : a;
  c.zd = std::max(x.low, y.low);
  c.gg_move = y.high > x.high ? a + 2 : a;
  c.gg = std::max(x.high, y.high);
  c.dd_move = y.low < x.low ? a + 2 : a;
  c.dd = std::min(x.low, y.low);
  if (zs_centre* r = last_closed(-c.dir)) {
    if (c.dir == -1) {
      third_buy(a + 1, *r);
    } else {
      third_sell(*r, a + 1);
    }
  }
  return true;
}

int32_t chan_zs::extend_centre(zs_centre& c, int32_t i) {
  if (!has_move(i) || mv(i).kind == c.dir) return -1;
  const chan_line& m = mv(i);
  if (c.parent != kNoCentre) {
    // A rebuilt centre does not reach back into the long centre before it.
    const zs_centre* p = last_closed_long(static_cast<int32_t>(centre_count), c.dir);
    if (p && p->dir == c.dir && (c.dir == -1 ? m.low <= p->gg : m.high >= p->dd)) return -1;
  }
  if (span(c) > 3) {
    if (!(m.low <= c.zg && m.high >= c.zd)) return -1;
    c.last_move = i;
    if (m.high > c.gg) {
      c.gg = m.high;
      c.gg_move = i;
    }
    if (m.low < c.dd) {
      c.dd = m.low;
      c.dd_move = i;
    }
    return i;
  }
  const chan_line& first = mv(c.first_move);
  if (!(c.dir == -1 ? first.high >= m.low : first.low <= m.high)) return -1;
  // A three-move centre rebases on its second move and the new one.
  const int32_t b = c.first_move + 1;
  const chan_line& second = mv(b);
  c.last_move = i;
  c.zg_move = m.high < second.high ? i : b;
  c.zg = std::min(second.high, m.high);
  c.zd_move = m.low > second.low ? i : b;
  c.zd = std::max(second.low, m.low);
  c.gg_move = m.high > second.high ? i : b;
  c.gg = std::max(second.high, m.high);
  c.dd_move = m.low < second.low ? i : b;
  c.dd = std::min(second.low, m.low);
  return i;
}

// The last move made the centre's new extreme on the far side while a short centre before it,
// or the first of the run, started beyond that extreme.
bool chan_zs::new_extreme_test(const zs_centre& c, int32_t r_first) const {
  if (!has_move(r_first) || !has_move(c.last_move)) return false;
  if (c.dir == -1) {
    return c.last_move == c.dd_move && c.last_move != c.gg_move && mv(r_first).low > mv(c.last_move).low;
  }
  return c.last_move == c.gg_move && c.last_move != c.dd_move && mv(r_first).high < mv(c.last_move).high;
}

chan_zs::variant_answer chan_zs::split_needed(zs_centre& c, int32_t i) {
  const int32_t m = adjusted_length(c);
  if (m >= long_span) return {true, 1};
  if (c.parent == kNoCentre) {
    const zs_centre* p = last_closed_long(static_cast<int32_t>(centre_count), c.dir);
    if (p && p->dir == c.dir && (c.dir == -1 ? p->gg >= c.dd : p->dd <= c.gg)) return {true, 2};
  }
  const zs_centre* r = last_closed(c.dir);
  if (r && r->dir == c.dir && span(*r) == 3 && new_extreme_test(c, r->first_move)) return {true, 1};
  if (m < 5) return {false, 0};
  const zs_centre* run = first_closed_of_run(c.dir);
  if (new_extreme_test(c, run ? run->first_move : c.first_move)) return {true, 1};
  return {false, 0};
}

}  // namespace ch
