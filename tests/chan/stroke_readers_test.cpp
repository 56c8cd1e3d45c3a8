// The stroke readers over the points that the last Bi left.
#include <gtest/gtest.h>

#include "tests/chan/chan_fixture.h"
#include "tests/chan/stroke_fixtures.h"

namespace chan_test {
namespace {

using ch::ch_api;

struct reader_case {
  const char* what;
  operation op;
  double p1;
  mark_list expected;
};

void check_readers(const bar_set& bars, int code, std::initializer_list<reader_case> cases) {
  lib_ptr lib = make_lib();
  lib->Reset();
  ASSERT_EQ(run(*lib, &ch_api::Bi, bars, code).code, 0);
  for (const reader_case& c : cases) {
    const result got = run(*lib, c.op, bars, c.p1);
    EXPECT_EQ(got.code, 0) << c.what;
    EXPECT_EQ(marks(got.out), c.expected) << c.what;
  }
}

TEST(StrokeReaders, TopThenBottom) {
  // Confirmed: a top on bar 5 (merged bar 5, fractal 0) and a bottom on bar 12 (fractal 1).
  check_readers(zone_break_fixture(), 11,
                {
                    {"sequence", &ch_api::BiSeq, 0, {{5, 1}, {12, 2}}},
                    {"merged bars per stroke", &ch_api::BiBhNum, 0, {{12, 8}}},
                    {"fractals per stroke", &ch_api::BiFxNum, 0, {{12, 2}}},
                    {"superseded per stroke", &ch_api::BiZjNum, 0, {}},
                    {"speed", &ch_api::BiSpeed, 0, {{12, (12 - 9.1) * 1000 / 12 / 8}}},
                });
}

TEST(StrokeReaders, StateLines) {
  lib_ptr lib = make_lib();
  lib->Reset();
  const bar_set bars = zone_break_fixture();
  ASSERT_EQ(run(*lib, &ch_api::Bi, bars, 11).code, 0);
  EXPECT_EQ(run(*lib, &ch_api::BiSta, bars).out,
            (line{-10, -10, -10, -10, -10, 1, 3, 10, 10, 10, 10, 10, -1, -3, -10}));
  // After the top (zone low 9.5) the lows 9.8 and 9.6 read 4; 9.4 and every later bar of the
  // gap read 10. Before a first top the line reads -10.
  EXPECT_EQ(run(*lib, &ch_api::BiSta2, bars).out,
            (line{-10, -10, -10, -10, -10, 1, 3, 4, 4, 10, 10, 10, -1, -3, -10}));
  EXPECT_EQ(run(*lib, &ch_api::BiLastDrop, bars).out, line(bars.size(), 1.0));
}

TEST(StrokeReaders, SupersededPoints) {
  // Old strokes on the span fixture: the top on bar 4 (merged bar 4) is superseded by the
  // provisional top on bar 12, which stands on merged bar 11 of 12 bars.
  check_readers(span_fixture(), 12,
                {
                    {"superseded", &ch_api::BiZj, 0, {{4, 1}}},
                    {"superseded, bar after", &ch_api::BiZj3, 0, {{5, 1}}},
                    {"superseded per stroke", &ch_api::BiZjNum, 0, {{12, 1}}},
                    {"order skips provisional points", &ch_api::BiZjOrder, 1, {}},
                });
  // The last point is a confirmed provisional top: the last bar carries the age of the
  // withdrawn top in merged bars.
  lib_ptr lib = make_lib();
  lib->Reset();
  const bar_set bars = span_fixture();
  ASSERT_EQ(run(*lib, &ch_api::Bi, bars, 12).code, 0);
  line expected(bars.size(), 1.0);
  expected.back() = 13 - 4;
  EXPECT_EQ(run(*lib, &ch_api::BiLastDrop, bars).out, expected);
}

// A superseded point is shown on the first raw bar after its merged bar, not at the end of
// the merged bar that follows.
TEST(StrokeReaders, SupersededPointOnTheBarAfterItsMergedBar) {
  bar_set bars = span_fixture();
  bars.high[6] = 13.4;  // inside bar 5: the merged bar after the top on bar 4 holds bars 5 and 6
  bars.low[6] = 12.6;
  check_readers(bars, 12,
                {
                    {"merged bars", &ch_api::Bh, 0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 5}, {7, 6},
                                                     {8, 6}, {9, 7}, {10, 8}, {11, 9}, {12, 10}}},
                    {"superseded", &ch_api::BiZj, 0, {{4, 1}}},
                    {"superseded, bar after", &ch_api::BiZj3, 0, {{5, 1}}},
                });
}

TEST(StrokeReaders, OrderAfterSupersededPoints) {
  // Zone rule: the first top is superseded by the top on bar 9 (merged bar 9), whose stroke
  // therefore carries one superseded point; it appears on bar 10, the next merged bar.
  const bar_set bars = zone_fixture();
  struct row {
    double minimum;
    mark_list expected;
  } rows[] = {{0, {{10, 1}}}, {1, {{10, 1}}}, {2, {}}};
  lib_ptr lib = make_lib();
  lib->Reset();
  ASSERT_EQ(run(*lib, &ch_api::Bi, bars, 11).code, 0);
  for (const row& r : rows) EXPECT_EQ(marks(run(*lib, &ch_api::BiZjOrder, bars, r.minimum).out), r.expected);
}

TEST(StrokeReaders, SpeedOfAStroke) {
  // A top at 10.0 on bar 1 and a bottom at 9.0 on bar 20: 100 per mille over 20 raw bars.
  bar_set bars = bars_of({{9.6, 9.4}, {10.0, 9.8}});
  for (int i = 2; i < 20; ++i) bars.add(9.9 - 0.04 * (i - 2), 9.7 - 0.04 * (i - 2));
  bars.add(9.2, 9.0);
  bars.add(9.5, 9.3);
  bars.add(9.7, 9.5);
  lib_ptr lib = make_lib();
  lib->Reset();
  ASSERT_EQ(marks(run(*lib, &ch_api::Bi, bars, 11).out), (mark_list{{0, -2}, {1, 1}, {20, -1}}));
  const result speed = run(*lib, &ch_api::BiSpeed, bars);
  ASSERT_EQ(marks(speed.out).size(), 1u);
  EXPECT_DOUBLE_EQ(speed.out[20], 5.0);
}

}  // namespace
}  // namespace chan_test
