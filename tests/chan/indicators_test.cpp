// Series operations: averages, slope, section areas, strength levels, MACD areas and the
// smoothed slope line.
#include <gtest/gtest.h>

#include "tests/chan/chan_fixture.h"

namespace chan_test {
namespace {

using ch::ch_api;

bar_set no_bars(size_t n) {
  bar_set b;
  for (size_t i = 0; i < n; ++i) b.add(0, 0);
  return b;
}

result series_op(ch::ch_api& lib, operation op, const line& x, double p2) {
  return run(lib, op, no_bars(x.size()), args(x.size()).series(x).scalar(p2));
}

void expect_near(const line& got, const line& expected, const char* what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << what << " bar " << i;
}

TEST(Indicators, AveragesAndSlope) {
  lib_ptr lib = make_lib();
  struct row {
    const char* what;
    operation op;
    line x;
    double p2;
    int code;
    line expected;
  } rows[] = {
      {"moving average grows its window", &ch_api::Ma, {1, 2, 3, 4}, 3, 0, {1, 1.5, 2, 3}},
      {"moving average period 0", &ch_api::Ma, {1, 2, 3, 4}, 0, -1, {0, 0, 0, 0}},
      {"moving average period truncated", &ch_api::Ma, {1, 2, 3, 4}, 2.9, 0, {1, 1.5, 2.5, 3.5}},
      {"exponential average period 1 copies", &ch_api::Ema, {3, 7, 1}, 1, 0, {3, 7, 1}},
      {"exponential average period 3 halves", &ch_api::Ema, {2, 4, 6}, 3, 0, {2, 3, 4.5}},
      {"exponential average period used as a real", &ch_api::Ema, {2, 4}, 1.5, 0, {2, 3.6}},
      {"slope over two bars is the difference", &ch_api::Slope, {1, 4, 2, 2}, 2, 0, {0, 3, -2, 0}},
      {"slope over three bars", &ch_api::Slope, {1, 2, 4, 4}, 3, 0, {0, 0, 1.5, 1}},
      {"slope window beyond the bars", &ch_api::Slope, {1, 2, 3}, 5, 0, {0, 0, 0}},
      {"slope window 1", &ch_api::Slope, {1, 2, 3}, 1, -1, {0, 0, 0}},
  };
  for (const row& r : rows) {
    const result got = series_op(*lib, r.op, r.x, r.p2);
    EXPECT_EQ(got.code, r.code) << r.what;
    expect_near(got.out, r.expected, r.what);
  }
}

// A missing series or an empty line is refused without a read or a write.
TEST(Indicators, EmaAndSlopeCheckTheirSeries) {
  lib_ptr lib = make_lib();
  for (operation op : {&ch_api::Ema, &ch_api::Slope, &ch_api::Ma}) {
    line out(3, -5.0);
    double period = 2;
    double* params[5] = {nullptr, &period, nullptr, nullptr, nullptr};
    EXPECT_EQ(((*lib).*op)(3, out.data(), nullptr, params), -1);
    double x = 1;
    double* with_series[5] = {&x, &period, nullptr, nullptr, nullptr};
    double sentinel = -5;
    EXPECT_EQ(((*lib).*op)(0, &sentinel, nullptr, with_series), -1);
    EXPECT_EQ(sentinel, -5.0);
  }
}

TEST(Indicators, SectionArea) {
  lib_ptr lib = make_lib();
  struct row {
    line x, marks, expected;
  } rows[] = {
      {{-1, -2, 3}, {1, 0, 0}, {0, 2, 2}},  // after a top mark the negative values add up
      {{2, 3, -1, 4}, {-1, 0, 1, 0}, {0, 3, 3, 0}},  // a new mark restarts from the next bar
      {{2, 3, 4}, {-1, -1, 0}, {0, 3, 7}},  // a repeated equal mark changes nothing
      {{2, -3, -4}, {0, 0, 0}, {0, 0, 0}},  // no mark, no area
      {{2, 3, 4, -1}, {-1, 0, 1, 0}, {0, 3, 7, 1}},  // the mark bar still counts for the section before
      {{-1, -2, -3}, {1, 2, 0}, {0, 2, 3}},  // marks compare as numbers: 2 after 1 restarts
  };
  for (const row& r : rows) {
    const result got = run(*lib, &ch_api::SecArea, no_bars(r.x.size()), args(r.x.size()).series(r.x).series(r.marks));
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.out, r.expected);
  }
  EXPECT_EQ(run(*lib, &ch_api::SecArea, no_bars(3), args(3).series({1, 2, 3})).code, -1);
}

TEST(Indicators, StrengthLevelsAndDivergence) {
  lib_ptr lib = make_lib();
  // Flat: every change is 0, the strength is 0, every bar from 1 on reads the lowest level.
  EXPECT_EQ(series_op(*lib, &ch_api::Dlm, line(4, 5.0), 1).out, (line{0, 6.18, 6.18, 6.18}));
  // Strengths 0, 54.5, 27.5: oversold at bar 1, then a lower price on a stronger reading.
  const line x{10, 9, 10, 8.5};
  EXPECT_EQ(series_op(*lib, &ch_api::Dlm, x, 1).out, (line{0, 6.18, 49.44, 18.54}));
  EXPECT_EQ(series_op(*lib, &ch_api::Dlm, x, 0).out, (line{0, -1, 0, -2}));
  // Rising then a higher price on a weaker reading: bearish divergence.
  EXPECT_EQ(series_op(*lib, &ch_api::Dlm, line{10, 11, 10, 11.5}, 0).out, (line{0, 1, 0, 2}));
  // Readings of exactly 20 and 80 (bar 3) are neither extremes nor divergences, and take the
  // middle levels.
  struct row {
    line x;
    double mode;
    line expected;
  } boundaries[] = {
      {{100, 94, 97.5, 90}, 0, {0, -1, 0, 0}},       // strengths 0, 0, 41.2, 20
      {{100, 94, 97.5, 90}, 1, {0, 6.18, 18.54, 18.54}},
      {{100, 106, 102.5, 110}, 0, {0, 1, 0, 0}},     // strengths 0, 100, 58.8, 80
      {{100, 106, 102.5, 110}, 1, {0, 61.8, 49.44, 61.8}},
  };
  for (const row& r : boundaries) {
    EXPECT_EQ(series_op(*lib, &ch_api::Dlm, r.x, r.mode).out, r.expected) << r.x[1] << " mode " << r.mode;
  }
}

// The MACD area is the section area of 2 x (DIF - DEA) with the periods 12, 26 and 9.
TEST(Indicators, MacdAreaOfTheMacdBars) {
  lib_ptr lib = make_lib();
  bar_set bars = random_bars(7, 80);
  const size_t n = bars.size();
  const line& price = bars.close;
  line mark_line(n, 0.0);
  mark_line[10] = -1;
  mark_line[30] = 1;
  mark_line[31] = 1;
  mark_line[50] = 2;
  const line fast = run(*lib, &ch_api::Ema, bars, args(n).series(price).scalar(12)).out;
  const line slow = run(*lib, &ch_api::Ema, bars, args(n).series(price).scalar(26)).out;
  line dif(n);
  for (size_t i = 0; i < n; ++i) dif[i] = fast[i] - slow[i];
  const line dea = run(*lib, &ch_api::Ema, bars, args(n).series(dif).scalar(9)).out;
  line macd(n);
  for (size_t i = 0; i < n; ++i) macd[i] = (dif[i] - dea[i]) * 2;
  const line expected = run(*lib, &ch_api::SecArea, bars, args(n).series(macd).series(mark_line)).out;

  const result got = run(*lib, &ch_api::MacdArea, bars, args(n).series(price).series(mark_line));
  EXPECT_EQ(got.code, 0);
  expect_near(got.out, expected, "macd area");
  for (size_t i = 0; i <= 10; ++i) EXPECT_EQ(got.out[i], 0.0) << "nothing before the first mark, bar " << i;

  const bar_set one = bars_of({{2, 1}});
  EXPECT_EQ(run(*lib, &ch_api::MacdArea, one, args(1).series({1.5}).series({1})).out, line{0});
  bar_set no_close = bars;
  no_close.close.clear();
  ch::ch_data data = no_close.data();
  data.close = nullptr;
  line out(n, 3.0);
  args a = args(n).series(price).series(mark_line);
  EXPECT_EQ(lib->MacdArea(static_cast<unsigned>(n), out.data(), &data, a.block()), -1);
  EXPECT_EQ(out, line(n, 0.0));
}

TEST(Indicators, SmoothedSlopeLine) {
  lib_ptr lib = make_lib();
  const bar_set bars = random_bars(3, 60);
  const size_t n = bars.size();
  const line slope = run(*lib, &ch_api::Slope, bars, args(n).series(bars.close).scalar(5)).out;
  line t(n);
  for (size_t i = 0; i < n; ++i) t[i] = 13 * slope[i] + bars.close[i];
  const line expected = run(*lib, &ch_api::Ema, bars, args(n).series(t).scalar(42)).out;
  const result got = run(*lib, &ch_api::Ygj, bars, args(n).series(bars.close).scalar(5.7));
  EXPECT_EQ(got.code, 1);
  expect_near(got.out, expected, "ygj");
  // A window the slope refuses: not done, zeros.
  const result refused = run(*lib, &ch_api::Ygj, bars, args(n).series(bars.close).scalar(1));
  EXPECT_EQ(refused.code, 0);
  EXPECT_EQ(refused.out, line(n, 0.0));
}

}  // namespace
}  // namespace chan_test
