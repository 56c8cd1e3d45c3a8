// Centres: moves from the marks, the compute walk, and the helpers over moves, centres and
// division points.
#include "chan/chan_zs.h"

#include <algorithm>
#include <limits>
#include <new>

#include "chan/op_support.h"

namespace ch {

// Clears mode as well, so mode has to be set again before build_moves, which picks the MACD
// periods by it.
void chan_zs::reset() {
  chan_funcbase::reset();
  mode = 0;
  moves.resize(0);
  move_count = 0;
  centres.resize(0);
  centre_count = 0;
  signals.resize(0);
  div_points.resize(0);
  picks.clear();
}

void chan_zs::build_moves(uint32_t n, const double* marks) {
  move_count = 0;
  // A bar closes at most one move, so n slots are enough for the unchecked append below.
  if (!moves.resize(n) || !marks || n == 0) return;
  chan_macd_area area = mode == 51 ? chan_macd_area(3, 6.5, 2.25) : chan_macd_area(12, 26, 9);
  area.set_input(n, open, high, low, close);
  area.price = close;
  area.marks = marks;
  // Failed areas do not stop the build; the moves then carry an area of 0.
  const bool with_area = area.compute() == 0 && area.areas.items;

  int64_t f = -1;
  int32_t f_mark = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t g = op::truncate(marks[i]);
    if (g != 1 && g != 2 && g != -1 && g != -2) continue;
    if (f < 0) {
      f = i;
      f_mark = g;
      continue;
    }
    // A repeat of the same mark keeps the earlier start: 1 at bar 3, 1 at bar 5 and -1 at bar 9
    // give one falling move from 3 to 9.
    if (g == f_mark) continue;
    chan_line m{};
    m.kind = g < 1 ? 1 : -1;
    m.start = static_cast<int32_t>(f);
    m.end = static_cast<int32_t>(i);
    m.strong = (g == 2 || g == -2) ? 1 : 0;
    m.anchor = m.start;
    m.high_bar = m.kind == 1 ? m.start : m.end;
    m.low_bar = m.kind == 1 ? m.end : m.start;
    // A failed read leaves the value alone, so high or low stays at the 0 set by the initialiser.
    raw_high_at(m.high_bar, m.high);
    raw_low_at(m.low_bar, m.low);
    m.area = with_area ? area.areas.items[i] : 0.0;
    moves.items[move_count++] = m;
    f = i;
    f_mark = g;
  }
}

int chan_zs::compute() {
  if (move_count == 0) return -1;
  // The list gets its full size before the walk and register_centre only raises the count, so
  // references to centres stay good while others are added. The limit is there because centre
  // indices are int32_t.
  const uint64_t capacity = 2ull * move_count;
  if (capacity > std::numeric_limits<int32_t>::max()) return -1;
  centre_count = 0;
  if (!centres.resize_cleared(static_cast<uint32_t>(capacity)) || !signals.resize_cleared(move_count) ||
      !div_points.resize_cleared(move_count)) {
    centres.resize(0);
    return -1;
  }
  // Clearing leaves 0, which would read as a link to centre 0, so empty slots need kNoCentre.
  for (uint32_t i = 0; i < move_count; ++i) {
    for (int32_t& c : signals.items[i].centres) c = kNoCentre;
  }
  picks.clear();
  build_depth_ = 0;
  max_build_depth = 0;
  try {
    for (int32_t s = 0; s < static_cast<int32_t>(move_count);) {
      const int32_t r = build_centre(s, static_cast<int32_t>(move_count), kNoCentre).run();
      // A result above 0 resumes after that move, anything else one move further on: from s = 4, a
      // result of 8 leads to 9 and a result of -1 to 5.
      s = r > 0 ? r + 1 : s + 1;
    }
  } catch (const std::bad_alloc&) {
    // Out of memory for the work stack: the centres found so far stand.
  }
  // Runs after the walk, so point lookups made during the builds do not see this mark. Just the
  // first closed centre gets one, on its second move.
  for (uint32_t i = 0; i < centre_count; ++i) {
    const zs_centre& c = centres.items[i];
    if (closed(c)) {
      if (has_move(c.first_move + 1)) mark_point(c.first_move + 1);
      break;
    }
  }
  return 0;
}

chan_zs::depth_guard::depth_guard(chan_zs& z) : zs(z) {
  zs.build_depth_ += 1;
  zs.max_build_depth = std::max(zs.max_build_depth, zs.build_depth_);
}

// Also runs when an exception unwinds, so the depth count stays balanced.
chan_zs::depth_guard::~depth_guard() { zs.build_depth_ -= 1; }

// Moves a and b overlap: a falling a does not end below b's low, a rising a not above b's high.
bool chan_zs::overlap(int64_t a, int64_t b) const {
  if (!has_move(a) || !has_move(b)) return false;
  return mv(a).kind == 1 ? mv(a).high >= mv(b).low : mv(a).low <= mv(b).high;
}

int32_t chan_zs::end_bar_of(int64_t i) const { return mv(i).kind == -1 ? mv(i).high_bar : mv(i).low_bar; }

// An empty range gives the lowest double, which loses every later max; lowest_low mirrors this
// with the largest double.
double chan_zs::highest_high(int64_t a, int64_t b) const {
  double v = std::numeric_limits<double>::lowest();
  for (int64_t i = std::max<int64_t>(a, 0); i <= b && has_move(i); ++i) v = std::max(v, mv(i).high);
  return v;
}

double chan_zs::lowest_low(int64_t a, int64_t b) const {
  double v = std::numeric_limits<double>::max();
  for (int64_t i = std::max<int64_t>(a, 0); i <= b && has_move(i); ++i) v = std::min(v, mv(i).low);
  return v;
}

double chan_zs::area_sum(int64_t a, int64_t b) const { return area_sum_of_kind(a, 0, b); }

// Kind 0 adds moves of both directions; an empty range gives 0.
double chan_zs::area_sum_of_kind(int64_t a, int32_t kind, int64_t b) const {
  double sum = 0;
  for (int64_t i = std::max<int64_t>(a, 0); i <= b && has_move(i); ++i) {
    if (kind == 0 || mv(i).kind == kind) sum += mv(i).area;
  }
  return sum;
}

// Takes every second move from a, lowest first; the stable sort keeps the earlier move first among
// equal lows, the opposite of sorted_highs.
std::vector<int32_t> chan_zs::sorted_lows(int64_t a, int64_t b) const {
  std::vector<int32_t> list;
  for (int64_t i = std::max<int64_t>(a, 0); i <= b && has_move(i); i += 2) list.push_back(static_cast<int32_t>(i));
  std::stable_sort(list.begin(), list.end(), [&](int32_t x, int32_t y) { return mv(x).low < mv(y).low; });
  return list;
}

// Highest first; among equal highs the later move first.
std::vector<int32_t> chan_zs::sorted_highs(int64_t a, int64_t b) const {
  std::vector<int32_t> list;
  for (int64_t i = std::max<int64_t>(a, 0); i <= b && has_move(i); i += 2) list.push_back(static_cast<int32_t>(i));
  std::stable_sort(list.begin(), list.end(), [&](int32_t x, int32_t y) { return mv(x).high < mv(y).high; });
  std::reverse(list.begin(), list.end());
  return list;
}

// The direction test comes before the closed test, so a centre of another direction ends the
// search even when it is not closed. Kind 0 accepts both directions.
zs_centre* chan_zs::last_closed(int32_t kind) {
  for (int64_t i = static_cast<int64_t>(centre_count) - 1; i >= 0; --i) {
    zs_centre& c = centres.items[i];
    if (kind != 0 && c.dir != kind) return nullptr;
    if (closed(c)) return &c;
  }
  return nullptr;
}

// Here centres that are not closed are skipped before the direction test, so they do not break a
// run. With closed centres of dir 1, -1, -1 in list order, kind -1 returns the second.
zs_centre* chan_zs::first_closed_of_run(int32_t kind) {
  zs_centre* earliest = nullptr;
  for (int64_t i = static_cast<int64_t>(centre_count) - 1; i >= 0; --i) {
    zs_centre& c = centres.items[i];
    if (!closed(c)) continue;
    if (kind != 0 && c.dir != kind) break;
    earliest = &c;
  }
  return earliest;
}

// Looks strictly below index before. Closed centres of three moves or fewer are passed over if
// their direction fits, but one of another direction ends the search.
zs_centre* chan_zs::last_closed_long(int32_t before, int32_t kind) {
  for (int64_t i = std::min<int64_t>(before, centre_count) - 1; i >= 0; --i) {
    zs_centre& c = centres.items[i];
    if (!closed(c)) continue;
    if (kind != 0 && c.dir != kind) return nullptr;
    if (span(c) > 3) return &c;
  }
  return nullptr;
}

void chan_zs::register_centre(zs_centre& c) {
  // A centre is filled in place in the slot just past the counted ones; one that sits elsewhere is
  // not counted, which also stops a second registration.
  if (centre_count >= centres.size || &c != &centres.items[centre_count]) return;
  const int64_t entry = c.first_move + 1;
  c.start_bar = has_move(entry) ? (mv(entry).kind == -1 ? mv(entry).low_bar : mv(entry).high_bar) : 0;
  // A three-move centre starts and ends on its middle move: moves 4 to 6 take both bars from move
  // 5, while moves 4 to 8 run from the start of move 5 to the end of move 8.
  const int64_t exit = span(c) == 3 ? c.last_move - 1 : c.last_move;
  c.end_bar = has_move(exit) ? end_bar_of(exit) : 0;
  centre_count += 1;
}

void chan_zs::mark_point(int64_t a) {
  if (!has_move(a)) return;
  const chan_line& m = mv(a);
  // Overwrites the whole entry, so marking a withdrawn point makes it valid again.
  div_points.items[a] = {m.kind == -1 ? 1 : -1, ZP_VALID, static_cast<int32_t>(a), end_bar_of(a), m.high, m.low};
}

// Both ends are included, and moves that never had a point get the withdrawn flag too.
void chan_zs::withdraw_points(int64_t a, int64_t b) {
  for (int64_t i = std::max<int64_t>(a, 0); i <= b && has_move(i); ++i) {
    zs_point& p = div_points.items[i];
    p.flags = static_cast<uint8_t>((p.flags & ~ZP_VALID) | ZP_WITHDRAWN);
  }
}

// Searches strictly before a, so a point on move a itself does not count; an a past the end is cut
// to move_count.
int32_t chan_zs::prev_point(int64_t a) const {
  for (int64_t i = std::min<int64_t>(a, move_count) - 1; i >= 0; --i) {
    if (div_points.items[i].flags & ZP_VALID) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t chan_zs::move_after_prev_point(int64_t a) const {
  const int32_t p = prev_point(a);
  // Without an earlier point the stretch begins at move 0.
  return p < 0 ? 0 : p + 1;
}

int chan_zs::third_code_at(int64_t a) const {
  if (!has_move(a)) return 0;
  const zs_signal& s = signals.items[a];
  const int32_t c = s.centres[2];
  // A stored code counts only while its centre is closed; once that centre loses ZS_VALID the code
  // reads as 0, though it stays in the slot.
  if (c < 0 || c >= static_cast<int32_t>(centre_count) || !closed(centres.items[c])) return 0;
  return s.codes[2];
}

// The sign is ignored, so a code and its negative share a slot: 9 and -9 both give 1. Slot 2,
// which third_code_at reads, belongs to magnitude 3 alone, and unlisted codes fall into slot 3,
// the last of the four.
int chan_zs::signal_slot(int code) {
  const int magnitude = code < 0 ? -code : code;
  if (magnitude == 8 || magnitude == 1) return 0;
  if (magnitude == 2 || magnitude == 9) return 1;
  if (magnitude == 3) return 2;
  return 3;
}

}  // namespace ch
