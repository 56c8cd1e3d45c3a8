// Segments over hand-built stroke points, driven directly and through the interface.
#include <gtest/gtest.h>

#include <vector>

#include "chan/chan_duan.h"
#include "tests/chan/chan_fixture.h"

namespace chan_test {
namespace {

using ch::ch_api;

// Stroke points every 5 bars with the given values (bottom first); the raw bars run straight
// between them, one unit wide.
struct stroke_series {
  std::vector<ch::bi_point> points;
  line high, low;

  explicit stroke_series(const std::vector<double>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
      const int32_t kind = i % 2 ? 1 : -1;
      const int32_t bar = static_cast<int32_t>(i * 5);
      points.push_back({kind, ch::BI_CONFIRMED, static_cast<int32_t>(i), bar, values[i] + 0.5, values[i] - 0.5, bar});
      if (i + 1 < values.size()) {
        for (int k = 0; k < 5; ++k) {
          const double v = values[i] + (values[i + 1] - values[i]) * k / 5.0;
          high.push_back(v + 0.5);
          low.push_back(v - 0.5);
        }
      }
    }
    high.push_back(values.back() + 0.5);
    low.push_back(values.back() - 0.5);
  }

  int run(ch::chan_duan& duan) const {
    duan.reset();
    duan.set_input(static_cast<uint32_t>(high.size()), nullptr, high.data(), low.data(), nullptr);
    duan.strokes = points.data();
    duan.stroke_count = static_cast<uint32_t>(points.size());
    return duan.compute();
  }
};

// Rising to 30, then falling to 12: one top (line 5, bar 25) confirmed by the falling
// element of line 7, and the final lowest bottom after it.
const std::vector<double> one_top{10, 20, 15, 25, 18, 30, 22, 26, 17, 21, 12, 16};

TEST(Segments, TopConfirmedByTheFeatureSequence) {
  const stroke_series s(one_top);
  ch::chan_duan duan;
  ASSERT_EQ(s.run(duan), 0);
  ASSERT_EQ(duan.point_count, 2u);
  const ch::duan_point& top = duan.points.items[0];
  EXPECT_EQ(top.kind, 1);
  EXPECT_EQ(top.rule, 100);
  EXPECT_EQ(top.line, 5);
  EXPECT_EQ(top.bar, 25);
  EXPECT_EQ(top.confirm_bar, 40);
  const ch::duan_point& last = duan.points.items[1];
  EXPECT_EQ(last.kind, -1);
  EXPECT_EQ(last.rule, 102);
  EXPECT_EQ(last.line, 10);  // the latest of the equal lowest lines
  EXPECT_EQ(last.bar, 50);
  EXPECT_EQ(last.confirm_bar, 50);
}

TEST(Segments, RefusesShortOrUnalternatingStrokes) {
  ch::chan_duan duan;
  EXPECT_EQ(stroke_series({10, 20, 15}).run(duan), -1);  // three points
  EXPECT_EQ(duan.line_count, 0u);
  stroke_series same_kind(one_top);
  same_kind.points[3].kind = -1;
  EXPECT_EQ(same_kind.run(duan), -1);
  EXPECT_EQ(stroke_series({10, 20, 15, 25}).run(duan), 0);  // four points are enough to run
  EXPECT_EQ(duan.point_count, 0u);  // but the first point needs line 2 or later with room after
}

// Through the interface the segments need the strokes of the same evaluation.
TEST(Segments, DuanNeedsStrokes) {
  lib_ptr lib = make_lib();
  lib->Reset();
  bar_set bars = random_bars(5, 400);
  EXPECT_EQ(run(*lib, &ch_api::Duan, bars).code, -1);
  ASSERT_EQ(run(*lib, &ch_api::Bi, bars, 11).code, 0);
  const result duan = run(*lib, &ch_api::Duan, bars);
  ASSERT_EQ(duan.code, 0);
  // Segment points alternate; the start mark is the opposite extreme before the first one.
  const mark_list m = marks(duan.out);
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(std::abs(m[0].second), 3.0);
  for (size_t i = 2; i < m.size(); ++i) EXPECT_NE(m[i].second > 0, m[i - 1].second > 0) << i;
  for (const auto& [bar, value] : m) EXPECT_TRUE(std::abs(value) <= 3) << bar;
  EXPECT_EQ(run(*lib, &ch_api::DuanSta, bars).code, 0);
  lib->Reset();
  for (operation op : {&ch_api::DuanSta, &ch_api::DuanKh, &ch_api::DuanKl, &ch_api::DuanKd}) {
    EXPECT_EQ(run(*lib, op, bars).code, -1);
  }
}

TEST(Segments, StrokeLinesEndAtTheirExtremes) {
  const stroke_series s(one_top);
  ch::chan_duan duan;
  ASSERT_EQ(s.run(duan), 0);
  // Rising lines end at their top (-1 there), falling lines at their bottom (+1).
  for (uint32_t k = 0; k < duan.line_count; ++k) {
    const ch::chan_line& l = duan.lines.items[k];
    EXPECT_EQ(l.kind == -1 ? l.high_bar : l.low_bar, static_cast<int32_t>((k + 1) * 5));
  }
}

}  // namespace
}  // namespace chan_test
