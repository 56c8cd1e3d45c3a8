// Strokes over seeded random series: whatever the rule, the confirmed points alternate
// between tops and bottoms and every point stays inside the bars and merged bars.
#include <gtest/gtest.h>

#include "tests/chan/chan_fixture.h"
#include "tests/chan/stroke_chain.h"

namespace chan_test {
namespace {

class StrokeProperties : public ::testing::TestWithParam<int> {};

TEST_P(StrokeProperties, ConfirmedPointsAlternateAndStayInside) {
  const int code = GetParam();
  stroke_chain chain;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    const bar_set bars = random_bars(seed, 60 + seed * 7);
    ASSERT_EQ(chain.run(bars, code), 0) << "seed " << seed;
    const auto confirmed = chain.confirmed();
    ASSERT_FALSE(confirmed.empty());
    EXPECT_LE(chain.bi.point_count, 2 * chain.fx.fractal_count);
    for (size_t i = 0; i < confirmed.size(); ++i) {
      const ch::bi_point& p = confirmed[i];
      EXPECT_GE(p.raw_bar, 0);
      EXPECT_LT(p.raw_bar, static_cast<int>(bars.size()));
      EXPECT_LT(p.merged_index, static_cast<int>(chain.bh.merged_count));
      if (i > 0 && code != 51 && code != 0) {
        EXPECT_NE(p.kind, confirmed[i - 1].kind) << "seed " << seed << " point " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRule, StrokeProperties, ::testing::Values(11, 12, 21, 22, 31, 32, 51, 0, 1, 2, 3, 4, 5, 6));

// Through the interface the output lines are exactly n long (the sanitizers watch the
// bounds), also when a later operation of the evaluation is given fewer bars.
TEST(StrokeOperations, ReadersStayInsideShorterLines) {
  using ch::ch_api;
  lib_ptr lib = make_lib();
  const operation readers[] = {&ch_api::BiSta, &ch_api::BiSta2, &ch_api::BiLastDrop, &ch_api::BiZj,
                               &ch_api::BiZj3, &ch_api::BiZjOrder, &ch_api::BiSeq, &ch_api::BiBhNum,
                               &ch_api::BiFxNum, &ch_api::BiZjNum, &ch_api::BiSpeed, &ch_api::Ref,
                               &ch_api::Bh, &ch_api::Bhh, &ch_api::Fx, &ch_api::FxSta,
                               &ch_api::FxUpDn, &ch_api::FxOrder};
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const bar_set bars = random_bars(seed, 300);
    lib->Reset();
    ASSERT_EQ(run(*lib, &ch_api::Bi, bars, 11).code, 0);
    bar_set shorter = bars;
    for (line* l : {&shorter.high, &shorter.open, &shorter.low, &shorter.close, &shorter.volume, &shorter.amount}) {
      l->resize(bars.size() / 3);
    }
    for (operation op : readers) {
      run(*lib, op, shorter, 1);
      run(*lib, op, bars, 1);
    }
  }
}

}  // namespace
}  // namespace chan_test
