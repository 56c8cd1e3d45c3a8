// Centre point and selection operations: inner points of centres, division points, turning
// extremes between them, and the selected signals.
#include <cmath>
#include <vector>

#include "chan/ch_lib.h"
#include "chan/op_support.h"

namespace ch {

int ch_lib::ZsL2M(unsigned n, double* out, const ch_data* bars, double** params) {
  const ch_data& b = op::bars_of(bars);
  if (!op::clear_line(n, out) || !b.close) return -1;
  // Nothing is computed here: moves, signals and centres must be left from an earlier centre
  // calculation, and the call refuses without them.
  if (!zs->moves.items || zs->move_count == 0 || !zs->signals.items || !zs->centres.items || zs->centre_count == 0) {
    return -1;
  }
  const int32_t g = op::int_arg(params, 0, n);
  const chan_line* moves = zs->moves.items;
  const auto put = [&](int64_t bar) {
    if (op::in_line(bar, n)) out[bar] = 1;
  };
  if (g == 1 || g == 2) {
    // Weak pull-backs inside long centres that stay within the centre and short of its entry.
    const int32_t dir = g == 1 ? -1 : 1;
    for (uint32_t ci = 0; ci < zs->centre_count; ++ci) {
      const zs_centre& c = zs->centres.items[ci];
      // A centre needs at least four moves to count as long: first_move 5 with last_move 8 passes,
      // while last_move 7 does not.
      if (!(c.flags & ZS_VALID) || c.last_move - c.first_move + 1 <= 3 || c.dir != dir) continue;
      const chan_line& entry = moves[c.first_move];
      // Starts three moves after the entry and takes every second one: for first_move 5 and
      // last_move 10 it tests moves 8 and 10.
      for (int64_t m = static_cast<int64_t>(c.first_move) + 3; m <= c.last_move && m < zs->move_count; m += 2) {
        const chan_line& x = moves[m];
        if (x.strong) continue;
        // Both bounds are strict. With an entry low of 10 and zg of 14, a low of 12 is marked,
        // while 10 or 14 is not.
        if (g == 1 && x.low < c.zg && x.low > entry.low) put(x.low_bar);
        if (g == 2 && x.high > c.zd && x.high < entry.high) put(x.high_bar);
      }
    }
  } else if (g == 3 || g == 4) {
    // After a second-kind signal, moves that stay inside the range of the move before it.
    const int arming_code = g == 3 ? -2 : 2;
    const int32_t marked_kind = g == 3 ? 1 : -1;
    bool armed = false;
    double lo = 0, hi = 0;
    for (uint32_t m = 1; m < zs->move_count; ++m) {
      const chan_line& x = moves[m];
      // A strong move is passed over entirely, so a signal stored on it neither arms nor disarms
      // the search.
      if (x.strong) continue;
      const zs_signal& s = zs->signals.items[m];
      if (s.codes[2] == 3 || s.codes[2] == -3) {
        armed = false;
        lo = hi = 0;
      } else if (armed && x.kind == marked_kind && lo < x.low && hi > x.high) {
        put(x.low_bar);
      }
      // Checked after the range test, so the signal's own move is never measured against the range
      // it sets. That range comes from the move before the signal, which is why the loop starts at
      // 1, and it stays fixed until the next arming or a third-kind code. With a range of 10 to
      // 15, a later move of 11 to 14 lies inside, but 10 to 14 does not.
      if (s.codes[1] == arming_code) {
        armed = true;
        lo = moves[m - 1].low;
        hi = moves[m - 1].high;
      }
    }
  }
  return 0;
}

// Searches from move start to the end of the list for the extreme opposite to kind: the lowest low
// after a top (1), otherwise the highest high. It writes -2 or 2, which keeps this mark apart from
// the points' own kind values. On a tie the earlier move stays, so lows 9, 7, 7 pick the second
// move. A start past the last move writes nothing.
void ch_lib::MarkNextExtreme(int64_t start, double* out, unsigned n, int32_t kind) {
  if (start < 0 || start >= zs->move_count) return;
  const chan_line* moves = zs->moves.items;
  int64_t best = start;
  for (int64_t i = start + 1; i < zs->move_count; ++i) {
    if (kind == 1 ? moves[i].low < moves[best].low : moves[i].high > moves[best].high) best = i;
  }
  const int64_t bar = kind == 1 ? moves[best].low_bar : moves[best].high_bar;
  if (op::in_line(bar, n)) out[bar] = kind == 1 ? -2 : 2;
}

int ch_lib::ZsFj(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out) || !zs->moves.items || !zs->div_points.items || zs->move_count == 0) return -1;
  int64_t last = -1;
  for (uint32_t i = 0; i < zs->move_count; ++i) {
    const zs_point& p = zs->div_points.items[i];
    if (!(p.flags & ZP_VALID) || !op::in_line(p.raw_bar, n)) continue;
    out[p.raw_bar] = p.kind;
    last = i;
  }
  if (last > 0 && last < static_cast<int64_t>(n) - 1) {
    const zs_point& p = zs->div_points.items[last];
    // The search begins three moves past the last point: with move_index 7 and kind 1, it looks
    // for the lowest low from move 10 on.
    MarkNextExtreme(static_cast<int64_t>(p.move_index) + 3, out, n, p.kind);
  }
  return 0;
}

namespace {

// Drops the unused entries and keeps move order, so callers can treat t[j - 1] and t[j + 1] as the
// neighbouring points. The caller has to check div_points and move_count first.
std::vector<zs_point> valid_points(const chan_zs& zs) {
  std::vector<zs_point> t;
  for (uint32_t i = 0; i < zs.move_count; ++i) {
    const zs_point& p = zs.div_points.items[i];
    if ((p.flags & ZP_VALID) && p.raw_bar >= 0) t.push_back(p);
  }
  return t;
}

}  // namespace

// The raw highs and lows here are those the centres were computed on.
double ch_lib::centre_high(int64_t k) const {
  // Starting from 0 gives a defined answer even if raw_high_at leaves v unset.
  double v = 0;
  zs->raw_high_at(k, v);
  return v;
}

double ch_lib::centre_low(int64_t k) const {
  double v = 0;
  zs->raw_low_at(k, v);
  return v;
}

int ch_lib::ZsDg(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out)) return -1;
  if (!zs->moves.items || !zs->div_points.items || zs->move_count == 0) return -1;
  const std::vector<zs_point> t = valid_points(*zs);
  const chan_line* moves = zs->moves.items;
  // last is the bar where the previous point was finally placed, and x is the move that holds the
  // current point's extreme.
  int64_t last = -1, x = -1;
  for (size_t j = 0; j < t.size(); ++j) {
    const zs_point& p = t[j];
    const bool top = p.kind == 1;
    int64_t d = p.raw_bar;
    // The point's own bar is the value to beat. Just a strictly higher high or lower low moves the
    // point, so ties leave it in place.
    double e = top ? centre_high(d) : centre_low(d);
    x = p.move_index;
    // Each move's bars run from its start extreme to its end extreme.
    const auto scan = [&](int64_t i) {
      if (i < 0 || i >= zs->move_count) return;
      const chan_line& m = moves[i];
      const int64_t from = m.kind != -1 ? m.high_bar : m.low_bar;
      const int64_t to = m.kind != -1 ? m.low_bar : m.high_bar;
      // Moves that start at or before the previous point's final bar are skipped, so this scan
      // cannot pull a point back to or behind that one.
      if (!(last < from)) return;
      for (int64_t k = std::max<int64_t>(from, 0); k <= to && zs->in_bars(k); ++k) {
        const double v = top ? centre_high(k) : centre_low(k);
        if (top ? v > e : v < e) {
          e = v;
          d = k;
          x = i;
        }
      }
    };
    // The scan covers the moves leading up to the point, then those after it that stop short of
    // the next point. With move indexes 2, 10 and 20, the middle point scans moves 5 to 10 and
    // then 13 to 16.
    if (j > 0) {
      for (int64_t i = static_cast<int64_t>(t[j - 1].move_index) + 3; i <= p.move_index; ++i) scan(i);
    }
    if (j + 1 < t.size()) {
      for (int64_t i = static_cast<int64_t>(p.move_index) + 3; i < static_cast<int64_t>(t[j + 1].move_index) - 3; ++i) {
        scan(i);
      }
    }
    last = d;
    if (op::in_line(d, n)) out[d] = p.kind;
  }
  // The closing search starts from the move that holds the shifted extreme, not from the point's
  // original move.
  if (x > 0 && x < static_cast<int64_t>(n) - 1 && !t.empty()) MarkNextExtreme(x + 3, out, n, t.back().kind);
  return 0;
}

// With no valid division point the line stays all 0.
int ch_lib::ZsHLTurn(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out)) return -1;
  if (!zs->moves.items || !zs->div_points.items || zs->move_count == 0) return -1;
  const std::vector<zs_point> t = valid_points(*zs);
  if (t.empty()) return 0;
  const auto put = [&](int64_t bar, double v) {
    if (op::in_line(bar, n)) out[bar] = v;
  };
  // The first point is written as it stands, because the loop below places just the turns that
  // follow a point.
  put(t[0].raw_bar, t[0].kind);
  int64_t last = 0;
  // Looks for the opposite extreme between a point and the next one of its kind. With tops at bars
  // 10 and 30 and a bottom at 20, the first top scans bars 10 to 29 for the lowest low and marks
  // it -1, perhaps at bar 22. The bottom has no later bottom, so the next point, the top at 30, is
  // written unchanged.
  for (size_t j = 0; j < t.size(); ++j) {
    const zs_point& p = t[j];
    size_t q = j + 1;
    while (q < t.size() && t[q].kind != p.kind) ++q;
    int64_t found = -1;
    if (q < t.size()) {
      const bool top = p.kind == 1;
      // Starting no earlier than the last turn found keeps the turns from running backwards in
      // time.
      for (int64_t k = std::max<int64_t>(p.raw_bar, last); k < t[q].raw_bar && k < n && zs->in_bars(k); ++k) {
        if (found < 0 || (top ? centre_low(k) < centre_low(found) : centre_high(k) > centre_high(found))) found = k;
      }
    }
    if (found >= 0) {
      last = found;
      put(found, p.kind == 1 ? -1 : 1);
    } else if (j + 1 < t.size()) {
      put(t[j + 1].raw_bar, t[j + 1].kind);
    }
  }
  return 0;
}

int ch_lib::FjZsNum(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out) || !zs->centres.items || zs->centre_count == 0 || !zs->div_points.items ||
      zs->move_count == 0) {
    return -1;
  }
  // c carries on from one point to the next, so a centre is counted for one point at most.
  uint32_t c = 0;
  for (uint32_t i = 0; i < zs->move_count; ++i) {
    const zs_point& p = zs->div_points.items[i];
    if (!(p.flags & ZP_VALID)) continue;
    int z = 0;
    for (; c < zs->centre_count; ++c) {
      const zs_centre& centre = zs->centres.items[c];
      if (!(centre.flags & ZS_VALID)) continue;
      // The centre that stops the count is not consumed, and the next point begins with it. With
      // valid centres of dir -1, -1, 1, 1, -1 and points of kind 1 then -1, the first point gets 2
      // and the second also gets 2.
      if (centre.dir == p.kind) break;
      z += 1;
    }
    if (op::in_line(p.raw_bar, n)) out[p.raw_bar] = z;
  }
  return 0;
}

int ch_lib::ZsSel(unsigned n, double* out, const ch_data* bars, double** params) {
  if (!op::clear_line(n, out)) return -1;
  // Just the low byte of the argument counts, so 257 selects the same as 1.
  const int type = static_cast<uint8_t>(op::int_arg(params, 0, n));
  if (zs->select(type) != 0) return -1;
  for (const zs_pick& p : zs->picks) {
    if (op::in_line(p.raw_bar, n)) out[p.raw_bar] = 1;
  }
  return 0;
}

// Shows one field of the picks currently held, without selecting anew, so ZsSel has to run first
// with the wanted type. With no picks the line stays cleared and the answer is still 0. If two
// picks share a bar, the later one's value stays.
int ch_lib::pick_values(unsigned n, double* out, double zs_pick::*value) {
  if (!op::clear_line(n, out)) return -1;
  for (const zs_pick& p : zs->picks) {
    if (op::in_line(p.raw_bar, n)) out[p.raw_bar] = p.*value;
  }
  return 0;
}

int ch_lib::ZsSelPri(unsigned n, double* out, const ch_data* bars, double** params) {
  return pick_values(n, out, &zs_pick::price);
}

int ch_lib::ZsSelSl(unsigned n, double* out, const ch_data* bars, double** params) {
  return pick_values(n, out, &zs_pick::stop);
}

int ch_lib::ZsSelSp(unsigned n, double* out, const ch_data* bars, double** params) {
  return pick_values(n, out, &zs_pick::target);
}

}  // namespace ch
