// Segments over hand-laid strokes: the first segment, gap tops that need the next segment's
// confirmation, the unfinished last segment and the minimum of merged bars.
#include <gtest/gtest.h>

#include "tests/formula/chan_bars.h"
#include "tests/formula/chan_harness.h"
#include "tests/formula/chan_zigzag.h"

namespace {

using Row = ChanHarness::Row;

struct SegmentCase {
  const char* name;
  int count;
  std::vector<ChanVertex> vertices;
  // 1 and -1 are the finished tops and bottoms; 2 and -2 mark the far end of a last segment that
  // is not confirmed.
  Row segments;  // CHDUAN
  // Set on the two ends of the stroke that completes a fractal: 1 on the low and 2 on the high
  // after an up segment, 3 and 4 after a down one. The first segment leaves none, so the first
  // case has nothing near its top at bar 8.
  Row features;  // DUANTZXL
};

// Rise with a gap: the down stroke 30 -> 24 stays above the first element's top 20.
const std::vector<float> kGapRise{10, 20, 15, 30, 24, 28, 22};

// The first list is taken by value, so kGapRise stays intact for the next case.
std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ChanSegments, GapTopsUnfinishedSegmentsAndFeatureMarks) {
  // Vertices start at bar 2 and stand two bars apart, so the fourth price, 30, lies on bar 8.
  const std::vector<SegmentCase> cases = {
      {"gap top confirmed: the up strokes after it form a bottom fractal below 30", 26,
       Spaced(2, 2, Join(kGapRise, {26, 8, 12, 9, 14})), MarkedRow(26, {{8, 1}, {18, -1}}),
       MarkedRow(26, {{22, 3}, {24, 4}})},
      {"an up stroke climbs to 32 first: the top moves to the down stroke from 32", 30,
       Spaced(2, 2, Join(kGapRise, {32, 26, 29, 8, 12, 9, 14})), MarkedRow(30, {{16, 1}, {22, -1}}),
       MarkedRow(30, {{26, 3}, {28, 4}})},
      {"an unfinished last up segment stands at the newest, higher top", 34,
       Spaced(2, 2, Join(kGapRise, {26, 8, 12, 9, 14, 11, 16, 13, 35})), MarkedRow(34, {{8, 1}, {18, -1}, {32, 2}}),
       MarkedRow(34, {{22, 3}, {24, 4}})},
      {"an unfinished last down segment stands at its lowest bottom", 26,
       Spaced(2, 2, {10, 20, 15, 25, 18, 30, 22, 27, 16, 21, 12}), MarkedRow(26, {{2, -1}, {12, 1}, {22, -2}}),
       MarkedRow(26, {{16, 2}, {18, 1}})},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChanHarness h(c.count);
    LoadZigzag(h.EnsureEngine(), c.count, c.vertices);
    // Must come before the first CHDUAN call, which is what sets the marks this one reads.
    EXPECT_EQ(h.Call(ChanProc_DuanTzxl), Row(c.count, 0.0)) << "nothing before the segments are built";
    EXPECT_EQ(h.Call(ChanProc_ChDuan), c.segments);
    EXPECT_EQ(h.Call(ChanProc_DuanTzxl), c.features);
    EXPECT_EQ(h.Call(ChanProc_ChDuan), c.segments) << "a second building writes the same marks";
  }
}

TEST(ChanSegments, NeedTwentyTwoMergedBars) {
  const auto vertices = Spaced(2, 1, Join(kGapRise, {26, 8, 12, 9, 14}));
  // The last of the twelve vertices is on bar 13, so both counts hold the same strokes and only
  // the bar minimum separates them.
  for (int count : {21, 22}) {
    SCOPED_TRACE(count);
    ChanHarness h(count);
    LoadZigzag(h.EnsureEngine(), count, vertices);
    const Row expected = count == 21 ? Row(count, 0.0) : MarkedRow(count, {{5, 1}, {10, -1}});
    EXPECT_EQ(h.Call(ChanProc_ChDuan), expected);
  }
}

TEST(ChanSegments, NothingLoadedGivesZeros) {
  ChanHarness h(30);
  EXPECT_EQ(h.Call(ChanProc_ChDuan), Row(30, 0.0));
  EXPECT_EQ(h.Call(ChanProc_DuanTzxl), Row(30, 0.0));
  // With no bars the result is an empty row, not a row of zeros.
  h.SetCount(0);
  EXPECT_TRUE(h.Call(ChanProc_ChDuan).empty());
}

}  // namespace
