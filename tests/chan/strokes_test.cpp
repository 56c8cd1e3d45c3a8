// Stroke points for every rule code and internal mode: lengths, price rules, replacement,
// gap and virtual points, the start mark.
#include <gtest/gtest.h>

#include "tests/chan/chan_fixture.h"
#include "tests/chan/stroke_chain.h"
#include "tests/chan/stroke_fixtures.h"

namespace chan_test {
namespace {

using ch::ch_api;

struct stroke_case {
  const char* what;
  bar_set bars;
  std::vector<int> codes;
  mark_list expected;
};

TEST(Strokes, LinesForEveryRuleCode) {
  const stroke_case cases[] = {
      // New strokes stand with two merged bars between when the extremes are four bars apart;
      // the bottom moves to the later bar of equal lows.
      {"new stroke", span_fixture(), {11, 21, 31, 2, 4, 6}, {{0, -2}, {4, 1}, {8, -1}, {12, 2}}},
      // Old strokes need three merged bars between: the bottom fails and the higher
      // provisional top replaces the first top.
      {"old stroke", span_fixture(), {12, 22, 32, 1, 3, 5}, {{0, -2}, {12, 2}}},
      {"every fractal", span_fixture(), {51, 0}, {{0, -2}, {4, 1}, {7, -1}, {12, 2}}},
      // The zone rule refuses the bottom whose neighbour rises above the top; the higher top
      // then replaces the first one. The start mark takes the earliest of equal lows (bars 0, 8).
      {"zone price rule", zone_fixture(), {11, 12, 1, 2}, {{0, -2}, {9, 1}, {13, -2}}},
      // Merged-bar and two-bar rules accept that bottom; the lower provisional bottom later
      // replaces it.
      {"merged price rules", zone_fixture(), {21, 22, 31, 32, 3, 4, 5, 6}, {{0, -2}, {4, 1}, {13, -2}}},
      // A confirmed gap top brings its virtual bottom on the gap bar.
      {"gap with virtual point", gap_fixture(), {11, 2}, {{0, 2}, {4, -1}, {8, 1}, {9, -1}}},
      {"gap reverting", gap_reverting_fixture(), {11, 2}, {{0, 2}, {4, -1}, {10, 1}}},
  };
  for (const stroke_case& c : cases) {
    for (int code : c.codes) {
      lib_ptr lib = make_lib();
      lib->Reset();
      const result got = run(*lib, &ch_api::Bi, c.bars, code);
      EXPECT_EQ(got.code, 0) << c.what << " code " << code;
      EXPECT_EQ(marks(got.out), c.expected) << c.what << " code " << code;
    }
  }
}

TEST(Strokes, UnknownRuleCodesAreRefused) {
  lib_ptr lib = make_lib();
  for (double code : {7.0, -1.0, 13.0, 52.0}) {
    lib->Reset();
    const result got = run(*lib, &ch_api::Bi, span_fixture(), code);
    EXPECT_EQ(got.code, -1) << code;
    EXPECT_EQ(got.out, line(span_fixture().size(), 0.0)) << code;
  }
  // 2.9 truncates to mode 2, the same as code 11.
  lib->Reset();
  EXPECT_EQ(run(*lib, &ch_api::Bi, span_fixture(), 2.9).out, run(*lib, &ch_api::Bi, span_fixture(), 11).out);
}

TEST(Strokes, ReplacementKeepsTheWithdrawnPoint) {
  stroke_chain chain;
  ASSERT_EQ(chain.run(span_fixture(), 12), 0);
  const auto points = chain.points();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].flags, ch::BI_DROPPED | ch::BI_SUPERSEDED);
  EXPECT_EQ(points[1].flags, 0);
  EXPECT_EQ(points[2].flags, ch::BI_CONFIRMED | ch::BI_PROVISIONAL);
  EXPECT_EQ(points[2].raw_bar, 12);
}

TEST(Strokes, GapPointAndItsVirtualTwin) {
  stroke_chain chain;
  ASSERT_EQ(chain.run(gap_fixture(), 11), 0);
  const auto p = chain.points();
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p[1].flags, ch::BI_CONFIRMED | ch::BI_GAP);
  EXPECT_EQ(p[1].low, 12.5);  // the gap top's zone ends at the merged bar before it
  EXPECT_EQ(p[2].flags, ch::BI_CONFIRMED | ch::BI_VIRTUAL);
  EXPECT_EQ(p[2].kind, -1);
  EXPECT_EQ(p[2].raw_bar, 9);
  EXPECT_EQ(p[2].merged_index, p[1].merged_index + 1);
  EXPECT_EQ(p[2].high, 9);
  EXPECT_EQ(p[2].low, 8);
}

TEST(Strokes, UnconfirmedVirtualPointRevertsTheGapPoint) {
  stroke_chain chain;
  ASSERT_EQ(chain.run(gap_reverting_fixture(), 11), 0);
  const auto p = chain.points();
  ASSERT_GE(p.size(), 5u);
  EXPECT_EQ(p[3].kind, 1);
  EXPECT_EQ(p[3].flags, ch::BI_CONFIRMED);  // the gap mark is gone
  EXPECT_EQ(p[3].low, 10);                  // and the zone is the fractal's again
  EXPECT_EQ(p[4].flags, ch::BI_VIRTUAL);
}

// Every fractal is a point: the gap fractal's point carries 0x20, the point right after it
// on the next merged bar 0x10.
TEST(Strokes, EveryFractalModeFlags) {
  stroke_chain chain;
  ASSERT_EQ(chain.run(gap_fixture(), 51), 0);
  const auto p = chain.points();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].flags, ch::BI_CONFIRMED);
  EXPECT_EQ(p[1].flags, ch::BI_CONFIRMED | 0x20);
  EXPECT_EQ(p[2].flags, ch::BI_CONFIRMED | 0x10);
  EXPECT_EQ(p[3].flags, ch::BI_CONFIRMED | ch::BI_PROVISIONAL);
  // Two tops in a row both stand.
  ASSERT_EQ(chain.run(path({10, 12, 11, 13, 11.5, 12.5, 11}), 51), 0);
  EXPECT_EQ(chain.confirmed().size(), chain.fx.fractal_count);
}

TEST(Strokes, SingleFractalIsOneConfirmedPoint) {
  stroke_chain chain;
  ASSERT_EQ(chain.run(path({10, 11, 12, 11, 10}), 11), 0);
  chain.bi.fractal_count = 1;  // the top alone, without the provisional bottom after it
  ASSERT_EQ(chain.bi.compute(), 0);
  EXPECT_EQ(chain.bi.point_count, 1u);
  EXPECT_EQ(chain.confirmed().size(), 1u);
}

}  // namespace
}  // namespace chan_test
