// Zigzag bars whose turning bars are exactly the stroke points of the every-fractal rule
// (code 51), and a runner that builds segments on them the way the library does.
#pragma once

#include <vector>

#include "chan/chan_duan.h"
#include "tests/chan/chan_fixture.h"
#include "tests/chan/stroke_chain.h"

namespace chan_test {

// Stroke points at the given prices, a bottom first, `spacing` bars apart after a lead-in of
// `spacing` bars falling into the first bottom. Bars are 2 wide on a straight walk, so steps
// below 2 neither gap nor include; the last point stands on the last bar.
inline bar_set zigzag(const std::vector<double>& values, int spacing = 10) {
  bar_set b;
  const double lead = values[0] + 5;
  for (int k = 0; k < spacing; ++k) {
    const double v = lead + (values[0] - lead) * k / spacing;
    b.add(v + 1, v - 1);
  }
  for (size_t i = 0; i + 1 < values.size(); ++i) {
    for (int k = 0; k < spacing; ++k) {
      const double v = values[i] + (values[i + 1] - values[i]) * k / spacing;
      b.add(v + 1, v - 1);
    }
  }
  b.add(values.back() + 1, values.back() - 1);
  return b;
}

// Rewrites the bars after the top on `top_bar` up to the next point as a straight walk from
// `first_mid` to `bottom`: with `first_mid` far enough below, the first of them gaps down.
inline void drop_after(bar_set& b, int top_bar, double first_mid, double bottom, int spacing = 10) {
  for (int k = 1; k <= spacing; ++k) {
    const double m = first_mid + (bottom - first_mid) * (k - 1) / (spacing - 1);
    b.high[top_bar + k] = m + 1;
    b.low[top_bar + k] = m - 1;
  }
}

// The raw bar of stroke point i of a zigzag.
inline int point_bar(size_t i, int spacing = 10) { return static_cast<int>((i + 1) * spacing); }

// Strokes by every fractal, then segments from the confirmed points, with the merged bars and
// fractals bound as the library binds them.
struct segment_run {
  stroke_chain chain;
  std::vector<ch::bi_point> strokes;
  ch::chan_duan duan;

  int run(const bar_set& bars) {
    if (chain.run(bars, 51) != 0) return -1;
    strokes = chain.confirmed();
    duan.reset();
    duan.set_input(static_cast<uint32_t>(bars.size()), nullptr, bars.high.data(), bars.low.data(), nullptr);
    duan.merged_bars = chain.bh.merged.items;
    duan.merged_bar_count = chain.bh.merged_count;
    duan.fractals = chain.fx.fractals.items;
    duan.fractal_count = chain.fx.fractal_count;
    duan.strokes = strokes.data();
    duan.stroke_count = static_cast<uint32_t>(strokes.size());
    return duan.compute();
  }
  std::vector<ch::duan_point> points() const { return {duan.points.items, duan.points.items + duan.point_count}; }
};

}  // namespace chan_test
