// Segments: line elements and the rules that set a segment point. A top is sought on falling
// lines and a bottom on rising ones; the bottom rules are the top rules seen upside down, so
// both are written once over "peak" (the high of a falling line, minus the low of a rising
// one) and "trough" (its low, or minus its high).
#include <algorithm>

#include "chan/chan_duan.h"

namespace ch {

namespace {

struct side {
  bool top;
  double peak(const chan_line& l) const { return top ? l.high : -l.low; }
  double trough(const chan_line& l) const { return top ? l.low : -l.high; }
  double peak(const duan_point& p) const { return top ? p.high : -p.low; }
  double trough(const duan_point& p) const { return top ? p.low : -p.high; }
};

bool included(const chan_line& a, const chan_line& b) {
  return (a.high <= b.high && a.low >= b.low) || (a.high >= b.high && a.low <= b.low);
}

chan_line element_of(const chan_line& l, int32_t index) {
  chan_line e = l;
  e.start = e.end = e.anchor = index;
  return e;
}

// Takes a line into an element: the higher peak (moving the anchor when strictly higher)
// and the higher trough.
void absorb(chan_line& e, const chan_line& l, int32_t index) {
  const side s{e.kind == 1};
  if (s.peak(l) > s.peak(e)) {
    e.anchor = index;
    if (s.top) e.high = l.high; else e.low = l.low;
  }
  if (s.trough(l) > s.trough(e)) {
    if (s.top) e.low = l.low; else e.high = l.high;
  }
}

}  // namespace

int32_t chan_duan::highest_line(int32_t i, int32_t lo) const {
  if (!has_line(i) || lo < 0 || i < lo) return i;
  int32_t best = i;
  for (int32_t j = i - 2; j >= lo; j -= 2) {
    if (lines.items[j].high > lines.items[best].high) best = j;
  }
  return best;
}

int32_t chan_duan::lowest_line(int32_t i, int32_t lo) const {
  if (!has_line(i) || lo < 0 || i < lo) return i;
  int32_t best = i;
  for (int32_t j = i - 2; j >= lo; j -= 2) {
    if (lines.items[j].low < lines.items[best].low) best = j;
  }
  return best;
}

chan_line chan_duan::merge_forward(int32_t a, int32_t n) const {
  chan_line e = element_of(lines.items[a], a);
  for (int32_t j = a + 2; j <= n && has_line(j); j += 2) {
    if (!included(e, lines.items[j])) break;
    absorb(e, lines.items[j], j);
    e.end = j;
  }
  return e;
}

chan_line chan_duan::merge_backward(int32_t n, int32_t a) const {
  chan_line e = element_of(lines.items[n], n);
  for (int32_t j = n - 2; j >= a && j >= 0; j -= 2) {
    if (!included(e, lines.items[j])) break;
    absorb(e, lines.items[j], j);
    e.start = j;
  }
  return e;
}

chan_line chan_duan::element_at(int32_t r) const {
  chan_line e = element_of(lines.items[r], r);
  const side s{e.kind == 1};
  for (int32_t j = r - 2; j >= 0 && s.peak(lines.items[j]) == s.peak(e); j -= 2) e.start = j;
  for (int32_t j = r + 2; has_line(j); j += 2) {
    const chan_line& l = lines.items[j];
    if (!(l.high <= e.high && l.low >= e.low)) break;
    if (s.trough(l) > s.trough(e)) {
      if (s.top) e.low = l.low; else e.high = l.high;
    }
    e.end = j;
  }
  return e;
}

chan_line chan_duan::two_sided_element(int32_t r) const {
  const duan_point* p = last_point();
  const int32_t floor = p ? p->line + 1 : 0;
  const chan_line& base = lines.items[r];
  const side s{base.kind == 1};
  // Each pass absorbs the lines inside its running range; the higher peak and trough win.
  const auto pass = [&](int32_t from, int32_t step, int32_t& reach) {
    chan_line e = element_of(base, r);
    reach = r;
    for (int32_t j = from; has_line(j) && j >= floor; j += step) {
      const chan_line& l = lines.items[j];
      if (!(l.high <= e.high && l.low >= e.low)) break;
      if (s.trough(l) > s.trough(e)) {
        if (s.top) e.low = l.low; else e.high = l.high;
      }
      reach = j;
    }
    return e;
  };
  int32_t start = r, end = r;
  const chan_line back = pass(r - 2, -2, start);
  const chan_line forth = pass(r + 2, 2, end);
  chan_line e = element_of(base, r);
  e.start = start;
  e.end = end;
  if (s.top) {
    e.high = std::max(back.high, forth.high);
    e.low = std::max(back.low, forth.low);
  } else {
    e.high = std::min(back.high, forth.high);
    e.low = std::min(back.low, forth.low);
  }
  return e;
}

// The first element after A, merged forward from A.end + 2, that lies beyond A (lower for a
// top, higher for a bottom). Once the merge stops growing, later ends give the same element.
bool chan_duan::find_after(const chan_line& a, bool top, chan_line& found) const {
  const side s{top};
  const int32_t first = a.end + 2;
  if (!has_line(first)) return false;
  chan_line e = element_of(lines.items[first], first);
  for (int32_t i = first;; i += 2) {
    if (s.peak(e) <= s.peak(a) && s.trough(e) < s.trough(a)) {
      found = e;
      return true;
    }
    const int32_t next = i + 2;
    if (!has_line(next) || !included(e, lines.items[next])) return false;
    absorb(e, lines.items[next], next);
    e.end = next;
  }
}

bool chan_duan::find_before(const chan_line& a, bool top, chan_line& found) const {
  const duan_point* p = last_point();
  if (!p) return false;
  const side s{top};
  const int32_t first = a.start - 2;
  if (first <= p->line || !has_line(first)) return false;
  chan_line e = element_of(lines.items[first], first);
  for (int32_t i = first;; i -= 2) {
    if (s.peak(e) < s.peak(a) && s.trough(e) < s.trough(a)) {
      found = e;
      return true;
    }
    const int32_t next = i - 2;
    if (next <= p->line || !has_line(next) || !included(e, lines.items[next])) return false;
    absorb(e, lines.items[next], next);
    e.start = next;
  }
}

int32_t chan_duan::open_point(int32_t r, bool top) {
  const side s{top};
  if (r == 1 || !has_line(r)) return -1;
  const chan_line a = element_at(r);
  const int32_t p = a.start - 2;
  const int32_t q = a.end + 2;
  const duan_point* last = last_point();
  if (p < 0 || !has_line(q) || (last && p <= last->line)) return -1;
  const chan_line& lr = lines.items[r];
  const chan_line& lp = lines.items[p];
  const chan_line& lq = lines.items[q];
  if (!(s.peak(lr) > s.peak(lp) && s.peak(lr) > s.peak(lq) && s.peak(lq) <= s.peak(a))) return -1;
  chan_line b;
  if (!find_after(a, top, b)) return -1;
  const int32_t extreme = top ? highest_line(p, last ? last->line : 0) : lowest_line(p, last ? last->line : 0);
  const bool gap = s.peak(lp) < s.trough(lr) && has_line(extreme) && s.peak(lines.items[extreme]) < s.trough(lr);
  if (!gap) {
    if (s.trough(a) < s.trough(b)) return -1;
    return add_point(r, b.end, 100, 0);
  }
  // A segment point across a gap also needs an element before it on the near side.
  chan_line c;
  if (!find_before(a, top, c)) return -1;
  if (s.peak(c) >= s.peak(a) || s.trough(a) < s.trough(c) || s.trough(a) < s.trough(b)) return -1;
  return add_point(r, b.end, 201, 0);
}

int32_t chan_duan::next_after_gap(int32_t r, bool top) {
  const side s{top};
  const duan_point* last = last_point();
  if (!last || r < 2 || !has_line(r) || !has_line(last->line)) return -1;
  const chan_line& lr = lines.items[r];
  const chan_line& before_r = lines.items[r - 2];
  if (!(s.peak(lr) >= s.peak(before_r))) return -1;
  const int32_t l = last->line;
  const duan_point* previous = point_before_last();
  if (point_count >= 3 && has_line(previous->line) && s.peak(lines.items[previous->line]) < s.peak(lr)) {
    return open_point(r, top);
  }
  const chan_line& ll = lines.items[l];
  if (s.trough(ll) > s.trough(lr)) return -1;
  const chan_line a = two_sided_element(r);
  chan_line b;
  if (!find_after(a, top, b)) return -1;
  chan_line c = element_of(before_r, r - 2);
  c.end = r - 1;
  if (s.trough(*last) > s.trough(b) && !find_before(a, top, c)) return -1;
  for (int32_t j = c.start - 2; j >= l + 1; j -= 2) {
    if (s.peak(a) < s.peak(lines.items[j])) return -1;
  }
  if (!(s.peak(b) < s.peak(a))) return -1;
  const int32_t extreme = top ? highest_line(r - 2, l) : lowest_line(r - 2, l);
  const bool gap = s.peak(before_r) < s.trough(lr) && has_line(extreme) && s.peak(lines.items[extreme]) < s.trough(lr);
  if (!gap && s.trough(a) < s.trough(b)) return -1;
  if (gap && (s.peak(a) <= s.peak(c) || s.trough(a) < s.trough(c) || s.trough(a) < s.trough(b))) return -1;
  if (l <= 1) return -1;
  // The far end of the segment before: the first line after it that passes back over it.
  const int32_t lo = point_count >= 2 ? previous->line + 1 : 0;
  const int32_t o = top ? lowest_line(l - 2, lo) : highest_line(l - 2, lo);
  if (!has_line(o)) return -1;
  int32_t j = static_cast<int32_t>(line_count);
  for (int32_t i = l + 1; i < b.end; i += 2) {
    if (s.peak(lines.items[i]) > s.trough(lines.items[o])) {
      j = i;
      break;
    }
  }
  if ((s.trough(ll) >= s.trough(c) && j >= c.end) || (s.trough(ll) >= s.trough(b) && j > a.end)) return -1;
  return add_point(r, b.end, gap ? 201 : 100, 0);
}

// A virtual top right after the bottom point, whose next bar already breaks below that bottom.
int32_t chan_duan::quick_top(int32_t r) {
  const duan_point* last = last_point();
  if (!last || r < last->line + 3 || !has_line(r) || !has_line(last->line)) return -1;
  if (r + 1 >= static_cast<int32_t>(stroke_count)) return -1;
  const bi_point& s = strokes[r];
  const bi_point& e = strokes[r + 1];
  if (s.kind != 1 || !(s.flags & BI_VIRTUAL) || !in_bars(s.raw_bar)) return -1;
  const chan_line& ll = lines.items[last->line];
  double e_low = 0;
  if (!raw_low_at(e.raw_bar, e_low) || !(ll.low > e_low)) return -1;
  const merged_view mv{merged_bars, merged_bar_count};
  if (const bh_bar* next = mv.at(static_cast<int64_t>(s.merged_index) + 1)) {
    if (!(ll.low > raw_low(next->first))) return -1;
  }
  const chan_line& lr = lines.items[r];
  if (!has_line(r + 2) || !(lines.items[r + 2].low >= lr.low) || !(ll.high < lr.high)) return -1;
  if (highest_line(r - 1, last->line) != r - 1) return -1;
  const double bottom_low = last->low;
  const int32_t t = add_point(r, r, 100, 1);
  if (t < 0 || t != r) return t;
  if (bottom_low > lines.items[r + 1].low) return add_point(r + 1, r + 1, 101, 2);
  return r;
}

}  // namespace ch
