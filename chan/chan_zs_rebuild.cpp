// Centres: withdrawing a centre that grew too long or was overtaken and rebuilding the moves
// from a better division point. Every rebuild awaits nested builds as tasks, so long chains
// of rebuilds use the heap, not the thread's stack.
#include <algorithm>

#include "chan/chan_zs.h"

namespace ch {

// Finds the first move at which c may be divided. The walk goes back over neighbours of c's
// direction, passing those not closed: one closed centre among them gives c.first_move, while
// without one c leads its run and the division starts two moves later.
int32_t chan_zs::split_start(const zs_centre& c) {
  for (int32_t i = c.index - 1; i >= 0; --i) {
    const zs_centre& before = centres.items[i];
    if (before.dir != c.dir) break;
    if (closed(before)) return c.first_move;
  }
  return c.first_move + 2;
}

// Takes the first listed move e whose next three moves overlap and so could open a centre. Near
// the end that test is skipped: with move_count 20, e = 16 is accepted as it is. When no candidate
// fits, the answer is a, untested.
int32_t chan_zs::split_point(const zs_centre& c, int32_t a, int32_t b) const {
  const std::vector<int32_t> list = c.dir == -1 ? sorted_highs(a, b) : sorted_lows(a, b);
  for (int32_t e : list) {
    if (static_cast<int64_t>(e) + 4 >= move_count || overlap(e + 1, e + 3)) return e;
  }
  return a;
}

// Builds the moves up to s again under c; when that stops at or before s, s becomes a division
// point and the walk goes on after it.
chan_zs::task chan_zs::rebuild_around(int32_t first, int32_t s, zs_centre& c) {
  // The limit is exclusive, so s + 1 lets this build use move s. With fewer than three moves up to
  // s it answers -1, and the walk still goes on after s.
  const int32_t r = co_await build_centre(first, s + 1, c.index);
  if (r > s) co_return r;
  mark_point(s);
  const int32_t rest = co_await build_centre(s + 1, static_cast<int32_t>(move_count), c.index);
  co_return std::max(r, rest);
}

// Nested builds write to slot centre_count, which c occupies until it is registered, so
// registering must come first. Old points are withdrawn before the rebuild marks new ones in the
// same range.
chan_zs::task chan_zs::split_at(zs_centre& c, int32_t s) {
  c.flags = static_cast<uint8_t>((c.flags & ~ZS_VALID) | ZS_SPLIT);
  register_centre(c);
  withdraw_points(c.first_move, c.last_move);
  co_return co_await rebuild_around(c.first_move, s, c);
}

// Variant 2, a clash with the previous long centre, tries four regroupings in turn; the first
// positive answer ends the search. Otherwise the split of an over-long centre is tried, and the
// plain split comes last.
chan_zs::task chan_zs::reorganize(zs_centre& c, int v) {
  int32_t b = split_start(c);
  if (v == 2) {
    int32_t r = co_await merge_with_previous(c);
    if (r <= 0) r = co_await regroup_after_break(c);
    if (r <= 0) r = co_await restart_after_third(c);
    if (r <= 0) r = co_await restart_inside(c);
    if (r > 0) co_return r;
    // After a clash the first two moves are candidates as well, even when c leads its run.
    b = c.first_move;
  }
  const int32_t long_answer = co_await split_long(c);
  if (long_answer > 0) co_return long_answer;
  const int32_t s = split_point(c, b, c.last_move);
  if (s < 0) co_return -1;
  co_return co_await split_at(c, s);
}

chan_zs::task chan_zs::split_long(zs_centre& c) {
  if (adjusted_length(c) < long_span) co_return -1;
  const int32_t b = split_start(c);
  const int32_t s = split_point(c, b, c.last_move);
  const int32_t last = c.last_move;
  // The preferred point must lie within the last five moves of c, and move s + 4 must exist for
  // the tests below. With last = 20, s = 16 passes and s = 15 does not.
  if (s + 1 < last - 3 || static_cast<int64_t>(s) + 4 >= move_count || s < 0) co_return -1;
  if (c.dir == -1) {
    if (!(mv(last - 2).low < mv(last).low && mv(s + 4).high > mv(s).high && mv(s + 4).high > mv(s + 2).high)) {
      co_return -1;
    }
  } else if (!(mv(last - 1).high > mv(last).high && mv(s + 4).low < mv(s).low && mv(s + 4).low < mv(s + 2).low)) {
    co_return -1;
  }
  if (b > s - 1) co_return -1;  // no earlier division point to split at
  co_return co_await split_at(c, split_point(c, b, s - 1));
}

// Every centre from position `from` up to c loses its validity; c is kept as merged.
void chan_zs::withdraw_centres(int32_t from, const zs_centre& c) {
  // The loop stops before c, so callers set ZS_MERGED on c themselves.
  for (int32_t i = std::max(from, 0); i < c.index; ++i) {
    zs_centre& x = centres.items[i];
    x.flags = static_cast<uint8_t>((x.flags & ~ZS_VALID) | ZS_MERGED);
  }
}

chan_zs::task chan_zs::merge_with_previous(zs_centre& c) {
  zs_centre* p = last_closed_long(static_cast<int32_t>(centre_count), c.dir);
  if (!p || p->dir != c.dir || !(c.dir == -1 ? c.gg <= p->gg : c.dd >= p->dd)) co_return -1;
  // The extreme of everything from the previous centre's split start to c's end.
  const int32_t from = split_start(*p);
  int32_t a = from;
  for (int32_t i = from + 1; i <= c.last_move && has_move(i); ++i) {
    // The strict comparison keeps the earliest of equal extremes. Only an extreme before c leads
    // to a merge, and nothing is changed until that is known, so a refusal leaves the next
    // regrouping a clean start.
    if (!has_move(a) || (c.dir == -1 ? mv(i).high > mv(a).high : mv(i).low < mv(a).low)) a = i;
  }
  if (!has_move(a) || a >= c.first_move) co_return -1;
  withdraw_centres(p->index, c);
  c.flags |= ZS_MERGED;
  register_centre(c);
  withdraw_points(p->first_move, c.last_move);
  co_return co_await rebuild_around(p->first_move, a, c);
}

// Looks for a move beyond c's extreme two moves after its end, else four: for last_move 20, move
// 22 and then 24. That move m becomes the limit that regroup measures its division points against.
chan_zs::task chan_zs::regroup_after_break(zs_centre& c) {
  zs_centre* p = first_closed_of_run(c.dir);
  int32_t m = c.last_move + 2;
  if (!p || p->dir != c.dir || !has_move(m)) co_return -1;
  if (c.dir == -1) {
    if (!(mv(m).high > c.gg)) {
      m = c.last_move + 4;
      if (!has_move(m) || !(mv(m).high > c.gg)) co_return -1;
    }
    if (!(mv(m - 2).low < mv(m).low)) co_return -1;
  } else {
    if (!(mv(m).low < c.dd)) {
      m = c.last_move + 4;
      if (!has_move(m) || !(mv(m).low < c.dd)) co_return -1;
    }
    if (!(mv(m - 2).high > mv(m).high)) co_return -1;
  }
  co_return co_await regroup(*p, c, m);
}

// Tries the listed extremes f between p and c as division points. If f lies in an earlier centre,
// everything from that centre on is rebuilt around f; if it lies in c, a second, opposite extreme
// g is needed and the moves are rebuilt in up to three parts.
chan_zs::task chan_zs::regroup(zs_centre& p, zs_centre& c, int32_t a) {
  const std::vector<int32_t> listed = c.dir == -1 ? sorted_highs(p.first_move, c.last_move)
                                                  : sorted_lows(p.first_move, c.last_move);
  for (int32_t f : listed) {
    zs_centre* q = nullptr;
    for (int32_t i = p.index; i <= c.index && !q; ++i) {
      zs_centre& x = centres.items[i];
      if ((closed(x) || &x == &c) && x.first_move <= f && f <= x.last_move) q = &x;
    }
    if (!q) continue;
    // Inside p, f must leave at least the three opening moves before it, and these must still
    // overlap, or the part before f could not form a centre again.
    if (q == &p && (span(p) == 3 || f < p.first_move + 3 || !overlap(p.first_move, p.first_move + 2))) continue;
    if (a < f + 4 || !overlap(f + 1, f + 3)) continue;
    if (q != &c) {
      withdraw_centres(q->index, c);
      c.flags |= ZS_MERGED;
      register_centre(c);
      withdraw_points(p.first_move, c.last_move);
      co_return co_await rebuild_around(q->first_move, f, c);
    }
    // When f is one of c's last two moves and the break came four moves after c, the search for g
    // runs on to a; otherwise it ends with c.
    const int32_t o = (f >= c.last_move - 1 && a - c.last_move > 3) ? a : c.last_move;
    const std::vector<int32_t> inner = c.dir == -1 ? sorted_lows(f + 1, o) : sorted_highs(f + 1, o);
    for (int32_t g : inner) {
      // Moves f + 1 to g must number at least three, enough to open a centre, and so must the
      // overlapping moves after g.
      if (g < f + 3 || !has_move(g) || !has_move(g + 3) || !overlap(g + 1, g + 3)) continue;
      c.flags |= ZS_MERGED;
      register_centre(c);
      withdraw_points(p.first_move, c.last_move);
      if (f < c.last_move - 1) {
        const int32_t r = co_await build_centre(c.first_move, f + 1, c.index);
        if (r > f) co_return r;
      }
      mark_point(f);
      int32_t j = co_await build_centre(f + 1, g + 1, c.index);
      if (j > g || j < 0) co_return j;
      // A centre takes its direction from its first move, so a move of the other kind after j is
      // left to the part before the division.
      if (has_move(j + 1) && mv(j + 1).kind != c.dir) j += 1;
      mark_point(j);
      const int32_t rest = co_await build_centre(j + 1, static_cast<int32_t>(move_count), c.index);
      co_return std::max(j, rest);
    }
  }
  co_return -1;
}

// Drops c and starts again from its second move when that move carries a third-kind code yet
// reaches back into the last closed centre, and the second move after c clears c's whole range.
// The range is withdrawn before first_move is marked, as that move lies in it.
chan_zs::task chan_zs::restart_after_third(zs_centre& c) {
  const zs_centre* r = last_closed(c.dir);
  const int32_t after = c.last_move + 2;
  const int32_t entry = c.first_move + 1;
  if (!r || r->dir != c.dir || !has_move(after) || !has_move(entry)) co_return -1;
  if (c.dir == -1) {
    if (!(c.gg < mv(after).low && third_code_at(entry) == -3 && r->gg > mv(entry).low)) co_return -1;
  } else if (!(c.dd > mv(after).high && third_code_at(entry) == 3 && r->dd < mv(entry).high)) {
    co_return -1;
  }
  c.flags |= ZS_MERGED;
  register_centre(c);
  withdraw_points(c.first_move, c.last_move);
  mark_point(c.first_move);
  co_return co_await build_centre(entry, static_cast<int32_t>(move_count), c.index);
}

chan_zs::task chan_zs::restart_inside(zs_centre& c) {
  const zs_centre* p = last_closed_long(static_cast<int32_t>(centre_count), c.dir);
  const int32_t first = c.first_move;
  if (!p || p->dir != c.dir || !has_move(c.last_move + 2) || !has_move(first + 1)) co_return -1;
  const chan_line& entry = mv(first + 1);
  if (c.dir == -1) {
    if (!(third_code_at(first + 1) == -3 && p->gg > entry.low && !(p->gg > mv(c.last_move).low) &&
          !(p->gg > mv(c.last_move + 2).low))) {
      co_return -1;
    }
  } else if (!(third_code_at(first + 1) == 3 && p->dd < entry.high && !(p->dd < mv(c.last_move).high) &&
               !(p->dd < mv(c.last_move + 2).high))) {
    co_return -1;
  }
  // A trial centre, not kept, must open on the third move and take the move after it.
  zs_centre trial{};
  // Without a parent, extend_centre skips its check against the long centre before. Opening the
  // trial can still write a third-kind signal for the last closed centre of the other direction.
  trial.parent = kNoCentre;
  trial.index = -1;
  if (!open_centre(trial, first + 2, static_cast<int32_t>(move_count)) || extend_centre(trial, trial.last_move + 1) < 0) {
    co_return -1;
  }
  // One of up to four moves, 22 to 25 for last_move 20, must pass c's extreme before any of them
  // touches p's range; a missing move refuses the restart.
  bool beyond = false;
  for (int32_t i = c.last_move + 2; i < c.last_move + 6 && !beyond; ++i) {
    if (!has_move(i)) co_return -1;
    if (c.dir == -1) {
      if (p->gg > mv(i).low) co_return -1;
      beyond = mv(i).high > c.gg;
    } else {
      if (p->dd < mv(i).high) co_return -1;
      beyond = c.dd > mv(i).low;
    }
  }
  if (!beyond) co_return -1;
  c.flags |= ZS_MERGED;
  register_centre(c);
  // With this limit the extension loop has no move to take, so the centre stays at three moves and
  // ends on first + 2, the point marked below.
  if (co_await build_centre(first, first + 3, c.index) < 0) co_return -1;
  withdraw_points(first, first + 3);
  mark_point(first + 2);
  co_return co_await build_centre(first + 3, static_cast<int32_t>(move_count), c.index);
}

}  // namespace ch
