// Centres of hand-built mark series: a split that keeps its record, third-kind signals, and
// closes beyond a long centre. Mark i stands on bar 5 x i; a move's high is its top's price
// + 0.5, its low its bottom's price - 0.5.
#include <gtest/gtest.h>

#include <vector>

#include "tests/chan/centre_fixture.h"

namespace chan_test {
namespace {

using ch::ch_api;

// A rising move into ten overlapping moves (0..9) between 13 and 20, then a rising move 10.
const std::vector<double> long_range{10, 20, 14, 19, 13, 18, 14, 19, 15, 18, 14, 17};

// Falling into a centre of moves 0..5 (edges 16.5 and 10.5); move 6 falls out to 5, move 7
// rises only to 8 (below the lower edge: a third-kind sell), and the low of move 8 (5.5)
// stays above move 6's.
const std::vector<double> falling_range{20, 10, 16, 11, 17, 12, 15, 5, 8, 6, 12};
// The same upside down (30 - price): a centre of moves 0..5 entered by a rising move (edges
// 19.5 and 13.5), a rise out to 25 and a third-kind buy on move 7.
const std::vector<double> rising_range{10, 20, 14, 19, 13, 18, 15, 25, 22, 24, 18};

struct centre_summary {
  int first, last, dir, flags;
  bool operator==(const centre_summary&) const = default;
};

std::ostream& operator<<(std::ostream& os, const centre_summary& c) {
  return os << "{" << c.first << ".." << c.last << " dir " << c.dir << " flags " << c.flags << "}";
}

TEST(CentreRules, SplitAtAdjustedLengthNineKeepsItsRecord) {
  // The tenth move gives an adjusted length of 9: the centre is withdrawn and rebuilt at the
  // highest top from move 2 on whose next moves still overlap (move 6). The rebuilt centres
  // are moves 0..5 and, from move 7, a falling centre rebased on moves 8 and 10.
  ch::ch_lib lib;
  const marked_series s(long_range);
  ASSERT_EQ(build_centres(lib, s), 0);
  const ch::chan_zs& zs = lib.centre_calculator();
  std::vector<centre_summary> got;
  for (uint32_t i = 0; i < zs.centre_count; ++i) {
    const ch::zs_centre& c = zs.centres.items[i];
    got.push_back({c.first_move, c.last_move, c.dir, c.flags});
  }
  EXPECT_EQ(got, (std::vector<centre_summary>{{0, 9, -1, ch::ZS_SPLIT}, {0, 5, -1, ch::ZS_VALID}, {7, 10, 1, ch::ZS_VALID}}));
  // Division points: the split move and the move after the first valid centre's first move.
  std::vector<int> points;
  for (uint32_t i = 0; i < zs.move_count; ++i) {
    if (zs.div_points.items[i].flags & ch::ZP_VALID) points.push_back(static_cast<int>(i));
  }
  EXPECT_EQ(points, (std::vector<int>{1, 6}));

  // Only valid centres are drawn: the withdrawn one (bars 5..50) is not.
  lib.Reset();
  const result marks_line = s.run(lib, &ch_api::Zs);
  ASSERT_EQ(marks_line.code, 0);
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    double expected = 0;
    if (i >= 5 && i <= 30) expected = i == 5 ? -1 : i == 30 ? -3 : -2;
    if (i >= 40 && i <= 55) expected = i == 40 ? 1 : i == 55 ? 3 : 2;
    EXPECT_EQ(marks_line.out[i], expected) << i;
  }
  const line zg = run(lib, &ch_api::ZsG, s.bars).out;
  EXPECT_EQ(zg[20], 19.5);
  EXPECT_EQ(zg[35], 0);
  EXPECT_EQ(zg[50], 17.5);
}

TEST(CentreRules, ThirdKindSignalsReadTenfoldOnShortCentres) {
  struct row {
    const char* what;
    std::vector<double> values;
    int first_kind;
    mark_list expected;
  } rows[] = {
      {"a falling move above a 3-move centre", {10, 20, 14, 25, 22}, -1, {{20, -30}}},
      {"a rising move below a 3-move centre", {20, 10, 16, 5, 8}, 1, {{20, 30}}},
      {"a rising move below a 6-move centre", falling_range, 1, {{40, 3}}},
      {"a falling move above a 6-move centre", rising_range, -1, {{40, -3}}},
  };
  lib_ptr lib = make_lib();
  for (const row& r : rows) {
    const marked_series s(r.values, r.first_kind);
    lib->Reset();
    ASSERT_EQ(s.run(*lib, &ch_api::Zs).code, 0) << r.what;
    const result bs3 = run(*lib, &ch_api::ZsBs3, s.bars);
    EXPECT_EQ(bs3.code, 0) << r.what;
    EXPECT_EQ(marks(bs3.out), r.expected) << r.what;
  }
}

TEST(CentreRules, BreachesSkipTheFirstMovesOfTheCentre) {
  // Closes beyond the far edge inside moves 2, 4 and 6 of a 6-move centre: move 2 is not
  // looked at, moves 4 and 6 are numbered in turn.
  struct row {
    const char* what;
    std::vector<double> values;
    int first_kind;
    std::vector<std::pair<int, double>> closes;
    mark_list expected;
  } rows[] = {
      // Lower edge 10.5; move 6 closes 9.5 on its bar 33.
      {"closes below a centre entered falling", falling_range, 1, {{12, 9}, {22, 10}}, {{22, -1}, {33, -2}}},
      // Upper edge 19.5; move 6 closes 21.5 on its bar 33.
      {"closes above a centre entered rising", rising_range, -1, {{13, 21}, {23, 20}}, {{23, 1}, {33, 2}}},
  };
  lib_ptr lib = make_lib();
  for (const row& r : rows) {
    marked_series s(r.values, r.first_kind);
    for (const auto& [bar, close] : r.closes) s.bars.close[bar] = close;
    lib->Reset();
    ASSERT_EQ(s.run(*lib, &ch_api::Zs).code, 0) << r.what;
    const result breach = run(*lib, &ch_api::ZsBreach, s.bars);
    EXPECT_EQ(breach.code, 0) << r.what;
    EXPECT_EQ(marks(breach.out), r.expected) << r.what;
  }
}

}  // namespace
}  // namespace chan_test
