// Merged bars through the interface: inclusion groups in both directions, equal bars, an
// outside bar, and the values of earlier and later merged bars.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "chan/chan_bh.h"
#include "tests/chan/chan_fixture.h"

namespace chan_test {
namespace {

using ch::ch_api;

// Merged bars: {0} {1,2 up} {3} {4} {5,6,7 down, 7 an outside bar} {8} {9,10 equal}.
bar_set inclusion_fixture() {
  return bars_of({{10, 8}, {11, 9}, {10.5, 9.5}, {12, 9.6}, {13, 11}, {12, 10}, {11.5, 10.5}, {12.5, 9}, {10, 8},
                  {11, 8.5}, {11, 8.5}});
}

TEST(MergedBars, LinesFollowTheInclusionGroups) {
  const bar_set bars = inclusion_fixture();
  struct row {
    const char* what;
    operation op;
    double p1;
    line expected;
  } rows[] = {
      {"number", &ch_api::Bh, 0, {0, 1, 1, 2, 3, 4, 4, 4, 5, 6, 6}},
      {"high", &ch_api::Bhh, 0, {10, 11, 11, 12, 13, 11.5, 11.5, 11.5, 10, 11, 11}},
      {"high, single bars skipped", &ch_api::Bhh, 1, {0, 11, 11, 0, 0, 11.5, 11.5, 11.5, 0, 11, 11}},
      {"low", &ch_api::Bhl, 0, {8, 9.5, 9.5, 9.6, 11, 9, 9, 9, 8, 8.5, 8.5}},
      {"low, single bars skipped", &ch_api::Bhl, 1, {0, 9.5, 9.5, 0, 0, 9, 9, 9, 0, 8.5, 8.5}},
  };
  for (const row& r : rows) {
    lib_ptr lib = make_lib();
    lib->Reset();
    const result got = run(*lib, r.op, bars, r.p1);
    EXPECT_EQ(got.code, 0) << r.what;
    EXPECT_EQ(got.out, r.expected) << r.what;
  }
}

TEST(MergedBars, RefReadsEarlierAndLaterMergedBars) {
  const bar_set bars = inclusion_fixture();  // volume[i] = 101 + i
  struct row {
    double selector, offset;
    line expected;
  } rows[] = {
      {3, 0, {101, 102, 205, 104, 105, 106, 213, 321, 109, 110, 221}},  // running sum inside the merged bar
      {5, 0, {0, 0, 1, 0, 0, 0, 1, 2, 0, 0, 1}},
      {1, 1, {0, 10, 10, 11, 12, 13, 13, 13, 11.5, 10, 10}},
      {3, 1, {0, 101, 101, 205, 104, 105, 105, 105, 321, 109, 109}},
      {4, 1, {0, 1001, 1001, 2005, 1004, 1005, 1005, 1005, 3021, 1009, 1009}},
      {6, 1, {0, 1, 2, 1, 1, 1, 2, 3, 1, 1, 2}},
      {2, -1, {9.5, 9.6, 9.6, 11, 9, 8, 8, 8, 8.5, 0, 0}},
      {3, -1, line(11, 0.0)},  // a later merged bar's sum has not started yet
      {1, 100, line(11, 0.0)},  // offsets beyond the merged bars read nothing
      {1, -100, line(11, 0.0)},
      {7, 0, line(11, 0.0)},
  };
  lib_ptr lib = make_lib();
  lib->Reset();
  ASSERT_EQ(run(*lib, &ch_api::Bh, bars).code, 0);
  for (const row& r : rows) {
    const result got = run(*lib, &ch_api::Ref, bars, args(bars.size()).scalar(r.selector).scalar(r.offset));
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.out, r.expected) << "selector " << r.selector << " offset " << r.offset;
  }
}

TEST(MergedBars, RefWithoutMergedBarsWritesNothing) {
  const bar_set bars = inclusion_fixture();
  lib_ptr lib = make_lib();
  lib->Reset();
  ASSERT_EQ(run(*lib, &ch_api::Bh, bars).code, 0);
  lib->Reset();  // the merged bars' memory stays, their count is 0
  const result got = run(*lib, &ch_api::Ref, bars, args(bars.size()).scalar(1).scalar(0));
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.out, line(bars.size(), 0.0));
}

TEST(MergedBars, SingleBarAndEqualBars) {
  lib_ptr lib = make_lib();
  const bar_set one = bars_of({{5, 4}});
  lib->Reset();
  EXPECT_EQ(run(*lib, &ch_api::Bhh, one).out, line{5});
  // Equal bars merge; the earliest of equal highs is the group's high bar (the last bar
  // stands as a provisional bottom).
  const bar_set equal = path({10, 11, 12, 12, 11, 10});
  lib->Reset();
  EXPECT_EQ(run(*lib, &ch_api::Bh, equal).out, (line{0, 1, 2, 2, 3, 4}));
  EXPECT_EQ(marks(run(*lib, &ch_api::Fx, equal).out), (mark_list{{2, 1}, {5, -2}}));
}

// The merged-bar records themselves: the merge direction decides the merged high and low,
// while the extreme bars always name the raw bars with the highest high and lowest low.
TEST(MergedBars, DirectionAndExtremeBarsOfTheRecords) {
  using record = std::tuple<int, int, int, int, double, double>;  // first, last, high bar, low bar, high, low
  struct row {
    const char* what;
    bar_set bars;
    std::vector<record> expected;
  } rows[] = {
      {"one bar", bars_of({{5, 4}}), {{0, 0, 0, 0, 5, 4}}},
      {"an equal bar joins the group, the earlier bar keeps the extremes", bars_of({{10, 8}, {10, 8}}),
       {{0, 1, 0, 0, 10, 8}}},
      // Containing the first bar, with a lower low: the first group merges upward all the same.
      {"an outside bar after the first merges upward", bars_of({{10, 8}, {11, 7}}), {{0, 1, 1, 1, 11, 8}}},
      {"after a rising merged bar an outside bar merges upward", bars_of({{10, 8}, {11, 9}, {12, 8.8}}),
       {{0, 0, 0, 0, 10, 8}, {1, 2, 2, 2, 12, 9}}},
      // Bar 2 lies inside bar 1, bar 3 contains them: the smaller highs and lows are kept, the
      // high bar still moves to bar 3 (11.5 above bar 1's 11).
      {"after a falling merged bar inside and outside bars merge downward",
       bars_of({{12, 10}, {11, 9}, {10.5, 9.5}, {11.5, 8.5}}), {{0, 0, 0, 0, 12, 10}, {1, 3, 3, 3, 10.5, 8.5}}},
  };
  for (const row& r : rows) {
    ch::chan_bh bh;
    bh.set_input(static_cast<uint32_t>(r.bars.size()), nullptr, r.bars.high.data(), r.bars.low.data(), nullptr);
    ASSERT_EQ(bh.compute(), 0) << r.what;
    std::vector<record> got;
    for (uint32_t k = 0; k < bh.merged_count; ++k) {
      const ch::bh_bar& m = bh.merged.items[k];
      got.emplace_back(m.first, m.last, m.high_bar, m.low_bar, m.high, m.low);
    }
    EXPECT_EQ(got, r.expected) << r.what;
  }
}

}  // namespace
}  // namespace chan_test
