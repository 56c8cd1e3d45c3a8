// The segment operations through the interface, on zigzag bars whose every-fractal strokes
// (rule code 51) are the hand-built stroke points (point i on bar 10 x (i + 1)).
#include <gtest/gtest.h>

#include <vector>

#include "tests/chan/segment_fixture.h"

namespace chan_test {
namespace {

using ch::ch_api;

// A top at 30 (bar 60) confirmed at bar 90, then the final lowest bottom at 11 (bar 110).
const std::vector<double> one_top{10, 20, 15, 25, 18, 30, 22, 26, 17, 21, 12, 16};

result segments_of(ch_api& lib, const bar_set& bars) {
  lib.Reset();
  EXPECT_EQ(run(lib, &ch_api::Bi, bars, 51).code, 0);
  return run(lib, &ch_api::Duan, bars);
}

// Tentative (101, 201) and final (102) points read +/-2, confirmed ones (100, 200) +/-1; the
// lowest low before the first point, a top, reads -3.
TEST(SegmentOperations, PointsReadTheirRules) {
  struct row {
    const char* what;
    std::vector<double> values;
    bool gap_after_bar_120;
    mark_list expected;
  } rows[] = {
      {"100 and a final 102", one_top, false, {{10, -3}, {60, 1}, {110, -2}}},
      {"a 201 bottom", {10, 20, 15, 25, 18, 30, 22, 26, 14, 18, 16, 24}, false,
       {{10, -3}, {60, 1}, {90, -2}, {120, 2}}},
      {"the 201 bottom cut to 200", {10, 20, 15, 25, 18, 30, 22, 26, 14, 18, 16, 24, 20, 26, 21, 23, 17, 19}, false,
       {{10, -3}, {60, 1}, {90, -1}, {140, 1}, {170, -2}}},
      {"a quick top with its 101 bottom", {10, 20, 15, 25, 18, 30, 17, 26, 14, 19, 16, 25, 8, 14, 10, 13}, true,
       {{10, -3}, {60, 1}, {90, -1}, {120, 1}, {130, -2}, {160, 2}}},
  };
  lib_ptr lib = make_lib();
  for (const row& r : rows) {
    bar_set bars = zigzag(r.values);
    if (r.gap_after_bar_120) drop_after(bars, 120, 13.5, r.values[12]);
    const result got = segments_of(*lib, bars);
    EXPECT_EQ(got.code, 0) << r.what;
    EXPECT_EQ(marks(got.out), r.expected) << r.what;
  }
}

TEST(SegmentOperations, StartMarkTakesTheEarliestOfEqualLows) {
  // Bars 0 to 10 all reach the first bottom's low (9): the mark before the first segment
  // point (the top of bar 60) goes to bar 0.
  bar_set bars = zigzag(one_top);
  for (int k = 0; k < 10; ++k) {
    bars.high[k] = 11;
    bars.low[k] = 9;
  }
  lib_ptr lib = make_lib();
  const result got = segments_of(*lib, bars);
  ASSERT_EQ(got.code, 0);
  EXPECT_EQ(marks(got.out), (mark_list{{0, -3}, {60, 1}, {110, -2}}));
}

// The state line runs -10 up to a top's confirmation and +10 up to a bottom's; the point's
// own bar reads its mark, its confirmation bar 3 x kind, unless the point's own mark stands
// there (the final point is confirmed on its own bar).
TEST(SegmentOperations, StateLineRunsToEachConfirmation) {
  lib_ptr lib = make_lib();
  const bar_set bars = zigzag(one_top);
  ASSERT_EQ(segments_of(*lib, bars).code, 0);
  const result sta = run(*lib, &ch_api::DuanSta, bars);
  ASSERT_EQ(sta.code, 0);
  ASSERT_EQ(sta.out.size(), 121u);
  for (int i = 0; i < 121; ++i) {
    double expected = i < 90 ? -10 : 10;
    if (i == 60) expected = 1;
    if (i == 90) expected = 3;
    if (i == 110) expected = -2;
    EXPECT_EQ(sta.out[i], expected) << i;
  }
}

// Each stroke line is shown at its end: a rising line at its top with -1, a falling one at its
// bottom with +1, with the line's high and low.
TEST(SegmentOperations, LineEndsCarryTheirDirection) {
  lib_ptr lib = make_lib();
  const bar_set bars = zigzag(one_top);
  ASSERT_EQ(segments_of(*lib, bars).code, 0);
  const line kd = run(*lib, &ch_api::DuanKd, bars).out;
  const line kh = run(*lib, &ch_api::DuanKh, bars).out;
  const line kl = run(*lib, &ch_api::DuanKl, bars).out;
  mark_list expected;
  for (int i = 0; i < 11; ++i) expected.emplace_back(point_bar(i + 1), i % 2 ? 1 : -1);
  EXPECT_EQ(marks(kd), expected);
  // Line 1 falls from 20 to 15 and ends on bar 30; line 4 rises from 18 to 30 and ends on 60.
  EXPECT_EQ(kh[30], 21);
  EXPECT_EQ(kl[30], 14);
  EXPECT_EQ(kh[60], 31);
  EXPECT_EQ(kl[60], 17);
  EXPECT_EQ(kh[10], 0);  // no line ends on the first point
}

}  // namespace
}  // namespace chan_test
