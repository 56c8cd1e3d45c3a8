// Selected signals over hand-built mark series whose move areas are set by hand: every move
// has area 10 but the one leaving the centre, whose area 1 makes it a divergence. Mark i
// stands on bar 5 x i; a move's high is its top's price + 0.5, its low its bottom's - 0.5.
#include <gtest/gtest.h>

#include <vector>

#include "tests/chan/centre_fixture.h"

namespace chan_test {
namespace {

using ch::ch_api;

struct pick {
  int bar;
  double price, stop;
};

struct row {
  const char* what;
  std::vector<double> values;
  int first_kind;
  int weak_move;  // the move with the small area
  int type;       // the selection that finds the pick (the others find none)
  std::vector<pick> picks;
};

const row rows[] = {
    // Eight moves of a centre entered falling (0..7, lower edge 10.5), then move 8 falls to a
    // new low (2.5) with a divergence. From that low, bar 49 is the first whose high (8.94)
    // reaches the low of move 7 (8.5).
    {"first buy", {20, 10, 16, 11, 17, 12, 15, 9, 16, 3, 9.8}, 1, 8, 1, {{49, 8.5, 2.5}}},
    // As before, but move 7 starts at 11 (low 10.5): the rise after the low (to 10.3) never
    // reaches it.
    {"first buy never reached", {20, 10, 16, 11, 17, 12, 15, 11, 16, 3, 9.8}, 1, 8, 1, {}},
    // Six moves of a centre entered falling, move 6 falls to 5 with a divergence, move 8
    // makes a higher low (5.5): picked on its low bar, whose high is above move 6's low.
    {"second buy", {20, 10, 16, 11, 17, 12, 15, 5, 8, 6, 12}, 1, 6, 2, {{45, 5.5, 4.5}}},
    // Upside down: a centre entered rising, move 6 rises to 25, move 8 makes a lower high.
    {"second sell", {10, 20, 14, 19, 13, 18, 15, 25, 22, 24, 18}, -1, 6, 102, {{45, 24.5, 25.5}}},
};

TEST(Selection, PicksWithPriceAndStop) {
  ch::ch_lib lib;
  for (const row& r : rows) {
    const marked_series s(r.values, r.first_kind);
    std::vector<double> areas(r.values.size(), 10.0);
    areas[r.weak_move] = 1;
    ASSERT_EQ(build_centres(lib, s, areas), 0) << r.what;
    for (int type : {1, 2, 102}) {
      const result sel = run(lib, &ch_api::ZsSel, s.bars, type);
      EXPECT_EQ(sel.code, 0) << r.what << " type " << type;
      mark_list at, price, stop;
      if (type == r.type) {
        for (const pick& p : r.picks) {
          at.emplace_back(p.bar, 1);
          price.emplace_back(p.bar, p.price);
          stop.emplace_back(p.bar, p.stop);
        }
      }
      EXPECT_EQ(marks(sel.out), at) << r.what << " type " << type;
      EXPECT_EQ(marks(run(lib, &ch_api::ZsSelPri, s.bars).out), price) << r.what << " type " << type;
      EXPECT_EQ(marks(run(lib, &ch_api::ZsSelSl, s.bars).out), stop) << r.what << " type " << type;
      EXPECT_EQ(marks(run(lib, &ch_api::ZsSelSp, s.bars).out), mark_list{}) << r.what << " type " << type;
    }
  }
}

TEST(Selection, TypeIsTheLowByteAndOthersAreRefused) {
  const row& second_buy = rows[2];
  const marked_series s(second_buy.values, second_buy.first_kind);
  std::vector<double> areas(second_buy.values.size(), 10.0);
  areas[second_buy.weak_move] = 1;
  ch::ch_lib lib;
  ASSERT_EQ(build_centres(lib, s, areas), 0);
  EXPECT_EQ(marks(run(lib, &ch_api::ZsSel, s.bars, 258).out), (mark_list{{45, 1}}));  // 258 = 0x102: type 2
  // A refused type answers -1 with zeros and leaves no picks to read.
  for (double type : {0.0, 3.0, 101.0}) {
    const result sel = run(lib, &ch_api::ZsSel, s.bars, type);
    EXPECT_EQ(sel.code, -1) << type;
    EXPECT_EQ(sel.out, line(s.size(), 0.0)) << type;
    const result price = run(lib, &ch_api::ZsSelPri, s.bars);
    EXPECT_EQ(price.code, 0) << type;
    EXPECT_EQ(price.out, line(s.size(), 0.0)) << type;
  }
}

}  // namespace
}  // namespace chan_test
