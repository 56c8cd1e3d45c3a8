// Channel smoothing: the average price, polynomial windows, the count check of the readers.
#include <gtest/gtest.h>

#include <cmath>

#include "chan/channel_fit.h"
#include "tests/chan/chan_fixture.h"

namespace chan_test {
namespace {

using ch::ch_api;

// Bars whose average price (O + H + L + C) / 4 follows f(i).
template <class F>
bar_set bars_around(size_t n, F f) {
  bar_set b;
  for (size_t i = 0; i < n; ++i) {
    const double m = f(static_cast<double>(i));
    b.add(m + 1.5, m - 1.5);
    b.open.back() = m - 0.5;
    b.close.back() = m + 0.5;
  }
  return b;
}

line average_of(const bar_set& b) {
  line a(b.size());
  for (size_t i = 0; i < b.size(); ++i) a[i] = (b.open[i] + b.high[i] + b.low[i] + b.close[i]) / 4;
  return a;
}

struct bands {
  int code;
  line lup, ldn, sup, sdn;
};

bands channel(ch_api& lib, const bar_set& b, double p1, double p2) {
  const size_t n = b.size();
  line unused(n, -3.0);
  const ch::ch_data data = b.data();
  args a = args(n).scalar(p1).scalar(p2);
  bands r;
  r.code = lib.Xuech(static_cast<unsigned>(n), unused.data(), &data, a.block());
  EXPECT_EQ(unused, line(n, -3.0));  // Xuech itself writes no line
  r.lup = run(lib, &ch_api::XuechLup, b).out;
  r.ldn = run(lib, &ch_api::XuechLdn, b).out;
  r.sup = run(lib, &ch_api::XuechSup, b).out;
  r.sdn = run(lib, &ch_api::XuechSdn, b).out;
  return r;
}

void expect_close(const line& got, const line& expected, double tolerance, const char* what) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], tolerance) << what << " bar " << i;
}

TEST(Channel, WindowsOfZeroAndBelowTen) {
  lib_ptr lib = make_lib();
  const bar_set b = random_bars(9, 120);
  const line average = average_of(b);
  const line zeros(b.size(), 0.0);
  bands r = channel(*lib, b, 0, 20);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.lup, average);
  EXPECT_EQ(r.sup, average);
  EXPECT_EQ(r.ldn, zeros);
  EXPECT_EQ(r.sdn, zeros);
  r = channel(*lib, b, 30, 0);  // the long line is smoothed, the short one stays the average
  EXPECT_NE(r.lup, average);
  EXPECT_EQ(r.sup, average);
  EXPECT_EQ(r.ldn, zeros);
  EXPECT_EQ(r.sdn, zeros);
  r = channel(*lib, b, 9, 0);  // a window below 10 leaves the line as it is
  EXPECT_EQ(r.lup, average);
}

// Up to 200 bars one mean and spread serve every bar, so a line left unsmoothed by a window
// below 10 keeps a constant distance from the average price on both sides.
TEST(Channel, WindowBelowTenKeepsItsBandOffsets) {
  lib_ptr lib = make_lib();
  const bar_set b = random_bars(9, 120);
  const line average = average_of(b);
  const auto expect_offsets = [&](const line& upper, const line& lower, const char* what) {
    const double up = upper[0] - average[0];
    const double down = average[0] - lower[0];
    EXPECT_GT(up, 0) << what;
    EXPECT_GT(down, 0) << what;
    for (size_t i = 0; i < b.size(); ++i) {
      EXPECT_NEAR(upper[i] - average[i], up, 1e-9) << what << " bar " << i;
      EXPECT_NEAR(average[i] - lower[i], down, 1e-9) << what << " bar " << i;
    }
  };
  bands r = channel(*lib, b, 9, 20);
  EXPECT_EQ(r.code, 0);
  expect_offsets(r.lup, r.ldn, "long window 9");
  r = channel(*lib, b, 30, 5);
  EXPECT_EQ(r.code, 0);
  expect_offsets(r.sup, r.sdn, "short window 5");
}

TEST(Channel, PolynomialInputComesBackUnchanged) {
  lib_ptr lib = make_lib();
  for (size_t n : {45u, 200u, 1000u}) {
    const bar_set b = bars_around(n, [](double i) { return 50 + 0.3 * i - 0.002 * i * i + 1e-6 * i * i * i; });
    const bands r = channel(*lib, b, 30, 0);
    EXPECT_EQ(r.code, 0);
    expect_close(r.lup, average_of(b), 1e-6, "cubic");
  }
}

TEST(Channel, FortyFiveBarsAreOnePolynomial) {
  // With window 30 (windows of 30, steps of 10) 45 bars are fewer than 30 + 2 x 10: one fit of
  // degree 4 or 5 over all of them, so the sixth differences vanish.
  lib_ptr lib = make_lib();
  const bar_set b = random_bars(4, 45);
  const bands r = channel(*lib, b, 30, 0);
  line d = r.lup;
  for (int order = 0; order < 6; ++order) {
    for (size_t i = 0; i + 1 < d.size(); ++i) d[i] = d[i + 1] - d[i];
    d.pop_back();
  }
  for (double v : d) EXPECT_NEAR(v, 0.0, 1e-6);
}

TEST(Channel, BandsEncloseTheLinesAndReadersCheckTheCount) {
  lib_ptr lib = make_lib();
  const bar_set b = random_bars(6, 400);
  const bands r = channel(*lib, b, 60, 20);
  EXPECT_EQ(r.code, 0);
  size_t above = 0;
  for (size_t i = 0; i < b.size(); ++i) above += r.lup[i] > r.ldn[i] && r.sup[i] > r.sdn[i];
  EXPECT_GT(above, b.size() * 9 / 10);
  bar_set shorter = b;
  shorter.high.pop_back();
  for (operation op : {&ch_api::XuechLup, &ch_api::XuechLdn, &ch_api::XuechSup, &ch_api::XuechSdn}) {
    const result got = run(*lib, op, shorter);
    EXPECT_EQ(got.code, -1);
    EXPECT_EQ(got.out, line(shorter.size(), 0.0));
  }
  // A refused computation leaves nothing for the readers, whatever the count.
  bar_set no_open = b;
  ch::ch_data data = no_open.data();
  data.open = nullptr;
  line unused(b.size());
  args a = args(b.size()).scalar(60).scalar(20);
  EXPECT_EQ(lib->Xuech(static_cast<unsigned>(b.size()), unused.data(), &data, a.block()), -1);
  EXPECT_EQ(run(*lib, &ch_api::XuechLup, b).code, -1);
}

TEST(Channel, SmoothingFewerValuesThanTheWindow) {
  for (uint32_t m : {1u, 3u, 7u, 29u}) {
    std::vector<double> y(m);
    for (uint32_t i = 0; i < m; ++i) y[i] = 2.0 * i + 1;  // a line: any fit returns it
    ch::channel_fit::smooth_piecewise(30, y.data(), m, 4);
    for (uint32_t i = 0; i < m; ++i) EXPECT_NEAR(y[i], 2.0 * i + 1, 1e-6) << m;
  }
}

}  // namespace
}  // namespace chan_test
