// Centres: selection of entry bars for the first-buy, second-buy and second-sell patterns.
#include <algorithm>

#include "chan/chan_zs.h"

namespace ch {

int chan_zs::select(int type) {
  picks.clear();
  switch (type) {
    case 1: pick_first_buy(); return 0;
    case 2: pick_second(true); return 0;
    case 102: pick_second(false); return 0;
    default: return -1;
  }
}

// The first raw bar in [from, to] whose high reaches the level (rising_to) or whose low falls
// to it; -1 when none.
int32_t chan_zs::scan_bars(int64_t from, int64_t to, bool rising_to, double level) const {
  for (int64_t k = std::max<int64_t>(from, 0); k <= to && in_bars(k); ++k) {
    double v = 0;
    if (rising_to ? (raw_high_at(k, v) && v >= level) : (raw_low_at(k, v) && v <= level)) {
      return static_cast<int32_t>(k);
    }
  }
  return -1;
}

namespace {

// The centre of a move's divergence signal (slot 0, else slot 3) whose code has the wanted sign.
int32_t divergence_centre(const zs_signal& s, bool negative) {
  for (int slot : {0, 3}) {
    if (negative ? s.codes[slot] < 0 : s.codes[slot] > 0) return s.centres[slot];
  }
  return kNoCentre;
}

}  // namespace

void chan_zs::pick_first_buy() {
  for (int64_t i = 0; has_move(i + 1); ++i) {
    const zs_centre* c = centre(divergence_centre(signals.items[i + 1], true));
    if (!c || c->dir != 1 || adjusted_length(*c) < 7 || i != c->first_move + 7) continue;
    const chan_line& fall = mv(i + 1);
    if (fall.kind != 1 || fall.low > lowest_low(c->first_move, i - 1)) continue;
    const int64_t to = has_move(i + 2) ? mv(i + 2).high_bar : static_cast<int64_t>(bar_count) - 1;
    const int32_t k = scan_bars(fall.low_bar, to, true, mv(i).low);
    if (k >= 0) picks.push_back({0, k, mv(i).low, fall.low, 0.0});
  }
}

void chan_zs::pick_second(bool buy) {
  for (int64_t i = 2; has_move(i); ++i) {
    const zs_centre* c = centre(divergence_centre(signals.items[i - 2], buy));
    if (!c || c->dir != (buy ? 1 : -1) || adjusted_length(*c) < 5 || i - c->first_move != 8) continue;
    const chan_line& m = mv(i);
    const chan_line& before = mv(i - 2);
    if (buy ? (m.kind != 1 || !(before.low < m.low)) : (m.kind != -1 || !(before.high > m.high))) continue;
    const int64_t from = buy ? m.low_bar : m.high_bar;
    const int64_t to = has_move(i + 1) ? (buy ? mv(i + 1).high_bar : mv(i + 1).low_bar)
                                       : static_cast<int64_t>(bar_count) - 1;
    const double level = buy ? before.low : before.high;
    const int32_t k = scan_bars(from, to, buy, level);
    if (k >= 0) picks.push_back({0, k, buy ? m.low : m.high, level, 0.0});
  }
}

}  // namespace ch
