// Segment points set, cut and withdrawn by the rules, on hand-built stroke points. Each
// stroke point i stands on bar 10 x (i + 1) at its price; line i joins points i and i + 1,
// its high is the top's price + 1, its low the bottom's price - 1.
#include <gtest/gtest.h>

#include <vector>

#include "tests/chan/segment_fixture.h"

namespace chan_test {
namespace {

struct expected_point {
  int kind, rule, mark, line, bar;
  bool operator==(const expected_point&) const = default;
};

std::ostream& operator<<(std::ostream& os, const expected_point& p) {
  return os << "{kind " << p.kind << " rule " << p.rule << " mark " << p.mark << " line " << p.line << " bar " << p.bar
            << "}";
}

std::vector<expected_point> summary(const segment_run& s) {
  std::vector<expected_point> out;
  for (const ch::duan_point& p : s.points()) out.push_back({p.kind, p.rule, p.mark, p.line, p.bar});
  return out;
}

// Rising to a top at 30 (line 5), confirmed without gap by the falling element of line 7.
// The rising lines 6 (22-26, low 21) and 8 (14-18, high 19) leave a gap: the bottom on line 8
// is set tentatively with rule 201, the element before it (line 6) lying above it.
const std::vector<double> gap_bottom{10, 20, 15, 25, 18, 30, 22, 26, 14, 18, 16, 24};

// As far as line 8, but without the gap (line 6 runs 17-26), so the bottom on line 8 is a
// plain 100; then a top at 25 on bar 120 whose next bar gaps down below that bottom.
const std::vector<double> quick_top{10, 20, 15, 25, 18, 30, 17, 26, 14, 19, 16, 25, 8, 14, 10, 13};

std::vector<double> with(std::vector<double> v, std::initializer_list<double> more) {
  v.insert(v.end(), more);
  return v;
}

TEST(SegmentRules, TentativePointsAreKeptCutOrWithdrawn) {
  struct row {
    const char* what;
    std::vector<double> values;
    bool gap_after_bar_120;
    std::vector<expected_point> points;
  } rows[] = {
      {"a bottom across a gap stays 201 with only the final extreme after it", gap_bottom, false,
       {{1, 100, 0, 5, 60}, {-1, 201, 0, 8, 90}, {1, 102, 0, 10, 120}}},
      // Line 11 (24-12) goes below the tentative bottom while its high stays under line 5's:
      // the bottom is withdrawn and the final extreme is sought from the top again.
      {"a lower falling line withdraws the 201 bottom", with(gap_bottom, {12}), false,
       {{1, 100, 0, 5, 60}, {-1, 102, 0, 11, 130}}},
      // A top on line 13 (26-21) confirmed by line 15 cuts the bottom before it to 200.
      {"the next point cuts 201 to 200", with(gap_bottom, {20, 26, 21, 23, 17, 19}), false,
       {{1, 100, 0, 5, 60}, {-1, 200, 0, 8, 90}, {1, 100, 0, 13, 140}, {-1, 102, 0, 16, 170}}},
      // The top after the bottom carries the gap mark of its fractal and the bar after it is
      // already below the bottom's line: it becomes a point at once (rule 100, mark 1), and
      // the gap adds a tentative bottom on the next rising line (rule 101, mark 2).
      {"a gap top becomes a quick point with a 101 follow-up", quick_top, true,
       {{1, 100, 0, 5, 60}, {-1, 100, 0, 8, 90}, {1, 100, 1, 11, 120}, {-1, 101, 2, 12, 130}, {1, 102, 0, 14, 160}}},
      // Ending on line 13, two lines after the follow-up bottom are not there: no final extreme.
      {"no final extreme without a line two after the last point",
       std::vector<double>(quick_top.begin(), quick_top.end() - 1), true,
       {{1, 100, 0, 5, 60}, {-1, 100, 0, 8, 90}, {1, 100, 1, 11, 120}, {-1, 101, 2, 12, 130}}},
      // Line 15 (13-6) falls below the 101 bottom (low 7): it is withdrawn.
      {"a lower falling line withdraws the 101 bottom", with(quick_top, {6}), true,
       {{1, 100, 0, 5, 60}, {-1, 100, 0, 8, 90}, {1, 100, 1, 11, 120}, {-1, 102, 0, 15, 170}}},
  };
  for (const row& r : rows) {
    bar_set bars = zigzag(r.values);
    if (r.gap_after_bar_120) drop_after(bars, 120, 13.5, r.values[12]);
    segment_run s;
    ASSERT_EQ(s.run(bars), 0) << r.what;
    ASSERT_EQ(s.strokes.size(), r.values.size()) << r.what;
    EXPECT_EQ(summary(s), r.points) << r.what;
  }
}

// The quick rule exists for tops only: turned upside down, the quick-top series has a gap
// bottom on bar 120 whose next bar already breaks above the top before it, yet that bottom
// is no quick point and brings no follow-up; it stands only as the final extreme.
TEST(SegmentRules, NoQuickRuleForBottoms) {
  bar_set bars = zigzag(quick_top);
  drop_after(bars, 120, 13.5, quick_top[12]);
  for (size_t i = 0; i < bars.size(); ++i) {
    const double high = bars.high[i];
    bars.high[i] = 40 - bars.low[i];
    bars.low[i] = 40 - high;
  }
  segment_run s;
  ASSERT_EQ(s.run(bars), 0);
  ASSERT_EQ(s.strokes.size(), quick_top.size());
  EXPECT_EQ(s.strokes[11].kind, -1);
  EXPECT_EQ(s.strokes[11].flags, ch::BI_CONFIRMED | ch::BI_VIRTUAL);  // as the quick top had
  EXPECT_EQ(summary(s), (std::vector<expected_point>{{-1, 100, 0, 5, 60}, {1, 100, 0, 8, 90}, {-1, 102, 0, 11, 120}}));
}

TEST(SegmentRules, PointRecordsTakeTheirBarsFromTheLines) {
  bar_set bars = zigzag(gap_bottom);
  segment_run s;
  ASSERT_EQ(s.run(bars), 0);
  const std::vector<ch::duan_point> p = s.points();
  ASSERT_EQ(p.size(), 3u);
  // The top is confirmed where line 7 ends (bar 90): its low is read there.
  EXPECT_EQ(p[0].confirm_bar, 90);
  EXPECT_EQ(p[0].high, 31);
  EXPECT_EQ(p[0].low, 13);
  // The bottom is confirmed where line 10 ends (the top of bar 120).
  EXPECT_EQ(p[1].confirm_bar, 120);
  EXPECT_EQ(p[1].high, 25);
  EXPECT_EQ(p[1].low, 13);
  // The final extreme is confirmed on its own bar.
  EXPECT_EQ(p[2].confirm_bar, 120);
  EXPECT_EQ(p[2].high, 25);
  EXPECT_EQ(p[2].low, 23);
}

}  // namespace
}  // namespace chan_test
