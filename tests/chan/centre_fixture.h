// Hand-built mark series for the centre tests: marks every 5 bars at the given prices, the
// bars one unit wide on a straight walk between them, closes on the highs.
#pragma once

#include <vector>

#include "chan/ch_lib.h"
#include "chan/chan_zs.h"
#include "tests/chan/chan_fixture.h"

namespace chan_test {

struct marked_series {
  bar_set bars;
  line marks;

  // first_kind -1 starts with a bottom (the first move rises), +1 with a top.
  explicit marked_series(const std::vector<double>& values, int first_kind = -1) {
    for (size_t i = 0; i < values.size(); ++i) {
      const int kind = i % 2 ? -first_kind : first_kind;
      const size_t steps = i + 1 < values.size() ? 5 : 1;
      for (size_t k = 0; k < steps; ++k) {
        const double v = i + 1 < values.size() ? values[i] + (values[i + 1] - values[i]) * k / 5.0 : values[i];
        bars.add(v + 0.5, v - 0.5);
        marks.push_back(k == 0 ? kind : 0);
      }
    }
  }
  // The bar of mark i.
  static int bar(size_t i) { return static_cast<int>(i * 5); }
  size_t size() const { return bars.size(); }
  result run(ch::ch_api& lib, operation op) const { return ::chan_test::run(lib, op, bars, args(size()).series(marks)); }
};

// Builds the centres of a series in the library's calculator as Zs does, with the moves'
// areas replaced first (one per move; the rest keep theirs).
inline int build_centres(ch::ch_lib& lib, const marked_series& s, const std::vector<double>& areas = {}) {
  ch::chan_zs& zs = lib.centre_calculator();
  const unsigned n = static_cast<unsigned>(s.size());
  zs.reset();
  zs.set_input(n, s.bars.open.data(), s.bars.high.data(), s.bars.low.data(), s.bars.close.data());
  zs.build_moves(n, s.marks.data());
  for (size_t i = 0; i < areas.size() && i < zs.move_count; ++i) zs.moves.items[i].area = areas[i];
  return zs.compute();
}

}  // namespace chan_test
