// Inner points, division points and the signals readers over hand-built mark series. Mark i
// stands on bar 5 x i; a move's high is its top's price + 0.5, its low its bottom's - 0.5.
#include <gtest/gtest.h>

#include <vector>

#include "tests/chan/centre_fixture.h"

namespace chan_test {
namespace {

using ch::ch_api;

// Ten overlapping moves split at move 6: valid centres of moves 0..5 (entered rising, upper
// edge 19.5) and 7..10 (entered falling, lower edge 14.5), the withdrawn one of moves 0..9,
// division points at move 1 (a bottom on bar 10) and move 6 (a top on bar 35).
const std::vector<double> long_range{10, 20, 14, 19, 13, 18, 14, 19, 15, 18, 14, 17};

result run_on(ch_api& lib, operation op, const marked_series& s, double p1) { return run(lib, op, s.bars, p1); }

TEST(CentrePoints, InnerPointsOfLongCentres) {
  struct row {
    const char* what;
    int mode;
    double strong_mark_4;  // the mark on bar 20; -2 makes move 3 strong
    mark_list expected;
  } rows[] = {
      // Moves 3 and 5 of the rising centre dip below its upper edge but stay above the low
      // of its first move; the withdrawn centre's moves 7 and 9 are not looked at.
      {"lows inside a centre entered rising", 1, -1, {{20, 1}, {30, 1}}},
      {"a strong move is passed over", 1, -2, {{30, 1}}},
      // Move 10 of the falling centre rises above its lower edge, short of its first move.
      {"highs inside a centre entered falling", 2, -1, {{55, 1}}},
      {"another mode writes nothing", 5, -1, {}},
  };
  lib_ptr lib = make_lib();
  for (const row& r : rows) {
    marked_series s(long_range);
    s.marks[20] = r.strong_mark_4;
    lib->Reset();
    ASSERT_EQ(s.run(*lib, &ch_api::Zs).code, 0) << r.what;
    const result got = run_on(*lib, &ch_api::ZsL2M, s, r.mode);
    EXPECT_EQ(got.code, 0) << r.what;
    EXPECT_EQ(marks(got.out), r.expected) << r.what;
  }
}

// Signal codes set on the moves by hand: {move, slot, code}.
struct code_at {
  int move, slot, code;
};

void set_codes(ch::chan_zs& zs, const std::vector<code_at>& codes) {
  for (uint32_t i = 0; i < zs.move_count; ++i) {
    zs.signals.items[i] = {0, {ch::kNoCentre, ch::kNoCentre, ch::kNoCentre, ch::kNoCentre}, {0, 0, 0, 0}};
  }
  for (const code_at& c : codes) {
    ch::zs_signal& s = zs.signals.items[c.move];
    const ch::chan_line& m = zs.moves.items[c.move];
    s.raw_bar = m.kind == -1 ? m.high_bar : m.low_bar;
    s.centres[c.slot] = 0;
    s.codes[c.slot] = static_cast<int8_t>(c.code);
  }
}

TEST(CentrePoints, InnerPointsAfterSecondKindSignals) {
  // From a top: move 8 falls 26-10, move 9 rises 10-30, move 11 rises 16-25, moves 12, 14 and
  // 16 fall 25-15, 24-16 and 23-17, moves 13 and 15 rise 15-24 and 16-23.
  const marked_series s({28, 12, 26, 14, 27, 13, 25, 15, 26, 10, 30, 16, 25, 15, 24, 16, 23, 17}, 1);
  struct row {
    const char* what;
    int mode;
    std::vector<code_at> codes;
    mark_list expected;
  } rows[] = {
      // -2 on move 10 arms with move 9's range (9.5 to 30.5): falling move 12 lies strictly
      // inside and is marked at its low; +3 on move 13 disarms before move 14.
      {"falling moves inside, until a third-kind code", 3, {{10, 1, -2}, {13, 2, 3}}, {{65, 1}}},
      {"falling moves inside, while armed", 3, {{10, 1, -2}}, {{65, 1}, {75, 1}, {85, 1}}},
      // +2 on move 9 arms with move 8's range (9.5 to 26.5): rising move 11 is marked at its
      // low; -3 on move 12 disarms before moves 13 and 15.
      {"rising moves inside, until a third-kind code", 4, {{9, 1, 2}, {12, 2, -3}}, {{55, 1}}},
      {"rising moves inside, while armed", 4, {{9, 1, 2}}, {{55, 1}, {65, 1}, {75, 1}}},
      {"the other sign does not arm", 3, {{9, 1, 2}}, {}},
  };
  ch::ch_lib lib;
  for (const row& r : rows) {
    ASSERT_EQ(build_centres(lib, s), 0) << r.what;
    set_codes(lib.centre_calculator(), r.codes);
    const result got = run_on(lib, &ch_api::ZsL2M, s, r.mode);
    EXPECT_EQ(got.code, 0) << r.what;
    EXPECT_EQ(marks(got.out), r.expected) << r.what;
  }
}

TEST(CentrePoints, SecondKindBeforeDivergenceBeforeOthers) {
  const marked_series s(long_range);
  ch::ch_lib lib;
  ASSERT_EQ(build_centres(lib, s), 0);
  // Rising moves end on their top (move 2 on bar 15), falling ones on their bottom.
  set_codes(lib.centre_calculator(), {{2, 0, 8}, {2, 1, 2}, {2, 3, 4},
                                      {3, 0, -8}, {3, 3, -4},
                                      {4, 3, 5},
                                      {5, 1, -9}, {5, 3, -6},
                                      {6, 2, 3}});
  const result got = run(lib, &ch_api::ZsBs12, s.bars);
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(marks(got.out), (mark_list{{15, 2}, {20, -8}, {25, 5}, {30, -9}}));
}

TEST(CentrePoints, DivisionPointsAndTheExtremeAfterThem) {
  marked_series s(long_range);
  s.bars.high[23] = 21;  // inside move 4 (bars 20..25), above the top of move 6 (19.5)
  lib_ptr lib = make_lib();
  lib->Reset();
  ASSERT_EQ(s.run(*lib, &ch_api::Zs).code, 0);
  // The bottom on bar 10 and the top on bar 35, then -2 on the lowest low of the moves from
  // three after the top (move 9, bar 50).
  EXPECT_EQ(marks(run(*lib, &ch_api::ZsFj, s.bars).out), (mark_list{{10, -1}, {35, 1}, {50, -2}}));
  // The top moves to the higher high on bar 23 in the moves since three after the bottom,
  // and the lowest low is sought from three moves after that one (move 7 on).
  EXPECT_EQ(marks(run(*lib, &ch_api::ZsDg, s.bars).out), (mark_list{{10, -1}, {23, 1}, {50, -2}}));
  // Before the top stands the centre entered rising (a different direction from the top),
  // not the withdrawn one; before the bottom nothing.
  const result num = run(*lib, &ch_api::FjZsNum, s.bars);
  EXPECT_EQ(num.code, 0);
  EXPECT_EQ(marks(num.out), (mark_list{{35, 1}}));
  // A bottom with no later bottom: the next point is written with its own kind.
  EXPECT_EQ(marks(run(*lib, &ch_api::ZsHLTurn, s.bars).out), (mark_list{{10, -1}, {35, 1}}));
}

TEST(CentrePoints, TurningExtremeBetweenTwoTops) {
  // Division points top (move 0, bar 5), bottom (move 5, bar 30), top (move 8, bar 45): the
  // lowest low between the tops is bar 20 (13), not the bottom point's own bar.
  const marked_series s(long_range);
  ch::ch_lib lib;
  ASSERT_EQ(build_centres(lib, s), 0);
  ch::chan_zs& zs = lib.centre_calculator();
  for (uint32_t i = 0; i < zs.move_count; ++i) zs.div_points.items[i] = {};
  for (int m : {0, 5, 8}) {
    const ch::chan_line& mv = zs.moves.items[m];
    const bool top = mv.kind == -1;
    zs.div_points.items[m] = {top ? 1 : -1, ch::ZP_VALID, m, top ? mv.high_bar : mv.low_bar, mv.high, mv.low};
  }
  EXPECT_EQ(marks(run(lib, &ch_api::ZsHLTurn, s.bars).out), (mark_list{{5, 1}, {20, -1}, {45, 1}}));
}

}  // namespace
}  // namespace chan_test
