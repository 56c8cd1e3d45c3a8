// Fractal lines through the interface: marks, the state line, runs of higher bottoms and
// lower tops, and the fractals of a chosen run position.
#include <gtest/gtest.h>

#include "chan/chan_fx.h"
#include "tests/chan/chan_fixture.h"
#include "tests/chan/stroke_chain.h"

namespace chan_test {
namespace {

using ch::ch_api;

TEST(Fractals, MarksAndStateLine) {
  // Merged bars {0} {1,2} {3} {4} {5,6,7} {8} {9,10}: a top on merged bar 3, a bottom on 5
  // and a provisional top on the last merged bar.
  const bar_set bars = bars_of({{10, 8}, {11, 9}, {10.5, 9.5}, {12, 9.6}, {13, 11}, {12, 10}, {11.5, 10.5},
                                {12.5, 9}, {10, 8}, {11, 8.5}, {11, 8.5}});
  lib_ptr lib = make_lib();
  lib->Reset();
  EXPECT_EQ(marks(run(*lib, &ch_api::Fx, bars).out), (mark_list{{4, 1}, {8, -1}, {9, 2}}));
  EXPECT_EQ(run(*lib, &ch_api::FxSta, bars).out, (line{-10, -10, -10, -10, 1, 3, 10, 10, -1, -3, 2}));
}

TEST(Fractals, StateLineBeforeAFirstBottom) {
  // A bottom on bar 2 and a provisional top on the last bar.
  const bar_set bars = path({14, 13, 12, 13, 14, 15});
  lib_ptr lib = make_lib();
  lib->Reset();
  EXPECT_EQ(run(*lib, &ch_api::FxSta, bars).out, (line{10, 10, -1, -3, -10, 2}));
}

// Bottoms with lows 10, 11, 12, 11, 13 and tops with highs 20.5, 19.5, 18.5, 19.5.
const bar_set runs_fixture = path({15, 10.5, 20, 11.5, 19, 12.5, 18, 11.5, 19, 13.5, 16});

TEST(Fractals, RunsOfHigherBottomsAndLowerTops) {
  lib_ptr lib = make_lib();
  lib->Reset();
  EXPECT_EQ(marks(run(*lib, &ch_api::FxUpDn, runs_fixture).out),
            (mark_list{{3, -1}, {4, 1}, {5, -2}, {6, 2}, {9, -1}}));
}

TEST(Fractals, OrderSelectsARunPositionOneMergedBarLater) {
  struct row {
    double position;
    mark_list expected;
  } rows[] = {
      {0, {{2, -1}, {3, 1}, {8, -1}, {9, 1}}},
      {1, {{4, -1}, {5, 1}, {10, -1}}},
      {2, {{6, -1}, {7, 1}}},
      {3, {}},
  };
  lib_ptr lib = make_lib();
  lib->Reset();
  for (const row& r : rows) {
    const result got = run(*lib, &ch_api::FxOrder, runs_fixture, r.position);
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(marks(got.out), r.expected) << "position " << r.position;
  }
}

TEST(Fractals, GapAndProvisionalFlags) {
  // A top whose next bar opens below it and below the bottom before it carries the gap mark;
  // the bottom on that gap bar does not (its next bar overlaps it).
  const bar_set bars = bars_of({{14.5, 13.5}, {13.5, 12.5}, {12.5, 11.5}, {11.5, 10.5}, {10.5, 9.5}, {11.5, 10.5},
                                {12.5, 11.5}, {13.5, 12.5}, {14.5, 13.5}, {9, 8}, {10, 8.5}, {11, 9.5}, {12, 10.5}});
  stroke_chain chain;
  ASSERT_EQ(chain.run(bars, 11), 0);
  ASSERT_EQ(chain.fx.fractal_count, 4u);
  const ch::fx_point* f = chain.fx.fractals.items;
  EXPECT_EQ(f[0].kind, -1);
  EXPECT_EQ(f[0].flags, 0);
  EXPECT_EQ(f[1].kind, 1);
  EXPECT_EQ(f[1].flags, ch::FX_GAP);
  EXPECT_EQ(f[2].flags, 0);
  EXPECT_EQ(f[3].kind, 1);
  EXPECT_EQ(f[3].flags, ch::FX_PROVISIONAL);
  EXPECT_EQ(f[3].low, 9.5);  // the zone of a provisional top ends at the bar before it
}

TEST(Fractals, FewMergedBars) {
  struct row {
    bar_set bars;
    mark_list expected;
  } rows[] = {
      {path({10, 10, 10, 10}), {}},  // one merged bar
      {path({10, 11}), {}},          // two: no fractal, so no provisional one either
      {path({10, 11, 10}), {{1, 1}, {2, -2}}},
      {path({10, 11, 11, 11}), {}},  // equal bars merge into the second merged bar
  };
  lib_ptr lib = make_lib();
  for (const row& r : rows) {
    lib->Reset();
    const result got = run(*lib, &ch_api::Fx, r.bars);
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(marks(got.out), r.expected);
  }
}

}  // namespace
}  // namespace chan_test
