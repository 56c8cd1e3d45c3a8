// Segments: the walk over the stroke lines, line elements and the point list.
#include "chan/chan_duan.h"

#include <algorithm>

namespace ch {

void chan_duan::reset() {
  chan_funcbase::reset();
  merged_bars = nullptr;
  merged_bar_count = 0;
  fractals = nullptr;
  fractal_count = 0;
  strokes = nullptr;
  stroke_count = 0;
  lines.resize(0);
  line_count = 0;
  points.resize(0);
  point_count = 0;
  breaks.resize(0);
  line_total = 0;
}

// Line i runs from stroke point i to i + 1 and takes the kind of its start, so kind 1 is a falling
// line. Two neighbours of one kind make the build fail; four points give three lines.
bool chan_duan::build_lines() {
  line_count = 0;
  if (!lines.resize(stroke_count)) return false;
  for (uint32_t i = 0; i + 1 < stroke_count; ++i) {
    const bi_point& from = strokes[i];
    const bi_point& to = strokes[i + 1];
    if (from.kind == to.kind) return false;
    const bi_point& top = from.kind == 1 ? from : to;
    const bi_point& bottom = from.kind == 1 ? to : from;
    const int32_t at = static_cast<int32_t>(i);
    lines.items[line_count++] = {from.kind, at, at + 1, 0, at, top.raw_bar, bottom.raw_bar, top.high, bottom.low, 0.0};
  }
  return true;
}

int chan_duan::compute() {
  if (stroke_count < 4 || !strokes || !build_lines()) {
    line_count = 0;
    return -1;
  }
  point_count = 0;
  if (!points.resize_cleared(line_count) || !breaks.resize_cleared(line_count)) {
    line_count = 0;
    return -1;
  }
  line_total = line_count;
  // A finder that returns a line moves the walk there, and the loop goes on with the one after: r
  // = 5 continues at 6.
  for (int32_t a = 0; a < static_cast<int32_t>(line_count); ++a) {
    const duan_point* last = last_point();
    const int32_t kind = lines.items[a].kind;
    if (!last) {
      const int32_t r = open_point(a, kind == 1);
      if (r >= 0) a = r;
      continue;
    }
    // Points alternate, so a line starting at the last point's own kind cannot give the next one.
    if (kind == last->kind) continue;
    if (last->rule == 101 && maybe_pop(a) >= 0) continue;
    mark_break(a);
    const bool rule_after_gap = last->rule > 200;
    int32_t r = -1;
    if (kind == 1) {  // a falling line after a bottom point
      if (has_line(a + 1)) {
        const int32_t e = quick_top(a);
        if (e > 0) {
          a = e;
          continue;
        }
      }
    }
    // A rising line after a top point has no quick rule: only the top has one.
    r = rule_after_gap ? next_after_gap(a, kind == 1) : open_point(a, kind == 1);
    if (r >= 0) {
      a = r;
    } else {
      // The check above covers rule 101 only, so a 201 point is dropped here, once no new point
      // was found.
      maybe_pop(a);
    }
  }
  add_final_point();
  return 0;
}

double chan_duan::raw_high(int64_t i) const {
  double v = 0;
  raw_high_at(i, v);
  return v;
}

double chan_duan::raw_low(int64_t i) const {
  double v = 0;
  raw_low_at(i, v);
  return v;
}

// r is the line that starts at the new extreme, r2 the line whose end confirms it. A refusal
// leaves the list as it was.
bool chan_duan::append_point(int32_t r, int32_t r2, int32_t rule, uint8_t mark) {
  if (point_count >= line_count || !has_line(r) || !has_line(r2)) return false;
  const chan_line& l = lines.items[r];
  const bool top = l.kind == 1;
  duan_point p{l.kind, rule, mark, r, top ? l.high_bar : l.low_bar, 0, 0.0, 0.0};
  p.confirm_bar = top ? lines.items[r2].low_bar : lines.items[r2].high_bar;
  const int64_t end_point = static_cast<int64_t>(r2) + 1;
  if (end_point < static_cast<int64_t>(stroke_count)) {
    const merged_view mv{merged_bars, merged_bar_count};
    // If r2 = 4 ends at stroke point 5, whose merged bar covers raw bars 30 to 32, the confirming
    // bar is 32.
    if (const bh_bar* m = mv.at(strokes[end_point].merged_index)) p.confirm_bar = m->last;
  }
  p.high = raw_high(top ? p.bar : p.confirm_bar);
  p.low = raw_low(top ? p.confirm_bar : p.bar);
  if (point_count > 0) {
    duan_point& previous = points.items[point_count - 1];
    if (top ? raw_high(p.bar) < raw_low(previous.bar) : raw_low(p.bar) > raw_high(previous.bar)) return false;
    // A follower settles the point before it: 101 becomes 100 and 201 becomes 200, and maybe_pop
    // then leaves it alone.
    previous.rule = previous.rule / 100 * 100;
  }
  points.items[point_count++] = p;
  return true;
}

// The answer is the line of the last point added, a gap follow-up point included.
int32_t chan_duan::add_point(int32_t r, int32_t r2, int32_t rule, uint8_t mark) {
  if (!append_point(r, r2, rule, mark)) return -1;
  int32_t answer = r;
  // A point added here can itself be followed by a gap; g lies after the last point's line, so the
  // chain ends.
  for (int32_t g = gap_follow_line(); g >= 0 && append_point(g, g, 101, 2); g = gap_follow_line()) answer = g;
  return answer;
}

// After a new point whose next raw bar gaps away from it beyond the line of the opposite point
// before it, the first line after it in the other direction gets a tentative point.
int32_t chan_duan::gap_follow_line() const {
  const duan_point* p = last_point();
  if (!p || !has_line(p->line) || p->line >= static_cast<int32_t>(stroke_count)) return -1;
  const int64_t f = strokes[p->line].fractal_index;
  if (f < 0 || f + 1 >= static_cast<int64_t>(fractal_count) || !fractals) return -1;
  const merged_view mv{merged_bars, merged_bar_count};
  const int64_t m = fractals[f].merged_index;
  const bh_bar* at = mv.at(m);
  const bh_bar* after = mv.at(m + 1);
  if (!at || !after) return -1;
  const int64_t b = after->first;
  const bool top = p->kind == 1;
  if (!(top ? raw_high(b) < raw_low(at->last) : raw_low(b) > raw_high(at->last))) return -1;
  const duan_point* opposite = nullptr;
  for (int64_t i = static_cast<int64_t>(point_count) - 2; i >= 0 && !opposite; --i) {
    if (points.items[i].kind != p->kind) opposite = &points.items[i];
  }
  if (!opposite || !has_line(opposite->line)) return -1;
  const chan_line& ol = lines.items[opposite->line];
  // For a top, a last raw low of 20.0 and a next raw high of 19.5 make the gap; if the opposite
  // line's low is 18.0, the next raw low must be under 18.0.
  if (!(top ? raw_low(b) < ol.low : raw_high(b) > ol.high)) return -1;
  for (int32_t g = p->line + 1; g < static_cast<int32_t>(line_count); ++g) {
    if (lines.items[g].kind == -p->kind) return g;
  }
  return -1;
}

int32_t chan_duan::maybe_pop(int32_t r) {
  const duan_point* p = last_point();
  if (!p || p->rule % 100 == 0 || !has_line(r) || !has_line(p->line)) return -1;
  const chan_line& lr = lines.items[r];
  const chan_line& lp = lines.items[p->line];
  const bool top = p->kind == 1;
  bool pop = false;
  if (p->rule > 100 && p->rule < 200) {
    pop = top ? lp.high < lr.high : lp.low > lr.low;
  } else if (p->rule > 200 && p->rule < 300) {
    // Rule 201 also needs the other side to hold: with a top at 50 and the bottom before it at 40,
    // a line from 42 to 51 removes the top, one from 39 to 51 does not.
    const duan_point* before = point_before_last();
    const chan_line* l2 = before && has_line(before->line) ? &lines.items[before->line] : nullptr;
    if (top) {
      pop = p->high < lr.high && (!before || (l2 && l2->low < lr.low));
    } else {
      pop = p->low > lr.low && (!before || (l2 && l2->high > lr.high));
    }
  }
  if (!pop) return -1;
  // Only the count drops, so the slot can still be read for the answer.
  point_count -= 1;
  return points.items[point_count].line;
}

void chan_duan::mark_break(int32_t r) {
  if (!has_line(r)) return;
  const chan_line& l = lines.items[r];
  duan_break b{r, -1, 0};
  if (const duan_point* p = last_point()) {
    if (p->kind == 1 && raw_low(p->confirm_bar) > l.low) b = {r, l.low_bar, 1};
    if (p->kind == -1 && raw_high(p->confirm_bar) < l.high) b = {r, l.high_bar, 2};
  }
  // Lines that are not marked keep the zero-filled record, so kind 0, not bar, tells that there is
  // no break.
  breaks.items[r] = b;
}

void chan_duan::add_final_point() {
  const duan_point* p = last_point();
  if (!p || !has_line(p->line + 2) || point_count >= line_count) return;
  const bool after_top = p->kind == 1;
  int32_t best = p->line + 2;
  for (int32_t i = best + 1; i < static_cast<int32_t>(line_count); ++i) {
    const chan_line& l = lines.items[i];
    if (after_top ? l.low <= lines.items[best].low : l.high >= lines.items[best].high) best = i;
  }
  const chan_line& l = lines.items[best];
  const int32_t bar = after_top ? l.low_bar : l.high_bar;
  // The point before keeps its rule here, so a 101 or 201 stays tentative under the final one.
  points.items[point_count++] = {-p->kind, 102, 0, best, bar, bar, raw_high(bar), raw_low(bar)};
}

}  // namespace ch
