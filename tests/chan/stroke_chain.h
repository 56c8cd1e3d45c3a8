// Runs the merge, fractal and stroke calculators directly, for tests that look at the
// stroke points' flags and zones.
#pragma once

#include <vector>

#include "chan/chan_bh.h"
#include "chan/chan_bi.h"
#include "chan/chan_fx.h"
#include "tests/chan/chan_fixture.h"

namespace chan_test {

// Bi is the stroke calculator: the library's, or a reference of the same members.
template <class Bi>
struct basic_stroke_chain {
  ch::chan_bh bh;
  ch::chan_fx fx;
  Bi bi;

  int run(const bar_set& bars, int rule_code) {
    const unsigned n = static_cast<unsigned>(bars.size());
    bh.reset();
    bh.set_input(n, nullptr, bars.high.data(), bars.low.data(), nullptr);
    if (bh.compute() != 0) return -1;
    fx.reset();
    fx.set_input(n, nullptr, bars.high.data(), bars.low.data(), nullptr);
    fx.merged_bars = bh.merged.items;
    fx.merged_bar_count = bh.merged_count;
    if (fx.compute() != 0) return -1;
    bi.reset();
    bi.set_mode(rule_code);
    bi.set_input(n, nullptr, bars.high.data(), bars.low.data(), nullptr);
    bi.merged_bars = bh.merged.items;
    bi.merged_bar_count = bh.merged_count;
    bi.fractals = fx.fractals.items;
    bi.fractal_count = fx.fractal_count;
    return bi.compute();
  }

  std::vector<ch::bi_point> points() const { return {bi.points.items, bi.points.items + bi.point_count}; }
  std::vector<ch::bi_point> confirmed() const {
    std::vector<ch::bi_point> c;
    for (const ch::bi_point& p : points()) {
      if (p.flags & ch::BI_CONFIRMED) c.push_back(p);
    }
    return c;
  }
};
using stroke_chain = basic_stroke_chain<ch::chan_bi>;

}  // namespace chan_test
